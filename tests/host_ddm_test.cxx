// The stand-in's drag-and-drop manager: handlers of the dragged format called in
// the order the mouse plays them, the dragged bytes handed out as copies the
// receiver frees, and drags no handler takes refused.
#include <kvhost/ui/ddm.hxx>
#include <kvhost/core/sm.hxx>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace dd = kvhost::ddm;

namespace {

// Plays drags and drops through the dd functions and checks which registered callbacks run, in
// what order and with what data. Tests register Enter, Motion, Leave and Drop with a Recorder as
// user data; each callback casts that pointer back, appends one text line to calls, and all but
// Leave return answer, which a test sets to 0 to refuse. Recorders live on the test's stack, so
// registrations must not outlast a test: TearDown resets the manager before the next one starts.
struct Recorder {
    std::vector<std::string> calls;
    int answer = 1;
    std::vector<unsigned char> seen;   // the bytes read in the last drop
};

// Renders the target as object/type/(x,y,z). %g drops trailing zeros, so object 7 of type 70 at 1,
// 2, 3 becomes 7/70/(1,2,3) and can be compared with a short literal.
std::string Where(const SEL_selected_object_s* e) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%u/%d/(%g,%g,%g)", e->object, e->entityType, e->position[0], e->position[1],
                  e->position[2]);
    return buf;
}

// The filter is recorded as present or absent, not by its value: dd::Enter without a second
// argument gives "filter", with nullptr "nofilter".
int Enter(const char* format, void* filter, void* data) {
    auto* r = static_cast<Recorder*>(data);
    r->calls.push_back(std::string("enter ") + format + (filter ? " filter" : " nofilter"));
    return r->answer;
}
int Motion(const char* format, const SEL_selected_object_s* e, void* data) {
    auto* r = static_cast<Recorder*>(data);
    r->calls.push_back(std::string("motion ") + format + " " + Where(e));
    return r->answer;
}
void Leave(const char* format, void* data) { static_cast<Recorder*>(data)->calls.push_back(std::string("leave ") + format); }
int Drop(const char* format, const SEL_selected_object_s* e, void* data) {
    auto* r = static_cast<Recorder*>(data);
    r->calls.push_back(std::string("drop ") + format + " " + Where(e));
    int size = -1;
    // The bytes are fetched inside the callback because an accepted drop ends the drag, after
    // which they can no longer be asked for.
    auto* bytes = static_cast<unsigned char*>(DDM_get_data(format, &size));
    if (bytes) r->seen.assign(bytes, bytes + size);
    // The copy belongs to the receiver, so it is saved in seen first and then released here.
    SM_free(bytes);
    return r->answer;
}

class HostDdm : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so allocation tracking switched on by a test does not stay
    // on for the next one.
    void TearDown() override {
        dd::Reset();
        kvhost::sm::SetTracking(false);
        kvhost::sm::ResetTracking();
    }
    static SEL_selected_object_s At(tag_t object, int type, double x, double y, double z) {
        SEL_selected_object_s e;
        e.object = object;
        e.entityType = type;
        e.position[0] = x;
        e.position[1] = y;
        e.position[2] = z;
        return e;
    }
};

TEST_F(HostDdm, HandlersOfTheDraggedFormatRunInOrder) {
    Recorder gw, cw, other;
    ASSERT_EQ(DDM_GW_register_drop_handler("Rec", Enter, Motion, Leave, Drop, &gw), 0);
    ASSERT_EQ(DDM_CW_register_drop_handler("Rec", Enter, Motion, Leave, Drop, &cw), 0);
    ASSERT_EQ(DDM_GW_register_drop_handler("Other", Enter, Motion, Leave, Drop, &other), 0);
    const char record[] = "abc";
    // sizeof counts the terminating zero, so four bytes are dragged and the comparison with seen
    // below expects four.
    ASSERT_TRUE(dd::BeginDrag("Rec", record, sizeof record));

    EXPECT_EQ(dd::Enter(dd::Target::GraphicsWindow), 1);
    EXPECT_EQ(dd::Move(dd::Target::GraphicsWindow, At(7, 70, 1, 2, 3)), 1);
    EXPECT_TRUE(dd::Leave(dd::Target::GraphicsWindow));
    EXPECT_EQ(dd::Enter(dd::Target::GraphicsWindow, nullptr), 1);
    EXPECT_EQ(dd::Drop(dd::Target::GraphicsWindow, At(0, 0, 10, 0, 0)), 1);
    EXPECT_EQ(gw.calls, (std::vector<std::string>{"enter Rec filter", "motion Rec 7/70/(1,2,3)", "leave Rec",
                                                  "enter Rec nofilter", "drop Rec 0/0/(10,0,0)"}));
    EXPECT_EQ(gw.seen, std::vector<unsigned char>(record, record + sizeof record));
    EXPECT_TRUE(cw.calls.empty());
    EXPECT_TRUE(other.calls.empty());
    // The drop ended the drag.
    EXPECT_FALSE(dd::Dragging());
    EXPECT_EQ(dd::Enter(dd::Target::GraphicsWindow), 0);

    // A second drag is needed because the first drop ended the earlier one. This drop comes
    // without an Enter before it, and the handler sees the drop alone, hence one recorded call.
    ASSERT_TRUE(dd::BeginDrag("Rec", record, sizeof record));
    cw.answer = 0;
    EXPECT_EQ(dd::Drop(dd::Target::SecondTarget, At(0, 0, 0, 0, 0)), 0);   // the handler's refusal comes back
    EXPECT_EQ(cw.calls.size(), 1u);
}

