// The host tree list: item order and removal, stale handles, expansion,
// selection, in-place editing, menus, drops, the tree manager and the
// navigator registry, driven as the user would.
#include <kvhost/core/error.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/ui/treelist.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kvhost::treelist::Dump;

std::vector<std::string> g_calls;   // hooks in the order they ran

// A node as the system derives one; its answers are set per test.
struct TestNode : ZEV::NAV_node {
    static int ThisClassId;
    std::string name;
    int hasChildren = -1;                 // -1: the tree list is not told
    std::vector<std::string> makeOnExpand;   // children made on expansion
    bool deleteOnRemove = false, throwOnRemove = false;
    TL_begin_edit_answer begin;
    TL_end_edit_answer end;
    int dragAllowed = 0, dropSites = 0;
    TL_menu_entry_s* menu = nullptr;

    void Log(const std::string& what) { g_calls.push_back(what + " " + name); }
    bool ItemHasChildren() override { return hasChildren > 0; }
    void OnInsertIntoTree(TL_tree_list* tree, TL_item_s* item) override {
        NAV_node::OnInsertIntoTree(tree, item);
        TL_set_cell_text(tree, {item, 0}, name.c_str());
    }
    void OnRemoveFromTree(TL_tree_list* tree, TL_item_s* item) override {
        // Still in the tree during its own removal; its children are gone.
        bool inTree = TL_is_valid_item(tree, item) && !TL_ask_first_child(tree, item, false);
        NAV_node::OnRemoveFromTree(tree, item);
        Log(inTree ? "remove" : "remove-outside");
        if (throwOnRemove) throw std::runtime_error("hook failed");
        if (deleteOnRemove) ZEV::OM::OM_delete_object(this);   // last: the node is gone
    }
    void OnExpand(TL_tree_list* tree, TL_item_s* item) override;
    void OnSelected(TL_tree_list*, TL_cell_t, bool selected) override { Log(selected ? "select" : "deselect"); }
    TL_menu_entry_s* GetContextMenu(TL_tree_list*, TL_cell_t, TL_point_t) override { return menu; }
    void OnMenuCommand(TL_tree_list*, TL_item_s*, int id, void*) override { Log("command " + std::to_string(id)); }
    void FreeMenu(TL_menu_entry_s* rows) override { Log(rows == menu ? "free-menu" : "free-other"); }
    int IsDragAllowed(TL_tree_list*, TL_cell_t) override { return dragAllowed; }
    int IsValidDropSite(TL_tree_list*, TL_cell_t, TL_cell_t) override { return dropSites; }
    void OnDrop(TL_tree_list*, TL_cell_t, int count, TL_item_s**, int op) override {
        Log("node-drop " + std::to_string(count) + " " + std::to_string(op));
    }
    TL_begin_edit_answer OnBeginLabelEdit(TL_tree_list*, TL_cell_t) override { return begin; }
    TL_end_edit_answer OnEndLabelEdit(TL_tree_list*, TL_cell_t, const char* typed) override {
        Log(std::string("end-edit ") + (typed ? typed : "(null)"));
        return end;
    }
    char* GetStateIconName(int state) override {
        return state == 1000 ? SM_string_copy("index_tree") : nullptr;
    }
};

struct TestApp : ZEV::KVTL_tree_list_application {
    static int ThisClassId;
    bool handlesDrop = true;
    int notified = 0;
    bool OnNotify(int code, void*) override {
        if (code == TL_notify_selection_changed) ++notified;
        return false;
    }
    bool OnDrop(TL_tree_list* tree, int count, TL_item_s** items, int, TL_cell_t target, int op, int,
                void*) override {
        std::string text = "app-drop";
        for (int i = 0; i < count; ++i) text += " " + TL_ask_cell_text(tree, {items[i], 0});
        g_calls.push_back(text + " on " + TL_ask_cell_text(tree, target) + " " + std::to_string(op));
        return handlesDrop;
    }
};
int TestNode::ThisClassId = 0;
int TestApp::ThisClassId = 0;

