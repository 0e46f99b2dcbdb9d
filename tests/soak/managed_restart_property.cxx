// Managed-mode state across restarts: random sequences of managed operations go
// through kvhost in one settings folder (classes made and renamed, classification
// objects added, a library's hierarchies, nodes and elements loaded, renamed and
// removed, and loads and removals the store refuses), and a second kvhost run lists
// the state through the classification and library trees and their members, which
// must equal a model of the sequence.
// In some sequences the first run is killed (SIGKILL) between two commands: the
// state is then that after the last completed command. The store passes SQLite's
// integrity check after every sequence.
//
//   managed_restart_property [--sequences N] [--seed X] [--steps N] [--verbose 1]
//
// Ends with "property ok: N sequences, K killed" or "property failed: seed S: WHAT".
#include "soak_support.hxx"

#include <sqlite3.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kLibrary = "Classes";

struct Class {
    std::string name;
    int type = 2;   // 0 a group, 2 a storage class
    std::string parent;
    std::vector<std::string> objects;
};

using Classes = std::map<std::string, Class>;

// A library of the library-management service: its hierarchies (the top level),
// their node trees and the elements of each node.
struct LibNode {
    std::string id, name;
    std::vector<LibNode> nodes;
    std::vector<std::pair<std::string, std::string>> elements;   // id, name
};

struct Model {
    Classes classes;
    std::vector<LibNode> hierarchies;
};

constexpr const char* kLibraryRoot = "Lib";
constexpr const char* kLibraryId = "LIB1";

// Texts users give that SQL and the shell must keep as they are.
std::string Name(std::mt19937& rng) {
    static const char* const kPieces[] = {"Bolt", "Nut", "O'Neil", "\"quoted\"", "x;y", "50%", "größe", "日本",
                                          "'; DROP TABLE classes; --", "a_b", "Robert'); --", "\\back", "tab",
                                          "*", "?", "[1]"};
    std::string s;
    for (int n = std::uniform_int_distribution<int>(1, 3)(rng); n > 0; --n) {
        if (!s.empty()) s += ' ';
        s += kPieces[std::uniform_int_distribution<std::size_t>(0, std::size(kPieces) - 1)(rng)];
    }
    return s;
}

std::string Json(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A word of a shell script: in double quotes, the quote and the backslash escaped.
std::string Word(const std::string& s) { return Json(s); }

std::string ClassJson(const std::string& id, const Class& c) {
    return "{\"id\": " + Json(id) + ", \"name\": " + Json(c.name) + ", \"type\": " + std::to_string(c.type) +
           ", \"parent\": " + Json(c.parent) + ", \"unitBase\": 0}";
}

std::string Label(const Class& c) { return c.type == 0 ? c.name : c.name + " [" + std::to_string(c.objects.size()) + "]"; }

// The tree path of a class: the library, then the labels down to it.
std::string PathOf(const Classes& m, const std::string& id) {
    std::vector<std::string> labels;
    for (std::string at = id; at != "TOP"; at = m.at(at).parent) labels.push_back(Label(m.at(at)));
    std::string path = kLibrary;
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) path += "/" + *it;
    return path;
}

int Depth(const Classes& m, std::string id) {
    int d = 0;
    for (; id != "TOP"; id = m.at(id).parent) ++d;
    return d;
}

struct Step {
    std::string command;   // one line of the script
    bool refused = false;  // the store refuses it (loads nothing)
};

class Sequence {
public:
    Sequence(unsigned seed, const std::string& dir) : m_rng(seed), m_dir(dir) {
        m_model.classes["TOP"] = Class{"Parts", 0, "", {}};
        m_model.hierarchies.push_back(LibNode{"H0", "Main", {}, {}});
    }

