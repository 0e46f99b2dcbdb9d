// What the navigator core uses of the drafting symbol and 2D component libraries.
#pragma once
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {
class MemberViewItem;
}

// Refreshes the node of a local 2D component folder for the part (0 for none);
// answers whether a node was refreshed.
bool KRUNAV__refresh_local_component_node(ZEV::ToolingUI::MemberViewItem* item, tag_t part);
// Refreshes the node of a part-symbol folder for the work part; answers whether
// a node was refreshed.
bool KRUNAV__refresh_part_symbol_node(ZEV::ToolingUI::MemberViewItem* item);
