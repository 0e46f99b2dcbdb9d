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
#include <kvhost/model/journalled.hxx>
#include <kvhost/ui/treelist.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ZEV::ToolingUI;

std::string Symbol(const std::string& name) {
    return "{\"kvhostPart\": 1, \"units\": \"mm\", \"customSymbol\": {\"name\": \"" + name + "\"}}";
}

class CustomSymbolTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_shell = std::make_unique<kvtest::InProcessShell>();
        m_dir = kvtest::MakeScratchDir("symbols");
        kvhost::settings::SetDefaultLogical("KRU_DISPLAY_Symbol_LIB", true);
    }
    void TearDown() override {
        m_shell.reset();
        kvtest::RemoveScratchDir(m_dir);
    }
    kvtest::InProcessShell::Result Run(const std::string& line) { return m_shell->Run(line); }
    std::string Lib() const { return (m_dir / "Lib").string(); }
    void OpenLibrary() {
        ASSERT_TRUE(Run("library add Lib " + Lib() + " category=5; open; expand \"Custom Symbol Library\"").ok);
    }
    std::unique_ptr<kvtest::InProcessShell> m_shell;
    fs::path m_dir;
};

std::vector<std::string> Texts(const std::vector<ZEV::UString>& list) {
    std::vector<std::string> out;
    for (const ZEV::UString& u : list) out.push_back(u.str());
    return out;
}

TEST_F(CustomSymbolTest, FolderContentsKeepByteOrderResolveLinksSkipLongPathsAndRestoreCaseProcessing) {
    const fs::path lib = m_dir / "Lib";
    kvtest::WriteFile(lib / "b.prt", Symbol("b"));
    kvtest::WriteFile(lib / "B.prt", Symbol("B"));
    kvtest::WriteFile(lib / "note.txt", "x");
    fs::create_directories(lib / "a");
    kvtest::WriteFile(m_dir / "Elsewhere/e.prt", Symbol("e"));
    fs::create_directory_symlink(m_dir / "Elsewhere", lib / "Z");
    // A folder deep enough that a file in it is past the path limits.
    fs::path deep = lib / "a";
    while (deep.string().size() < CFI_MAX_PATH_BYTES - 40) deep /= std::string(200, 'd');
    fs::create_directories(deep);
    const std::string longName = std::string(60, 'f') + ".prt";
    kvtest::WriteFile(deep / longName, Symbol("far"));

    KRUNAVCustomSymbolRules* rules = KRUNAVCustomSymbolRulesFactory::Object();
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
        kvhost::log::TakeNewLines();
        std::vector<ZEV::UString> dirs, files;
        rules->GetFolderContents(c.dir.c_str(), dirs, files);
        EXPECT_EQ(c.dirs, Texts(dirs)) << c.dir;
        EXPECT_EQ(c.files, Texts(files)) << c.dir;
        EXPECT_EQ(c.caseBefore, CFI_ask_case_processing()) << c.dir;
        EXPECT_EQ(c.logged, kvhost::log::TakeNewLines().find(" Failed to open directory: ") != std::string::npos) << c.dir;
    }
    ZEV::OM::OM_delete_object(rules);
}

