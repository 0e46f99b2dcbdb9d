// The live preview of a reusable object dragged over the graphics window: copies of
// the library part's solids at the drop place, reused from move to move, rolled back
// on errors, removed on leave, and invisible to the user's undo history.
#include "memberview/krunav_dragdrop.hxx"
#include "support/files.hxx"
#include "support/reset.hxx"

#include <kvhost/model/assembly.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/model/partfile.hxx>
#include <kvhost/model/scene.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/model/unjournalled.hxx>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;
namespace as = kvhost::assembly;
namespace gk = kvhost::gk;
using Box = std::array<double, 6>;

namespace {

// Goes through the host's interface lookup by name, so the tests read and set the same preference
// object as the preview code. The cast gives null when the interface has another type.
ZEV::VQOpen::IntegerPreference* Preference() {
    return dynamic_cast<ZEV::VQOpen::IntegerPreference*>(
        JA_ask_unjournalled_interface("VQOpen.Preferences.SessionVisualizationVisual"));
}

// Two solids on layers 1 and 5, a facet body and a solid on layer 300: the last two
// are never previewed.
const char* kLibrary = R"({"kvhostPart": 1, "units": "%UNITS%", "bodies": [
  {"name": "A", "box": [0, 0, 0, 10, 10, 10]},
  {"name": "B", "box": [20, 0, 0, 30, 5, 5], "layer": 5},
  {"name": "MESH", "box": [0, 0, 0, 1, 1, 1], "facetted": true},
  {"name": "HIDDEN", "box": [0, 0, 0, 1, 1, 1], "layer": 300}]})";

// Replaces the first %UNITS% (7 characters) with the units name. The text must contain the
// placeholder: otherwise find returns npos and replace throws std::out_of_range.
std::string Part(const char* text, const char* units = "mm") {
    std::string s = text;
    s.replace(s.find("%UNITS%"), 7, units);
    return s;
}

// A box is the minimum x, y, z followed by the maximum x, y, z. The comparison has a tolerance
// because placements pass through rotation and unit scaling in floating point.
void ExpectBox(const Box& got, const Box& want) {
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << "coordinate " << i;
}

