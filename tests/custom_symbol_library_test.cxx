// The custom symbol library in process: directory listings and symbol names, the
// application filter of disk libraries, folder menus over write access, editor and
// application states, disk rename and delete with their messages and confinement,
// symbol paste, and the part symbol folders changed through journalled builders
// (a throwing step leaves the part at its mark).
#include "support/files.hxx"
#include "support/inprocess_shell.hxx"
#include "support/tree.hxx"

#include "libraries/drafting/AnnotUI_KRUNAVCustomSymbolUtils.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVCustomSymbolNode.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVCustomSymbolRules.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVPartSymbolNode.hxx"
#include "libraries/drafting/ToolingUI_MemberViewNativeFolderItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewNativeSymbolItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewPDFolderItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewPDSymbolItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewPartFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/annot/annot.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/dbobject.hxx>
#include <kvhost/model/journalled.hxx>
#include <kvhost/model/pdm.hxx>
#include <kvhost/model/pdmsymbols.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/core/callback.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/working.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ZEV::ToolingUI;

// Builds the smallest part text that carries a symbol name. The name goes in unescaped, so a quote
// or backslash in it would break the JSON. The paste test also uses the result as the expected
// file content.
std::string Symbol(const std::string& name) {
    return "{\"kvhostPart\": 1, \"units\": \"mm\", \"customSymbol\": {\"name\": \"" + name + "\"}}";
}

// Base fixture: one in-process shell and one scratch folder per test. The library folder under the
// scratch folder is not made here; a test brings it into being by writing files or folders below
// it.
class CustomSymbolTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_shell = std::make_unique<kvtest::InProcessShell>();
        m_dir = kvtest::MakeScratchDir("symbols");
        kvhost::settings::SetDefaultLogical("KRU_DISPLAY_Symbol_LIB", true);
    }
    // The shell goes first, while the files it may still refer to exist; left to the member
    // destructors, it would end after the scratch folder was gone.
    void TearDown() override {
        m_shell.reset();
        kvtest::RemoveScratchDir(m_dir);
    }
    kvtest::InProcessShell::Result Run(const std::string& line) { return m_shell->Run(line); }
    std::string Lib() const { return (m_dir / "Lib").string(); }
    // Files belong on disk before this call, since opening and expanding reads the library. An
    // ASSERT here ends this helper and not the calling test, which runs on with the failure
    // recorded.
    void OpenLibrary() {
        ASSERT_TRUE(Run("library add Lib " + Lib() + " category=5; open; expand \"Custom Symbol Library\"").ok);
    }
    std::unique_ptr<kvtest::InProcessShell> m_shell;
    fs::path m_dir;
};

// Plain strings let gtest compare whole lists and print both sides when they differ.
std::vector<std::string> Texts(const std::vector<ZEV::UString>& list) {
    std::vector<std::string> out;
    for (const ZEV::UString& u : list) out.push_back(u.str());
    return out;
}

// Checks the raw directory listing through the rules object, without the navigator: order, links,
// over-long paths, and the process-wide case switch that the call may change but has to put back.
TEST_F(CustomSymbolTest, FolderContentsKeepByteOrderResolveLinksSkipLongPathsAndRestoreCaseProcessing) {
    const fs::path lib = m_dir / "Lib";
    kvtest::WriteFile(lib / "b.prt", Symbol("b"));
    // Differs from b.prt in case alone, so the test needs a file system that tells the two apart.
    // In byte order B (0x42) comes before b (0x62), which a listing sorted without regard to case
    // would not guarantee.
    kvtest::WriteFile(lib / "B.prt", Symbol("B"));
    // Neither list of results names this file: the listing takes up parts and folders and drops
    // other files.
    kvtest::WriteFile(lib / "note.txt", "x");
    fs::create_directories(lib / "a");
    kvtest::WriteFile(m_dir / "Elsewhere/e.prt", Symbol("e"));
    // The link must be listed as a folder under its own path, Lib/Z, and not under its target. Z
    // (0x5A) also sorts before a (0x61), so it comes first in the expected folders.
    fs::create_directory_symlink(m_dir / "Elsewhere", lib / "Z");
    // A folder deep enough that a file in it is past the path limits.
    fs::path deep = lib / "a";
    while (deep.string().size() < CFI_MAX_PATH_BYTES - 40) deep /= std::string(200, 'd');
    // Each turn of the loop added 201 bytes, a slash and 200 letters, until the folder's path was
    // no shorter than the limit less 40 bytes.
    fs::create_directories(deep);
    // The name has 64 bytes, 65 with its slash. On a folder path of at least the limit less 40,
    // the whole path is at least 25 bytes too long, so the file must be skipped, and without a log
    // line.
    const std::string longName = std::string(60, 'f') + ".prt";
    kvtest::WriteFile(deep / longName, Symbol("far"));

    KRUNAVCustomSymbolRules* rules = KRUNAVCustomSymbolRulesFactory::Object();
    // The first two cases list the same folder with and without a trailing slash and expect
    // identical paths, so no double slash may appear. They also start from opposite case settings,
    // so a call that always leaves the switch on or always off fails one of them.
    const struct {
        std::string dir;
        bool caseBefore;
        std::vector<std::string> dirs, files;
        bool logged;
    } cases[] = {
        {lib.string(), true, {lib.string() + "/Z", lib.string() + "/a"}, {lib.string() + "/B.prt", lib.string() + "/b.prt"}, false},
        {lib.string() + "/", false, {lib.string() + "/Z", lib.string() + "/a"}, {lib.string() + "/B.prt", lib.string() + "/b.prt"}, false},
        {deep.string(), true, {}, {}, false},
        {(m_dir / "missing").string(), true, {}, {}, true},
    };
    for (const auto& c : cases) {
        CFI_set_case_processing(c.caseBefore);
        // Empties the log, so that the search below sees the lines of this one call and not those
        // of an earlier case.
        kvhost::log::TakeNewLines();
        std::vector<ZEV::UString> dirs, files;
        rules->GetFolderContents(c.dir.c_str(), dirs, files);
        EXPECT_EQ(c.dirs, Texts(dirs)) << c.dir;
        EXPECT_EQ(c.files, Texts(files)) << c.dir;
        // Holds for the missing folder too: the early way out after a failed open must restore the
        // switch as well.
        EXPECT_EQ(c.caseBefore, CFI_ask_case_processing()) << c.dir;
        EXPECT_EQ(c.logged, kvhost::log::TakeNewLines().find(" Failed to open directory: ") != std::string::npos) << c.dir;
    }
    // The factory hands the rules object to its caller, who deletes it through the object manager.
    ZEV::OM::OM_delete_object(rules);
}

