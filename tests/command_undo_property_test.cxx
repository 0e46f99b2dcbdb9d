// Random histories of the user's commands in the host shell, over a copy of the
// sample library: drops and insertions into the work part and journal replays (each
// under its own undo mark), mixed with changes that set no mark of their own (new
// folder, rename, copy and paste, reordering the libraries, opening the navigator),
// with steps that clear the undo history (Delete, Remove Library, Define Reusable
// Object) and with looking around. Checked after every command:
// - undoing to a mark (the last one, or an earlier one as the undo list offers)
//   brings back the whole object model exactly as it was before the command that
//   set the mark;
// - a command that fails leaves the object model, the undo marks and the files of
//   the library and the settings folder as they were (a refused rename refreshes its
//   folder's node, as every rename does);
// - nothing reports an internal error.
//
// KVHOST_COMMAND_UNDO_SEEDS=N runs N histories (default 10), from seed
// KVHOST_COMMAND_UNDO_FIRST_SEED (default 1); KVHOST_COMMAND_UNDO_STEPS sets the
// commands per history (default 70), KVHOST_COMMAND_UNDO_SHOW=1 prints how each kind
// of command fared (=2 also every command with its output). A failure names its seed and the last steps.
#include "support/command_mix.hxx"
#include "support/files.hxx"
#include "support/inprocess_shell.hxx"

#include <kvhost/core/om.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

unsigned EnvNumber(const char* name, unsigned fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : fallback;
}

// Names, sizes, times and contents' lengths of everything below the folders, but the log.
std::string Files(const std::vector<fs::path>& roots) {
    std::ostringstream out;
    for (const fs::path& root : roots) {
        std::error_code ec;
        std::vector<std::string> lines;
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (it->path().filename() == "kvhost.log") continue;
            std::error_code e2;
            std::string line = it->path().string();
            if (it->is_regular_file(e2))
                line += "\t" + std::to_string(it->file_size(e2)) + "\t" +
                        std::to_string(it->last_write_time(e2).time_since_epoch().count());
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        for (const auto& l : lines) out << l << "\n";
    }
    return out.str();
}

// What the user points at rather than makes, which undo and a refused command leave
// as they are: a member's menu pick and the drag that Add to Assembly and Insert
// start inside their command take the member as the one being dragged and bind a
// template's reusable object to its loaded part before the placement sets its mark,
// as a drag by hand does before the drop; editing a label moves the tree's current
// cell (the keyboard focus) to it.
struct Pointing {
    const char* cls;
    const char* attribute;
};
constexpr Pointing kPointing[] = {
    {"ZEV::ToolingUI::MemberViewApp", "m_draggedItem"},
    {"ZEV::Tooling::ReusableObjectOM", "part"},
    {"ZEV::KVTL_tree_list_manager", "current"},
};

kvhost::om::Snapshot WithoutPointing(kvhost::om::Snapshot s) {
    for (auto& [tag, image] : s)
        for (const Pointing& p : kPointing) {
            if (image.cls != p.cls) continue;
            const std::string key = std::string(" ") + p.attribute + "=";
            const auto at = image.text.find(key);
            if (at == std::string::npos) continue;
            const auto end = image.text.find(' ', at + key.size());
            image.text.erase(at, end == std::string::npos ? std::string::npos : end - at);
        }
    return s;
}

// Commands that refresh what the navigator shows also when they are refused: a folder
// node is refreshed after every rename, done or not. Refused, they still leave the
// files and the undo marks as they were.
bool RefreshesWhenRefused(const kvtest::MixCommand& c) {
    const std::string name = c.name;
    return name == "rename" || name == "rename label";
}

struct Tally {
    int ran = 0, failed = 0;
    std::map<std::string, int> errors;   // error texts, without the line number
};
std::map<std::string, Tally> g_tally;

struct MarkSeen {
    UNDO_mark_id_t id;
    std::optional<kvhost::om::Snapshot> state;   // the model before the command that set it, when known
    std::string command;
};

