/*
 * Keeps an ordered array of rules objects and answers the tree's questions by walking it, so a
 * rule's index decides who is asked first and which rule makes the node for an entity. Expansion
 * runs from CreateChildNodes through AskAllChildEntities and BuildChildSets, then FindInSets picks
 * the creating rule and SortNodes gives the order. Root nodes come from RefreshNavigator or
 * AddRuleRootNode and are placed by InsertRootNode. Nodes hold a pointer back to the registry,
 * which teardown clears before it deletes the rules. Entities travel as plain Object pointers and
 * are checked for their class before a cast.
 */
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/krunav_config_context.hxx"
#include "navigator/krunav_merge_sort.hxx"

#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_types.hxx"

#include <kvhost/core/config.hxx>
#include <kvhost/reuse/diagramming.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/ustring.hxx>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace ZEV::ToolingUI {

namespace {

using ZEV::OM::Object;

// An SM_alloc array a rule answered, freed however the call ends.
struct SmFree {
    // A unique_ptr doesn't call its deleter for a null pointer, so a rule that leaves its array
    // null costs nothing here.
    void operator()(void* p) const { SM_free(p); }
};
using EntityArray = std::unique_ptr<Object*[], SmFree>;

// Null stands for "not one of our nodes"; callers pass that on to the rules or test it before use.
KRUNAVNode* NodeOf(Object* node) {
    return ZEV::OM::IsSubClass<KRUNAVNode>(node) ? static_cast<KRUNAVNode*>(node) : nullptr;
}

KRUNAVNode* NodeOfItem(TL_tree_list* tree, TL_item_s* item) {
    ZEV::KVTL_node* node = TL_ask_node_of_item(tree, item);
    return ZEV::OM::IsSubClass<KRUNAVNode>(node) ? static_cast<KRUNAVNode*>(node) : nullptr;
}

MemberViewItem* ItemOf(Object* object) {
    return ZEV::OM::IsSubClass<MemberViewItem>(object) ? static_cast<MemberViewItem*>(object) : nullptr;
}

// Null for a null tree and for a tree whose application is of another class, so callers must test
// the result.
KRUNAVNavBase* NavigatorOf(TL_tree_list* tree) {
    ZEV::KVTL_tree_list_application* app = tree ? TL_ask_application(tree) : nullptr;
    return ZEV::OM::IsSubClass<KRUNAVNavBase>(app) ? static_cast<KRUNAVNavBase*>(app) : nullptr;
}

// The members of a set, in order (the set is not changed while they are used).
std::vector<Object*> MembersOf(const ZEV::OM::Set* set) {
    // A copy lets the caller change or delete the set afterwards while it still walks the members.
    std::vector<Object*> out;
    if (!set) return out;
    ZEV::OM::SetIterator it(set);
    while (Object* o = it.Next()) out.push_back(o);
    return out;
}

// The item's cached children that are still objects, in order.
std::vector<Object*> CachedChildrenOf(MemberViewItem* item) {
    // The cached list can name objects deleted since it was filled, so each pointer is checked
    // before it is handed on.
    std::vector<Object*> out;
    for (Object* child : item->GetChildrenRange())
        if (child && ZEV::OM::OM_valid_pointer(child)) out.push_back(child);
    return out;
}

// Tooling catalog items keep their children in catalog order.
bool AllowsSortingChildren(Object* object) {
    // For this class only a flag of 2 permits sorting. An item that passes still has to get
    // through the rule type test below.
    if (ZEV::OM::IsSubClass<FormavexStandardMemberViewItem>(object) &&
        static_cast<FormavexStandardMemberViewItem*>(object)->GetMemberViewItemFlag() != 2)
        return false;
    // Children under these two root types also stay in the order in which the rules delivered
    // them.
    if (MemberViewItem* item = ItemOf(object))
        if (item->GetRuleType() == KRUNAV_ROOT_NODE_SEARCH || item->GetRuleType() == KRUNAV_ROOT_NODE_CADENAS)
            return false;
    return true;
}

// (library type id, sub id) of a root; any other node counts as (22, 0).
std::pair<int, int> RootKeyOf(KRUNAVNode* node) {
    // Pairs compare by first value, then by second, so (5, 1) sorts before (5, 2) and both sort
    // before (22, 0).
    if (ZEV::OM::IsSubClass<KRUNAVRootNode>(node)) {
        auto* root = static_cast<KRUNAVRootNode*>(node);
        return {root->AskRootNodeId(), root->GetRootNodeSubId()};
    }
    return {KRUNAV_ROOT_NODE_NONE, 0};
}


}  // namespace

