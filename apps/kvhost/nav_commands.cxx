// Library and navigator commands: add a folder library, show and close the
// navigator, print its tree, click on its nodes, open their context menus and
// pick commands from them, and drag library roots, as the user does.
#include "shell.hxx"

#include <kvhost/core/settings.hxx>

#include <kvhost/core/session.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/reuse/cadenas.hxx>
#include <kvhost/reuse/reusable.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/dynpop.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/nav.hxx>
#include <kvhost/ui/treelist.hxx>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace kvshell {

namespace {

constexpr const char* kNavigatorId = "KRUNAV";
constexpr const char* kLabelEditKey = "TL_edit_label";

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

// The items made so far in tree order, one line each: two spaces per depth, "+"
// collapsed with children, "-" expanded, "." no children, the label, and a tab and
// "selected" for a selected item.
void PrintTree(std::ostream& out, TL_tree_list* tree, TL_item_s* first, int depth) {
    for (TL_item_s* item = first; item; item = TL_ask_next_sibling(tree, item)) {
        const char marker = TL_ask_item_state(tree, item, TL_state_expanded) ? '-'
                            : TL_ask_item_has_children(tree, item)           ? '+'
                                                                             : '.';
        if (!TL_is_valid_item(tree, item)) return;   // asking the node may have taken it
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << marker << ' ' << Label(tree, item)
            << (TL_ask_item_state(tree, item, TL_state_selected) ? "\tselected" : "") << '\n';
        PrintTree(out, tree, TL_ask_first_child(tree, item, false), depth + 1);
    }
}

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

TL_item_s* NodeAt(TL_tree_list* tree, const std::string& path) {
    TL_item_s* item = path.empty() ? TL_null_item : Find(tree, TL_null_item, Split(path), 0);
    if (!item) throw CommandError("no node '" + path + "' in the navigator");
    return item;
}

TL_item_s* Resolve(TL_tree_list* tree, const Args& a, const char* usage) {
    if (a.size() != 1 || a[0].empty()) throw CommandError(std::string("usage: ") + usage);
    return NodeAt(tree, a[0]);
}

int Integer(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || value < INT_MIN || value > INT_MAX)
        throw CommandError("not a number: '" + text + "'");
    return static_cast<int>(value);
}

// ---- menus as the user sees them ---------------------------------------------------------
//
// One row a line: two spaces per cascade depth, the command id, a tab, the label,
// and a tab and "off" for a greyed row; a separator is "-"; a row the menu makes
// unavailable (64) is not shown, nor is a hidden popup entry.

// A label as shown: without the "##NN" the host reads as the row's icon number.
std::string Shown(const char* label) {
    std::string text = label ? label : "";
    if (text.size() >= 4 && text[0] == '#' && text[1] == '#' && std::isdigit(static_cast<unsigned char>(text[2])) &&
        std::isdigit(static_cast<unsigned char>(text[3])))
        text.erase(0, 4);
    return text;
}

void PrintRows(std::ostream& out, const TL_menu_entry_s* rows, int depth) {
    if (!rows || depth > TL_MENU_MAX_DEPTH) return;
    const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
    for (int i = 0; i < TL_MENU_MAX_ROWS && rows[i].kind != TL_MENU_END; ++i) {
        const TL_menu_entry_s& row = rows[i];
        if (row.state & TL_MENU_STATE_UNAVAILABLE) continue;
        if (row.kind == TL_MENU_SEPARATOR) {
            out << indent << "-\n";
            continue;
        }
        out << indent << row.id << '\t' << Shown(row.label)
            << ((row.state & TL_MENU_STATE_16) ? "\toff" : "") << '\n';
        if (row.kind == TL_MENU_CASCADE) PrintRows(out, row.sub_menu, depth + 1);
    }
}

void PrintPopup(std::ostream& out, const DYN_POP_manager_list_s* list, int depth) {
    if (!list || depth > TL_MENU_MAX_DEPTH) return;
    const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
    for (const DYN_POP_item_s* item : list->items) {
        if (item->state & DYN_POP_STATE_HIDDEN) continue;
        if (item->item_type == DYN_POP_ITEM_SEPARATOR) {
            out << indent << "-\n";
            continue;
        }
        out << indent << (item->name ? item->name : "") << '\t' << Shown(item->label)
            << ((item->state & DYN_POP_STATE_INSENSITIVE) ? "\toff" : "") << '\n';
        if (item->item_type == DYN_POP_ITEM_CASCADE) PrintPopup(out, item->sub_list, depth + 1);
    }
}

