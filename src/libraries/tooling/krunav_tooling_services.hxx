// What the navigator core uses of the tooling standard-part libraries.
#pragma once
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {
class MemberViewItem;
}

// Switches the tooling library of the item to the unit the part needs and
// refreshes its root node; answers whether the node was refreshed.
bool KRUNAV__refresh_tooling_library_node(tag_t part, ZEV::ToolingUI::MemberViewItem* item);
