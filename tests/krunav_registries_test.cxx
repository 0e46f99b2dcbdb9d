// The rule-create table, file types with their tokens, and member filters.
#include "libraries/drafting/Layout2dUI_DefinitionRules.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVCustomSymbolRules.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFastenerAssemRules.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "libraries/folder/ToolingUI_KRUNAVUdfRules.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCadenasRules.hxx"
#include "libraries/managed/ToolingUI_KRUNAVClassificationRules.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryRules.hxx"
#include "libraries/managed/ToolingUI_KRUNAVDXLibraryRules.hxx"
#include "libraries/tooling/ToolingUI_ElectrodeStandardRules.hxx"
#include "libraries/tooling/ToolingUI_EngineeringDieStandardRules.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardRules.hxx"
#include "libraries/tooling/ToolingUI_PressureDieCastingStandardRules.hxx"
#include "libraries/tooling/ToolingUI_ProgressiveDieStandardRules.hxx"
#include "libraries/tooling/ToolingUI_StampDieStandardRules.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include "navigator/krunav_rules.hxx"
#include "search/ToolingUI_KRUNAVSearchRules.hxx"
#include "search/ToolingUI_MemberViewSearchFolderItem.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZEV::ToolingUI;
using ZEV::UString;

namespace {

// Fixture for the registries, which are shared by the whole process. SetUp leaves them empty; a
// test that needs the built-in rows, tokens and filters calls KRUNAV__register_rules_and_filters
// itself. In the tests that don't call it, the first new token therefore gets id 101, the number
// Journal_Script takes otherwise.
class Registries : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        KRUNAV__reset_registries_for_tests();
        // Drops log lines left from earlier work, so that a test which reads the log sees just its
        // own.
        kvhost::log::TakeNewLines();
    }
    // Tests change feature toggles, debug flags and managed mode, and the registration code reads
    // some of these. Without the reset here, a later test could register different filters.
    void TearDown() override {
        KRUNAV__reset_registries_for_tests();
        kvhost::om::DeleteAllObjects();
        kvhost::settings::ResetAll();
        kvhost::menu::Reset();
    }
};

// The registry's rules and each rule's library type.
std::vector<KRUNAVRules*> RulesOf(KRUNAVNavRules* registry) {
    // The rules keep the order in which the registry holds them, because the comparisons below
    // check order as well as content.
    std::vector<KRUNAVRules*> out;
    for (int i = 0; i < registry->AskNumRules(); ++i) out.push_back(registry->AskNthRules(i));
    return out;
}
int RuleTypeOf(KRUNAVRules* rules) { return rules->AskRuleType(); }

// The sixteen built-in rows in their order: class and library type id.
struct BuiltIn {
    int category;
    // A reference, so the class id is read when a row is used and not copied when the row is
    // built.
    int& classId;
    int ruleType;
};
// Category and rule type are separate numberings: category 7 has rule type 8, category 20 has rule
// type 10. Category 2 stands in two rows, the folder rules and the cloud library rules, so asking
// for it gives two rules. The order here is part of what the tests check.
std::vector<BuiltIn> BuiltInRows() {
    return {
        {1, KRUNAVClassificationRules::ThisClassId, 1},
        {3, KRUNAVUdfRules::ThisClassId, 3},
        {2, KRUNAVFolderRules::ThisClassId, 2},
        {5, KRUNAVCustomSymbolRules::ThisClassId, 5},
        {7, FormavexStandardRules::ThisClassId, 8},
        {20, PressureDieCastingStandardRules::ThisClassId, 10},
        {8, ProgressiveDieStandardRules::ThisClassId, 12},
        {9, StampDieStandardRules::ThisClassId, 13},
        {10, ElectrodeStandardRules::ThisClassId, 14},
        {12, EngineeringDieStandardRules::ThisClassId, 15},
        {13, ZEV::Layout2dUI::DefinitionRules::ThisClassId, 16},
        {14, KRUNAVFastenerAssemRules::ThisClassId, 17},
        {15, KRUNAVDXLibraryRules::ThisClassId, 18},
        {16, KRUNAVSearchRules::ThisClassId, 21},
        {17, KRUNAVCadenasRules::ThisClassId, 19},
        {2, KRUNAVCloudLibraryRules::ThisClassId, 0},
    };
}

// The rows the categories select, in table order, as (class id, rule type).
std::vector<std::pair<int, int>> Expected(int count, std::vector<int> categories) {
    // Models the selection independently of the registry. A negative count takes the whole table
    // and ignores the categories. Otherwise just the first count entries are compared: count 1
    // with {2, 7} looks at 2 alone and yields the folder row (type 2) and the cloud row (type 0).
    std::vector<std::pair<int, int>> out;
    for (const BuiltIn& b : BuiltInRows()) {
        bool selected = count < 0;
        // The second bound keeps the index inside the vector when count is larger than the list.
        for (int i = 0; i < count && i < static_cast<int>(categories.size()); ++i)
            selected = selected || categories[static_cast<std::size_t>(i)] == b.category;
        // The outer loop runs over the table, so the result has table order whatever the order of
        // the categories, and a category listed twice still adds its row once.
        if (selected) out.emplace_back(b.classId, b.ruleType);
    }
    return out;
}
std::vector<std::pair<int, int>> Created(KRUNAVNavRules* registry) {
    std::vector<std::pair<int, int>> out;
    for (KRUNAVRules* r : RulesOf(registry)) {
        // The rule's own class, not one of its bases.
        int cls = 0;
        // There is no break, so the last matching row wins. Where IsOfClass also accepts a base
        // class, a base must stand above its derived classes in the table for this to end at the
        // rule's own class.
        for (const BuiltIn& b : BuiltInRows())
            if (r->IsOfClass(b.classId)) cls = b.classId;
        out.emplace_back(cls, RuleTypeOf(r));
    }
    return out;
}