// Fixture with a library part on disk, a work part and a hand-filled drag record. Move and Leave
// stand in for the window handlers, while Slots and Shown read back what they left in the record.
class DragPreview : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        gk::Reset();
        root = kvtest::MakeScratchDir("preview");
        ASSERT_FALSE(root.empty());
        kvtest::WriteFile(root / "lib" / "bolt.prt", Part(kLibrary));
        std::string error;
        work = as::NewPart("asm", root.string(), &error);
        // A fatal failure here ends SetUp before the record exists, yet TearDown still runs. Leave
        // therefore has to cope with a null record.
        ASSERT_NE(work, NULL_TAG) << error;
        record = std::make_unique<KRUNAV_drag_data_s>();
        // Zeroing makes preview null, so the first Move starts without one. It also puts the
        // terminator in place that SetPart relies on.
        std::memset(record.get(), 0, sizeof *record);
        SetPart(root / "lib" / "bolt.prt");
        record->type = 6;
        record->reuse_part_kind = 1;
        record->native_root = 1;
        // Tracking starts after the set-up's own allocations, so the leak check in TearDown
        // concerns only what the test body allocates.
        kvhost::sm::ResetTracking();
        kvhost::sm::SetTracking(true);
    }
    // Leave comes first because a preview that is still held would count as live blocks. The
    // checks must read the counters before tracking is switched off and the host is reset.
    void TearDown() override {
        Leave();
        EXPECT_EQ(kvhost::sm::LiveBlocks(), 0u) << kvhost::sm::Report();
        EXPECT_EQ(kvhost::sm::DoubleFrees(), 0u);
        kvhost::sm::SetTracking(false);
        gk::Reset();
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(root);
    }

    void SetPart(const fs::path& p) {
        // strncpy fills the rest of its range with zeros, so a shorter path leaves no tail of a
        // longer earlier one. The last byte is not written and keeps the zero from SetUp.
        std::strncpy(record->part_name, p.c_str(), sizeof record->part_name - 1);
    }
    // What the graphics-window motion handler does on a move.
    void Move(double x, double y, double z, tag_t target = NULL_TAG, const double* orientation = nullptr) {
        const double at[3] = {x, y, z};
        // Nine zeros mean that no orientation is given, and the drop frame then comes from the
        // target or the work part's WCS.
        const double none[9] = {};
        KRU_DMI_update_preview(record.get(), target, at, work, orientation ? orientation : none);
    }
    // What leave and drop do with the preview.
    void Leave() {
        // Makes Leave repeatable: a test may call it itself and TearDown calls it again. It also
        // covers a test in which no move created a preview.
        if (!record || !record->preview) return;
        KRU_DMI_delete_preview(record->preview);
        // Deleting the preview removes the bodies from the scene but not the two memory blocks.
        // The array has to go before the structure, since its address is read from there.
        SM_free(record->preview->bodies);
        SM_free(record->preview);
        // Without this the next Move would take the freed block for an existing preview, and
        // TearDown would free it a second time.
        record->preview = nullptr;
    }
    // Returns one entry per slot, including NULL_TAG for a body that could not be built. No
    // preview and a preview with count 0 both give an empty vector.
    std::vector<tag_t> Slots() const {
        const DMIDragParam_s* p = record->preview;
        return p ? std::vector<tag_t>(p->bodies, p->bodies + p->count) : std::vector<tag_t>{};
    }
    // World boxes of the visible preview bodies, in slot order.
    std::vector<Box> Shown() const {
        // Empty slots and blanked bodies are skipped, so the result can be shorter than Slots and
        // its indices need not match the slot numbers.
        std::vector<Box> out;
        for (tag_t b : Slots())
            if (b && !gk::IsPreviewBlanked(b)) out.push_back(gk::WorldBox(ES_solid_ask_solidane_tag(b)));
        return out;
    }
    tag_t LibraryBody(const char* name) const {
        // Only finds a part that is already loaded, so a test must have made a Move with this
        // library first. The path is fixed to lib/bolt.prt, whatever SetPart has chosen since.
        const tag_t lib = as::FindLoaded((root / "lib" / "bolt.prt").string());
        for (tag_t b : kvhost::scene::InPart(lib, kvhost::scene::kSolidBody))
            if (kvhost::scene::Find(b)->data.name == name) return b;
        return NULL_TAG;
    }

    fs::path root;
    tag_t work = NULL_TAG;
    // The pointer owns the record alone. The preview structure and its body array are SM blocks,
    // which Leave must release before the record goes.
    std::unique_ptr<KRUNAV_drag_data_s> record;
};

