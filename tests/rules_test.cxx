// The rules base and the navigator's rules registry, driven through the tests'
// own rules kind on a bare tree list.
#include "support/reset.hxx"
#include "fixture/Fixture_Rules.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNavDialog.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/callback.hxx>
#include <kvhost/core/config.hxx>
#include <kvhost/reuse/diagramming.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/ui/treelist.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <stdexcept>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ZEV::ToolingUI;
using kvtest::TestEntry;
using kvtest::TestLibrary;
using kvtest::TestRules;
using kvtest::TestRulesKind;
using ZEV::OM::Object;

// Drives the navigator's rules registry on a bare tree list and checks what ends up in the tree. A
// test describes libraries, child entries and callbacks in a TestRulesKind, registers rules for
// it, places a root node and usually expands it. The label helpers then read the nodes back in
// sibling order, while counters on the kind tell which rule made them. Rules work from the address
// of their kind, so a kind must stay in place as long as the test uses its rules. The later tests
// take the tree and registry of a real navigator instead.
class RulesTest : public ::testing::Test {
protected:
    // The reset runs before a test as well as after it, so leftovers from earlier code in the same
    // process don't leak in. The tree and the registry come after the reset so that they belong to
    // the fresh state.
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        Clean();
        m_tree = kvhost::treelist::CreateTreeList();
        m_registry = KRUNAVNavRulesFactory::Object();
    }
    void TearDown() override { Clean(); }
    static void Clean() {
        kvtest::ResetHostAndSystem();
    }

    // The registry takes ownership and deletes the rules together with itself. The returned
    // pointer serves for comparisons and direct calls, and a test must not delete it.
    TestRules* AddRules(TestRulesKind& kind) {
        TestRules* rules = kvtest::CreateTestRules(&kind);
        m_registry->RegisterRule(rules);
        return rules;
    }
    // A root node of the kind's library, placed at the top level of the tree.
    KRUNAVRootNode* AddRoot(TestRulesKind& kind, const TestLibrary& library) {
        // The item has to exist first because the node is created from its tag. InsertRootNode
        // then finds the node's place among the roots and gives it its registry pointer. The kind
        // need not be registered, which some tests use to get a root without an applicable rule.
        MemberViewFolderItem* item = kvtest::CreateTestRootItem(kind, library);
        KRUNAVRootNode* node = kvtest::TestRootNodeFactory::Create(item->Tag());
        m_registry->InsertRootNode(node, m_tree);
        return node;
    }
    void Expand(KRUNAVNode* node) { TL_expand_item(m_tree, node->GetItem(), TL_expand); }

    // The cast is unchecked, so this holds only for trees whose items carry KRUNAVNode objects.
    KRUNAVNode* NodeAt(TL_item_s* item) { return static_cast<KRUNAVNode*>(TL_ask_node_of_item(m_tree, item)); }
    // A null node or a missing label gives "?", so a failed comparison prints a readable name
    // instead of crashing. The label belongs to the caller, hence the copy into a string before it
    // is freed.
    static std::string Name(KRUNAVNode* node) {
        char* label = node ? node->AskNameLabel() : nullptr;
        std::string out = label ? label : "?";
        SM_free(label);
        return out;
    }
    // A null first item gives an empty vector, so childless nodes and empty trees need no special
    // case.
    std::vector<std::string> Names(TL_item_s* first) {
        std::vector<std::string> out;
        for (TL_item_s* item = first; item; item = TL_ask_next_sibling(m_tree, item)) out.push_back(Name(NodeAt(item)));
        return out;
    }
    std::vector<std::string> ChildNames(KRUNAVNode* node) {
        return Names(TL_ask_first_child(m_tree, node->GetItem(), false));
    }
    std::vector<std::string> RootNames() { return Names(TL_ask_first_root_item(m_tree)); }

    // The helpers read these pointers at call time. Some tests replace the registry or point
    // m_tree at a navigator's tree, and the helpers follow. After a test deletes the registry
    // without replacing it, AddRules and AddRoot must not be called.
    TL_tree_list* m_tree = nullptr;
    KRUNAVNavRules* m_registry = nullptr;
};

// Sets the label alone and leaves the other fields of an entry at their defaults. A test that
// needs a filtered entry spells it out itself.
std::vector<TestEntry> Entries(std::initializer_list<const char*> names) {
    std::vector<TestEntry> out;
    for (const char* name : names) out.push_back({name});
    return out;
}

// ---- the rules base ------------------------------------------------------------------------

