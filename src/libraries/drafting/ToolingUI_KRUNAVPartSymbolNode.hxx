// Node of custom symbols kept in the part.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVCustomSymbolNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVPartSymbolNode : public KRUNAVCustomSymbolNode {
#include "ToolingUI_KRUNAV/KRUNAVPartSymbolNode.om.inc"
public:
    // A message (SM_alloc'd) when the folder is not renamed; null when it is or
    // when there is nothing to do.
    virtual char* RenamePartSymbolFolder();
    virtual bool CreatePartSymbolFolder(KRUNAVNode** newNode);

    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    void OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    void ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    bool OnNodeOperation(KRUNAVNavBase* navigator, int operation, KRUNAVNode** newNode, char** message) override;
    void RefreshNode(TL_tree_list* tree, TL_item_s* item) override;

protected:
    // False when the folder is kept (the root folder, a failed step).
    virtual bool DeletePartSymbolFolder(TL_tree_list* tree, TL_item_s* item);
    virtual void CreateCustomSymbol(TL_tree_list* tree, TL_item_s* item);
    virtual void ImportSymbol(TL_tree_list* tree, TL_item_s* item);
    virtual void ImportBlocks(TL_tree_list* tree, TL_item_s* item);
    virtual void SymbolFromCatalog(TL_tree_list* tree, TL_item_s* item);
};
#include "ToolingUI_KRUNAV/KRUNAVPartSymbolNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
