// Node of a folder library; base of the catalog, search and user-defined-feature nodes.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVFolderNode : public KRUNAVNode {
#include "ToolingUI_KRUNAV/KRUNAVFolderNode.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVFolderNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
