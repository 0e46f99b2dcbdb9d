// Drags over the graphics window, the second target and ".krx" files from the
// desktop: the selection filter and prompt by drag type, the refusals made before
// anything is placed, targets and positions on datum coordinate systems, the 2D
// section paste, and that no drag record or preview outlives its drag.
#include "memberview/ToolingUI_KRUNAVDnD.hxx"
#include "navigator/krunav_rules.hxx"
#include "support/files.hxx"
#include "support/reset.hxx"

#include <kvhost/model/assembly.hxx>
#include <kvhost/model/assyui.hxx>
#include <kvhost/ui/ddm.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/ui/positioning.hxx>
#include <kvhost/model/scene.hxx>
#include <kvhost/ui/selection.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/model/sketch.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/ui/working.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace as = kvhost::assembly;
namespace ddm = kvhost::ddm;
namespace sc = kvhost::scene;
using Strings = std::vector<std::string>;

namespace {

// What a post-drop action was handed.
struct Seen {
    // Copied by value because the tests read it after the drop has returned, when the drag's
    // record has already been let go.
    std::string partName, krxFile, text1, text4;
    // The -1 defaults cannot be mistaken for real values, since 0 is a drag type the tests use.
    int type = -1, nativeRoot = -1;
    tag_t target = NULL_TAG;
    double position[3] = {0, 0, 0};
    // Keeps only whether a routing object was attached, not its pointer, because that object does
    // not live past the drop.
    bool routing = false;
};
// Grows by one entry per post-drop run, in order, so its size counts the runs. Both globals exist
// because the actions are plain function pointers and cannot reach the fixture.
std::vector<Seen> g_seen;
int g_preDrops = 0;

// Reads three doubles from position without a null check, so it may only be registered where the
// drop hands over a position.
void RecordPostDrop(KRUNAV_drag_data_s* r, tag_t target, double* position, tag_t) {
    Seen s;
    s.partName = r->part_name;
    s.krxFile = r->krx_file;
    s.text1 = r->text_1;
    s.text4 = r->text_4;
    s.type = r->type;
    s.nativeRoot = r->native_root;
    s.target = target;
    for (int i = 0; i < 3; ++i) s.position[i] = position[i];
    s.routing = r->routing_drop != nullptr;
    g_seen.push_back(s);
}
void CountPreDrop(KRUNAV_drag_data_s*, tag_t, double*, tag_t) { ++g_preDrops; }

// The barest entity, with no owner, prototype or instance. Tests that need those links fill an
// EntityData themselves.
sc::EntityData Entity(int type, tag_t part) {
    sc::EntityData e;
    e.type = type;
    e.part = part;
    return e;
}

// Each test gets a reset host, a scratch directory with two parts on disk, and one zeroed drag
// record that it adjusts before each drag.
class GwDrop : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs. "asm" is made after
    // "bolt" and is the part in which the tests expect dropped components to appear.
    void SetUp() override {
        kvtest::ResetHostAndSystem();
        ZEV::OM::RegisterSchemas();
        g_seen.clear();
        g_preDrops = 0;
        root = kvtest::MakeScratchDir("gwdrop");
        ASSERT_FALSE(root.empty());
        std::string error;
        bolt = as::NewPart("bolt", root.string(), &error);
        ASSERT_NE(bolt, NULL_TAG) << error;
        work = as::NewPart("asm", root.string(), &error);
        ASSERT_NE(work, NULL_TAG) << error;
        KRUNAV_init_dnd();
        record = std::make_unique<KRUNAV_drag_data_s>();
        // The record travels as raw bytes with a size, so it starts fully zeroed. That also gives
        // every text field its terminator.
        std::memset(record.get(), 0, sizeof *record);
        SetPart("bolt.prt");
        record->native_root = 1;
    }
    // Tracking goes off here because some tests switch it on and it must not reach the next one.
    // The directory is removed only after the host has been reset.
    void TearDown() override {
        kvhost::sm::SetTracking(false);
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(root);
    }
    // strncpy pads a shorter name with zeros, so nothing of an earlier path remains. The last byte
    // is never written and stays zero from SetUp. The path has to fit in the field less that byte.
    void SetPart(const std::string& name) {
        std::strncpy(record->part_name, (root / name).c_str(), sizeof record->part_name - 1);
    }
    // The first action slot is for pre-drop and the last for post-drop. The registration holds for
    // one drag type and for the modeling application only.
    void Watch(int type) { KRUNAV_register_pre_post_drag_drop_action(type, "KV_APP_MODELING", nullptr, nullptr, RecordPostDrop); }
    // An ASSERT that fails in here leaves only this helper and the caller carries on, as always
    // with fatal checks in a googletest subroutine.
    void Begin() { ASSERT_TRUE(ddm::BeginDrag("ReuseNavigatorDrag", record.get(), sizeof *record)); }
    // Enter, one move and the drop, as the mouse does; the drop's answer.
    int Play(const SEL_selected_object_s& at, ddm::Target target = ddm::Target::GraphicsWindow) {
        Begin();
        // Negative answers keep a refused enter (-1) or move (-2) apart from a refused drop, which
        // is 0. No leave follows the drop, so the drop itself has to clean up.
        if (!ddm::Enter(target)) return -1;
        if (!ddm::Move(target, at)) return -2;
        return ddm::Drop(target, at);
    }
    // Takes the position first although the struct stores object and type before it. The defaults
    // describe a drop on empty space with no object under the cursor.
    static SEL_selected_object_s At(double x, double y, double z, tag_t object = NULL_TAG, int type = 0) {
        return SEL_selected_object_s{object, type, {x, y, z}};
    }
    // Other transcript entries are skipped, and the key stays in front of the text so that an
    // error code and a message box can be told apart. The transcript is not cleared here, so a
    // caller wanting one drop's errors clears it beforehand.
    static std::vector<std::string> ErrorsShown() {
        std::vector<std::string> out;
        for (const auto& s : kvhost::user::Transcript())
            if (s.key == "KRU_display_error" || s.key == "UI_error_box") out.push_back(s.key + ": " + s.text);
        return out;
    }
    // A DATUM_CSYS feature of part with its origin point, coordinate system and one plane.
    struct DatumCsys {
        tag_t feature, point, csys, plane;
    };
    // The feature is added first because its children need its tag as owner. The children's tags
    // exist only afterwards, so the member list is filled in at the end and the links then run
    // both ways.
    static DatumCsys AddDatumCsys(tag_t part) {
        sc::EntityData f;
        f.type = sc::kFeature;
        f.part = part;
        f.featureType = "DATUM_CSYS";
        DatumCsys d{};
        d.feature = sc::Add(f);
        sc::EntityData p;
        p.type = sc::kPoint;
        p.part = part;
        // Distinct, nonzero coordinates, so a test can tell a drop moved to this origin from one
        // left at the cursor.
        p.origin = {5, 6, 7};
        p.owner = d.feature;
        d.point = sc::Add(p);
        sc::EntityData c;
        c.type = sc::kCoordinateSystem;
        c.part = part;
        c.owner = d.feature;
        d.csys = sc::Add(c);
        sc::EntityData pl;
        pl.type = sc::kDatumPlane;
        pl.part = part;
        pl.owner = d.feature;
        d.plane = sc::Add(pl);
        sc::FindMutable(d.feature)->data.members = {d.point, d.csys, d.plane};
        return d;
    }
    // Both blocks come from SM_alloc because the drag code takes over the preview and frees it.
    // The struct and its bodies array count separately as live blocks, so freeing only the struct
    // would show up as a leak.
    static DMIDragParam_s* NewPreview(int count) {
        auto* p = static_cast<DMIDragParam_s*>(SM_alloc(sizeof(DMIDragParam_s)));
        std::memset(p, 0, sizeof *p);
        p->count = count;
        p->bodies = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * count));
        return p;
    }

    fs::path root;
    tag_t bolt = NULL_TAG, work = NULL_TAG;
    // One record serves all drags of a test, so a field set for one drag stays set for the next
    // unless it is written again.
    std::unique_ptr<KRUNAV_drag_data_s> record;
};

