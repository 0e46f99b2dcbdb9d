// The journalled-interface registry and its test switches, the generic builder and
// update interfaces, the journalled session's undo marks, and the shell's `app`.
#include "support/reset.hxx"
#include "support/shell_run.hxx"
#include "shell.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/model/journalled.hxx>

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class HostJournalledTest : public ::testing::Test {
protected:
    void SetUp() override { kvtest::ResetHostAndSystem(); }
    void TearDown() override { kvtest::ResetHostAndSystem(); }
};

struct Probe : ZEV::VQOpen::IJournalled {};

// A builder whose object is one int kept for undo through a static byte save.
int g_value = 0;
struct ValueBuilder : ZEV::VQOpen::BuilderObject {
    int to = 0;
    tag_t Commit() override {
        kvhost::journalled::Step("ValueBuilder.Apply", std::to_string(to));
        UNDO_save_bytes(&g_value, sizeof g_value);
        g_value = to;
        return 7;
    }
    const char* StepName() const override { return "ValueBuilder"; }
};

TEST_F(HostJournalledTest, RegistryAnswersBuiltInsAndRegisteredInterfacesByName) {
    using JAM::ClassInitializer;
    for (const char* name : {"VQOpen.Session", "VQOpen.Builder", "VQOpen.Update", "VQOpen.PartCollection"})
        EXPECT_NE(nullptr, ClassInitializer::GetJournalledInterface(name)) << name;
    EXPECT_EQ(nullptr, ClassInitializer::GetJournalledInterface("VQOpen.Nothing"));
    EXPECT_EQ(nullptr, ClassInitializer::GetJournalledInterface(nullptr));

    Probe probe;
    ClassInitializer::RegisterJournalledInterface("VQOpen.Layout2d.Probe", &probe);
    EXPECT_EQ(&probe, ClassInitializer::GetJournalledInterface("VQOpen.Layout2d.Probe"));
    ClassInitializer::RegisterJournalledInterface("VQOpen.Layout2d.Probe", nullptr);
    EXPECT_EQ(nullptr, ClassInitializer::GetJournalledInterface("VQOpen.Layout2d.Probe"));
    ClassInitializer::RegisterJournalledInterface("VQOpen.Layout2d.Probe", &probe);
    kvhost::journalled::Reset();
    EXPECT_EQ(nullptr, ClassInitializer::GetJournalledInterface("VQOpen.Layout2d.Probe"));
    EXPECT_NE(nullptr, ClassInitializer::GetJournalledInterface("VQOpen.Session"));
    // What a host service published while loading stays.
    EXPECT_NE(nullptr, ClassInitializer::GetJournalledInterface("VQOpen.Annotations.PartSymbolFolderCollection"));
}

TEST_F(HostJournalledTest, ArmedStepThrowsOnItsCallAndTheMarkUndoesWhatWentBefore) {
    auto* session =
        dynamic_cast<ZEV::VQOpen::JournalledSession*>(JAM::ClassInitializer::GetJournalledInterface("VQOpen.Session"));
    auto* builders = dynamic_cast<ZEV::VQOpen::Builder*>(JAM::ClassInitializer::GetJournalledInterface("VQOpen.Builder"));
    ASSERT_TRUE(session && builders);
    g_value = 1;

    // The visible-mark question skips invisible marks.
    UNDO_mark_id_t visible = 0, hidden = 0;
    ASSERT_EQ(0, session->SetUndoMark(1, "Shown", &visible));
    ASSERT_EQ(0, session->SetUndoMark(0, "Inner", &hidden));
    EXPECT_NE(visible, hidden);
    EXPECT_EQ(visible, session->AskNewestVisibleUndoMark());

    // The second commit of ValueBuilder throws; the first one's change is undone to the mark.
    kvhost::journalled::ThrowAt("ValueBuilder.Commit", 1);
    auto* first = new ValueBuilder;
    first->to = 2;
    EXPECT_EQ(7u, builders->Commit(first));
    builders->Destroy(first);
    EXPECT_EQ(2, g_value);
    auto* second = new ValueBuilder;
    second->to = 3;
    EXPECT_THROW(builders->Commit(second), std::runtime_error);
    builders->Destroy(second);
    EXPECT_EQ(2, g_value);
    EXPECT_EQ(0, session->UndoToMark(hidden));
    EXPECT_EQ(1, g_value);
    EXPECT_EQ(0, session->DeleteUndoMark(hidden));
    EXPECT_FALSE(UNDO_KV_ask_mark_exist(hidden));
    EXPECT_NE(0, session->DeleteUndoMark(hidden));

    // Disarmed after it fired: the next commit goes through.
    auto* third = new ValueBuilder;
    third->to = 4;
    EXPECT_EQ(7u, builders->Commit(third));
    builders->Destroy(third);
    EXPECT_EQ(4, g_value);

    const std::vector<std::string> want{"Session.SetUndoMark 1 Shown", "Session.SetUndoMark 0 Inner",
                                        "Session.AskNewestVisibleUndoMark", "ValueBuilder.Commit",
                                        "ValueBuilder.Apply 2", "ValueBuilder.Destroy", "ValueBuilder.Commit",
                                        "ValueBuilder.Destroy", "Session.UndoToMark " + std::to_string(hidden),
                                        "Session.DeleteUndoMark " + std::to_string(hidden),
                                        "Session.DeleteUndoMark " + std::to_string(hidden), "ValueBuilder.Commit",
                                        "ValueBuilder.Apply 4", "ValueBuilder.Destroy"};
    EXPECT_EQ(want, kvhost::journalled::Steps());
}

