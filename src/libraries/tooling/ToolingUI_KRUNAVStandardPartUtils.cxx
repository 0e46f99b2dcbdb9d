#include "libraries/tooling/ToolingUI_KRUNAVStandardPartUtils.hxx"

#include <kvhost/core/error.hxx>

namespace ZEV::ToolingUI {

bool KRUNAVStandardPartUtils::KRUNAVStandardPartDrop(KRUNAV_drag_data_s* /*record*/, MemberViewItem* /*draggedItem*/,
                                                     unsigned /*target*/, double* /*position*/) {
    ERROR_lprintf("Reuse Library: standard part not placed: no tooling application\n");
    return false;
}

bool KRUNAVStandardPartUtils::KRUNAVStandardPartDrop(KRUNAV_drag_data_s* record, MemberViewItem* draggedItem) {
    return KRUNAVStandardPartDrop(record, draggedItem, 0, nullptr);
}

}  // namespace ZEV::ToolingUI
