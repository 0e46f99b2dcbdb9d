// The drop dispatcher: what a dropped member becomes by its kind, the drop
// callbacks registered for file types, the checks made before a part is placed
// and the companion design library's drops.
#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_design_utils.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_utils.hxx"
#include "support/files.hxx"
#include "support/reset.hxx"

#include <kvhost/model/assembly.hxx>
#include <kvhost/core/callback.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/model/partcontext.hxx>
#include <kvhost/model/placement.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/user.hxx>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace as = kvhost::assembly;
namespace pl = kvhost::placement;
using ZEV::System::LibraryCallbackRegistrant;

namespace {

// The companion design library: records which drop it was asked for.
class FakeDesignUtils : public TESSALORDesignUtils {
public:
    bool PasteReusableObjectToPart(KRUNAV_drag_data_s* r, tag_t, tag_t, const double*, const char*, bool) override {
        return Took("reusable object", r);
    }
    bool FastenerAssemblyDrop(KRUNAV_drag_data_s* r, tag_t, double*, tag_t) override { return Took("fastener", r); }
    bool ReusableComponentDrop(KRUNAV_drag_data_s* r, tag_t, double*, tag_t) override { return Took("component", r); }
    bool CadenasPartDrop(KRUNAV_drag_data_s* r, tag_t, double*, tag_t) override { return Took("cadenas", r); }
    bool Took(const char* what, KRUNAV_drag_data_s* r) {
        calls.push_back(what);
        EXPECT_NE(r, nullptr);
        return answer;
    }
    std::vector<std::string> calls;
    bool answer = true;
};

std::vector<int> g_callbackTypes;
void RecordDrop(KRUNAV_drag_data_s* record, tag_t, double*, tag_t) { g_callbackTypes.push_back(record->type); }

class DropDispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        g_callbackTypes.clear();
        root = kvtest::MakeScratchDir("dispatch");
        ASSERT_FALSE(root.empty());
        bolt = Part("bolt");
        std::string error;
        work = as::NewPart("asm", root.string(), &error);
        ASSERT_NE(work, NULL_TAG) << error;
        record = std::make_unique<KRUNAV_drag_data_s>();
        std::memset(record.get(), 0, sizeof *record);
        SetPath(bolt);
        record->native_root = 1;
    }
    void TearDown() override {
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(root);
    }
    // A part file with the given units and attributes (JSON members).
    std::string Part(const std::string& name, const std::string& units = "mm", const std::string& attributes = "{}") {
        const fs::path file = root / (name + ".prt");
        kvtest::WriteFile(file, R"({"kvhostPart": 1, "units": ")" + units + R"(", "attributes": )" + attributes + "}");
        return file.string();
    }
    void SetPath(const std::string& path) {
        std::memset(record->part_name, 0, sizeof record->part_name);
        std::strncpy(record->part_name, path.c_str(), sizeof record->part_name - 1);
    }
    void SetKrx(const std::string& path) {
        std::memset(record->krx_file, 0, sizeof record->krx_file);
        std::strncpy(record->krx_file, path.c_str(), sizeof record->krx_file - 1);
    }
    bool Drop(tag_t targetPart) { return KRUPAL_pal_item_drop_entry(record.get(), NULL_TAG, at, targetPart); }
    bool Drop() { return Drop(work); }
    void LoadDesignLibrary() {
        LibraryCallbackRegistrant::RegisterInterface(KRUNAV_DESIGN_LIBRARY, KRUNAV_DESIGN_UTILS_TYPE, &design);
    }
    std::vector<std::string> Keys() {
        std::vector<std::string> keys;
        for (const auto& shown : kvhost::user::Transcript()) keys.push_back(shown.key);
        return keys;
    }
    std::string LastText() {
        const auto t = kvhost::user::Transcript();
        return t.empty() ? "" : t.back().title + ": " + t.back().text;
    }

    fs::path root;
    std::string bolt;
    tag_t work = NULL_TAG;
    std::unique_ptr<KRUNAV_drag_data_s> record;
    FakeDesignUtils design;
    const double at[3] = {4, 5, 6};
};

