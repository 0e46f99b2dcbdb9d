// A reusable object dragged over the graphics window: the handlers build the live
// preview on the first move, keep it off the pickable objects, and take it away
// on leave and on drop, leaving no record, preview or kernel body behind.
#include "memberview/ToolingUI_KRUNAVDnD.hxx"
#include "support/files.hxx"
#include "support/reset.hxx"

#include <kvhost/model/assembly.hxx>
#include <kvhost/ui/ddm.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/ui/selection.hxx>
#include <kvhost/core/sm.hxx>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;
namespace ddm = kvhost::ddm;
namespace gk = kvhost::gk;

namespace {

// Every test starts from a reset host with an assembly as the work part, a one-body library part
// on disk and a drag record naming it. The mark count and block tracking come last, so the set-up
// stays out of the balance checked afterwards.
class GwPreview : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        root = kvtest::MakeScratchDir("gwpreview");
        ASSERT_FALSE(root.empty());
        kvtest::WriteFile(root / "lib" / "block.prt", R"({"kvhostPart": 1, "units": "mm", "bodies": [
            {"name": "A", "box": [0, 0, 0, 10, 10, 10]}]})");
        std::string error;
        work = kvhost::assembly::NewPart("asm", root.string(), &error);
        ASSERT_NE(work, NULL_TAG) << error;
        KRUNAV_init_dnd();
        std::memset(&record, 0, sizeof record);
        // The record was zeroed above and at most size minus one characters are copied, so the
        // path ends in a zero byte even when it fills the field.
        std::strncpy(record.part_name, (root / "lib" / "block.prt").c_str(), sizeof record.part_name - 1);
        record.type = 6;
        record.reuse_part_kind = 1;
        record.native_root = 1;
        undoMarks = kvhost::om::MarkCount();
        kvhost::sm::ResetTracking();
        kvhost::sm::SetTracking(true);
    }
    void TearDown() override {
        // Read before the host is reset, so the counts describe what the drag itself left behind.
        EXPECT_EQ(kvhost::sm::LiveBlocks(), 0u) << kvhost::sm::Report();
        EXPECT_EQ(kvhost::sm::DoubleFrees(), 0u);
        kvhost::sm::SetTracking(false);
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(root);
    }
    // The record is a fixture member and so outlives the drag it is handed to. A failed ASSERT
    // leaves only this helper; the test body then runs on into its own checks.
    void EnterAndMove(double x) {
        ASSERT_TRUE(ddm::BeginDrag("ReuseNavigatorDrag", &record, sizeof record));
        ASSERT_EQ(ddm::Enter(ddm::Target::GraphicsWindow), 1);
        ASSERT_EQ(ddm::Move(ddm::Target::GraphicsWindow, At(x)), 1);
    }
    static SEL_selected_object_s At(double x) { return SEL_selected_object_s{NULL_TAG, 0, {x, 0, 0}}; }
    // Answers -1 unless exactly one preview body exists, an x no test drags to. The block's low
    // corner lies at x 0 in its file, so after a move to 20 its box starts at 20.
    static double ShownX() {
        const std::vector<tag_t> bodies = gk::PreviewBodies();
        return bodies.size() == 1 ? gk::WorldBox(ES_solid_ask_solidane_tag(bodies[0]))[0] : -1;
    }

    fs::path root;
    tag_t work = NULL_TAG;
    KRUNAV_drag_data_s record;
    int undoMarks = 0;
};

TEST_F(GwPreview, MovesBuildThePreviewAndLeaveTakesItAway) {
    // Counted before the drag loads the library part, whose single body explains the + 1 allowed
    // below.
    const int kernelBodies = gk::LiveKernelBodies();
    EnterAndMove(20);
    ASSERT_EQ(gk::PreviewBodies().size(), 1u);
    EXPECT_NEAR(ShownX(), 20, 1e-9);
    ASSERT_EQ(ddm::Move(ddm::Target::GraphicsWindow, At(35)), 1);
    EXPECT_EQ(gk::PreviewBodies().size(), 1u);
    EXPECT_NEAR(ShownX(), 35, 1e-9);

    // The preview's own faces are never offered as drop targets.
    const FilterManager* filter = kvhost::selection::GraphicsWindowFilter();
    const std::vector<tag_t> faces = ES_solid_ask_faces(gk::PreviewBodies()[0]);
    ASSERT_FALSE(faces.empty());
    EXPECT_FALSE(filter->Accepts(faces[0]));

    ddm::Leave(ddm::Target::GraphicsWindow);
    ddm::EndDrag();
    EXPECT_TRUE(gk::PreviewBodies().empty());
    // The library part's own bodies are all that is left in the kernel.
    EXPECT_LE(gk::LiveKernelBodies(), kernelBodies + 1);
    EXPECT_EQ(kvhost::om::MarkCount(), undoMarks);
}

TEST_F(GwPreview, LeaveClosesThePartTheDragOpenedAndOnlyThat) {
    const std::string lib = (root / "lib" / "block.prt").string();
    // The drag-opened case runs first: a part the user opened stays loaded after its pass and
    // would hide whether the drag opened and closed one.
    for (const bool openedByUser : {false, true}) {
        SCOPED_TRACE(openedByUser ? "opened by the user first" : "opened by the drag");
        if (openedByUser) {
            ASSERT_NE(kvhost::assembly::LoadPart(lib), NULL_TAG);
        }
        EnterAndMove(20);
        ASSERT_NE(kvhost::assembly::FindLoaded(lib), NULL_TAG);
        ddm::Leave(ddm::Target::GraphicsWindow);
        ddm::EndDrag();
        EXPECT_EQ(kvhost::assembly::FindLoaded(lib) != NULL_TAG, openedByUser);
        // Empty in both passes although the work part is loaded, so this is not the list of loaded
        // parts.
        EXPECT_TRUE(KRU_get_all_open_part().empty());
        EXPECT_EQ(CONTEXT_ask_work_part(), work);
    }
}

TEST_F(GwPreview, ADropTakesThePreviewAwayWithoutALeave) {
    EnterAndMove(5);
    ASSERT_EQ(gk::PreviewBodies().size(), 1u);
    ddm::Drop(ddm::Target::GraphicsWindow, At(5));   // the drop ends the drag: no leave follows
    EXPECT_TRUE(gk::PreviewBodies().empty());

    // The next drag starts a preview of its own.
    EnterAndMove(7);
    // The x differs from the first drag's, so a preview left over at 5 would show as a wrong
    // position or, beside a new one, as -1.
    EXPECT_NEAR(ShownX(), 7, 1e-9);
    ddm::Drop(ddm::Target::GraphicsWindow, At(7));
    EXPECT_TRUE(gk::PreviewBodies().empty());
}

}  // namespace