TEST_F(RulesTest, RulesBaseStartsWithoutTypeAndRefusesToExpand) {
    TestRulesKind kind;
    TestRules* rules = kvtest::TestRulesFactory::Object();
    EXPECT_EQ(0, rules->AskRuleType());
    rules->SetRuleType(kind.ruleType);
    EXPECT_EQ(kind.ruleType, rules->AskRuleType());
    // Expansion belongs to the registry: the base stops the program, or does nothing at level 0.
    try {
        // The qualified name bypasses virtual dispatch, so the base's own version runs even if
        // TestRules overrides it.
        rules->KRUNAVRules::CreateChildNodes(nullptr, nullptr, nullptr, m_tree, 0);
        ADD_FAILURE() << "no internal error";
    } catch (const ZEV::Error::Internal& e) {
        EXPECT_STREQ("This should never be called!\n", e.what());
    }
    ERROR_set_checking_level(0);
    EXPECT_NO_THROW(rules->KRUNAVRules::CreateChildNodes(nullptr, nullptr, nullptr, m_tree, 0));
}

// ---- registration --------------------------------------------------------------------------

TEST_F(RulesTest, NullRuleStopsAtCheckingLevelOneAndIsIgnoredBelow) {
    // A try block instead of EXPECT_THROW, because the message text is compared too. The checking
    // level is the one the fixture's reset leaves behind.
    try {
        m_registry->RegisterRule(nullptr);
        ADD_FAILURE() << "no internal error";
    } catch (const ZEV::Error::Internal& e) {
        EXPECT_STREQ("Trying to register a NULL rule", e.what());
    }
    ERROR_set_checking_level(0);
    m_registry->RegisterRule(nullptr);
    // The count covers both attempts: neither the call that threw nor the one that returned stored
    // a null entry.
    EXPECT_EQ(0, m_registry->AskNumRules());
}

TEST_F(RulesTest, RuleRegisteredTwiceIsKeptOnceAndDeletedOnce) {
    TestRulesKind folder, search;
    search.ruleType = KRUNAV_ROOT_NODE_SEARCH;
    TestRules* a = AddRules(folder);
    TestRules* b = AddRules(search);
    // The repeated pointer adds no entry and moves none: a stays at index 0 and b at index 1. A
    // second entry for a would mean a second delete when the registry goes.
    m_registry->RegisterRule(a);
    ASSERT_EQ(2, m_registry->AskNumRules());
    EXPECT_EQ(a, m_registry->AskNthRules(0));
    EXPECT_EQ(b, m_registry->AskNthRules(1));
    // With two rules the valid indexes are 0 and 1. The probes lie on both sides, including 2, the
    // first one past the end, and are answered with null rather than an error.
    for (int outside : {-1, -2, 2, 3}) EXPECT_EQ(nullptr, m_registry->AskNthRules(outside)) << outside;
    EXPECT_EQ(b, m_registry->AskRulesByType(KRUNAV_ROOT_NODE_SEARCH));
    EXPECT_EQ(nullptr, m_registry->AskRulesByType(KRUNAV_ROOT_NODE_CADENAS));

    // The registry owns its rules: they go with it, each once (the sanitizers watch).
    ZEV::OM::OM_delete_object(m_registry);
    EXPECT_FALSE(ZEV::OM::OM_valid_pointer(a));
    EXPECT_FALSE(ZEV::OM::OM_valid_pointer(b));
}

// A root that outlives the registry (kept unlinked or hidden) no longer names it.
TEST_F(RulesTest, NodesForgetTheRegistryWhenItGoes) {
    TestRulesKind kind;
    // The library fields are label, applications, sub id and child entries. An application of -1
    // shows the library whatever the current application is.
    kind.libraries = {{"Lib", {-1}, 0, Entries({"a"})}};
    AddRules(kind);
    KRUNAVRootNode* root = AddRoot(kind, kind.libraries[0]);
    ASSERT_EQ(m_registry, root->GetNavRules());
    ZEV::OM::OM_delete_object(m_registry);
    EXPECT_EQ(nullptr, root->GetNavRules());
    // The library still describes "a", but without a registry the node has nobody to ask and
    // reports no children. AskRules treats the same state as an internal error, so callers have to
    // check GetNavRules first.
    EXPECT_FALSE(root->ItemHasChildren());
    EXPECT_THROW(root->AskRules(), ZEV::Error::Internal);
}

// ---- children ------------------------------------------------------------------------------

// Two kinds of one library type both describe "Lib"; "x" is the same entity in both.
struct TwoKinds {
    // Both kinds keep the default rule type, so both apply to a single root made from either of
    // them.
    TestRulesKind first, second;
    TwoKinds() {
        first.name = "first";
        second.name = "second";
        first.libraries = {{"Lib", {-1}, 0, Entries({"b", "x", "a"})}};
        second.libraries = {{"Lib", {-1}, 0, Entries({"c", "x"})}};
    }
};

