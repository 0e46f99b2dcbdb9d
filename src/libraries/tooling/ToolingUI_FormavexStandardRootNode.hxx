// Root node of a tooling standard-part library: unit switch, refresh, Make
// Default and the library's source folder.
#pragma once
#include "ToolingUI_FormavexStandardLibrary_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {
class FormavexStandardRootNode : public KRUNAVRootNode {
#include "ToolingUI_FormavexStandardLibrary/FormavexStandardRootNode.om.inc"
public:
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    void OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    // "index_tree" for 1000; null, with a log line, for any other state.
    char* GetStateIconName(int state) override;
    void UpdateIcon() override;
    // Builds the library's tree again, as expanded as it was; a selection at or below
    // the root becomes the root.
    virtual void RefreshRoot(TL_tree_list* tree, TL_item_s* item, void* data);
};
#include "ToolingUI_FormavexStandardLibrary/FormavexStandardRootNode.om.factory.inc"
}  // namespace ZEV::ToolingUI