// Four files step down through the sources of a name: symbol data, then the master symbol, then
// nothing, then a file that cannot be parsed. The same disk folder is read as a native and as a
// PMI folder.
TEST_F(CustomSymbolTest, SymbolNamesComeFromTheSymbolDataElseTheMasterSymbolAndPmiFoldersKeepUnnamedFiles) {
    const fs::path lib = m_dir / "Lib";
    kvtest::WriteFile(lib / "1.prt", Symbol("Weld"));
    // The symbol data is there but its name is empty. That must count as no name, so that the
    // lookup goes on to the master symbol and yields Master.
    kvtest::WriteFile(lib / "2.prt", "{\"kvhostPart\": 1, \"units\": \"mm\", \"customSymbol\": {\"name\": \"\"}, "
                                     "\"masterSymbol\": {\"name\": \"Master\"}}");
    kvtest::WriteFile(lib / "3.prt", "{\"kvhostPart\": 1, \"units\": \"mm\"}");
    kvtest::WriteFile(lib / "4.prt", "{broken");
    KRUNAVCustomSymbolRules* rules = KRUNAVCustomSymbolRulesFactory::Object();
    // A native folder drops files 3 and 4, which have no name; a PMI folder keeps both with an
    // empty name, giving four members instead of two.
    const struct {
        bool pmi;
        std::vector<std::string> names;
    } cases[] = {{false, {"Weld", "Master"}}, {true, {"Weld", "Master", "", ""}}};
    for (const auto& c : cases) {
        // The two factories return unrelated pointer types, so one branch is cast to the shared
        // base to give the conditional expression a single type.
        MemberViewFolderItem* folder = c.pmi ? static_cast<MemberViewFolderItem*>(MemberViewPDFolderItemFactory::Create(NULL_TAG))
                                             : MemberViewNativeFolderItemFactory::Create(NULL_TAG);
        folder->SetPathId(ZEV::UString(lib.string()));
        ZEV::OM::Set* members = ZEV::OM::OM_create_set(nullptr);
        // Drained for each folder kind, so that the broken file has to be logged again in the
        // second pass.
        kvhost::log::TakeNewLines();
        rules->PopulateSymbolObjectsFromDisc(folder, members, nullptr);
        std::vector<std::string> names;
        for (ZEV::OM::Object* o : members->Members()) {
            auto* item = static_cast<MemberViewItem*>(o);
            names.push_back(item->GetDescriptiveName().str());
            // Both kinds of folder give their symbols part type 8; the class of the item is what
            // tells them apart.
            EXPECT_EQ(8, item->GetPartType());
            EXPECT_EQ(c.pmi, ZEV::OM::IsSubClass<MemberViewPDSymbolItem>(item));
        }
        EXPECT_EQ(c.names, names) << c.pmi;
        // Reading the name from a master symbol opens its part. The count has to be back at zero,
        // or each listing would leave parts open.
        EXPECT_EQ(0, kvhost::annot::OpenMasterSymbolParts());
        EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("4.prt")) << "a broken file is logged";
        ZEV::OM::OM_delete_object(members);
    }
    ZEV::OM::OM_delete_object(rules);
}

// Each case sets the session's base application and perhaps one toggle, then asks whether a
// library meant for the given task is accepted.
TEST_F(CustomSymbolTest, ApplicationFilterAcceptsTheBaseApplicationEveryApplicationTogglesAndTheLayoutBase) {
    // An empty task is accepted whatever the base. A task other than the base needs its own
    // toggle: KV_APP_FORMAVEX passes with 12320 but not with its neighbour 12319. The layout task
    // passes in these cases when layout is itself the base application.
    const struct {
        const char* task;
        const char* base;
        int toggle;
        bool accepted;
    } cases[] = {
        {"KV_APP_MODELING", "KV_APP_MODELING", 0, true},
        {"KV_APP_DRAFTING", "KV_APP_MODELING", 0, false},
        {"", "KV_APP_MODELING", 0, true},
        {"KV_APP_PMI", "KV_APP_MODELING", 0, false},
        {"KV_APP_PMI", "KV_APP_MODELING", 12328, true},
        {"KV_APP_FORMAVEX", "KV_APP_MODELING", 12320, true},
        {"KV_APP_FORMAVEX", "KV_APP_MODELING", 12319, false},
        {"KV_APP_VQ_LAYOUT", "KV_APP_VQ_LAYOUT", 0, true},
        {"KV_APP_VQ_LAYOUT", "KV_APP_MODELING", 0, false},
    };
    for (const auto& c : cases) {
        // Without the reset a toggle from an earlier case, such as 12328, would stay on and could
        // let a later one pass for the wrong reason.
        kvhost::session::Reset();
        ASSERT_TRUE(kvhost::session::SetApplication(c.base));
        // Zero in the table means that no toggle is set.
        if (c.toggle) kvhost::session::SetToggleState(c.toggle, true);
        EXPECT_EQ(c.accepted, KRUNAV__symbol_application_accepted(ZEV::UString(c.task))) << c.task << " " << c.toggle;
    }
}

// Walks one folder through four session states in turn and reads its menu afresh in each. The
// steps build on each other: the work part made in the second state stays for the later ones.
TEST_F(CustomSymbolTest, DiskFolderMenusFollowWriteAccessEditorWorkPartAndApplication) {
    kvtest::WriteFile(m_dir / "Lib/Sub/s.prt", Symbol("S"));
    OpenLibrary();
    const std::string sub = "\"Custom Symbol Library/Lib/Sub\"";
    ASSERT_TRUE(Run("expand \"Custom Symbol Library/Lib\"").ok);
    // Runs the menu command on every call, because the rows depend on the session state at that
    // moment; a stored text would show the old state.
    auto menu = [&] { return Run("menu " + sub).out; };
    // A row prints as id, tab, label. A label followed directly by a line end is enabled, one
    // followed by a tab and off is greyed. Searching for the bare label accepts either, and
    // searching for the id with its tab proves that the row is absent under any label.
    auto shows = [](const std::string& m, const char* row) { return m.find(row) != std::string::npos; };

    // No work part: the folder changes and symbol rows are hidden.
    std::string m = menu();
    EXPECT_FALSE(shows(m, "56325\tNew Folder")) << m;
    EXPECT_FALSE(shows(m, "56340\t")) << m;
    EXPECT_TRUE(shows(m, "56327\tRefresh")) << m;

    ASSERT_TRUE(Run("part new w").ok);
    m = menu();
    EXPECT_TRUE(shows(m, "56325\tNew Folder\n")) << m;
    EXPECT_TRUE(shows(m, "56363\tRename\n")) << m;
    EXPECT_TRUE(shows(m, "56340\tDefine Custom Symbol\n")) << m;
    EXPECT_FALSE(shows(m, "56385\t")) << "only application 1 defines from the catalog\n" << m;

    // Read-only: greyed, not hidden.
    kvhost::cfi::DenyWriteAccess((m_dir / "Lib/Sub").string());
    m = menu();
    EXPECT_TRUE(shows(m, "56325\tNew Folder\toff")) << m;
    EXPECT_TRUE(shows(m, "56340\tDefine Custom Symbol\toff")) << m;
    // Gives write access back, so that what the next state hides is due to the editor alone.
    kvhost::cfi::Reset();

    // The symbol editor in use hides the defining and changing rows.
    kvhost::session::SetMenuBarState(39, true);
    kvhost::annot::SetSymbolEditorAlive(true);
    kvhost::annot::OpenSymbolEditor("S", (m_dir / "Lib/Sub/s.prt").string());
    m = menu();
    EXPECT_FALSE(shows(m, "56340\t")) << m;
    EXPECT_FALSE(shows(m, "56363\tRename")) << m;
    // New Folder stays while Rename goes: adding a folder does not move the file that the editor
    // holds, renaming its parent would.
    EXPECT_TRUE(shows(m, "56325\tNew Folder")) << m;
}