TEST_F(DragPreview, BuiltOnTheFirstMoveRebuiltOnlyWhenThePositionChangesAndRemovedOnLeave) {
    Move(100, 0, 0);
    ASSERT_NE(record->preview, nullptr);
    ASSERT_EQ(Slots().size(), 2u);   // the facet body and the body on layer 300 are left out
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    // The drop point is added to the library coordinates: A runs from 0 to 10 in x and lands at
    // 100 to 110, B runs from 20 to 30 and lands at 120 to 130.
    ExpectBox(shown[0], {100, 0, 0, 110, 10, 10});
    ExpectBox(shown[1], {120, 0, 0, 130, 5, 5});
    const std::vector<tag_t> first = Slots();
    const int kernelBodies = gk::LiveKernelBodies();
    // Taking the transcript also empties it. The result is dropped here so that the next reading
    // holds only what the second move does.
    gk::TakePreviewTranscript();

    // The z coordinate differs by 1e-12, so an exact comparison of positions would rebuild here.
    // The check demands a tolerance.
    Move(100, 0, 1e-12);   // the same place: nothing is rebuilt
    EXPECT_TRUE(gk::TakePreviewTranscript().empty());

    Move(0, 50, 0);        // the preview bodies are reused at the new place
    // The tags must be the same as before, not just equal in number: the host bodies stay and only
    // the geometry behind them is exchanged.
    EXPECT_EQ(Slots(), first);
    shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    ExpectBox(shown[0], {0, 50, 0, 10, 60, 10});
    EXPECT_EQ(gk::LiveKernelBodies(), kernelBodies);   // old kernel bodies are deleted
    // A finished move must leave neither a kernel mark nor the update freeze behind. The failure
    // test below asks the same after a rollback.
    EXPECT_EQ(gk::KernelMarkCount(), 0);
    EXPECT_FALSE(PN_freeze_update(PN_FREEZE_ASK));

    // A face of a preview body is an imported body's; the library's own faces are not.
    const tag_t face = ES_solid_ask_faces(first[0]).front();
    EXPECT_TRUE(KRU_DMI_is_imported_body(record.get(), face));
    EXPECT_FALSE(KRU_DMI_is_imported_body(record.get(), ES_solid_ask_faces(LibraryBody("A")).front()));

    gk::TakePreviewTranscript();
    // Called directly and not through Leave, so the structure stays in the record. This allows the
    // deletion to be checked separately from freeing the memory.
    KRU_DMI_delete_preview(record->preview);
    // The series is opened with the number of bodies, 2. Each body then gives a gt316 entry before
    // its delete entry, in slot order, and one end closes the series.
    const std::vector<std::string> expected{"series begin 2",          "gt316 " + std::to_string(first[0]),
                                            "delete " + std::to_string(first[0]), "gt316 " + std::to_string(first[1]),
                                            "delete " + std::to_string(first[1]), "series end"};
    EXPECT_EQ(gk::TakePreviewTranscript(), expected);
    EXPECT_TRUE(gk::PreviewBodies().empty());
    EXPECT_FALSE(KRU_DMI_is_imported_body(record.get(), face));
    // The preview is deleted a second time here, now without bodies, which must do no harm.
    // Afterwards the record has no preview, and the face query must cope with that too.
    Leave();
    EXPECT_FALSE(KRU_DMI_is_imported_body(record.get(), face));
}

TEST_F(DragPreview, TheDropFrameComesFromTheGivenOrientationTheTargetOrTheWorkPartWcs) {
    // 90 degrees about z: x along y, y along -x.
    const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    // A fills 0 to 10 in x and y. The turn maps (x, y) to (-y, x), so x becomes -10 to 0 and,
    // moved by 100, 90 to 100, while y stays 0 to 10. An unturned box would start at x = 100.
    auto expectTurned = [&](tag_t target, const double* orientation) {
        Move(100, 0, 0, target, orientation);
        ASSERT_FALSE(Shown().empty());
        ExpectBox(Shown()[0], {90, 0, 0, 100, 10, 10});
        // The cases share one place and one frame. With the old preview still there, a move could
        // count as unchanged and pass without its orientation source having been used.
        Leave();
    };
    expectTurned(NULL_TAG, turned);

    kvhost::scene::EntityData csys;
    csys.type = kvhost::scene::kCoordinateSystem;
    csys.part = work;
    std::copy(turned, turned + 9, csys.matrix.begin());
    expectTurned(kvhost::scene::Add(csys), nullptr);

    // A datum CSYS feature and a point of a sketch on it give the feature's frame.
    kvhost::scene::EntityData feature;
    feature.type = kvhost::scene::kFeature;
    feature.part = work;
    feature.featureType = "DATUM_CSYS";
    const tag_t datum = kvhost::scene::Add(feature);
    // The same coordinate system is added again, now owned by the datum feature. The feature has
    // no matrix set itself, so the frame has to be found through what it owns.
    csys.owner = datum;
    kvhost::scene::Add(csys);
    kvhost::scene::EntityData sketch;
    sketch.type = kvhost::scene::kSketch;
    sketch.part = work;
    sketch.owner = datum;
    kvhost::scene::EntityData point;
    point.type = kvhost::scene::kPoint;
    point.part = work;
    // Builds the chain point, sketch, datum feature. The search has to climb two owners before it
    // reaches something with a frame.
    point.owner = kvhost::scene::Add(sketch);
    expectTurned(datum, nullptr);
    expectTurned(kvhost::scene::Add(point), nullptr);

    // Without a target, and over one that gives no orientation (a point outside any
    // sketch, a body), the work part's WCS orients the drop.
    kvhost::scene::FindMutable(ES_find_wcs_in_part(work))->data.matrix = csys.matrix;
    // The WCS is turned only now. Had it been turned earlier, the cases above could have passed
    // through this fallback instead of through their own targets.
    expectTurned(NULL_TAG, nullptr);
    kvhost::scene::EntityData loose;
    loose.type = kvhost::scene::kPoint;
    loose.part = work;
    expectTurned(kvhost::scene::Add(loose), nullptr);
    loose.type = kvhost::scene::kSolidBody;
    expectTurned(kvhost::scene::Add(loose), nullptr);
}