TEST_F(HostJournalledTest, UpdateDeletesListedObjectsThroughTheHandlersAndReportsTheRest) {
    static std::set<tag_t> deleted;
    deleted.clear();
    static bool added = false;
    if (!added) {
        added = true;
        kvhost::journalled::AddDeleteHandler([](tag_t t) {
            if (t < 1000 || t > 1010) return false;
            deleted.insert(t);
            return true;
        });
    }
    auto* update = dynamic_cast<ZEV::VQOpen::Update*>(JAM::ClassInitializer::GetJournalledInterface("VQOpen.Update"));
    ASSERT_TRUE(update);
    const tag_t known[] = {1001, 1002};
    EXPECT_EQ(0, update->AddObjectsToDeleteList(2, known));
    EXPECT_EQ(0, update->DoUpdate(0));
    EXPECT_EQ((std::set<tag_t>{1001, 1002}), deleted);
    // The list was emptied; an object nothing deletes fails the update.
    const tag_t unknown[] = {5};
    EXPECT_EQ(0, update->AddObjectsToDeleteList(1, unknown));
    EXPECT_NE(0, update->DoUpdate(0));
    EXPECT_NE(0, update->AddObjectsToDeleteList(1, nullptr));
}

TEST_F(HostJournalledTest, AppCommandSetsCurrentAndBaseApplications) {
    const struct {
        std::string script;
        std::string current, base;
        bool failed;
    } cases[] = {
        {"app KV_APP_DRAFTING", "KV_APP_DRAFTING", "KV_APP_DRAFTING", false},
        {"app KV_APP_PMI KV_APP_MODELING", "KV_APP_PMI", "KV_APP_MODELING", false},
        {"app KV_APP_NOTHING", "KV_APP_MODELING", "KV_APP_MODELING", true},
        {"app KV_APP_DRAFTING KV_APP_NOTHING", "KV_APP_MODELING", "KV_APP_MODELING", true},
        {"app", "KV_APP_MODELING", "KV_APP_MODELING", true},
    };
    for (const auto& c : cases) {
        kvhost::session::Reset();
        kvshell::Shell sh;
        sh.RunInline(c.script);
        EXPECT_EQ(c.failed, sh.Failed()) << c.script;
        EXPECT_EQ(c.current, APP_ask_current_app_name().str()) << c.script;
        EXPECT_EQ(APP_get_id(c.base.c_str()), APP_ask_base_application()) << c.script;
    }
    const kvtest::ShellRun run = kvtest::Shell("app KV_APP_DRAFTING; app KV_APP_NOTHING");
    EXPECT_NE(std::string::npos, run.out.find("application KV_APP_DRAFTING\n")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("no application KV_APP_NOTHING")) << run.out;
}

}  // namespace