// Each row runs one enter and leave and compares the complete filter list, so an extra, missing or
// reordered element fails as well.
TEST_F(GwDrop, EnterSetsTheFilterAndPromptByDragType) {
    struct Case {
        const char* name;
        int type, kind;
        bool sketch;
        // Element types switched off by the user before the enter. They must be absent from the
        // expected list: a component normally gets six elements, and with three of them disabled
        // the other three remain in their usual order.
        Strings disabled;
        const char* application;
        int answer;
        Strings elements;
        const char* prompt;
        bool handle;
    };
    // Several rows work as pairs. Type 6 changes its elements and handle with the kind. A part in
    // piping gains five routing elements over the plain part row, while a component in logical
    // routing keeps exactly its modeling list.
    const Case cases[] = {
        {"part", 0, 0, false, {}, "KV_APP_MODELING", 1, {"VQ_FE_PLANAR_FACE", "VQ_FE_DATUM_PLANE", "VQ_FE_CYLINDRICAL_FACE"}, "Drop on a face or plane or CSYS", false},
        {"component", 2, 0, false, {}, "KV_APP_MODELING", 1, {"VQ_FE_PLANAR_FACE", "VQ_FE_DATUM_PLANE", "VQ_FE_COORDINATE_SYSTEM", "VQ_FE_CYLINDRICAL_FACE", "VQ_FE_FACET_FACE", "VQ_FE_POINT"}, "Drop on a face or plane or CSYS", false},
        {"component, type filter", 2, 0, false, {"VQ_FE_PLANAR_FACE", "VQ_FE_FACET_FACE", "VQ_FE_CYLINDRICAL_FACE"}, "KV_APP_MODELING", 1, {"VQ_FE_DATUM_PLANE", "VQ_FE_COORDINATE_SYSTEM", "VQ_FE_POINT"}, "Drop on a face or plane or CSYS", false},
        {"fastener", 16, 0, false, {}, "KV_APP_MODELING", 1, {"VQ_FE_PLANAR_FACE", "VQ_FE_DATUM_PLANE", "VQ_FE_COORDINATE_SYSTEM", "VQ_FE_CYLINDRICAL_FACE", "VQ_FE_POINT"}, "Drop on a face or plane or CSYS", false},
        {"material", 13, 0, false, {}, "KV_APP_MODELING", 1, {"VQ_FE_BODY_ALL"}, "", false},
        {"2D section on a sheet", 9, 0, false, {}, "KV_APP_GATEWAY", 1, {"VQ_FE_PLANAR_FACE", "VQ_FE_DATUM_PLANE"}, "Drop on a sheet or view", true},
        {"reusable object with sketch", 6, 1, true, {}, "KV_APP_MODELING", 1, {"VQ_FE_PLANAR_FACE", "VQ_FE_DATUM_PLANE", "VQ_FE_COORDINATE_SYSTEM", "VQ_FE_POINT"}, "Drop on a face or plane or CSYS", true},
        {"copied objects", 6, 0, false, {}, "KV_APP_MODELING", 1, {"VQ_FE_PLANAR_FACE", "VQ_FE_DATUM_PLANE", "VQ_FE_CYLINDRICAL_FACE"}, "Drop on a face or plane or CSYS", false},
        {"user-defined feature", 3, 0, false, {}, "KV_APP_MODELING", 1, {"VQ_FE_PLANAR_FACE", "VQ_FE_CYLINDRICAL_FACE"}, "Drop on a face/edge/CSYS", false},
        {"standard part", 11, 0, false, {"VQ_FE_POINT"}, "KV_APP_MODELING", 1, {"VQ_FE_COORDINATE_SYSTEM"}, "", false},
        {"electrode", 12, 0, false, {}, "KV_APP_MODELING", 1, {}, "", false},
        {"diagramming symbol", 21, 0, false, {}, "KV_APP_MODELING", 0, {}, "", false},
        {"part while routing", 0, 0, false, {}, "KV_APP_ROUTING_PIPING", 1, {"VQ_FE_PLANAR_FACE", "VQ_FE_DATUM_PLANE", "VQ_FE_CYLINDRICAL_FACE", "VQ_FE_CURVE_ALL", "VQ_FE_EDGE_ALL", "VQ_FE_ROUTE_PORT", "VQ_FE_ROUTE_CONTROL_POINT", "VQ_FE_ROUTE_PART_TYPE"}, "Drop on a face or routing object.", false},
        {"component while routing", 2, 0, false, {}, "KV_APP_ROUTING_LOGICAL", 1, {"VQ_FE_PLANAR_FACE", "VQ_FE_DATUM_PLANE", "VQ_FE_COORDINATE_SYSTEM", "VQ_FE_CYLINDRICAL_FACE", "VQ_FE_FACET_FACE", "VQ_FE_POINT"}, "Drop on a face or plane or CSYS", false},
    };
    FilterManager* filter = kvhost::selection::GraphicsWindowFilter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The enter adds to a filter object shared by all rows, so leftovers would spoil the list
        // comparison. The two resets do the same for the prompt and the handle calls, without
        // which rows expecting an empty prompt would see the previous text.
        filter->Clear();
        kvhost::assyui::Reset();
        kvhost::positioning::Reset();
        for (const auto& d : c.disabled) kvhost::selection::SetTypeFilterDisabled(d, true);
        ASSERT_TRUE(kvhost::session::SetApplication(c.application));
        record->type = c.type;
        record->reuse_part_kind = c.kind;
        record->has_sketch = c.sketch;
        Begin();
        EXPECT_EQ(ddm::Enter(ddm::Target::GraphicsWindow), c.answer);
        EXPECT_EQ(filter->Elements(), c.elements);
        EXPECT_EQ(kvhost::assyui::PromptText(), c.prompt);
        // Only the last call decides whether the handle is on, since a later call may have
        // switched it off again. The empty test comes first because back() on an empty vector is
        // undefined.
        const Strings calls = kvhost::positioning::Calls();
        EXPECT_EQ(!calls.empty() && calls.back() == "SwitchOn", c.handle);
        // The selection procedure belongs to reusable objects alone: type 6 with kind 1 has one,
        // type 6 with kind 0 does not.
        EXPECT_EQ(filter->Procedure() != nullptr, c.type == 6 && c.kind != 0);
        if (c.type == 3) {
            EXPECT_EQ(filter->FilterList().size(), 10u);
        }
        if (c.type == 21) {
            EXPECT_EQ(ddm::Enter(ddm::Target::SecondTarget), 0);
        }
        // Ends the drag so that its record is gone before the next row begins. The type filter is
        // then restored by hand, as a disabled type would carry over into later rows.
        ddm::Leave(ddm::Target::GraphicsWindow);
        for (const auto& d : c.disabled) kvhost::selection::SetTypeFilterDisabled(d, false);
    }
}