TEST_F(DropDispatcher, EachKindGoesWhereItIsPlaced) {
    LoadDesignLibrary();
    SetKrx(Part("krx-stands-in"));   // an existing description keeps a reusable component one
    struct Case {
        int type, kind;
        bool handled;
        const char* designCall;   // "" when the design library is not asked
        bool component;           // a component was added to the work part
        bool userTold;
    };
    const Case cases[] = {
        {0, 0, true, "", true, false},
        {2, 0, true, "component", false, false},
        {16, 0, true, "fastener", false, false},
        {22, 0, true, "cadenas", false, false},
        {6, 0, true, "", true, false},    // objects of kind 0 were pasted before: the part is added
        {10, 0, true, "", true, false},   // any other kind is a plain part
        {6, 1, true, "reusable object", false, false},   // reuse parts are the design library's to place
        {9, 2, true, "reusable object", false, false},
        {3, 0, false, "", false, true},   // kinds not built here are refused where the user sees it
        {13, 0, false, "", false, true},
        {8, 0, false, "", false, true},
        {11, 0, false, "", false, true},
        {15, 0, false, "", false, true},
        {17, 0, false, "", false, true},
        {20, 0, false, "", false, true},   // a design element is never placed by a drop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " kind " + std::to_string(c.kind));
        design.calls.clear();
        kvhost::user::ClearTranscript();
        record->type = c.type;
        record->reuse_part_kind = c.kind;
        const std::size_t before = as::Components(work).size();
        EXPECT_EQ(KRUNAV_table_view_drop_entry(record.get(), NULL_TAG, at, NULL_TAG), c.handled ? 1 : 0);
        EXPECT_EQ(design.calls, c.designCall[0] ? std::vector<std::string>{c.designCall} : std::vector<std::string>{});
        ASSERT_EQ(as::Components(work).size(), before + (c.component ? 1 : 0));
        if (c.component) {
            EXPECT_EQ(as::Components(work).back().position, (std::array<double, 3>{4, 5, 6}));
        }
        EXPECT_EQ(!kvhost::user::Transcript().empty(), c.userTold) << LastText();
    }

    // The design library's refusal is the answer.
    design.answer = false;
    for (int type : {2, 16, 22, 6}) {
        record->type = type;
        record->reuse_part_kind = type == 6 ? 1 : 0;
        EXPECT_FALSE(Drop()) << type;
    }
}

TEST_F(DropDispatcher, OnlyAPlainPartRegeneratesItsOccurrences) {
    record->type = 0;
    ASSERT_TRUE(Drop());
    ASSERT_EQ(pl::Regenerations().size(), 1u);
    EXPECT_EQ(pl::Regenerations()[0], std::vector<tag_t>{as::Components(work)[0].instance});
    record->type = 10;
    ASSERT_TRUE(Drop());
    EXPECT_EQ(pl::Regenerations().size(), 1u);
    ASSERT_EQ(pl::PartDrops().size(), 2u);
    EXPECT_EQ(pl::PartDrops()[1].path, bolt);
}

TEST_F(DropDispatcher, WithoutTheDesignLibraryItsKindsAreRefusedAndTheUserTold) {
    SetKrx(Part("krx-stands-in"));
    for (int type : {2, 16, 22}) {
        SCOPED_TRACE(type);
        kvhost::user::ClearTranscript();
        record->type = type;
        EXPECT_FALSE(Drop());
        EXPECT_EQ(Keys(), std::vector<std::string>{"KRUNAV_drop_not_handled"});
        EXPECT_FALSE(KRUNAV_ke_part_drop(record.get(), NULL_TAG, nullptr, work));
    }
    // The library is asked anew on every drop: once loaded it takes them.
    LoadDesignLibrary();
    record->type = 16;
    EXPECT_TRUE(Drop());
    LibraryCallbackRegistrant::RegisterInterface(KRUNAV_DESIGN_LIBRARY, KRUNAV_DESIGN_UTILS_TYPE, nullptr);
    EXPECT_FALSE(Drop());
    EXPECT_EQ(design.calls.size(), 1u);
}

TEST_F(DropDispatcher, RegisteredDropCallbacksTakeTheDrop) {
    KRUNAV_register_file_type(10, "Beam", "beam", nullptr, RecordDrop, nullptr, nullptr);
    record->type = 10;
    EXPECT_TRUE(Drop());
    EXPECT_EQ(g_callbackTypes, std::vector<int>{10});
    EXPECT_TRUE(as::Components(work).empty());

    // A library-element library of the current application takes every drop that
    // has no callback of its own.
    const std::string app = KRUNAV_get_current_application_name(nullptr).GetLocaleText();
    KRUNAV_register_pre_post_drag_drop_action(17, app.c_str(), nullptr, RecordDrop, nullptr);
    g_callbackTypes.clear();
    for (int type : {0, 10, 13}) {
        record->type = type;
        EXPECT_TRUE(Drop());
    }
    EXPECT_EQ(g_callbackTypes, (std::vector<int>{0, 10, 13}));
    EXPECT_TRUE(as::Components(work).empty());

    // Not when another application carries it.
    KRUNAV_register_pre_post_drag_drop_action(17, "KV_APP_DRAFTING", nullptr, RecordDrop, nullptr);
    g_callbackTypes.clear();
    record->type = 0;
    EXPECT_TRUE(Drop());
    EXPECT_TRUE(g_callbackTypes.empty());
    EXPECT_EQ(as::Components(work).size(), 1u);
}

