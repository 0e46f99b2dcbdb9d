// Root node of a folder library.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVFolderRootNode : public KRUNAVRootNode {
#include "ToolingUI_KRUNAV/KRUNAVFolderRootNode.om.inc"
public:
    // The root rows with New Folder, Paste, Define Reusable Object and the journal
    // rows; only the root rows while a part must not be opened now.
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    // Define Reusable Object and the journal rows here; the others go to the root node.
    void OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    // Only Define Reusable Object (56339), as the folder node's.
    void ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    // The library's icon ("library" when it names none); a library built by index
    // data shows "index_tree_library", or keeps a custom icon with state image 1000.
    void UpdateIcon() override;
};
#include "ToolingUI_KRUNAV/KRUNAVFolderRootNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