TEST_F(RulesTest, ChildrenComeFromEveryApplicableRule) {
    TwoKinds kinds;
    TestRulesKind other;   // another library type: never applies here
    other.ruleType = KRUNAV_ROOT_NODE_UDF;
    other.libraries = {{"Lib", {-1}, 0, Entries({"u"})}};
    AddRules(kinds.first);
    AddRules(other);
    AddRules(kinds.second);
    KRUNAVRootNode* root = AddRoot(kinds.first, kinds.first.libraries[0]);

    // Asked directly, an entity answered by two rules is one entity.
    int count = 0;
    // The registry allocates the array and the caller frees it with SM_free. The entities in it
    // are not the caller's to release.
    Object** entities = nullptr;
    m_registry->AskChildEntities(root->AskObject(), root, 0, &count, &entities);
    std::vector<std::string> asked;
    for (int i = 0; i < count; ++i) asked.push_back(static_cast<MemberViewItem*>(entities[i])->GetDescriptiveName().str());
    SM_free(entities);
    // Rules answer in registration order: b, x, a from the first, then c, x from the second, where
    // the repeated x is dropped. No sorting happens at this stage.
    EXPECT_EQ((std::vector<std::string>{"b", "x", "a", "c"}), asked);

    // Expanded, every occurrence makes a node, attributed to the first rule holding it.
    ASSERT_TRUE(root->ItemHasChildren());
    Expand(root);
    // Expansion keeps the duplicate that AskChildEntities drops: three entries plus two make five
    // nodes, here sorted by label.
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "x", "x"}), ChildNames(root));
    EXPECT_EQ(4, kinds.first.nodesCreated);    // b, x, a and the second x
    EXPECT_EQ(1, kinds.second.nodesCreated);   // c
    EXPECT_EQ(0, other.nodesCreated);
    for (TL_item_s* item = TL_ask_first_child(m_tree, root->GetItem(), false); item;
         item = TL_ask_next_sibling(m_tree, item))
        EXPECT_EQ(m_registry, NodeAt(item)->GetNavRules());

    // Member collection remembers the rule of the first entity.
    m_registry->CollectMemberSelectItems(root->AskObject(), root, nullptr, nullptr, nullptr);
    // The first entity is b, which comes from the rule at index 0. That c came from a different
    // rule makes no difference.
    EXPECT_EQ(m_registry->AskNthRules(0), m_registry->GetActiveRule());
}

TEST_F(RulesTest, ItemChildrenServeMemberCollectionButNotExpansion) {
    TestRulesKind silent;   // applies, answers no entities
    silent.libraries = {{"Lib", {-1}, 0, Entries({"kept"})}};
    // The callback replaces the answer that would come from the library. The library still
    // describes "kept", so ChildItem can make that item below.
    silent.childEntities = [](TestRules*, Object*) { return std::vector<Object*>{}; };
    TestRulesKind stranger;   // applies to nothing
    stranger.canApply = [](TestRules*, Object*, KRUNAVNode*) { return false; };
    TestRules* strangerRules = AddRules(stranger);
    TestRules* silentRules = AddRules(silent);
    KRUNAVRootNode* root = AddRoot(silent, silent.libraries[0]);
    silentRules->ChildItem(root->AskObject(), "kept");   // children already cached on the item

    // Called directly instead of through expansion. The rule answers no entities, so the item ends
    // up marked childless although its object has a cached child.
    m_registry->CreateChildNodes(root->AskObject(), root, root->GetItem(), m_tree, 0);
    EXPECT_FALSE(TL_ask_item_has_children(m_tree, root->GetItem()));
    EXPECT_EQ(0, silent.nodesCreated);

    // Starting from a different active rule makes the change visible. The stranger was registered
    // first but declines in canApply, so the search passes over it to the silent rule.
    m_registry->SetActiveRule(strangerRules);
    m_registry->CollectMemberSelectItems(root->AskObject(), root, nullptr, nullptr, nullptr);
    EXPECT_EQ(silentRules, m_registry->GetActiveRule());
}

TEST_F(RulesTest, NoApplicableRuleLeavesTheNodeChildlessAndTheActiveRuleAlone) {
    TestRulesKind kind, stranger;
    kind.libraries = {{"Lib", {-1}, 0, Entries({"a"})}};
    stranger.ruleType = KRUNAV_ROOT_NODE_UDF;
    TestRules* strangerRules = AddRules(stranger);
    KRUNAVRootNode* root = AddRoot(kind, kind.libraries[0]);   // its kind is not registered
    // Serves as a marker: collection without an applicable rule must leave this value as it is and
    // not clear it to null.
    m_registry->SetActiveRule(strangerRules);

    EXPECT_FALSE(m_registry->HasChildren(root->AskObject(), root, 0));
    m_registry->CreateChildNodes(root->AskObject(), root, root->GetItem(), m_tree, 0);
    EXPECT_FALSE(TL_ask_item_has_children(m_tree, root->GetItem()));
    m_registry->CollectMemberSelectItems(root->AskObject(), root, nullptr, nullptr, nullptr);
    EXPECT_EQ(strangerRules, m_registry->GetActiveRule());
}

