// Node of the CADENAS parts catalog.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVCadenasNode : public KRUNAVFolderNode {
#include "ToolingUI_KRUNAV/KRUNAVCadenasNode.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVCadenasNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
