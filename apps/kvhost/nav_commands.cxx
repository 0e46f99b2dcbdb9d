// Library and navigator commands: add a folder library, show and close the
// navigator, print its tree, and click on its nodes as the user does.
#include "shell.hxx"

#include <kvhost/ui/nav.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/treelist.hxx>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace kvshell {

namespace {

constexpr const char* kNavigatorId = "KRUNAV";

void NoArgs(const Args& a, const char* usage) {
    if (!a.empty()) throw CommandError(std::string("usage: ") + usage);
}

TL_tree_list* ShownTree() {
    TL_tree_list* tree = kvhost::treelist::ShownTreeList();
    if (!tree) throw CommandError("no navigator is shown (use 'open')");
    return tree;
}

std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        auto slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return parts;
        start = slash + 1;
    }
}

std::string Label(TL_tree_list* tree, TL_item_s* item) { return TL_ask_cell_text(tree, TL_cell_t{item, 0}); }

// A label may itself hold "/": each level tries the labels made of one or more of
// the remaining parts. Children are made on demand, as when the user looks.
TL_item_s* Find(TL_tree_list* tree, TL_item_s* parent, const std::vector<std::string>& parts, std::size_t from) {
    for (TL_item_s* child = parent ? TL_ask_first_child(tree, parent, true) : TL_ask_first_root_item(tree); child;
         child = TL_ask_next_sibling(tree, child)) {
        const std::string label = Label(tree, child);
        std::string joined;
        for (std::size_t to = from; to < parts.size(); ++to) {
            joined += (to == from ? "" : "/") + parts[to];
            if (joined.size() > label.size()) break;
            if (joined != label) continue;
            if (to + 1 == parts.size()) return child;
            if (TL_item_s* found = Find(tree, child, parts, to + 1)) return found;
        }
    }
    return TL_null_item;
}

TL_item_s* Resolve(TL_tree_list* tree, const Args& a, const char* usage) {
    if (a.size() != 1 || a[0].empty()) throw CommandError(std::string("usage: ") + usage);
    TL_item_s* item = Find(tree, TL_null_item, Split(a[0]), 0);
    if (!item) throw CommandError("no node '" + a[0] + "' in the navigator");
    return item;
}

}  // namespace

void AddNavigatorCommands(Shell& sh) {
    sh.Add("library add", "library add NAME PATH",
           "add a folder library to the library root entries (shown when the navigator is next built)",
           [](Shell&, const Args& a) {
               if (a.size() != 2) throw CommandError("usage: library add NAME PATH");
               // A relative folder is taken from where the shell runs, not from where the
               // navigator is later built; environment-variable paths stay as written.
               std::string path = a[1];
               if (!path.empty() && path[0] != '$' && path[0] != '%') {
                   std::filesystem::path p = std::filesystem::absolute(path).lexically_normal();
                   path = p.has_filename() ? p.string() : p.parent_path().string();
               }
               if (!kvhost::rootentries::AddFolderLibrary(a[0], path))
                   throw CommandError("cannot add library '" + a[0] + "' (see 'log')");
           });
    sh.Add("open", "open", "show the Reuse Library navigator (built on first use)", [](Shell&, const Args& a) {
        NoArgs(a, "open");
        if (!kvhost::nav::FindNavigator(kNavigatorId, nullptr))
            throw CommandError("no navigator KRUNAV is registered (is the library loaded?)");
        if (!kvhost::nav::ShowNavigator(kNavigatorId)) throw CommandError("the navigator KRUNAV is not available now");
    });
    sh.Add("close", "close", "close the navigator", [](Shell& s, const Args& a) {
        NoArgs(a, "close");
        auto close = reinterpret_cast<void (*)()>(s.Symbol("KRUNAV_close"));
        if (!close) throw CommandError("no library is loaded");
        close();
    });
    sh.Add("tree", "tree",
           "print the navigator's tree: two spaces per depth, '+' collapsed, '-' expanded, '.' no children",
           [](Shell& s, const Args& a) {
               NoArgs(a, "tree");
               s.Out() << kvhost::treelist::Dump(ShownTree());
           });
    sh.Add("expand", "expand PATH", "expand the node at PATH (labels from a root node joined by '/')",
           [](Shell&, const Args& a) {
               TL_tree_list* tree = ShownTree();
               kvhost::treelist::UserExpand(tree, Resolve(tree, a, "expand PATH"), TL_expand);
           });
    sh.Add("collapse", "collapse PATH", "collapse the node at PATH", [](Shell&, const Args& a) {
        TL_tree_list* tree = ShownTree();
        kvhost::treelist::UserExpand(tree, Resolve(tree, a, "collapse PATH"), TL_collapse);
    });
    sh.Add("select", "select PATH", "select the node at PATH as a click does", [](Shell&, const Args& a) {
        TL_tree_list* tree = ShownTree();
        kvhost::treelist::UserSelect(tree, Resolve(tree, a, "select PATH"));
    });
}

}  // namespace kvshell