void KRUNAVNavRules::InitObject() {
    // Starts with no rules; RegisterRule then lengthens the array by one slot at a time.
    ZEV::OM::OM_set_array_length(this, m_rulesAttId, 0);
    // Kept to find the nodes that still name this registry when it goes.
    NAV_rules::InitCreate(KRUNAV__ask_module_root());
}

void KRUNAVNavRules::implement_destroy() {
    // Nodes may outlive the registry (hidden or unlinked roots): they must not keep its address.
    ZEV::NAV_module_root* moduleRoot = AskModuleRoot();
    // Only nodes that name this registry are touched, since the module root's set can also hold
    // nodes that belong to another one.
    if (ZEV::OM::IsSubClass<KRUNAVModuleRoot>(moduleRoot))
        for (Object* o : MembersOf(static_cast<KRUNAVModuleRoot*>(moduleRoot)->GetAllNodes()))
            if (KRUNAVNode* node = NodeOf(o); node && node->GetNavRules() == this)
                node->SetNavRules(nullptr);
    // Cleared while the rules still exist, so no active rule is left pointing at a deleted object.
    SetActiveRule(nullptr);
    // The list is complete before the first deletion, so RuleAt never has to read the array while
    // its rules are going away. Each pointer enters once, because a second deletion of the same
    // rule would be fatal.
    std::vector<KRUNAVRules*> owned;
    for (int i = 0; i < AskNumRules(); ++i)
        if (KRUNAVRules* rule = RuleAt(i); rule && std::find(owned.begin(), owned.end(), rule) == owned.end())
            owned.push_back(rule);
    for (KRUNAVRules* rule : owned) ZEV::OM::OM_delete_object(rule);
    // Drops the slots, which by now hold the addresses of deleted rules.
    ZEV::OM::OM_set_array_length(this, m_rulesAttId, 0);
}

// ---- the registered rules -------------------------------------------------------------

KRUNAVRules* KRUNAVNavRules::RuleAt(int i) const {
    // Callers may pass an index they haven't checked, such as the -1 that FindInSets returns for
    // "not found".
    if (!m_rules || i < 0 || i >= m_rules->Count()) return nullptr;
    Object* o = m_rules->m_elements[static_cast<std::size_t>(i)];
    // A slot whose rule has been deleted reads as null but keeps its place, so the indexes of
    // later rules don't shift. Loops over the rules must therefore test each result for null.
    return ZEV::OM::OM_valid_pointer(o) && o->IsSubClass(KRUNAVRules::ThisClassId) ? static_cast<KRUNAVRules*>(o)
                                                                                   : nullptr;
}

void KRUNAVNavRules::RegisterRule(KRUNAVRules* rule) {
    // A null rule is reported only when the checking level is 1 or more, but it is refused at any
    // level.
    if (!rule) {
        if (ERROR_ask_checking_level() >= 1) ERROR_internal(__FILE__, __LINE__, "Trying to register a NULL rule");
        return;
    }
    // The registry owns its rules: one entry per rule, so teardown deletes each once.
    for (int i = 0; i < AskNumRules(); ++i)
        if (RuleAt(i) == rule) return;
    const int n = AskNumRules();
    // The slot must exist before it is written. With 3 rules registered the length becomes 4 and
    // the new rule goes into slot 3, which is its rule index from then on.
    ZEV::OM::OM_set_array_length(this, m_rulesAttId, n + 1);
    m_rules->SetOneWayPointerValue(m_rulesAttId, n, rule);
}

// The array pointer can be null, which counts as no rules. The count includes slots whose rule is
// no longer valid.
int KRUNAVNavRules::AskNumRules() { return m_rules ? m_rules->Count() : 0; }

KRUNAVRules* KRUNAVNavRules::AskNthRules(int n) { return RuleAt(n); }