class CommandHistory {
public:
    explicit CommandHistory(unsigned seed) : m_context([this](const std::string& c) { return Do(c).out; }, seed) {}

    // Runs one history; an empty answer means every check held.
    std::string Run(int steps) {
        const std::string lib = m_library.Library().string(), shared = (m_library.Root() / "shared_parts").string();
        m_context.libraries = {{"Lib", lib}, {"Shared", shared}};
        const std::vector<std::string> start = {"library add Lib " + Q(lib), "library add Shared " + Q(shared), "open",
                                                "part new w"};
        for (const std::string& c : start) {
            auto r = Do(c);
            if (!r.ok) Fail("setting up: " + c + ": " + r.out);
        }
        for (int i = 0; i < steps && m_failure.empty(); ++i) Step();
        return m_failure.empty() ? std::string() : m_failure + "\nlast steps:\n" + Trace();
    }

private:
    static std::string Q(const std::string& s) { return kvtest::Quoted(s); }

    kvtest::InProcessShell::Result Do(const std::string& command) {
        auto r = m_shell.Run(command);
        Log(command + (r.ok ? "" : "   [failed]") + (r.out.empty() ? "" : "\n      " + Indent(r.out)));
        for (const char* fault : {"internal error", "Sanitizer", "runtime error"})
            if (r.out.find(fault) != std::string::npos) Fail(command + " reported: " + r.out);
        return r;
    }

    void Step() {
        auto [kind, step] = kvtest::NextCommand(m_context);
        if (kind->effect == kvtest::UndoEffect::Undo) return Undo();
        Tally& tally = g_tally[kind->name];
        for (const std::string& s : step.setup) Do(s);
        const kvhost::om::Snapshot before = kvhost::om::TakeSnapshot();
        const std::vector<UNDO_mark_id_t> marksBefore = kvhost::om::MarkIds();
        const std::string filesBefore = Files(FileRoots());
        const auto r = Do(step.command);
        const std::vector<UNDO_mark_id_t> marksAfter = kvhost::om::MarkIds();
        ++(r.ok ? tally.ran : tally.failed);
        if (!r.ok) {
            const auto at = r.out.rfind("error: line ");
            const auto colon = at == std::string::npos ? at : r.out.find(": ", at + 12);
            if (colon != std::string::npos) ++tally.errors[r.out.substr(colon + 2, r.out.find('\n', colon) - colon - 2)];
        }
        if (!r.ok) {
            if (marksAfter != marksBefore) return Fail("the failed command " + step.command + " changed the undo marks");
            if (Files(FileRoots()) != filesBefore) return Fail("the failed command " + step.command + " changed files");
            if (RefreshesWhenRefused(*kind)) return;
            const std::string diff =
                kvhost::om::DiffSnapshots(WithoutPointing(before), WithoutPointing(kvhost::om::TakeSnapshot()));
            if (!diff.empty()) return Fail("the failed command " + step.command + " changed the model:\n" + diff);
            return;
        }
        if (kind->effect == kvtest::UndoEffect::Browse || kind->effect == kvtest::UndoEffect::Unmarked)
            for (UNDO_mark_id_t id : marksAfter)
                if (std::find(marksBefore.begin(), marksBefore.end(), id) == marksBefore.end())
                    return Fail(step.command + " set an undo mark of its own");
        // The marks the command left of those before keep their states; the first one
        // it set holds the model as it was before it (unless it cleared the history first).
        const bool cleared = std::any_of(marksBefore.begin(), marksBefore.end(), [&](UNDO_mark_id_t id) {
            return std::find(marksAfter.begin(), marksAfter.end(), id) == marksAfter.end();
        });
        std::vector<MarkSeen> kept;
        bool first = !cleared;
        for (UNDO_mark_id_t id : marksAfter) {
            auto old = std::find_if(m_marks.begin(), m_marks.end(), [&](const MarkSeen& m) { return m.id == id; });
            if (old != m_marks.end()) {
                kept.push_back(std::move(*old));
            } else {
                kept.push_back({id, first ? std::optional(before) : std::nullopt, step.command});
                first = false;
            }
        }
        m_marks = std::move(kept);
    }