// The item row of the command, in the table or a sub-menu; null when none.
const TL_menu_entry_s* FindRow(const TL_menu_entry_s* rows, int id, int depth) {
    if (!rows || depth > TL_MENU_MAX_DEPTH) return nullptr;
    for (int i = 0; i < TL_MENU_MAX_ROWS && rows[i].kind != TL_MENU_END; ++i) {
        if (rows[i].kind == TL_MENU_ITEM && rows[i].id == id) return &rows[i];
        if (rows[i].kind == TL_MENU_CASCADE)
            if (const TL_menu_entry_s* found = FindRow(rows[i].sub_menu, id, depth + 1)) return found;
    }
    return nullptr;
}

// What the menu holds of the command: nothing, a greyed or unavailable row, or one
// the user can pick.
enum class Offer { None, Greyed, Offered };
Offer OfferOf(const TL_menu_entry_s* rows, int id) {
    const TL_menu_entry_s* row = FindRow(rows, id, 0);
    if (!row || (row->state & TL_MENU_STATE_UNAVAILABLE)) return Offer::None;
    return (row->state & TL_MENU_STATE_16) ? Offer::Greyed : Offer::Offered;
}
Offer OfferOf(DYN_POP_item_s* item) {
    if (!item || (item->state & DYN_POP_STATE_HIDDEN) || item->item_type == DYN_POP_ITEM_SEPARATOR ||
        item->item_type == DYN_POP_ITEM_CASCADE)
        return Offer::None;
    return (item->state & DYN_POP_STATE_INSENSITIVE) ? Offer::Greyed : Offer::Offered;
}

// The message boxes and dialogs shown since the transcript had `from` entries,
// one "notice TITLE: TEXT" line each.
void PrintNotices(std::ostream& out, std::size_t from) {
    const std::vector<kvhost::user::Shown> shown = kvhost::user::Transcript();
    for (std::size_t i = from; i < shown.size(); ++i) {
        std::string text = shown[i].text;
        for (char& c : text)
            if (c == '\n') c = ' ';
        out << "notice " << shown[i].title << (text.empty() ? "" : ": " + text) << '\n';
    }
}

// Where a menu opens: a node of the navigator, its background, or a shown member.
struct MenuPlace {
    TL_tree_list* tree = nullptr;
    TL_cell_t cell;   // no item: the background
    ZEV::ToolingUI::MemberViewWidget* widget = nullptr;
    int member = 0;   // the member's position, with a widget
    std::string name;   // for messages
};

MenuPlace Member(const std::string& position) {
    MenuPlace place;
    place.widget = kvhost::memberview::CurrentWidget();
    if (!place.widget || !place.widget->Client())
        throw CommandError("no member view is shown (use 'open' and 'select PATH')");
    place.member = Integer(position);
    if (!place.widget->ItemAt(place.member)) throw CommandError("no member " + position + " is shown");
    place.name = "member " + position;
    return place;
}

MenuPlace Node(const std::string& path) {
    MenuPlace place;
    place.tree = ShownTree();
    if (!path.empty()) place.cell.item = NodeAt(place.tree, path);
    place.name = path.empty() ? "the navigator" : "'" + path + "'";
    return place;
}

// The menu a right click opens there: the rows it answers and a popup it shows
// itself. The rows stay with their owner until Close.
struct OpenMenu {
    MenuPlace place;
    TL_menu_entry_s* rows = nullptr;
    void Close() {
        if (place.widget && rows) place.widget->Client()->FreeMenu(rows);
        else if (place.tree) kvhost::treelist::CloseContextMenu(place.tree);
        rows = nullptr;
        kvhost::dynpop::ClosePopup();
    }
};

// A command that opened a label for editing (Rename) gets the text queued with
// "answer TL_edit_label TEXT", as the user types it and presses Enter; without one
// the edit stays open.
void TypeLabel(TL_tree_list* tree) {
    if (!tree || !kvhost::treelist::PendingLabelEdit(tree).open || kvhost::user::PendingAnswers(kLabelEditKey) == 0)
        return;
    const kvhost::user::Answer typed = kvhost::user::Ask(kLabelEditKey, kvhost::user::Kind::Input, "Edit Label",
                                                         kvhost::treelist::PendingLabelEdit(tree).text);
    kvhost::treelist::FinishLabelEdit(tree, typed.value.c_str());
}

