// Root node of a folder library.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVFolderRootNode : public KRUNAVRootNode {
#include "ToolingUI_KRUNAV/KRUNAVFolderRootNode.om.inc"
public:
    // The library's icon ("library" when it names none); a library built by index
    // data shows "index_tree_library", or keeps a custom icon with state image 1000.
    void UpdateIcon() override;
};
#include "ToolingUI_KRUNAV/KRUNAVFolderRootNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
