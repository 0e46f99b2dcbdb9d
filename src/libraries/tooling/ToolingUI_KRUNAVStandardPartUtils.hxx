// What the navigator core uses of the tooling standard-part libraries: handing a
// dropped standard part to its tooling application.
#pragma once
#include "navigator/krunav_types.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {
class MemberViewItem;

class KRUNAVStandardPartUtils {
public:
    // Starts the tooling application's command for the dropped standard part (drag
    // type 11); false when no command was started.
    static bool KRUNAVStandardPartDrop(KRUNAV_drag_data_s* record, MemberViewItem* draggedItem, unsigned target,
                                       double* position);
    // The same with no target and no position (drag type 12).
    static bool KRUNAVStandardPartDrop(KRUNAV_drag_data_s* record, MemberViewItem* draggedItem);
};
}  // namespace ZEV::ToolingUI
