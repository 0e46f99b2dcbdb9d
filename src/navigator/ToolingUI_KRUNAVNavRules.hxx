// The registry of the rules objects of one navigator: what the tree framework
// asks for children, root nodes, node order, member collection and node
// operations. Rules are asked in registration order; a rule's position is its
// rule index.
#pragma once
#include "navigator/krunav_commands.hxx"
#include "ToolingUI_KRUNAV_om.hxx"
#include <kvhost/core/hosttypes.hxx>
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/ui/treelist.hxx>

#include <vector>

namespace ZEV::ToolingUI {

// For each registered rule, in rule-index order, the entities it answered for one parent.
using KRUNAV_child_sets_t = std::vector<std::vector<ZEV::OM::Object*>>;

// The operation id of "New Folder".
inline constexpr int KRUNAV_NEW_FOLDER_OPERATION = KRUNAV_CMD_NEW_FOLDER;

class KRUNAVNavRules : public ZEV::NAV_rules {
#include "ToolingUI_KRUNAV/KRUNAVNavRules.om.inc"
public:
    // The entities of every applicable rule, each kept once (SM_alloc array).
    void AskChildEntities(ZEV::OM::Object* object, ZEV::NAV_node* node, unsigned char flag, int* count,
                          ZEV::OM::Object*** entities) override;
    bool HasChildren(ZEV::OM::Object* object, ZEV::NAV_node* node, unsigned char flag) override;
    // Creates and inserts the child nodes of an expanded node.
    void CreateChildNodes(ZEV::OM::Object* object, ZEV::NAV_node* node, TL_item_s* item, TL_tree_list* tree,
                          unsigned char flag) override;

    // A rule registered again, or null, is not added.
    virtual void RegisterRule(KRUNAVRules* rule);
    virtual int AskNumRules();
    // Null outside 0 .. count - 1.
    virtual KRUNAVRules* AskNthRules(int n);
    virtual KRUNAVRules* AskRulesByType(int type);
    virtual int SortNodes(KRUNAVNode* a, KRUNAVNode* b);
    // Creates and inserts the root nodes of every rule.
    virtual void RefreshNavigator(KRUNAVNavBase* navigator);
    virtual KRUNAVNode* AddRuleRootNode(KRUNAVNavBase* navigator, KRUNAVRules* rule, ZEV::OM::Object* object);
    // Remembers the rule that supplied the first member; the document and texts are not used.
    virtual void CollectMemberSelectItems(ZEV::OM::Object* object, ZEV::NAV_node* node, XERCES_DOM_ctx* document,
                                          char* first, char* second);
    // Member collection for the navigator's selected node.
    virtual void DisplayMemberSelectItems(XERCES_DOM_ctx* document, char* first, char* second);
    virtual void OnObjectsCreated(KRUNAVNav* navigator, KRUNAVNode* node, int count, ZEV::OM::Object** objects);
    // At the place of its key (library type id, sub id), before roots of an equal key.
    virtual void InsertRootNode(KRUNAVNode* node, TL_tree_list* tree);
    // Only the first applicable rule carries the operation out.
    virtual bool NodeOperation(KRUNAVNavBase* navigator, KRUNAVNode* node, int operation, KRUNAVNode** newNode,
                               char** text);

protected:
    void InitObject();

private:
    KRUNAVNode* CreateAndInsertChildNode(KRUNAVRules* rule, ZEV::OM::Object* entity, KRUNAVNode* parent,
                                         ZEV::OM::Set* set);
    KRUNAVNode* CreateChildNode(KRUNAVRules* rule, ZEV::OM::Object* entity);
    void AskAllChildEntities(ZEV::OM::Object* object, KRUNAVNode* node, bool useItemChildren,
                             KRUNAV_child_sets_t& sets, std::vector<ZEV::OM::Object*>& all);
    bool BuildChildSets(KRUNAVNode* node, bool useItemChildren, KRUNAV_child_sets_t& sets);
    int FindInSets(ZEV::OM::Object* entity, const KRUNAV_child_sets_t& sets);

    // The rule at index i while it is a live object; else null.
    KRUNAVRules* RuleAt(int i) const;
    // The nodes in the registry's order; tolerates a comparison that is no strict weak ordering.
    void SortByRules(std::vector<KRUNAVNode*>& nodes);
};
#include "ToolingUI_KRUNAV/KRUNAVNavRules.om.factory.inc"

}  // namespace ZEV::ToolingUI
