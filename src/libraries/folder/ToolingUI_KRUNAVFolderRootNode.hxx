// Root node of a folder library.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVFolderRootNode : public KRUNAVRootNode {
#include "ToolingUI_KRUNAV/KRUNAVFolderRootNode.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVFolderRootNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
