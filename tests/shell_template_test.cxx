// The host shell with the sample feature/object template: its members, a dragged
// reusable object dropped into the work part, undo, and the part saved and opened
// again with its features.
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using kvtest::Shell;

class ShellTemplate : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_home = fs::path(::testing::TempDir()) / (std::string("template-") + info->name());
        fs::remove_all(m_home);
        fs::create_directories(m_home);
        setenv("KVHOST_HOME", m_home.c_str(), 1);
    }
    std::string Prelude() const {
        return std::string("library add Examples ") + KVHOST_SOURCE_DIR +
               "/examples/library; open; part new asm; select Examples/Templates; ";
    }
    fs::path m_home;
};

TEST_F(ShellTemplate, ADroppedReusableObjectBringsItsFeaturesAndTheSavedPartKeepsThem) {
    const std::string part = (m_home / "parts" / "asm.prt").string();
    auto r = Shell(Prelude() + "members; drag 2; drop 5 0 0; part show; undo; part show; "
                               "drag 1; drop 0 0 0; part save; part new other; part open " + part + "; part show");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string header = "asm\t" + part + "\n";
    EXPECT_NE(r.out.find("page 1 of 1, 2 members\n"
                         "1\tCounterbored hole\t6\tMemberViewFeatureObjectItem\n"
                         "2\tSlot pocket\t6\tMemberViewFeatureObjectItem\n"
                         "dragging Slot pocket\n"
                         "dropped at (5, 0, 0)\n" +
                         header + "  feature\tSKETCH(1)\tSKETCH\n  feature\tPOCKET(2)\tPOCKET\n" + header +
                         "dragging Counterbored hole\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("saved " + part + "\n" + header + "  feature\tHOLE(1)\tHOLE\n  feature\tCHAMFER(2)\tCHAMFER\n"),
              std::string::npos)
        << r.out;

    // A new run opens the saved part with the same features.
    auto again = Shell("part open " + part + "; part show");
    EXPECT_EQ(again.out, header + "  feature\tHOLE(1)\tHOLE\n  feature\tCHAMFER(2)\tCHAMFER\n");
}

TEST_F(ShellTemplate, SavingWithoutAWorkPartIsAnError) {
    auto r = Shell("part save; part new solo; part save");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("error: line 1: no work part"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("saved " + (m_home / "parts" / "solo.prt").string() + "\n"), std::string::npos) << r.out;
}

}  // namespace
