// Node of a folder of the PMI symbol library.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVCustomSymbolNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

// Tree node for one folder of PMI symbols, which overrides the same menu, command and
// node-operation calls as the disk folder node. CreateCustomSymbol is the one action it declares
// itself: there is no import, catalog or delete step at this level.
class KRUNAVPDSymbolNode : public KRUNAVCustomSymbolNode {
#include "ToolingUI_KRUNAV/KRUNAVPDSymbolNode.om.inc"
public:
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    void OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    void ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    bool OnNodeOperation(KRUNAVNavBase* navigator, int operation, KRUNAVNode** newNode, char** message) override;

protected:
    virtual void CreateCustomSymbol(TL_tree_list* tree, TL_item_s* item);
};
#include "ToolingUI_KRUNAV/KRUNAVPDSymbolNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