// If several rules share a type, the one registered first is returned.
KRUNAVRules* KRUNAVNavRules::AskRulesByType(int type) {
    for (int i = 0; i < AskNumRules(); ++i)
        if (KRUNAVRules* rule = RuleAt(i); rule && rule->AskRuleType() == type) return rule;
    return nullptr;
}

// ---- children ---------------------------------------------------------------------------

bool KRUNAVNavRules::HasChildren(Object* object, ZEV::NAV_node* node, unsigned char flag) {
    // A node of another class becomes null for CanApplyRule, while the rule's own HasChildren
    // still receives the node as passed in.
    KRUNAVNode* navNode = NodeOf(node);
    // Stops at the first applicable rule that reports children, so later rules are not asked.
    for (int i = 0; i < AskNumRules(); ++i) {
        KRUNAVRules* rule = RuleAt(i);
        if (rule && rule->CanApplyRule(object, navNode) && rule->HasChildren(object, node, flag)) return true;
    }
    return false;
}

void KRUNAVNavRules::AskChildEntities(Object* object, ZEV::NAV_node* node, unsigned char flag, int* count,
                                      Object*** entities) {
    // The outputs are set before any rule runs, so a caller sees zero and null even if a rule
    // throws.
    if (count) *count = 0;
    if (entities) *entities = nullptr;
    KRUNAVNode* navNode = NodeOf(node);
    // The set belongs to this call. It merges the answers, so an entity supplied by two rules
    // comes out once.
    ZEV::OM::Set* set = ZEV::OM::OM_create_set(nullptr);
    try {
        for (int i = 0; i < AskNumRules(); ++i) {
            KRUNAVRules* rule = RuleAt(i);
            if (!rule || !rule->CanApplyRule(object, navNode)) continue;
            int n = 0;
            Object** answered = nullptr;
            rule->AskChildEntities(object, node, flag, &n, &answered);
            // Takes over the array at once, so it is freed at the end of this pass even if the
            // insertion below throws.
            EntityArray owned(answered);
            for (int k = 0; k < n; ++k)
                if (answered[k]) ZEV::OM::OM_insert_into_set(set, answered[k]);
        }
    } catch (...) {
        // The set is a raw pointer that nothing else would release, so it is deleted here before
        // the exception goes on.
        ZEV::OM::OM_delete_object(set);
        throw;
    }
    int n = 0;
    Object** members = nullptr;
    // The flattened array is separate from the set, which can be deleted right after. The array
    // passes to the caller, who must release it with SM_free; without a place to return it, it is
    // freed here.
    ZEV::OM::OM_flatten_set(set, &n, &members);
    ZEV::OM::OM_delete_object(set);
    if (count) *count = n;
    if (entities)
        *entities = members;
    else
        SM_free(members);
}

bool KRUNAVNavRules::BuildChildSets(KRUNAVNode* node, bool useItemChildren, KRUNAV_child_sets_t& sets) {
    sets.clear();
    if (!node) {
        ERROR_assertion_failed(__FILE__, __LINE__, "parent_node != NULL");
        return false;
    }
    Object* object = node->AskObject();
    bool applied = false;
    for (int i = 0; i < AskNumRules(); ++i) {
        // An entry is added before the rule is tested, so a missing or inapplicable rule leaves an
        // empty one. This keeps sets[i] matched to rule i: if only rules 0 and 2 answer, the sets
        // are {a}, {} and {b}.
        std::vector<Object*>& entry = sets.emplace_back();
        KRUNAVRules* rule = RuleAt(i);
        if (!rule || !rule->CanApplyRule(object, node)) continue;
        applied = true;
        int n = 0;
        Object** answered = nullptr;
        rule->AskChildEntities(object, node, 0, &n, &answered);
        EntityArray owned(answered);
        if (n > 0 && answered) {
            // Copies the pointers, because the rule's array is freed at the end of this pass.
            entry.assign(answered, answered + n);
        } else if (useItemChildren) {
            // Used only when an applicable rule answered nothing and the caller asked for it. The
            // entry then counts as that rule's answer.
            if (MemberViewItem* item = ItemOf(object)) entry = CachedChildrenOf(item);
        }
    }
    // "No rule applies" gives false and no entries. Rules that apply but have no children give
    // true with empty entries.
    if (!applied) {
        sets.clear();
        return false;
    }
    return true;
}