// Renames run through the shell as a user would do them, with the typed label queued as an answer.
// After each one the disk is checked as well as the message.
TEST_F(CustomSymbolTest, DiskRenameAndDeleteTellWhyAndStayInsideTheLibrary) {
    fs::create_directories(m_dir / "Lib/A");
    fs::create_directories(m_dir / "Lib/B");
    fs::create_directories(m_dir / "Outside/kept");
    // A link inside the library to a folder outside it, used below to show that deleting stops at
    // the link.
    fs::create_directory_symlink(m_dir / "Outside", m_dir / "Lib/L");
    OpenLibrary();
    ASSERT_TRUE(Run("part new w; expand \"Custom Symbol Library/Lib\"").ok);
    // The answer has to be queued before the command, since the label edit takes it while the
    // command runs. 56363 is the rename command and 56364, further down, the delete command.
    auto rename = [&](const char* node, const char* typed) {
        return Run(std::string("answer TL_edit_label \"") + typed + "\"; command \"Custom Symbol Library/Lib/" + node +
                   "\" 56363");
    };
    auto r = rename("A", "B");
    EXPECT_NE(std::string::npos, r.out.find("already does exist.")) << r.out;
    EXPECT_TRUE(fs::is_directory(m_dir / "Lib/A"));
    // A and a differ in case alone. This must count as a rename and not as a clash of the folder
    // with itself.
    r = rename("A", "a");
    EXPECT_TRUE(r.ok) << r.out;
    EXPECT_TRUE(fs::is_directory(m_dir / "Lib/a")) << r.out;
    // Joined to the library path, this name would put the folder at Out in the scratch folder, one
    // level above Lib. The checks below want B still in place and nothing at Out.
    r = rename("B", "../Out");
    EXPECT_TRUE(fs::is_directory(m_dir / "Lib/B")) << r.out;
    EXPECT_FALSE(fs::exists(m_dir / "Out"));
    r = Run("answer DeleteCustomSymbolFolderWarningKRUNAV 1; command \"Custom Symbol Library/Lib/L\" 56364");
    EXPECT_TRUE(r.ok) << r.out;
    // symlink_status looks at the link itself. A plain exists follows it, and so would also report
    // false for a link that was left behind with its target gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_dir / "Lib/L")));
    // The delete removed the link and did not descend through it into the target folder.
    EXPECT_TRUE(fs::is_directory(m_dir / "Outside/kept"));
}

// Covers a cut, which must carry the image along with the part, and a copy pasted into its own
// folder, where source and target are the same file.
TEST_F(CustomSymbolTest, PasteMovesTheSymbolWithItsImageOnceAndReplacingItselfCopiesNothing) {
    kvtest::WriteFile(m_dir / "Lib/From/s.prt", Symbol("S"));
    kvtest::WriteFile(m_dir / "Lib/From/s.png", "png");
    kvtest::WriteFile(m_dir / "Lib/From/own.prt", Symbol("Own"));
    fs::create_directories(m_dir / "Lib/To");
    OpenLibrary();
    ASSERT_TRUE(Run("part new w; expand \"Custom Symbol Library/Lib\"").ok);
    // Cut and copy arrive without menu rows; Paste is the folder node's command.
    auto member = [&](const std::string& position) {
        return ZEV::OM::TagToTypedPointer<MemberViewItem>(kvshell::ShownMemberAt(position));
    };
    // Looks the row up again on each call, because refreshing the tree may replace its rows. The
    // ASSERT leaves just the lambda, so a missing node shows as a failure and the test goes on.
    auto paste = [&](const std::string& path) {
        TL_tree_list* tree = KRUNAV__get_current_navigator()->AskTree();
        TL_item_s* row = kvtest::TreeItemAt(tree, path);
        auto* node = dynamic_cast<KRUNAVCustomSymbolNode*>(TL_ask_node_of_item(tree, row));
        ASSERT_NE(nullptr, node);
        node->OnMenuCommand(tree, row, 56362, nullptr);
    };
    ASSERT_TRUE(Run("select \"Custom Symbol Library/Lib/From\"; members").ok);
    ASSERT_NE(nullptr, member("2"));
    // Command 56360 cuts and 56361 copies; neither touches the disk until the paste command 56362
    // reaches a folder node.
    member("2")->OnMenuCommand(nullptr, MemberView_cell_t{}, 56360, nullptr);
    paste("Custom Symbol Library/Lib/To");
    EXPECT_TRUE(fs::exists(m_dir / "Lib/To/s.prt"));
    EXPECT_TRUE(fs::exists(m_dir / "Lib/To/s.png"));
    // After a cut both files have to leave the old folder. A part moved without its image would
    // leave s.png behind as an orphan.
    EXPECT_FALSE(fs::exists(m_dir / "Lib/From/s.prt"));
    EXPECT_FALSE(fs::exists(m_dir / "Lib/From/s.png"));

    // A symbol without an image is its own preview: a copy onto itself asks and copies nothing.
    ASSERT_TRUE(Run("select \"Custom Symbol Library/Lib/From\"; members").ok);
    ASSERT_NE(nullptr, member("1"));
    member("1")->OnMenuCommand(nullptr, MemberView_cell_t{}, 56361, nullptr);
    // Queued ahead of the paste, which would otherwise find no answer to its question. The count
    // of pending answers falling to zero then proves that the question came up.
    ASSERT_TRUE(Run("answer KRUNAV_confirm_part_replace yes").ok);
    paste("Custom Symbol Library/Lib/From");
    EXPECT_EQ(0u, kvhost::user::PendingAnswers("KRUNAV_confirm_part_replace")) << "the replace was asked";
    // Opening a file for writing while copying it onto itself can empty it first, so the content
    // is compared and not merely the file's presence.
    EXPECT_EQ(Symbol("Own"), kvtest::ReadFile(m_dir / "Lib/From/own.prt"));
}

