// The work-in-progress dialog: nested scopes, the Stop answer and the host's abort
// settings around it; and the loader of the routing-components interface.
#include "navigator/ToolingUI_KRUNAVAbort.hxx"
#include "navigator/ToolingUI_RoutingInterface.hxx"
#include "support/files.hxx"
#include "support/reset.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/loader.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/ui/abort.hxx>
#include <kvhost/ui/working.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using ZEV::ToolingUI::KRUNAVAbort;

// Resets the simulated host before and after each test, because the dialog counters, queued
// answers and abort settings live outside the fixture and the tests compare absolute numbers such
// as one dialog opened.
class AbortTest : public ::testing::Test {
protected:
    void SetUp() override { kvtest::ResetHostAndSystem(); }
    void TearDown() override { kvtest::ResetHostAndSystem(); }
    // Asks through the shared instance, not through a scope object, so a poll reads the state of
    // whatever dialog is open without opening one. The answer is 1 once Stop was pressed,
    // otherwise 0.
    static int Polls() { return KRUNAVAbort::GetInstance()->GetStopResponse(); }
};

TEST_F(AbortTest, OnlyTheOutermostScopeOpensAndClosesTheDialog) {
    // The polling instance opens nothing, and without a dialog the host is not asked.
    kvhost::user::QueueAnswer(MT_WORKING_DIALOG_KEY, "stop");
    // A result of 0 would not tell a host that was not asked from one whose answer was ignored, so
    // the next check shows that the queued answer is still there.
    EXPECT_EQ(0, Polls());
    EXPECT_EQ(1u, kvhost::user::PendingAnswers(MT_WORKING_DIALOG_KEY));
    EXPECT_EQ(0, kvhost::working::DialogOpens());
    kvhost::user::ClearAnswers();
    {
        KRUNAVAbort outer;
        EXPECT_EQ(1, kvhost::working::DialogOpens());
        const kvhost::working::WorkingDialog dialog = kvhost::working::Dialog();
        EXPECT_EQ("Work in Progress", dialog.title);
        EXPECT_EQ(std::vector<std::string>{"Click Stop to interrupt\nthis operation."}, dialog.lines);
        EXPECT_EQ("&Stop", dialog.stopLabel);
        EXPECT_EQ(0, kvhost::abort::LockLevel());
        EXPECT_TRUE(kvhost::abort::KernelInterrupts());
        EXPECT_TRUE(kvhost::abort::AvoidClearFlag());
        EXPECT_EQ(&MT_ask_working_dialog_response, kvhost::abort::RegisteredResponse());
        {
            // Were either of these two objects treated as outermost, the checks after the block
            // would see a second open or a first close.
            KRUNAVAbort inner;
            KRUNAVAbort assigned;
            assigned = outer;   // takes the saved settings, not the dialog
        }
        EXPECT_TRUE(kvhost::working::Dialog().open);
        EXPECT_EQ(1, kvhost::working::DialogOpens());
        EXPECT_EQ(0, kvhost::working::DialogCloses());
    }
    EXPECT_FALSE(kvhost::working::Dialog().open);
    EXPECT_EQ(1, kvhost::working::DialogCloses());
    // Everything as it was, and the abort service no longer asks the closed dialog.
    EXPECT_EQ(1, kvhost::abort::LockLevel());
    EXPECT_FALSE(kvhost::abort::KernelInterrupts());
    EXPECT_FALSE(kvhost::abort::AvoidClearFlag());
    EXPECT_EQ(nullptr, kvhost::abort::RegisteredResponse());
    // The first four calls belong to opening and the last five to closing. The exact order
    // matters: the pending abort is cleared while interrupts are still on, and they go off last.
    EXPECT_EQ((std::vector<std::string>{"register", "lock 0", "interrupts on", "avoid-clear on", "unregister",
                                        "lock 1", "avoid-clear off", "clear", "interrupts off"}),
              kvhost::abort::Calls());
}

