// Folder nodes and folder members in the shown navigator: the rows their menus
// offer by write access, the cut list, the journal and the part-safety guard;
// Define Reusable Object's guards, Build by Index Data, journal recording, Open
// of a folder member, and the paste into a folder member with its refusals.
#include "support/files.hxx"
#include "support/reset.hxx"
#include "support/tree.hxx"

#include "libraries/folder/ToolingUI_KRUNAVFolderNode.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRootNode.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/partsecurity.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/journal.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/uicomp.hxx>
#include <kvhost/ui/working.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ZEV::ToolingUI;

constexpr const char* kPart = "{\"kvhostPart\": 1, \"units\": \"mm\"}";

class FolderCommandsTest : public ::testing::Test {
public:
    std::string Path(const std::string& relative) const { return (m_dir / relative).string(); }
    fs::path m_dir;

protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        m_dir = kvtest::MakeScratchDir("folder_commands");
        ASSERT_FALSE(m_dir.empty());
        for (const char* f : {"lib/A/bolt.prt", "lib/A/nut.prt", "lib/B/keep.prt"}) kvtest::WriteFile(m_dir / f, kPart);
        KRUNAV_register_navigator();
        ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Lib", Path("lib")));
        ASSERT_TRUE(KRUNAV_open());
    }
    void TearDown() override {
        KRUNAV_close();
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }
    bool Exists(const std::string& relative) const { return fs::exists(m_dir / relative); }

    static TL_tree_list* Tree() { return KRUNAV__get_current_navigator()->AskTree(); }
    // The tree item at "Lib" or "Lib/A".
    static TL_item_s* At(const std::string& path) { return kvtest::TreeItemAt(Tree(), path); }
    static KRUNAVNode* Node(const std::string& path) { return static_cast<KRUNAVNode*>(TL_ask_node_of_item(Tree(), At(path))); }
    // Each row of the node's menu: id -> state.
    static std::map<int, int> Menu(const std::string& path) {
        std::map<int, int> rows;
        TL_menu_entry_s* menu = kvhost::treelist::OpenContextMenu(Tree(), TL_cell_t{At(path), 0});
        for (int i = 0; menu && menu[i].kind != TL_MENU_END; ++i)
            if (menu[i].kind == TL_MENU_ITEM) rows[menu[i].id] = menu[i].state;
        if (menu) kvhost::treelist::CloseContextMenu(Tree());
        return menu ? rows : std::map<int, int>{{-1, -1}};
    }
    static void Run(const std::string& path, int id) {
        ASSERT_TRUE(kvhost::treelist::RunCommand(Tree(), TL_cell_t{At(path), 0}, id));
    }
    static MemberViewWidget* Widget() { return kvhost::memberview::CurrentWidget(); }
    // The shown member of that name's position, 0 when none.
    static int Shown(const std::string& name) {
        for (int n = 1; Widget() && Widget()->ItemAt(n); ++n)
            if (Widget()->Client()->ItemName(Widget()->ItemAt(n)) == name) return n;
        return 0;
    }
    static void Select(const std::string& path) { kvhost::treelist::UserSelect(Tree(), At(path)); }
    // The rows a member's menu makes available: id -> state.
    static std::map<int, int> MemberMenu(const std::string& name) {
        std::map<int, int> rows;
        TL_menu_entry_s* menu = Widget()->Client()->ItemMenu(Widget()->ItemAt(Shown(name)));
        for (int i = 0; menu && menu[i].kind != TL_MENU_END; ++i)
            if (!(menu[i].state & TL_MENU_STATE_UNAVAILABLE)) rows[menu[i].id] = menu[i].state;
        Widget()->Client()->FreeMenu(menu);
        return rows;
    }
    // Cut (or copy) the member in its folder, then paste it onto folder B in the library's view.
    static void CutAndPasteIntoB(const std::string& folder, const std::string& member, int command = 56360) {
        Select(folder);
        ASSERT_NE(0, Shown(member)) << member;
        ASSERT_TRUE(Widget()->Command(Shown(member), command));
        Select("Lib");
        ASSERT_TRUE(Widget()->Command(Shown("B"), 56362));
    }
    static int CutCount() { return KRUNAV__get_current_navigator()->GetNumCutItems(); }
};

constexpr int kGreyed = 144, kDefine = 56339, kPaste = 56362, kRecord = 56365, kStop = 56366;