// Adds an open part whose own symbol folders appear in the navigator next to the disk library. The
// helpers reach a folder's node directly, and read the part's folder tree apart from what the
// navigator shows.
class PartSymbolTest : public CustomSymbolTest {
protected:
    // The part starts with Root holding A, with symbol S1, and an empty B. It is opened before the
    // library, so that its root folder is there when the navigator is filled.
    void OpenPart() {
        kvtest::WriteFile(m_dir / "p.prt",
                          "{\"kvhostPart\": 1, \"units\": \"mm\", \"symbolFolders\": {\"name\": \"Root\", \"folders\": ["
                          "{\"name\": \"A\", \"symbols\": [{\"name\": \"S1\"}]}, {\"name\": \"B\"}]}}");
        fs::create_directories(m_dir / "Lib");
        ASSERT_TRUE(Run("part open " + (m_dir / "p.prt").string()).ok);
        OpenLibrary();
        ASSERT_TRUE(Run("expand \"Custom Symbol Library/Root\"").ok);
    }
    // One line per folder or symbol, indented two spaces a level. Taking it before and after an
    // operation shows any change to the part's folders.
    std::vector<std::string> Tree() { return kvhost::annot::TreeLines(CONTEXT_ask_work_part()); }
    // Gives null both when no row has that path and when the row's node is of another class.
    KRUNAVPartSymbolNode* Node(const std::string& path) {
        TL_tree_list* tree = KRUNAV__get_current_navigator()->AskTree();
        TL_item_s* item = kvtest::TreeItemAt(tree, path);
        return item ? dynamic_cast<KRUNAVPartSymbolNode*>(TL_ask_node_of_item(tree, item)) : nullptr;
    }
    // Acts as the label edit does: the typed name is put on the item first, and the node then
    // reads it from there. An empty result means that no message came back, which covers success
    // and an unchanged name alike.
    std::string Rename(const std::string& path, const std::string& typed) {
        KRUNAVPartSymbolNode* node = Node(path);
        if (!node) return "(no node)";
        static_cast<MemberViewItem*>(node->AskObject())->SetDescriptiveName(ZEV::UString(typed));
        char* message = node->RenamePartSymbolFolder();
        std::string out = message ? message : "";
        // The message belongs to the caller and is freed only after it has been copied into the
        // string.
        SM_free(message);
        return out;
    }
};

// First the refusals that are decided before anything is changed, then a failure in the middle of
// the change, and last a rename that works, to show that the failure left nothing stuck.
TEST_F(PartSymbolTest, RenameRefusalsAndAThrowingStepLeaveTheFolderAsItWas) {
    OpenPart();
    const std::vector<std::string> before = Tree();
    // The name A for folder A is no change and gives no message. The name b is refused because it
    // clashes with the sibling B when case is ignored.
    const struct {
        const char* path;
        const char* typed;
        const char* message;
    } cases[] = {
        {"Custom Symbol Library/Root/A", "A", ""},
        {"Custom Symbol Library/Root", "Other", "Unable to rename Root Part Symbol folder"},
        {"Custom Symbol Library/Root/A", "x/y", "Folder name contains Unsupported Character"},
        {"Custom Symbol Library/Root/A", "b", "Folder b already exists"},
    };
    // The path Root/A has to find its row again after each refusal, so a refused name must not
    // stay behind in the tree.
    for (const auto& c : cases) EXPECT_EQ(c.message, Rename(c.path, c.typed)) << c.typed;
    EXPECT_EQ(before, Tree());

    // Counted before the failure, so that a mark left over from the failed step would show as one
    // too many.
    const int marks = kvhost::om::MarkCount();
    // The throw is set for one commit only: the rename to a further down goes through without its
    // being cleared.
    kvhost::journalled::ThrowAt("PartSymbolFolderBuilder.Commit");
    EXPECT_EQ("Unable to rename Part Symbol folder", Rename("Custom Symbol Library/Root/A", "C"));
    EXPECT_EQ(before, Tree());
    EXPECT_EQ(marks, kvhost::om::MarkCount()) << "the failed step's mark is deleted";
    EXPECT_FALSE(kvhost::log::Severes().empty());

    // The folder's own name is left out of the clash check; otherwise a would be refused because
    // of A, just as b was because of B.
    EXPECT_EQ("", Rename("Custom Symbol Library/Root/A", "a"));   // a change of case only
    EXPECT_EQ((std::vector<std::string>{"Root", "  a", "    symbol S1", "  B"}), Tree());
    EXPECT_EQ("Rename Part Symbol Folder", kvhost::om::LastMarkName());
}