void KRUNAVNavRules::AskAllChildEntities(Object* /*object*/, KRUNAVNode* node, bool useItemChildren,
                                         KRUNAV_child_sets_t& sets, std::vector<Object*>& all) {
    sets.clear();
    all.clear();
    if (!node) {
        ERROR_assertion_failed(__FILE__, __LINE__, "parent_node != NULL");
        return;
    }
    // The node's own object decides, as for expansion.
    if (!BuildChildSets(node, useItemChildren, sets)) return;
    // Joins the entries in rule order without removing duplicates; FindInSets later leads from an
    // entity back to its rule.
    for (const std::vector<Object*>& entry : sets) all.insert(all.end(), entry.begin(), entry.end());
}

int KRUNAVNavRules::FindInSets(Object* entity, const KRUNAV_child_sets_t& sets) {
    const int rules = AskNumRules();
    if (sets.empty() || rules == 0) return -1;
    // Both lengths limit the search, so a returned index is valid for the sets and for the rule
    // array even if the two differ.
    const int n = std::min(rules, static_cast<int>(sets.size()));
    // The lowest index wins. With sets {a}, {} and {a, b}, entity a gives 0 and b gives 2.
    for (int i = 0; i < n; ++i)
        if (std::find(sets[i].begin(), sets[i].end(), entity) != sets[i].end()) return i;
    return -1;
}

KRUNAVNode* KRUNAVNavRules::CreateChildNode(KRUNAVRules* rule, Object* entity) {
    KRUNAVNode* node = rule ? rule->CreateObjectNode(entity, 0) : nullptr;
    // Done here so that expansion and single insertion both yield nodes that name this registry,
    // which is how teardown finds them.
    if (node) node->SetNavRules(this);
    return node;
}

void KRUNAVNavRules::CreateChildNodes(Object* object, ZEV::NAV_node* node, TL_item_s* item, TL_tree_list* tree,
                                      unsigned char flag) {
    KRUNAVNode* parent = NodeOf(node);
    // A node of another class arrives as a null parent. AskAllChildEntities then leaves the list
    // empty and the function returns below, so the later uses of parent are reached only with a
    // real node.
    KRUNAV_child_sets_t sets;
    std::vector<Object*> all;
    AskAllChildEntities(object, parent, false, sets, all);
    if (all.empty()) {
        // Takes away the item's expand mark, since there is nothing to show beneath it.
        TL_set_item_has_children(tree, item, false);
        return;
    }
    // May be null when the tree belongs to another application; the nodes are then shown but not
    // entered in a node map.
    KRUNAVNavBase* navigator = NavigatorOf(tree);
    std::vector<KRUNAVNode*> created;
    // Whether the parent has children is asked once, when the first entity of a rule
    // comes up: the answer cannot change while the nodes are made, and a folder's
    // answer costs a directory listing (thousands of members would list it thousands
    // of times).
    int parentHasChildren = -1;
    for (Object* entity : all) {
        const int index = FindInSets(entity, sets);
        if (index < 0) continue;
        if (parentHasChildren < 0) parentHasChildren = HasChildren(object, node, flag) ? 1 : 0;
        if (!parentHasChildren) break;
        if (KRUNAVNode* child = CreateChildNode(RuleAt(index), entity)) created.push_back(child);
    }
    // Also reached when the parent reports no children or no rule could make a node.
    if (created.empty()) {
        TL_set_item_has_children(tree, item, false);
        return;
    }
    // Sorting comes before insertion because each child is appended as the last one, so the order
    // of this list becomes the order on screen.
    if (AllowsSortingChildren(parent->AskObject())) SortByRules(created);

    TL_item_s* parentItem = parent->GetItem();
    if (!parentItem) {
        ERROR_assertion_failed(__FILE__, __LINE__, "item != TL_null_item");
        // The tree has not taken these nodes yet, so they would be lost if they weren't deleted
        // here.
        for (KRUNAVNode* child : created) ZEV::OM::OM_delete_object(child);
        return;
    }
    for (KRUNAVNode* child : created) {
        // A filtered-out child is kept in the parent's hidden set instead of being deleted. It
        // gets no tree item and no entry in the node map.
        MemberViewItem* childItem = ItemOf(child->AskObject());
        if (childItem && childItem->GetIsFilterOut()) {
            ZEV::OM::Set* hidden = parent->GetHiddenSubNodes();
            if (!hidden) {
                // Made on first need and stored on the parent, so the next hidden child goes into
                // the same set.
                hidden = ZEV::OM::OM_create_set(parent);
                parent->SetHiddenSubNodes(hidden);
            }
            ZEV::OM::OM_insert_into_set(hidden, child);
            continue;
        }
        if (!TL_insert_item(tree, child, TL_parent(parentItem), TL_after::MakeLast())) {
            ZEV::OM::OM_delete_object(child);   // nowhere to show it
            continue;
        }
        // Entered only after the insertion succeeded, so the map never receives a node that was
        // deleted above.
        if (navigator) navigator->AddToNodeMap(child->AskObjectTag(), child);
    }
}