    // The next operation, applied to the model when the store takes it.
    Step Next(int number) {
        const std::string file = m_dir + "/step-" + std::to_string(number) + ".json";
        std::string json;
        Step step;
        std::vector<std::string> groups, storage, renamable;
        for (const auto& [id, c] : m_model.classes) {
            if (c.type == 0) groups.push_back(id);
            else storage.push_back(id);
            if (id != "TOP") renamable.push_back(id);
        }
        if (m_rng() % 2) return LibraryStep(file);
        const int pick = std::uniform_int_distribution<int>(0, 9)(m_rng);
        if (pick < 3 || storage.empty()) {
            // A new class below a group; sibling names stay apart so that paths name one node.
            const std::string id = "K" + std::to_string(++m_classes);
            Class c;
            c.type = pick == 0 ? 0 : 2;
            c.parent = groups[m_rng() % groups.size()];
            c.name = UniqueName(c.parent);
            json = "{\"classes\": [" + ClassJson(id, c) + "]}";
            m_model.classes[id] = c;
        } else if (pick < 5 && !renamable.empty()) {
            // A stored id is replaced: a rename.
            const std::string id = renamable[m_rng() % renamable.size()];
            Class c = m_model.classes[id];
            c.name = UniqueName(c.parent);
            json = "{\"classes\": [" + ClassJson(id, c) + "]}";
            m_model.classes[id].name = c.name;
        } else if (pick < 9) {
            const std::string id = storage[m_rng() % storage.size()];
            Class& c = m_model.classes[id];
            std::string list;
            std::vector<std::string> added;
            for (int n = std::uniform_int_distribution<int>(1, 2)(m_rng); n > 0 && c.objects.size() + added.size() < 6;
                 --n) {
                added.push_back("O" + std::to_string(++m_objects) + " " + Name(m_rng));
                list += std::string(list.empty() ? "" : ", ") + "{\"identifier\": " + Json(added.back()) +
                        ", \"class\": " + Json(id) + "}";
            }
            json = "{\"objects\": [" + list + "]}";
            c.objects.insert(c.objects.end(), added.begin(), added.end());
        } else {
            // A new class and an object of a class the store does not know: nothing of it loads.
            Class c{Name(m_rng), 2, "TOP", {}};
            json = "{\"classes\": [" + ClassJson("BAD" + std::to_string(number), c) +
                   "], \"objects\": [{\"identifier\": \"X\", \"class\": \"NO-SUCH-CLASS\"}]}";
            step.refused = true;
        }
        std::ofstream(file) << json << "\n";
        step.command = "pdm load " + Word(file);
        return step;
    }

    const Model& State() const { return m_model; }
    Model Copy() const { return m_model; }

private:
    // Every node list of the library (the hierarchies' list first) with the node
    // that holds it: null for the hierarchies and for the top nodes of a hierarchy,
    // which hold no elements).
    void Lists(std::vector<std::pair<std::vector<LibNode>*, LibNode*>>& out, std::vector<LibNode>& list,
               LibNode* holder, bool top = true) {
        out.emplace_back(&list, holder);
        for (LibNode& n : list) Lists(out, n.nodes, top ? nullptr : &n, false);
    }

    static std::string NodeJson(const LibNode& n, bool hierarchy) {
        std::string s = "{\"id\": " + Json(n.id) + ", \"name\": " + Json(n.name) + ", \"nodes\": [";
        for (std::size_t i = 0; i < n.nodes.size(); ++i) s += (i ? ", " : "") + NodeJson(n.nodes[i], false);
        s += "]";
        if (!hierarchy) {
            s += ", \"elements\": [";
            for (std::size_t i = 0; i < n.elements.size(); ++i)
                s += std::string(i ? ", " : "") + "{\"id\": " + Json(n.elements[i].first) + ", \"name\": " +
                     Json(n.elements[i].second) + "}";
            s += "]";
        }
        return s + "}";
    }

    std::string LibraryJson(const std::vector<LibNode>& hierarchies) const {
        std::string s = "{\"libraries\": [{\"id\": " + Json(kLibraryId) + ", \"description\": \"Parts\", \"hierarchies\": [";
        for (std::size_t i = 0; i < hierarchies.size(); ++i) s += (i ? ", " : "") + NodeJson(hierarchies[i], true);
        return s + "]}]}";
    }

    std::string FreshName(const std::vector<LibNode>& siblings) {
        for (;;) {
            const std::string name = Name(m_rng) + " " + std::to_string(++m_names);
            bool taken = false;
            for (const LibNode& n : siblings) taken = taken || n.name == name;
            if (!taken) return name;
        }
    }