template <class T>
ZEV::OM::ClassRegistrant* RegisterTest(const char* name, const char* parent) {
    return kvhost::om::RegisterHostClass(name, parent, &T::ThisClassId, kvhost::om::CreateHostObject<T>,
                                         kvhost::om::HostObjectSize<T>);
}
[[maybe_unused]] ZEV::OM::ClassRegistrant* const s_testClasses[] = {
    RegisterTest<TestNode>("TreeListTest::Node", "ZEV::NAV_node"),
    RegisterTest<TestApp>("TreeListTest::App", "ZEV::KVTL_tree_list_application"),
};

TestNode* MakeNode(const std::string& name, int hasChildren = -1) {
    TestNode* node = kvhost::om::Create<TestNode>();
    node->name = name;
    node->hasChildren = hasChildren;
    return node;
}

void TestNode::OnExpand(TL_tree_list* tree, TL_item_s* item) {
    Log("expand");
    for (const std::string& child : makeOnExpand) TL_insert_item(tree, MakeNode(child), item, TL_last_item);
    if (makeOnExpand.empty()) TL_set_item_has_children(tree, item, false);
}

class TreeListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        g_calls.clear();
        app = kvhost::om::Create<TestApp>();
        tree = kvhost::treelist::CreateTreeList(app);
    }
    void TearDown() override {
        kvhost::treelist::Reset();
        kvhost::nav::Reset();
        kvhost::om::DeleteAllObjects();
        kvhost::sm::SetTracking(false);
    }
    TL_item_s* Add(const std::string& name, TL_item_s* parent = TL_root_level, TL_item_s* after = TL_last_item,
                   int hasChildren = -1) {
        return TL_insert_item(tree, MakeNode(name, hasChildren), parent, after);
    }
    TestNode* NodeOf(TL_item_s* item) { return static_cast<TestNode*>(TL_ask_node_of_item(tree, item)); }
    std::string Text(TL_item_s* item) { return TL_ask_cell_text(tree, {item, 0}); }

    TestApp* app = nullptr;
    TL_tree_list* tree = nullptr;
};

auto* AsItem(long long v) { return reinterpret_cast<TL_item_s*>(static_cast<std::intptr_t>(v)); }

TEST_F(TreeListTest, InsertKeepsSiblingOrderWithTheSpecialPlaces) {
    TL_item_s* a = Add("A");
    TL_item_s* b = Add("B", TL_root_level, TL_first_item);
    TL_item_s* c = Add("C", TL_root_level, a);
    Add("D", AsItem(-65536), AsItem(-65534));   // the same places as negative ints
    Add("E", AsItem(-65536), AsItem(-65535));
    TL_item_s* a1 = Add("A1", a);
    Add("A0", a, TL_first_item);
    Add("A2", a, a1);
    EXPECT_EQ(Dump(tree), ". E\n. B\n+ A\n  . A0\n  . A1\n  . A2\n. C\n. D\n");
    EXPECT_EQ(Text(TL_ask_next_sibling(tree, b)), "A");
    EXPECT_EQ(Text(TL_ask_previous_sibling(tree, b)), "E");
    EXPECT_EQ(TL_ask_previous_sibling(tree, TL_ask_first_root_item(tree)), nullptr);
    EXPECT_EQ(Text(TL_ask_first_child(tree, a, false)), "A0");
    EXPECT_EQ(TL_ask_parent_item(tree, a1), a);
    EXPECT_EQ(TL_ask_parent_item(tree, a), nullptr);
    EXPECT_EQ(NodeOf(a1)->GetParentNode(), NodeOf(a));
    EXPECT_EQ(NodeOf(a)->GetParentNode(), nullptr);
    EXPECT_EQ(NodeOf(a1)->GetItem(), a1);
    EXPECT_EQ(NodeOf(a1)->GetTree(), tree);
    EXPECT_EQ(TL_ask_application(tree), app);

    // Bad places are refused and change nothing.
    std::string before = Dump(tree);
    EXPECT_EQ(Add("X", a, c), nullptr);                 // after an item of another parent
    EXPECT_EQ(Add("X", TL_null_item), nullptr);         // no parent
    EXPECT_EQ(Add("X", TL_root_level, TL_null_item), nullptr);
    TestNode* placed = NodeOf(c);
    EXPECT_EQ(TL_insert_item(tree, placed, TL_root_level, TL_last_item), nullptr);   // already placed
    EXPECT_EQ(Dump(tree), before);
}