KRUNAVNode* KRUNAVNavRules::CreateAndInsertChildNode(KRUNAVRules* rule, Object* entity, KRUNAVNode* parent,
                                                     ZEV::OM::Set* /*set*/) {
    KRUNAVNode* node = CreateChildNode(rule, entity);
    if (!node) return nullptr;
    TL_tree_list* tree = parent ? parent->GetTree() : nullptr;
    TL_item_s* parentItem = parent ? parent->GetItem() : TL_null_item;
    // Without a tree and a parent item there is no place for the node, so it is deleted and the
    // caller gets null.
    if (!tree || !parentItem) {
        ERROR_assertion_failed(__FILE__, __LINE__, "tree != NULL && item != TL_null_item");
        ZEV::OM::OM_delete_object(node);
        return nullptr;
    }
    TL_column_format_s format;
    format.mask = TL_column_sort_direction;
    TL_ask_column_format(tree, 0, &format);
    // The comparison is turned round when column 0 reports direction 2. A SortNodes result of 5
    // then counts as -5, and the new node goes before the other one.
    const int direction = format.sort_direction == 2 ? -1 : 1;

    TL_item_s* previous = TL_null_item;
    TL_item_s* placed = TL_null_item;
    bool found = false;
    // Finds the first sibling that the new node should precede. With children A and C and a new B,
    // A is passed and remembered, C stops the walk, and B goes in after A. On a tie the new node
    // goes before the existing one.
    for (TL_item_s* child = TL_ask_first_child(tree, parentItem, false); child;
         child = TL_ask_next_sibling(tree, child)) {
        KRUNAVNode* other = NodeOfItem(tree, child);
        if (other && direction * SortNodes(node, other) <= 0) {
            // The position is given as "after an item", so the last sibling passed is needed; if
            // none was passed, the node becomes the first child.
            placed = TL_insert_item(tree, node, TL_parent(parentItem),
                                    previous ? TL_after(previous) : TL_after::MakeFirst());
            found = true;
            break;
        }
        // Items that are not our nodes can't be compared, but they still count as passed.
        previous = child;
    }
    // Reached when there are no children or when the new node sorts after all of them.
    if (!found) placed = TL_insert_item(tree, node, TL_parent(parentItem), TL_after::MakeLast());
    if (!placed) {
        ZEV::OM::OM_delete_object(node);
        return nullptr;
    }
    return node;
}

// ---- order ----------------------------------------------------------------------------

int KRUNAVNavRules::SortNodes(KRUNAVNode* a, KRUNAVNode* b) {
    // Zero means undecided and leads to the comparison of name labels. If rule 0 answers -1 and
    // rule 2, which also applies to both nodes, answers 0, the labels decide.
    int result = 0;
    for (int i = 0; i < AskNumRules(); ++i) {
        KRUNAVRules* rule = RuleAt(i);
        // The last rule that applies to both has the say, 0 included.
        if (rule && rule->CanApplyRule(nullptr, a) && rule->CanApplyRule(nullptr, b)) result = rule->SortNodes(a, b);
    }
    if (result != 0) return result;
    // Each label is an allocated string that this function must release, hence the two SM_free
    // calls after the comparison.
    char* left = a ? a->AskNameLabel() : nullptr;
    char* right = b ? b->AskNameLabel() : nullptr;
    result = STR_compare_i(left, right);
    SM_free(left);
    SM_free(right);
    return result;
}

