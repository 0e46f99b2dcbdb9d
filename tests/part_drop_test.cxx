// Dropping a dragged member into the graphics window: a part becomes a component of
// the work part at the drop point; other kinds, a missing work part and foreign
// records are refused, never reported as placed.
#include "memberview/ToolingUI_KRUNAVDnD.hxx"
#include "support/files.hxx"

#include <kvhost/model/assembly.hxx>
#include <kvhost/ui/ddm.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/model/partcontext.hxx>
#include <kvhost/core/user.hxx>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;
namespace as = kvhost::assembly;
namespace ddm = kvhost::ddm;

namespace {

class PartDrop : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        root = kvtest::MakeScratchDir("drop");
        ASSERT_FALSE(root.empty());
        std::string error;
        component = as::NewPart("bolt", root.string(), &error);
        ASSERT_NE(component, NULL_TAG) << error;
        work = as::NewPart("asm", root.string(), &error);
        ASSERT_NE(work, NULL_TAG) << error;
        record = std::make_unique<KRUNAV_drag_data_s>();
        std::memset(record.get(), 0, sizeof *record);
        const std::string path = (root / "bolt.prt").string();
        std::strncpy(record->part_name, path.c_str(), sizeof record->part_name - 1);
        record->native_root = 1;
    }
    void TearDown() override {
        ddm::Reset();
        as::Reset();
        kvhost::om::DeleteAllObjects();
        kvhost::partcontext::Reset();
        kvhost::user::Reset();
        kvtest::RemoveScratchDir(root);
    }
    fs::path root;
    tag_t component = NULL_TAG, work = NULL_TAG;
    std::unique_ptr<KRUNAV_drag_data_s> record;
};

TEST_F(PartDrop, APartBecomesAComponentAtTheDropPointAndUndoTakesItAway) {
    for (int type : {0, 2}) {   // a plain part, a native reusable component without ".krx"
        SCOPED_TRACE(type);
        record->type = type;
        const double at[3] = {1, 2, 3};
        ASSERT_EQ(KRUNAV_table_view_drop_entry(record.get(), NULL_TAG, at, NULL_TAG), 1);
        const auto components = as::Components(work);
        ASSERT_EQ(components.size(), 1u);
        EXPECT_EQ(components[0].part, component);
        EXPECT_EQ(components[0].position, (std::array<double, 3>{1, 2, 3}));
        UNDO_KV_undo_to_last_mark();
        EXPECT_TRUE(as::Components(work).empty());
    }
}

TEST_F(PartDrop, RefusedDropsAnswerNotHandledAndChangeNothing) {
    const double at[3] = {0, 0, 0};
    EXPECT_FALSE(KRUPAL_pal_item_drop_entry(nullptr, NULL_TAG, at, work));

    // A kind this drop does not place yet tells the user and answers not handled.
    for (int type : {3, 16, 20}) {
        SCOPED_TRACE(type);
        kvhost::user::ClearTranscript();
        record->type = type;
        EXPECT_EQ(KRUNAV_table_view_drop_entry(record.get(), NULL_TAG, at, NULL_TAG), 0);
        ASSERT_EQ(kvhost::user::Transcript().size(), 1u);
        EXPECT_EQ(kvhost::user::Transcript()[0].key, "KRUNAV_drop_not_handled");
    }
    // A material is never applied: the host's warning, and not handled.
    kvhost::user::ClearTranscript();
    record->type = 13;
    EXPECT_EQ(KRUNAV_table_view_drop_entry(record.get(), NULL_TAG, at, NULL_TAG), 0);
    ASSERT_EQ(kvhost::user::Transcript().size(), 1u);
    EXPECT_EQ(kvhost::user::Transcript()[0].key, "UIFW_warning");
    EXPECT_TRUE(as::Components(work).empty());
    // A reusable component with its description needs the companion library.
    const std::string krx = (root / "bolt.krx").string();
    { std::FILE* f = std::fopen(krx.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    std::strncpy(record->krx_file, krx.c_str(), sizeof record->krx_file - 1);
    record->type = 2;
    EXPECT_FALSE(KRUPAL_pal_item_drop_entry(record.get(), NULL_TAG, at, work));

    // Dropping the work part into itself is cyclic.
    record->type = 0;
    const std::string self = (root / "asm.prt").string();
    std::strncpy(record->part_name, self.c_str(), sizeof record->part_name - 1);
    EXPECT_FALSE(KRUPAL_pal_item_drop_entry(record.get(), NULL_TAG, at, work));
    EXPECT_TRUE(as::Components(work).empty());

    // Without a work part nothing is placed.
    as::Close(work);
    ASSERT_EQ(CONTEXT_ask_work_part(), NULL_TAG);
    EXPECT_EQ(KRUNAV_table_view_drop_entry(record.get(), NULL_TAG, at, NULL_TAG), 0);
}

TEST_F(PartDrop, TheGraphicsWindowTakesOnlyDragRecords) {
    KRUNAV_init_dnd();
    KRUNAV_init_dnd();   // a second start-up keeps the handlers
    ASSERT_TRUE(ddm::HasHandler(ddm::Target::GraphicsWindow, "ReuseNavigatorDrag"));

    char foreign[100] = {};
    ASSERT_TRUE(ddm::BeginDrag("ReuseNavigatorDrag", foreign, sizeof foreign));
    EXPECT_EQ(ddm::Enter(ddm::Target::GraphicsWindow), 0);
    ddm::EndDrag();

    record->type = 0;
    ASSERT_TRUE(ddm::BeginDrag("ReuseNavigatorDrag", record.get(), sizeof *record));
    SEL_selected_object_s event;
    event.position[0] = 10;
    ASSERT_EQ(ddm::Enter(ddm::Target::GraphicsWindow), 1);
    ASSERT_EQ(ddm::Move(ddm::Target::GraphicsWindow, event), 1);
    ASSERT_EQ(ddm::Drop(ddm::Target::GraphicsWindow, event), 1);
    const auto components = as::Components(work);
    ASSERT_EQ(components.size(), 1u);
    EXPECT_EQ(components[0].position, (std::array<double, 3>{10, 0, 0}));

    // The second target places at the origin; a diagramming symbol is refused there.
    ASSERT_TRUE(ddm::BeginDrag("ReuseNavigatorDrag", record.get(), sizeof *record));
    ASSERT_EQ(ddm::Enter(ddm::Target::SecondTarget), 1);
    ASSERT_EQ(ddm::Drop(ddm::Target::SecondTarget, event), 1);
    ASSERT_EQ(as::Components(work).size(), 2u);
    EXPECT_EQ(as::Components(work)[1].position, (std::array<double, 3>{0, 0, 0}));
    record->type = 21;
    ASSERT_TRUE(ddm::BeginDrag("ReuseNavigatorDrag", record.get(), sizeof *record));
    EXPECT_EQ(ddm::Enter(ddm::Target::SecondTarget), 0);
    EXPECT_EQ(ddm::Enter(ddm::Target::GraphicsWindow), 0);
}

}  // namespace
