// Host object-model classes: registration, creation, class tests, and the
// little state the navigator bases keep.
#include <kvhost/core/hosttypes.hxx>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ZEV::OM::Object;
using ZEV::OM::ObjectFactory;

// Concrete subclasses of the abstract bases, as the system derives them.
struct TestRoot : ZEV::NAV_module_root {
    static int ThisClassId;
};
struct TestNode : ZEV::NAV_node {
    static int ThisClassId;
};
struct TestRules : ZEV::NAV_rules {
    static int ThisClassId;
};
struct TestApp : ZEV::KVTL_tree_list_application {
    static int ThisClassId;
};
struct TestState : ZEV::UITools::TreeListState {
    static int ThisClassId;
    static int cascades;
    void cascade_destroy() override {
        ++cascades;
        TreeListState::cascade_destroy();
    }
};
int TestRoot::ThisClassId = 0;
int TestNode::ThisClassId = 0;
int TestRules::ThisClassId = 0;
int TestApp::ThisClassId = 0;
int TestState::ThisClassId = 0;
int TestState::cascades = 0;

template <class T>
ZEV::OM::ClassRegistrant* RegisterTest(const char* name, const char* parent) {
    return kvhost::om::RegisterHostClass(name, parent, &T::ThisClassId, kvhost::om::CreateHostObject<T>,
                                         kvhost::om::HostObjectSize<T>);
}
[[maybe_unused]] ZEV::OM::ClassRegistrant* const s_testClasses[] = {
    RegisterTest<TestRoot>("Test::Root", "ZEV::NAV_module_root"),
    RegisterTest<TestNode>("Test::Node", "ZEV::NAV_node"),
    RegisterTest<TestRules>("Test::Rules", "ZEV::NAV_rules"),
    RegisterTest<TestApp>("Test::App", "ZEV::KVTL_tree_list_application"),
    RegisterTest<TestState>("Test::State", "ZEV::UITools::TreeListState"),
};

struct HostClass {
    const char* name;
    const char* parent;
    const int* id;
    bool abstract;
};
const HostClass kHostClasses[] = {
    {"ZEV::TL_tree_list_application", "ZEV::OM::MethodicObject", &ZEV::TL_tree_list_application::ThisClassId, true},
    {"ZEV::KVTL_tree_list_application", "ZEV::TL_tree_list_application",
     &ZEV::KVTL_tree_list_application::ThisClassId, true},
    {"ZEV::TL_tree_list_item", "ZEV::OM::MethodicObject", &ZEV::TL_tree_list_item::ThisClassId, true},
    {"ZEV::KVTL_node", "ZEV::TL_tree_list_item", &ZEV::KVTL_node::ThisClassId, true},
    {"ZEV::NAV_module_root", "ZEV::OM::StorableObject", &ZEV::NAV_module_root::ThisClassId, true},
    {"ZEV::NAV_node", "ZEV::KVTL_node", &ZEV::NAV_node::ThisClassId, true},
    {"ZEV::NAV_rules", "ZEV::OM::TaggedObject", &ZEV::NAV_rules::ThisClassId, true},
    {"ZEV::NAV_column", "ZEV::OM::TaggedObject", &ZEV::NAV_column::ThisClassId, false},
    {"ZEV::UITools::TreeListState", "ZEV::OM::TaggedObject", &ZEV::UITools::TreeListState::ThisClassId, false},
    {"ZEV::UITools::PerPartTreeListState", "ZEV::OM::TaggedObject",
     &ZEV::UITools::PerPartTreeListState::ThisClassId, false},
    {"ZEV::UICOMP", "ZEV::OM::MethodicObject", &ZEV::UICOMP::ThisClassId, false},
    {"ZEV::UIFW_navigator_command", "ZEV::UICOMP", &ZEV::UIFW_navigator_command::ThisClassId, false},
    {"ZEV::Tooling::ReusableObjectOM", "ZEV::OM::TaggedObject", &ZEV::Tooling::ReusableObjectOM::ThisClassId,
     false},
};