TEST_F(RulesTest, SearchAndCatalogChildrenKeepTheRulesOrder) {
    struct Case {
        int ruleType;
        std::vector<std::string> shown;
    };
    // The three kinds receive the same entries c, a, B. A case-sensitive sort would put B before
    // a, so the folder row also shows that case is ignored.
    const Case cases[] = {
        {KRUNAV_ROOT_NODE_FOLDER, {"a", "B", "c"}},   // by name, ignoring case
        {KRUNAV_ROOT_NODE_SEARCH, {"c", "a", "B"}},
        {KRUNAV_ROOT_NODE_CADENAS, {"c", "a", "B"}},
    };
    // A deque keeps references to its elements valid when it grows at the end. A vector could move
    // the kinds and leave earlier rules with dangling pointers.
    std::deque<TestRulesKind> kinds;   // registered rules keep their kind
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ruleType);
        TestRulesKind& kind = kinds.emplace_back();
        kind.ruleType = c.ruleType;
        kind.libraries = {{"Lib" + std::to_string(c.ruleType), {-1}, 0, Entries({"c", "a", "B"})}};
        AddRules(kind);
        KRUNAVRootNode* root = AddRoot(kind, kind.libraries[0]);
        Expand(root);
        EXPECT_EQ(c.shown, ChildNames(root));
        TL_remove_item(m_tree, root->GetItem());
    }
}

TEST_F(RulesTest, FilteredOutChildBecomesAHiddenSubNode) {
    TestRulesKind kind;
    kind.libraries = {{"Lib", {-1}, 0, {{"shown"}, {"filtered", {}, true}}}};
    AddRules(kind);
    KRUNAVRootNode* root = AddRoot(kind, kind.libraries[0]);
    Expand(root);
    EXPECT_EQ((std::vector<std::string>{"shown"}), ChildNames(root));
    ZEV::OM::Set* hidden = root->GetHiddenSubNodes();
    ASSERT_NE(nullptr, hidden);
    ASSERT_EQ(1, ZEV::OM::OM_sizeof_set(hidden));
    // The pointer is kept past the node's deletion below, where it is only passed to the validity
    // check and not dereferenced.
    auto* node = static_cast<KRUNAVNode*>(ZEV::OM::SetIterator(hidden).Next());
    EXPECT_EQ("filtered", Name(node));
    EXPECT_EQ(nullptr, node->GetItem());

    // The hidden node has no item to take it away: it goes with its parent.
    TL_remove_item(m_tree, root->GetItem());
    EXPECT_FALSE(ZEV::OM::OM_valid_pointer(node));
    EXPECT_FALSE(ZEV::OM::OM_valid_pointer(root));
}

// ---- order ---------------------------------------------------------------------------------

TEST_F(RulesTest, LastApplicableRuleDecidesThenNamesIgnoringCase) {
    TestRulesKind reversing, neutral, stranger;
    // Negating the comparison puts "BETA" before "alpha": alpha against BETA is negative by name
    // and so positive here.
    reversing.sortNodes = [](KRUNAVNode* a, KRUNAVNode* b) { return -STR_compare_i(Name(a).c_str(), Name(b).c_str()); };
    neutral.sortNodes = [](KRUNAVNode*, KRUNAVNode*) { return 0; };
    stranger.ruleType = KRUNAV_ROOT_NODE_UDF;
    stranger.sortNodes = [](KRUNAVNode*, KRUNAVNode*) { return 5; };
    AddRules(reversing);
    AddRules(stranger);
    KRUNAVRootNode* alpha = AddRoot(reversing, {"alpha"});
    KRUNAVRootNode* beta = AddRoot(reversing, {"BETA"});
    EXPECT_GT(m_registry->SortNodes(alpha, beta), 0);   // only the reversing kind applies

    AddRules(neutral);   // a later rule answering 0 hands the order to the names
    // The reversing rule still applies but is not consulted, because the neutral one was
    // registered after it. Its 0 goes straight to the names, where alpha precedes BETA.
    EXPECT_LT(m_registry->SortNodes(alpha, beta), 0);
    EXPECT_EQ(0, m_registry->SortNodes(alpha, alpha));
}

