// Undo puts the navigator's views back with the model: after the undo of a drop the
// tree list's selection and expansion and the member view's rows and page are
// those of the drop's mark, so the tree, the navigator's selected node and the
// member view agree and the next click works.
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct UndoCase {
    const char* name;
    const char* before;   // before the drop's mark
    const char* after;    // after it, then undone
    const char* checks;   // after the undo
    const char* expected;
};

constexpr const char* kTree =
    "+ Examples\n"
    "  . Fasteners\tselected\n"
    "  + Fixtures\n"
    "  . Scripts\n"
    "  . shared_parts\n"
    "  . Templates\n";
constexpr const char* kTreeExpanded =
    "+ Examples\n"
    "  . Fasteners\tselected\n"
    "  - Fixtures\n"
    "    . Clamps\n"
    "    . Locators\n"
    "  . Scripts\n"
    "  . shared_parts\n"
    "  . Templates\n";
constexpr const char* kFasteners =
    "page 1 of 2, 3 members\n"
    "1\thex_bolt_m6x20\t0\tMemberViewContainerItem\n"
    "2\thex_nut_m6\t0\tMemberViewContainerItem\n";
constexpr const char* kLocators =
    "page 1 of 1, 2 members\n"
    "1\tLocating Pin D10\t-1\tMemberViewContainerItem\n"
    "2\tlocating_pin_d8\t-1\tMemberViewContainerItem\n";
constexpr const char* kClamps =
    "page 1 of 1, 1 member\n"
    "1\ttoggle_clamp\t0\tMemberViewContainerItem\n";

const std::string kSelectAgain = std::string(kFasteners) + kFasteners + kLocators;
const std::string kExpandAgain = std::string(kTree) + kClamps;
const std::string kCollapsed = std::string(kTreeExpanded) + kClamps;
const std::string kPage = std::string(kFasteners) +
                          "page 2 of 2, 3 members\n"
                          "3\twasher_m6\t0\tMemberViewContainerItem\n";
const std::string kReopened = std::string(kTree) + kFasteners + kLocators;
const std::string kClosed = std::string(kTree) + kFasteners + kClamps;

const UndoCase kCases[] = {
    {"select", "", "select Examples/Fixtures/Locators",
     "members; select Examples/Fasteners; members; select Examples/Fixtures/Locators; members", kSelectAgain.c_str()},
    // Fixtures' child nodes are first made after the mark.
    {"expand", "", "expand Examples/Fixtures", "tree; expand Examples/Fixtures; select Examples/Fixtures/Clamps; members",
     kExpandAgain.c_str()},
    {"collapse", "expand Examples/Fixtures; ", "collapse Examples/Fixtures",
     "tree; select Examples/Fixtures/Clamps; members", kCollapsed.c_str()},
    {"page", "", "page 2", "members; page 2; members", kPage.c_str()},
    // On a navigator opened again.
    {"reopened", "close; open; ", "select Examples/Fixtures/Locators",
     "tree; members; select Examples/Fixtures/Locators; members", kReopened.c_str()},
    // The close's own mark, then the drop's.
    {"closed", "", "select Examples/Fixtures/Locators; close",
     "undo; open; tree; members; select Examples/Fixtures/Clamps; members", kClosed.c_str()},
};

TEST(ShellUndoViews, UndoOfADropPutsTheTreeAndTheMemberViewBack) {
    const std::filesystem::path home = std::filesystem::path(::testing::TempDir()) / "undo-views";
    for (const UndoCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        std::ofstream(home / "customer_defaults.json") << "{\"KRU_MemberSelectPageSize\": 2}\n";
        setenv("KVHOST_HOME", home.c_str(), 1);
        const std::string script = std::string("library add Examples ") + KVHOST_SOURCE_DIR +
                                   "/examples/library; open; part new p1; " + c.before +
                                   "select Examples/Fasteners; drag 1; drop -4 10 0; " + c.after + "; undo; " +
                                   c.checks;
        const kvtest::ShellRun r = kvtest::Shell(script);
        ASSERT_EQ(0, r.status) << r.out;
        const std::string dropped = "dropped at (-4, 10, 0)\n";
        const auto at = r.out.find(dropped);
        ASSERT_NE(std::string::npos, at) << r.out;
        EXPECT_EQ(c.expected, r.out.substr(at + dropped.size())) << r.out;
    }
    unsetenv("KVHOST_HOME");
}

}  // namespace