TEST_F(DragPreview, ThePlacementIsScaledFromWorkPartUnitsIntoTheLibraryPart) {
    struct Case {
        const char* library;
        const char* work;
        // With an mm library and an inch work part, 10 inches are 254 mm, and the factor 2 makes
        // that 508. The other way round, 10 mm give 20 / 25.4, about 0.787. Equal units leave just
        // the factor, 20.
        double x;   // where the drop at x = 10 lands, with a kernel scale factor of 2
    } cases[] = {{"mm", "inch", 10 * 2 * 25.4}, {"inch", "mm", 10 * 2 / 25.4}, {"mm", "mm", 20}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.library) + " into " + c.work);
        // Each case has its own directory because the units are part of the file's content. The
        // file name stays bolt.prt throughout.
        const fs::path lib = root / ("lib" + std::to_string(n)) / "bolt.prt";
        kvtest::WriteFile(lib, Part(kLibrary, c.library));
        std::string error;
        work = as::NewPart("asm" + std::to_string(n++), root.string(), &error);
        ASSERT_NE(work, NULL_TAG) << error;
        as::Find(work)->data.units = std::string(c.work) == "mm" ? kvhost::part::Units::Millimetre
                                                                  : kvhost::part::Units::Inch;
        SetPart(lib);
        // Asking for the part by file name yields its tag before the first move, so the scale
        // factor is in place when the preview is built.
        gk::SetScaleFactors(KRU_ask_part_of_filename_new(lib.c_str(), 1), 1, 2);
        Move(10, 0, 0);
        ASSERT_FALSE(Shown().empty());
        // Body A starts at x = 0 in the library, so the lower x of its box is the scaled drop
        // point itself.
        EXPECT_NEAR(Shown()[0][0], c.x, 1e-9);
        Leave();
        // The next case uses another bolt.prt. A loaded part of the same file name from a
        // different directory prevents a preview, as a later test shows, so this one must be
        // closed first.
        as::Close(as::FindLoaded(lib.string()));
    }
}

// The failed body keeps its slot as NULL_TAG, so slot 0 still belongs to A. The move itself
// succeeds and one error is logged, in contrast to the rollback in the next test.
TEST_F(DragPreview, AnEngineErrorInItsRangeLeavesThatBodyOut) {
    gk::SetEngineFault(gk::EngineFault::Coded, 3915123, 1);   // the second body fails
    Move(5, 0, 0);
    const std::vector<tag_t> slots = Slots();
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_NE(slots[0], NULL_TAG);
    EXPECT_EQ(slots[1], NULL_TAG);
    const auto severes = kvhost::log::Severes();
    ASSERT_EQ(severes.size(), 1u);
    EXPECT_EQ(severes[0].Code(), 3915123);
    EXPECT_EQ(severes[0].File(), "krunav_dragdrop");
}

