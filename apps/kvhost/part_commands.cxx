// Part commands: make a new work part, open a part file as the work part, show the
// work part with its components and features as the user sees them, list its model
// objects, save it; select model objects and copy them as the user does.
#include "shell.hxx"

#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/reuse/designlib.hxx>
#include <kvhost/model/assyui.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/model/scene.hxx>
#include <kvhost/model/sketch.hxx>
#include <kvhost/ui/ddm.hxx>
#include <kvhost/ui/selection.hxx>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace kvshell {

namespace {

constexpr const char* kUsage =
    "part new NAME | part open FILE | part show | part entities | part save | part drawing";

void Show(Shell& s) {
    const tag_t work = CONTEXT_ask_work_part();
    const kvhost::assembly::LoadedPart* part = kvhost::assembly::Find(work);
    if (!part) throw CommandError("no work part (use 'part new NAME' or 'part open FILE')");
    s.Out() << part->name << '\t' << part->file << '\n';
    for (const auto& c : kvhost::assembly::Components(work)) {
        s.Out() << "  " << c.name << "\t(" << c.position[0] << ", " << c.position[1] << ", " << c.position[2]
                << ")\n";
    }
    for (const auto& f : part->data.features) s.Out() << "  feature\t" << f.name << '\t' << f.type << '\n';
}

// The work part's model objects: tag, type and name.
void Entities(Shell& s) {
    const tag_t work = CONTEXT_ask_work_part();
    if (!kvhost::assembly::Find(work)) throw CommandError("no work part (use 'part new NAME' or 'part open FILE')");
    kvhost::gk::EnsurePartEntities(work);
    for (tag_t t : kvhost::scene::InPart(work))
        if (const kvhost::scene::Entity* e = kvhost::scene::Find(t); e && e->data.prototype == NULL_TAG)
            s.Out() << t << '\t' << e->data.type << '\t' << e->data.name << '\n';
}

// Saves the work part to its file as the host's save does; a failed save leaves the file as it was.
void Save(Shell& s) {
    const tag_t work = CONTEXT_ask_work_part();
    const kvhost::assembly::LoadedPart* part = kvhost::assembly::Find(work);
    if (!part) throw CommandError("no work part (use 'part new NAME' or 'part open FILE')");
    const std::string file = part->file;
    PART_save_failures_s failures;
    const int code = PART_save(work, &failures, 50);
    PART_free_save_failures(&failures);
    if (code != 0) throw CommandError("cannot save " + file + " (error " + std::to_string(code) + "; see 'log')");
    s.Out() << "saved " << file << "\n";
}

// A finite number: nan and inf place nothing anywhere.
double Coordinate(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value)) throw CommandError("not a number: " + text);
    return value;
}

// A tag is a whole number of 32 bits, checked before it is converted.
tag_t Tag(const std::string& text) {
    std::uint64_t value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    if (text.empty() || error != std::errc() || end != last || value > std::numeric_limits<tag_t>::max())
        throw CommandError("not a tag: " + text);
    return static_cast<tag_t>(value);
}

constexpr const char* kDropUsage = "drop X Y Z [TAG] | drop krx FILE [X Y Z]";

// The event at the model point of args [first, first + 3), over the object of the
// optional tag after it.
SEL_selected_object_s EventAt(const Args& a, std::size_t first) {
    SEL_selected_object_s event;
    for (std::size_t i = 0; i < 3; ++i) event.position[i] = Coordinate(a[first + i]);
    if (a.size() > first + 3) {
        event.object = Tag(a[first + 3]);
        event.entityType = ES_ask_entity_type(event.object);
    }
    return event;
}

// A reusable-object description file dropped from the desktop onto the graphics window.
void DropKrx(Shell& s, const Args& a) {
    if (a.size() != 2 && a.size() != 5) throw CommandError(std::string("usage: ") + kDropUsage);
    SEL_selected_object_s event;
    if (a.size() == 5) event = EventAt(a, 2);
    if (!kvhost::ddm::DropFile(CFI_TYPE_KRX, a[1], event)) throw CommandError("drop refused");
    s.Out() << "dropped " << a[1] << "\n";
}

// Plays the drag under way into the graphics window: enter, one move and the drop at
// the model point, as the mouse does.
void Drop(Shell& s, const Args& a) {
    if (!a.empty() && a[0] == "krx") return DropKrx(s, a);
    if (a.size() != 3 && a.size() != 4) throw CommandError("usage: drop X Y Z [TAG]");
    const SEL_selected_object_s event = EventAt(a, 0);
    if (!kvhost::ddm::Dragging()) throw CommandError("nothing is being dragged (use 'drag N')");
    using kvhost::ddm::Target;
    if (!kvhost::ddm::Enter(Target::GraphicsWindow) || !kvhost::ddm::Move(Target::GraphicsWindow, event)) {
        kvhost::ddm::Leave(Target::GraphicsWindow);
        kvhost::ddm::EndDrag();
        throw CommandError("the graphics window refuses this drag");
    }
    // What the drop told the user is shown before its outcome.
    const std::size_t notices = kvhost::user::Transcript().size();
    const bool dropped = kvhost::ddm::Drop(Target::GraphicsWindow, event);
    PrintShownNotices(s.Out(), notices);
    if (!dropped) throw CommandError("drop refused");
    s.Out() << "dropped at (" << event.position[0] << ", " << event.position[1] << ", " << event.position[2]
            << ")\n";
}

}  // namespace

