// End-to-end runs of the host shell: every tests/scripts/NAME.kvs is run by the
// built kvhost over a fresh copy of the sample library, and what it prints is
// compared with tests/scripts/NAME.out. In a script
//   @EXAMPLES   stands for the copy of examples/ (library/ and shared_parts/),
//   @HOME       for the settings folder of the run (KVHOST_HOME),
//   #> restart  ends the session (the host terminates) and starts the next one
//               with the same settings folder,
//   #> write FILE TEXT  writes TEXT (the rest of the line) as FILE before the
//               session starts.
// The expected output holds each session's output (standard output and error
// lines, in order) followed by "#> status N", with the two folders written back
// as @EXAMPLES and @HOME. KVHOST_SCRIPTS_UPDATE=1 writes the .out files from
// what the runs print (review the difference before committing it).
#include "support/files.hxx"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kScripts = fs::path(KVHOST_SOURCE_DIR) / "tests" / "scripts";

std::vector<std::string> ScriptNames() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(kScripts))
        if (e.path().extension() == ".kvs") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

struct Session {
    std::string script;
    std::vector<std::pair<std::string, std::string>> writes;   // file, text
};

std::vector<Session> Sessions(const std::string& text) {
    std::vector<Session> sessions(1);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line == "#> restart") {
            sessions.emplace_back();
        } else if (line.rfind("#> write ", 0) == 0) {
            const std::string rest = line.substr(9);
            const auto blank = rest.find(' ');
            sessions.back().writes.push_back({rest.substr(0, blank), blank == std::string::npos ? "" : rest.substr(blank + 1)});
        } else {
            sessions.back().script += line + "\n";
        }
    }
    return sessions;
}

// Runs kvhost on the script file with the settings folder; output and status.
std::string RunShell(const fs::path& script, const fs::path& home, const fs::path& cwd) {
    const std::string cmd = "cd '" + cwd.string() + "' && KVHOST_HOME='" + home.string() + "' " + KVHOST_SHELL +
                            " --script '" + script.string() + "' 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "cannot run kvhost\n";
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int st = pclose(p);
    out += "#> status " + std::to_string(WIFEXITED(st) ? WEXITSTATUS(st) : -1) + "\n";
    return out;
}

class ShellScript : public ::testing::TestWithParam<std::string> {};

TEST_P(ShellScript, PrintsWhatItsExpectedOutputHolds) {
    const std::string name = GetParam();
    const fs::path scratch = kvtest::MakeScratchDir("script");
    ASSERT_FALSE(scratch.empty());
    const fs::path examples = scratch / "examples", home = scratch / "home";
    fs::create_directories(examples);
    for (const char* dir : {"library", "shared_parts"})
        fs::copy(fs::path(KVHOST_SOURCE_DIR) / "examples" / dir, examples / dir, fs::copy_options::recursive);
    fs::create_directories(home);
    kvtest::WriteFile(home / "search.json", "{\"server\": \"off\"}\n");

    auto expand = [&](std::string text) {
        ReplaceAll(text, "@EXAMPLES", examples.string());
        ReplaceAll(text, "@HOME", home.string());
        return text;
    };
    std::string got;
    int number = 0;
    for (const Session& s : Sessions(kvtest::ReadFile(kScripts / (name + ".kvs")))) {
        for (const auto& [file, text] : s.writes) kvtest::WriteFile(expand(file), expand(text) + "\n");
        const fs::path script = scratch / ("session" + std::to_string(++number) + ".kvs");
        kvtest::WriteFile(script, expand(s.script));
        if (number > 1) got += "#> restart\n";
        got += RunShell(script, home, scratch);
    }
    // The folders of this run are written as the script names them.
    ReplaceAll(got, examples.string(), "@EXAMPLES");
    ReplaceAll(got, home.string(), "@HOME");
    kvtest::RemoveScratchDir(scratch);

    const fs::path expected = kScripts / (name + ".out");
    if (std::getenv("KVHOST_SCRIPTS_UPDATE")) {
        kvtest::WriteFile(expected, got);
        GTEST_SKIP() << "wrote " << expected;
    }
    EXPECT_EQ(kvtest::ReadFile(expected), got) << "(KVHOST_SCRIPTS_UPDATE=1 rewrites " << expected << ")";
}

INSTANTIATE_TEST_SUITE_P(Scripts, ShellScript, ::testing::ValuesIn(ScriptNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
