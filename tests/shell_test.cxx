// The host shell as a user runs it: commands, errors and exit status.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

struct ShellRun {
    std::string out;
    int status;
};

// Runs kvhost with a -c script; stderr goes into the output too.
ShellRun Shell(const std::string& commands) {
    std::string cmd = std::string(KVHOST_SHELL) + " -c '" + commands + "' 2>&1";
    ShellRun r{{}, -1};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

TEST(Shell, ClassesListsEverySchemaClass) {
    ShellRun r = Shell("classes");
    ASSERT_EQ(0, r.status) << r.out;
    std::map<std::string, int> perSchema;
    std::istringstream in(r.out);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        std::istringstream f(line);
        std::string number, schema, cls, parent;
        std::getline(f, number, '\t');
        std::getline(f, schema, '\t');
        std::getline(f, cls, '\t');
        std::getline(f, parent, '\t');
        EXPECT_EQ(0u, number.rfind("0x8", 0)) << line;
        EXPECT_FALSE(parent.empty()) << line;
        ++perSchema[schema];
    }
    EXPECT_EQ(105, lines);
    EXPECT_EQ(13u, perSchema.size());
    EXPECT_EQ(43, perSchema["ZEV::ToolingUI::KRUNAV"]);
    EXPECT_EQ(35, perSchema["ZEV::ToolingUI::MemberViewApp"]);
    EXPECT_NE(std::string::npos,
              r.out.find("0x80000002\tZEV::ToolingUI::ReuseLibrary::EventManager\t"
                         "ZEV::ToolingUI::ReuseLibrary::EventManager\tZEV::OM::TaggedObject\n"));
    EXPECT_NE(std::string::npos,
              r.out.find("0x80000007\tZEV::ToolingUI::ReuseTreeListState\tZEV::ToolingUI::ReuseTreeListState\t"
                         "ZEV::UITools::TreeListState\n"));
}

TEST(Shell, ErrorsNameTheLineAndTheRunEndsWithStatusTwo) {
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"log; frobnicate; log", "error: line 2: unknown command 'frobnicate'"},
        {"answer onlykey", "error: line 1: usage: answer KEY VALUE"},
        {"classes extra", "error: line 1: usage: classes"},
        {"undo", "error: line 1: nothing to undo"},
    };
    for (const auto& c : cases) {
        ShellRun r = Shell(c.script);
        EXPECT_EQ(2, r.status) << c.script;
        EXPECT_NE(std::string::npos, r.out.find(c.message)) << c.script << "\n" << r.out;
    }
}

TEST(Shell, QuitStopsReadingCommands) {
    ShellRun r = Shell("quit; frobnicate");
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ("", r.out);
}

}  // namespace