TEST_F(GwDrop, EnterWithoutRecordSetsUpForAnyTypeAndForeignBytesAreRefused) {
    FilterManager* filter = kvhost::selection::GraphicsWindowFilter();
    // A drag with no payload is let in with the same filter as a plain part, type 0. No record is
    // kept for it, which is why the drop that follows answers 0.
    ASSERT_TRUE(ddm::BeginDrag("ReuseNavigatorDrag", nullptr, 0));
    EXPECT_EQ(ddm::Enter(ddm::Target::GraphicsWindow), 1);
    EXPECT_EQ(filter->Elements(), (Strings{"VQ_FE_PLANAR_FACE", "VQ_FE_DATUM_PLANE", "VQ_FE_CYLINDRICAL_FACE"}));
    EXPECT_EQ(KRUNAV__dnd_current_record_for_tests(), nullptr);
    EXPECT_EQ(ddm::Drop(ddm::Target::GraphicsWindow, At(0, 0, 0)), 0);

    // The drag name is right but the bytes are not a drag record. Enter, move and drop must each
    // refuse on their own, because the test calls all three regardless of the first answer.
    const char foreign[100] = {};
    ASSERT_TRUE(ddm::BeginDrag("ReuseNavigatorDrag", foreign, sizeof foreign));
    EXPECT_EQ(ddm::Enter(ddm::Target::GraphicsWindow), 0);
    EXPECT_EQ(ddm::Move(ddm::Target::GraphicsWindow, At(0, 0, 0)), 0);
    EXPECT_EQ(ddm::Drop(ddm::Target::GraphicsWindow, At(0, 0, 0)), 0);
    EXPECT_TRUE(as::Components(work).empty());

    // A member kind with a pre-drop action of the current application runs it instead.
    KRUNAV_register_pre_post_drag_drop_action(7, "KV_APP_MODELING", CountPreDrop, nullptr, nullptr);
    // The enter without a payload left its elements in the filter. Unless they are cleared, the
    // check below could not show that the pre-drop action replaced the usual setup.
    filter->Clear();
    record->type = 7;
    Begin();
    EXPECT_EQ(ddm::Enter(ddm::Target::GraphicsWindow), 1);
    EXPECT_EQ(g_preDrops, 1);
    EXPECT_TRUE(filter->Elements().empty());
}