    // The library loaded again with one change (it replaces the stored one whole), a
    // hierarchy, node or element removed, or a removal or load the store refuses.
    Step LibraryStep(const std::string& file) {
        Step step;
        const int pick = std::uniform_int_distribution<int>(0, 9)(m_rng);
        if (pick < 6 || m_model.hierarchies.empty()) {
            std::vector<LibNode> next = m_model.hierarchies;
            std::vector<std::pair<std::vector<LibNode>*, LibNode*>> lists;
            Lists(lists, next, nullptr);
            auto [list, holder] = lists[m_rng() % lists.size()];
            const int what = std::uniform_int_distribution<int>(0, 5)(m_rng);
            if (what <= 1 && holder && holder->elements.size() < 5) {
                holder->elements.emplace_back("E" + std::to_string(++m_ids), "El " + Name(m_rng));
            } else if (what == 2 && !list->empty()) {
                LibNode& n = (*list)[m_rng() % list->size()];
                n.name = FreshName(*list);
            } else if (what == 3 && holder && !holder->elements.empty()) {
                holder->elements[m_rng() % holder->elements.size()].second = "El " + Name(m_rng);
            } else if (lists.size() < 12) {
                list->push_back(LibNode{(list == &next ? "H" : "N") + std::to_string(++m_ids), FreshName(*list), {}, {}});
            }
            std::ofstream(file) << LibraryJson(next) << "\n";
            m_model.hierarchies = next;
            step.command = "pdm load " + Word(file);
        } else if (pick < 9) {
            // Remove something that is there, with all it holds.
            std::vector<std::pair<std::vector<LibNode>*, LibNode*>> lists;
            Lists(lists, m_model.hierarchies, nullptr);
            auto [list, holder] = lists[m_rng() % lists.size()];
            if (holder && !holder->elements.empty() && m_rng() % 2) {
                const std::size_t at = m_rng() % holder->elements.size();
                step.command = "pdm remove " + Word(holder->elements[at].first);
                holder->elements.erase(holder->elements.begin() + static_cast<std::ptrdiff_t>(at));
            } else if (!list->empty()) {
                const std::size_t at = m_rng() % list->size();
                step.command = "pdm remove " + Word((*list)[at].id);
                list->erase(list->begin() + static_cast<std::ptrdiff_t>(at));
            } else {
                step.command = "pdm remove NO-SUCH-ID";
                step.refused = true;
            }
        } else {
            // A hierarchy without its id: nothing of the file loads.
            std::ofstream(file) << "{\"libraries\": [{\"id\": " << Json(kLibraryId)
                                << ", \"hierarchies\": [{\"name\": \"no id\"}]}]}\n";
            step.command = "pdm load " + Word(file);
            step.refused = true;
        }
        return step;
    }

    std::string UniqueName(const std::string& parent) {
        for (;;) {
            const std::string name = Name(m_rng) + " " + std::to_string(++m_names);
            bool taken = false;
            for (const auto& [id, c] : m_model.classes) taken = taken || (c.parent == parent && c.name == name);
            if (!taken) return name;
        }
    }

    std::mt19937 m_rng;
    std::string m_dir;
    Model m_model;
    int m_classes = 0, m_objects = 0, m_names = 0, m_ids = 0;
};

struct Run {
    std::string out;
    int status = -1;    // exit status; -1 killed or not ended
    bool timedOut = false;
};