TEST_F(DropDispatcher, AReusableComponentOfAProductTemplateSkipsTheCallbacks) {
    LoadDesignLibrary();
    KRUNAV_register_file_type(2, "Component", "c", nullptr, RecordDrop, nullptr, nullptr);
    SetPath(Part("pts-member", "mm", R"({"KRU_PTS_COMPONENT": {"type": "boolean", "value": true}})"));
    SetKrx((root / "pts-member.krx").string());   // missing
    record->type = 2;
    EXPECT_TRUE(Drop());
    EXPECT_TRUE(g_callbackTypes.empty());
    EXPECT_EQ(design.calls, std::vector<std::string>{"component"});
    EXPECT_EQ(record->type, 2);
}

TEST_F(DropDispatcher, AReusableComponentWithoutDescriptionIsAPlainPart) {
    LoadDesignLibrary();
    SetKrx((root / "bolt.krx").string());
    record->type = 2;
    EXPECT_TRUE(Drop());
    EXPECT_TRUE(design.calls.empty());
    EXPECT_EQ(record->type, 0);
    ASSERT_EQ(as::Components(work).size(), 1u);
    EXPECT_EQ(as::Components(work)[0].part, as::FindLoaded(bolt));
}

TEST_F(DropDispatcher, OnlyAProductTemplateGoesWithoutTargetPart) {
    LoadDesignLibrary();
    for (int type : {0, 2, 10, 16}) {
        record->type = type;
        EXPECT_FALSE(Drop(NULL_TAG)) << type;
    }
    EXPECT_TRUE(design.calls.empty());
    SetPath(Part("tmpl", "mm", R"({"KHC_PRODUCT_TEMPLATE": {"type": "boolean", "value": true}})"));
    record->type = 7;
    EXPECT_TRUE(Drop(NULL_TAG));
    EXPECT_EQ(design.calls, std::vector<std::string>{"component"});
}

TEST_F(DropDispatcher, APartOfOtherUnitsIsRefusedAndUnloadedAgain) {
    const std::string inch = Part("inch-part", "inch");
    SetPath(inch);
    record->type = 7;   // not marked as a product template
    EXPECT_FALSE(Drop());
    ASSERT_FALSE(kvhost::user::Transcript().empty());
    EXPECT_EQ(LastText(), "Product Template Error: Error 720022");
    EXPECT_EQ(as::FindLoaded(inch), NULL_TAG);
    EXPECT_TRUE(as::Components(work).empty());

    // A part that was loaded before stays loaded.
    const tag_t loaded = as::LoadPart(inch);
    ASSERT_NE(loaded, NULL_TAG);
    EXPECT_FALSE(Drop());
    EXPECT_EQ(as::FindLoaded(inch), loaded);

    // The host may allow it: then it is placed as a part.
    pl::SetMismatchedUnitsAllowed(true);
    EXPECT_TRUE(Drop());
    EXPECT_EQ(as::Components(work).size(), 1u);
}

TEST_F(DropDispatcher, ASubsetTakesComponentsOnlyWithACompleteDefaultReuseType) {
    LoadDesignLibrary();
    SetKrx(Part("krx-stands-in"));
    ASSERT_TRUE(as::SetSubset(work, true));
    for (int type : {2, 22}) {
        SCOPED_TRACE(type);
        kvhost::user::ClearTranscript();
        record->type = type;
        pl::SetDefaultReuseType("Fastener", "", "Bolt");
        EXPECT_FALSE(Drop());
        EXPECT_EQ(LastText(), "Reuse Library Error: Error 3860059");
        EXPECT_TRUE(design.calls.empty());
        pl::SetDefaultReuseType("Fastener", "Screw", "Bolt");
        EXPECT_TRUE(Drop());
        design.calls.clear();
    }
    // A work part that is no subset needs nothing.
    ASSERT_TRUE(as::SetSubset(work, false));
    pl::SetDefaultReuseType("", "", "");
    record->type = 2;
    EXPECT_TRUE(Drop());
}

