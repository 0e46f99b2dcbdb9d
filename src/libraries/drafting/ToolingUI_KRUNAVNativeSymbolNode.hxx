// Node of a sub-folder of a disk symbol library.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVCustomSymbolNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

// Tree node for one folder of a symbol library on disk, which hooks into the menu, command and
// node-operation calls of the common custom symbol node. It declares five actions of its own,
// among them DeleteLibrary, which the server and PMI nodes do not declare.
class KRUNAVNativeSymbolNode : public KRUNAVCustomSymbolNode {
#include "ToolingUI_KRUNAV/KRUNAVNativeSymbolNode.om.inc"
public:
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    void OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    void ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    bool OnNodeOperation(KRUNAVNavBase* navigator, int operation, KRUNAVNode** newNode, char** message) override;

protected:
    // The actions take the same tree and item as the command handlers and are virtual, so a
    // derived node can replace one.
    virtual void CreateCustomSymbol(TL_tree_list* tree, TL_item_s* item);
    virtual void ImportSymbol(TL_tree_list* tree, TL_item_s* item);
    virtual void ImportBlocks(TL_tree_list* tree, TL_item_s* item);
    virtual void SymbolFromCatalog(TL_tree_list* tree, TL_item_s* item);
    virtual void DeleteLibrary(TL_tree_list* tree, TL_item_s* item);
};
#include "ToolingUI_KRUNAV/KRUNAVNativeSymbolNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
