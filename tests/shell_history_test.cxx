// Random histories of what a user does: select folders, drag members over the
// graphics window and drop them into a work part, make and open parts, undo, close
// and open the navigator. Each history runs in the host shell under the sanitizers
// and must end cleanly with the library shown. A fixed set of seeds runs in CI;
// KVHOST_HISTORY_SEEDS=FIRST-LAST runs others by hand, and KVHOST_HISTORY_SHOW=1
// prints each history with what the shell answered.
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kCommands = 60;
// 63 selects other folders after a drop, then undoes the drop.
constexpr unsigned kCiSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 63};

const char* const kFolders[] = {"Examples",         "Examples/Fasteners",         "Examples/Fixtures",
                                "Examples/Scripts", "Examples/Fixtures/Clamps",   "Examples/Fixtures/Locators",
                                "Examples/shared_parts"};

// What every history ends with: the library is shown, and selecting a folder shows
// its member view with the folder's rows, whatever was selected, shown and undone
// before.
const char* const kChecks[] = {"open", "tree", "select Examples/Fasteners", "members"};
const char* const kFastenersRows =
    "page 1 of 1, 3 members\n"
    "1\thex_bolt_m6x20\t0\tMemberViewContainerItem\n"
    "2\thex_nut_m6\t0\tMemberViewContainerItem\n"
    "3\twasher_m6\t0\tMemberViewContainerItem\n";

// One history: "library add", "open" and a work part in front, then random steps of
// one or more commands, and the checks at the end.
std::vector<std::string> History(unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    auto point = [&] {
        return std::to_string(static_cast<int>(pick(21)) - 10) + " " + std::to_string(static_cast<int>(pick(21)) - 10) +
               " " + std::to_string(pick(5));
    };
    auto folder = [&] { return std::string(kFolders[pick(std::size(kFolders))]); };
    auto drag = [&] { return "drag " + std::to_string(pick(3) ? 1 : 1 + pick(3)); };
    std::vector<std::string> parts = {"w"};   // made by "part new", to open again
    std::vector<std::string> out = {std::string("library add Examples ") + KVHOST_SOURCE_DIR + "/examples/library",
                                    "open", "part new w"};
    using Step = std::vector<std::string>;
    // Weighted: what users do most comes up most.
    const std::vector<std::pair<int, std::function<Step()>>> steps = {
        {6, [&] { return Step{"select " + folder(), drag(), "drop " + point()}; }},
        {2, [&] { return Step{"select " + folder(), drag(), "drag enter", "drag move " + point(),
                              "drag move " + point(), pick(2) ? "drag leave" : "drop " + point()}; }},
        {4, [&] { return Step{"select " + folder()}; }},
        {1, [&] { return Step{std::string(pick(2) ? "expand " : "collapse ") + kFolders[pick(3)]}; }},
        {1, [&] { return Step{"members", "page 1", std::string("sort ") + (pick(2) ? "name" : "none")}; }},
        {1, [&] {
             parts.push_back("p" + std::to_string(parts.size()));
             return Step{"part new " + parts.back()};
         }},
        {1, [&] { return Step{"part open $HOME/parts/" + parts[pick(parts.size())] + ".prt"}; }},
        {1, [&] { return Step{"part show"}; }},
        {5, [&] { return Step{"undo"}; }},
        {1, [&] { return Step{"close"}; }},
        {1, [&] { return Step{"open"}; }},
        {1, [&] { return Step{"tree"}; }},
    };
    int total = 0;
    for (const auto& [weight, make] : steps) total += weight;
    while (out.size() < kCommands) {
        int r = static_cast<int>(pick(static_cast<std::size_t>(total)));
        for (const auto& [weight, make] : steps) {
            if (r < weight) {
                for (std::string& c : make()) out.push_back(std::move(c));
                break;
            }
            r -= weight;
        }
    }
    for (const char* check : kChecks) out.push_back(check);
    return out;
}

std::vector<unsigned> Seeds() {
    const char* range = std::getenv("KVHOST_HISTORY_SEEDS");
    if (!range || !*range) return {std::begin(kCiSeeds), std::end(kCiSeeds)};
    const std::string text = range;
    const auto dash = text.find('-');
    const unsigned first = static_cast<unsigned>(std::stoul(text.substr(0, dash)));
    const unsigned last = dash == std::string::npos ? first : static_cast<unsigned>(std::stoul(text.substr(dash + 1)));
    std::vector<unsigned> seeds;
    for (unsigned s = first; s <= last; ++s) seeds.push_back(s);
    return seeds;
}

TEST(ShellHistory, RandomHistoriesRunCleanAndEndWithTheLibraryShown) {
    const fs::path home = fs::path(::testing::TempDir()) / "history";
    const char* previous = std::getenv("KVHOST_HOME");
    const std::string before = previous ? previous : "";
    for (unsigned seed : Seeds()) {
        fs::remove_all(home);
        fs::create_directories(home);
        setenv("KVHOST_HOME", home.c_str(), 1);
        std::vector<std::string> commands = History(seed);
        std::string script;
        for (std::string c : commands) {
            // "$HOME" in a history stands for the settings folder of the run.
            if (auto at = c.find("$HOME"); at != std::string::npos) c.replace(at, 5, home.string());
            script += (script.empty() ? "" : "; ") + c;
        }
        const kvtest::ShellRun r = kvtest::Shell(script);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + script);
        // Mistakes of the history are errors (status 2); nothing else may go wrong.
        EXPECT_TRUE(r.status == 0 || r.status == 2) << r.out;
        for (const char* fault : {"internal error", "Sanitizer", "runtime error"})
            EXPECT_EQ(std::string::npos, r.out.find(fault)) << r.out;
        for (std::size_t line = commands.size() - std::size(kChecks) + 1; line <= commands.size(); ++line)
            EXPECT_EQ(std::string::npos, r.out.find("error: line " + std::to_string(line) + ":")) << r.out;
        EXPECT_TRUE(r.out.find(" Examples\n") != std::string::npos ||
                    r.out.find(" Examples\tselected\n") != std::string::npos)
            << r.out;
        const std::string rows = kFastenersRows;
        EXPECT_EQ(rows, r.out.size() >= rows.size() ? r.out.substr(r.out.size() - rows.size()) : r.out) << r.out;
        if (std::getenv("KVHOST_HISTORY_SHOW")) std::cout << script << "\n" << r.out << "\n";
    }
    if (previous) setenv("KVHOST_HOME", before.c_str(), 1);
    else unsetenv("KVHOST_HOME");
}

}  // namespace
