// The drop handlers registered with the drag-and-drop manager: the graphics window,
// the second drop target and reusable-object description files from the desktop.
#pragma once
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/pal_kru.hxx"

#include <kvhost/om.hxx>

// Registers the graphics-window and second-target drop handlers under
// "ReuseNavigatorDrag"; later calls leave them as they are.
extern "C" void KRUNAV_init_dnd();