TEST_F(GwDrop, TheDropAnswersWhatWasDoneAndRunsThePostDropAction) {
    Watch(7);
    Watch(16);
    Watch(17);
    // A product template is placed as a component, then its post-drop action runs.
    record->type = 7;
    // Filled on purpose: the post-drop action has to see text_1 empty, which shows that the drop
    // clears it before calling the action.
    std::strcpy(record->text_1, "stale");
    EXPECT_EQ(Play(At(10, 0, 0)), 1);
    ASSERT_EQ(as::Components(work).size(), 1u);
    EXPECT_EQ(as::Components(work)[0].position, (std::array<double, 3>{10, 0, 0}));
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].text1, "");
    // The routing object is there while the action runs and released by the time the drop returns,
    // so an action must not keep its pointer.
    EXPECT_TRUE(g_seen[0].routing);
    EXPECT_EQ(g_seen[0].position[0], 10);
    EXPECT_EQ(kvhost::assyui::LiveRoutingDrops(), 0);

    // A kind nobody placed is a refused drop, not a success.
    record->type = 16;
    EXPECT_EQ(Play(At(1, 0, 0)), 0);
    EXPECT_EQ(as::Components(work).size(), 1u);

    // A library element keeps its element name in text_4 up to the library that takes it.
    record->type = 17;
    std::strcpy(record->text_4, "ELEMENT-7");
    Play(At(0, 0, 0));
    // One entry each for types 7, 16 and 17, so the action also ran for the type 16 drop that was
    // refused. Index 2 is the library element.
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[2].text4, "ELEMENT-7");
    EXPECT_EQ(g_seen[2].text1, "");
}