TEST_F(Registries, RuleCreateTableSelectsRowsByCategory) {
    KRUNAV__register_rules_and_filters();
    struct Case {
        const char* what;
        int count;
        std::vector<int> categories;
    };
    // The list {20, 7} must give type 8 before type 10, since category 7 stands higher in the
    // table. The last case passes 18, which is the rule type of the DX library row; that row's
    // category is 15, so nothing is selected.
    const Case cases[] = {
        {"all rows", -1, {}},
        {"none", 0, {2}},
        {"folder category gives folder then cloud", 1, {2}},
        {"only the first count entries count", 1, {2, 7}},
        {"two tooling categories in table order", 2, {20, 7}},
        {"unknown category", 1, {99}},
        {"category numbers are not rule types", 1, {18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new registry for each case, or the sixteen rules of the first case would still be
        // there when the second expects none.
        KRUNAVNavRules* registry = KRUNAVNavRulesFactory::Object();
        // In the first case the vector is empty, so its data pointer must not be read; the
        // negative count has to be tested before the categories.
        KRUNAV__create_rules_in_registry(nullptr, registry, c.count, c.categories.data());
        EXPECT_EQ(Expected(c.count, c.categories), Created(registry));
    }
    // Checks the model itself, so that the loop above cannot pass by comparing two lists that are
    // both wrongly empty.
    EXPECT_EQ(16u, Expected(-1, {}).size());
    EXPECT_EQ(0u, Expected(1, {18}).size());
}

// Both calls ask for the full table with -1, so if a null navigator or registry were not caught
// early, rule objects would be created and the live count would rise.
TEST_F(Registries, CreateRulesWithoutNavigatorOrRegistryDoesNothing) {
    KRUNAV__register_rules_and_filters();
    // Counted after the registration, so that objects made there do not blur the comparison.
    const std::size_t before = kvhost::om::LiveObjectCount();
    KRUNAV__create_rules(nullptr, -1, nullptr);
    KRUNAV__create_rules_in_registry(nullptr, nullptr, -1, nullptr);
    EXPECT_EQ(before, kvhost::om::LiveObjectCount());
}

// One recorded call of a create function, with the arguments it was given.
struct CreateCall {
    KRUNAVNavBase* navigator;
    void* data;
};
// The list is a function-local static that outlives a test and is not touched by the registry
// reset, so a test that uses it has to clear it first.
std::vector<CreateCall>& Calls() {
    static std::vector<CreateCall> calls;
    return calls;
}
// Records the call and answers with a real rules object, which should end up in the registry.
KRUNAVRules* CreateFolderRules(KRUNAVNavBase* navigator, void* data) {
    Calls().push_back({navigator, data});
    return KRUNAVFolderRulesFactory::Object();
}
// Records the call but answers null: the call can be counted while no rule may be added.
KRUNAVRules* CreateNothing(KRUNAVNavBase* navigator, void* data) {
    Calls().push_back({navigator, data});
    return nullptr;
}

TEST_F(Registries, ForeignRowsGetTheirDataAndNullAnswersAreSkipped) {
    Calls().clear();
    int token = 0, other = 0;
    // Category 42 belongs to no built-in row, and this test leaves the built-in rows unregistered,
    // so what gets called comes from the four registrations here.
    KRUNAV_register_rule_create_fn(CreateNothing, &token, "nothing", static_cast<KRUNAV_category_e>(42));
    // A row without a create function must not lead to a call; creating rules for category 42 has
    // to get past it and still reach the next row.
    KRUNAV_register_rule_create_fn(nullptr, nullptr, nullptr, static_cast<KRUNAV_category_e>(42));
    KRUNAV_register_rule_create_fn(CreateFolderRules, &other, nullptr, static_cast<KRUNAV_category_e>(42));
    // Same function under another category. It is not asked for below, so a third recorded call
    // would mean that the category was ignored.
    KRUNAV_register_rule_create_fn(CreateFolderRules, nullptr, "other", static_cast<KRUNAV_category_e>(43));

    KRUNAVNavRules* registry = KRUNAVNavRulesFactory::Object();
    const int categories[] = {42};
    KRUNAV__create_rules_in_registry(nullptr, registry, 1, categories);
    // Two calls are expected, in registration order: CreateNothing with &token, then
    // CreateFolderRules with &other. The distinct addresses show that each row got its own data
    // pointer. One rule results, because the first call answered null.
    ASSERT_EQ(2u, Calls().size());
    EXPECT_EQ(&token, Calls()[0].data);
    EXPECT_EQ(&other, Calls()[1].data);
    ASSERT_EQ(1u, RulesOf(registry).size());
    // A foreign row sets no library type: the rules keep the 0 of their set-up.
    EXPECT_EQ(0, RuleTypeOf(RulesOf(registry)[0]));
}

TEST_F(Registries, OneTimeRegistrationRunsOnce) {
    KRUNAV__register_rules_and_filters();
    // Changes something the registration sets, so that a second full pass would be noticed: it
    // would put the drafting list back to 23 and 9.
    KRUNAV_set_member_filter_types("KV_APP_DRAFTING", {"3"}, false);
    const int journal = KRUNAV_ask_file_type_id("Journal_Script");
    KRUNAV__register_rules_and_filters();

    KRUNAVNavRules* registry = KRUNAVNavRulesFactory::Object();
    KRUNAV__create_rules_in_registry(nullptr, registry, -1, nullptr);
    // A second pass over the rule table would double the rows and give 32 rules.
    EXPECT_EQ(16u, RulesOf(registry).size());
    EXPECT_EQ(journal, KRUNAV_ask_file_type_id("Journal_Script"));
    // Journal_Script holds 101, so the next new token gets 102. A pass that had used up another id
    // would shift this number.
    EXPECT_EQ(102, KRUNAV_register_file_type_token("Next"));
    EXPECT_EQ((KRUNAV_text_list_t{"23", "3"}), KRUNAV_get_member_filter_types("KV_APP_DRAFTING"));
}

TEST_F(Registries, CloudToggleReachesTheDefaultsManagerOnEveryCall) {
    KRUNAV__register_rules_and_filters();
    // The baseline before the toggle is on; the change to 1 below can then come only from the
    // second call.
    EXPECT_EQ(0, kvhost::settings::CloudLibraryDefaultsShown());
    kvhost::settings::SetFeatureToggleState("ReuseLibrary_CloudDravolithLibrary", "On");
    KRUNAV__register_rules_and_filters();   // the rest is once only, this step is not
    EXPECT_EQ(1, kvhost::settings::CloudLibraryDefaultsShown());
}

TEST_F(Registries, OneTimeRegistrationFillsTokensTypesAndFilters) {
    KRUNAV__register_rules_and_filters();
    EXPECT_EQ(101, KRUNAV_ask_file_type_id("Journal_Script"));
    // The order matters, as the lists are compared element by element. Most names are file type
    // ids written as text; SmartFilter and Journal_Script are looked up by name.
    EXPECT_EQ((KRUNAV_text_list_t{"23", "SmartFilter", "2", "3", "6", "7", "9", "10", "11", "13", "21",
                                  "Journal_Script"}),
              KRUNAV_get_member_filter_types(""));
    // APP_NONE and the modeling application both answer with the default list, while drafting has
    // a shorter one of its own.
    EXPECT_EQ(KRUNAV_get_member_filter_types(""), KRUNAV_get_member_filter_types("APP_NONE"));
    EXPECT_EQ((KRUNAV_text_list_t{"23", "9"}), KRUNAV_get_member_filter_types("KV_APP_DRAFTING"));
    EXPECT_EQ(KRUNAV_get_member_filter_types(""), KRUNAV_get_member_filter_types("KV_APP_MODELING"));

    // Every entry of the default list names a registered filter of the right type.
    struct Filter {
        const char* name;
        int type;
        const char* label;
    };
    // SmartFilter has type -1 and decides by a predicate. The other filters carry a file type id
    // and no predicate. Journal_Script shows 101, the id its token received.
    const Filter filters[] = {
        {"23", 23, "View All"},       {"SmartFilter", -1, "Smart Filter"},
        {"2", 2, "View KE Parts Only"}, {"3", 3, "UDF Template"},
        {"6", 6, "Feature/Object Template"}, {"7", 7, "QRV Template"},
        {"9", 9, "2D Section Template"}, {"10", 10, "Beam Section Template"},
        {"11", 11, "Tooling Standard Part Item"}, {"13", 13, "Material Item"},
        {"21", 21, "Symbol"},         {"Journal_Script", 101, "Journal Script"},
    };
    for (const Filter& f : filters) {
        SCOPED_TRACE(f.name);
        UString label, icon;
        KRUNAV_filter_predicate_fn_t predicate = nullptr;
        int type = 0;
        ASSERT_TRUE(KRUNAV_ask_registered_filter_type(f.name, label, icon, &predicate, &type));
        EXPECT_EQ(f.type, type);
        EXPECT_EQ(f.label, label.str());
        EXPECT_EQ(f.type == -1, predicate != nullptr);
    }
    // Registered by token, the journal type has no filter under its number.
    UString label, icon;
    // A type registered by number gets a filter named after the number, such as "7" for 7. One
    // registered by token gets a filter named after the token, so "101" finds nothing even though
    // 101 is a valid id.
    EXPECT_FALSE(KRUNAV_ask_registered_filter_type("101", label, icon, nullptr, nullptr));
}

TEST_F(Registries, TokensAndIds) {
    KRUNAV__register_rules_and_filters();
    struct Case {
        const char* token;
        int id;
    };
    // Plain digits from 0 to 22 stand for themselves, and leading zeros are accepted, so "0007"
    // gives 7. From 23 on digits are refused, even 101, which is in use as an id. A sign, a
    // leading space, a trailing letter and a number too large to hold all give -1. Tokens are
    // compared with case.
    const Case cases[] = {
        {"7", 7},   {"22", 22},  {"0", 0},    {"0007", 7}, {"23", -1},  {"101", -1},
        {"", -1},   {"QRV", 7},  {"qrv", -1}, {"2D Section", 9},         {"Journal_Script", 101},
        {"99999999999999999999", -1},          {"-1", -1},  {" 7", -1},  {"7a", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.id, KRUNAV_ask_file_type_id(c.token)) << '"' << c.token << '"';

    // Id 21 has no token of its own and is answered with its number as text, whereas 9 has the
    // token "2D Section".
    EXPECT_EQ("21", KRUNAV_ask_registered_file_type_token(21).str());
    EXPECT_EQ("2D Section", KRUNAV_ask_registered_file_type_token(9).str());
    EXPECT_EQ("Journal_Script", KRUNAV_ask_registered_file_type_token(101).str());

    // A known token returns its present id and uses up no new one.
    EXPECT_EQ(101, KRUNAV_register_file_type_token("Journal_Script"));
    EXPECT_EQ(102, KRUNAV_register_file_type_token("Second"));
    EXPECT_EQ(7, KRUNAV_register_file_type_token("QRV"));   // built-in tokens keep their ids
    // An empty token is refused without using an id: after Second got 102, Third gets 103 and not
    // 104.
    EXPECT_EQ(-1, KRUNAV_register_file_type_token(""));
    EXPECT_EQ(103, KRUNAV_register_file_type_token("Third"));
}

TEST_F(Registries, TokenIdsNeverComeBack) {
    // Registering by token hands out the id on the way; with no built-in tokens present, that is
    // the first one, 101.
    KRUNAV_register_file_type("Kind", "Kind", "icon", nullptr, nullptr, nullptr, nullptr);
    const int id = KRUNAV_ask_file_type_id("Kind");
    EXPECT_EQ(101, id);

    KRUNAV_unregister_file_type(id);   // by id: the token stays
    EXPECT_EQ(nullptr, KRUNAV_ask_registered_file_type(id));
    EXPECT_EQ(id, KRUNAV_register_file_type_token("Kind"));

    KRUNAV_unregister_file_type(UString("Kind"));   // by token: gone, and the counter moves on
    EXPECT_EQ(-1, KRUNAV_ask_file_type_id("Kind"));
    // The name returns with 102. If 101 were given out again, a caller still holding the old id
    // would reach a different registration.
    EXPECT_EQ(102, KRUNAV_register_file_type_token("Kind"));
}

int PathRecogniser(const char*, const KRUNAV_text_list_t&, const KRUNAV_text_list_t&) { return 9; }
int OtherAttributeRecogniser(const KRUNAV_text_list_t&, const KRUNAV_text_list_t&) { return 9; }
int DatabaseRecogniser(const char*, ZEV::DataManagement::DatabaseIdentifier&, const char*) { return 5; }
void DropA(KRUNAV_drag_data_s*, tag_t, double*, tag_t) {}
// A second drop function, so that a replaced handler can be told from one that was kept.
void DropB(KRUNAV_drag_data_s*, tag_t, double*, tag_t) {}
void PreDrop(KRUNAV_drag_data_s*, tag_t, double*, tag_t) {}
void PostDrop(KRUNAV_drag_data_s*, tag_t, double*, tag_t) {}
TL_menu_entry_s* PopupMenu(ZEV::OM::Object*, void*) { return nullptr; }
void MenuCommand(int, ZEV::OM::Object*, void*) {}

TEST_F(Registries, AFileTypeIsRegisteredOncePerId) {
    KRUNAV__register_rules_and_filters();
    // Id 9 was filled by the attribute variant, so the path and database recognisers stay null. A
    // null application marks a record that belongs to no particular application.
    KRUNAV_file_type_s* section = KRUNAV_ask_registered_file_type(9);
    ASSERT_NE(nullptr, section);
    EXPECT_EQ(9, section->id);
    EXPECT_STREQ("2D Section Template", section->label);
    EXPECT_STREQ("reuse_section", section->icon);
    EXPECT_NE(nullptr, section->attribute_recogniser);
    EXPECT_EQ(nullptr, section->path_recogniser);
    EXPECT_EQ(nullptr, section->database_recogniser);
    EXPECT_EQ(nullptr, section->application);

    // The id is taken, so the whole call is ignored: the record pointer, the label and the
    // recogniser stay as they were.
    KRUNAV_register_file_type2(9, "Other", "other", OtherAttributeRecogniser, DropA, PopupMenu, MenuCommand);
    EXPECT_EQ(section, KRUNAV_ask_registered_file_type(9));
    EXPECT_STREQ("2D Section Template", section->label);
    EXPECT_NE(&OtherAttributeRecogniser, section->attribute_recogniser);
    // A number can be a valid id without having a record, so callers must expect null here.
    EXPECT_EQ(nullptr, KRUNAV_ask_registered_file_type(5));
}

TEST_F(Registries, EachVariantFillsItsRecogniserAndItsFilter) {
    // The three variants differ in the recogniser they fill: path, attribute or database. The
    // drop, popup and menu functions are passed the same way in each.
    KRUNAV_register_file_type(40, "Path", "p", PathRecogniser, DropA, PopupMenu, MenuCommand);
    KRUNAV_register_file_type2(41, "Attr", "a", OtherAttributeRecogniser, nullptr, nullptr, nullptr);
    KRUNAV_register_file_type3(42, "Db", "d", DatabaseRecogniser, nullptr, nullptr, nullptr);

    KRUNAV_file_type_s* path = KRUNAV_ask_registered_file_type(40);
    ASSERT_NE(nullptr, path);
    EXPECT_EQ(&PathRecogniser, path->path_recogniser);
    EXPECT_EQ(&DropA, path->drop);
    EXPECT_EQ(&PopupMenu, path->popup_menu);
    EXPECT_EQ(&MenuCommand, path->menu_command);
    // These registration calls have no parameter for a pre-drop function; it stays null until a
    // drag and drop action is registered.
    EXPECT_EQ(nullptr, path->pre_drop);
    EXPECT_EQ(&OtherAttributeRecogniser, KRUNAV_ask_registered_file_type(41)->attribute_recogniser);
    EXPECT_EQ(&DatabaseRecogniser, KRUNAV_ask_registered_file_type(42)->database_recogniser);

    UString label, icon;
    int type = 0;
    ASSERT_TRUE(KRUNAV_ask_registered_filter_type("40", label, icon, nullptr, &type));
    EXPECT_EQ("Path", label.str());
    EXPECT_EQ("p", icon.str());
    EXPECT_EQ(40, type);
    EXPECT_TRUE(KRUNAV_ask_registered_filter_type("41", label, icon, nullptr, nullptr));
    // The database variant, when registered by number, adds no filter. The other two add one named
    // after the id.
    EXPECT_FALSE(KRUNAV_ask_registered_filter_type("42", label, icon, nullptr, nullptr));
}

TEST_F(Registries, RegisteringByTokenRenamesTheFilterOfAnExistingId) {
    KRUNAV__register_rules_and_filters();
    // The token resolves to id 9, which already has a record. The record is left alone, but the
    // filter is replaced: the one named "9" goes and one named "2D Section" appears with the new
    // label and the same type 9.
    KRUNAV_register_file_type2("2D Section", "Other", "other", nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ("2D Section Template", KRUNAV_ask_registered_file_type(9)->label);
    UString label, icon;
    int type = 0;
    EXPECT_FALSE(KRUNAV_ask_registered_filter_type("9", label, icon, nullptr, nullptr));
    ASSERT_TRUE(KRUNAV_ask_registered_filter_type("2D Section", label, icon, nullptr, &type));
    EXPECT_EQ("Other", label.str());
    EXPECT_EQ(9, type);

    // The database variant has no filter under the number, and gets one under the token.
    KRUNAV_register_file_type3("Managed Kind", "Managed", "m", DatabaseRecogniser, nullptr, nullptr, nullptr);
    EXPECT_TRUE(KRUNAV_ask_registered_filter_type("Managed Kind", label, icon, nullptr, &type));
    // The filter's type must be the id the token was just given, or the filter would select
    // another type.
    EXPECT_EQ(KRUNAV_ask_file_type_id("Managed Kind"), type);
}

TEST_F(Registries, PrePostActionsReplaceTheRecordOfTheIdForOneApplication) {
    KRUNAV_register_file_type(17, "Element", "element", PathRecogniser, DropA, PopupMenu, MenuCommand);
    KRUNAV_file_type_s* fileType = KRUNAV_ask_registered_file_type(17);
    // Discards the output of the registration above, so that the next read holds just the lines of
    // the action.
    kvhost::log::TakeNewLines();

    KRUNAV_register_pre_post_drag_drop_action(17, "APP_A", PreDrop, DropB, PostDrop);
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("\nRegister App = APP_A"));
    // Application names are compared without regard to case.
    KRUNAV_file_type_s* record = KRUNAV_ask_registered_file_type_and_application(17, "app_a");
    ASSERT_NE(nullptr, record);
    EXPECT_NE(fileType, record);
    // An id has one current record, so the lookup with an application and the one without it reach
    // the same object.
    EXPECT_EQ(record, KRUNAV_ask_registered_file_type(17));
    EXPECT_EQ(nullptr, KRUNAV_ask_registered_file_type_and_application(17, "APP_B"));
    // A null application matches a record without an application, and the current record of 17 now
    // belongs to APP_A.
    EXPECT_EQ(nullptr, KRUNAV_ask_registered_file_type_and_application(17, nullptr));
    EXPECT_EQ(&PreDrop, record->pre_drop);
    EXPECT_EQ(&DropB, record->drop);
    EXPECT_EQ(&PostDrop, record->post_drop);
    // What the file type registered is gone from the id...
    EXPECT_EQ(nullptr, record->label);
    EXPECT_EQ(nullptr, record->icon);
    EXPECT_EQ(nullptr, record->path_recogniser);
    EXPECT_EQ(nullptr, record->popup_menu);
    EXPECT_EQ(nullptr, record->menu_command);
    // ...but a caller holding the old record still reads it (the sanitizer watches).
    EXPECT_STREQ("Element", fileType->label);
    EXPECT_EQ(&MenuCommand, fileType->menu_command);

    // The same application again (any case) changes nothing.
    KRUNAV_register_pre_post_drag_drop_action(17, "App_A", nullptr, nullptr, nullptr);
    EXPECT_EQ(record, KRUNAV_ask_registered_file_type(17));
    EXPECT_EQ(&DropB, record->drop);
    EXPECT_EQ("", kvhost::log::TakeNewLines());

    // A second application's record replaces the first one's, which stays readable.
    KRUNAV_register_pre_post_drag_drop_action(17, "APP_B", PreDrop, nullptr, nullptr);
    KRUNAV_file_type_s* second = KRUNAV_ask_registered_file_type_and_application(17, "APP_B");
    ASSERT_NE(nullptr, second);
    EXPECT_NE(record, second);
    EXPECT_EQ(nullptr, KRUNAV_ask_registered_file_type_and_application(17, "APP_A"));
    EXPECT_EQ(nullptr, second->drop);
    EXPECT_STREQ("APP_A", record->application);
    EXPECT_EQ(&DropB, record->drop);

    // By token: a new token gets its id and a record carrying only the actions.
    KRUNAV_register_pre_post_drag_drop_action(UString("Element Kind"), "APP_B", nullptr, DropA, nullptr);
    const int kind = KRUNAV_ask_file_type_id("Element Kind");
    // Id 17 was given as a number and did not move the token counter, so the first token still
    // gets 101.
    EXPECT_EQ(101, kind);
    KRUNAV_file_type_s* fresh = KRUNAV_ask_registered_file_type(kind);
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(nullptr, fresh->label);
    EXPECT_EQ(&DropA, fresh->drop);
    EXPECT_STREQ("APP_B", fresh->application);

    // A plain file type matches only "no application".
    KRUNAV_register_file_type(40, "Plain", "p", nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(nullptr, KRUNAV_ask_registered_file_type_and_application(40, nullptr));
    EXPECT_NE(nullptr, KRUNAV_ask_registered_file_type_and_application(40, ""));
    EXPECT_EQ(nullptr, KRUNAV_ask_registered_file_type_and_application(40, "APP_A"));
}

TEST_F(Registries, UnregisteringRemovesTypeAndFilterButHeldRecordsStayReadable) {
    KRUNAV__register_rules_and_filters();
    KRUNAV_file_type_s* held = KRUNAV_ask_registered_file_type(13);
    ASSERT_NE(nullptr, held);
    // Unregistering takes the record out of the lookup but must not free it at once, since held is
    // read again below.
    KRUNAV_unregister_file_type(13);
    EXPECT_EQ(nullptr, KRUNAV_ask_registered_file_type(13));
    UString label, icon;
    EXPECT_FALSE(KRUNAV_ask_registered_filter_type("13", label, icon, nullptr, nullptr));
    // A caller that still holds the record reads it safely (the sanitizer watches).
    EXPECT_EQ(13, held->id);
    EXPECT_STREQ("Material Item", held->label);

    // Unknown id or token: only the filter of that name goes.
    KRUNAV_register_member_filter_type("77", "Seventy-seven", "f", nullptr, 77);
    KRUNAV_register_member_filter_type("Loose", "Loose", "f", nullptr, -1);
    KRUNAV_unregister_file_type(77);
    KRUNAV_unregister_file_type(UString("Loose"));
    EXPECT_FALSE(KRUNAV_ask_registered_filter_type("77", label, icon, nullptr, nullptr));
    EXPECT_FALSE(KRUNAV_ask_registered_filter_type("Loose", label, icon, nullptr, nullptr));
    // An unknown id or token must not take unrelated types with it.
    EXPECT_NE(nullptr, KRUNAV_ask_registered_file_type(9));

    // By token: token, record and the token-named filter go.
    KRUNAV_unregister_file_type(UString("Journal_Script"));
    EXPECT_EQ(nullptr, KRUNAV_ask_registered_file_type(101));
    EXPECT_EQ(-1, KRUNAV_ask_file_type_id("Journal_Script"));
    EXPECT_FALSE(KRUNAV_ask_registered_filter_type("Journal_Script", label, icon, nullptr, nullptr));
}

TEST_F(Registries, UnregisterAllSystemFileTypesKeepsSymbolAndJournal) {
    KRUNAV__register_rules_and_filters();
    KRUNAV_unregister_all_system_file_types();
    UString label, icon;
    // These seven ids are the ones the call removes, each together with the filter named after its
    // number.
    for (int id : {7, 6, 9, 10, 3, 13, 11}) {
        EXPECT_EQ(nullptr, KRUNAV_ask_registered_file_type(id)) << id;
        EXPECT_FALSE(KRUNAV_ask_registered_filter_type(std::to_string(id), label, icon, nullptr, nullptr)) << id;
    }
    EXPECT_NE(nullptr, KRUNAV_ask_registered_file_type(21));
    EXPECT_NE(nullptr, KRUNAV_ask_registered_file_type(KRUNAV_ask_file_type_id("Journal_Script")));
    // Registering again brings them back (under their tokens' ids).
    KRUNAV_register_system_file_types();
    EXPECT_NE(nullptr, KRUNAV_ask_registered_file_type(7));
    // The token was never removed, so registering again finds it and keeps 101 instead of handing
    // out 102.
    EXPECT_EQ(101, KRUNAV_ask_file_type_id("Journal_Script"));
}

TEST_F(Registries, FilterListsPerApplication) {
    struct Case {
        const char* what;
        const char* application;
        KRUNAV_text_list_t names;
        KRUNAV_text_list_t stored;
    };
    // The cases build on each other and must stay in this order: the empty list in the third keeps
    // what the second stored. "23" is put in front when it is absent. An empty application name
    // addresses the default list.
    const Case cases[] = {
        {"view all goes in front", "", {"2"}, {"23", "2"}},
        {"view all is not doubled", "", {"23", "2"}, {"23", "2"}},
        {"an empty list changes nothing", "", {}, {"23", "2"}},
        {"own list of an application", "APP_X", {"9", "3"}, {"23", "9", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KRUNAV_set_member_filter_types(c.application, c.names, false);
        EXPECT_EQ(c.stored, KRUNAV_get_member_filter_types(c.application));
    }
    // An application without a list falls back to the default, and the list stored for APP_X does
    // not leak into it.
    EXPECT_EQ((KRUNAV_text_list_t{"23", "2"}), KRUNAV_get_member_filter_types("APP_NONE"));
    EXPECT_EQ((KRUNAV_text_list_t{"23", "2"}), KRUNAV_get_member_filter_types("APP_WITHOUT_LIST"));
}

TEST_F(Registries, MemberFilterIsRegisteredThenUpdated) {
    // Tracking has to start before the first registration, or the blocks made there would be
    // missing from the counts.
    kvhost::sm::SetTracking(true);
    kvhost::sm::ResetTracking();
    KRUNAV_register_member_filter_type("Mine", "First", "one", nullptr, 5);
    // The same name updates the existing filter in full: label, icon, predicate and also the type,
    // which goes from 5 to -1.
    KRUNAV_register_member_filter_type("Mine", "Second", "two", [](MemberViewItem*) { return true; }, -1);
    UString label, icon;
    KRUNAV_filter_predicate_fn_t predicate = nullptr;
    int type = 0;
    ASSERT_TRUE(KRUNAV_ask_registered_filter_type("Mine", label, icon, &predicate, &type));
    EXPECT_EQ("Second", label.str());
    EXPECT_EQ("two", icon.str());
    EXPECT_EQ(-1, type);
    ASSERT_NE(nullptr, predicate);
    EXPECT_TRUE(predicate(nullptr));
    // Replaced texts are freed; the filter's own stay until it goes.
    EXPECT_EQ(2u, kvhost::sm::PersistentBlocks());
    KRUNAV__unregister_member_filter_type("Mine");
    EXPECT_EQ(0u, kvhost::sm::PersistentBlocks());
    EXPECT_EQ(0u, kvhost::sm::LiveBlocks());
    // Also checks that the replaced texts were not released a second time when the filter went.
    EXPECT_EQ(0u, kvhost::sm::DoubleFrees());
    kvhost::sm::SetTracking(false);
}

TEST_F(Registries, ResettingFreesEveryRecord) {
    kvhost::sm::SetTracking(true);
    kvhost::sm::ResetTracking();
    KRUNAV__register_rules_and_filters();
    // The two actions on 9 and the removal of 13 each take a record out of use that callers may
    // still hold. The reset must free those as well as the records still registered.
    KRUNAV_register_pre_post_drag_drop_action(9, "APP_A", PreDrop, nullptr, nullptr);
    KRUNAV_register_pre_post_drag_drop_action(9, "APP_B", PreDrop, nullptr, nullptr);
    KRUNAV_unregister_file_type(13);
    // TearDown resets once more afterwards, so the function has to work on registries that are
    // already empty.
    KRUNAV__reset_registries_for_tests();
    EXPECT_EQ("", kvhost::sm::Report());
    EXPECT_EQ(0u, kvhost::sm::PersistentBlocks());
    kvhost::sm::SetTracking(false);
}

TEST_F(Registries, SmartFilterKeepsTypedMembersAndSearchFolders) {
    KRUNAV__register_rules_and_filters();
    KRUNAV_filter_predicate_fn_t smart = nullptr;
    UString label, icon;
    ASSERT_TRUE(KRUNAV_ask_registered_filter_type("SmartFilter", label, icon, &smart, nullptr));
    ASSERT_NE(nullptr, smart);

    // The items differ in one property each. A part type text or a rule type is enough for a
    // member; a folder is refused even with a part type; a search folder is kept with neither.
    // Null is refused too.
    MemberViewContainerItem* untyped = MemberViewContainerItemFactory::Create(0);
    MemberViewContainerItem* typed = MemberViewContainerItemFactory::Create(0);
    typed->SetPartTypeStr("Journal_Script");
    MemberViewContainerItem* kept = MemberViewContainerItemFactory::Create(0);
    kept->SetRuleType(7);
    MemberViewFolderItem* folder = MemberViewFolderItemFactory::Create(0);
    folder->SetPartTypeStr("2D Section");
    MemberViewSearchFolderItem* search = MemberViewSearchFolderItemFactory::Create(0);

    EXPECT_FALSE(smart(nullptr));
    EXPECT_FALSE(smart(untyped));
    EXPECT_TRUE(smart(typed));
    EXPECT_TRUE(smart(kept));
    EXPECT_FALSE(smart(folder));
    EXPECT_TRUE(smart(search));
}

TEST_F(Registries, BuiltInAttributeRecognisers) {
    KRUNAV__register_rules_and_filters();
    struct Case {
        const char* what;
        KRUNAV_text_list_t titles, values;
        int section, udf, featureObject;
    };
    // Each recogniser returns its own type id on a match and -1 otherwise. Titles and values are
    // parallel lists: in the UDF case the title at index 1 belongs to the value at index 1. The
    // last case has a title but no value, so an index must be checked against both lists. Id 6 can
    // match by the title alone, by the object type value, or by a pocket value under any title.
    const Case cases[] = {
        {"no attributes", {}, {}, -1, -1, -1},
        {"2D section, any case", {"reuse_library_object_type"}, {"Reuse_2D_Section"}, 9, -1, -1},
        {"UDF", {"A", "REUSE_LIBRARY_OBJECT_TYPE"}, {"x", "REUSE_UDF"}, -1, 3, -1},
        {"template part title, any value", {"FEATURE_OBJECT_TEMPLATE_PART"}, {""}, -1, -1, 6},
        {"object type body", {"REUSE_LIBRARY_OBJECT_TYPE"}, {"REUSE_BODY"}, -1, -1, 6},
        {"pocket value under any title", {"WHATEVER"}, {"FX_POCKET_BODY"}, -1, -1, 6},
        {"value under another title", {"OTHER"}, {"REUSE_UDF"}, -1, -1, -1},
        {"title without value", {"REUSE_LIBRARY_OBJECT_TYPE"}, {}, -1, -1, -1},
    };
    // The lookups return null for an id without a record, so the registration above has to come
    // first.
    auto section = KRUNAV_ask_registered_file_type(9)->attribute_recogniser;
    auto udf = KRUNAV_ask_registered_file_type(3)->attribute_recogniser;
    auto featureObject = KRUNAV_ask_registered_file_type(6)->attribute_recogniser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.section, section(c.titles, c.values));
        EXPECT_EQ(c.udf, udf(c.titles, c.values));
        EXPECT_EQ(c.featureObject, featureObject(c.titles, c.values));
    }
}

TEST_F(Registries, DebugModeAddsTheAutomationFilters) {
    // The settings must be in place before the file types are registered, because the registration
    // decides then which filters to add.
    kvhost::settings::SetDebugEnabled(true);
    kvhost::settings::SetDebugFlag("KRU_debug", 1);
    kvhost::settings::SetManagedMode(true);
    // Calls just the file type step, not the one-time registration, whose later steps would
    // overwrite the drafting list checked next.
    KRUNAV_register_system_file_types();
    EXPECT_EQ((KRUNAV_text_list_t{"23", "BoltFilter", "RectFilter", "9"}),
              KRUNAV_get_member_filter_types("KV_APP_DRAFTING"));
    EXPECT_EQ((KRUNAV_text_list_t{"23", "AME_Template", "AME_Definition"}),
              KRUNAV_get_member_filter_types("APP_KELVARO"));
    KRUNAV_file_type_s* definition = KRUNAV_ask_registered_file_type(KRUNAV_ask_file_type_id("AME_Definition"));
    ASSERT_NE(nullptr, definition);
    ASSERT_NE(nullptr, definition->database_recogniser);
    alignas(8) char storage[8] = {};
    auto& object = *reinterpret_cast<ZEV::DataManagement::DatabaseIdentifier*>(storage);   // never read
    // The two calls differ in the third argument alone, so that text decides: "message" gives the
    // type's own id and "VQPart" gives -1.
    EXPECT_EQ(definition->id, definition->database_recogniser("x", object, "message"));
    EXPECT_EQ(-1, definition->database_recogniser("x", object, "VQPart"));

    KRUNAV_filter_predicate_fn_t bolt = nullptr;
    UString label, icon;
    ASSERT_TRUE(KRUNAV_ask_registered_filter_type("BoltFilter", label, icon, &bolt, nullptr));
    MemberViewContainerItem* item = MemberViewContainerItemFactory::Create(0);
    // The filter judges the descriptive name, and the same item is renamed to try both outcomes.
    // The null item below must be refused without being read.
    item->SetDescriptiveName("Hex Bolt M8");
    EXPECT_TRUE(bolt(item));
    item->SetDescriptiveName("hex bolt");
    EXPECT_FALSE(bolt(item));
    EXPECT_FALSE(bolt(nullptr));

    // The one-time registration sets the drafting list back.
    KRUNAV__register_rules_and_filters();
    EXPECT_EQ((KRUNAV_text_list_t{"23", "9"}), KRUNAV_get_member_filter_types("KV_APP_DRAFTING"));
}

}  // namespace
