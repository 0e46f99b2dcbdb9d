// The outside parts catalog as a user meets it in the host shell: a fixture in use,
// the catalog root entry, its shown vendors, a folder's parts and documents in the
// catalog's order, Hide Vendor kept for the next run, a variant opened, a failing
// folder, and the refused fixtures.
#include "support/catalog.hxx"
#include "support/files.hxx"
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using kvtest::Shell;

class ShellCatalog : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_home = std::filesystem::path(::testing::TempDir()) / (std::string("catalog-") + info->name());
        std::filesystem::remove_all(m_home);
        std::filesystem::create_directories(m_home);
        setenv("KVHOST_HOME", m_home.c_str(), 1);
        kvtest::WriteFile(m_home / "customer_defaults.json", "{\"KRU_DISPLAY_CADENAS_LIB\": true}\n");
        m_fixture = kvtest::WriteCatalog(m_home / "catalog").string();
    }
    void TearDown() override { kvtest::RemoveScratchDir(m_home); }
    std::string Use() const { return "catalog use " + m_fixture + "; "; }
    std::string Add() const {
        return "library add \"CADENAS Library\" " + (m_home / "catalog/lib").string() + " category=18; ";
    }

    std::filesystem::path m_home;
    std::string m_fixture;
};

TEST_F(ShellCatalog, TheShownVendorsTheirFoldersAndAFoldersPartsAndDocumentsInTheCatalogsOrder) {
    const auto r = Shell(Use() + Add() + "open; expand \"CADENAS Library\"; tree; expand \"CADENAS Library/ACME\"; "
                         "select \"CADENAS Library/ACME/Screws\"; members");
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ("- CADENAS Library\n"
              "  + ACME\n"
              "  + Bolts Inc\n"
              "page 1 of 1, 5 members\n"
              "1\tHex bolt\t22\tMemberViewCadenasItem\n"
              "2\tMetric\t14\tMemberViewFolderCadenasItem\n"
              "3\tSocket screw\t22\tMemberViewCadenasItem\n"
              "4\tDatasheet\t22\tMemberViewCadenasItem\n"
              "5\tScript\t22\tMemberViewCadenasItem\n",
              r.out);
}

TEST_F(ShellCatalog, AHiddenVendorStaysHiddenInTheNextRun) {
    auto r = Shell(Use() + Add() + "open; expand \"CADENAS Library\"; command \"CADENAS Library/Bolts Inc\" 56434; tree");
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ("ran 56434\n- CADENAS Library\tselected\n  + ACME\n", r.out);
    r = Shell(Use() + "open; expand \"CADENAS Library\"; tree");
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ("- CADENAS Library\n  + ACME\n", r.out);
}

TEST_F(ShellCatalog, OpenShowsTheChosenVariantsPart) {
    const auto r = Shell(Use() + Add() + "open; expand \"CADENAS Library\"; expand \"CADENAS Library/ACME\"; "
                         "select \"CADENAS Library/ACME/Screws\"; answer ZEV::ToolingUI::UICompSelectPart M6x20; "
                         "command member 1 56331; part show");
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ("notice Select Part: M6x20\nran 56331\nhex_m6x20\t" + (m_home / "catalog/parts/hex_m6x20.prt").string() +
                  "\n",
              r.out);
}

TEST_F(ShellCatalog, AFolderWhoseListingFailsShowsTheClientsMessageAndNothing) {
    const auto r = Shell(Use() + Add() + "open; expand \"CADENAS Library\"; expand \"CADENAS Library/ACME\"; "
                         "command \"CADENAS Library/ACME/Broken\" 56327; members");
    EXPECT_EQ(0, r.status) << r.out;
    // The click that opens the menu lists the folder, and Refresh lists it again: each fails.
    EXPECT_EQ("notice CADENAS Library: The catalog server does not answer.\n"
              "notice CADENAS Library: The catalog server does not answer.\n"
              "ran 56327\npage 1 of 1, 0 members\n",
              r.out);
}

TEST_F(ShellCatalog, AMissingOrMalformedFixtureIsAnErrorAndTheClientKeepsWhatItHad) {
    kvtest::WriteFile(m_home / "bad.json", "{\"libraryDirectory\": ");
    const auto r = Shell(Use() + "catalog use " + (m_home / "missing.json").string() + "; catalog use " +
                         (m_home / "bad.json").string() + "; " + Add() + "open; expand \"CADENAS Library\"; tree");
    EXPECT_NE(0, r.status);
    EXPECT_NE(std::string::npos, r.out.find("error: line 2: cannot read " + (m_home / "missing.json").string()))
        << r.out;
    EXPECT_NE(std::string::npos, r.out.find("error: line 3: " + (m_home / "bad.json").string() +
                                            " is not a catalog fixture (malformed JSON)"))
        << r.out;
    // The first fixture still serves.
    EXPECT_NE(std::string::npos, r.out.find("- CADENAS Library\n  + ACME\n  + Bolts Inc\n")) << r.out;
}

}  // namespace
