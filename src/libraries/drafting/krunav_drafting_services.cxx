#include "libraries/drafting/krunav_drafting_services.hxx"

// No 2D component or symbol library is configured yet, so no navigator node shows
// such a folder and nothing is refreshed: the listeners keep the items postponed.

bool KRUNAV__refresh_local_component_node(ZEV::ToolingUI::MemberViewItem*, tag_t) { return false; }

bool KRUNAV__refresh_part_symbol_node(ZEV::ToolingUI::MemberViewItem*) { return false; }