TEST_F(TreeListTest, RemovingAnItemRemovesItsSubtreeChildrenFirst) {
    TL_item_s* a = Add("A");
    TL_item_s* a1 = Add("A1", a);
    Add("A11", a1);
    TL_item_s* a2 = Add("A2", a);
    TL_item_s* b = Add("B");
    NodeOf(a1)->deleteOnRemove = true;   // as a navigator node that goes with its item
    TestNode* nodeA2 = NodeOf(a2);
    TL_select_item(tree, a2, true);
    g_calls.clear();

    EXPECT_TRUE(TL_remove_item(tree, a));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"remove A11", "remove A1", "remove A2", "remove A"}));
    EXPECT_EQ(Dump(tree), ". B\n");
    EXPECT_EQ(nodeA2->GetItem(), TL_null_item);
    EXPECT_EQ(TL_ask_selected_item(tree), nullptr);   // left the selection without hooks

    // The removed handles are refused, with a log line, and change nothing.
    kvhost::log::TakeNewLines();
    EXPECT_FALSE(TL_is_valid_item(tree, a1));
    EXPECT_FALSE(TL_remove_item(tree, a));
    EXPECT_EQ(TL_ask_next_sibling(tree, a2), nullptr);
    EXPECT_EQ(TL_ask_node_of_item(tree, a2), nullptr);
    EXPECT_FALSE(TL_set_cell_text(tree, {a2, 0}, "x"));
    EXPECT_FALSE(TL_expand_item(tree, a, TL_expand));
    EXPECT_EQ(TL_insert_item(tree, MakeNode("X"), a, TL_last_item), nullptr);
    EXPECT_EQ(TL_insert_item(tree, MakeNode("X"), TL_root_level, a), nullptr);
    EXPECT_NE(kvhost::log::TakeNewLines().find("unknown item"), std::string::npos);
    EXPECT_EQ(Dump(tree), ". B\n");

    // An item of one tree list is unknown to another; a node placed again gets a new item.
    TL_tree_list* other = kvhost::treelist::CreateTreeList();
    EXPECT_EQ(TL_ask_next_sibling(other, b), nullptr);
    TL_item_s* again = TL_insert_item(tree, nodeA2, TL_root_level, TL_first_item);
    EXPECT_NE(again, a2);
    EXPECT_EQ(Dump(tree), ". A2\n. B\n");

    // A node deleted while its item stays leaves the item without a node.
    ZEV::OM::OM_delete_object(NodeOf(b));
    EXPECT_EQ(TL_ask_node_of_item(tree, b), nullptr);
    g_calls.clear();
    EXPECT_TRUE(TL_remove_item(tree, b));
    EXPECT_TRUE(g_calls.empty());

    // A failing hook does not keep the rest of the subtree in the tree.
    TL_item_s* p = Add("P");
    Add("P1", p);
    NodeOf(TL_ask_first_child(tree, p, false))->throwOnRemove = true;
    EXPECT_THROW(TL_remove_item(tree, p), std::runtime_error);
    EXPECT_EQ(Dump(tree), ". A2\n");
}

struct ExpandCase {
    const char* name;
    int hasChildren;                     // the node's answer
    std::vector<std::string> made;       // children OnExpand makes
    std::vector<int> requests;
    unsigned bits;                       // state bits 32 | 64 afterwards
    int expansions;                      // OnExpand calls
};

