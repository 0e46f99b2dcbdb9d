// Part commands: make a new work part, open a part file as the work part, and show
// the work part with its components as the user sees them in the assembly.
#include "shell.hxx"

#include <kvhost/assembly.hxx>
#include <kvhost/ddm.hxx>

#include <cstdlib>
#include <ostream>
#include <string>

namespace kvshell {

namespace {

constexpr const char* kUsage = "part new NAME | part open FILE | part show";

void Show(Shell& s) {
    const tag_t work = CONTEXT_ask_work_part();
    const kvhost::assembly::LoadedPart* part = kvhost::assembly::Find(work);
    if (!part) throw CommandError("no work part (use 'part new NAME' or 'part open FILE')");
    s.Out() << part->name << '\t' << part->file << '\n';
    for (const auto& c : kvhost::assembly::Components(work)) {
        s.Out() << "  " << c.name << "\t(" << c.position[0] << ", " << c.position[1] << ", " << c.position[2]
                << ")\n";
    }
}

double Coordinate(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0') throw CommandError("not a number: " + text);
    return value;
}

// Plays the drag under way into the graphics window: enter, one move and the drop at
// the model point, as the mouse does.
void Drop(Shell& s, const Args& a) {
    if (a.size() != 3) throw CommandError("usage: drop X Y Z");
    SEL_selected_object_s event;
    for (int i = 0; i < 3; ++i) event.position[i] = Coordinate(a[i]);
    if (!kvhost::ddm::Dragging()) throw CommandError("nothing is being dragged (use 'drag N')");
    using kvhost::ddm::Target;
    if (!kvhost::ddm::Enter(Target::GraphicsWindow) || !kvhost::ddm::Move(Target::GraphicsWindow, event)) {
        kvhost::ddm::Leave(Target::GraphicsWindow);
        kvhost::ddm::EndDrag();
        throw CommandError("the graphics window refuses this drag");
    }
    if (!kvhost::ddm::Drop(Target::GraphicsWindow, event)) throw CommandError("drop refused");
    s.Out() << "dropped at (" << event.position[0] << ", " << event.position[1] << ", " << event.position[2]
            << ")\n";
}

}  // namespace

void AddPartCommands(Shell& sh) {
    sh.Add("part", kUsage,
           "new: create NAME.prt in $KVHOST_HOME/parts as the work part; open: load FILE as the work part; "
           "show: the work part, then its components with name and position",
           [](Shell& s, const Args& a) {
               if (a.empty()) throw CommandError(std::string("usage: ") + kUsage);
               std::string error;
               if (a[0] == "new" && a.size() == 2) {
                   if (!kvhost::assembly::NewPart(a[1], "", &error)) throw CommandError(error);
               } else if (a[0] == "open" && a.size() == 2) {
                   if (!kvhost::assembly::OpenPart(a[1], &error)) throw CommandError(error);
               } else if (a[0] == "show" && a.size() == 1) {
                   Show(s);
               } else {
                   throw CommandError(std::string("usage: ") + kUsage);
               }
           });
    sh.Add("drop", "drop X Y Z",
           "drop the member being dragged into the graphics window at the model point (X, Y, Z)",
           [](Shell& s, const Args& a) { Drop(s, a); });
}

}  // namespace kvshell