TEST_F(GwDrop, BeamSectionsEndAtTheSectionInterfaceWhenItMakesOne) {
    // A true answer from CreateSectionFromDrop means the drop is finished. The makes flag lets the
    // same object first take the drop and then decline it.
    struct Section : ZEV::Tooling::ICaeSectionUtils {
        bool makes = true;
        int calls = 0;
        bool CreateSectionFromDrop(KRUNAV_drag_data_s* r) override {
            ++calls;
            return makes && r->type == 10;
        }
    } section;
    // The host holds a bare pointer to a local object, so it must be set back to null before this
    // function ends.
    kvhost::assyui::SetSectionUtils(&section);
    Watch(10);
    record->type = 10;
    EXPECT_EQ(Play(At(0, 0, 0)), 1);
    EXPECT_EQ(section.calls, 1);
    EXPECT_TRUE(g_seen.empty());   // nothing else handled it
    // Without a section made, the drop goes on and places the part as a component.
    section.makes = false;
    EXPECT_EQ(Play(At(0, 0, 0)), 1);
    // One component after two drops shows that the first, taken by the section interface, placed
    // nothing.
    EXPECT_EQ(as::Components(work).size(), 1u);
    EXPECT_EQ(g_seen.size(), 1u);
    kvhost::assyui::SetSectionUtils(nullptr);
}

TEST_F(GwDrop, AnOpenNavigatorDialogHoldsDropsBackUnlessTheSelectionCanTakeThem) {
    struct Case {
        const char* application;
        bool dialogOpen, importSupported;
        const char* dialogClass;
        int answer;
    };
    // In modeling an open dialog blocks the drop unless the selection supports import. In
    // structure design import support does not help, and it is the section manager dialog that
    // lets the drop through.
    const Case cases[] = {
        {"KV_APP_MODELING", false, false, "", 1},
        {"KV_APP_MODELING", true, false, "", 0},
        {"KV_APP_MODELING", true, true, "", 1},
        {"KV_APP_STRUCTURE_DESIGN", true, true, "", 0},
        {"KV_APP_STRUCTURE_DESIGN", true, false, "ZEV::CaeUI::SectionManager", 1},
    };
    record->type = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.application) + (c.dialogOpen ? " dialog" : "") + (c.importSupported ? " import" : "") +
                     " " + c.dialogClass);
        ASSERT_TRUE(kvhost::session::SetApplication(c.application));
        kvhost::working::SetGlobalDialogOpen(c.dialogOpen);
        kvhost::selection::SetImportSupported(c.importSupported);
        kvhost::assyui::SetCurrentDialogClass(c.dialogClass);
        // Accepted drops leave their components in the work part from row to row, so each row is
        // measured against its own starting count.
        const std::size_t before = as::Components(work).size();
        EXPECT_EQ(Play(At(0, 0, 0)), c.answer);
        EXPECT_EQ(as::Components(work).size(), before + (c.answer ? 1 : 0));
    }
}

