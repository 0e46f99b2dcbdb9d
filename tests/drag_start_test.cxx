// Starting a drag of a member: the item hands one record under "ReuseNavigatorDrag"
// that the widget gives to the drag-and-drop manager, refusals hand out and leave
// behind nothing, and the shell's 'drag N' refuses a member that is not shown.
#include "support/reset.hxx"
#include "support/shell_run.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/ui/ddm.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/ui/working.hxx>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using ZEV::ToolingUI::MemberViewContainerItemFactory;
using ZEV::ToolingUI::MemberViewItem;
using ZEV::ToolingUI::MemberViewWidget;

namespace {

class DragStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        kvhost::ddm::Reset();
        KRUNAV__ask_module_root();
    }
    void TearDown() override {
        kvhost::sm::SetTracking(false);
        kvhost::working::SetGlobalDialogOpen(false);
        kvhost::ddm::Reset();
        kvtest::ResetHostAndSystem();
    }
    static MemberViewItem* Part(const char* name, const char* path) {
        MemberViewItem* item = MemberViewContainerItemFactory::Create(NULL_TAG);
        item->SetDescriptiveName(name);
        item->SetPathId(path);
        item->SetPartType(0);
        return item;
    }
};

TEST_F(DragStartTest, PartMemberHandsOneHostAllocatedRecord) {
    MemberViewItem* item = Part("hex_nut_m6", "/lib/Fasteners/hex_nut_m6.prt");
    int count = -1;
    char** formats = nullptr;
    int* sizes = nullptr;
    void** data = nullptr;
    kvhost::sm::ResetTracking();
    kvhost::sm::SetTracking(true);
    ASSERT_EQ(1, item->OnDragStart(MemberView_cell_t{item->Tag(), 0}, &count, &formats, &sizes, &data));
    ASSERT_EQ(1, count);
    ASSERT_TRUE(formats && sizes && data);
    EXPECT_STREQ(formats[0], "ReuseNavigatorDrag");
    EXPECT_EQ(sizes[0], 25128);
    const auto* record = static_cast<const KRUNAV_drag_data_s*>(data[0]);
    EXPECT_STREQ(record->part_name, "/lib/Fasteners/hex_nut_m6.prt");
    EXPECT_EQ(record->type, 0);
    // Three arrays, the format string and the record, all freed by the receiver.
    EXPECT_EQ(5u, kvhost::sm::LiveBlocks()) << kvhost::sm::Report();
    SM_free(formats[0]);
    SM_free(data[0]);
    SM_free(formats);
    SM_free(sizes);
    SM_free(data);
    EXPECT_EQ(0u, kvhost::sm::LiveBlocks()) << kvhost::sm::Report();
    EXPECT_EQ(0u, kvhost::sm::DoubleFrees());
}

TEST_F(DragStartTest, RefusalsAnswerNothingAndLeaveNothing) {
    struct Case {
        const char* what;
        const char* path;
        bool dialogOpen;
    };
    for (const Case& c : {Case{"no part path", "", false}, Case{"a navigator dialog open", "/lib/a.prt", true}}) {
        SCOPED_TRACE(c.what);
        MemberViewItem* item = Part("a", c.path);
        kvhost::working::SetGlobalDialogOpen(c.dialogOpen);
        int count = -1;
        char** formats = reinterpret_cast<char**>(0x10);
        int* sizes = reinterpret_cast<int*>(0x10);
        void** data = reinterpret_cast<void**>(0x10);
        kvhost::sm::ResetTracking();
        kvhost::sm::SetTracking(true);
        EXPECT_EQ(0, item->OnDragStart(MemberView_cell_t{item->Tag(), 0}, &count, &formats, &sizes, &data));
        EXPECT_EQ(0, count);
        EXPECT_EQ(nullptr, formats);
        EXPECT_EQ(nullptr, sizes);
        EXPECT_EQ(nullptr, data);
        EXPECT_EQ(0u, kvhost::sm::LiveBlocks()) << kvhost::sm::Report();
        kvhost::sm::SetTracking(false);
        kvhost::working::SetGlobalDialogOpen(false);
    }
}

TEST_F(DragStartTest, WidgetHandsTheRecordToTheManagerAndFreesTheArrays) {
    MemberViewItem* part = Part("washer_m6", "/lib/Fasteners/washer_m6.prt");
    MemberViewItem* empty = Part("broken", "");
    MemberViewWidget widget;
    widget.ShowPage({part->Tag(), empty->Tag()});
    kvhost::sm::ResetTracking();
    kvhost::sm::SetTracking(true);

    EXPECT_FALSE(widget.Drag(2));   // refused by the item
    EXPECT_FALSE(kvhost::ddm::Dragging());
    EXPECT_FALSE(widget.Drag(3));   // not shown
    ASSERT_TRUE(widget.Drag(1));
    EXPECT_EQ("ReuseNavigatorDrag", kvhost::ddm::DragFormat());

    int size = 0;
    auto* record = static_cast<KRUNAV_drag_data_s*>(DDM_get_data("ReuseNavigatorDrag", &size));
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(size, 25128);
    EXPECT_EQ(record->type, 0);
    EXPECT_STREQ(record->part_name, "/lib/Fasteners/washer_m6.prt");
    SM_free(record);
    kvhost::ddm::EndDrag();
    EXPECT_EQ(0u, kvhost::sm::LiveBlocks()) << kvhost::sm::Report();
    EXPECT_EQ(0u, kvhost::sm::DoubleFrees());
}

TEST(ShellDrag, MemberNotShownOrNotANumberIsAnError) {
    const auto home = std::filesystem::path(::testing::TempDir()) / "drag-start-shell";
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    setenv("KVHOST_HOME", home.c_str(), 1);
    ASSERT_EQ(0, kvtest::Shell(std::string("library add Examples ") + KVHOST_SOURCE_DIR + "/examples/library").status);
    const std::string open = "open; select Examples/Fasteners; ";
    for (const char* bad : {"drag 9", "drag 0", "drag x", "drag"}) {
        SCOPED_TRACE(bad);
        kvtest::ShellRun r = kvtest::Shell(open + bad);
        EXPECT_NE(0, r.status) << r.out;
    }
    kvtest::ShellRun r = kvtest::Shell(open + "drag 2");
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("dragging hex_nut_m6")) << r.out;
    // A folder among the members is never dragged.
    kvtest::ShellRun folder = kvtest::Shell("open; select Examples/Fixtures; drag 1");
    EXPECT_NE(0, folder.status) << folder.out;
    EXPECT_EQ(std::string::npos, folder.out.find("dragging")) << folder.out;
}

}  // namespace