TEST_F(TreeListTest, ExpansionRequestsSetTheExpandedBits) {
    const ExpandCase cases[] = {
        {"expand", 1, {"c"}, {TL_expand}, TL_state_expanded | TL_state_expanded_before, 1},
        {"collapse keeps 64", 1, {"c"}, {TL_expand, TL_collapse}, TL_state_expanded_before, 1},
        {"toggle thrice", 1, {"c"}, {TL_toggle, TL_toggle, TL_toggle}, TL_state_expanded | TL_state_expanded_before, 1},
        {"leaf does not expand", 0, {}, {TL_expand, TL_toggle}, 0, 0},
        {"no children made", 1, {}, {TL_expand}, TL_state_expanded_before, 1},
        {"collapse a collapsed item", 1, {"c"}, {TL_collapse}, 0, 0},
    };
    for (const ExpandCase& c : cases) {
        SCOPED_TRACE(c.name);
        TL_item_s* item = Add(c.name, TL_root_level, TL_last_item, c.hasChildren);
        NodeOf(item)->makeOnExpand = c.made;
        g_calls.clear();
        for (int r : c.requests) EXPECT_TRUE(kvhost::treelist::UserExpand(tree, item, r));
        EXPECT_EQ(TL_ask_item_state(tree, item, TL_state_expanded | TL_state_expanded_before), c.bits);
        EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "expand " + std::string(c.name)), c.expansions);
    }
    EXPECT_FALSE(TL_expand_item(tree, TL_ask_first_root_item(tree), 4));

    // Clearing 64 and 32 (a refresh) makes the children again on the next expansion.
    TL_item_s* folder = Add("F", TL_root_level, TL_last_item, 1);
    NodeOf(folder)->makeOnExpand = {"x", "y"};
    TL_expand_item(tree, folder, TL_expand);
    TL_remove_item(tree, TL_ask_first_child(tree, folder, false));
    TL_remove_item(tree, TL_ask_first_child(tree, folder, false));
    TL_set_item_state(tree, folder, TL_state_expanded | TL_state_expanded_before, 0);
    TL_expand_item(tree, folder, TL_expand);
    EXPECT_EQ(Dump(tree).substr(Dump(tree).find("- F")), "- F\n  . x\n  . y\n");

    // A loading first-child query makes the children without expanding.
    TL_item_s* lazy = Add("L", TL_root_level, TL_last_item, 1);
    NodeOf(lazy)->makeOnExpand = {"z"};
    EXPECT_EQ(TL_ask_first_child(tree, lazy, false), nullptr);
    EXPECT_EQ(Text(TL_ask_first_child(tree, lazy, true)), "z");
    EXPECT_EQ(TL_ask_item_state(tree, lazy, TL_state_expanded | TL_state_expanded_before), TL_state_expanded_before);
}

TEST_F(TreeListTest, SelectionCallsTheNodesAndListsSelectedItemsInTreeOrder) {
    TL_item_s* a = Add("A");
    TL_item_s* b = Add("B");
    TL_item_s* c = Add("C");
    g_calls.clear();
    TL_select_item(tree, b, true);
    TL_select_item(tree, a, true);
    TL_select_item(tree, a, true);   // already the selection: nothing
    EXPECT_EQ(g_calls, (std::vector<std::string>{"select B", "deselect B", "select A"}));
    EXPECT_EQ(app->notified, 2);

    kvhost::treelist::UserSelect(tree, c, true);   // added by the user
    EXPECT_EQ(TL_ask_selected_item(tree), a);
    EXPECT_EQ(TL_ask_next_selected_item(tree, a), c);
    kvhost::sm::SetTracking(true);
    int count = 0;
    TL_item_s** items = nullptr;
    TL_ask_selected_items(tree, &count, &items);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(items[0], a);
    EXPECT_EQ(items[1], c);
    SM_free(items);
    EXPECT_EQ(kvhost::sm::LiveBlocks(), 0u);

    // The selected bit set directly changes the selection without selection hooks.
    g_calls.clear();
    TL_set_item_state(tree, a, TL_state_selected, 0);
    EXPECT_EQ(TL_ask_selected_item(tree), c);
    TL_clear_selection(tree);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"deselect C"}));
    EXPECT_EQ(TL_ask_selected_item(tree), nullptr);

    // The state image is a number of its own, named by the node.
    EXPECT_TRUE(TL_set_item_state(tree, b, TL_state_image, 1000));
    EXPECT_EQ(TL_ask_item_state(tree, b, TL_state_image), 1000u);
    EXPECT_EQ(TL_ask_item_state(tree, b, TL_state_expanded), 0u);
    EXPECT_EQ(kvhost::treelist::LookOf(tree, b).stateIcon, "index_tree");
    EXPECT_FALSE(TL_set_item_state(tree, b, TL_state_image | TL_state_expanded, 1000));
}

struct EditCase {
    const char* name;
    TL_begin_edit_answer begin;
    TL_end_edit_answer end;
    bool edited;
    const char* offered;
    const char* shown;
};