    void Undo() {
        if (m_marks.empty()) {
            auto r = Do("undo");
            if (r.ok) Fail("undo without a mark did not refuse");
            return;
        }
        // The last mark as the shell's undo does, or an earlier one as the undo list offers.
        std::size_t k = m_marks.size() - 1;
        bool last = true;
        if (m_context.Chance(35)) {
            k = static_cast<std::size_t>(m_context.Pick(static_cast<int>(m_marks.size())));
            last = false;
        }
        const MarkSeen& mark = m_marks[k];
        if (last) {
            if (!Do("undo").ok) return Fail("undo to the last mark failed");
        } else {
            Log("undo to mark " + std::to_string(mark.id) + " of " + mark.command);
            if (UNDO_KV_undo_to_mark(mark.id) != 0) return Fail("undo to mark " + std::to_string(mark.id) + " failed");
        }
        ++g_tally[last ? "undo" : "undo to an earlier mark"].ran;
        if (mark.state) {
            ++g_tally["undo checked"].ran;
            const std::string diff =
                kvhost::om::DiffSnapshots(WithoutPointing(*mark.state), WithoutPointing(kvhost::om::TakeSnapshot()));
            if (!diff.empty())
                return Fail("undo to the mark of " + mark.command + " did not bring back the model:\n" + diff);
        }
        m_marks.resize(last ? k : k + 1);
        std::vector<UNDO_mark_id_t> ids;
        for (const auto& m : m_marks) ids.push_back(m.id);
        if (ids != kvhost::om::MarkIds()) return Fail("the undo marks left are not those before the undone one");
        // The user goes on from there: the tree and the member view answer.
        Do("tree");
        Do("members");
    }

    std::vector<fs::path> FileRoots() const { return {m_library.Root(), kvhost::settings::HomeDir()}; }

    static std::string Indent(std::string text) {
        if (!text.empty() && text.back() == '\n') text.pop_back();
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 7))
            text.replace(at, 1, "\n      ");
        return text;
    }
    void Log(const std::string& what) {
        if (const char* show = std::getenv("KVHOST_COMMAND_UNDO_SHOW"); show && std::string(show) == "2")
            std::cout << what << "\n";
        m_trace.push_back(what);
        if (m_trace.size() > 30) m_trace.erase(m_trace.begin());
    }
    std::string Trace() const {
        std::string s;
        for (const auto& t : m_trace) s += "  " + t + "\n";
        return s;
    }
    void Fail(const std::string& why) {
        if (m_failure.empty()) m_failure = why;
    }

    kvtest::SampleLibraryCopy m_library;
    kvtest::InProcessShell m_shell;
    kvtest::MixContext m_context;
    std::vector<MarkSeen> m_marks;
    std::vector<std::string> m_trace;
    std::string m_failure;
};

TEST(CommandUndoProperty, UndoBringsBackTheModelAndFailedCommandsLeaveNothing) {
    const unsigned seeds = EnvNumber("KVHOST_COMMAND_UNDO_SEEDS", 10);
    const unsigned first = EnvNumber("KVHOST_COMMAND_UNDO_FIRST_SEED", 1);
    const int steps = static_cast<int>(EnvNumber("KVHOST_COMMAND_UNDO_STEPS", 70));
    for (unsigned seed = first; seed < first + seeds; ++seed) {
        const std::string failure = CommandHistory(seed).Run(steps);
        ASSERT_EQ("", failure) << "seed " << seed << " (replay with KVHOST_COMMAND_UNDO_FIRST_SEED=" << seed
                               << " KVHOST_COMMAND_UNDO_SEEDS=1)";
    }
    if (std::getenv("KVHOST_COMMAND_UNDO_SHOW"))
        for (const auto& [name, t] : g_tally) {
            std::cout << name << "\t" << t.ran << " ran\t" << t.failed << " failed\n";
            for (const auto& [text, n] : t.errors) std::cout << "\t" << n << "\t" << text << "\n";
        }
}

}  // namespace