TEST_F(GwDrop, RefusalsBeforePlacingTellTheUser) {
    struct Case {
        const char* name;
        bool managed, shapeDe, unsafe, enforce, assembliesOn, augmented;
        Strings errors;
    };
    // Some rows set more than one condition to fix which refusal wins. Piece parts and assemblies
    // off both also have unsafe set, yet report their own error. Only the last row, with unsafe
    // alone, gives 3860050.
    const Case cases[] = {
        {"native root in managed mode", true, false, false, false, true, false, {"KRU_display_error: Error 3860052"}},
        {"shape design element", false, true, false, false, true, false, {"KRU_display_error: Error 3860056"}},
        {"piece parts enforced", false, false, true, true, true, false, {"UI_error_box: The parent part enforces piece parts: no component can be added"}},
        {"assemblies off", false, false, true, false, false, false, {"KRU_display_error: Error 3860083"}},
        {"augmented work part", false, false, false, false, true, true, {"KRU_display_error: Error 3860129"}},
        {"not safe now", false, false, true, false, true, false, {"KRU_display_error: Error 3860050"}},
    };
    const std::string krx = (root / "bolt.krx").string();
    { std::FILE* f = std::fopen(krx.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every condition is written on every pass, true or false, so nothing from the previous
        // row is still in force.
        RTENV_set_kvmanager_active(c.managed);
        kvhost::assyui::Reset();
        kvhost::assyui::SetWorkPartDesignElement(c.shapeDe, false);
        kvhost::assyui::SetSafeToAddComponent(!c.unsafe);
        kvhost::assyui::SetEnforcePiecePart(work, c.enforce);
        kvhost::assyui::SetAugmentedData(work, c.augmented);
        kvhost::session::SetToggleState(12312, c.assembliesOn);
        record->type = 0;
        // The same checks guard the graphics window, the second target and desktop files.
        for (int where = 0; where < 3; ++where) {
            SCOPED_TRACE(where);
            // With an empty transcript per attempt, the exact comparison also proves that the user
            // is told once and not twice.
            kvhost::user::ClearTranscript();
            int answer;
            if (where == 2) {
                answer = ddm::DropFile(226, krx, At(0, 0, 0));
            } else {
                answer = Play(At(0, 0, 0), where == 0 ? ddm::Target::GraphicsWindow : ddm::Target::SecondTarget);
            }
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(ErrorsShown(), c.errors);
        }
        EXPECT_TRUE(as::Components(work).empty());
    }
}

TEST_F(GwDrop, ADesktopKrxFileIsPlacedAsANativeReusableComponent) {
    // A desktop file carries no drag record of its own. The drop builds one of type 2, so that is
    // the type to watch.
    Watch(2);
    const std::string krx = (root / "bolt.krx").string();
    { std::FILE* f = std::fopen(krx.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    ddm::DropFile(226, krx, At(1, 2, 3));
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].krxFile, krx);
    // The part is found by swapping the extension in the same directory: bolt.krx leads to
    // bolt.prt, which SetUp created.
    EXPECT_EQ(g_seen[0].partName, (root / "bolt.prt").string());
    EXPECT_EQ(g_seen[0].type, 2);
    EXPECT_EQ(g_seen[0].nativeRoot, 1);
    EXPECT_EQ(g_seen[0].position[2], 3);

    // A name that does not fit the record is refused whole, never cut to another file.
    const std::string longName = (root / (std::string(1200, 'k') + ".krx")).string();
    kvhost::user::ClearTranscript();
    EXPECT_EQ(ddm::DropFile(226, longName, At(0, 0, 0)), 0);
    EXPECT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(ErrorsShown(), (Strings{"UI_error_box: The name of the dropped file is too long."}));
}

TEST_F(GwDrop, DatumCoordinateSystemsTakeTheDropWhenTheDefaultSaysSo) {
    Watch(7);
    Watch(6);
    const DatumCsys d = AddDatumCsys(work);
    record->type = 7;
    // The same drop on the same plane runs under both settings. With the default off the plane
    // stays the target, and with it on the coordinate system of the plane's feature takes its
    // place.
    for (bool toCsys : {false, true}) {
        SCOPED_TRACE(toCsys);
        g_seen.clear();
        kvhost::settings::SetDefaultLogical("KRU_ADD_TO_CSYS", toCsys);
        EXPECT_EQ(Play(At(1, 1, 1, d.plane, sc::kDatumPlane)), 1);
        ASSERT_EQ(g_seen.size(), 1u);
        EXPECT_EQ(g_seen[0].target, toCsys ? d.csys : d.plane);
    }

    // A plane seen through a component: its part is loaded fully and the system's occurrence found.
    const double at[3] = {0, 0, 0};
    const tag_t inst = KRU_add_member_to_assembly(bolt, work, at, nullptr, "", "", -1);
    ASSERT_NE(inst, NULL_TAG);
    const DatumCsys inBolt = AddDatumCsys(bolt);
    sc::EntityData occ;
    occ.type = sc::kDatumPlane;
    occ.part = work;
    occ.prototype = inBolt.plane;
    occ.instance = inst;
    const tag_t planeOcc = sc::Add(occ);
    // The struct is reused so that part and instance stay the same. Both occurrences then belong
    // to one component and differ only in type and prototype.
    occ.type = sc::kCoordinateSystem;
    occ.prototype = inBolt.csys;
    const tag_t csysOcc = sc::Add(occ);
    g_seen.clear();
    // KRU_ADD_TO_CSYS is still on from the last pass of the loop. The target has to be the
    // occurrence in the work part, not the coordinate system inside bolt.
    Play(At(0, 0, 0, planeOcc, sc::kDatumPlane));
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].target, csysOcc);
    EXPECT_EQ(kvhost::assyui::FullyLoaded(), (std::vector<tag_t>{inst}));

    // A reusable object dropped on such a plane lands on the system's origin.
    record->type = 6;
    record->reuse_part_kind = 1;
    // Switched off so that the move to the origin can only come from the reusable object's own
    // rule. The drop at 1, 1, 1 must arrive at 5, 6, 7, the point made in AddDatumCsys.
    kvhost::settings::SetDefaultLogical("KRU_ADD_TO_CSYS", false);
    g_seen.clear();
    Play(At(1, 1, 1, d.plane, sc::kDatumPlane));
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ((std::array<double, 3>{g_seen[0].position[0], g_seen[0].position[1], g_seen[0].position[2]}),
              (std::array<double, 3>{5, 6, 7}));
}