TEST_F(DragPreview, AnyOtherFailureRollsBackAndKeepsThePreviousPreview) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. Each case arms
        // its own fault just before its move.
        void (*arm)();
        const char* message;   // part of the reported error
    } cases[] = {
        {"plain exception", [] { gk::SetEngineFault(gk::EngineFault::Standard, 0, 1); }, "engine failure"},
        {"code out of range", [] { gk::SetEngineFault(gk::EngineFault::Coded, 17, 1); }, "cannot build"},
        {"body known to the host", [] { gk::SetEngineFault(gk::EngineFault::KnownBody, 0, 1); },
         "Cannot Modify existing body for preview use delta preview"},
        {"after the mark is gone", [] { gk::FailNextReassign(); }, "reassign failed"},
    };
    // This preview must survive the failures below: tags, boxes and the number of kernel bodies
    // are compared with the values taken here.
    Move(100, 0, 0);
    const auto before = Shown();
    const std::vector<tag_t> slots = Slots();
    const int kernelBodies = gk::LiveKernelBodies();
    double x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvhost::log::ClearSeveres();
        c.arm();
        // The moves go to x = 7, 14, 21 and 28. Each differs from the last place shown, 100, so a
        // build is really attempted and not skipped as unchanged.
        Move(x += 7, 0, 0);
        EXPECT_EQ(Slots(), slots);
        const auto after = Shown();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) ExpectBox(after[i], before[i]);
        EXPECT_EQ(gk::LiveKernelBodies(), kernelBodies);   // nothing half-built is left
        // In the known-body case the rollback meets a body the host already knows. Cleaning up
        // must not take the library's own body with it.
        EXPECT_TRUE(GK_ENTITY_is(es7010_occ(LibraryBody("A"))));
        EXPECT_EQ(gk::KernelMarkCount(), 0);
        EXPECT_FALSE(PN_freeze_update(PN_FREEZE_ASK));
        const auto severes = kvhost::log::Severes();
        ASSERT_EQ(severes.size(), 1u);
        EXPECT_EQ(severes[0].File(), "krunav_dragdrop");
        EXPECT_NE(severes[0].Message().find(c.message), std::string::npos) << severes[0].Message();
    }
    // Succeeds without anything being armed or reset, so a failed move must not block later ones.
    Move(0, 0, 0);   // the next move builds again
    ExpectBox(Shown()[0], {0, 0, 0, 10, 10, 10});
}

TEST_F(DragPreview, NoBodiesMeansNoPreviewAndNothingLeftBehind) {
    Move(100, 0, 0);
    ASSERT_EQ(Shown().size(), 2u);
    // The library's solids leave the previewed layers: the old preview must not stay.
    for (const char* name : {"A", "B"}) kvhost::scene::FindMutable(LibraryBody(name))->data.layer = 0;
    // The place has to change, or the move would be skipped before the missing bodies are noticed.
    // The structure stays in the record with count 0.
    Move(0, 0, 0);
    EXPECT_EQ(record->preview->count, 0);
    EXPECT_TRUE(gk::PreviewBodies().empty());
    Leave();

    // A body without faces ends the build; the body built before it goes too.
    const fs::path lib = root / "bare" / "plate.prt";
    // EMPTY has no box and therefore no faces. It comes second, so A's copy already exists when
    // the build ends.
    kvtest::WriteFile(lib, R"({"kvhostPart": 1, "units": "mm", "bodies": [
        {"name": "A", "box": [0, 0, 0, 1, 1, 1]}, {"name": "EMPTY"}]})");
    SetPart(lib);
    const int kernelBodies = gk::LiveKernelBodies();
    Move(1, 2, 3);
    EXPECT_EQ(record->preview->count, 0);
    // The count was taken before the library was loaded. The part itself adds two kernel bodies, A
    // and EMPTY; a third would be the leftover copy of A.
    EXPECT_EQ(gk::LiveKernelBodies(), kernelBodies + 2);   // only the two library bodies' own
}

TEST_F(DragPreview, NoPreviewOfAnotherVersionOrOfTheWorkPartItself) {
    kvtest::WriteFile(root / "old" / "bolt.prt", Part(kLibrary));
    // Same file name, other directory: loaded first, it stands in the way of the part named in the
    // record.
    const tag_t other = as::LoadPart((root / "old" / "bolt.prt").string());
    ASSERT_NE(other, NULL_TAG);
    Move(1, 0, 0);
    EXPECT_EQ(record->preview, nullptr);
    as::Close(other);

    SetPart(root / "asm.prt");
    Move(2, 0, 0);
    ASSERT_NE(record->preview, nullptr);
    // Unlike the case above, where the record gets no preview at all, dragging the work part into
    // itself leaves a structure with no bodies.
    EXPECT_EQ(record->preview->count, 0);
    EXPECT_TRUE(gk::PreviewBodies().empty());
}

