// The shell's index-search commands as a user runs them: the host starts its own
// search server, the search covers the shown libraries only, and nothing listens
// once the shell has ended.
#include "support/files.hxx"
#include "support/shell_run.hxx"

#include <kvhost/core/settings.hxx>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

// Index documents are built as XML text, posted through shell commands, and the printed output is
// compared with expected text. Field and Part insert their values as they are, so callers must
// pass text that is already XML-escaped. The first test reads the server's port from the status
// line and hands it to Listening after the run; the second points KVHOST_SEARCHD at programs that
// fail. Both delete search.json from the host's settings home before running the shell.
std::string Field(const std::string& name, const std::string& value) {
    return "<field name=\"" + name + "\">" + value + "</field>";
}

std::string Part(const std::string& id, const std::string& name, const std::string& library) {
    return "<doc>" + Field("id", id + "|" + library) + Field("descriptiveName", name) +
           Field("descriptiveNameDisplay", name) + Field("type", "Part") + Field("sortType", "2") +
           Field("in", library) + Field("level", "1") + "</doc>";
}

// Only a successful connect gives true. Call it after the run has ended, because during the run
// the port is expected to be open.
bool Listening(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    const bool open = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return open;
}

TEST(ShellSearch, SearchesTheShownLibrariesOnTheHostsOwnServer) {
    const std::filesystem::path home = kvhost::settings::HomeDir();
    std::filesystem::remove(home / "search.json");   // no address: the host starts its own
    const std::filesystem::path dir = kvtest::MakeScratchDir("shell-search");
    std::filesystem::create_directories(dir / "odd");
    std::filesystem::create_directories(dir / "plain");
    // Once the XML is parsed the entities are plain quotes, so this matches the name given to
    // library add. Quotes and colons are also query syntax, which makes this name a hard one to
    // filter by.
    const std::string odd = "Odd &quot;Lib&quot;: one";
    // Three names contain bolt, but Other bolt is in Hidden, a library that is not added, so the
    // search for bolt must give 2 hits. Gear ratio 31 must likewise stay out of the search for
    // ratio 3:1.
    kvtest::WriteFile(dir / "docs.xml", "<add>" + Part("bolt.prt", "Hex bolt M6", odd) +
                                            Part("gear.prt", "Gear ratio 3:1", odd) +
                                            Part("gear31.prt", "Gear ratio 31", "Plain") +
                                            Part("carriage.prt", "Carriage bolt", "Plain") +
                                            Part("other.prt", "Other bolt", "Hidden") + "</add>");
    kvtest::WriteFile(dir / "bad.xml", "<add><doc>" + Field("id", "x") + Field("colour", "red") + "</doc></add>");
    kvtest::WriteFile(dir / "broken.xml", "<add><doc>");

    const std::string d = dir.string();
    kvtest::ShellRun r = kvtest::Shell("library add \"Odd \\\"Lib\\\": one\" " + d + "/odd; library add Plain " + d +
                                       "/plain; open; search server; index post " + d +
                                       "/docs.xml; search bolt; search \\\"ratio 3:1\\\"; search next");
    EXPECT_EQ(0, r.status) << r.out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"(^http://127\.0\.0\.1:(\d+)/solr/reuse\tup\tupdate 2\tvalues 1\n)")))
        << r.out;
    // The match refers into r.out, so the port and the suffix are copied before r is assigned
    // again below.
    const int port = std::stoi(m[1]);
    const std::string after = m.suffix();
    // Carriage bolt comes first although it was posted after Hex bolt M6, so rows do not follow
    // posting order. The final count has no row below it: search next goes past the single hit
    // already shown.
    EXPECT_EQ("posted " + d + "/docs.xml\n"
              "hits 2\n"
              "1\tcarriage.prt|Plain\tCarriage bolt\tPart\tPlain\n"
              "2\tbolt.prt|Odd \"Lib\": one\tHex bolt M6\tPart\tOdd \"Lib\": one\n"
              "hits 1\n"
              "1\tgear.prt|Odd \"Lib\": one\tGear ratio 3:1\tPart\tOdd \"Lib\": one\n"
              "hits 1\n",
              after);
    EXPECT_FALSE(Listening(port)) << "the search server outlived the shell";

    // A failed command does not end the run: all four are reported, each under its own number, and
    // the status is 2.
    r = kvtest::Shell("index post " + d + "/missing.xml; index post " + d + "/broken.xml; index post " + d +
                      "/bad.xml; search");
    EXPECT_EQ(2, r.status);
    for (const char* line : {"error: line 1: the search server did not take", "error: line 2: the search server",
                             "error: line 3: the search server", "error: line 4: usage: search TEXT"})
        EXPECT_NE(std::string::npos, r.out.find(line)) << line << "\n" << r.out;
    kvtest::RemoveScratchDir(dir);
}

// A search server of the host's own that cannot start: the program is missing or
// cannot be run, it ends at once or says nothing and will not end when asked. The
// host logs why, answers "down" and searches nothing, and the shell neither fails
// nor waits on the program.
TEST(ShellSearch, AServerThatCannotStartIsLoggedAndDown) {
    const std::filesystem::path home = kvhost::settings::HomeDir();
    std::filesystem::remove(home / "search.json");
    const std::filesystem::path dir = kvtest::MakeScratchDir("shell-searchd");
    const auto script = [&](const char* name, const std::string& body, bool executable = true) {
        const std::filesystem::path p = dir / name;
        kvtest::WriteFile(p, "#!/bin/sh\n" + body);
        std::filesystem::permissions(p, executable ? std::filesystem::perms::owner_all
                                                   : std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_write);
        return p.string();
    };
    // Each program fails at a different stage: finding it, executing it, exiting early, or staying
    // alive without reporting a port. Closing standard output with exec 1>&- lets the host see the
    // end of output while the process lives on. The last script also ignores TERM, and sleep
    // inherits that, so a plain request to end does not stop it.
    const struct {
        std::string program;
        const char* logged;
    } cases[] = {
        {(dir / "no-such-searchd").string(), "is missing"},
        {script("plain-file", "exit 0\n", false), "cannot be run (Permission denied)"},
        {script("fails", "exit 1\n"), "did not start (exit status 1)"},
        {script("chatters", "echo listening soon\nexit 0\n"), "did not start (exit status 0)"},
        {script("chatters-lives-on", "echo listening soon\nexec 1>&-\nexec sleep 600\n"),
         "did not start (it reported no port and was ended)"},
        {script("stubborn", "exec 1>&-\ntrap '' TERM\nexec sleep 600\n"), "did not start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        setenv("KVHOST_SEARCHD", c.program.c_str(), 1);
        const kvtest::ShellRun r = kvtest::Shell("search server; search bolt; search server; log");
        EXPECT_EQ(0, r.status) << r.out;
        // Position 0 means the output starts with the tab, so the address column is empty. The
        // next check wants the same answer again after a search that found nothing.
        EXPECT_EQ(0u, r.out.find("\tdown\tupdate 0\tvalues 0\n")) << r.out;
        EXPECT_NE(std::string::npos, r.out.find("hits 0\n\tdown\tupdate 0\tvalues 0\n")) << r.out;
        EXPECT_NE(std::string::npos, r.out.find("Search server: ")) << r.out;
        EXPECT_NE(std::string::npos, r.out.find(c.logged)) << r.out;
        EXPECT_NE(std::string::npos, r.out.find("index search is off")) << r.out;
    }
    // The variable belongs to the whole test process, so later shell runs would otherwise be
    // pointed at a deleted script.
    unsetenv("KVHOST_SEARCHD");
    kvtest::RemoveScratchDir(dir);
}

}  // namespace