TEST_F(TreeListTest, LabelEditingFollowsTheNodesAnswers) {
    const EditCase cases[] = {
        {"no edit", TL_begin_edit_answer::None(), TL_end_edit_answer::TakeTyped(), false, "", "old"},
        {"keep old", TL_begin_edit_answer::ShownText(), TL_end_edit_answer::KeepOld(), true, "old", "old"},
        {"take typed", TL_begin_edit_answer::ShownText(), TL_end_edit_answer::TakeTyped(), true, "old", "typed"},
        {"texts", TL_begin_edit_answer::Text("proposed"), TL_end_edit_answer::Show("final"), true, "proposed",
         "final"},
        {"null texts", TL_begin_edit_answer::Text(nullptr), TL_end_edit_answer::Show(nullptr), true, "old", "old"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        TL_item_s* item = Add("old");
        NodeOf(item)->begin = c.begin;
        NodeOf(item)->end = c.end;
        g_calls.clear();
        EXPECT_EQ(TL_edit_label(tree, {item, 0}), c.edited);
        EXPECT_EQ(kvhost::treelist::PendingLabelEdit(tree).text, c.offered);
        auto result = kvhost::treelist::FinishLabelEdit(tree, "typed");
        EXPECT_EQ(result.edited, c.edited);
        EXPECT_EQ(Text(item), c.shown);
        EXPECT_EQ(g_calls.size(), c.edited ? 1u : 0u);
        TL_remove_item(tree, item);
    }
    // An edit whose item goes is dropped.
    TL_item_s* item = Add("old");
    NodeOf(item)->begin = TL_begin_edit_answer::ShownText();
    ASSERT_TRUE(TL_edit_label(tree, {item, 0}));
    TL_remove_item(tree, item);
    EXPECT_FALSE(kvhost::treelist::PendingLabelEdit(tree).open);
    EXPECT_FALSE(kvhost::treelist::FinishLabelEdit(tree, "typed").edited);
}

TEST_F(TreeListTest, DumpShowsDepthAndExpansionMarkers) {
    TL_item_s* lib = Add("Library", TL_root_level, TL_last_item, 1);
    NodeOf(lib)->makeOnExpand = {"Parts", "Empty"};
    Add("Other", TL_root_level, TL_last_item, 1);
    TL_expand_item(tree, lib, TL_expand);
    TL_item_s* parts = TL_ask_first_child(tree, lib, false);
    Add("bolt", parts);
    TL_set_item_has_children(tree, TL_ask_next_sibling(tree, parts), false);
    EXPECT_EQ(Dump(tree), "- Library\n  + Parts\n    . bolt\n  . Empty\n+ Other\n");
}

TEST_F(TreeListTest, MenusCommandsAndDropsReachTheirOwners) {
    TL_item_s* a = Add("A");
    TL_item_s* b = Add("B");
    TL_menu_entry_s sub[] = {{TL_MENU_ITEM, 0, 56417, nullptr, "ID", nullptr, nullptr, nullptr},
                             {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr}};
    const int off = TL_MENU_STATE_UNAVAILABLE;
    TL_menu_entry_s rows[] = {{TL_MENU_ITEM, 0, 56327, nullptr, "Refresh", nullptr, nullptr, nullptr},
                              {TL_MENU_ITEM, off, 56364, nullptr, "Delete", nullptr, nullptr, nullptr},
                              {TL_MENU_SEPARATOR, 0, 56321, nullptr, nullptr, nullptr, nullptr, nullptr},
                              {TL_MENU_CASCADE, 0, 56415, nullptr, "Columns", nullptr, nullptr, sub},
                              {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr}};
    NodeOf(a)->menu = rows;
    g_calls.clear();
    EXPECT_EQ(kvhost::treelist::OpenContextMenu(tree, {a, 0}), rows);
    for (int id : {56364, 56321, 56415, 1})   // unavailable, separator, cascade, absent
        EXPECT_FALSE(kvhost::treelist::ChooseMenuCommand(tree, id)) << id;
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(kvhost::treelist::OpenMenuRows(tree), rows);
    EXPECT_TRUE(kvhost::treelist::ChooseMenuCommand(tree, 56417));   // from the sub-menu
    kvhost::treelist::OpenContextMenu(tree, {a, 0});
    EXPECT_TRUE(kvhost::treelist::ChooseMenuCommand(tree, 56327));
    EXPECT_FALSE(kvhost::treelist::ChooseMenuCommand(tree, 56327));   // the menu is closed
    EXPECT_EQ(g_calls, (std::vector<std::string>{"free-menu A", "command 56417 A", "free-menu A",
                                                 "command 56327 A"}));
    EXPECT_EQ(kvhost::treelist::OpenContextMenu(tree, {b, 0}), nullptr);   // B has no menu

    // A drop needs the drag allowed and the target offering the operation.
    NodeOf(a)->dragAllowed = 2;
    NodeOf(b)->dropSites = TL_drop_above | TL_drop_below;
    g_calls.clear();
    EXPECT_FALSE(kvhost::treelist::UserDrop(tree, {a}, {b, 0}, TL_drop_on));
    EXPECT_FALSE(kvhost::treelist::UserDrop(tree, {b}, {a, 0}, TL_drop_above));
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(kvhost::treelist::UserDrop(tree, {a}, {b, 0}, TL_drop_below));
    app->handlesDrop = false;
    EXPECT_TRUE(kvhost::treelist::UserDrop(tree, {a}, {b, 0}, TL_drop_above));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"app-drop A on B 32", "app-drop A on B 16", "node-drop 1 16 B"}));
}

