// The custom symbol library in the host shell: disk libraries with their folders and
// symbols, the part storage, folder operations on disk and in the part (undone by
// undo), deleting a linked folder, and the symbol commands a member starts.
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using kvtest::Shell;

// Runs the host shell on a scratch tree built anew for each test, then checks the printed answer
// and the files left on disk. SetUp has to finish before Shell is called, because it points
// KVHOST_HOME at the scratch home and fills in the settings and sample parts. Each test joins its
// commands into one script that starts with Add and gives it to a single Shell run. One test works
// on folders on disk, the other on folders held inside a part, where undo takes the change back.
class ShellCustomSymbol : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name is part of the path, so the tests do not share a tree; clearing it first
        // drops what an interrupted run left.
        m_home = fs::path(::testing::TempDir()) / (std::string("symbol-shell-") + info->name());
        fs::remove_all(m_home);
        fs::create_directories(m_home / "home");
        fs::create_directories(m_home / "Sym/Sub");
        fs::create_directories(m_home / "Target");
        setenv("KVHOST_HOME", (m_home / "home").c_str(), 1);
        std::ofstream(m_home / "home/customer_defaults.json") << R"({"KRU_DISPLAY_Symbol_LIB": true})";
        Write("Sym/weld.prt", R"("customSymbol": {"name": "Weld"})");
        Write("Sym/plain.prt", "");   // no symbol data: left out
        // The custom name is empty here, so the member view has to fall back on the master
        // symbol's name and list "Master".
        Write("Sym/Sub/m.prt", R"("customSymbol": {"name": ""}, "masterSymbol": {"name": "Master"})");
        Write("Target/t.prt", R"("customSymbol": {"name": "Kept"})");
        fs::create_directory_symlink(m_home / "Target", m_home / "Sym/Linked");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_home, ec);
    }
    // Callers pass bare JSON members without braces or a leading comma; the comma is added here.
    // An empty string gives {"kvhostPart": 1, "units": "mm"}, still valid JSON. The folder must
    // exist already, as the stream does not create it.
    void Write(const std::string& file, const std::string& members) const {
        std::ofstream(m_home / file) << "{\"kvhostPart\": 1, \"units\": \"mm\"" << (members.empty() ? "" : ", ")
                                     << members << "}";
    }
    std::string Add() const { return "library add Sym " + (m_home / "Sym").string() + " category=5; "; }
    fs::path m_home;
};

TEST_F(ShellCustomSymbol, DiskLibraryFoldersSymbolsAndFolderOperations) {
    const std::string root = "\"Custom Symbol Library\"";
    const std::string sym = "\"Custom Symbol Library/Sym\"";
    // Delete (56364) is given twice on the same node: answer 3 must leave the link in place, or
    // the second command, answered with 1, would have nothing to remove.
    const auto r = Shell(Add() + "part new a; open; expand " + root + "; tree; select " + sym + "; members; " +
                         "select \"Custom Symbol Library/Sym/Sub\"; members; " +
                         "command " + sym + " 56325; command " + sym + " 56325; tree; " +
                         "answer DeleteCustomSymbolFolderWarningKRUNAV 3; command \"Custom Symbol Library/Sym/Linked\" 56364; " +
                         "answer DeleteCustomSymbolFolderWarningKRUNAV 1; command \"Custom Symbol Library/Sym/Linked\" 56364; " +
                         "tree; menu " + sym + "; log");
    ASSERT_EQ(0, r.status) << r.out;
    auto has = [&](const std::string& text) { return r.out.find(text) != std::string::npos; };
    EXPECT_TRUE(has("- Custom Symbol Library\n  . Part Symbols\n  + Sym\n")) << r.out;
    // Folders first, then the named symbols; the file without symbol data is left out.
    EXPECT_TRUE(has("1\tLinked\t14\tMemberViewNativeFolderItem\n2\tSub\t14\tMemberViewNativeFolderItem\n"
                    "3\tWeld\t8\tMemberViewNativeSymbolItem\npage")) << r.out;
    EXPECT_TRUE(has("1\tMaster\t8\tMemberViewNativeSymbolItem\n")) << r.out;
    EXPECT_TRUE(fs::is_directory(m_home / "Sym/New Folder")) << r.out;
    EXPECT_TRUE(fs::is_directory(m_home / "Sym/New Folder (2)")) << r.out;
    // The link went, its target stayed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_home / "Sym/Linked")));
    // A delete that followed the link would have emptied Target, so a file inside it is checked.
    EXPECT_TRUE(fs::exists(m_home / "Target/t.prt"));
    // The top folder of a disk library offers no Rename or Delete.
    const std::string menu = r.out.substr(r.out.rfind("56327\tRefresh"));
    // The text searched starts at the last Refresh row. Were that row missing, substr would throw,
    // so an unprinted menu cannot pass as one without Rename.
    EXPECT_EQ(std::string::npos, menu.find("56363\tRename")) << menu;
    EXPECT_EQ(std::string::npos, menu.find("56364\tDelete")) << menu;
}

TEST_F(ShellCustomSymbol, InsertStartsTheAnnotationCommandAndPartFoldersUndo) {
    Write("withsymbols.prt", R"("symbolFolders": {"name": "Part Root", "folders": [{"name": "Welds", "symbols": [{"name": "W1"}]}]})");
    const std::string part = "\"Custom Symbol Library/Part Root\"";
    // Member 3 is Weld, after the folders Linked and Sub. The part's folders are printed three
    // times: before New Folder, after it and after undo.
    const auto r = Shell(Add() + "part open " + (m_home / "withsymbols.prt").string() + "; open; " +
                         "expand \"Custom Symbol Library\"; select \"Custom Symbol Library/Sym\"; members; " +
                         "command member 3 56346; log; part symbols; command " + part + " 56325; part symbols; undo; " +
                         "part symbols; select \"Custom Symbol Library/Part Root/Welds\"; members");
    ASSERT_EQ(0, r.status) << r.out;
    auto has = [&](const std::string& text) { return r.out.find(text) != std::string::npos; };
    EXPECT_TRUE(has("ZEV::AnnotUI::UICompCustomSymbol")) << r.out;
    EXPECT_TRUE(has("Part Root\n  Welds\n    symbol W1\n  New Folder\n")) << r.out;
    // Only the last listing is followed directly by the page line of "members", so this match
    // cannot come from the listing printed before New Folder.
    EXPECT_TRUE(has("Part Root\n  Welds\n    symbol W1\npage 1 of 1")) << "undo took the folder away\n" << r.out;
    EXPECT_TRUE(has("1\tW1\t8\tMemberViewPartSymbolItem\n")) << r.out;
}

}  // namespace