TEST_F(GwDrop, AReflectedComponentRefusesTheDropAndTheDragLeavesNothingBehind) {
    // On before the first drag, so that every block the drag allocates is counted in the final
    // balance.
    kvhost::sm::SetTracking(true);
    const double at[3] = {0, 0, 0};
    const tag_t inst = KRU_add_member_to_assembly(bolt, work, at, nullptr, "", "", -1);
    ASSERT_NE(inst, NULL_TAG);
    kvhost::assyui::SetReflected(inst, true);
    sc::EntityData face;
    face.type = sc::kFace;
    face.part = work;
    face.prototype = sc::Add(Entity(sc::kFace, bolt));
    face.instance = inst;
    const tag_t faceOcc = sc::Add(face);

    record->type = 0;
    Begin();
    ASSERT_EQ(ddm::Enter(ddm::Target::GraphicsWindow), 1);
    ASSERT_EQ(ddm::Move(ddm::Target::GraphicsWindow, At(0, 0, 0, faceOcc, sc::kFace)), 1);
    // Put in place after the move, so that the refused drop is what has to delete it. The update
    // count is taken afterwards so that only the redraw caused by the drop raises it.
    KRUNAV__dnd_set_preview_for_tests(NewPreview(2));
    const int updates = kvhost::gk::UpdateCount();
    EXPECT_EQ(ddm::Drop(ddm::Target::GraphicsWindow, At(0, 0, 0, faceOcc, sc::kFace)), 0);
    EXPECT_EQ(KRUNAV__dnd_preview_for_tests(), nullptr);
    EXPECT_GT(kvhost::gk::UpdateCount(), updates);
    // The one component is the reflected one added above, so the refused drop placed none.
    EXPECT_EQ(as::Components(work).size(), 1u);
    EXPECT_EQ(kvhost::selection::Unhighlighted(), (std::vector<tag_t>{faceOcc}));
    EXPECT_EQ(KRUNAV__dnd_current_record_for_tests(), nullptr);
    EXPECT_EQ(kvhost::sm::LiveBlocks(), 0u) << kvhost::sm::Report();
    EXPECT_EQ(kvhost::sm::DoubleFrees(), 0u);
}

TEST_F(GwDrop, NoRecordOrPreviewOutlivesItsDrag) {
    kvhost::sm::SetTracking(true);
    record->type = 0;
    // Enter, moves and leave.
    Begin();
    ASSERT_EQ(ddm::Enter(ddm::Target::GraphicsWindow), 1);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(ddm::Move(ddm::Target::GraphicsWindow, At(i, 0, 0)), 1);
    ddm::Leave(ddm::Target::GraphicsWindow);
    // A drop the host sends no leave after, and an enter that follows another without leave.
    EXPECT_EQ(Play(At(1, 0, 0)), 1);
    Begin();
    ASSERT_EQ(ddm::Enter(ddm::Target::GraphicsWindow), 1);
    // The second enter has to release the record of the first. Otherwise that record would still
    // be counted as a live block at the end of the test.
    ASSERT_EQ(ddm::Enter(ddm::Target::GraphicsWindow), 1);
    EXPECT_EQ(ddm::Drop(ddm::Target::GraphicsWindow, At(2, 0, 0)), 1);
    EXPECT_EQ(KRUNAV__dnd_current_record_for_tests(), nullptr);

    // A reusable object with sketch: the handle gives the preview its orientation.
    record->type = 6;
    record->reuse_part_kind = 1;
    record->has_sketch = 1;
    Begin();
    ASSERT_EQ(ddm::Enter(ddm::Target::GraphicsWindow), 1);
    // Set after the enter and before the move, since the move is what carries the handle's axes
    // into the preview.
    GIT_ask_one_pp_data()->xDirection = {0, 1, 0};
    KRUNAV__dnd_set_preview_for_tests(NewPreview(1));
    ASSERT_EQ(ddm::Move(ddm::Target::GraphicsWindow, At(4, 0, 0)), 1);
    DMIDragParam_s* preview = KRUNAV__dnd_preview_for_tests();
    ASSERT_NE(preview, nullptr);
    // A right-handed frame stored row by row: x is the direction set above, z is 0, 0, 1, and y is
    // z cross x, which gives -1, 0, 0.
    const double rows[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(preview->orientation[i], rows[i]) << i;
    const Strings calls = kvhost::positioning::Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "PreviewInInactiveMode 4 0 0 0"), calls.end());
    // On a point that is no sketch point the reusable object cannot land.
    const tag_t loose = sc::Add(Entity(sc::kPoint, work));
    // The point has no owner and belongs to no sketch. The move is refused but the drag is still
    // open, so the preview stays until the leave removes it.
    EXPECT_EQ(ddm::Move(ddm::Target::GraphicsWindow, At(0, 0, 0, loose, sc::kPoint)), 0);
    ddm::Leave(ddm::Target::GraphicsWindow);
    EXPECT_EQ(KRUNAV__dnd_preview_for_tests(), nullptr);

    EXPECT_EQ(kvhost::sm::LiveBlocks(), 0u) << kvhost::sm::Report();
    EXPECT_EQ(kvhost::sm::DoubleFrees(), 0u);
}

