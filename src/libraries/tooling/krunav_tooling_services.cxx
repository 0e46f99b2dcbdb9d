#include "libraries/tooling/krunav_tooling_services.hxx"

// No tooling database is configured yet, so there is no library whose unit could
// switch and no root node to refresh: the listener keeps the item postponed.
bool KRUNAV__refresh_tooling_library_node(tag_t, ZEV::ToolingUI::MemberViewItem*) { return false; }