std::optional<ZEV::OM::ClassListing> Listing(const std::string& name) {
    for (const auto& c : ZEV::OM::ListClasses())
        if (c.name == name) return c;
    return std::nullopt;
}

int Id(const char* name) { return ZEV::OM::ClassIdOf(name); }

class HostClassesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ZEV::OM::RegisterSchemas(); }
    void TearDown() override { kvhost::om::DeleteAllObjects(); }
};

TEST_F(HostClassesTest, RegisteredAsHostClassesUnderTheirParents) {
    for (const HostClass& c : kHostClasses) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(*c.id, 0);
        EXPECT_EQ(ZEV::OM::ClassIdOf(c.name), *c.id);
        auto listing = Listing(c.name);
        ASSERT_TRUE(listing.has_value());
        EXPECT_EQ(listing->parent, c.parent);
        EXPECT_EQ(listing->abstract, c.abstract);
        EXPECT_TRUE(listing->host);
    }
}

TEST_F(HostClassesTest, ConcreteClassesAreCreatedAndDeletedAbstractOnesRefused) {
    for (const HostClass& c : kHostClasses) {
        SCOPED_TRACE(c.name);
        const std::size_t before = kvhost::om::LiveObjectCount();
        if (c.abstract) {
            EXPECT_THROW(ObjectFactory::CreateObject(*c.id, 1, nullptr), std::exception);
        } else {
            Object* o = ObjectFactory::CreateObject(*c.id, 1, nullptr);
            ASSERT_NE(o, nullptr);
            EXPECT_TRUE(o->IsOfClass(*c.id));
            EXPECT_STREQ(ZEV::OM::OM_ask_class_name(o), c.name);
            const tag_t tag = o->Tag();
            EXPECT_EQ(ZEV::OM::TAG_ask_pointer_of_tag(tag), o);
            ZEV::OM::OM_delete_object(o);
            kvhost::om::ResetUndo();
            EXPECT_EQ(ZEV::OM::TAG_ask_pointer_of_tag(tag), nullptr);
        }
        EXPECT_EQ(kvhost::om::LiveObjectCount(), before);
    }
}

TEST_F(HostClassesTest, ClassTestsFollowTheParentChain) {
    using namespace ZEV;
    struct Case {
        const char* what;
        Object* (*make)();
        std::vector<int> ancestors;    // IsSubClass answers true
        std::vector<int> unrelated;    // IsSubClass answers false
    };
    const Case cases[] = {
        {"node", [] { return static_cast<Object*>(kvhost::om::Create<TestNode>()); },
         {TestNode::ThisClassId, NAV_node::ThisClassId, KVTL_node::ThisClassId, TL_tree_list_item::ThisClassId,
          Id("ZEV::OM::MethodicObject")},
         {Id("ZEV::OM::TaggedObject"), NAV_rules::ThisClassId, TL_tree_list_application::ThisClassId}},
        {"application", [] { return static_cast<Object*>(kvhost::om::Create<TestApp>()); },
         {KVTL_tree_list_application::ThisClassId, TL_tree_list_application::ThisClassId,
          Id("ZEV::OM::MethodicObject")},
         {Id("ZEV::OM::StorableObject"), TL_tree_list_item::ThisClassId}},
        {"module root", [] { return static_cast<Object*>(kvhost::om::Create<TestRoot>()); },
         {NAV_module_root::ThisClassId, Id("ZEV::OM::StorableObject"), Id("ZEV::OM::MethodicObject")},
         {Id("ZEV::OM::TaggedObject"), NAV_node::ThisClassId}},
        {"rules", [] { return static_cast<Object*>(kvhost::om::Create<TestRules>()); },
         {NAV_rules::ThisClassId, Id("ZEV::OM::TaggedObject"), Id("ZEV::OM::StorableObject")},
         {NAV_column::ThisClassId, NAV_module_root::ThisClassId}},
        {"navigator command", [] { return static_cast<Object*>(kvhost::om::Create<UIFW_navigator_command>()); },
         {UIFW_navigator_command::ThisClassId, UICOMP::ThisClassId, Id("ZEV::OM::MethodicObject")},
         {Id("ZEV::OM::StorableObject")}},
        {"tree-list state", [] { return static_cast<Object*>(kvhost::om::Create<TestState>()); },
         {UITools::TreeListState::ThisClassId, Id("ZEV::OM::TaggedObject")},
         {UITools::PerPartTreeListState::ThisClassId}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object* o = c.make();
        ASSERT_NE(o, nullptr);
        for (int id : c.ancestors) EXPECT_TRUE(o->IsSubClass(id)) << id;
        for (int id : c.unrelated) EXPECT_FALSE(o->IsSubClass(id)) << id;
        EXPECT_FALSE(o->IsOfClass(c.ancestors.back()));
    }
}

TEST_F(HostClassesTest, DeletingADerivedTreeListStateRunsItsCascade) {
    TestState::cascades = 0;
    TestState* state = kvhost::om::Create<TestState>();
    ASSERT_NE(state, nullptr);
    ZEV::OM::OM_delete_object(state);
    EXPECT_EQ(TestState::cascades, 1);
}

TEST_F(HostClassesTest, RulesForgetADeletedModuleRoot) {
    TestRoot* root = kvhost::om::Create<TestRoot>();
    TestRules* rules = kvhost::om::Create<TestRules>();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->AskModuleRoot(), nullptr);
    rules->InitCreate(root);
    EXPECT_EQ(rules->AskModuleRoot(), root);
    ZEV::OM::OM_delete_object(root);
    kvhost::om::ResetUndo();
    EXPECT_EQ(rules->AskModuleRoot(), nullptr);
}