OpenMenu Open(const MenuPlace& place) {
    kvhost::dynpop::ClosePopup();
    OpenMenu menu{place};
    if (place.widget)
        place.widget->ContextMenu(place.member);   // the member view shows it as a popup
    else
        menu.rows = kvhost::treelist::OpenContextMenu(place.tree, place.cell);
    return menu;
}

void ShowMenu(Shell& s, const MenuPlace& place) {
    OpenMenu menu = Open(place);
    PrintRows(s.Out(), menu.rows, 0);
    PrintPopup(s.Out(), kvhost::dynpop::ShownPopup(), 0);
    menu.Close();
}

// Picks the command from the menu there as the user does, printing the notices shown
// meanwhile; an error when the menu does not offer it or it could not be picked.
// A popup entry that is no command (a button location such as UI_ADD_TO_LOCATION_1)
// is picked by its name: a letter, then letters, digits and at least one '_'.
bool IsEntryName(const std::string& text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])) || text.find('_') == std::string::npos)
        return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

void PickMenuCommand(Shell& s, const MenuPlace& place, const std::string& idText) {
    const int id = IsEntryName(idText) ? 0 : Integer(idText);
    const std::size_t notices = kvhost::user::Transcript().size();
    OpenMenu menu = Open(place);
    DYN_POP_item_s* entry = kvhost::dynpop::FindShown(idText.c_str());
    const Offer row = IsEntryName(idText) ? Offer::None : OfferOf(menu.rows, id);
    const Offer popup = OfferOf(entry);
    if (row != Offer::Offered && popup != Offer::Offered) {
        menu.Close();
        PrintNotices(s.Out(), notices);
        if (row == Offer::Greyed || popup == Offer::Greyed)
            throw CommandError("command " + idText + " is greyed in the menu of " + place.name);
        throw CommandError("the menu of " + place.name + " holds no command " + idText);
    }
    bool ran = true;
    if (row == Offer::Offered && place.widget) {
        menu.Close();
        ran = place.widget->Command(place.member, id);
    } else if (row == Offer::Offered) {
        ran = kvhost::treelist::ChooseMenuCommand(place.tree, id);
        kvhost::dynpop::ClosePopup();
        TypeLabel(place.tree);
    } else {
        if (place.widget) place.widget->Client()->FreeMenu(menu.rows);
        else kvhost::treelist::CloseContextMenu(place.tree);
        ran = kvhost::dynpop::ChooseShown(entry);
        if (!ran) kvhost::dynpop::ClosePopup();
        // A node that shows its own popup opens the label for editing the same way.
        if (ran && place.tree) TypeLabel(place.tree);
    }
    PrintNotices(s.Out(), notices);
    if (!ran) throw CommandError("command " + idText + " could not be picked");
}

void RunMenuCommand(Shell& s, const MenuPlace& place, const std::string& idText) {
    PickMenuCommand(s, place, idText);
    if (IsEntryName(idText)) s.Out() << "ran " << idText << '\n';
    else s.Out() << "ran " << Integer(idText) << '\n';
}

constexpr const char* kDefineDialog = "ZEV::ToolingUI::UicompCopyPaste";
constexpr const char* kDefineCommand = "56339";

// Define Reusable Object on the folder node: the define dialog takes the name (its
// other fields as queued with 'answer').
void Define(Shell& s, const Args& a) {
    if (a.size() != 2 || a[0].empty() || a[1].empty()) throw CommandError("usage: define PATH NAME");
    const MenuPlace place = Node(a[0]);
    const int before = kvhost::reusable::LastDefine().serial;
    kvhost::user::QueueAnswer(kDefineDialog, a[1]);
    struct Unanswered {
        // A dialog that never opened must not take the name later.
        ~Unanswered() { kvhost::user::DropAnswers(kDefineDialog); }
    } unanswered;
    PickMenuCommand(s, place, kDefineCommand);
    const kvhost::reusable::Define last = kvhost::reusable::LastDefine();
    if (last.serial == before || last.response != 1) throw CommandError(a[1] + " was not defined");
    s.Out() << "defined " << last.name << '\n';
}

}  // namespace