// Everything of an item a test compares before and after an undo.
std::string Picture(TL_tree_list* tree) {
    std::string out = Dump(tree);
    std::vector<std::pair<TL_item_s*, int>> todo;
    for (TL_item_s* i = TL_ask_first_root_item(tree); i; i = TL_ask_next_sibling(tree, i)) todo.emplace_back(i, 0);
    while (!todo.empty()) {
        TL_item_s* i = todo.back().first;
        todo.pop_back();
        out += TL_ask_cell_text(tree, {i, 0}) + " " + std::to_string(TL_ask_item_state(tree, i, ~0u & ~TL_state_image)) +
               " image " + std::to_string(TL_ask_item_state(tree, i, TL_state_image)) + " icon " +
               kvhost::treelist::LookOf(tree, i).icon + "\n";
        for (TL_item_s* c = TL_ask_first_child(tree, i, false); c; c = TL_ask_next_sibling(tree, c)) todo.emplace_back(c, 0);
    }
    return out + "columns " + std::to_string(TL_ask_column_count(tree));
}

TEST_F(TreeListTest, UndoPutsAManagersTreeListBackAsItWasAtTheMark) {
    TL_schema_initialize();
    TL_initialize();
    KVTL_tree_list_manager* manager = KVTL_create_tree_manager(app);
    TL_tree_list* shown = KVTL_ask_tree_list(manager);
    TL_item_s* folder = TL_insert_item(shown, MakeNode("F", 1), TL_root_level, TL_last_item);
    static_cast<TestNode*>(TL_ask_node_of_item(shown, folder))->makeOnExpand = {"a", "b"};
    TL_item_s* later = TL_insert_item(shown, MakeNode("L", 1), TL_root_level, TL_last_item);
    static_cast<TestNode*>(TL_ask_node_of_item(shown, later))->makeOnExpand = {"c"};
    TL_expand_item(shown, folder, TL_expand);
    TL_item_s* a = TL_ask_first_child(shown, folder, false);
    TL_item_s* b = TL_ask_next_sibling(shown, a);
    auto* bNode = static_cast<TestNode*>(TL_ask_node_of_item(shown, b));
    TL_select_item(shown, a, true);
    TL_add_column(shown, "Name", 0, 100, -1);
    TL_column_format_s format;
    format.mask = TL_column_title;
    format.title = "Title";
    format.comparator = [](TL_tree_list* t, int, TL_item_s* x, TL_item_s* y) {
        return -TL_ask_cell_text(t, {x, 0}).compare(TL_ask_cell_text(t, {y, 0}));
    };
    const std::string before = Picture(shown);

    // Each change alone after the mark, so each is the first the mark logs.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"select", [&] { TL_select_item(shown, later, true); }},
        {"expand", [&] { TL_expand_item(shown, later, TL_expand); }},
        {"collapse", [&] { TL_expand_item(shown, folder, TL_collapse); }},
        {"state bits", [&] { TL_set_item_state(shown, a, TL_state_selected, 0); }},
        {"remove", [&] { TL_remove_item(shown, b); }},
        {"insert", [&] { TL_insert_item(shown, MakeNode("N"), folder, TL_first_item); }},
        {"text", [&] { TL_set_cell_text(shown, {folder, 0}, "renamed"); }},
        {"icons", [&] { TL_set_item_icons(shown, folder, "open", "open"); }},
        {"state image", [&] { TL_set_item_state(shown, folder, TL_state_image, 1000); }},
        {"has children", [&] { TL_set_item_has_children(shown, later, false); }},
        {"column", [&] { TL_add_column(shown, "Size", 0, 50, 0); }},
        {"sort", [&] {
             format.mask = TL_column_comparator;
             TL_set_column_format(shown, 0, &format);
             kvhost::treelist::UserSortColumn(shown, 0, 1);
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        UNDO_mark_id_t mark = 0;
        ASSERT_EQ(0, UNDO_KV_set_mark(1, name, &mark));
        change();
        ASSERT_NE(before, Picture(shown));
        UNDO_KV_undo_to_mark(mark);
        EXPECT_EQ(before, Picture(shown));
        EXPECT_EQ(TL_ask_selected_item(shown), a);
    }
    // A removed item's node is back in it, and the item knows its node again.
    EXPECT_EQ(bNode->GetItem(), b);
    EXPECT_EQ(TL_ask_node_of_item(shown, b), bNode);
    // The next clicks work: children made after a mark are made again, the selection moves.
    g_calls.clear();
    kvhost::treelist::UserExpand(shown, later, TL_expand);
    kvhost::treelist::UserSelect(shown, later);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"expand L", "deselect a", "select L"}));
    EXPECT_EQ(TL_ask_cell_text(shown, {TL_ask_first_child(shown, later, false), 0}), "c");

    // A tree list no manager made is left alone by undo.
    UNDO_mark_id_t mark = 0;
    ASSERT_EQ(0, UNDO_KV_set_mark(1, "Other", &mark));
    TL_item_s* kept = Add("K");
    UNDO_KV_undo_to_mark(mark);
    EXPECT_TRUE(TL_is_valid_item(tree, kept));
}