// 'drag enter', 'drag move X Y Z [TAG]' and 'drag leave': one step of the drag under way
// over the graphics window.
void PlayDragStep(Shell& s, const Args& a) {
    if (!kvhost::ddm::Dragging()) throw CommandError("nothing is being dragged (use 'drag N')");
    using kvhost::ddm::Target;
    if (a[0] == "enter" && a.size() == 1) {
        s.Out() << (kvhost::ddm::Enter(Target::GraphicsWindow) ? "entered\n" : "refused\n");
    } else if (a[0] == "move" && (a.size() == 4 || a.size() == 5)) {
        const SEL_selected_object_s event = EventAt(a, 1);
        s.Out() << (kvhost::ddm::Move(Target::GraphicsWindow, event) ? "over" : "refused over") << " ("
                << event.position[0] << ", " << event.position[1] << ", " << event.position[2] << ")\n";
    } else if (a[0] == "leave" && a.size() == 1) {
        kvhost::ddm::Leave(Target::GraphicsWindow);
        s.Out() << "left\n";
    } else {
        throw CommandError("usage: drag enter | drag move X Y Z [TAG] | drag leave");
    }
}

void AddPartCommands(Shell& sh) {
    sh.Add("part", kUsage,
           "new: create NAME.prt in $KVHOST_HOME/parts as the work part; open: load FILE as the work part; "
           "show: the work part, then its components with name and position, then its features with type; "
           "entities: the work part's model objects (tag, type, name); save: write the work part to its file; "
           "drawing: the current sheet, its active view and the 2D components placed in it",
           [](Shell& s, const Args& a) {
               if (a.empty()) throw CommandError(std::string("usage: ") + kUsage);
               std::string error;
               if (a[0] == "new" && a.size() == 2) {
                   if (!kvhost::assembly::NewPart(a[1], "", &error)) throw CommandError(error);
               } else if (a[0] == "open" && a.size() == 2) {
                   if (!kvhost::assembly::OpenPart(a[1], &error)) throw CommandError(error);
               } else if (a[0] == "show" && a.size() == 1) {
                   Show(s);
               } else if (a[0] == "drawing" && a.size() == 1) {
                   ShowPartDrawing(s);
               } else if (a[0] == "entities" && a.size() == 1) {
                   Entities(s);
               } else if (a[0] == "save" && a.size() == 1) {
                   Save(s);
               } else {
                   throw CommandError(std::string("usage: ") + kUsage);
               }
           });
    sh.Add("objects", "objects TAG...", "select the model objects of the tags as the user does (the selection before goes)",
           [](Shell&, const Args& a) {
               if (a.empty()) throw CommandError("usage: objects TAG...");
               std::vector<tag_t> tags;
               for (const std::string& text : a) {
                   const tag_t t = Tag(text);
                   if (!kvhost::scene::Find(t) && !kvhost::assembly::Find(t))
                       throw CommandError("no model object " + text + " (see 'part entities')");
                   tags.push_back(t);
               }
               PSCM_remove_all_objects(-1);
               for (tag_t t : tags) {
                   PSCM_initialize_selected_object(t);
                   PSCM_object_selected(t);
               }
           });
    sh.Add("copy", "copy", "copy the selected objects into the copy buffer as the user's copy does (prints 'copied N')",
           [](Shell& s, const Args& a) {
               if (!a.empty()) throw CommandError("usage: copy");
               const std::size_t count = kvhost::selection::SelectedObjects().size();
               PSCM_notify_user_event(kvhost::assyui::kCopyEvent);
               s.Out() << "copied " << count << "\n";
           });
    sh.Add("sketch", "sketch TAG | sketch NAME | sketch off",
           "edit the sketch TAG (or the sketch named NAME) of the work part as the user does: it becomes the active "
           "sketch (see 'part entities'); "
           "'sketch off' leaves it",
           [](Shell&, const Args& a) {
               if (a.size() != 1) throw CommandError("usage: sketch TAG | sketch NAME | sketch off");
               if (a[0] == "off") {
                   if (const tag_t active = SKET_ask_active_sketch()) REG_SKET_deactivate_sket(active, true);
                   return;
               }
               const tag_t work = CONTEXT_ask_work_part();
               if (!kvhost::assembly::Find(work))
                   throw CommandError("no work part (use 'part new NAME' or 'part open FILE')");
               kvhost::gk::EnsurePartEntities(work);
               // A sketch by its tag, or by its name in the work part.
               const bool byTag = a[0].find_first_not_of("0123456789") == std::string::npos;
               tag_t found = NULL_TAG;
               for (tag_t t : kvhost::scene::InPart(work, kvhost::scene::kSketch)) {
                   const kvhost::scene::Entity* e = kvhost::scene::Find(t);
                   if (!e || e->data.prototype != NULL_TAG) continue;
                   if (byTag ? std::to_string(t) == a[0] : e->data.name == a[0]) {
                       found = t;
                       break;
                   }
               }
               if (found == NULL_TAG) throw CommandError("no sketch " + a[0] + " in the work part (see 'part entities')");
               kvhost::sketch::SetActiveSketch(found);
           });
    sh.Add("designlib", "designlib load | designlib unload",
           "load or unload the companion design library (prints 'design library loaded' or 'design library unloaded')",
           [](Shell& s, const Args& a) {
               if (a.size() == 1 && a[0] == "load") {
                   kvhost::designlib::Load();
                   s.Out() << "design library loaded\n";
               } else if (a.size() == 1 && a[0] == "unload") {
                   kvhost::designlib::Unload();
                   s.Out() << "design library unloaded\n";
               } else {
                   throw CommandError("usage: designlib load | designlib unload");
               }
           });
    sh.Add("drop", kDropUsage,
           "drop the member being dragged into the graphics window at the model point (X, Y, Z), onto the model object TAG when given; "
           "krx: drop a reusable-object description FILE from the desktop (at X Y Z, else the origin)",
           [](Shell& s, const Args& a) { Drop(s, a); });
}

}  // namespace kvshell