TL_tree_list* ShownNavigatorTree() { return ShownTree(); }
TL_item_s* NavigatorNodeAt(TL_tree_list* tree, const std::string& path) { return NodeAt(tree, path); }
unsigned ShownMemberAt(const std::string& position) {
    const MenuPlace place = Member(position);
    return place.widget->ItemAt(place.member);
}

void PrintShownNotices(std::ostream& out, std::size_t from) { PrintNotices(out, from); }

void RunNodeCommand(Shell& s, const std::string& path, int id) { PickMenuCommand(s, Node(path), std::to_string(id)); }

void AddNavigatorCommands(Shell& sh) {
    sh.Add("library add", "library add NAME PATH [category=N|cloud] [address=ID] [datatype=N] [app=NAME]... [index]",
           "add a library to the library root entries (shown when the navigator is next built): a folder library, "
           "or with category=N one of another kind (1 classification, PATH the top class id; 3 user-defined "
           "features; 7 mold standard parts, ...; cloud a cloud library, address=ID its library id in the cloud); "
           "datatype=N its library data type (default 0), app=NAME an application it shows in (repeatable; default "
           "the current one), index builds it by index data",
           [](Shell&, const Args& a) {
               constexpr const char* kUsage =
                   "usage: library add NAME PATH [category=N] [datatype=N] [app=NAME]... [index]";
               if (a.size() < 2) throw CommandError(kUsage);
               kvhost::rootentries::LibrarySettings settings;
               auto number = [&](const std::string& word, const std::string& prefix, const char* what) {
                   if (word.size() == prefix.size() || word.size() > prefix.size() + 4) throw CommandError(kUsage);
                   int n = 0;
                   for (std::size_t i = prefix.size(); i < word.size(); ++i) {
                       if (word[i] < '0' || word[i] > '9') throw CommandError(std::string("not a ") + what + ": " + word);
                       n = n * 10 + (word[i] - '0');
                   }
                   return n;
               };
               for (std::size_t k = 2; k < a.size(); ++k) {
                   const std::string& word = a[k];
                   if (word == "category=cloud") {
                       settings.category = kvhost::rootentries::kCloudLibraryCategory;
                   } else if (word.rfind("address=", 0) == 0 && word.size() > 8) {
                       settings.cloudAddress = word.substr(8);
                   } else if (word.rfind("category=", 0) == 0) {
                       settings.category = number(word, "category=", "library category");
                       if (settings.category < 1) throw CommandError("not a library category: " + word);
                   } else if (word.rfind("datatype=", 0) == 0) {
                       settings.dataType = number(word, "datatype=", "library data type");
                   } else if (word.rfind("app=", 0) == 0 && word.size() > 4) {
                       settings.applications.push_back(word.substr(4));
                   } else if (word == "index") {
                       settings.buildByIndexData = true;
                   } else {
                       throw CommandError(kUsage);
                   }
               }
               // As the host's own dialog adds it: for the current application.
               if (settings.applications.empty()) settings.applications.push_back(APP_ask_current_app_name().str());
               // A relative folder is taken from where the shell runs, not from where the
               // navigator is later built; environment-variable paths stay as written.
               // Classification and product-data-management libraries name server ids, and
               // a server folder path (":NAME/...") is the server's.
               std::string path = a[1];
               if (!path.empty() && path[0] != '$' && path[0] != '%' && path[0] != ':' && settings.category != 1 &&
                   settings.category != 15) {
                   std::filesystem::path p = std::filesystem::absolute(path).lexically_normal();
                   path = p.has_filename() ? p.string() : p.parent_path().string();
               }
               if (!kvhost::rootentries::AddLibrary(a[0], path, settings))
                   throw CommandError("cannot add library '" + a[0] + "' (see 'log')");
           });
    sh.Add("library favorites", "library favorites",
           "add the search library's root entry (category 16, \"Favorites\"; shown when the navigator is next built)",
           [](Shell&, const Args& a) {
               NoArgs(a, "library favorites");
               if (!kvhost::rootentries::AddFolderLibrary("Favorites", kvhost::settings::HomeDir(),
                                                          APP_ask_current_app_name().str(), 16))
                   throw CommandError("cannot add the search library (see 'log')");
           });
    sh.Add("catalog use", "catalog use FILE",
           "the outside parts catalog serves the JSON fixture FILE for the rest of the run (format in "
           "host/README.md); prints nothing",
           [](Shell&, const Args& a) {
               if (a.size() != 1 || a[0].empty()) throw CommandError("usage: catalog use FILE");
               std::string why;
               if (!kvhost::cadenas::Use(a[0], &why)) throw CommandError(why);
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
           "print the navigator's tree: two spaces per depth, '+' collapsed, '-' expanded, '.' no children; "
           "a selected node ends with a tab and 'selected'",
           [](Shell& s, const Args& a) {
               NoArgs(a, "tree");
               TL_tree_list* tree = ShownTree();
               PrintTree(s.Out(), tree, TL_ask_first_root_item(tree), 0);
           });
    sh.Add("find", "find TEXT",
           "search the members of the shown libraries for TEXT (the rest of the line) as the tree-search dialog "
           "does: 'found PATH' per hit, then the tree opens at the first hit and selects it",
           [](Shell& s, const Args& a) {
               if (a.empty()) throw CommandError("usage: find TEXT");
               std::string text;
               for (const std::string& w : a) text += (text.empty() ? "" : " ") + w;
               ShownTree();
               auto* run = reinterpret_cast<int (*)(const char*, char***)>(s.Symbol("KRUNAV_tree_search_dialog_run"));
               if (!run) throw CommandError("no library is loaded");
               const std::size_t notices = kvhost::user::Transcript().size();
               char** places = nullptr;
               const int hits = run(text.c_str(), &places);
               for (int i = 0; i < hits; ++i) {
                   s.Out() << "found " << places[i] << '\n';
                   SM_free(places[i]);
               }
               SM_free(places);
               PrintNotices(s.Out(), notices);
               if (hits < 0) throw CommandError("the navigator cannot search now");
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
    sh.Add("menu", "menu [PATH | member N]",
           "print the context menu of the node at PATH, of the shown member N, or of the navigator background: "
           "one row a line, two spaces per cascade depth, id, tab, label (tab 'off' when greyed); '-' a separator",
           [](Shell& s, const Args& a) {
               if (a.size() == 2 && a[0] == "member") return ShowMenu(s, Member(a[1]));
               if (a.size() > 1 || (a.size() == 1 && a[0].empty())) throw CommandError("usage: menu [PATH | member N]");
               ShowMenu(s, Node(a.empty() ? std::string() : a[0]));
           });
    sh.Add("command", "command [PATH | member N] ID",
           "pick command ID from the context menu of the node at PATH, of the shown member N, or of the navigator "
           "background (prints 'ran ID'; message boxes shown meanwhile print as 'notice TITLE: TEXT')",
           [](Shell& s, const Args& a) {
               if (a.size() == 3 && a[0] == "member") return RunMenuCommand(s, Member(a[1]), a[2]);
               if (a.empty() || a.size() > 2 || (a.size() == 2 && a[0].empty()))
                   throw CommandError("usage: command [PATH | member N] ID");
               RunMenuCommand(s, Node(a.size() == 2 ? a[0] : std::string()), a.back());
           });
    sh.Add("define", "define PATH NAME",
           "Define Reusable Object: the copy buffer saved as the reusable object NAME into the library folder at "
           "PATH (prints 'defined NAME'); the define dialog's other fields are answered with 'answer'",
           [](Shell& s, const Args& a) { Define(s, a); });
    sh.Add("move", "move ROOT TARGET [above|below]",
           "drag the library root ROOT onto the root TARGET and drop it above (default) or below it",
           [](Shell&, const Args& a) {
               if (a.size() < 2 || a.size() > 3 || (a.size() == 3 && a[2] != "above" && a[2] != "below"))
                   throw CommandError("usage: move ROOT TARGET [above|below]");
               TL_tree_list* tree = ShownTree();
               TL_item_s* root = NodeAt(tree, a[0]);
               TL_item_s* target = NodeAt(tree, a[1]);
               if (TL_ask_parent_item(tree, root) || TL_ask_parent_item(tree, target))
                   throw CommandError("move takes library roots: '" + a[0] + "' onto '" + a[1] + "'");
               const int where = a.size() == 3 && a[2] == "below" ? TL_drop_below : TL_drop_above;
               if (!kvhost::treelist::UserDrop(tree, {root}, TL_cell_t{target, 0}, where))
                   throw CommandError("the navigator does not drop '" + a[0] + "' onto '" + a[1] + "'");
           });
}

}  // namespace kvshell
