// Random commands of a user over the sample library, for the tests that run long
// mixed histories in the host shell (undo properties, the long run). Each kind of
// command is one row of CommandMix(): its weight, what it does to the undo history,
// and how to make one from what the navigator shows now. A new shell command joins
// the mix with one more row.
#pragma once
#include "support/inprocess_shell.hxx"

#include <kvhost/ui/memberview.hxx>
#include <kvhost/ui/treelist.hxx>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kvtest {

// What a command does to the object model and its undo history.
enum class UndoEffect {
    Browse,     // looks, selects, pages: the model may follow, but nothing the user made
    Marked,     // sets its own undo mark first (a drop, an insertion, a replay, closing)
    Unmarked,   // changes the model under the mark before it (new folder, rename, paste, reorder)
    Resets,     // a step undo cannot take back: clears the whole undo history
    Undo,       // undoes to the last mark
};

// One command of a history: what the user does first (click the folder a command of
// its menu acts on, queue the dialog's answer, start the drag), then the command itself.
struct MixStep {
    std::vector<std::string> setup;
    std::string command;
};

// What the commands are made from: the navigator's tree and member view as they are
// shown now, the libraries added and a source of randomness.
class MixContext {
public:
    // run: how the history runs a command (and shows it in its trace); answers its output.
    MixContext(std::function<std::string(const std::string&)> run, unsigned seed) : m_run(std::move(run)), m_rng(seed) {}

    int Pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    bool Chance(int percent) { return Pick(100) < percent; }
    template <class T>
    const T& OneOf(const std::vector<T>& v) { return v[static_cast<std::size_t>(Pick(static_cast<int>(v.size())))]; }

    // Runs a command to see its output (a query: part entities, members).
    std::string Query(const std::string& command) { return m_run(command); }

    // The paths of the tree items made so far (as 'select' takes them), in tree order;
    // empty while no navigator is shown.
    std::vector<std::string> Nodes(bool rootsOnly = false) const {
        std::vector<std::string> out;
        TL_tree_list* tree = kvhost::treelist::ShownTreeList();
        if (!tree) return out;
        std::function<void(TL_item_s*, const std::string&)> walk = [&](TL_item_s* first, const std::string& prefix) {
            for (TL_item_s* item = first; item; item = TL_ask_next_sibling(tree, item)) {
                const std::string path = prefix + TL_ask_cell_text(tree, TL_cell_t{item, 0});
                out.push_back(path);
                if (!rootsOnly) walk(TL_ask_first_child(tree, item, false), path + "/");
            }
        };
        walk(TL_ask_first_root_item(tree), "");
        return out;
    }
    std::vector<std::string> Roots() const { return Nodes(true); }
    // Folders below the library roots.
    std::vector<std::string> Folders() const {
        std::vector<std::string> out;
        for (const std::string& n : Nodes())
            if (n.find('/') != std::string::npos) out.push_back(n);
        return out;
    }
    // A node's path as a command takes it (quoted: labels hold blanks).
    std::optional<std::string> AnyNode() {
        auto v = Nodes();
        if (v.empty()) return std::nullopt;
        return Quote(OneOf(v));
    }
    std::optional<std::string> AnyFolder() {
        auto v = Folders();
        if (v.empty()) return std::nullopt;
        return Quote(OneOf(v));
    }
    // A folder whose label ends in one of the names (as the sample library has them).
    std::optional<std::string> FolderNamed(const std::vector<std::string>& names) {
        std::vector<std::string> hits;
        for (const std::string& f : Folders())
            for (const std::string& n : names)
                if (f.size() >= n.size() && f.compare(f.size() - n.size(), n.size(), n) == 0 &&
                    (f.size() == n.size() || f[f.size() - n.size() - 1] == '/'))
                    hits.push_back(f);
        if (hits.empty()) return std::nullopt;
        return Quote(OneOf(hits));
    }
    // Clicks the folder (a quoted path) so that its members are shown, and answers it.
    std::optional<std::string> Shown(std::optional<std::string> folder) {
        if (folder) Query("select " + *folder);
        return folder;
    }
    // The members the member view shows now.
    int ShownMembers() const {
        auto* widget = kvhost::memberview::CurrentWidget();
        int n = 0;
        while (widget && n < 200 && widget->ItemAt(n + 1)) ++n;
        return n;
    }
    // A shown member's position, or one past them now and then (a member not shown).
    std::string Member() { return std::to_string(1 + Pick(ShownMembers() + (Chance(10) ? 1 : 0))); }
    // A part file of the library folders (as the disk has them now), or "".
    std::string LibraryPart() {
        std::vector<std::string> parts;
        for (const auto& [name, folder] : libraries) {
            std::error_code ec;
            for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
                if (it->path().extension() == ".prt") parts.push_back(it->path().string());
        }
        std::sort(parts.begin(), parts.end());
        return parts.empty() ? std::string() : OneOf(parts);
    }
    std::string Point() {
        return std::to_string(Pick(41) - 20) + " " + std::to_string(Pick(41) - 20) + " " + std::to_string(Pick(6));
    }
    // A new name, or now and then one a folder already has or one no file may have.
    std::string Name() {
        static const std::vector<std::string> odd = {"Fasteners", "Scripts", "a:b", "", "x/y"};
        if (Chance(15)) return OneOf(odd);
        return "n" + std::to_string(++m_names);
    }

