// Navigator node of a tooling standard-part catalog or classification.
#pragma once
#include "ToolingUI_FormavexStandardLibrary_om.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {
class FormavexStandardNode : public KRUNAVNode {
#include "ToolingUI_FormavexStandardLibrary/FormavexStandardNode.om.inc"
public:
    void InitObject(tag_t tag);
    // Open Source Folder and Search Nodes Below Here of a catalog; classifications get none.
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    void OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override {
        ExecuteCommand(tree, item, id, data);
    }
    void UpdateIcon() override;
    void ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
};
#include "ToolingUI_FormavexStandardLibrary/FormavexStandardNode.om.factory.inc"
}  // namespace ZEV::ToolingUI
