// Root node of a cloud library.
#pragma once
#include "ToolingUI_CloudLibrary_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {
class KRUNAVCloudLibraryRootNode : public KRUNAVRootNode {
#include "ToolingUI_CloudLibrary/KRUNAVCloudLibraryRootNode.om.inc"
public:
    // The root rows with New Library (New Folder in a project) and Link here; handed back.
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    // 1 links the parts catalog here; others as a root node.
    void OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    // "studio_materials_in_part", closed and open.
    void UpdateIcon() override;
};
#include "ToolingUI_CloudLibrary/KRUNAVCloudLibraryRootNode.om.factory.inc"

// Shows the catalog root's item once more below the parent node (null: below the
// cloud root named "Dravolith Library(Cloud)"); nothing unless both roots are shown.
void LinkCatalogUnderCloudLibrary(KRUNAVNode* parent);
}  // namespace ZEV::ToolingUI
