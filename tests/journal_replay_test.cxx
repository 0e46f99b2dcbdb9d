// Replaying journal scripts and recording them: what a replay passes to the host
// and puts back on every way out, the arguments a script sees, Python scripts run
// by the machine's python3 and calling back into the host through our module, and
// the statements a recording appends for journalled steps.
#include "support/files.hxx"
#include "support/reset.hxx"

#include "libraries/folder/krunav_journal.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/files/imageio.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/ui/journal.hxx>
#include <kvhost/ui/working.hxx>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Content of the part files that the scripts load and place as components.
constexpr const char* kPart = "{\"kvhostPart\": 1, \"units\": \"mm\"}";

// Fixture for replays without the navigator. Tests write scripts into a scratch directory, play
// them, and read the outcome from the host: its runs, events, log lines and the components of the
// work part. PATH and KVHOST_PYTHON are saved because some tests change them.
class JournalReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved first, so the values are there for TearDown even when a later step fails.
        m_path = kvhost::settings::GetEnv("PATH");
        m_python = kvhost::settings::GetEnv("KVHOST_PYTHON");
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        m_dir = kvtest::MakeScratchDir("journal_replay");
        ASSERT_FALSE(m_dir.empty());
        kvtest::WriteFile(m_dir / "nut.prt", kPart);
        // Takes away the lines logged so far, so that a test which reads the log finds its own.
        kvhost::log::TakeNewLines();
    }
    void TearDown() override {
        // Comes before the reset on purpose. The interpreter is looked up once and remembered
        // until a reset, so resetting last leaves nothing found under a changed PATH for the next
        // test.
        RestoreEnvironment();
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    // Writes the script, replacing one of the same name, and answers its path so that it can be
    // passed straight on to a replay.
    std::string Script(const std::string& name, const std::string& text) const {
        kvtest::WriteFile(m_dir / name, text);
        return Path(name);
    }
    // A part made here becomes the work part, the one a script's add_component adds to. With two
    // of them the later one counts, as the recording test uses.
    tag_t WorkPart(const std::string& name) {
        std::string error;
        const tag_t part = kvhost::assembly::NewPart(name, m_dir.string(), &error);
        EXPECT_NE(NULL_TAG, part) << error;
        return part;
    }
    // Picks the messages shown to the user out of the event list, where they stand beside "start",
    // "execute" and "end". The "display " prefix is kept.
    static std::vector<std::string> Displays() {
        std::vector<std::string> out;
        for (const std::string& e : kvhost::journal::Events())
            if (e.rfind("display ", 0) == 0) out.push_back(e);
        return out;
    }
    // Plays the text with python3 and answers the error message ("" when none).
    static std::string Play(const std::string& text, const Strings& argv = {"t.py"}) {
        JAM_execute_error_info_s info{};
        kvhost::journal::PlayPython(text, argv, &info);
        // A failure without a message becomes "?", so it cannot be mistaken for success, which is
        // "". The text is copied into the string before the info is freed.
        std::string message = info.code == JAM_ERROR_NONE ? "" : (info.message ? info.message : "?");
        JAM_execute_error_info_free(&info);
        return message;
    }

    // PATH and KVHOST_PYTHON as the test found them.
    void RestoreEnvironment() const {
        // A variable that was not set is removed again by passing null, rather than left behind as
        // an empty one.
        kvhost::settings::SetEnv("PATH", m_path ? m_path->c_str() : nullptr);
        kvhost::settings::SetEnv("KVHOST_PYTHON", m_python ? m_python->c_str() : nullptr);
    }

    fs::path m_dir;
    std::optional<std::string> m_path, m_python;
};