// A library's comparison need not be a strict weak ordering (rules disagree,
// "last rule wins"): the merge sort tolerates that.
void KRUNAVNavRules::SortByRules(std::vector<KRUNAVNode*>& nodes) {
    KRUNAV__merge_sort(nodes, [this](KRUNAVNode* a, KRUNAVNode* b) { return SortNodes(a, b) < 0; });
}

void KRUNAVNavRules::InsertRootNode(KRUNAVNode* node, TL_tree_list* tree) {
    if (!node || !tree) return;
    // Existing roots are expected in ascending key order, because the walk stops at the first key
    // that is not smaller. With roots (3, 0), (5, 1) and (22, 0), a new (5, 0) stops at (5, 1) and
    // goes in after (3, 0).
    const std::pair<int, int> key = RootKeyOf(node);
    TL_item_s* passed = TL_null_item;
    bool stopped = false;
    for (TL_item_s* item = TL_ask_first_root_item(tree); item; item = TL_ask_next_sibling(tree, item)) {
        if (RootKeyOf(NodeOfItem(tree, item)) >= key) {
            stopped = true;
            break;
        }
        passed = item;
    }
    node->SetNavRules(this);
    // If the walk never stopped, the node goes last. If it stopped after passing some root, it
    // goes after that one, and if it stopped at the very first, it goes to the front.
    TL_after after = !stopped ? TL_after::MakeLast() : passed ? TL_after(passed) : TL_after::MakeFirst();
    TL_insert_item(tree, node, TL_parent::RootLevel(), after);
}

// ---- root nodes -----------------------------------------------------------------------

void KRUNAVNavRules::RefreshNavigator(KRUNAVNavBase* navigator) {
    if (!navigator) return;
    // Whether it came from the navigator or was made here, this function deletes the set at the
    // end. The nodes in it live on.
    ZEV::OM::Set* set = navigator->AskRootNodeSet();
    if (!set) set = ZEV::OM::OM_create_set(nullptr);
    for (int i = 0; i < AskNumRules(); ++i) {
        KRUNAVRules* rule = RuleAt(i);
        // A kind whose roots wait unlinked is not built again.
        if (rule && !navigator->HasSameRootNodeTypeInUnlinkedSet(rule)) rule->CreateRootNodes(0, set);
    }
    // The set can also hold roots that are already shown. Only nodes without a tree are inserted,
    // so a repeated refresh doesn't insert a root twice.
    if (ZEV::OM::OM_sizeof_set(set) > 0)
        for (Object* o : MembersOf(set))
            if (KRUNAVNode* node = NodeOf(o); node && !node->GetTree())
                InsertRootNode(node, navigator->AskTree());
    // Called after the insertions, when the new roots are already in the tree.
    navigator->ReadLibraryRootNodesOrder();
    if (ZEV::DiagrammingKRU::IApplication* app = ZEV::DiagrammingKRU::GetCurrentApplication())
        app->OnNavigatorRefreshed(navigator);
    ZEV::OM::OM_delete_object(set);
}

KRUNAVNode* KRUNAVNavRules::AddRuleRootNode(KRUNAVNavBase* navigator, KRUNAVRules* rule, Object* object) {
    if (!navigator || !rule) return nullptr;
    ZEV::OM::Set* set = navigator->AskRootNodeSet();
    if (!set) set = ZEV::OM::OM_create_set(nullptr);
    // The rule sees the existing roots through the set, and the node it returns may already be in
    // a tree.
    KRUNAVNode* node = rule->AddRootNode(0, set, object);
    if (node) {
        node->SetObject(object);
        // Insertion and the node map entry are both skipped for a node that is already in a tree;
        // it only has its object set.
        if (!node->GetTree()) {
            InsertRootNode(node, navigator->AskTree());
            navigator->AddToNodeMap(node->AskObjectTag(), node);
        }
    }
    ZEV::OM::OM_delete_object(set);
    return node;
}

// ---- node operations ------------------------------------------------------------------

