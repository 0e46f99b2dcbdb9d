// The host's drag-and-drop manager: drop handlers per data format for the graphics
// window and the second drop target, file-drop handlers per host file type, the data
// of the drag under way (copied as bytes when the drag starts) and drivers that play
// enter, move, leave and drop as the user's mouse does.
//
// Handlers (client data is the pointer given at registration):
//   enter(format, filterManager, clientData) -> 1 accept, 0 refuse; the filter manager
//       is the window's selection filter, a FilterManager (kvhost/ui/selection.hxx), null
//       when the window has none;
//   motion(format, event, clientData)        -> 1 accept, 0 refuse;
//   leave(format, clientData);
//   drop(format, event, clientData)          -> 1 handled, 0 refused.
// For file drops `format` is the dropped file's path. The event is the object under
// the cursor: its tag (0 for empty space), entity type and model position.
#pragma once
#include <kvhost/core/om.hxx>

#include <cstddef>
#include <string>

struct SEL_selected_object_s {
    tag_t object = NULL_TAG;
    int entityType = 0;
    double position[3] = {0, 0, 0};
};

using DDM_enter_fn_t = int (*)(const char* format, void* filterManager, void* clientData);
using DDM_motion_fn_t = int (*)(const char* format, const SEL_selected_object_s* event, void* clientData);
using DDM_leave_fn_t = void (*)(const char* format, void* clientData);
using DDM_drop_fn_t = int (*)(const char* format, const SEL_selected_object_s* event, void* clientData);

// 0 on success; 1 for a null or empty format or a missing handler. Registering a
// format (or file type) again replaces its handlers.
int DDM_GW_register_drop_handler(const char* format, DDM_enter_fn_t enter, DDM_motion_fn_t motion,
                                 DDM_leave_fn_t leave, DDM_drop_fn_t drop, void* clientData);
int DDM_CW_register_drop_handler(const char* format, DDM_enter_fn_t enter, DDM_motion_fn_t motion,
                                 DDM_leave_fn_t leave, DDM_drop_fn_t drop, void* clientData);
// fileType is a host file-type code (the file-type query of the host, e.g. 226).
int DDM_GW_register_file_drop_handler(int fileType, DDM_enter_fn_t enter, DDM_motion_fn_t motion,
                                      DDM_leave_fn_t leave, DDM_drop_fn_t drop, void* clientData);
// A fresh SM_alloc copy of the bytes dragged under that format, *size its length;
// null and *size 0 when no drag of that format is under way. The receiver frees
// the copy with SM_free.
void* DDM_get_data(const char* format, int* size);

namespace kvhost::ddm {

enum class Target { GraphicsWindow, SecondTarget };

// Starts a drag of one record under format (the bytes are copied; any drag under way
// ends). False for an empty format or a null record with a non-zero size.
bool BeginDrag(const std::string& format, const void* bytes, std::size_t size);
bool Dragging();
std::string DragFormat();
void EndDrag();

// The graphics window's selection filter, handed to enter handlers unless a test gives another.
void* DefaultFilterManager();

// Each driver calls the target's handler of the current drag's format and answers
// its result; without a drag or a handler for its format the answer is 0 (refused)
// and nothing is called. Drop ends the drag after its handler returns (no leave is sent).
int Enter(Target target, void* filterManager = DefaultFilterManager());
int Move(Target target, const SEL_selected_object_s& event);
bool Leave(Target target);   // false when no handler was called
int Drop(Target target, const SEL_selected_object_s& event);
// A file of a host file type dropped from the desktop onto the graphics window:
// enter, one move and drop to that type's handlers; 0 without a handler or when enter refuses.
int DropFile(int fileType, const std::string& file, const SEL_selected_object_s& event,
             void* filterManager = DefaultFilterManager());

bool HasHandler(Target target, const std::string& format);
bool HasFileHandler(int fileType);
// Forgets every handler and the drag (test teardown).
void Reset();

}  // namespace kvhost::ddm
