// The drop handlers registered with the drag-and-drop manager: the graphics window,
// the second drop target and reusable-object description files from the desktop.
#pragma once
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/pal_kru.hxx"

#include <kvhost/core/om.hxx>

// Registers, once per process, the desktop ".krx" handler, the graphics-window and
// second-target handlers under "ReuseNavigatorDrag" and the copy-notification client.
extern "C" void KRUNAV_init_dnd();

// Pastes the host copy buffer at position: one copied 2D section (drag type 9) goes
// into the running selection when it takes imported objects, otherwise the copied
// features go into the active sketch.
void KRU_paste_copied_sketch_objects(int dragType, const double position[3]);

// Closes the library part a reusable-object or 2D-section drag or drop loaded (drag
// types 6 and 9), unless it is the work part or was loaded before.
void KRU_close_part(KRUNAV_drag_data_s* record);
// The library loaded the part at path for a drag or drop: KRU_close_part closes it.
void KRUNAV__remember_opened_part(const char* path);

// Adds the object to the host's current selection; 0 does nothing.
void KRUNAV_select_object(tag_t object);

// Tests: forget the handler state (current record, preview, registration) and look at it.
void KRUNAV__reset_dnd_for_tests();
const KRUNAV_drag_data_s* KRUNAV__dnd_current_record_for_tests();
DMIDragParam_s* KRUNAV__dnd_preview_for_tests();
void KRUNAV__dnd_set_preview_for_tests(DMIDragParam_s* preview);
