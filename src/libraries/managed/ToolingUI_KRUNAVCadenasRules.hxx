// Rules of the outside parts catalog: its root, the shown vendors and the catalog
// folders level by level; parts go to the member view only.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVCadenasRules : public KRUNAVFolderRules {
#include "ToolingUI_KRUNAV/KRUNAVCadenasRules.om.inc"
public:
    void CreateRootNodes(int option, ZEV::OM::Set* rootNodes) override;
    // Folders for the tree; the item's children get folders and parts in catalog order.
    void AskChildEntities(ZEV::OM::Object* object, ZEV::NAV_node* node, unsigned char flag, int* count,
                          ZEV::OM::Object*** entities) override;
    bool CanApplyRule(ZEV::OM::Object* object, KRUNAVNode* node) override;
    bool HasChildren(ZEV::OM::Object* object, ZEV::NAV_node* node, unsigned char flag) override;
    KRUNAVNode* CreateObjectNode(ZEV::OM::Object* object, int option) override;
    KRUNAVNode* CreateRootNode(ZEV::OM::Object* object, int option, ZEV::OM::Set* rootNodes) override;
    KRUNAVNode* AskRootNode(KRUNAVNav* navigator, ZEV::OM::Object* object) override;
    // Hide Vendor (56434) is done by the node; others as the folder rules do them.
    bool OnNodeOperation(KRUNAVNavBase* navigator, KRUNAVNode* node, int operation, KRUNAVNode** newNode,
                         char** text) override;
    // The catalog's order stands.
    int SortNodes(KRUNAVNode* a, KRUNAVNode* b) override;
};
#include "ToolingUI_KRUNAV/KRUNAVCadenasRules.om.factory.inc"

}  // namespace ZEV::ToolingUI

struct TL_tree_list;
struct TL_item_s;
// Selects the current navigator's selected node anew so that the member view fills
// again; clears the member view without one.
void RefreshSelectedCatalogNode();
// Downloads the default tables of every catalog part below the tree item; false
// on a stop or a failed download (its message shown).
bool KRUNAV_cadenas_download_vendor(TL_tree_list* tree, TL_item_s* item);