    // Libraries the history added (name, folder), so that a removed one can come back.
    std::vector<std::pair<std::string, std::string>> libraries;

    static std::string Quote(const std::string& text) { return "\"" + text + "\""; }

private:
    std::function<std::string(const std::string&)> m_run;
    std::mt19937 m_rng;
    int m_names = 0;
};

struct MixCommand {
    const char* name;
    int weight;
    UndoEffect effect;
    // Null when the command cannot be made now (no navigator, no folder of the kind).
    std::function<std::optional<MixStep>(MixContext&)> make;
};

inline std::string Quoted(const std::string& text) { return MixContext::Quote(text); }

// The commands of the mix.
inline const std::vector<MixCommand>& CommandMix() {
    using S = std::optional<MixStep>;
    using E = UndoEffect;
    static const std::vector<std::string> partFolders = {"Fasteners", "Fixtures", "Clamps", "Locators", "shared_parts"};
    static const std::vector<MixCommand> mix = {
        // Looking around.
        {"select", 12, E::Browse, [](MixContext& c) -> S {
             auto n = c.AnyNode();
             return n ? S{{{}, "select " + *n}} : S{};
         }},
        {"expand", 3, E::Browse, [](MixContext& c) -> S {
             auto n = c.AnyNode();
             return n ? S{{{}, std::string(c.Chance(70) ? "expand " : "collapse ") + *n}} : S{};
         }},
        {"tree", 2, E::Browse, [](MixContext&) -> S { return S{{{}, "tree"}}; }},
        {"members", 3, E::Browse, [](MixContext& c) -> S {
             static const std::vector<std::string> v = {"members", "page 1", "page 2", "sort name", "sort type",
                                                        "sort none", "filter all", "filter 3", "filter 6", "view 0",
                                                        "view 1", "view 3", "table"};
             return S{{{}, c.OneOf(v)}};
         }},
        {"pick", 3, E::Browse, [](MixContext& c) -> S { return S{{{}, "pick " + c.Member()}}; }},
        {"info", 1, E::Browse, [](MixContext& c) -> S { return S{{{}, "info " + c.Member()}}; }},
        {"find", 2, E::Browse, [](MixContext& c) -> S {
             static const std::vector<std::string> v = {"hex", "Pin D10", "*nut*", "washer_m?", "bracket", "nothing here"};
             return S{{{}, "find " + c.OneOf(v)}};
         }},
        {"menu", 2, E::Browse, [](MixContext& c) -> S {
             auto n = c.AnyNode();
             if (c.Chance(30)) return S{{{}, "menu member " + c.Member()}};
             return S{{{}, n && c.Chance(80) ? "menu " + *n : "menu"}};
         }},
        {"part show", 1, E::Browse, [](MixContext&) -> S { return S{{{}, "part show"}}; }},
        // Parts loaded and made the work part belong to the session, not to the undo history.
        {"work part", 2, E::Browse, [](MixContext& c) -> S {
             const std::string part = c.LibraryPart();
             if (part.empty() || c.Chance(20)) return S{{{}, "part new p" + std::to_string(c.Pick(1000000))}};
             return S{{{}, "part open " + Quoted(part)}};
         }},
        {"log", 1, E::Browse, [](MixContext&) -> S { return S{{{}, "log"}}; }},

        // Into the work part, each under its undo mark.
        {"drop", 10, E::Marked, [](MixContext& c) -> S {
             if (!c.Shown(c.FolderNamed(partFolders))) return S{};
             MixStep s{{"drag " + c.Member()}, "drop " + c.Point()};
             if (c.Chance(30)) s.setup.insert(s.setup.end(), {"drag enter", "drag move " + c.Point()});
             return s;
         }},
        {"insert template", 5, E::Marked, [](MixContext& c) -> S {
             if (!c.Shown(c.FolderNamed({"Templates"}))) return S{};
             if (c.Chance(50)) return S{{{"drag " + c.Member()}, "drop " + c.Point()}};
             return S{{{}, "command member " + c.Member() + " 56332"}};
         }},
        {"add to assembly", 2, E::Marked, [](MixContext& c) -> S {
             if (!c.Shown(c.FolderNamed(partFolders))) return S{};
             return S{{{}, "command member " + c.Member() + " 56330"}};
         }},
        {"play journal", 3, E::Marked, [](MixContext& c) -> S {
             auto f = c.FolderNamed({"Scripts"});
             return f ? S{{{"select " + *f}, "double 1"}} : S{};
         }},
        {"close", 1, E::Marked, [](MixContext&) -> S { return S{{{}, "close"}}; }},

        // Changes to the libraries that set no mark of their own.
        {"open", 2, E::Unmarked, [](MixContext&) -> S { return S{{{}, "open"}}; }},
        {"new folder", 3, E::Unmarked, [](MixContext& c) -> S {
             auto n = c.AnyNode();
             if (!n) return S{};
             MixStep s{{"select " + *n}, "command " + *n + " 56325"};
             if (c.Chance(70)) s.setup.push_back("answer TL_edit_label " + Quoted(c.Name()));
             return s;
         }},
        {"rename", 3, E::Unmarked, [](MixContext& c) -> S {
             auto f = c.AnyFolder();
             return f ? S{{{"select " + *f, "answer TL_edit_label " + Quoted(c.Name())}, "command " + *f + " 56363"}} : S{};
         }},
        {"rename label", 2, E::Unmarked, [](MixContext& c) -> S {
             auto f = c.AnyFolder();
             return f ? S{{{"select " + *f}, "rename " + *f + " " + Quoted(c.Name())}} : S{};
         }},
        {"rename library", 1, E::Unmarked, [](MixContext& c) -> S {
             auto roots = c.Roots();
             if (roots.empty()) return S{};
             return S{{{}, "library rename " + Quoted(c.OneOf(roots)) + " " + Quoted(c.Name())}};
         }},
        {"copy member", 2, E::Unmarked, [](MixContext& c) -> S {
             if (!c.Shown(c.AnyFolder())) return S{};
             return S{{{}, "command member " + c.Member() + (c.Chance(25) ? " 56360" : " 56361")}};
         }},
        {"paste", 3, E::Unmarked, [](MixContext& c) -> S {
             auto f = c.AnyFolder();
             if (!f) return S{};
             return S{{{"select " + *f, "answer KRUNAV_confirm_part_replace " + std::string(c.Chance(70) ? "yes" : "no")},
                       "command " + *f + " 56362"}};
         }},
        {"reorder", 2, E::Unmarked, [](MixContext& c) -> S {
             auto roots = c.Roots();
             if (roots.size() < 2) return S{};
             return S{{{}, "move " + Quoted(c.OneOf(roots)) + " " + Quoted(c.OneOf(roots)) +
                               (c.Chance(50) ? " above" : " below")}};
         }},

        {"record journal", 1, E::Unmarked, [](MixContext& c) -> S {
             if (c.Chance(50)) return S{{{}, "journal stop"}};
             auto f = c.AnyFolder();
             return f ? S{{{"select " + *f}, "journal record " + *f + " " + Quoted(c.Name() + ".py")}} : S{};
         }},

        // Steps undo cannot take back.
        {"delete member", 1, E::Resets, [](MixContext& c) -> S {
             if (!c.Shown(c.FolderNamed({"Templates", "Scripts"}))) return S{};
             return S{{{"answer JaDeleteItems " + std::string(c.Chance(80) ? "yes" : "no")},
                       "command member " + c.Member() + " 56400"}};
         }},
        {"delete folder", 1, E::Resets, [](MixContext& c) -> S {
             auto f = c.AnyFolder();
             return f ? S{{{"select " + *f, "answer " + Quoted("Confirm Folder Delete") + (c.Chance(80) ? " yes" : " no")},
                           "command " + *f + " 56364"}}
                      : S{};
         }},
        {"remove library", 1, E::Resets, [](MixContext& c) -> S {
             auto roots = c.Roots();
             if (roots.size() < 2) return S{};   // one library stays to work in
             const std::string root = Quoted(c.OneOf(roots));
             return S{{{"select " + root}, "command " + root + " 56323"}};
         }},
        {"add library again", 1, E::Browse, [](MixContext& c) -> S {
             if (c.libraries.empty()) return S{};
             const auto& [name, folder] = c.OneOf(c.libraries);
             return S{{{}, "library add " + Quoted(name) + " " + Quoted(folder)}};
         }},
        {"define", 2, E::Resets, [](MixContext& c) -> S {
             auto f = c.AnyFolder();
             if (!f) return S{};
             // Bodies and features of the work part, as 'part entities' lists them (types 70, 120).
             std::istringstream in(c.Query("part entities"));
             std::vector<std::string> objects;
             for (std::string line; std::getline(in, line);)
                 if (line.find("\t120\t") != std::string::npos || line.find("\t70\t") != std::string::npos)
                     objects.push_back(line.substr(0, line.find('\t')));
             MixStep s{{"select " + *f}, ""};
             if (!objects.empty()) {
                 std::string chosen = "objects " + c.OneOf(objects);
                 if (c.Chance(50)) chosen += " " + c.OneOf(objects);
                 s.setup.insert(s.setup.end(), {chosen, "copy"});
             }
             s.command = "define " + *f + " " + Quoted(c.Name());
             return s;
         }},

        {"undo", 6, E::Undo, [](MixContext&) -> S { return S{{{}, "undo"}}; }},
    };
    return mix;
}

// A random command of the mix that can be made now (weights as the rows give them).
inline std::pair<const MixCommand*, MixStep> NextCommand(MixContext& c) {
    const auto& mix = CommandMix();
    int total = 0;
    for (const auto& m : mix) total += m.weight;
    for (;;) {
        int r = c.Pick(total);
        for (const auto& m : mix) {
            if (r < m.weight) {
                if (auto step = m.make(c)) return {&m, *step};
                break;
            }
            r -= m.weight;
        }
    }
}

}  // namespace kvtest