// Creates and deletes folders, with a throwing step tried before each, and then undoes it all to
// show that each success left exactly one mark.
TEST_F(PartSymbolTest, CreateAndDeleteGoThroughBuildersUnderTheirMarksAndUndo) {
    OpenPart();
    const std::vector<std::string> before = Tree();
    // A commit that throws makes no folder and leaves no mark.
    kvhost::journalled::ThrowAt("PartSymbolFolderBuilder.Commit");
    KRUNAVNode* none = nullptr;
    // Called on the node directly, so the false result can be seen; a shell command would report
    // just whether it ran.
    EXPECT_FALSE(Node("Custom Symbol Library/Root/B")->CreatePartSymbolFolder(&none));
    EXPECT_EQ(before, Tree());

    ASSERT_TRUE(Run("command \"Custom Symbol Library/Root/B\" 56325").ok);
    // The second folder cannot reuse the name New Folder under the same parent, so it gets the
    // number 2 in brackets.
    ASSERT_TRUE(Run("command \"Custom Symbol Library/Root/B\" 56325").ok);
    EXPECT_EQ((std::vector<std::string>{"Root", "  A", "    symbol S1", "  B", "    New Folder", "    New Folder (2)"}),
              Tree());
    const std::vector<std::string> steps = kvhost::journalled::Steps();
    // The numbered name must already be in the builder's journalled step, not put on afterwards,
    // or a replay of the journal would give another name.
    EXPECT_NE(std::find(steps.begin(), steps.end(), "PartSymbolFolderBuilder.SetFolderName New Folder (2)"), steps.end());

    // Delete of A (folder and symbol) goes; a throwing update keeps the folder.
    kvhost::journalled::ThrowAt("Update.DoUpdate");
    // The command itself still succeeds, although its update throws: the error is caught and A
    // stays in the tree. The same delete passes on the next try, since the throw has been used up.
    ASSERT_TRUE(Run("answer \"Confirm Folder Delete\" \"&Yes\"; command \"Custom Symbol Library/Root/A\" 56364").ok);
    EXPECT_EQ("  A", Tree()[1]);
    auto r = Run("answer \"Confirm Folder Delete\" \"&Yes\"; command \"Custom Symbol Library/Root/A\" 56364");
    ASSERT_TRUE(r.ok) << r.out;
    EXPECT_EQ((std::vector<std::string>{"Root", "  B", "    New Folder", "    New Folder (2)"}), Tree());
    // Three steps are undone: two creations and one delete. The failed commit and the failed
    // update must have left no marks, or three undos would not get back to the starting tree.
    ASSERT_TRUE(Run("undo; undo; undo").ok);
    EXPECT_EQ(before, Tree());
    // The root folder is never deleted, even when asked directly.
    ASSERT_TRUE(Run("answer \"Confirm Folder Delete\" \"&Yes\"").ok);
    // Calls the node itself, going past the menu, so the guard must sit in the command handler.
    // The answer queued above would confirm the delete if the question were asked.
    Node("Custom Symbol Library/Root")->OnMenuCommand(KRUNAV__get_current_navigator()->AskTree(),
                                                       Node("Custom Symbol Library/Root")->GetItem(), 56364, nullptr);
    EXPECT_EQ(before, Tree());
}

}  // namespace

namespace {

// Swaps the disk library for a server store described in JSON, and adds helpers that run node
// operations and read the server's folders.
class ServerSymbolTest : public CustomSymbolTest {
protected:
    // The server's store: S1 lists revision C before B, so the rule (the last one
    // listed) configures B although C sorts newer; S2 has no symbol data and S3 no
    // revision. Only the configured revision has the image its symbol shows.
    void Serve() {
        kvtest::WriteFile(m_dir / "srv/s1c.prt", Symbol("Old"));
        kvtest::WriteFile(m_dir / "srv/s1b.prt", Symbol("Arrow"));
        kvtest::WriteFile(m_dir / "srv/s2.prt", "{\"kvhostPart\": 1, \"units\": \"mm\"}");
        kvtest::WriteFile(m_dir / "srv/s1b.png", "png");
        // Its content differs from that of s1b.png, so reading the cached image later tells which
        // revision it was taken from.
        kvtest::WriteFile(m_dir / "srv/s1c.png", "old png");
        kvtest::WriteFile(m_dir / "srv/store.json", R"({
          "items": [
            {"uid": "i1", "itemId": "S1", "name": "arrow", "type": "Symbol", "revisions": [
              {"uid": "i1c", "id": "C", "file": "s1c.prt",
               "datasets": [{"kind": "Image", "name": "s1c.png", "file": "s1c.png"}]},
              {"uid": "i1b", "id": "B", "file": "s1b.prt",
               "datasets": [{"kind": "Image", "name": "s1b.png", "file": "s1b.png"}]}]},
            {"uid": "i2", "itemId": "S2", "name": "plain", "type": "Symbol",
             "revisions": [{"uid": "i2a", "id": "A", "file": "s2.prt"}]},
            {"uid": "i3", "itemId": "S3", "name": "empty", "type": "Symbol"}],
          "containers": [{"uid": "top", "name": "Symbols", "library": "/srv/Symbols", "items": ["i1", "i2", "i3"],
                          "containers": [{"uid": "welds", "name": "Welds"}]}]
        })");
        // Switched on before the navigator opens, because the libraries are read when it is
        // filled.
        kvhost::kruutils::SetSymbolsInDorvex(true);
        // Server names a folder that is in the store, Nowhere one that is not. The store is loaded
        // first, so that both paths can be looked up when the tree is expanded.
        ASSERT_TRUE(Run("pdm load " + (m_dir / "srv/store.json").string() +
                        "; library add Server /srv/Symbols category=5; library add Nowhere /srv/None category=5; "
                        "part new w; open; expand \"Custom Symbol Library\"")
                        .ok);
        m_top = kvhost::pdmsymbols::ContainerTag("top");
        m_welds = kvhost::pdmsymbols::ContainerTag("welds");
        ASSERT_NE(NULL_TAG, m_welds);
    }
    std::vector<std::string> Folders(tag_t parent) { return kvhost::pdmsymbols::ContainerNames(parent); }
    KRUNAVNode* NodeAt(const std::string& path) {
        TL_tree_list* tree = KRUNAV__get_current_navigator()->AskTree();
        TL_item_s* item = kvtest::TreeItemAt(tree, path);
        return item ? static_cast<KRUNAVNode*>(TL_ask_node_of_item(tree, item)) : nullptr;
    }
    // Runs one node operation and turns its outcome into text: done or refused, then a colon and
    // the message if there was one. A typed name is given for renames alone.
    std::string Operate(const std::string& path, int operation, const std::string& typed = "") {
        KRUNAVNode* node = NodeAt(path);
        if (!node) return "(no node)";
        auto* item = static_cast<MemberViewItem*>(node->AskObject());
        // The tag is kept because the operation may delete the item or replace its row. Looking it
        // up afterwards gives null for a deleted object, where the old pointer would dangle.
        const tag_t itemTag = item->Tag();
        const ZEV::UString old = item->GetDescriptiveName();
        if (!typed.empty()) item->SetDescriptiveName(ZEV::UString(typed));
        KRUNAVNode* made = nullptr;
        char* message = nullptr;
        const bool done = node->OnNodeOperation(KRUNAV__get_current_navigator(), operation, &made, &message);
        // As the label edit does: a refused name goes back to the old one.
        if (!done && !typed.empty())
            if (auto* kept = ZEV::OM::TagToTypedPointer<MemberViewItem>(itemTag)) {
                kept->SetDescriptiveName(old);
                // Refreshes and expands the library again, so that the next lookup by path finds
                // the row under its old name.
                Run("command \"Custom Symbol Library/Server\" 56327; expand \"Custom Symbol Library/Server\"");
            }
        std::string out = (done ? "done" : "refused") + std::string(message ? std::string(": ") + message : "");
        SM_free(message);
        return out;
    }
    tag_t m_top = NULL_TAG, m_welds = NULL_TAG;
};

