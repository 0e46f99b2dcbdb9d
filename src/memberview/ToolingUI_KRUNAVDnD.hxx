// Dropping a dragged member: the dispatcher that places a drag record by its drag
// type, and the graphics-window drop handlers registered with the drag-and-drop manager.
#pragma once
#include "memberview/krunav_dragdrop.hxx"

#include <kvhost/om.hxx>

// Places the record at position on target (0 for none) in targetPart. True when
// the drop was handled; a refused drop or a kind not placed here answers false.
bool KRUPAL_pal_item_drop_entry(KRUNAV_drag_data_s* record, tag_t target, const double position[3], tag_t targetPart);
// The dispatcher with the work part as target part; answers 1 when the drop was
// handled and 0 when it was refused (the fourth value is not read).
int KRUNAV_table_view_drop_entry(KRUNAV_drag_data_s* record, tag_t target, const double position[3], tag_t unused);

// Registers the graphics-window and second-target drop handlers under
// "ReuseNavigatorDrag"; later calls leave them as they are.
extern "C" void KRUNAV_init_dnd();
