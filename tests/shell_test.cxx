// The host shell as a user runs it: commands, errors and exit status.
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kvtest::Shell;
using kvtest::ShellRun;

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

// -c text is split into commands and words by one set of rules, and every command
// runs or is reported: the unknown command names show how the words came out.
TEST(Shell, CommandsAndWordsFollowOneSetOfRules) {
    const struct {
        const char* script;
        std::vector<std::string> errors;   // in order; nothing else is printed
    } cases[] = {
        {R"("a\"b"; frob)", {"line 1: unknown command 'a\"b'", "line 2: unknown command 'frob'"}},
        {R"("a;b"; c\;d; e\"f)", {"line 1: unknown command 'a;b'", "line 2: unknown command 'c;d'",
                                  "line 3: unknown command 'e\"f'"}},
        {R"(log # a comment; frob "x y" #; "" z)", {"line 2: unknown command 'frob'", "line 3: unknown command ''"}},
        {"log;; \"# not a comment\"", {"line 3: unknown command '# not a comment'"}},
        // An open quote takes the rest with it: that command is an error, never run.
        {R"(log; frob "a; quit)", {"line 2: unterminated quote"}},
        {R"(log; "abc)", {"line 2: unterminated quote"}},
    };
    for (const auto& c : cases) {
        ShellRun r = Shell(c.script);
        EXPECT_EQ(2, r.status) << c.script;
        std::string want;
        for (const std::string& e : c.errors) want += "error: " + e + "\n";
        EXPECT_EQ(want, r.out) << c.script;
    }
}

TEST(Shell, QuitStopsReadingCommands) {
    ShellRun r = Shell("quit; frobnicate");
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ("", r.out);
}

}  // namespace