// Follows the server library from the tree to the member list and on to one symbol's image,
// checking at each stage that revision B of S1 is used and not C.
TEST_F(ServerSymbolTest, LibrariesFoldersAndSymbolsOfTheConfiguredRevisionWithTheirImages) {
    Serve();
    const auto r = Run("tree; select \"Custom Symbol Library/Server\"; members");
    ASSERT_TRUE(r.ok) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("  + Server\n")) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("Nowhere")) << "a path naming no server folder is left out\n" << r.out;
    // The configured revision's symbol; the items without symbol data or revision are left out.
    EXPECT_NE(std::string::npos, r.out.find("1\tWelds\t14\tMemberViewDorvexFolderItem\n2\tArrow\t8\tMemberViewDorvexSymbolItem\n"))
        << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("Old")) << r.out;
    EXPECT_FALSE(kvhost::dbobject::RuleLookups().empty());
    // The preview data of every listed revision is cached in one call.
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"S1/B", "S2/A"}}), kvhost::pdmsymbols::CachedQafCalls());
    auto* arrow = ZEV::OM::TagToTypedPointer<MemberViewItem>(kvshell::ShownMemberAt("2"));
    ASSERT_NE(nullptr, arrow);
    // The path id of a server symbol is its item id and revision id joined by a slash.
    EXPECT_EQ("S1/B", arrow->GetPathId().str());
    char* image = arrow->GetPaletteImage(0);
    EXPECT_NE(std::string::npos, std::string(image ? image : "").find("S1_B_s1b.png"));
    // The content png belongs to revision B; old png here would mean that the image came from C.
    EXPECT_EQ("png", kvtest::ReadFile(image ? image : ""));
    SM_free(image);
}

// Runs create, rename and delete on the server folders, and forces failures at separate points to
// see that nothing half done remains. The steps depend on order, as the later ones use the folder
// under its new name.
TEST_F(ServerSymbolTest, FolderOperationsOnTheServerNumberRefuseAndRollBack) {
    Serve();
    const std::string welds = "Custom Symbol Library/Server/Welds";
    ASSERT_TRUE(Run("expand \"Custom Symbol Library/Server\"").ok);
    EXPECT_EQ("done", Operate(welds, 56325));
    EXPECT_EQ("done", Operate(welds, 56325));
    EXPECT_EQ((std::vector<std::string>{"New Folder", "New Folder (2)"}), Folders(m_welds));
    // A failed add takes the new container away again.
    kvhost::pdmsymbols::FailNext("add");
    EXPECT_EQ("refused", Operate(welds, 56325));
    EXPECT_EQ(2u, Folders(m_welds).size());

    tag_t bends = NULL_TAG;
    // Made through the server's own calls, behind the navigator's back, so the library has to be
    // refreshed before its row exists and the clash with it can be tested.
    ASSERT_EQ(0, PDI_create_container("Bends", "", &bends));
    ASSERT_EQ(0, KVMGR__c2c_add_to_container(m_top, bends, -1));
    ASSERT_TRUE(Run("command \"Custom Symbol Library/Server\" 56327").ok);
    ASSERT_TRUE(Run("expand \"Custom Symbol Library/Server\"").ok);
    // Its own name is refused without a message, as there is nothing to do; a taken name and a
    // name with a colon each give a reason. Joints comes last because after it the path ending in
    // Welds no longer exists.
    const struct {
        const char* typed;
        std::string result;
    } renames[] = {
        {"Welds", "refused"},
        {"Bends", "refused: Bends\n already does exist."},
        {"a:b", "refused: a:b is not a valid folder name"},
        {"Joints", "done"},
    };
    for (const auto& c : renames) EXPECT_EQ(c.result, Operate(welds, 56363, c.typed)) << c.typed;
    // Asked by uid, which the rename leaves alone, so this proves that the same folder was renamed
    // and not a new one made.
    EXPECT_EQ("Joints", KRU_DX_ask_folder_name("welds"));

    ASSERT_TRUE(Run("expand \"Custom Symbol Library/Server\"").ok);
    const std::string joints = "Custom Symbol Library/Server/Joints";
    kvhost::pdmsymbols::SetReadOnly(m_welds, true);
    EXPECT_EQ("refused: Access is Denied", Operate(joints, 56363, "Other"));
    kvhost::pdmsymbols::SetReadOnly(m_welds, false);
    // The default container cannot be deleted. It is cleared again below, so that the next refusal
    // comes from the forced failure instead.
    kvhost::pdmsymbols::SetDefaultContainer(m_welds);
    EXPECT_EQ("refused: Failed to delete folder.", Operate(joints, 56364));
    kvhost::pdmsymbols::SetDefaultContainer(NULL_TAG);
    kvhost::pdmsymbols::FailNext("delete");
    EXPECT_EQ("refused: Failed to delete folder.", Operate(joints, 56364));
    // The same call that was just refused now works, so the forced failure left the folder whole
    // and its node usable.
    EXPECT_EQ("done", Operate(joints, 56364));
    EXPECT_EQ(NULL_TAG, kvhost::pdmsymbols::ContainerTag("welds"));
    EXPECT_EQ((std::vector<std::string>{"Bends"}), Folders(m_top));
}

// Calls the paste on the symbol item directly. Its last argument is 0 for a copy and 1 for a cut.
TEST_F(ServerSymbolTest, PastingASymbolAddsItToTheServerFolderAndACutTakesItFromTheOldOne) {
    Serve();
    ASSERT_TRUE(Run("expand \"Custom Symbol Library/Server\"; select \"Custom Symbol Library/Server\"; members").ok);
    auto* arrow = ZEV::OM::TagToTypedPointer<MemberViewItem>(kvshell::ShownMemberAt("2"));
    KRUNAVNode* welds = NodeAt("Custom Symbol Library/Server/Welds");
    ASSERT_NE(nullptr, arrow);
    ASSERT_NE(nullptr, welds);
    auto* target = static_cast<MemberViewItem*>(welds->AskObject());
    const tag_t s1 = KVMGR_ask_part_tag("S1");
    ASSERT_NE(NULL_TAG, s1);
    // A copy into the folder that already holds it is refused.
    EXPECT_NE(0, arrow->OnPaste(arrow, static_cast<MemberViewItem*>(arrow->GetParent()), 0));
    ASSERT_EQ(0, arrow->OnPaste(arrow, target, 1));
    EXPECT_EQ(std::vector<tag_t>{s1}, KVMGR_list_folder_contents(m_welds));
    // The cut has to take S1 out of the old folder and leave the order of the other two items as
    // it was.
    EXPECT_EQ((std::vector<tag_t>{KRU_DX_get_tag_from_UID("i2"), KRU_DX_get_tag_from_UID("i3")}), KVMGR_list_folder_contents(m_top));
}