TEST_F(DropDispatcher, AFamilyMemberIsPlacedAsAReusableComponent) {
    kvhost::settings::SetManagedMode(true);
    Part("family", "mm", R"({"KVHOST_DATASET:KRX:KRU_DATA": {"type": "string", "value": "family.krx"}})");
    kvtest::WriteFile(root / "family.krx", "<Reuse/>");
    SetPath(Part("member", "mm", R"({"KVHOST_FAMILY_TEMPLATE": {"type": "string", "value": "family.prt"}})"));
    record->type = 0;
    record->native_root = 0;
    EXPECT_TRUE(Drop());
    const auto components = as::Components(work);
    ASSERT_EQ(components.size(), 1u);
    EXPECT_EQ(components[0].position, (std::array<double, 3>{4, 5, 6}));
    const tag_t occurrence = components[0].instance;
    const pl::Udo* udo = pl::FindUdo(KRU_UDO_ask_udo_tag(occurrence));
    ASSERT_NE(udo, nullptr);
    EXPECT_EQ(udo->kind, 1);
    ASSERT_EQ(udo->strings.size(), 3u);
    EXPECT_EQ(udo->strings[2], (root / "family.prt").string());
    ASSERT_EQ(pl::LibraryInfos().size(), 1u);
    EXPECT_EQ(pl::LibraryInfos()[0].occurrence, occurrence);
    EXPECT_TRUE(pl::PartDrops().empty());
    UNDO_KV_undo_to_last_mark();
    EXPECT_TRUE(as::Components(work).empty());

    // Without the exported description it is a plain part.
    fs::remove(root / "family.krx");
    EXPECT_TRUE(Drop());
    EXPECT_EQ(pl::PartDrops().size(), 1u);
}

TEST_F(DropDispatcher, AManagedDropNeedingARevisionChoiceIsRefused) {
    kvhost::settings::SetManagedMode(true);
    pl::SetAskingSelectItemRev(true);
    record->native_root = 0;
    record->type = 0;
    EXPECT_FALSE(Drop());
    EXPECT_EQ(Keys(), std::vector<std::string>{"KRUNAV_drop_not_handled"});
    EXPECT_TRUE(as::Components(work).empty());
    // A native member of a managed session is a file: no choice is needed.
    record->native_root = 1;
    EXPECT_TRUE(Drop());
}

}  // namespace

// While a routing application runs, a part from the routing library is offered to
// the routing session first; a part that routing does not take is still added.
TEST_F(DropDispatcher, RoutingSeesPartsOfItsLibraryBeforeTheyAreAdded) {
    struct Session : ZEV::RoutingUI::Mechanical::Session {
        bool DropMember(ZEV::OM::Object*, tag_t, const double position[3]) override {
            seen.push_back(position[0]);
            return takes;
        }
        std::vector<double> seen;
        bool takes = true;
    } session;
    LibraryCallbackRegistrant::RegisterInterface(kvhost::placement::kRoutingUiLibrary,
                                                 "ZEV::RoutingUI::Mechanical::Session", &session);
    ZEV::Routing::ReuseLibraryDatabase::Get().m_partRoot.m_identifier = "/routing/parts";
    ZEV::ToolingUI::KRUNAVNav* navigator = KRUNAV_open();
    ASSERT_NE(navigator, nullptr);
    auto* item = ZEV::ToolingUI::MemberViewClassificationItemFactory::Create(NULL_TAG);
    item->SetPathId("/routing/parts");
    kvhost::placement::SetVantrelRoutingEnabled(true);
    as::SetSubset(work, true);

    struct Case {
        const char* application;
        bool offered;
    } cases[] = {{"KV_APP_ROUTING_PIPING", true}, {"KV_APP_ROUTING_ELECTRICAL", false}, {"KV_APP_MODELING", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.application);
        session.seen.clear();
        ASSERT_TRUE(kvhost::session::SetApplication(c.application));
        navigator->AskMemberView()->SetDraggedItem(item);
        record->type = 0;
        const std::size_t before = as::Components(work).size();
        EXPECT_TRUE(Drop());
        EXPECT_EQ(session.seen, c.offered ? std::vector<double>{4} : std::vector<double>{});
        EXPECT_EQ(as::Components(work).size(), before + 1);
    }

    // A workset with a work occurrence goes to the routing service, which this host
    // cannot complete: it says so in the log and the part is added as it is.
    struct Service : ZEV::Routing::Mechanical::ServiceFactory {
        bool AcceptsOccurrence(tag_t occurrence) override { return occurrence != NULL_TAG; }
    } service;
    LibraryCallbackRegistrant::RegisterInterface(kvhost::placement::kRoutingLibrary,
                                                 "ZEV::Routing::Mechanical::ServiceFactory", &service);
    const tag_t top = as::NewPart("top", root.string());
    ASSERT_NE(KRU_add_member_to_assembly(work, top, at, nullptr, "", "", -1), NULL_TAG);
    kvhost::partcontext::ChangeActiveParts(top, work);
    ASSERT_NE(CONTEXT_ask_work_occurrence(), NULL_TAG);
    kvhost::placement::SetRootPartWorkset(true);
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_ROUTING_PIPING"));
    session.takes = false;
    kvhost::log::TakeNewLines();
    EXPECT_TRUE(Drop());
    EXPECT_NE(kvhost::log::TakeNewLines().find("routing components not available"), std::string::npos);
}
