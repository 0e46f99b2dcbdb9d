// Navigator node of one folder of 2D component definitions.
#pragma once
#include "Layout2dUI_DefinitionNode_om.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include <kvhost/core/hosttypes.hxx>
#include <kvhost/core/om.hxx>

namespace ZEV::Layout2dUI {
class DefinitionNode : public ZEV::ToolingUI::KRUNAVNode {
#include "Layout2dUI_DefinitionNode/DefinitionNode.om.inc"
public:
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    void OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    // None when it would only repeat the local root folder's path id.
    char* GetTooltipText(TL_tree_list* tree, TL_cell_t cell) override;
    void RefreshNode(TL_tree_list* tree, TL_item_s* item) override;
    void UpdateIcon() override;
    // Delete, Define, Publish and Import of the folder.
    void ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    // New Folder and Rename through the location's manager.
    bool OnNodeOperation(ZEV::ToolingUI::KRUNAVNavBase* navigator, int operation, ZEV::ToolingUI::KRUNAVNode** node,
                         char** name) override;
};
#include "Layout2dUI_DefinitionNode/DefinitionNode.om.factory.inc"
}  // namespace ZEV::Layout2dUI
