// Node of a folder library's sub-folder; base of the catalog, cloud, search and
// user-defined-feature nodes.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVFolderNode : public KRUNAVNode {
#include "ToolingUI_KRUNAV/KRUNAVFolderNode.om.inc"
public:
    // "folder" while the item is expanded, else "folder_closed".
    void UpdateIcon() override;
};
#include "ToolingUI_KRUNAV/KRUNAVFolderNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
