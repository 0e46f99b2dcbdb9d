// Custom symbols on the product-data-management server, across host runs: folders
// made and deleted in one run are in the server's store in the next, beside the
// symbols loaded into it.
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using kvtest::Shell;

class ShellServerSymbol : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_home = fs::path(::testing::TempDir()) / (std::string("server-symbol-shell-") + info->name());
        fs::remove_all(m_home);
        fs::create_directories(m_home / "home");
        setenv("KVHOST_HOME", (m_home / "home").c_str(), 1);
        std::ofstream(m_home / "home/customer_defaults.json")
            << R"({"KRU_DISPLAY_Symbol_LIB": true, "KVHOST_SYMBOLS_IN_DORVEX": true})";
        std::ofstream(m_home / "weld.prt") << R"({"kvhostPart": 1, "units": "mm", "customSymbol": {"name": "Weld"}})";
        std::ofstream(m_home / "store.json") << R"({
          "items": [{"uid": "w1", "itemId": "W1", "name": "weld", "type": "Symbol",
                     "revisions": [{"uid": "w1a", "id": "A", "file": "weld.prt"}]}],
          "containers": [{"uid": "top", "name": "Symbols", "library": "/srv/Symbols", "items": ["w1"],
                          "containers": [{"name": "Welds"}, {"name": "Old"}]}]
        })";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_home, ec);
    }
    // A run that opens the server library below the work part and shows its members.
    static kvtest::ShellRun Run(const std::string& before, const std::string& after) {
        return Shell(before + "open; expand \"Custom Symbol Library\"; expand \"Custom Symbol Library/Server\"; " +
                     after + "select \"Custom Symbol Library/Server\"; members");
    }
    fs::path m_home;
};

TEST_F(ShellServerSymbol, FoldersMadeAndDeletedInOneRunAreSoInTheNext) {
    const auto first = Run("pdm load " + (m_home / "store.json").string() +
                               "; library add Server /srv/Symbols category=5; part new w; ",
                           "command \"Custom Symbol Library/Server/Welds\" 56325; "
                           "answer DeleteCustomSymbolFolderWarningKRUNAV 1; "
                           "command \"Custom Symbol Library/Server/Old\" 56364; ");
    ASSERT_EQ(0, first.status) << first.out;
    EXPECT_NE(std::string::npos, first.out.find("1\tWelds\t14\tMemberViewDorvexFolderItem\n2\tWeld\t8\tMemberViewDorvexSymbolItem\n"))
        << first.out;

    // No fixture this time: what the first run changed is the store's.
    const auto second = Run("part new w2; ", "expand \"Custom Symbol Library/Server/Welds\"; tree; ");
    ASSERT_EQ(0, second.status) << second.out;
    EXPECT_NE(std::string::npos, second.out.find("      . New Folder\n")) << second.out;
    EXPECT_EQ(std::string::npos, second.out.find("Old")) << second.out;
    EXPECT_NE(std::string::npos, second.out.find("1\tWelds\t14\tMemberViewDorvexFolderItem\n2\tWeld\t8\tMemberViewDorvexSymbolItem\n"))
        << second.out;
}

}  // namespace