TEST_F(FolderCommandsTest, FolderMenusFollowWriteAccessAndTheCutList) {
    Select("Lib/A");
    std::map<int, int> rows = Menu("Lib/A");
    EXPECT_EQ(kGreyed, rows[kPaste]);          // nothing cut yet
    EXPECT_EQ(128, rows[kDefine]);
    EXPECT_EQ(0, rows[kRecord]);
    EXPECT_EQ(64, rows[kStop]);
    EXPECT_EQ(64, rows[56402]);                // Build by Index Data belongs to user-defined-feature folders
    ASSERT_TRUE(Widget()->Command(Shown("bolt"), 56361));
    EXPECT_EQ(0, Menu("Lib/B")[kPaste]);
    EXPECT_EQ(0, Menu("Lib")[kPaste]);

    // A folder the user may not write: every row that would change it is greyed.
    kvhost::cfi::DenyWriteAccess(Path("lib/B"));
    rows = Menu("Lib/B");
    for (int id : {kDefine, kPaste, 56325, 56363, 56364}) EXPECT_EQ(kGreyed, rows[id]) << id;
    EXPECT_EQ(16, rows[kRecord]);
    kvhost::cfi::DenyWriteAccess(Path("lib"));
    rows = Menu("Lib");
    for (int id : {kDefine, kPaste, 56325}) EXPECT_EQ(kGreyed, rows[id]) << id;
    EXPECT_EQ(0, rows[56323]);                 // the root's own rows stay
}

TEST_F(FolderCommandsTest, SeveralMembersGoOnTheCutListAsCopyOnlyFor56361) {
    Select("Lib/A");
    MemberViewApp* view = KRUNAV_get_member_view_app(nullptr);
    ASSERT_TRUE(view);
    auto* bolt = static_cast<MemberViewItem*>(ZEV::OM::TAG_ask_pointer_of_tag(Widget()->ItemAt(Shown("bolt"))));
    auto* nut = static_cast<MemberViewItem*>(ZEV::OM::TAG_ask_pointer_of_tag(Widget()->ItemAt(Shown("nut"))));
    for (auto [command, moveType] : {std::pair{56361, 0}, std::pair{56360, 1}, std::pair{56399, 1}}) {
        KRUNAV_cut_copy_multiple_items(view, {bolt, nullptr, nut}, command);
        EXPECT_EQ(2, CutCount()) << command;
        EXPECT_EQ(moveType, KRUNAV__get_current_navigator()->GetMoveItemType()) << command;
    }
    KRUNAV_cut_copy_multiple_items(view, {}, 56361);   // nothing given: the list stays
    EXPECT_EQ(2, CutCount());
}

TEST_F(FolderCommandsTest, JournalRowsFollowTheRecordingAndRecordingWritesTheScript) {
    kvhost::user::QueueAnswer(UICOMP_RECORD_JOURNAL_CLASS, "1bad name.py");   // refused twice over, asked again
    kvhost::user::QueueAnswer(UICOMP_RECORD_JOURNAL_CLASS, "drill.py");
    Run("Lib/A", kRecord);
    ASSERT_EQ((std::vector<std::string>{Path("lib/A/drill.py")}), kvhost::journal::Recordings());
    EXPECT_EQ(2u, [] {
        std::size_t n = 0;
        for (const kvhost::user::Shown& s : kvhost::user::Transcript()) n += s.title == "Journal Record";
        return n;
    }());
    std::map<int, int> here = Menu("Lib/A"), there = Menu("Lib/B");
    EXPECT_EQ(64, here[kRecord]);
    EXPECT_EQ(0, here[kStop]);
    EXPECT_EQ(16, there[kRecord]);
    EXPECT_EQ(64, there[kStop]);

    Run("Lib/A", kStop);
    EXPECT_EQ(JAM_JOURNAL_IDLE, JAM_get_journal_state());
    EXPECT_EQ("# Journal recorded by kvhost\nimport kvjournal\n\n", kvtest::ReadFile(Path("lib/A/drill.py")));
    EXPECT_TRUE(ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance()->GetCachedJournalFileData().fileName.IsEmpty());
    Select("Lib/A");
    EXPECT_NE(0, Shown("drill"));   // the folder shows the new script

    // An existing script is overwritten only when the user says so.
    kvhost::user::QueueAnswer(UICOMP_RECORD_JOURNAL_CLASS, "drill.py");
    Run("Lib/A", kRecord);
    EXPECT_EQ(1u, kvhost::journal::Recordings().size());
}

TEST_F(FolderCommandsTest, DefineIsGuardedAndAPartUnsafeToOpenTakesTheFolderRows) {
    kvhost::partsecurity::SetDisplayPartsBlocked(true);
    Run("Lib/A", kDefine);
    EXPECT_EQ((std::vector<int>{4}), kvhost::partsecurity::BlockedErrors());
    kvhost::partsecurity::SetDisplayPartsBlocked(false);

    kvhost::partsecurity::SetSafeFor2DSection(false);
    EXPECT_EQ(kGreyed, Menu("Lib/A")[kPaste]);   // no navigator dialog: still offered
    kvhost::working::SetGlobalDialogOpen(true);
    EXPECT_EQ((std::map<int, int>{{-1, -1}}), Menu("Lib/A"));
    kvhost::working::SetGlobalDialogOpen(false);
}

TEST_F(FolderCommandsTest, BuildByIndexDataTwiceLeavesTheFolderAsItWas) {
    auto* folder = static_cast<MemberViewItem*>(Node("Lib/A")->AskObject());
    Run("Lib/A", 56402);
    folder = static_cast<MemberViewItem*>(Node("Lib/A")->AskObject());
    EXPECT_EQ(2, folder->GetMemberViewItemFlag());
    EXPECT_EQ(1000u, TL_ask_item_state(Tree(), At("Lib/A"), TL_state_image));
    Run("Lib/A", 56402);
    folder = static_cast<MemberViewItem*>(Node("Lib/A")->AskObject());
    EXPECT_EQ(0, folder->GetMemberViewItemFlag());
    EXPECT_EQ(0u, TL_ask_item_state(Tree(), At("Lib/A"), TL_state_image));
}