bool g_available = false;
int g_opened = 0;
bool Available() { return g_available; }
void Open() { ++g_opened; }
void OpenOther() { g_opened += 100; }

TEST_F(TreeListTest, TreeManagerAndNavigatorRegistry) {
    kvhost::treelist::Reset();
    EXPECT_THROW(KVTL_create_tree_manager(app), ZEV::Error::Internal);
    TL_schema_initialize();
    TL_initialize();
    TL_initialize();
    EXPECT_TRUE(kvhost::treelist::IsInitialized());

    KVTL_tree_list_manager* manager = KVTL_create_tree_manager(app);
    TL_tree_list* shown = KVTL_ask_tree_list(manager);
    EXPECT_EQ(TL_ask_application(shown), app);
    EXPECT_TRUE(KVTL_attach_tree_list(manager, shown));
    KVTL_set_visibility(manager, true);
    EXPECT_TRUE(KVTL_ask_visibility(manager));
    TL_item_s* root = TL_insert_item(shown, MakeNode("R"), TL_root_level, TL_last_item);
    TL_insert_item(shown, MakeNode("R1"), root, TL_last_item);
    g_calls.clear();
    KVTL_release_tree_manager(manager);   // its tree list goes, and the nodes hear of it
    EXPECT_EQ(g_calls, (std::vector<std::string>{"remove R1", "remove R"}));
    EXPECT_FALSE(kvhost::treelist::IsTreeList(shown));
    EXPECT_FALSE(KVTL_ask_visibility(manager));

    MT_register_navigator("KRUNAV", "library", "Reuse Library", Available, OpenOther);
    MT_register_navigator("KRUNAV", "library", "Reuse Library", Available, Open);
    EXPECT_EQ(kvhost::nav::RegistrationCalls().size(), 2u);
    EXPECT_FALSE(kvhost::nav::ShowNavigator("KRUNAV"));   // not available
    g_available = true;
    EXPECT_TRUE(kvhost::nav::ShowNavigator("KRUNAV"));
    EXPECT_EQ(g_opened, 1);   // the last registration
    EXPECT_FALSE(kvhost::nav::ShowNavigator("OTHER"));
}

}  // namespace