TEST_F(HostDdm, DraggedBytesAreFreshCopiesFreedByTheReceiver) {
    kvhost::sm::ResetTracking();
    kvhost::sm::SetTracking(true);
    std::vector<unsigned char> record(25128);
    // Byte i holds i * 7 modulo 256, so byte 0 is 0 and byte 1 is 7, the values checked below.
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<unsigned char>(i * 7);
    ASSERT_TRUE(dd::BeginDrag("ReuseNavigatorDrag", record.data(), record.size()));
    record[0] ^= 0xFF;   // the manager holds its own copy

    int size = 0;
    auto* a = static_cast<unsigned char*>(DDM_get_data("ReuseNavigatorDrag", &size));
    auto* b = static_cast<unsigned char*>(DDM_get_data("ReuseNavigatorDrag", &size));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a, b);
    EXPECT_EQ(size, 25128);
    EXPECT_EQ(a[0], 0);
    // Byte 0 is left out of the comparison because the source was flipped to 255 after the drag
    // began, while the copy still has 0.
    EXPECT_EQ(std::memcmp(a + 1, record.data() + 1, record.size() - 1), 0);
    a[1] = 99;   // a receiver's changes stay in its copy
    EXPECT_EQ(b[1], 7);
    // Two live blocks are the two copies just handed out; the bytes the manager holds for itself
    // are not counted.
    EXPECT_EQ(kvhost::sm::LiveBlocks(), 2u);
    SM_free(a);
    SM_free(b);
    EXPECT_EQ(kvhost::sm::LiveBlocks(), 0u);
    EXPECT_EQ(kvhost::sm::DoubleFrees(), 0u);

    // Another format, or no drag at all, gives nothing.
    size = 5;
    // size was set to 5 beforehand so that the zero written on failure can be seen.
    EXPECT_EQ(DDM_get_data("Other", &size), nullptr);
    EXPECT_EQ(size, 0);
    dd::EndDrag();
    EXPECT_EQ(DDM_get_data("ReuseNavigatorDrag", &size), nullptr);
    EXPECT_EQ(kvhost::sm::LiveBlocks(), 0u);
}

TEST_F(HostDdm, DragsWithoutAHandlerAreRefused) {
    Recorder gw;
    // Incomplete registrations are refused and register nothing.
    EXPECT_NE(DDM_GW_register_drop_handler(nullptr, Enter, Motion, Leave, Drop, &gw), 0);
    EXPECT_NE(DDM_GW_register_drop_handler("", Enter, Motion, Leave, Drop, &gw), 0);
    EXPECT_NE(DDM_GW_register_drop_handler("Rec", Enter, nullptr, Leave, Drop, &gw), 0);
    EXPECT_NE(DDM_GW_register_file_drop_handler(226, Enter, Motion, Leave, nullptr, &gw), 0);
    EXPECT_FALSE(dd::HasHandler(dd::Target::GraphicsWindow, "Rec"));
    EXPECT_FALSE(dd::HasFileHandler(226));

    // The handler is registered for the other target, so everything played on the graphics window
    // below finds none.
    ASSERT_EQ(DDM_CW_register_drop_handler("Rec", Enter, Motion, Leave, Drop, &gw), 0);
    ASSERT_TRUE(dd::BeginDrag("Rec", "x", 1));
    EXPECT_EQ(dd::Enter(dd::Target::GraphicsWindow), 0);
    EXPECT_EQ(dd::Move(dd::Target::GraphicsWindow, At(1, 1, 0, 0, 0)), 0);
    EXPECT_FALSE(dd::Leave(dd::Target::GraphicsWindow));
    EXPECT_EQ(dd::Drop(dd::Target::GraphicsWindow, At(1, 1, 0, 0, 0)), 0);
    EXPECT_EQ(dd::DropFile(226, "/tmp/a.krx", At(0, 0, 0, 0, 0)), 0);
    EXPECT_TRUE(gw.calls.empty());
    EXPECT_TRUE(dd::Dragging());   // a refused drop leaves the drag under way
    EXPECT_FALSE(dd::BeginDrag("", "x", 1));
    EXPECT_FALSE(dd::BeginDrag("Rec", nullptr, 4));
}

TEST_F(HostDdm, FileDropsPlayEnterMoveDropOrLeaveOnRefusal) {
    Recorder krx;
    ASSERT_EQ(DDM_GW_register_file_drop_handler(226, Enter, Motion, Leave, Drop, &krx), 0);
    // One call plays the whole sequence, and the callbacks get the file's path where a drag passes
    // its format.
    EXPECT_EQ(dd::DropFile(226, "/lib/a.krx", At(3, 70, 1, 0, 0)), 1);
    EXPECT_EQ(krx.calls, (std::vector<std::string>{"enter /lib/a.krx filter", "motion /lib/a.krx 3/70/(1,0,0)",
                                                   "drop /lib/a.krx 3/70/(1,0,0)"}));
    krx.calls.clear();
    krx.answer = 0;
    EXPECT_EQ(dd::DropFile(226, "/lib/b.krx", At(0, 0, 0, 0, 0)), 0);
    // With answer 0 the refusal at enter stops the sequence: no motion or drop follows, but the
    // handler still gets its leave.
    EXPECT_EQ(krx.calls, (std::vector<std::string>{"enter /lib/b.krx filter", "leave /lib/b.krx"}));
    EXPECT_EQ(dd::DropFile(2, "/lib/b.prt", At(0, 0, 0, 0, 0)), 0);
}

}  // namespace