TEST_F(DragPreview, ADragSessionLeavesTheUsersUndoHistoryAndPreferenceAsTheyWere) {
    const tag_t nut = as::NewPart("nut", root.string());
    as::OpenPart((root / "asm.prt").string());
    // Set before the component is added, so undoing to this mark removes the component. The last
    // check depends on this order.
    UNDO_KV_set_mark("Add Component", UNDO_visible);
    const double at[3] = {0, 0, 0};
    ASSERT_NE(KRU_add_member_to_assembly(nut, work, at, nullptr, "", "", -1), NULL_TAG);
    const int marks = kvhost::om::MarkCount();
    // Making a partition other than the default one current lets the test see whether the drag
    // puts its bodies in the default partition and afterwards returns to the user's.
    const int userPartition = UNDO_PS_create_partition();
    UNDO_PS_set_current_partition(userPartition);
    Preference()->Set(0);
    const int updates = gk::UpdateCount();

    Move(1, 0, 0);
    EXPECT_EQ(Preference()->Ask(), 1);
    for (tag_t b : Slots()) EXPECT_EQ(gk::PartitionOf(ES_solid_ask_solidane_tag(b)), UNDO_PS_ask_default_partition());
    Move(2, 0, 0);
    Move(3, 0, 0);
    // Three moves to three different places give one update each, and the last update covers
    // exactly the preview's bodies.
    EXPECT_EQ(gk::UpdateCount(), updates + 3);
    EXPECT_EQ(gk::LastUpdated(), Slots());
    Leave();

    EXPECT_EQ(Preference()->Ask(), 0);
    EXPECT_EQ(UNDO_PS_ask_current_partition(), userPartition);
    EXPECT_EQ(kvhost::om::MarkCount(), marks);
    EXPECT_EQ(kvhost::om::LastMarkName(), "Add Component");
    // Undoes to the last mark only. A mark left over from the drag would be hit instead, and the
    // component would still be there.
    UNDO_KV_undo_to_last_mark();
    EXPECT_TRUE(as::Components(work).empty());
}

TEST_F(DragPreview, PartFilesCarryBodyGeometryFramesAndSketches) {
    const char* text = R"({"kvhostPart": 1, "units": "mm",
        "bodies": [{"name": "A", "box": [0, 0, 0, 1, 2, 3], "layer": 7, "facetted": true}, {"name": "S"}],
        "wcs": {"origin": [1, 2, 3], "matrix": [0, 1, 0, -1, 0, 0, 0, 0, 1]},
        "sketches": [{"name": "SKETCH_000", "origin": [0, 0, 5]}]})";
    kvhost::part::PartFile p;
    std::string error;
    ASSERT_TRUE(kvhost::part::Parse(text, &p, &error)) << error;
    kvhost::part::PartFile again;
    ASSERT_TRUE(kvhost::part::Parse(kvhost::part::Serialize(p), &again, &error)) << error;
    // The same checks run on the parsed text and on the result of serializing and parsing it
    // again, so a field lost in writing shows up in the second pass.
    for (const auto* q : {&p, &again}) {
        ASSERT_EQ(q->bodies.size(), 2u);
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // macro's arguments at the commas inside the braces.
        EXPECT_EQ(q->bodies[0].box, (Box{0, 0, 0, 1, 2, 3}));
        EXPECT_EQ(q->bodies[0].layer, 7);
        EXPECT_TRUE(q->bodies[0].facetted);
        EXPECT_FALSE(q->bodies[1].box.has_value());
        ASSERT_TRUE(q->wcs.has_value());
        EXPECT_EQ(q->wcs->origin, (std::array<double, 3>{1, 2, 3}));
        ASSERT_EQ(q->sketches.size(), 1u);
        EXPECT_EQ(q->sketches[0].frame.origin, (std::array<double, 3>{0, 0, 5}));
        EXPECT_TRUE(q->extra.empty());
    }
    EXPECT_FALSE(kvhost::part::Parse(R"({"kvhostPart": 1, "units": "mm",
        "bodies": [{"name": "A", "box": [0, 0, 0, -1, 2, 3]}]})", &p, &error));
    // The maximum x of -1 lies below the minimum of 0. The message names the place in the file as
    // a path with a zero-based index.
    EXPECT_EQ(error, "bodies/0/box: a minimum lies above its maximum");
}

}  // namespace