// kvhost reading its commands from a pipe. With killAfter >= 0 it is killed once the
// line after that many commands (an unknown command, a marker) was answered.
Run Kvhost(const std::vector<std::string>& lines, int killAfter, int seconds) {
    Run run;
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        execl(KVHOST_SHELL, KVHOST_SHELL, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    signal(SIGPIPE, SIG_IGN);
    std::string script;
    for (std::size_t i = 0; i < lines.size() && (killAfter < 0 || static_cast<int>(i) < killAfter); ++i)
        script += lines[i] + "\n";
    const std::string marker = "restart-marker";
    if (killAfter >= 0) script += marker + "\n";
    if (write(in[1], script.data(), script.size()) != static_cast<ssize_t>(script.size())) run.timedOut = true;
    if (killAfter < 0) close(in[1]);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    const std::string answered = "unknown command '" + marker + "'";
    bool killed = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timedOut = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        run.out.append(buf, static_cast<std::size_t>(n));
        if (killAfter >= 0 && run.out.find(answered) != std::string::npos) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
    }
    if (run.timedOut) kill(pid, SIGKILL);
    if (killAfter >= 0) close(in[1]);
    close(out[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    if (!killed && !run.timedOut && WIFEXITED(st)) run.status = WEXITSTATUS(st);
    return run;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What the second run lists: its script, and per "members" in it the title of the
// member list and the names the model expects, sorted; the tree as depth and label,
// sorted (the marks and the order among siblings left out).
struct Listing {
    std::vector<std::string> script;
    std::vector<std::string> tree;
    std::vector<std::pair<std::string, std::vector<std::string>>> members;
};

void ListNodes(const std::vector<LibNode>& list, const std::string& path, int depth, Listing& l,
               std::vector<std::pair<int, std::string>>& expands) {
    for (const LibNode& n : list) {
        const std::string p = path + "/" + n.name;
        l.tree.push_back(std::to_string(depth) + " " + n.name);
        expands.emplace_back(depth, p);
        ListNodes(n.nodes, p, depth + 1, l, expands);
        // A node's members: its child nodes as folders, then its elements. A hierarchy
        // (depth 1) is not listed.
        if (depth == 1 || (n.elements.empty() && n.nodes.empty())) continue;
        std::vector<std::string> names;
        for (const LibNode& c : n.nodes) names.push_back(c.name);
        for (const auto& e : n.elements) names.push_back(e.second);
        std::sort(names.begin(), names.end());
        l.script.push_back("select " + Word(p) + "; members");
        l.members.emplace_back("members of " + p, names);
    }
}

Listing Plan(const Model& m) {
    Listing l;
    l.script = {"managed on", "open", "expand " + Word(kLibrary), "expand " + Word(kLibraryRoot)};
    std::vector<std::pair<int, std::string>> expands;
    for (const auto& [id, c] : m.classes)
        if (c.type == 0 && id != "TOP") expands.emplace_back(Depth(m.classes, id), PathOf(m.classes, id));
    l.tree = {"0 " + std::string(kLibrary), "0 " + std::string(kLibraryRoot)};
    for (const auto& [id, c] : m.classes)
        if (id != "TOP") l.tree.push_back(std::to_string(Depth(m.classes, id)) + " " + Label(c));
    // The element lists are selected after the tree is shown.
    Listing nodes;
    ListNodes(m.hierarchies, kLibraryRoot, 1, nodes, expands);
    l.tree.insert(l.tree.end(), nodes.tree.begin(), nodes.tree.end());
    std::sort(expands.begin(), expands.end());
    for (const auto& [d, p] : expands) l.script.push_back("expand " + Word(p));
    l.script.push_back("tree");
    for (const auto& [id, c] : m.classes) {
        if (c.type == 0 || c.objects.empty()) continue;
        std::vector<std::string> objects = c.objects;
        std::sort(objects.begin(), objects.end());
        l.script.push_back("select " + Word(PathOf(m.classes, id)) + "; members");
        l.members.emplace_back("objects of " + Label(c), objects);
    }
    l.script.insert(l.script.end(), nodes.script.begin(), nodes.script.end());
    l.members.insert(l.members.end(), nodes.members.begin(), nodes.members.end());
    std::sort(l.tree.begin(), l.tree.end());
    return l;
}

std::string Show(const std::vector<std::string>& tree,
                 const std::vector<std::pair<std::string, std::vector<std::string>>>& members,
                 const std::vector<std::string>& other) {
    std::string s;
    for (const auto& t : tree) s += t + "\n";
    for (const auto& [title, names] : members) {
        s += title + ":";
        for (const auto& n : names) s += " <" + n + ">";
        s += "\n";
    }
    for (const auto& o : other) s += "other: " + o + "\n";
    return s;
}

std::string Expected(const Listing& l) { return Show(l.tree, l.members, {}); }

std::string Listed(const Listing& l, const std::string& out) {
    std::vector<std::string> tree, other;
    std::vector<std::vector<std::string>> blocks;
    for (const std::string& line : Lines(out)) {
        if (line.rfind("page ", 0) == 0) {
            blocks.emplace_back();
            continue;
        }
        std::size_t spaces = line.find_first_not_of(' ');
        if (spaces != std::string::npos && spaces % 2 == 0 && line.size() > spaces + 2 &&
            std::string("+-.").find(line[spaces]) != std::string::npos && line[spaces + 1] == ' ') {
            std::string label = line.substr(spaces + 2);
            label = label.substr(0, label.find('\t'));
            tree.push_back(std::to_string(spaces / 2) + " " + label);
            continue;
        }
        const std::size_t tab = line.find('\t');
        if (!blocks.empty() && tab != std::string::npos && tab > 0 && line.find_first_not_of("0123456789") == tab) {
            const std::size_t next = line.find('\t', tab + 1);
            blocks.back().push_back(line.substr(tab + 1, next - tab - 1));
            continue;
        }
        other.push_back(line);
    }
    std::sort(tree.begin(), tree.end());
    std::vector<std::pair<std::string, std::vector<std::string>>> members;
    for (std::size_t i = 0; i < l.members.size(); ++i) {
        std::vector<std::string> names = i < blocks.size() ? blocks[i] : std::vector<std::string>{};
        std::sort(names.begin(), names.end());
        members.emplace_back(l.members[i].first, names);
    }
    return Show(tree, members, other);
}

std::string IntegrityCheck(const std::string& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open " + file;
    }
    std::string answer;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) answer += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return answer == "ok" ? std::string() : "integrity check: " + answer;
}

// One sequence: "" when the state listed equals the model.
std::string RunSequence(unsigned seed, int steps, bool kill, bool verbose, bool* killed) {
    soak::Scratch scratch("managed-restart");
    const std::string home = scratch.Path() + "/home";
    setenv("KVHOST_HOME", home.c_str(), 1);
    setenv("KVHOST_MANAGED", "1", 1);
    Sequence seq(seed, scratch.Path());
    std::mt19937 rng(seed ^ 0x9e3779b9u);
    const std::string base = scratch.Path() + "/base.json";
    std::ofstream(base) << "{\"classes\": [" << ClassJson("TOP", seq.State().classes.at("TOP"))
                        << "], \"libraries\": [{\"id\": " << Json(kLibraryId)
                        << ", \"hierarchies\": [{\"id\": \"H0\", \"name\": \"Main\"}]}]}\n";
    std::vector<std::string> lines = {"library add " + Word(kLibrary) + " TOP category=1",
                                      "library add " + Word(kLibraryRoot) + " " + kLibraryId + " category=15",
                                      "pdm load " + Word(base)};
    std::vector<Model> after = {seq.Copy(), seq.Copy(), seq.Copy()};   // the model after each line
    int refused = 0;
    for (int i = 0; i < steps; ++i) {
        const Step step = seq.Next(i);
        lines.push_back(step.command);
        refused += step.refused;
        after.push_back(seq.Copy());
    }
    // Killed after a random number of completed commands (at least the three that make the libraries).
    const int killAfter = kill ? std::uniform_int_distribution<int>(3, static_cast<int>(lines.size()))(rng) : -1;
    const Run first = Kvhost(lines, killAfter, 60);
    if (first.timedOut) return "the first run did not end in time:\n" + first.out;
    if (killAfter < 0) {
        if (first.status != (refused ? 2 : 0)) return "the first run ended with " + std::to_string(first.status) + ":\n" + first.out;
    }
    *killed = killAfter >= 0;
    const Model& expected = killAfter >= 0 ? after[static_cast<std::size_t>(killAfter) - 1] : seq.State();
    if (std::string bad = IntegrityCheck(home + "/pdm.sqlite"); !bad.empty()) return bad;

    const Listing plan = Plan(expected);
    const Run second = Kvhost(plan.script, -1, 60);
    if (second.timedOut || second.status != 0)
        return "the listing run failed (" + std::to_string(second.status) + "):\n" + second.out;
    const std::string want = Expected(plan), got = Listed(plan, second.out);
    if (want != got) return "listed\n" + got + "expected\n" + want + "first run\n" + first.out;
    if (verbose) std::printf("seed %u, %d commands%s:\n%s", seed, killAfter < 0 ? static_cast<int>(lines.size()) : killAfter,
                             killAfter < 0 ? "" : " before the kill", want.c_str());
    return IntegrityCheck(home + "/pdm.sqlite");
}

}  // namespace

int main(int argc, char** argv) {
    soak::Args args(argc, argv, {"sequences", "seed", "steps", "verbose"});
    const int sequences = args.Int("sequences", 30), steps = args.Int("steps", 12);
    const unsigned seed = static_cast<unsigned>(args.Int("seed", 1));
    if (!args.ok || sequences < 1 || steps < 1)
        return soak::Usage("managed_restart_property [--sequences N] [--seed X] [--steps N] [--verbose 1]");
    int kills = 0;
    for (int i = 0; i < sequences; ++i) {
        const unsigned s = seed + static_cast<unsigned>(i);
        bool killed = false;
        // Every third sequence is killed.
        const std::string failure = RunSequence(s, steps, i % 3 == 2, args.Int("verbose", 0) != 0, &killed);
        if (!failure.empty()) {
            std::printf("property failed: seed %u: %s\n", s, failure.c_str());
            return 1;
        }
        kills += killed;
    }
    std::printf("property ok: %d sequences, %d killed\n", sequences, kills);
    return 0;
}
