// Base of the rules of one library kind: which member items the kind applies to,
// their child entities, the library root nodes and child nodes, node order and
// node operations. Every operation has a neutral default but the two abstract ones.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/ui/treelist.hxx>

namespace ZEV::ToolingUI {

class KRUNAVRules : public ZEV::NAV_rules {
#include "ToolingUI_KRUNAV/KRUNAVRules.om.inc"
public:
    // Expansion goes through the navigator's rules registry, never a single kind.
    void CreateChildNodes(ZEV::OM::Object* object, ZEV::NAV_node* node, TL_item_s* item, TL_tree_list* tree,
                          unsigned char flag) override;
    // Every library kind supplies these two; the base raises a coded error.
    virtual bool CanApplyRule(ZEV::OM::Object* object, KRUNAVNode* node);
    virtual KRUNAVNode* AskRootNode(KRUNAVNav* navigator, ZEV::OM::Object* object);
    // One more root node for the object (shown on request); null by default.
    virtual KRUNAVNode* AddRootNode(int option, ZEV::OM::Set* rootNodes, ZEV::OM::Object* object);
    // Count 0 and no array by default; an array answered is freed with SM_free.
    virtual void AskParentObjects(KRUNAVNav* navigator, ZEV::OM::Object* object, int* count,
                                  ZEV::OM::Object*** parents);
    // The node showing a child entity; null by default.
    virtual KRUNAVNode* CreateObjectNode(ZEV::OM::Object* object, int option);
    virtual KRUNAVNode* CreateRootNode(ZEV::OM::Object* object, int option, ZEV::OM::Set* rootNodes);
    // Adds the kind's library root nodes to the set; nothing by default.
    virtual void CreateRootNodes(int option, ZEV::OM::Set* rootNodes);
    // Negative, 0 or positive; 0 (no opinion) by default.
    virtual int SortNodes(KRUNAVNode* a, KRUNAVNode* b);
    virtual int AskRuleType();
    virtual void SetRuleType(int type);
    // False (not done) by default.
    virtual bool OnNodeOperation(KRUNAVNavBase* navigator, KRUNAVNode* node, int operation, KRUNAVNode** newNode,
                                 char** text);

    KRUNAVNavBase* GetNavigator() const;

protected:
    // Set-up of the rules factories of the library kinds.
    void InitObject();
};
#include "ToolingUI_KRUNAV/KRUNAVRules.om.factory.inc"

}  // namespace ZEV::ToolingUI