TEST_F(HostClassesTest, NodeKeepsTheTreeItemItStandsIn) {
    TestNode* node = kvhost::om::Create<TestNode>();
    ASSERT_NE(node, nullptr);
    auto* tree = reinterpret_cast<TL_tree_list*>(0x1000);
    auto* item = reinterpret_cast<TL_item_s*>(0x2000);
    auto* other = reinterpret_cast<TL_item_s*>(0x3000);
    EXPECT_EQ(node->GetItem(), TL_null_item);
    node->OnInsertIntoTree(tree, item);
    EXPECT_EQ(node->GetTree(), tree);
    EXPECT_EQ(node->GetItem(), item);
    node->OnRemoveFromTree(tree, other);   // not the node's item: kept
    EXPECT_EQ(node->GetItem(), item);
    node->OnRemoveFromTree(tree, item);
    EXPECT_EQ(node->GetTree(), nullptr);
    EXPECT_EQ(node->GetItem(), TL_null_item);
}

TEST_F(HostClassesTest, ColumnSettingsStartFreshAndAreUndone) {
    ZEV::NAV_column* column = ZEV::NAV_columnFactory::object();
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->ask_type(), ZEV::NAV_column_name);
    EXPECT_STREQ(column->ask_title(), "");
    EXPECT_TRUE(column->ask_shown());
    EXPECT_EQ(column->ask_tree_column(), -1);

    column->set_type(ZEV::NAV_column_description);
    column->set_title("Description");
    column->set_width(120);
    const UNDO_mark_id_t mark = UNDO_KV_set_mark("columns", UNDO_visible);
    column->set_title("Changed");
    column->set_width(300);
    column->set_shown(false);
    column->set_sortable(true);
    column->set_can_be_first(true);
    column->set_display_icon(true);
    column->set_tree_column(2);
    column->set_title(nullptr);
    EXPECT_STREQ(column->ask_title(), "");
    ASSERT_EQ(UNDO_KV_undo_to_mark(mark), 0);

    EXPECT_EQ(column->ask_type(), ZEV::NAV_column_description);
    EXPECT_STREQ(column->ask_title(), "Description");
    EXPECT_EQ(column->ask_width(), 120);
    EXPECT_TRUE(column->ask_shown());
    EXPECT_FALSE(column->ask_sortable());
    EXPECT_FALSE(column->ask_can_be_first());
    EXPECT_FALSE(column->ask_display_icon());
    EXPECT_EQ(column->ask_tree_column(), -1);
}

}  // namespace