// Deleting has two steps, out of the folder first and then the data. The order matters: if the
// removal fails, the data must still be there for the folder that may refer to it.
TEST_F(ServerSymbolTest, DeletingASymbolTakesItOutOfItsFolderBeforeItsDataAndStopsWhenThatFails) {
    Serve();
    ASSERT_TRUE(Run("select \"Custom Symbol Library/Server\"; members").ok);
    auto* arrow = ZEV::OM::TagToTypedPointer<MemberViewItem>(kvshell::ShownMemberAt("2"));
    ASSERT_NE(nullptr, arrow);
    // Taken out of the folder once: a second removal fails and deletes nothing.
    ASSERT_EQ(0, PDI_remove_from_container(m_top, KVMGR_ask_part_tag("S1")));
    arrow->OnDelete();
    EXPECT_TRUE(kvhost::pdmsymbols::DeletedAppdata().empty());
    // Puts the symbol back for a second, successful try. This call takes the item first and the
    // folder second, the reverse of the removal above.
    ASSERT_EQ(0, KVMGR_add_to_folder(KVMGR_ask_part_tag("S1"), m_top));
    arrow->OnDelete();
    // Just one entry, for the configured revision B: the data of revision C is not touched.
    EXPECT_EQ(std::vector<std::string>{"S1/B"}, kvhost::pdmsymbols::DeletedAppdata());
    const std::vector<tag_t> left = KVMGR_list_folder_contents(m_top);
    EXPECT_EQ((std::vector<tag_t>{KRU_DX_get_tag_from_UID("i2"), KRU_DX_get_tag_from_UID("i3")}), left);
}

}  // namespace

namespace {

// Stands in for the ship drafting library. It knows the name Anchor alone, answers with a command
// and the folder that goes with it, and records each name it is asked about.
struct ShipDrafting : ZEV::ShipDrafting::Interfaces {
    std::vector<std::string> asked;
    bool Query(const char* name, std::string* command, std::string* folder) override {
        asked.push_back(name);
        if (std::string(name) != "Anchor") return false;
        *command = "ZEV::ShipDrafting::UICompAnchor";
        *folder = "SHIP";
        return true;
    }
};

// Takes one symbol through the states that limit its menu: its own file as the work part, another
// work part, the symbol in the editor, and a write-protected file.
TEST_F(CustomSymbolTest, SymbolMenusFollowWorkPartEditorAndWriteAccess) {
    kvtest::WriteFile(m_dir / "Lib/a.prt", Symbol("A"));
    OpenLibrary();
    ASSERT_TRUE(Run("part open " + (m_dir / "Lib/a.prt").string() + "; select \"Custom Symbol Library/Lib\"; members").ok);
    auto menu = [&] { return Run("menu member 1").out; };
    auto shows = [](const std::string& m, const char* row) { return m.find(row) != std::string::npos; };
    // The symbol's own file is the work part: it cannot be inserted or changed.
    std::string m = menu();
    EXPECT_FALSE(shows(m, "56346\t")) << m;
    EXPECT_FALSE(shows(m, "56356\tRename")) << m;
    EXPECT_FALSE(shows(m, "56357\tDelete")) << m;
    EXPECT_FALSE(shows(m, "56333\tLocate")) << "only in search results\n" << m;

    // Another part becomes the work part, which lifts the limits seen above.
    ASSERT_TRUE(Run("part new other").ok);
    m = menu();
    EXPECT_TRUE(shows(m, "56346\tInsert")) << m;
    EXPECT_TRUE(shows(m, "56356\tRename")) << m;
    EXPECT_FALSE(shows(m, "56358\tEdit")) << "Edit only in application 1\n" << m;
    EXPECT_FALSE(shows(m, "56425\t")) << m;

    // The symbol open in the editor: neither inserted, renamed, deleted nor given an icon.
    kvhost::session::SetMenuBarState(39, true);
    kvhost::annot::SetSymbolEditorAlive(true);
    kvhost::annot::OpenSymbolEditor("A", (m_dir / "Lib/a.prt").string());
    m = menu();
    for (const char* row : {"56346\t", "56356\t", "56359\t", "56357\t", "56358\t"}) EXPECT_FALSE(shows(m, row)) << row << m;

    // Empty names leave no symbol open in the editor, so the rows missing below are due to write
    // access alone.
    kvhost::annot::OpenSymbolEditor("", "");
    kvhost::cfi::DenyWriteAccess((m_dir / "Lib/a.prt").string());
    m = menu();
    EXPECT_TRUE(shows(m, "56346\tInsert")) << m;
    // For a symbol these rows vanish when the file is read-only, whereas a folder keeps its rows
    // and greys them. Insert stays, as it does not change the file.
    for (const char* row : {"56356\t", "56359\t", "56357\t"}) EXPECT_FALSE(shows(m, row)) << row << m;
}

// Checks which command a drop starts and when it starts none. Two files hold the same symbol name
// in different folders, so the choice cannot rest on the name alone.
TEST_F(CustomSymbolTest, DropGuardsAndTheShipDraftingCommand) {
    kvtest::WriteFile(m_dir / "Lib/SHIP/Deck/anchor.prt", Symbol("Anchor"));
    kvtest::WriteFile(m_dir / "Lib/Deck/anchor.prt", Symbol("Anchor"));
    OpenLibrary();
    ShipDrafting ship;
    // The registry is given a pointer to a local object, so it must be registered as null again
    // before the test ends.
    ZEV::System::LibraryCallbackRegistrant::RegisterInterface(ZEV::ShipDrafting::kShipDraftingLibrary,
                                                              ZEV::ShipDrafting::kInterfacesType, &ship);
    ASSERT_TRUE(Run("part new w; expand \"Custom Symbol Library/Lib\"; expand \"Custom Symbol Library/Lib/SHIP\"").ok);
    // Clears the recorded commands first, so that the last call on the list belongs to this drop.
    // When nothing starts, the text is "not started " with its trailing space, which the
    // comparisons below include.
    auto dropFrom = [&](const std::string& folder) {
        kvhost::working::Reset();
        if (!Run("select \"" + folder + "\"; members").ok) return std::string("(no folder)");
        auto* item = ZEV::OM::TagToTypedPointer<MemberViewItem>(kvshell::ShownMemberAt("1"));
        KRUNAV_drag_data_s record{};
        const bool started = KRUNAVCustomSymbolUtils::KRUNAVCustomSymbolPartDrop(&record, item);
        const auto calls = kvhost::working::CommandCalls();
        return (started ? std::string("started ") : std::string("not started ")) +
               (calls.empty() ? std::string() : calls.back().className);
    };
    EXPECT_EQ("started ZEV::ShipDrafting::UICompAnchor", dropFrom("Custom Symbol Library/Lib/SHIP/Deck"));
    // The interface knows Anchor, but this copy does not lie below a folder named SHIP, so the
    // ordinary symbol command starts instead.
    EXPECT_EQ("started ZEV::AnnotUI::UICompCustomSymbol", dropFrom("Custom Symbol Library/Lib/Deck"));
    // The library root is never asked about.
    EXPECT_EQ(ship.asked.end(), std::find(ship.asked.begin(), ship.asked.end(), "Custom Symbol Library"));
    ZEV::System::LibraryCallbackRegistrant::RegisterInterface(ZEV::ShipDrafting::kShipDraftingLibrary,
                                                              ZEV::ShipDrafting::kInterfacesType, nullptr);
    kvhost::annot::SetPmiAppActive(true);
    // The same drop with the PMI application active goes to the PMI command of the same class
    // name.
    EXPECT_EQ("started ZEV::PMIUI::UICompCustomSymbol", dropFrom("Custom Symbol Library/Lib/Deck"));
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_SHEETMETAL"));
    EXPECT_EQ("not started ", dropFrom("Custom Symbol Library/Lib/Deck"));
    // Goes back to an application that allows drops, so the refusal below can come only from the
    // symbol being edited.
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_MODELING"));
    // Dropping the symbol being edited is refused in words.
    kvhost::annot::OpenSymbolEditor("Anchor", (m_dir / "Lib/Deck/anchor.prt").string());
    // Clears the messages, so that the last one shown must stem from the drop that follows.
    kvhost::user::ClearTranscript();
    EXPECT_EQ("not started ", dropFrom("Custom Symbol Library/Lib/Deck"));
    const auto shown = kvhost::user::Transcript();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ("Custom Symbols may not contain instances of themselves.", shown.back().text);
}

}  // namespace