TEST_F(GwDrop, CopiedObjectsArePastedAndTheLibraryPartClosedAgain) {
    std::string error;
    ASSERT_NE(as::NewPart("lib", root.string(), &error), NULL_TAG) << error;
    // Closed so that the drop has to load the library part from disk itself. The assembly is then
    // opened again to give the drop a part to paste into.
    as::Close(as::FindLoaded((root / "lib.prt").string()));
    ASSERT_NE(as::OpenPart((root / "asm.prt").string(), &error), NULL_TAG) << error;
    SetPart("lib.prt");
    record->type = 6;
    record->reuse_part_kind = 0;
    EXPECT_EQ(Play(At(0, 0, 0)), 1);
    // The order matters: the event is sent between "on" and "off", and the "off" shows that the
    // state is put back.
    EXPECT_EQ(kvhost::assyui::Notifications(), (Strings{"2081 on", "event 10", "2081 off"}));
    // The part was not loaded before the drop, so the drop must not leave it loaded.
    EXPECT_EQ(as::FindLoaded((root / "lib.prt").string()), NULL_TAG);
}

TEST_F(GwDrop, A2dSectionIsPastedFromTheCopyBufferAndAFailureRefusesTheDrop) {
    struct Journal : ZEV::SketchJA::ISketchUtils {
        Strings calls;
        bool fail = false;
        void BeginPaste(const double p[3]) override {
            // The call is noted before the throw, so a failed begin also appears in the list. Only
            // x is kept, cut to a whole number: a drop at 3, 0, 0 reads "begin 3".
            calls.push_back("begin " + std::to_string(static_cast<int>(p[0])));
            if (fail) throw std::runtime_error("sketch is locked");
        }
        void EndPaste() override { calls.push_back("end"); }
    } journal;
    kvhost::sketch::SetJournaling(&journal);
    const tag_t active = sc::Add(Entity(sc::kSketch, work));
    kvhost::sketch::SetActiveSketch(active);
    const tag_t feature = sc::Add(Entity(sc::kFeature, work));
    const tag_t body = sc::Add(Entity(sc::kSolidBody, work));
    // The copy buffer holds the feature, while an import takes its bodies. This link is how the
    // drop gets from one to the other.
    sc::FindMutable(feature)->data.members = {body};
    kvhost::sketch::SetCopyBuffer({feature});
    const tag_t target = sc::Add(Entity(sc::kFace, work));

    record->type = 9;
    EXPECT_EQ(Play(At(3, 0, 0, target, sc::kFace)), 1);
    ASSERT_EQ(kvhost::sketch::Pastes().size(), 1u);
    EXPECT_EQ(kvhost::sketch::Pastes()[0].features, (std::vector<tag_t>{feature}));
    EXPECT_EQ(journal.calls, (Strings{"begin 3", "end"}));

    // Where the selection takes imported objects the section's body goes there, with the
    // target as the global context for the while.
    kvhost::selection::SetImportSupported(true);
    EXPECT_EQ(Play(At(0, 0, 0, target, sc::kFace)), 1);
    EXPECT_EQ(kvhost::selection::ImportedObjects(), (std::vector<tag_t>{body}));
    // One entry holding only the target: the context was set once, by this drop and not by the
    // paste before it. No context may remain open afterwards.
    EXPECT_EQ(kvhost::selection::AlternateGlobalHistory(), (std::vector<std::vector<tag_t>>{{target}}));
    EXPECT_EQ(kvhost::selection::LiveContexts(), 0);

    // Import support is still on, so the exception strikes on the path that uses a context. It
    // must not leave the drop: the answer is 0, one severe entry is logged, the context is
    // released and EndPaste still runs.
    journal.fail = true;
    kvhost::log::ClearSeveres();
    EXPECT_EQ(Play(At(0, 0, 0, target, sc::kFace)), 0);
    ASSERT_EQ(kvhost::log::Severes().size(), 1u);
    EXPECT_EQ(kvhost::log::Severes()[0].File(), "ToolingUI_KRUNAVDnD");
    EXPECT_EQ(kvhost::selection::LiveContexts(), 0);
    EXPECT_EQ(journal.calls.back(), "end");
    // The journal is a local object, so the host must let go of it before it is destroyed.
    kvhost::sketch::SetJournaling(nullptr);
}

}  // namespace