TEST_F(AbortTest, StopPressedByTheUserEndsALongScanAndStaysPressedUntilTheDialogCloses) {
    const std::filesystem::path dir = kvtest::MakeScratchDir("abort");
    // Ten files against three answers: a scan that ignored Stop would collect ten names.
    for (int i = 0; i < 10; ++i) kvtest::WriteFile(dir / ("m" + std::to_string(i) + ".prt"), "x");
    // The user looks on twice, then presses Stop.
    for (const char* answer : {"continue", "continue", "Stop"}) kvhost::user::QueueAnswer(MT_WORKING_DIALOG_KEY, answer);
    std::vector<std::string> scanned;
    {
        KRUNAVAbort scope;
        CFI_directory_p listing = nullptr;
        ASSERT_EQ(0, CFI_open_directory(dir.string().c_str(), CFI_LIST_WITH_KIND, &listing));
        CFI_directory_entry_s entry;
        while (CFI_read_directory(listing, &entry)) {
            // The name is stored before the poll, so the entry at which Stop is noticed counts
            // too: continue, continue, Stop gives three names.
            scanned.push_back(entry.name);
            if (KRUNAVAbort::GetInstance()->GetStopResponse() == 1) break;
        }
        CFI_close_directory(listing);
        EXPECT_EQ(3u, scanned.size());
        // Seen once, kept: the host is not asked again.
        kvhost::user::QueueAnswer(MT_WORKING_DIALOG_KEY, "continue");
        EXPECT_EQ(1, Polls());
        EXPECT_EQ(1u, kvhost::user::PendingAnswers(MT_WORKING_DIALOG_KEY));
    }
    EXPECT_EQ(0, Polls());
    {
        // A new dialog starts without the Stop of the last one.
        KRUNAVAbort again;
        // This poll meets the "continue" still queued above; a Stop carried over from the closed
        // dialog would give 1.
        EXPECT_EQ(0, Polls());
    }
    kvtest::RemoveScratchDir(dir);
}

struct Routing : ZEV::ToolingUI::IRoutingInterface {
    void DropPart(const char*, tag_t, const double*) override {}
};

TEST_F(AbortTest, TheRoutingLibraryIsLoadedOnceAndItsAbsenceIsFatalOnlyWhereItIsNeeded) {
    // Missing: a fatal internal error for those who need it, nothing for the drop.
    try {
        // Both failing lookups have to run before the module is registered below.
        ToolingUI_GetRoutingInterface();
        ADD_FAILURE() << "no internal error";
    } catch (const ZEV::Error::Internal& e) {
        EXPECT_EQ("ToolingUI_RoutingInterface", e.File());
        EXPECT_NE(std::string(e.what()).find("Could not load the library libroutingcomponents!"), std::string::npos);
    }
    EXPECT_EQ(nullptr, ToolingUI_FindRoutingInterface());

    // Static because the getters go on handing out this pointer after the first load.
    static Routing routing;
    int inits = 0;
    kvhost::loader::RegisterModule(ZEV::ToolingUI::kRoutingComponentsModule,
                                   ZEV::ToolingUI::kRoutingComponentsInitEntry, [&inits]() -> void* {
                                       ++inits;
                                       // The cast to the interface comes before the conversion to
                                       // void*, since turning void* back into IRoutingInterface*
                                       // is valid only from that same pointer type.
                                       return static_cast<ZEV::ToolingUI::IRoutingInterface*>(&routing);
                                   });
    // The failed lookups above may have counted as loads, so the check is relative: three further
    // lookups add exactly one.
    const int calls = kvhost::loader::LoadCalls(ZEV::ToolingUI::kRoutingComponentsModule);
    EXPECT_EQ(&routing, ToolingUI_GetRoutingInterface());
    EXPECT_EQ(&routing, ToolingUI_GetRoutingInterface());
    EXPECT_EQ(&routing, ToolingUI_FindRoutingInterface());
    EXPECT_EQ(calls + 1, kvhost::loader::LoadCalls(ZEV::ToolingUI::kRoutingComponentsModule));
    EXPECT_EQ(2, kvhost::loader::LastLoadMode());
    EXPECT_EQ(1, inits);
}

}  // namespace
