// Node of a search library.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVSearchNode : public KRUNAVFolderNode {
#include "ToolingUI_KRUNAV/KRUNAVSearchNode.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVSearchNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