bool KRUNAVNavRules::NodeOperation(KRUNAVNavBase* navigator, KRUNAVNode* node, int operation,
                                   KRUNAVNode** newNode, char** text) {
    // Cleared first, so each failing return below leaves the caller with null.
    if (newNode) *newNode = nullptr;
    if (!node) return false;
    Object* object = node->AskObject();
    KRUNAVRules* rule = nullptr;
    // The search ends at the first applicable rule. If that rule fails the operation, no other
    // rule is tried.
    for (int i = 0; i < AskNumRules() && !rule; ++i)
        if (KRUNAVRules* r = RuleAt(i); r && r->CanApplyRule(object, node)) rule = r;
    if (!rule) return false;
    KRUNAVNode* created = nullptr;
    const bool done = rule->OnNodeOperation(navigator, node, operation, &created, text);
    if (!done) {
        // A node made by a failed operation is discarded and never reaches the caller.
        if (created) ZEV::OM::OM_delete_object(created);
        return false;
    }
    // Only a new folder's node is put into the tree here, as the last child. For other operations
    // the node is just handed back through newNode.
    if (operation == KRUNAV_NEW_FOLDER_OPERATION && created) {
        created->SetNavRules(this);
        // The node's own tree serves when no navigator was given.
        TL_tree_list* tree = navigator ? navigator->AskTree() : node->GetTree();
        if (tree && node->GetItem()) TL_insert_item(tree, created, TL_parent(node->GetItem()), TL_after::MakeLast());
    }
    if (newNode) *newNode = created;
    return done;
}

void KRUNAVNavRules::OnObjectsCreated(KRUNAVNav* /*navigator*/, KRUNAVNode* node, int count, Object** objects) {
    if (!node || !objects) return;
    for (int k = 0; k < count; ++k) {
        for (int i = 0; i < AskNumRules(); ++i) {
            KRUNAVRules* rule = RuleAt(i);
            if (!rule || !rule->CanApplyRule(objects[k], node)) continue;
            // A node that was never expanded gets just its expand mark, because CreateChildNodes
            // makes all its children on expansion. A child inserted now would then appear a second
            // time.
            if (!node->NodeHasBeenExpanded()) {
                if (node->GetTree() && node->GetItem()) TL_set_item_has_children(node->GetTree(), node->GetItem(), true);
            } else {
                CreateAndInsertChildNode(rule, objects[k], node, nullptr);
            }
        }
    }
}

// ---- member collection ----------------------------------------------------------------

void KRUNAVNavRules::CollectMemberSelectItems(Object* object, ZEV::NAV_node* node, XERCES_DOM_ctx* /*document*/,
                                              char* /*first*/, char* /*second*/) {
    KRUNAV_child_sets_t sets;
    std::vector<Object*> all;
    // Unlike expansion, this passes true, so an item's cached children stand in when an applicable
    // rule returns none.
    AskAllChildEntities(object, NodeOf(node), true, sets, all);
    if (all.empty()) return;
    // The first entity alone decides. If no live rule is found for it, the active rule stays as it
    // was.
    if (KRUNAVRules* rule = RuleAt(FindInSets(all.front(), sets))) SetActiveRule(rule);
}

void KRUNAVNavRules::DisplayMemberSelectItems(XERCES_DOM_ctx* document, char* first, char* second) {
    KRUNAVNavBase* navigator = GetNavigator();
    if (!navigator) return;
    // The navigator's registry does the collecting, and it need not be this object.
    KRUNAVNavRules* rules = navigator->AskRules();
    KRUNAVNode* selected = navigator->AskSelNode();
    if (!rules || !selected) return;
    // Held outside the if block so that, once entered, the configuration context lasts through the
    // collection below and ends when the function returns.
    std::optional<ScopedConfigurationContext> context;
    if (RTENV_ask_kvmanager_active()) {
        KRUNAVNav* current = KRUNAV__get_current_navigator();
        context.emplace(ZEV::DataManagement::Services::ServiceFactory::GetConfigurationService(),
                        current ? current->GetConfigurationContextPtr() : nullptr);
        KRU_is_precise(true);
    }
    rules->CollectMemberSelectItems(selected->AskObject(), selected, document, first, second);
}

}  // namespace ZEV::ToolingUI