TEST_F(CustomSymbolTest, SymbolNamesComeFromTheSymbolDataElseTheMasterSymbolAndPmiFoldersKeepUnnamedFiles) {
    const fs::path lib = m_dir / "Lib";
    kvtest::WriteFile(lib / "1.prt", Symbol("Weld"));
    kvtest::WriteFile(lib / "2.prt", "{\"kvhostPart\": 1, \"units\": \"mm\", \"customSymbol\": {\"name\": \"\"}, "
                                     "\"masterSymbol\": {\"name\": \"Master\"}}");
    kvtest::WriteFile(lib / "3.prt", "{\"kvhostPart\": 1, \"units\": \"mm\"}");
    kvtest::WriteFile(lib / "4.prt", "{broken");
    KRUNAVCustomSymbolRules* rules = KRUNAVCustomSymbolRulesFactory::Object();
    const struct {
        bool pmi;
        std::vector<std::string> names;
    } cases[] = {{false, {"Weld", "Master"}}, {true, {"Weld", "Master", "", ""}}};
    for (const auto& c : cases) {
        MemberViewFolderItem* folder = c.pmi ? static_cast<MemberViewFolderItem*>(MemberViewPDFolderItemFactory::Create(NULL_TAG))
                                             : MemberViewNativeFolderItemFactory::Create(NULL_TAG);
        folder->SetPathId(ZEV::UString(lib.string()));
        ZEV::OM::Set* members = ZEV::OM::OM_create_set(nullptr);
        kvhost::log::TakeNewLines();
        rules->PopulateSymbolObjectsFromDisc(folder, members, nullptr);
        std::vector<std::string> names;
        for (ZEV::OM::Object* o : members->Members()) {
            auto* item = static_cast<MemberViewItem*>(o);
            names.push_back(item->GetDescriptiveName().str());
            EXPECT_EQ(8, item->GetPartType());
            EXPECT_EQ(c.pmi, ZEV::OM::IsSubClass<MemberViewPDSymbolItem>(item));
        }
        EXPECT_EQ(c.names, names) << c.pmi;
        EXPECT_EQ(0, kvhost::annot::OpenMasterSymbolParts());
        EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("4.prt")) << "a broken file is logged";
        ZEV::OM::OM_delete_object(members);
    }
    ZEV::OM::OM_delete_object(rules);
}

TEST_F(CustomSymbolTest, ApplicationFilterAcceptsTheBaseApplicationEveryApplicationTogglesAndTheLayoutBase) {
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
        kvhost::session::Reset();
        ASSERT_TRUE(kvhost::session::SetApplication(c.base));
        if (c.toggle) kvhost::session::SetToggleState(c.toggle, true);
        EXPECT_EQ(c.accepted, KRUNAV__symbol_application_accepted(ZEV::UString(c.task))) << c.task << " " << c.toggle;
    }
}

TEST_F(CustomSymbolTest, DiskFolderMenusFollowWriteAccessEditorWorkPartAndApplication) {
    kvtest::WriteFile(m_dir / "Lib/Sub/s.prt", Symbol("S"));
    OpenLibrary();
    const std::string sub = "\"Custom Symbol Library/Lib/Sub\"";
    ASSERT_TRUE(Run("expand \"Custom Symbol Library/Lib\"").ok);
    auto menu = [&] { return Run("menu " + sub).out; };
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
    kvhost::cfi::Reset();

    // The symbol editor in use hides the defining and changing rows.
    kvhost::session::SetMenuBarState(39, true);
    kvhost::annot::SetSymbolEditorAlive(true);
    kvhost::annot::OpenSymbolEditor("S", (m_dir / "Lib/Sub/s.prt").string());
    m = menu();
    EXPECT_FALSE(shows(m, "56340\t")) << m;
    EXPECT_FALSE(shows(m, "56363\tRename")) << m;
    EXPECT_TRUE(shows(m, "56325\tNew Folder")) << m;
}

