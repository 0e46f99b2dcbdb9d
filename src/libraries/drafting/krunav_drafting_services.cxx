#include "libraries/drafting/krunav_drafting_services.hxx"

// No 2D component library is configured yet, so no navigator node shows such a
// folder and nothing is refreshed: the listener keeps the items postponed. The
// part-symbol refresh is the custom symbol library's (ToolingUI_KRUNAVPartSymbolNode.cxx).

bool KRUNAV__refresh_local_component_node(ZEV::ToolingUI::MemberViewItem*, tag_t) { return false; }

