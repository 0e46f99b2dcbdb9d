// Node of custom symbols kept on the product-data-management server.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVCustomSymbolNode.hxx"
#include <kvhost/core/om.hxx>

#include <vector>

namespace ZEV::Tooling {
class ReuseLibraryRootNodeEntry;
}

namespace ZEV::ToolingUI {

class KRUNAVDorvexSymbolNode : public KRUNAVCustomSymbolNode {
#include "ToolingUI_KRUNAV/KRUNAVDorvexSymbolNode.om.inc"
public:
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    void OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    void ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    bool OnNodeOperation(KRUNAVNavBase* navigator, int operation, KRUNAVNode** newNode, char** message) override;
    // New Folder, Rename and Delete of a server folder.
    bool ExecuteNodeOperation(KRUNAVNavBase* navigator, int operation, KRUNAVNode** newNode, char** message) override;

protected:
    virtual void CreateCustomSymbol(TL_tree_list* tree, TL_item_s* item);
    virtual void ImportSymbol(TL_tree_list* tree, TL_item_s* item);
    virtual void ImportBlocks(TL_tree_list* tree, TL_item_s* item);
    virtual void SymbolFromCatalog(TL_tree_list* tree, TL_item_s* item);
};
#include "ToolingUI_KRUNAV/KRUNAVDorvexSymbolNode.om.factory.inc"

class MemberViewItem;
class MemberViewDorvexFolderItem;
// Whether the server folder of the item has child folders.
bool KRUNAV__dorvex_folder_has_child_folders(MemberViewDorvexFolderItem* item);
// The server libraries of the entries below the library root, into both sets.
void KRUNAV__add_dorvex_symbol_libraries(MemberViewItem* root,
                                         const std::vector<ZEV::Tooling::ReuseLibraryRootNodeEntry*>& entries,
                                         ZEV::OM::Set* memberSet, ZEV::OM::Set* nodeSet);

}  // namespace ZEV::ToolingUI

// "Create Dorvex Symbols Folder": the host made a server folder (name, tag).
int KRUNAV__create_dorvex_symbols_folder_cb(int reason, const void* callData, void* userData);