TEST_F(FolderCommandsTest, OpenOfAFolderMemberSelectsItsNodeUnlessADialogIsOpen) {
    Select("Lib");
    EXPECT_EQ((std::map<int, int>{{56331, 4}}), MemberMenu("A"));
    kvhost::working::SetGlobalDialogOpen(true);
    EXPECT_TRUE(MemberMenu("A").empty());
    Widget()->Client()->ItemDefaultAction(Widget()->ItemAt(Shown("A")));
    EXPECT_EQ(Node("Lib"), KRUNAV__get_current_navigator()->AskSelNode());
    kvhost::working::SetGlobalDialogOpen(false);
    Widget()->Client()->ItemDefaultAction(Widget()->ItemAt(Shown("A")));
    EXPECT_EQ(Node("Lib/A"), KRUNAV__get_current_navigator()->AskSelNode());
    EXPECT_NE(0, Shown("bolt"));
}

TEST_F(FolderCommandsTest, PasteIntoAFolderMemberMovesTheFilesOrRefuses) {
    // A member with its description, the data file it names and an HTML page beside it.
    kvtest::WriteFile(m_dir / "lib/A/nut.krx",
                      "<ReuseComponent DisplayName=\"Nut\"><DataFile>nut.xls</DataFile>"
                      "<DiagramImage>../../outside.bmp</DiagramImage></ReuseComponent>");
    kvtest::WriteFile(m_dir / "lib/A/nut.xls", "data");
    kvtest::WriteFile(m_dir / "lib/A/nut.html", "<p>nut</p>");
    kvtest::WriteFile(m_dir / "outside.bmp", "picture");
    CutAndPasteIntoB("Lib/A", "nut");
    for (const char* f : {"lib/B/nut.prt", "lib/B/nut.krx", "lib/B/nut.xls", "lib/B/nut.html"}) EXPECT_TRUE(Exists(f)) << f;
    for (const char* f : {"lib/A/nut.prt", "lib/A/nut.krx", "lib/A/nut.xls", "lib/A/nut.html"}) EXPECT_FALSE(Exists(f)) << f;
    // The picture it names outside the library stays where it is.
    EXPECT_TRUE(Exists("outside.bmp"));
    EXPECT_FALSE(Exists("lib/B/outside.bmp"));
    EXPECT_EQ(0, CutCount());
    Select("Lib");
    EXPECT_EQ(0u, MemberMenu("B").count(kPaste));   // used up: nothing to paste now
    Select("Lib/B");
    EXPECT_NE(0, Shown("nut"));

    struct Case {
        const char* what;
        std::function<void(FolderCommandsTest&)> arrange;
        std::vector<std::string> kept, absent;
    } cases[] = {
        {"a read-only target", [](FolderCommandsTest& t) { kvhost::cfi::DenyWriteAccess(t.Path("lib/B")); },
         {"lib/A/bolt.prt"}, {"lib/B/bolt.prt"}},
        {"a read-only source of a cut", [](FolderCommandsTest& t) { kvhost::cfi::DenyWriteAccess(t.Path("lib/A")); },
         {"lib/A/bolt.prt"}, {"lib/B/bolt.prt"}},
        {"a name the target holds, not replaced",
         [](FolderCommandsTest& t) {
             kvtest::WriteFile(t.m_dir / "lib/B/bolt.prt", "{\"kvhostPart\": 1, \"units\": \"inch\"}");
             kvhost::user::QueueAnswer("KRUNAV_confirm_part_replace", "no");
         },
         {"lib/A/bolt.prt"}, {}},
        {"a companion that cannot go: everything goes back",
         [](FolderCommandsTest& t) {
             kvtest::WriteFile(t.m_dir / "lib/A/bolt.html", "mine");
             kvtest::WriteFile(t.m_dir / "lib/B/bolt.html", "theirs");
         },
         {"lib/A/bolt.prt", "lib/A/bolt.html"}, {"lib/B/bolt.prt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvhost::cfi::Reset();
        c.arrange(*this);
        CutAndPasteIntoB("Lib/A", "bolt");
        for (const std::string& f : c.kept) EXPECT_TRUE(Exists(f)) << f;
        for (const std::string& f : c.absent) EXPECT_FALSE(Exists(f)) << f;
        if (Exists("lib/B/bolt.html")) {
            EXPECT_EQ("theirs", kvtest::ReadFile(m_dir / "lib/B/bolt.html"));
        }
        EXPECT_EQ(0, CutCount());
        fs::remove(m_dir / "lib/B/bolt.prt");
        fs::remove(m_dir / "lib/A/bolt.html");
        fs::remove(m_dir / "lib/B/bolt.html");
    }
}

}  // namespace