// The plain successful replay: the step arrives in the work part, the run is recorded with its
// file and arguments, and the host's language and executing journal return to what they were.
TEST_F(JournalReplayTest, AScriptFileReplaysItsStepsAndTheHostIsPutBack) {
    const tag_t work = WorkPart("work");
    // Whole numbers and a fraction are mixed, since a script may write a coordinate as 1 as well
    // as 1.0.
    const std::string file = Script("add.py", "# Adds a nut\nimport kvjournal\n\nkvjournal.add_component(\"" + Path("nut.prt") +
                                                  "\", 1, 2.5, -3)\n");
    // Both settings differ from what the replay itself uses (Python and add.py), so the last two
    // checks can tell "put back" from "left as the replay set it".
    JAM_set_replay_language(JAM_LANGUAGE_CSHARP);
    JAM_set_executing_journal("/before.cs");

    EXPECT_EQ(0, ToolingUI_ExecuteJACode(file.c_str(), {}));
    const std::vector<kvhost::assembly::ComponentInfo> components = kvhost::assembly::Components(work);
    ASSERT_EQ(1u, components.size());
    EXPECT_EQ("nut", components[0].name);
    EXPECT_EQ((std::array<double, 3>{1, 2.5, -3}), components[0].position);

    ASSERT_EQ(1u, kvhost::journal::Runs().size());
    const kvhost::journal::Run run = kvhost::journal::Runs().back();
    EXPECT_EQ(JAM_LANGUAGE_PYTHON, run.language);
    EXPECT_EQ(file, run.journal);
    EXPECT_EQ((Strings{file, ""}), run.argv);   // no arguments: one empty one
    // The number after "execute" is the replay language: 4 is Python here, as in the message for a
    // missing Python player in the next test. There is no "display" event in between, so nothing
    // was shown.
    EXPECT_EQ((Strings{"start", "execute 4", "end"}), kvhost::journal::Events());
    EXPECT_EQ(JAM_LANGUAGE_CSHARP, JAM_get_replay_language());
    EXPECT_EQ("/before.cs", JAM_get_executing_journal());
}