// A comparison that is no strict weak ordering must not break the sort.
TEST_F(RulesTest, InconsistentComparisonSortsWithoutCrashing) {
    // The third comparison contradicts itself when the arguments are swapped: tags 1 and 2 give (7
    // + 6) % 5 - 2 = 1, while 2 and 1 give (14 + 3) % 5 - 2 = 0. Passing such an answer to
    // std::sort is undefined behavior, so the registry's sort has to cope with it in another way.
    const std::function<int(KRUNAVNode*, KRUNAVNode*)> comparisons[] = {
        [](KRUNAVNode*, KRUNAVNode*) { return -1; },   // everything before everything
        [](KRUNAVNode*, KRUNAVNode*) { return 1; },
        [](KRUNAVNode* a, KRUNAVNode* b) { return (a->Tag() * 7 + b->Tag() * 3) % 5 - 2; },
    };
    int round = 0;
    std::deque<TestRulesKind> kinds;
    for (const auto& comparison : comparisons) {
        SCOPED_TRACE(round);
        TestRulesKind& kind = kinds.emplace_back();
        std::vector<std::string> names;
        // Rules of earlier rounds stay registered. A library name of its own per round keeps their
        // entries from appearing under this round's root.
        TestLibrary library{"Lib" + std::to_string(round++)};
        for (int i = 0; i < 60; ++i) {
            names.push_back("n" + std::to_string(i));
            library.children.push_back({names.back()});
        }
        kind.libraries = {library};
        kind.sortNodes = comparison;
        AddRules(kind);
        KRUNAVRootNode* root = AddRoot(kind, kind.libraries[0]);
        Expand(root);
        std::vector<std::string> shown = ChildNames(root);
        // No particular order can be expected from these comparisons, so both lists are sorted
        // here and the test checks completeness: nothing lost and nothing doubled.
        std::sort(shown.begin(), shown.end());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, shown);   // every child once
    }
}

TEST_F(RulesTest, NewChildGoesToItsSortedPlaceInEitherDirection) {
    // Compares two items by the labels of their nodes, ignoring case. Name is static, so the
    // lambda can call it without capturing the fixture.
    static const auto byName = [](TL_tree_list* tree, int, TL_item_s* a, TL_item_s* b) {
        return STR_compare_i(Name(static_cast<KRUNAVNode*>(TL_ask_node_of_item(tree, a))).c_str(),
                             Name(static_cast<KRUNAVNode*>(TL_ask_node_of_item(tree, b))).c_str());
    };
    struct Case {
        int direction;
        const char* added;
        std::vector<std::string> shown;
    };
    // Direction 1 is ascending and 2 descending. The root starts with b and d, so c lands between
    // them, while a and e land at opposite ends depending on the direction. With direction 2, for
    // example, c joins d, b as d, c, b.
    const Case cases[] = {
        {1, "c", {"b", "c", "d"}}, {1, "a", {"a", "b", "d"}}, {1, "e", {"b", "d", "e"}},
        {2, "c", {"d", "c", "b"}}, {2, "a", {"d", "b", "a"}}, {2, "e", {"e", "d", "b"}},
    };
    TL_add_column(m_tree, "Name", 0, 100, -1);
    TL_column_format_s format;
    // The mask names the fields that are filled in, here just the comparator.
    format.mask = TL_column_comparator;
    format.comparator = byName;
    TL_set_column_format(m_tree, 0, &format);
    int round = 0;
    std::deque<TestRulesKind> kinds;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.added) + " direction " + std::to_string(c.direction));
        TestRulesKind& kind = kinds.emplace_back();
        kind.libraries = {{"Lib" + std::to_string(round++), {-1}, 0, Entries({"d", "b"})}};
        // One rule only: every applicable rule would add its own node.
        ZEV::OM::OM_delete_object(m_registry);
        // The member has to point to the new registry before AddRules and AddRoot run, since both
        // go through it.
        m_registry = KRUNAVNavRulesFactory::Object();
        TestRules* rules = AddRules(kind);
        KRUNAVRootNode* root = AddRoot(kind, kind.libraries[0]);
        Expand(root);
        kvhost::treelist::UserSortColumn(m_tree, 0, c.direction);
        // ChildItem makes the object without a node in the tree. The call to OnObjectsCreated is
        // what tells the registry to add one in its sorted place.
        Object* added = rules->ChildItem(root->AskObject(), c.added);
        m_registry->OnObjectsCreated(nullptr, root, 1, &added);
        EXPECT_EQ(c.shown, ChildNames(root));
        TL_remove_item(m_tree, root->GetItem());
    }
}

