// Member-view commands: print the page of members the member view shows after a
// 'select', and page, filter, sort, change the view type and pick members as the
// user does in the member-view window.
#include "shell.hxx"

#include <kvhost/core/user.hxx>
#include <kvhost/ui/memberview.hxx>

#include <ostream>
#include <string>

namespace kvshell {

// Defined with the part commands.
void PlayDragStep(Shell& s, const Args& a);

namespace {

ZEV::ToolingUI::MemberViewWidget* Widget() {
    ZEV::ToolingUI::MemberViewWidget* widget = kvhost::memberview::CurrentWidget();
    if (!widget || !widget->Client()) throw CommandError("no member view is shown (use 'open' and 'select PATH')");
    return widget;
}

int Number(const Args& a, const char* usage) {
    if (a.size() != 1) throw CommandError(std::string("usage: ") + usage);
    std::size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(a[0], &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != a[0].size()) throw CommandError("not a number: '" + a[0] + "'");
    return value;
}

std::string One(const Args& a, const char* usage) {
    if (a.size() != 1 || a[0].empty()) throw CommandError(std::string("usage: ") + usage);
    return a[0];
}

}  // namespace

void AddMemberCommands(Shell& sh) {
    sh.Add("members", "members",
           "print the member view's page: 'page P of N, M members', then index, name, file-type id and item class, "
           "tab-separated",
           [](Shell& s, const Args& a) {
               if (!a.empty()) throw CommandError("usage: members");
               s.Out() << Widget()->Print();
           });
    sh.Add("table", "table",
           "print the member view's columns beyond the name: kind, title, width, then 'first', 'sortable' and 'shown' "
           "for the flags set (tab-separated)",
           [](Shell& s, const Args& a) {
               if (!a.empty()) throw CommandError("usage: table");
               s.Out() << Widget()->PrintColumns();
           });
    sh.Add("page", "page N", "show page N of the member view", [](Shell&, const Args& a) {
        ZEV::ToolingUI::MemberViewWidget* widget = Widget();
        const int page = Number(a, "page N");
        if (!widget->GoToPage(page))
            throw CommandError("no page " + std::to_string(page) + " (the view has " +
                               std::to_string(widget->PageCount()) + ")");
    });
    sh.Add("filter", "filter NAME",
           "show only the members of a registered member filter (by its name, e.g. a file-type id); 'all' for every "
           "member",
           [](Shell&, const Args& a) {
               const std::string name = One(a, "filter NAME");
               if (!Widget()->Filter(name)) throw CommandError("no member filter '" + name + "'");
           });
    sh.Add("sort", "sort COLUMN",
           "order the members: 'name' (the member view's order, folders first), 'type' (by file-type id), 'none' "
           "(as the library answered)",
           [](Shell&, const Args& a) {
               const std::string column = One(a, "sort COLUMN");
               if (!Widget()->Sort(column)) throw CommandError("cannot sort by '" + column + "' (name, type, none)");
           });
    sh.Add("view", "view TYPE", "show the members as view type 0 to 5", [](Shell& s, const Args& a) {
        const int type = Number(a, "view TYPE");
        if (type < 0 || type > 5) throw CommandError("view types are 0 to 5");
        ZEV::ToolingUI::MemberViewWidget* widget = Widget();
        widget->SetViewType(type);
        s.Out() << "view type " << widget->Client()->ViewType() << ": mode " << widget->DisplayMode() << "\n";
    });
    sh.Add("pick", "pick INDEX", "select the shown member of INDEX (as printed by 'members')", [](Shell&, const Args& a) {
        const int index = Number(a, "pick INDEX");
        if (!Widget()->Select(index)) throw CommandError("member " + std::to_string(index) + " is not shown");
    });
    sh.Add("double", "double N",
           "double-click the shown member N (its default action; a journal script is replayed); message boxes "
           "shown meanwhile print as 'notice TITLE: TEXT'",
           [](Shell& s, const Args& a) {
               const int index = Number(a, "double N");
               ZEV::ToolingUI::MemberViewWidget* widget = Widget();
               if (!widget->ItemAt(index)) throw CommandError("member " + std::to_string(index) + " is not shown");
               const std::size_t notices = kvhost::user::Transcript().size();
               widget->DefaultAction(index);
               PrintShownNotices(s.Out(), notices);
           });
    sh.Add("drag", "drag N | drag enter | drag move X Y Z [TAG] | drag leave",
           "start dragging the shown member N (as printed by 'members'); 'drop X Y Z' places it; "
           "enter, move and leave play the drag over the graphics window step by step",
           [](Shell& s, const Args& a) {
               if (!a.empty() && (a[0] == "enter" || a[0] == "move" || a[0] == "leave")) return PlayDragStep(s, a);
               const int index = Number(a, "drag N");
               ZEV::ToolingUI::MemberViewWidget* widget = Widget();
               std::string name;
               bool shown = false;
               for (const auto& row : widget->Rows())
                   if (row.index == index) {
                       shown = true;
                       name = row.name;
                   }
               if (!shown) throw CommandError("member " + std::to_string(index) + " is not shown");
               if (!widget->Drag(index)) throw CommandError("member " + std::to_string(index) + " cannot be dragged");
               s.Out() << "dragging " << name << "\n";
           });
}

}  // namespace kvshell