TEST_F(CustomSymbolTest, DiskRenameAndDeleteTellWhyAndStayInsideTheLibrary) {
    fs::create_directories(m_dir / "Lib/A");
    fs::create_directories(m_dir / "Lib/B");
    fs::create_directories(m_dir / "Outside/kept");
    fs::create_directory_symlink(m_dir / "Outside", m_dir / "Lib/L");
    OpenLibrary();
    ASSERT_TRUE(Run("part new w; expand \"Custom Symbol Library/Lib\"").ok);
    auto rename = [&](const char* node, const char* typed) {
        return Run(std::string("answer TL_edit_label \"") + typed + "\"; command \"Custom Symbol Library/Lib/" + node +
                   "\" 56363");
    };
    auto r = rename("A", "B");
    EXPECT_NE(std::string::npos, r.out.find("already does exist.")) << r.out;
    EXPECT_TRUE(fs::is_directory(m_dir / "Lib/A"));
    r = rename("A", "a");
    EXPECT_TRUE(r.ok) << r.out;
    EXPECT_TRUE(fs::is_directory(m_dir / "Lib/a")) << r.out;
    r = rename("B", "../Out");
    EXPECT_TRUE(fs::is_directory(m_dir / "Lib/B")) << r.out;
    EXPECT_FALSE(fs::exists(m_dir / "Out"));
    r = Run("answer DeleteCustomSymbolFolderWarningKRUNAV 1; command \"Custom Symbol Library/Lib/L\" 56364");
    EXPECT_TRUE(r.ok) << r.out;
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_dir / "Lib/L")));
    EXPECT_TRUE(fs::is_directory(m_dir / "Outside/kept"));
}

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
    auto paste = [&](const std::string& path) {
        TL_tree_list* tree = KRUNAV__get_current_navigator()->AskTree();
        TL_item_s* row = kvtest::TreeItemAt(tree, path);
        auto* node = dynamic_cast<KRUNAVCustomSymbolNode*>(TL_ask_node_of_item(tree, row));
        ASSERT_NE(nullptr, node);
        node->OnMenuCommand(tree, row, 56362, nullptr);
    };
    ASSERT_TRUE(Run("select \"Custom Symbol Library/Lib/From\"; members").ok);
    ASSERT_NE(nullptr, member("2"));
    member("2")->OnMenuCommand(nullptr, MemberView_cell_t{}, 56360, nullptr);
    paste("Custom Symbol Library/Lib/To");
    EXPECT_TRUE(fs::exists(m_dir / "Lib/To/s.prt"));
    EXPECT_TRUE(fs::exists(m_dir / "Lib/To/s.png"));
    EXPECT_FALSE(fs::exists(m_dir / "Lib/From/s.prt"));
    EXPECT_FALSE(fs::exists(m_dir / "Lib/From/s.png"));

    // A symbol without an image is its own preview: a copy onto itself asks and copies nothing.
    ASSERT_TRUE(Run("select \"Custom Symbol Library/Lib/From\"; members").ok);
    ASSERT_NE(nullptr, member("1"));
    member("1")->OnMenuCommand(nullptr, MemberView_cell_t{}, 56361, nullptr);
    ASSERT_TRUE(Run("answer KRUNAV_confirm_part_replace yes").ok);
    paste("Custom Symbol Library/Lib/From");
    EXPECT_EQ(0u, kvhost::user::PendingAnswers("KRUNAV_confirm_part_replace")) << "the replace was asked";
    EXPECT_EQ(Symbol("Own"), kvtest::ReadFile(m_dir / "Lib/From/own.prt"));
}

class PartSymbolTest : public CustomSymbolTest {
protected:
    void OpenPart() {
        kvtest::WriteFile(m_dir / "p.prt",
                          "{\"kvhostPart\": 1, \"units\": \"mm\", \"symbolFolders\": {\"name\": \"Root\", \"folders\": ["
                          "{\"name\": \"A\", \"symbols\": [{\"name\": \"S1\"}]}, {\"name\": \"B\"}]}}");
        fs::create_directories(m_dir / "Lib");
        ASSERT_TRUE(Run("part open " + (m_dir / "p.prt").string()).ok);
        OpenLibrary();
        ASSERT_TRUE(Run("expand \"Custom Symbol Library/Root\"").ok);
    }
    std::vector<std::string> Tree() { return kvhost::annot::TreeLines(CONTEXT_ask_work_part()); }
    KRUNAVPartSymbolNode* Node(const std::string& path) {
        TL_tree_list* tree = KRUNAV__get_current_navigator()->AskTree();
        TL_item_s* item = kvtest::TreeItemAt(tree, path);
        return item ? dynamic_cast<KRUNAVPartSymbolNode*>(TL_ask_node_of_item(tree, item)) : nullptr;
    }
    std::string Rename(const std::string& path, const std::string& typed) {
        KRUNAVPartSymbolNode* node = Node(path);
        if (!node) return "(no node)";
        static_cast<MemberViewItem*>(node->AskObject())->SetDescriptiveName(ZEV::UString(typed));
        char* message = node->RenamePartSymbolFolder();
        std::string out = message ? message : "";
        SM_free(message);
        return out;
    }
};

