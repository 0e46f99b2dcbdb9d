// The host shell with a 2D component library: the tree in the layout application,
// a folder's definitions, an insert and its undo, an empty component at the sheet
// origin, a model view refusing components, and a folder Delete.
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using kvtest::Shell;

std::string Definition(const std::string& uid, bool geometry) {
    return R"({"kvhostPart": 1, "units": "mm", "component2d": {"uniqueId": ")" + uid + R"(", "geometry": )" +
           (geometry ? "true" : "false") + "}}";
}

std::string Drawing(const std::string& activeView) {
    return R"({"kvhostPart": 1, "units": "mm", "drawing": {"sheet": "S1", "expandMode": false, "sheets": [
        {"name": "S1", "activeView": ")" + activeView + R"(", "views": [
            {"name": "Front", "kind": "drawing", "components2d": []}, {"name": "Model", "kind": "model"}]}]}})";
}

class ShellComponent2d : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_home = fs::path(::testing::TempDir()) / (std::string("c2d-shell-") + info->name());
        fs::remove_all(m_home);
        fs::create_directories(m_home / "home");
        fs::create_directories(m_home / "Lib/Sub");
        setenv("KVHOST_HOME", (m_home / "home").c_str(), 1);
        std::ofstream(m_home / "home/customer_defaults.json") << R"({"KRU_DISPLAY_2D_Component_LIB": true})";
        std::ofstream(m_home / "Lib/bolt.prt") << Definition("U1", true);
        std::ofstream(m_home / "Lib/empty.prt") << Definition("U2", false);
        std::ofstream(m_home / "Lib/Sub/nut.prt") << Definition("U3", true);
        std::ofstream(m_home / "front.prt") << Drawing("Front");
        std::ofstream(m_home / "model.prt") << Drawing("Model");
        std::ofstream(m_home / "plain.prt") << R"({"kvhostPart": 1, "units": "mm"})";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_home, ec);
    }
    std::string Start(const std::string& part) const {
        return "app KV_APP_VQ_LAYOUT; library add C2D " + (m_home / "Lib").string() + " category=13; part open " +
               (m_home / part).string() + "; open; expand \"2D Component Library\"; ";
    }
    fs::path m_home;
};

TEST_F(ShellComponent2d, TheTreeTheMembersAnInsertAndItsUndo) {
    const auto r = Shell(Start("front.prt") +
                         "tree; select \"2D Component Library/C2D\"; members; part drawing; "
                         "answer ZEV::Layout2dUI::UICompInsertComponent ok; command member 2 56407; part drawing; "
                         "undo; part drawing; command member 3 56407; part drawing");
    ASSERT_EQ(0, r.status) << r.out;
    auto has = [&](const std::string& text) { return r.out.find(text) != std::string::npos; };
    EXPECT_TRUE(has("- 2D Component Library\n  + C2D\n  . Part 2D Components\n")) << r.out;
    EXPECT_TRUE(has("2\tbolt\t15\tDefinitionItem\n")) << r.out;
    EXPECT_TRUE(has("notice Insert 2D Component: " + (m_home / "Lib/bolt.prt").string() +
                    "\nran 56407\nsheet S1\tview Front\n  bolt\t(0, 0, 0)\nsheet S1\tview Front\nnotice"))
        << r.out;
    // The empty component goes to the sheet origin after its warning, without the insert dialog.
    EXPECT_TRUE(has("notice Insert 2D Component: The selected 2D component has no geometry.")) << r.out;
    EXPECT_TRUE(has("  empty\t(0, 0, 0)\n")) << r.out;
}

TEST_F(ShellComponent2d, AModelViewTakesNoComponentAndAFolderDeleteRemovesTheDirectory) {
    const auto r = Shell(Start("model.prt") +
                         "select \"2D Component Library/C2D\"; answer ZEV::Layout2dUI::UICompInsertComponent ok; "
                         "command member 2 56407; part drawing; log; expand \"2D Component Library/C2D\"; "
                         "answer DeleteFolder2DComponentWaring yes; command \"2D Component Library/C2D/Sub\" 56364; "
                         "tree; part open " + (m_home / "plain.prt").string() + "; part drawing");
    ASSERT_EQ(0, r.status) << r.out;
    auto has = [&](const std::string& text) { return r.out.find(text) != std::string::npos; };
    EXPECT_TRUE(has("2D components can be inserted only into Drawing views.")) << r.out;
    EXPECT_TRUE(has("sheet S1\tview Model\n")) << r.out;
    EXPECT_FALSE(has("  bolt\t(")) << r.out;
    EXPECT_FALSE(fs::exists(m_home / "Lib/Sub"));
    EXPECT_TRUE(has("- 2D Component Library\n  - C2D\tselected\n  . Part 2D Components\n") ||
                has("- 2D Component Library\n  . C2D\tselected\n  . Part 2D Components\n")) << r.out;
    EXPECT_TRUE(has("no drawing\n")) << r.out;
}

TEST_F(ShellComponent2d, RenameAsksForAFullFolderAndNewFolderOpensItsLabel) {
    const auto r = Shell(Start("front.prt") +
                         "expand \"2D Component Library/C2D\"; answer RenameFolder2DComponentWaring yes; "
                         "rename \"2D Component Library/C2D/Sub\" Nuts; select \"2D Component Library/C2D/Nuts\"; "
                         "members; answer TL_edit_label Fresh; command \"2D Component Library/C2D\" 56325; tree");
    ASSERT_EQ(0, r.status) << r.out;
    auto has = [&](const std::string& text) { return r.out.find(text) != std::string::npos; };
    EXPECT_TRUE(has("notice Rename Folder: Renaming this folder will result in contained components becoming orphans."))
        << r.out;
    EXPECT_TRUE(has("renamed Nuts\n")) << r.out;
    EXPECT_TRUE(has("1\tnut\t15\tDefinitionItem\n")) << r.out;   // listed from the folder's new path
    EXPECT_TRUE(has("notice Edit Label: New Folder\nran 56325\n")) << r.out;
    EXPECT_TRUE(has("  - C2D\n    . Fresh\tselected\n    . Nuts\n")) << r.out;
    EXPECT_TRUE(fs::is_directory(m_home / "Lib/Nuts"));
    EXPECT_TRUE(fs::is_directory(m_home / "Lib/Fresh"));
}

}  // namespace