TEST_F(RulesTest, ObjectsCreatedUnderAnUnexpandedNodeOnlyMarkIt) {
    TestRulesKind kind;
    kind.libraries = {{"Lib"}};   // no children described
    TestRules* rules = AddRules(kind);
    KRUNAVRootNode* root = AddRoot(kind, kind.libraries[0]);
    // Clears the mark explicitly, so that finding it set afterwards can only be the work of
    // OnObjectsCreated.
    TL_set_item_has_children(m_tree, root->GetItem(), false);
    Object* added = rules->ChildItem(root->AskObject(), "new");
    m_registry->OnObjectsCreated(nullptr, root, 1, &added);
    EXPECT_TRUE(TL_ask_item_has_children(m_tree, root->GetItem()));
    // Node creation is left to a later expansion, so the tree has neither a child item nor a
    // counted node yet.
    EXPECT_EQ(nullptr, TL_ask_first_child(m_tree, root->GetItem(), false));
    EXPECT_EQ(0, kind.nodesCreated);
}

TEST_F(RulesTest, RootsStandByLibraryTypeAndSubIdBeforeEqualKeys) {
    struct Root {
        const char* name;
        int type;   // -1: a node that is no library root
        int subId;
    };
    // D comes after A with the same key (2,0) and still ends up in front of it: a new root goes
    // before those with an equal key. The mixed order also makes roots land at the front, in the
    // middle and near the end.
    const Root inserted[] = {
        {"B", 5, 0}, {"C", 2, 1}, {"A", 2, 0}, {"D", 2, 0}, {"E", -1, 0}, {"F", 1, 0}, {"G", 30, 0},
    };
    // Sized up front, so the elements don't move while the rules and items made from them are in
    // use.
    std::vector<TestRulesKind> kinds(std::size(inserted));
    for (std::size_t i = 0; i < std::size(inserted); ++i) {
        const Root& r = inserted[i];
        kinds[i].ruleType = r.type < 0 ? KRUNAV_ROOT_NODE_FOLDER : r.type;
        if (r.type < 0) {
            MemberViewFolderItem* item = kvtest::CreateTestRootItem(kinds[i], {r.name});
            // AddRoot would make a root node, so this row inserts a plain node directly to get one
            // without a library type.
            m_registry->InsertRootNode(kvtest::TestNodeFactory::Create(item->Tag()), m_tree);
        } else {
            AddRoot(kinds[i], {r.name, {-1}, r.subId});
        }
    }
    // (1,0) F; (2,0) D before A; (2,1) C; (5,0) B; G counts as (22,0) and goes before E.
    EXPECT_EQ((std::vector<std::string>{"F", "D", "A", "C", "B", "G", "E"}), RootNames());
    for (TL_item_s* item = TL_ask_first_root_item(m_tree); item; item = TL_ask_next_sibling(m_tree, item))
        EXPECT_EQ(m_registry, NodeAt(item)->GetNavRules());
}

// ---- node operations -----------------------------------------------------------------------

TEST_F(RulesTest, OnlyTheFirstApplicableRuleCarriesOutANodeOperation) {
    struct Case {
        bool done;           // what the first rule answers
        bool handsBackNode;  // whether it made a node
    };
    // The rows cover success with a node, failure with a node and success without one. Only the
    // first may leave a new child in the tree.
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(std::to_string(c.done) + " " + std::to_string(c.handsBackNode));
        TestRulesKind first, second;
        first.libraries = {{"Lib"}};
        KRUNAVNode* made = nullptr;
        int secondCalls = 0;
        first.nodeOperation = [&](TestRules* rules, KRUNAVNavBase*, KRUNAVNode* node, int, KRUNAVNode** newNode,
                                  char**) {
            if (c.handsBackNode) {
                made = kvtest::TestNodeFactory::Create(rules->ChildItem(node->AskObject(), "New Folder")->Tag());
                *newNode = made;
            }
            return c.done;
        };
        second.nodeOperation = [&](TestRules*, KRUNAVNavBase*, KRUNAVNode*, int, KRUNAVNode**, char**) {
            ++secondCalls;
            return true;
        };
        // The kinds are local to the loop body, so rules of the previous round refer to kinds that
        // are gone. A fresh registry keeps those rules from being asked again.
        ZEV::OM::OM_delete_object(m_registry);
        m_registry = KRUNAVNavRulesFactory::Object();
        AddRules(first);
        // This rule would answer true if asked. The registry must not fall back to it even when
        // the first rule reports failure.
        AddRules(second);
        KRUNAVRootNode* root = AddRoot(first, first.libraries[0]);

        // A non-null start value shows that the registry itself writes null when there is no node
        // to hand back.
        KRUNAVNode* newNode = root;   // overwritten by the answer
        const bool answer = m_registry->NodeOperation(nullptr, root, KRUNAV_NEW_FOLDER_OPERATION, &newNode, nullptr);
        EXPECT_EQ(c.done, answer);
        EXPECT_EQ(0, secondCalls);
        if (c.done && c.handsBackNode) {
            EXPECT_EQ(made, newNode);
            EXPECT_EQ(m_registry, made->GetNavRules());
            EXPECT_EQ((std::vector<std::string>{"New Folder"}), ChildNames(root));
        } else {
            // Reached in two ways: the first rule failed and its node was deleted, or it succeeded
            // without making one. The return value alone tells them apart.
            EXPECT_EQ(nullptr, newNode);
            if (made) {
                EXPECT_FALSE(ZEV::OM::OM_valid_pointer(made));   // a failed operation leaves none
            }
            EXPECT_EQ(nullptr, TL_ask_first_child(m_tree, root->GetItem(), false));
        }
        TL_remove_item(m_tree, root->GetItem());
    }
}

