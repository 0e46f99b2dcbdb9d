// Commands that change many index documents at once: Create Index of whole
// libraries, renaming a library as the library-management dialog does, and renaming
// a navigator node as the user ends label editing.
#include "shell.hxx"

#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/treelist.hxx>

#include <ostream>
#include <string>
#include <vector>

namespace kvshell {

namespace {

// The statuses of the library's commands (krunav_library_index_commands.hxx).
constexpr int kUnknown = -1, kNoUpdates = -2, kNameTaken = -3, kNotWritten = -4, kNoNavigator = -5;
constexpr int kRenameCommand = 56363;

template <class F>
F* Entry(Shell& s, const char* name) {
    auto* fn = reinterpret_cast<F*>(s.Symbol(name));
    if (!fn) throw CommandError("no library is loaded");
    return fn;
}

void Build(Shell& s, const Args& a) {
    if (a.empty()) throw CommandError("usage: index build NAME...");
    std::vector<const char*> names;
    for (const std::string& n : a) names.push_back(n.c_str());
    char* report = nullptr;
    const int rc = Entry<int(int, const char* const*, char**)>(s, "KRUNAV_index_command_build")(
        static_cast<int>(names.size()), names.data(), &report);
    const std::string text = report ? report : "";
    SM_free(report);
    if (rc == kUnknown) throw CommandError("no library '" + text + "' is listed; nothing was built");
    if (rc == kNoUpdates) throw CommandError("index updates do not reach the search server (see 'search server')");
    if (rc == kNoNavigator) throw CommandError("the navigator was never shown (use 'open')");
    if (rc != 0) throw CommandError("the index could not be built (see 'log')");
    s.Out() << text;
}

void RenameLibrary(Shell& s, const Args& a) {
    if (a.size() != 2 || a[0].empty() || a[1].empty()) throw CommandError("usage: library rename OLD NEW");
    const int rc = Entry<int(const char*, const char*)>(s, "KRUNAV_library_command_rename")(a[0].c_str(), a[1].c_str());
    if (rc == kUnknown) throw CommandError("no library '" + a[0] + "' is listed");
    if (rc == kNameTaken) throw CommandError("a library '" + a[1] + "' is listed already");
    if (rc == kNotWritten) throw CommandError("the library entries could not be written (see 'log')");
    if (rc != 0) throw CommandError("the library could not be renamed (see 'log')");
    s.Out() << "renamed " << a[0] << ' ' << a[1] << '\n';
}

// Rename from the node's menu opens its label for editing; the user types the new
// name and ends the edit, and the node decides what the label shows.
void RenameNode(Shell& s, const Args& a) {
    if (a.size() != 2 || a[0].empty()) throw CommandError("usage: rename PATH NEW");
    TL_tree_list* tree = ShownNavigatorTree();
    TL_item_s* item = NavigatorNodeAt(tree, a[0]);
    const std::size_t notices = kvhost::user::Transcript().size();
    kvhost::treelist::OpenContextMenu(tree, TL_cell_t{item, 0});
    const bool chosen = kvhost::treelist::ChooseMenuCommand(tree, kRenameCommand);
    if (!chosen || !kvhost::treelist::PendingLabelEdit(tree).open) {
        kvhost::treelist::CloseContextMenu(tree);
        PrintShownNotices(s.Out(), notices);
        throw CommandError("'" + a[0] + "' cannot be renamed");
    }
    const kvhost::treelist::LabelEditResult result = kvhost::treelist::FinishLabelEdit(tree, a[1].c_str());
    PrintShownNotices(s.Out(), notices);
    if (!result.edited || result.shown != a[1]) throw CommandError("'" + a[0] + "' was not renamed to '" + a[1] + "'");
    s.Out() << "renamed " << a[1] << '\n';
}

}  // namespace

void AddReindexCommands(Shell& sh) {
    sh.Add("index build", "index build NAME...",
           "build the index of the named libraries as Create Index of the library management does: one line per "
           "library, its name and the documents the index holds of it (tab-separated)",
           Build);
    sh.Add("library rename", "library rename OLD NEW",
           "rename the library OLD to NEW as the library management does: its entry, its index documents and key "
           "attributes (prints 'renamed OLD NEW')",
           RenameLibrary);
    sh.Add("rename", "rename PATH NEW",
           "rename the node at PATH to NEW as the user does by editing its label (Rename, 56363); prints "
           "'renamed NEW', a refused name its message as 'notice TITLE: TEXT'",
           RenameNode);
}

}  // namespace kvshell