TEST_F(PartSymbolTest, RenameRefusalsAndAThrowingStepLeaveTheFolderAsItWas) {
    OpenPart();
    const std::vector<std::string> before = Tree();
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
    for (const auto& c : cases) EXPECT_EQ(c.message, Rename(c.path, c.typed)) << c.typed;
    EXPECT_EQ(before, Tree());

    const int marks = kvhost::om::MarkCount();
    kvhost::journalled::ThrowAt("PartSymbolFolderBuilder.Commit");
    EXPECT_EQ("Unable to rename Part Symbol folder", Rename("Custom Symbol Library/Root/A", "C"));
    EXPECT_EQ(before, Tree());
    EXPECT_EQ(marks, kvhost::om::MarkCount()) << "the failed step's mark is deleted";
    EXPECT_FALSE(kvhost::log::Severes().empty());

    EXPECT_EQ("", Rename("Custom Symbol Library/Root/A", "a"));   // a change of case only
    EXPECT_EQ((std::vector<std::string>{"Root", "  a", "    symbol S1", "  B"}), Tree());
    EXPECT_EQ("Rename Part Symbol Folder", kvhost::om::LastMarkName());
}

TEST_F(PartSymbolTest, CreateAndDeleteGoThroughBuildersUnderTheirMarksAndUndo) {
    OpenPart();
    const std::vector<std::string> before = Tree();
    // A commit that throws makes no folder and leaves no mark.
    kvhost::journalled::ThrowAt("PartSymbolFolderBuilder.Commit");
    KRUNAVNode* none = nullptr;
    EXPECT_FALSE(Node("Custom Symbol Library/Root/B")->CreatePartSymbolFolder(&none));
    EXPECT_EQ(before, Tree());

    ASSERT_TRUE(Run("command \"Custom Symbol Library/Root/B\" 56325").ok);
    ASSERT_TRUE(Run("command \"Custom Symbol Library/Root/B\" 56325").ok);
    EXPECT_EQ((std::vector<std::string>{"Root", "  A", "    symbol S1", "  B", "    New Folder", "    New Folder (2)"}),
              Tree());
    const std::vector<std::string> steps = kvhost::journalled::Steps();
    EXPECT_NE(std::find(steps.begin(), steps.end(), "PartSymbolFolderBuilder.SetFolderName New Folder (2)"), steps.end());

    // Delete of A (folder and symbol) goes; a throwing update keeps the folder.
    kvhost::journalled::ThrowAt("Update.DoUpdate");
    ASSERT_TRUE(Run("answer \"Confirm Folder Delete\" \"&Yes\"; command \"Custom Symbol Library/Root/A\" 56364").ok);
    EXPECT_EQ("  A", Tree()[1]);
    auto r = Run("answer \"Confirm Folder Delete\" \"&Yes\"; command \"Custom Symbol Library/Root/A\" 56364");
    ASSERT_TRUE(r.ok) << r.out;
    EXPECT_EQ((std::vector<std::string>{"Root", "  B", "    New Folder", "    New Folder (2)"}), Tree());
    ASSERT_TRUE(Run("undo; undo; undo").ok);
    EXPECT_EQ(before, Tree());
    // The root folder is never deleted, even when asked directly.
    ASSERT_TRUE(Run("answer \"Confirm Folder Delete\" \"&Yes\"").ok);
    Node("Custom Symbol Library/Root")->OnMenuCommand(KRUNAV__get_current_navigator()->AskTree(),
                                                       Node("Custom Symbol Library/Root")->GetItem(), 56364, nullptr);
    EXPECT_EQ(before, Tree());
}

}  // namespace