namespace {

// Defines a symbol in a disk folder with the command's outcome given by a queued answer, and
// watches the result, the folder's flag and the waiting time.
TEST_F(CustomSymbolTest, DefineKeepsAnIndexBuiltFolderAndWaitsOnlyAfterACompletedCommand) {
    // A completed command waits 1000 ms when the folder's flag is 2 and not at all when it is 0.
    // The answer -3 ends without a wait even with flag 2.
    const struct {
        const char* answer;
        int flag;
        std::vector<int> sleeps;
    } cases[] = {{"-3", 2, {}}, {"ok", 2, {1000}}, {"ok", 0, {}}};
    for (const auto& c : cases) {
        kvhost::working::Reset();
        std::vector<int> slept;
        // Records the waits instead of sleeping. The function holds a reference to a list that
        // lives for one turn of the loop, so each turn sets a new one and the end of the test
        // clears it.
        kvhost::working::SetSleeper([&](int ms) { slept.push_back(ms); });
        MemberViewNativeFolderItem* folder = MemberViewNativeFolderItemFactory::Create(NULL_TAG);
        folder->SetPathId(ZEV::UString((m_dir / "Lib").string()));
        folder->SetMemberViewItemFlag(c.flag);
        kvhost::user::QueueAnswer("ZEV::AnnotUI::UICompMasterSymbol", c.answer);
        const int result = KRUNAVCustomSymbolUtils::KRUNAVCreateCustomSymbol(folder);
        // The answer -3 is passed on as the result, while a completed command gives -2.
        EXPECT_EQ(std::string(c.answer) == "-3" ? -3 : -2, result) << c.answer;
        EXPECT_EQ(c.flag, folder->GetMemberViewItemFlag()) << c.answer;
        EXPECT_EQ(c.sleeps, slept) << c.answer << " " << c.flag;
        const auto calls = kvhost::working::CommandCalls();
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(folder, calls[0].data) << "the folder is the command's data";
        // Deleted after the check above, which compares the folder's address with the data
        // recorded for the command.
        ZEV::OM::OM_delete_object(folder);
    }
    kvhost::working::SetSleeper(nullptr);
}

// Splits one settings entry of the form name, bar, path. An entry that does not fit still gives
// back arrays with one slot, but a count of 0.
TEST_F(CustomSymbolTest, GetLibrariesReadsANameAndAnExpandedPathIntoOneSlot) {
    KRUNAVCustomSymbolRules* rules = KRUNAVCustomSymbolRulesFactory::Object();
    // The variable stands in the first entry, so $SYMBOL_ROOT/welds has to come back as
    // /libs/welds.
    kvhost::settings::SetEnv("SYMBOL_ROOT", "/libs");
    // An entry needs exactly one bar with a name before it. No bar, two bars or an empty name each
    // give a count of 0.
    const struct {
        std::string entry;
        int count;
        std::string name, path;
    } cases[] = {
        {"Welds|$SYMBOL_ROOT/welds", 1, "Welds", "/libs/welds"},
        {"OnlyName", 0, "", ""},
        {"a|b|c", 0, "", ""},
        {"|/p", 0, "", ""},
        {std::string(120, 'n') + "|/p", 0, "", ""},   // the path falls beyond the first 99 characters
    };
    for (const auto& c : cases) {
        // Works on a copy, because the call takes a writable buffer and the table is const.
        std::string entry = c.entry;
        // Starts at -1, so a call that never set the count would not pass for one that found
        // nothing.
        int count = -1;
        char** names = nullptr;
        char** paths = nullptr;
        EXPECT_TRUE(rules->GetLibraries(entry.data(), &count, &names, &paths));
        EXPECT_EQ(c.count, count) << c.entry;
        ASSERT_TRUE(names && paths);
        // A slot may be null for a refused entry; it is read as an empty string, as building a
        // string from null is undefined.
        EXPECT_EQ(c.name, names[0] ? names[0] : "") << c.entry;
        EXPECT_EQ(c.path, paths[0] ? paths[0] : "") << c.entry;
        // The caller owns both levels, so the strings are freed before the arrays that hold them.
        SM_free(names[0]);
        SM_free(paths[0]);
        SM_free(names);
        SM_free(paths);
    }
    // Takes the variable out again, so that it does not carry over into later tests in the same
    // process.
    kvhost::settings::SetEnv("SYMBOL_ROOT", nullptr);
    ZEV::OM::OM_delete_object(rules);
}

}  // namespace
