// Rules of the search libraries.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVSearchRules : public KRUNAVFolderRules {
#include "ToolingUI_KRUNAV/KRUNAVSearchRules.om.inc"
public:
    // The saved and recent searches: the root's two folders, the folders' entries
    // (and, as children only, the members rebuilt from item favourites).
    void AskChildEntities(ZEV::OM::Object* object, ZEV::NAV_node* node, unsigned char flag, int* count,
                          ZEV::OM::Object*** entities) override;
    bool HasChildren(ZEV::OM::Object* object, ZEV::NAV_node* node, unsigned char flag) override;
    bool CanApplyRule(ZEV::OM::Object* object, KRUNAVNode* node) override;
    KRUNAVNode* AskRootNode(KRUNAVNav* navigator, ZEV::OM::Object* object) override;
    KRUNAVNode* CreateObjectNode(ZEV::OM::Object* object, int option) override;
    // The "Favorites" root; null without a search library entry (or a hidden one).
    KRUNAVNode* CreateRootNode(ZEV::OM::Object* object, int option, ZEV::OM::Set* rootNodes) override;
    void CreateRootNodes(int option, ZEV::OM::Set* rootNodes) override;
};
#include "ToolingUI_KRUNAV/KRUNAVSearchRules.om.factory.inc"

}  // namespace ZEV::ToolingUI