TEST_F(RulesTest, NodeOperationWithoutApplicableRuleIsNotDone) {
    TestRulesKind kind, stranger;
    kind.libraries = {{"Lib"}};
    stranger.ruleType = KRUNAV_ROOT_NODE_UDF;
    int calls = 0;
    stranger.nodeOperation = [&](TestRules*, KRUNAVNavBase*, KRUNAVNode*, int, KRUNAVNode**, char**) {
        ++calls;
        return true;
    };
    AddRules(stranger);
    KRUNAVRootNode* root = AddRoot(kind, kind.libraries[0]);
    KRUNAVNode* newNode = nullptr;
    // The root's own kind is not registered and the registered rule is of another library type, so
    // the answer is false without any callback being run.
    EXPECT_FALSE(m_registry->NodeOperation(nullptr, root, 56364, &newNode, nullptr));
    EXPECT_EQ(0, calls);
}

// ---- with a navigator ----------------------------------------------------------------------

TEST_F(RulesTest, RefreshBuildsEachKindOnceSkipsUnlinkedKindsAndTellsDiagramming) {
    constexpr int kModeling = 40, kDrafting = 16;
    TestRulesKind modeling, everywhere;
    modeling.libraries = {{"M1", {kModeling}}, {"M2", {kModeling}, 1}};
    everywhere.ruleType = KRUNAV_ROOT_NODE_CUSTOM_SYMBOL;
    // S1 names no application, and it stays visible after the switch to drafting below.
    everywhere.libraries = {{"S1"}};
    // Kinds are registered globally here rather than through AddRules, because the navigator
    // builds its own registry from them in KRUNAV__create_rules.
    kvtest::RegisterTestRulesKind(&modeling);
    kvtest::RegisterTestRulesKind(&everywhere);
    kvhost::diagramming::RecordingApplication diagramming;
    kvhost::diagramming::SetCurrentApplication(&diagramming);

    KRUNAVNavBase* nav = KRUNAVNavDialogFactory::Create(KRUNAV__ask_module_root(), nullptr);
    KRUNAV__create_rules(nav, -1, nullptr);
    // Points the label helpers at the navigator's tree. Its registry is kept in a local, apart
    // from m_registry, which still belongs to the fixture's own tree.
    m_tree = nav->AskTree();
    KRUNAVNavRules* rules = nav->AskRules();
    rules->RefreshNavigator(nav);
    EXPECT_EQ((std::vector<std::string>{"M1", "M2", "S1"}), RootNames());
    EXPECT_EQ((std::vector<ZEV::KVTL_tree_list_application*>{nav}), diagramming.refreshed);
    for (TL_item_s* item = TL_ask_first_root_item(m_tree); item; item = TL_ask_next_sibling(m_tree, item))
        EXPECT_EQ(rules, NodeAt(item)->GetNavRules());

    // Roots already present are not made again.
    rules->RefreshNavigator(nav);
    // The counters add up over the whole test, so values unchanged after the second refresh mean
    // that no root was made twice.
    EXPECT_EQ(2, modeling.rootNodesCreated);
    EXPECT_EQ(1, everywhere.rootNodesCreated);
    EXPECT_EQ(3, static_cast<int>(RootNames().size()));

    // A kind whose roots wait unlinked (another application) is not asked again.
    nav->ShowRootNodesByApplication(kDrafting);
    EXPECT_EQ((std::vector<std::string>{"S1"}), RootNames());
    // Both kinds gain a library while the modeling roots are unlinked. The refresh asks only the
    // kind whose roots are in the tree, so M3 is not made and S2 is: modeling stays at 2 and the
    // other count goes from 1 to 2.
    modeling.libraries.push_back({"M3", {kModeling}, 2});
    everywhere.libraries.push_back({"S2", {-1}, 1});
    rules->RefreshNavigator(nav);
    EXPECT_EQ(2, modeling.rootNodesCreated);
    EXPECT_EQ(2, everywhere.rootNodesCreated);
    EXPECT_EQ((std::vector<std::string>{"S1", "S2"}), RootNames());
    // One entry for each of the three refreshes, including the second, which made no roots.
    // Switching the application adds none.
    EXPECT_EQ(3u, diagramming.refreshed.size());
}