// Runs one table through every kind of failure and checks the same things after each: the result,
// the restored settings, one start and one end notification, and at most one message.
TEST_F(JournalReplayTest, EveryWayOutPutsTheLanguageBackAndPairsTheNotifications) {
    // With a work part in place, the failing step fails for the missing file and not because there
    // is no part to add to.
    WorkPart("work");
    using Player = kvhost::journal::Player;
    // Wraps a player into a setup function, so that it is installed after the reset of its case. A
    // null player leaves Python with none.
    auto player = [](Player p) { return [p] { kvhost::journal::SetPlayer(JAM_LANGUAGE_PYTHON, p); }; };
    // Captures by copy because the returned player outlives the arguments of this call.
    auto failing = [](int code, std::string message) -> Player {
        return [=](const std::string&, const Strings&, JAM_execute_error_info_s* info) {
            kvhost::journal::SetError(info, code, message);
        };
    };
    const Player throwing = [](const std::string&, const Strings&, JAM_execute_error_info_s*) {
        throw std::runtime_error("player broke");
    };
    struct Case {
        const char* what;
        std::string file;
        // Without a text the file is not written, which is how the unreadable case gets its
        // missing file.
        std::optional<std::string> text;   // the file's text; none: no file
        // Runs after the environment and the host are put back, or those two steps would undo it.
        std::function<void()> setup;        // after the host is reset
        int result;
        std::string shown;   // substring of the error shown; empty: nothing shown
        // Whether the replay got as far as a run. This is false just for a file that is no script
        // and for one that cannot be read; a language without a player still counts as a run.
        bool executed;
    };
    const std::string missingPart = Path("gone.prt");
    // Results fall into three groups: the errno for an unreadable file, 0 for code 6, which is
    // merely logged, and -1 for the rest. The throwing player has to stay last, because the check
    // of the severe errors after the loop reads what the last case left.
    const std::vector<Case> cases = {
        {"no script", "notes.txt", "kvjournal.log('x')", {}, -1, "", false},
        {"unreadable", "missing.py", std::nullopt, {}, ENOENT, "", false},
        {"a step fails", "fail.py", "import kvjournal\nkvjournal.add_component(\"" + missingPart + "\", 0, 0, 0)\n", {},
         -1, "fail.py, line 2: add_component: cannot load " + missingPart, true},
        {"the script raises", "raise.py", "x = 1\nraise ValueError('no good')\n", {}, -1,
         "raise.py, line 2: ValueError: no good", true},
        {"a non-zero exit", "exit.py", "import sys\nsys.exit(3)\n", {}, -1, "exit.py: python3 exited with status 3", true},
        {"a signal", "kill.py", "import os, signal\nos.kill(os.getpid(), signal.SIGKILL)\n", {}, -1,
         "kill.py: python3 ended by signal 9", true},
        {"the time limit", "sleep.py", "import sys, time\nprint('waiting', file=sys.stderr)\ntime.sleep(60)\n",
         // long enough for python3 to start and print under a loaded machine
         [] { kvhost::journal::SetPythonTimeout(3); }, -1, "sleep.py: stopped after 3 s; last error output: waiting",
         true},
        {"no python3", "ok.py", "import kvjournal\n",
         [this] { kvhost::settings::SetEnv("KVHOST_PYTHON", Path("no-python3").c_str()); }, -1,
         "python3 not available", true},
        {"C#", "x.cs", "KvJournal.Log(\"x\");", {}, -1, "replay language 3 not supported", true},
        {"Visual Basic", "x.vb", "KvJournal.Log(\"x\")", {}, -1, "replay language 0 not supported", true},
        {"no player for Python", "ok.py", "import kvjournal\n", player(nullptr), -1, "replay language 4 not supported",
         true},
        {"code 6 is only logged", "six.py", "", player(failing(6, "noted")), 0, "", true},
        {"another code fails", "nine.py", "", player(failing(9, "went wrong")), -1, "went wrong", true},
        {"a standard exception", "boom.py", "", player(throwing), -1, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have pointed KVHOST_PYTHON at a file that is not there.
        RestoreEnvironment();
        // Clears the runs and notifications counted below, and also the player, the time limit and
        // the remembered interpreter of the case before.
        kvhost::journal::Reset();
        kvhost::log::ClearSeveres();
        if (c.setup) c.setup();
        if (c.text) Script(c.file, *c.text);
        // 7 is none of the languages replayed here (0, 3 and 4), so finding it afterwards proves
        // that it was put back.
        JAM_set_replay_language(7);
        JAM_set_executing_journal("/before.py");

        EXPECT_EQ(c.result, ToolingUI_ExecuteJACode(Path(c.file).c_str(), {}));
        EXPECT_EQ(7, JAM_get_replay_language());
        EXPECT_EQ("/before.py", JAM_get_executing_journal());
        // Checked for refused files too: even when nothing is executed, the start is sent once and
        // matched by one end.
        EXPECT_EQ(1, kvhost::journal::StartNotifications());
        EXPECT_EQ(1, kvhost::journal::EndNotifications());
        EXPECT_EQ("end", kvhost::journal::Events().back());
        EXPECT_EQ(c.executed ? 1u : 0u, kvhost::journal::Runs().size());
        const std::vector<std::string> shown = Displays();
        if (c.shown.empty()) {
            // The streamed text is evaluated only when the expectation fails, and then the list is
            // not empty, so front() is valid.
            EXPECT_TRUE(shown.empty()) << shown.front();
        } else {
            ASSERT_EQ(1u, shown.size());
            EXPECT_NE(std::string::npos, shown[0].find(c.shown)) << shown[0];
        }
    }
    // The exception became the host's severe error, named after this source.
    ASSERT_EQ(1u, kvhost::log::Severes().size());
    EXPECT_EQ("tessalor_func", kvhost::log::Severes()[0].File());
    EXPECT_NE(std::string::npos, kvhost::log::Severes()[0].Message().find("player broke"));

    // Whatever else a player throws passes on, with the host put back all the same.
    kvhost::journal::Reset();
    // An int is not a std::exception, so the replay does not turn it into a result. It must leave
    // the call as it is, with the settings restored and the end notification sent while it passes
    // through.
    kvhost::journal::SetPlayer(JAM_LANGUAGE_PYTHON, [](const std::string&, const Strings&, JAM_execute_error_info_s*) {
        throw 42;
    });
    JAM_set_replay_language(7);
    EXPECT_THROW(ToolingUI_ExecuteJACode(Script("odd.py", "").c_str(), {}), int);
    EXPECT_EQ(7, JAM_get_replay_language());
    EXPECT_EQ(1, kvhost::journal::EndNotifications());
}

// Arguments must arrive byte for byte. Spaces, quotes, semicolons, "$(...)" and backquotes would
// be split or expanded if a shell read them on the way.
TEST_F(JournalReplayTest, ArgumentsReachTheScriptAsTheyAre) {
    const std::string file = Script("args.py", "import kvjournal, sys\nkvjournal.log(sys.argv[1])\nkvjournal.log(sys.argv[2])\n");
    const std::string first = "a name with spaces \"quoted\"; rm -rf /tmp/x";
    const std::string second = "$(touch owned) `id` | && 'single'";
    EXPECT_EQ(0, ToolingUI_ExecuteJACode(file.c_str(), {ZEV::UString(first), ZEV::UString(second)}));
    // The script's path comes first, as in sys.argv. The empty argument is added just when the
    // caller gives none.
    EXPECT_EQ((Strings{file, first, second}), kvhost::journal::Runs().back().argv);   // exactly those two
    const std::string log = kvhost::log::TakeNewLines();
    EXPECT_NE(std::string::npos, log.find("journal: " + first + "\n")) << log;
    EXPECT_NE(std::string::npos, log.find("journal: " + second + "\n")) << log;

    // Without arguments the script has one empty one, and no second.
    EXPECT_EQ(-1, ToolingUI_ExecuteJACode(file.c_str(), {}));
    ASSERT_EQ(1u, Displays().size());
    EXPECT_NE(std::string::npos, Displays()[0].find("args.py, line 3: IndexError: list index out of range")) << Displays()[0];
}

// Text has no file of its own: the caller names the language, no notifications are sent, and the
// executing journal stays as it was through success, refusal and exception alike.
TEST_F(JournalReplayTest, ScriptTextReplaysWithoutNotificationsOrExecutingJournal) {
    JAM_set_replay_language(JAM_LANGUAGE_VISUAL_BASIC);
    JAM_set_executing_journal("/before.vb");
    EXPECT_EQ(0, ToolingUI_ExecuteJACodeScript("import kvjournal\nkvjournal.log('text')\n", JAM_LANGUAGE_PYTHON, {}));
    const kvhost::journal::Run run = kvhost::journal::Runs().back();
    EXPECT_EQ(JAM_LANGUAGE_PYTHON, run.language);
    // The journal that was executing before is reported as the run's journal, and it also becomes
    // the script's first argument.
    EXPECT_EQ("/before.vb", run.journal);
    EXPECT_EQ((Strings{"/before.vb", ""}), run.argv);
    EXPECT_EQ(-1, ToolingUI_ExecuteJACodeScript("KvJournal.Log(\"x\");", JAM_LANGUAGE_CSHARP, {}));
    kvhost::journal::SetPlayer(JAM_LANGUAGE_PYTHON, [](const std::string&, const Strings&, JAM_execute_error_info_s*) {
        throw std::runtime_error("text broke");
    });
    EXPECT_EQ(-1, ToolingUI_ExecuteJACodeScript("", JAM_LANGUAGE_PYTHON, {}));
    EXPECT_EQ(0, kvhost::journal::StartNotifications());
    EXPECT_EQ(0, kvhost::journal::EndNotifications());
    EXPECT_EQ(JAM_LANGUAGE_VISUAL_BASIC, JAM_get_replay_language());
    EXPECT_EQ("/before.vb", JAM_get_executing_journal());
    // Three replays but one message: the successful one shows nothing, nor does the one whose
    // player throws; just the unsupported C# text is reported.
    ASSERT_EQ(1u, Displays().size());
    EXPECT_NE(std::string::npos, Displays()[0].find("replay language 3 not supported"));
}

// Plays small scripts directly through the Python player and compares the error and the log. No
// work part is made in this test, so add_feature serves as a step that is sure to fail.
TEST_F(JournalReplayTest, PythonScriptsRunInPython3AndCallBackIntoTheHost) {
    struct Case {
        std::string text;
        std::string error;       // substring of the message; empty: the script succeeds
        std::string logged;      // in the log
        std::string notLogged;   // not in the log
    };
    const std::vector<Case> cases = {
        {"#!/usr/bin/env python3\n# a comment\n\nimport kvjournal, sys\nkvjournal.log('one'); kvjournal.log(\"two\")\n"
         "kvjournal.log(\n    'three',\n)\nkvjournal.log('\\u00e9\\x41\\'\\\\', 'x' 'y', -1.5, True)\n",
         "", "journal: one\njournal: two\njournal: three\njournal: \xC3\xA9" "A'\\ xy -1.5 True\n", ""},
        // Its output goes to the log, line by line.
        {"import sys\nprint('to stdout')\nprint('to stderr', file=sys.stderr)\n", "", "journal stdout: to stdout\n", ""},
        {"import sys\nprint('to stderr', file=sys.stderr)\n", "", "journal stderr: to stderr\n", ""},
        // A script that does not compile runs nothing.
        {"import kvjournal\nkvjournal.log('ran')\nkvjournal.log('a'\n", "t.py, line 3: SyntaxError: ", "", "journal: ran"},
        // A failing step stops the script there, at the script's own line.
        {"import kvjournal\nkvjournal.log('ran')\nkvjournal.add_feature('HOLE')\nkvjournal.log('after')\n",
         "t.py, line 3: add_feature: there is no work part", "journal: ran\n", "journal: after"},
        {"import kvjournal\n\ndef step():\n    kvjournal.add_feature('HOLE')\n\nstep()\n",
         "t.py, line 4: add_feature: there is no work part", "", ""},
        {"import kvjournal\nkvjournal.explode()\n", "t.py, line 2: AttributeError: module 'kvjournal' has no attribute 'explode'",
         "", ""},
        // What the module lets through, the host checks.
        {"import kvjournal\nkvjournal.add_feature(1)\n", "t.py, line 2: add_feature: argument 'type' must be text", "", ""},
        {"import kvjournal\nkvjournal.add_component('x.prt', 0, 0, 0, colour=1)\n",
         "TypeError: add_component() got an unexpected keyword argument 'colour'", "", ""},
        {"import kvjournal\nkvjournal.call('VQOpen.Session', 'SetUndoMark')\n",
         "t.py, line 2: the host has no interface 'VQOpen.Session'", "", ""},
        {"import kvjournal\nkvjournal.call('kvjournal', 'log', {'a': 1})\n", "t.py, line 2: a value of a kind the host does not take",
         "", ""},
        // A line that is no request is answered all the same.
        {"import json, os\nw = os.fdopen(int(os.environ['KVJOURNAL_REQUESTS']), 'w')\n"
         "r = os.fdopen(int(os.environ['KVJOURNAL_REPLIES']))\nw.write('not json\\n'); w.flush()\n"
         "raise SystemExit(json.loads(r.readline())['error'])\n",
         "bad request: ", "journal: a script sent a bad request", ""},
        // A script that no longer reads the replies leaves the host running.
        {"import os\nos.close(int(os.environ['KVJOURNAL_REPLIES']))\n"
         "w = os.fdopen(int(os.environ['KVJOURNAL_REQUESTS']), 'w')\n"
         "w.write('{\"interface\": \"kvjournal\", \"operation\": \"log\", \"args\": [\"unanswered\"]}\\n')\n",
         "", "journal: unanswered\n", ""},
        // A non-zero exit carries the last line of the error output.
        {"import sys\nprint('first', file=sys.stderr)\nprint('last words', file=sys.stderr)\nsys.exit(2)\n", "last words", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Discards earlier lines, so that the text expected to be missing is looked for in this
        // case's output alone.
        kvhost::log::TakeNewLines();
        const std::string error = Play(c.text);
        const std::string log = kvhost::log::TakeNewLines();
        // An expected success is compared exactly. A search for an empty text finds it in any
        // message, so it would let every error through.
        if (c.error.empty())
            EXPECT_EQ("", error);
        else
            EXPECT_NE(std::string::npos, error.find(c.error)) << error;
        if (!c.logged.empty()) {
            EXPECT_NE(std::string::npos, log.find(c.logged)) << log;
        }
        // Has to be skipped when empty, since find("") answers 0 and never npos, and the check
        // would fail.
        if (!c.notLogged.empty()) {
            EXPECT_EQ(std::string::npos, log.find(c.notLogged)) << log;
        }
    }
}

// The interpreter is given a copy of the script, while the script sees its original path in
// sys.argv[0]. The script itself reports where the copy is, its access mode and whether the text
// is the same.
TEST_F(JournalReplayTest, TheScriptRunsFromAPrivateCopyThatGoesAfterwards) {
    // The copy's path is not in sys.argv, so the script takes it from the process's command line
    // in /proc, where the arguments are separated by zero bytes. It picks the one whose file name
    // starts with "kvjournal-".
    const std::string file =
        Script("copy.py", "import kvjournal, os, stat, sys\n"
                          "copy = [a for a in open('/proc/self/cmdline', 'rb').read().decode().split('\\0')\n"
                          "        if os.path.basename(a).startswith('kvjournal-')][0]\n"
                          "same = open(copy).read() == open(sys.argv[0]).read()\n"
                          "kvjournal.log('copy', copy, oct(stat.S_IMODE(os.stat(copy).st_mode)), same)\n");
    kvhost::log::TakeNewLines();
    EXPECT_EQ(0, ToolingUI_ExecuteJACode(file.c_str(), {}));
    const std::string log = kvhost::log::TakeNewLines();
    const std::size_t at = log.find("journal: copy ");
    ASSERT_NE(std::string::npos, at) << log;
    // 14 is the length of "journal: copy ". What remains runs up to the end of that log line: the
    // path, the mode and the comparison, separated by blanks.
    const std::string line = log.substr(at + 14, log.find('\n', at) - at - 14);
    // The path is cut at the first blank, so the host's temporary folder must not have one in its
    // name.
    const std::string copy = line.substr(0, line.find(' '));
    // Mode 0o600 lets the owner alone read and write the copy; True says that its text equals the
    // script's.
    EXPECT_EQ(copy + " 0o600 True", line);
    EXPECT_EQ(fs::path(CFI_ask_temp_directory()), fs::path(copy).parent_path());
    // Checked after the replay has returned; the script could still open the copy while it ran.
    EXPECT_FALSE(fs::exists(copy));
}

// Tries the ways to find the interpreter with a small shell script in place of python3, then shows
// with the real one that the result is kept until a reset.
TEST_F(JournalReplayTest, TheInterpreterIsLookedUpOnceOnThePathOrWhereItIsSet) {
    // A stand-in interpreter that tells it ran.
    kvtest::WriteFile(m_dir / "bin/python3", "#!/bin/sh\necho stand-in\n");
    // Without the execute permission the file would not count as a program, and the lookup would
    // pass it over.
    fs::permissions(m_dir / "bin/python3", fs::perms::owner_all);
    const std::string bin = Path("bin");
    // Names the same directory as bin, seen from the current one. The case that uses it therefore
    // fails for the form of the entry and not because the program is missing.
    const std::string relative = fs::relative(bin, fs::current_path()).string();
    struct Case {
        const char* what;
        std::optional<std::string> path, python;   // PATH and KVHOST_PYTHON; none: as they were
        std::string interpreter;                   // empty: none
    };
    // A configured path works even when PATH leads nowhere, and a configured bare name is looked
    // up on PATH. The last case points at the directory bin, which exists but cannot be run.
    const std::vector<Case> cases = {
        {"PATH", bin + ":" + m_path.value_or(""), std::nullopt, Path("bin/python3")},
        {"a relative PATH entry is not searched", relative, std::nullopt, ""},
        {"no python3 on PATH", "/nonexistent", std::nullopt, ""},
        {"a configured path", "/nonexistent", Path("bin/python3"), Path("bin/python3")},
        {"a configured name on PATH", bin, "python3", Path("bin/python3")},
        {"a configured file that is no program", std::nullopt, Path("bin"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RestoreEnvironment();
        if (c.path) kvhost::settings::SetEnv("PATH", c.path->c_str());
        if (c.python) kvhost::settings::SetEnv("KVHOST_PYTHON", c.python->c_str());
        // The reset forgets the interpreter found before, so it has to follow the change of the
        // environment and come before the play.
        kvhost::journal::Reset();
        kvhost::log::TakeNewLines();
        const std::string error = Play("import kvjournal\n");
        EXPECT_EQ(c.interpreter, kvhost::journal::PythonInterpreter());
        if (c.interpreter.empty()) {
            EXPECT_EQ("python3 not available", error);
        } else {
            EXPECT_EQ("", error);
            EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("journal stdout: stand-in\n"));
        }
    }
    // Looked up once: a changed setting counts from the next reset on.
    RestoreEnvironment();
    kvhost::journal::Reset();
    EXPECT_EQ("", Play("import kvjournal\n"));
    // The setting now names a missing file, but the interpreter found by the play before is still
    // used. The reset after the next play brings the new setting into effect.
    kvhost::settings::SetEnv("KVHOST_PYTHON", "/nonexistent/python3");
    EXPECT_EQ("", Play("import kvjournal\n"));
    kvhost::journal::Reset();
    EXPECT_EQ("python3 not available", Play("import kvjournal\n"));
}

// Writes one step in all three languages. The path holds a blank, double quotes and a backslash,
// the characters on which the quoting rules of the languages differ.
TEST_F(JournalReplayTest, StatementsAreWrittenInTheRecordingLanguage) {
    // Arguments with an empty name are written by position, the others by name after them.
    const kvhost::journal::Step step{"add_component",
                                     {{"", std::string("/a b/\"q\"\\x.prt")},
                                      {"", 1.0},
                                      {"", 0.5},
                                      {"", -2.0},
                                      {"orientation", std::vector<double>{0, 1, 0, -1, 0, 0, 0, 0, 1}},
                                      {"into", std::string("/w.prt")}}};
    // Whole numbers keep a decimal part (1.0, -2.0), so they read back as floating-point values.
    // Quotes and backslashes are escaped with a backslash.
    EXPECT_EQ("kvjournal.add_component(\"/a b/\\\"q\\\"\\\\x.prt\", 1.0, 0.5, -2.0, "
              "orientation=[0.0, 1.0, 0.0, -1.0, 0.0, 0.0, 0.0, 0.0, 1.0], into=\"/w.prt\")",
              kvhost::journal::Statement(step, JAM_LANGUAGE_PYTHON));
    // The operation turns from add_component into AddComponent, the statement ends with a
    // semicolon, and named arguments are written with a colon.
    EXPECT_EQ("KvJournal.AddComponent(\"/a b/\\\"q\\\"\\\\x.prt\", 1.0, 0.5, -2.0, "
              "orientation: new double[] {0.0, 1.0, 0.0, -1.0, 0.0, 0.0, 0.0, 0.0, 1.0}, into: \"/w.prt\");",
              kvhost::journal::Statement(step, JAM_LANGUAGE_CSHARP));
    // Visual Basic doubles a quote inside a string and has no backslash escapes, so \x.prt keeps
    // its single backslash. Named arguments use ":=".
    EXPECT_EQ("KvJournal.AddComponent(\"/a b/\"\"q\"\"\\x.prt\", 1.0, 0.5, -2.0, "
              "orientation:=New Double() {0.0, 1.0, 0.0, -1.0, 0.0, 0.0, 0.0, 0.0, 1.0}, into:=\"/w.prt\")",
              kvhost::journal::Statement(step, JAM_LANGUAGE_VISUAL_BASIC));
    // What Python form writes, python3 reads back through our module.
    EXPECT_NE(std::string::npos, Play("import kvjournal\n" + kvhost::journal::Statement(step, JAM_LANGUAGE_PYTHON)).find("cannot load /a b/\"q\"\\x.prt"));
}

// The whole round: record two steps, take the text from the cache, write the file, and replay it
// into another part. The statement names no target part, so the replay adds to whichever part is
// the work part at that time.
TEST_F(JournalReplayTest, ARecordingTakesTheJournalledStepsAndItsScriptRepeatsThem) {
    // Stopping a recording leaves its file name, description lines and text in this shared
    // service; writing the file is a separate call.
    auto* cache = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance();
    kvtest::WriteFile(m_dir / "bolt.prt", kPart);
    const tag_t first = WorkPart("first");
    const tag_t nut = kvhost::assembly::LoadPart(Path("nut.prt"));
    const tag_t bolt = kvhost::assembly::LoadPart(Path("bolt.prt"));
    const double origin[3] = {4, 5, 6};
    // A quarter turn about the third axis, so the orientation differs from the default and has to
    // appear in the statement.
    const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    // Must not show up in the script: the replay gives the second part one component, while the
    // first part ends with two, this one and the recorded one.
    ASSERT_NE(NULL_TAG, KRU_add_member_to_assembly(nut, first, origin, nullptr, "", "", -1));   // not recording yet
    EXPECT_EQ(1, UI_JOURNAL_start_recording(Path("rec.prt").c_str()));   // no script
    const std::string file = Path("rec.py");
    ASSERT_EQ(0, UI_JOURNAL_start_recording(file.c_str()));
    EXPECT_EQ(1, UI_JOURNAL_start_recording(Path("other.py").c_str()));   // one at a time
    // No language was set for the recording; it follows from the ".py" of the file name.
    EXPECT_EQ(JAM_LANGUAGE_PYTHON, JAM_ask_journal_language());
    ASSERT_NE(NULL_TAG, KRU_add_member_to_assembly(nut, first, origin, turned, "", "", -1));
    // The session is fetched as a journalled interface, so the unload made through it becomes a
    // step of the recording.
    auto* tooling =
        dynamic_cast<ZEV::VQOpen::ToolingSession*>(JA_ask_journalled_interface("VQOpen.Tooling.ToolingSession"));
    ASSERT_NE(nullptr, tooling);
    EXPECT_EQ(0, tooling->UnloadPart(bolt, 0, 1));
    UI_JOURNAL_stop_recording();
    EXPECT_EQ(JAM_JOURNAL_IDLE, JAM_get_journal_state());
    // The text is still without its heading. The line "Journal recorded by kvhost" waits in
    // data.lines and is put in front, as a comment, when the file is written.
    const _cachedJournalFileData_s data = cache->GetCachedJournalFileData();
    EXPECT_EQ(file, data.fileName.str());
    const std::string statements = "kvjournal.add_component(\"" + Path("nut.prt") +
                                   "\", 4.0, 5.0, 6.0, orientation=[0.0, 1.0, 0.0, -1.0, 0.0, 0.0, 0.0, 0.0, 1.0])\n"
                                   "kvjournal.unload_part(\"" + Path("bolt.prt") + "\", 0.0, 1.0)\n";
    EXPECT_EQ("import kvjournal\n\n" + statements, data.text.str());
    ASSERT_TRUE(KRU_construct_journal_file_text(data.fileName, data.lines, data.text));
    EXPECT_EQ("# Journal recorded by kvhost\nimport kvjournal\n\n" + statements, kvtest::ReadFile(file));

    // In another work part the script adds the same component at the same place.
    const tag_t second = WorkPart("second");
    // Replays the unload of bolt.prt as well, so a result of 0 covers both recorded statements.
    EXPECT_EQ(0, ToolingUI_ExecuteJACode(file.c_str(), {}));
    const std::vector<kvhost::assembly::ComponentInfo> components = kvhost::assembly::Components(second);
    ASSERT_EQ(1u, components.size());
    EXPECT_EQ((std::array<double, 3>{4, 5, 6}), components[0].position);
    EXPECT_EQ((std::array<double, 9>{0, 1, 0, -1, 0, 0, 0, 0, 1}), components[0].orientation);
    EXPECT_EQ(2u, kvhost::assembly::Components(first).size());
}

// A description is written as leading comment lines and read back from them, and the image is
// found by the script's name. Both travel with the file, without a separate index.
TEST_F(JournalReplayTest, AScriptCarriesItsDescriptionAndItsImage) {
    const std::string py = Path("drill.py");
    // The line break inside the second entry becomes a blank. Left in, it would put "through" on a
    // line of its own without a comment sign, as code.
    ASSERT_TRUE(KRU_construct_journal_file_text(py, {"Drills", "a hole\nthrough"}, "import kvjournal\n"));
    EXPECT_EQ("# Drills\n# a hole through\nimport kvjournal\n", kvtest::ReadFile(py));
    EXPECT_EQ((std::vector<ZEV::UString>{"Drills", "a hole through"}), KRU_get_desc_from_journal_file(py.c_str()));
    // The blank after the comment sign is optional. Reading stops at the first line that is not a
    // comment, so the one below Imports is not part of the description.
    const std::string vb = Script("old.vb", "' Old style\n'no blank\nImports KvJournal\n' not description\n");
    EXPECT_EQ((std::vector<ZEV::UString>{"Old style", "no blank"}), KRU_get_desc_from_journal_file(vb.c_str()));
    EXPECT_TRUE(KRU_get_desc_from_journal_file(Path("none.py").c_str()).empty());
    // The extension is checked before anything is written, so no file appears either.
    EXPECT_FALSE(KRU_construct_journal_file_text(Path("part.prt"), {"x"}, ""));   // only scripts are written
    EXPECT_FALSE(fs::exists(Path("part.prt")));

    // Images beside the script, ".png" before ".bmp".
    EXPECT_TRUE(KRU_get_image_from_journal_file(py.c_str()).IsEmpty());
    // Both kinds are present at once, so the lookup has to choose, and ".png" wins.
    kvtest::WriteFile(m_dir / "drill.bmp", "bmp");
    kvtest::WriteFile(m_dir / "drill.png", "png");
    EXPECT_EQ(Path("drill.png"), KRU_get_image_from_journal_file(py.c_str()).str());
    // A copy of the image goes to a script that has none; a file of that name that is
    // someone else's stays as it is.
    EXPECT_EQ(0, KRU_copy_journal_image(Path("copy.py").c_str(), Path("drill.png").c_str()));
    EXPECT_EQ("png", kvtest::ReadFile(Path("copy.png")));
    // This file already has the name the copy would take. The call answers EEXIST and leaves its
    // content alone.
    kvtest::WriteFile(m_dir / "nut.png", "preview of the nut");
    EXPECT_EQ(EEXIST, KRU_copy_journal_image(Path("nut.py").c_str(), Path("drill.png").c_str()));
    EXPECT_EQ("preview of the nut", kvtest::ReadFile(Path("nut.png")));
    EXPECT_EQ(0, KRU_copy_journal_image(Path("nut.py").c_str(), ""));
    // nut.png is still there, yet the answer is EINVAL and not EEXIST: the source's kind is judged
    // before the target is looked at.
    EXPECT_EQ(EINVAL, KRU_copy_journal_image(Path("nut.py").c_str(), Path("nut.prt").c_str()));
}

}  // namespace