// Member collection runs under the navigator's configuration context and puts the
// previous one back, an empty one included, also when a rule throws.
TEST_F(RulesTest, MemberCollectionRestoresTheConfigurationContext) {
    using ZEV::DataManagement::ConfigurationContext;
    using ZEV::DataManagement::ConfigurationContextPtr;
    auto* service = ZEV::DataManagement::Services::ServiceFactory::GetConfigurationService();
    const ConfigurationContextPtr previousRule = std::make_shared<ConfigurationContext>("Latest Working");
    const ConfigurationContextPtr navigatorRule = std::make_shared<ConfigurationContext>("Released");
    struct Case {
        const char* what;
        bool managed;
        ConfigurationContextPtr previous, chosen;
        bool throws;
        bool switches;
    };
    // A switch needs three things: a managed session, a chosen context, and one that differs from
    // the current context. Each of the last three rows lacks one of these.
    const Case cases[] = {
        {"empty before", true, nullptr, navigatorRule, false, true},
        {"empty before, rule throws", true, nullptr, navigatorRule, true, true},
        {"other before", true, previousRule, navigatorRule, false, true},
        {"other before, rule throws", true, previousRule, navigatorRule, true, true},
        {"already current", true, navigatorRule, navigatorRule, false, false},
        {"none chosen", true, previousRule, nullptr, false, false},
        {"not managed", false, previousRule, navigatorRule, false, false},
    };
    TestRulesKind kind;
    kind.libraries = {{"Lib", {-1}, 0, Entries({"a"})}};
    // The callback is registered once but has to behave differently per row, so it reads the row
    // through this pointer, which is set before each collection.
    const Case* current = nullptr;
    ConfigurationContextPtr during;
    kind.childEntities = [&](TestRules* rules, Object* object) {
        during = service->GetCurrentConfigurationContext();
        if (current->throws) throw std::runtime_error("member read failed");
        return std::vector<Object*>{rules->ChildItem(object, "a")};
    };
    // Has to precede KRUNAV_open, because the roots expected right after opening come from the
    // registered kinds.
    kvtest::RegisterTestRulesKind(&kind);
    KRUNAVNav* nav = KRUNAV_open();
    ASSERT_NE(nullptr, nav);
    m_tree = nav->AskTree();
    ASSERT_NE(nullptr, TL_ask_first_root_item(m_tree));
    KRUNAVNode* root = NodeAt(TL_ask_first_root_item(m_tree));
    KRUNAVNavRules* rules = nav->AskRules();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        current = &c;
        RTENV_set_kvmanager_active(c.managed);
        nav->SetConfigurationContextPtr(c.chosen);
        nav->SetSelNode(root);
        // Cleared so that the throwing rows can show that a failed collection sets no active rule.
        rules->SetActiveRule(nullptr);
        // Empties the call record before the previous context is set. That next call is therefore
        // recorded too, which is why each expected list starts with the previous context.
        kvhost::config::Reset();
        service->SetCurrentConfigurationContext(c.previous);
        during = nullptr;
        if (c.throws)
            EXPECT_THROW(rules->DisplayMemberSelectItems(nullptr, nullptr, nullptr), std::runtime_error);
        else
            rules->DisplayMemberSelectItems(nullptr, nullptr, nullptr);

        EXPECT_EQ(c.switches ? c.chosen : c.previous, during);
        EXPECT_EQ(c.previous, service->GetCurrentConfigurationContext());   // by identity
        // In the row "empty before" the calls are null, Released, null: setup, switch and restore.
        // In "none chosen" only the setup call with Latest Working remains.
        const std::vector<ConfigurationContextPtr> expected =
            c.switches ? std::vector<ConfigurationContextPtr>{c.previous, c.chosen, c.previous}
                       : std::vector<ConfigurationContextPtr>{c.previous};
        EXPECT_EQ(expected, kvhost::config::SetCalls());
        EXPECT_EQ(c.managed ? 1 : 0, kvhost::config::PreciseCalls(true));
        EXPECT_EQ(c.throws ? nullptr : rules->AskNthRules(0), rules->GetActiveRule());
    }
    // Without a selected node nothing is collected.
    nav->SetSelNode(nullptr);
    // The last row left a non-null context current, so if the rule did run, during would no longer
    // be null.
    during = nullptr;
    rules->DisplayMemberSelectItems(nullptr, nullptr, nullptr);
    EXPECT_EQ(nullptr, during);
}

}  // namespace
