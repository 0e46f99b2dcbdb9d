// Root node of the fastener assembly library: Refresh, Search Nodes Below Here,
// Remove Library, the missing-parts filter and New Fastener Configuration.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVFastenerAssemRootNode : public KRUNAVRootNode {
#include "ToolingUI_KRUNAV/KRUNAVFastenerAssemRootNode.om.inc"
public:
    // Its own rows only; none while a part must not be opened or a dialog is active.
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    void UpdateIcon() override;
    void ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
};
#include "ToolingUI_KRUNAV/KRUNAVFastenerAssemRootNode.om.factory.inc"

}  // namespace ZEV::ToolingUI

inline constexpr int KRUNAV_CMD_FASTENER_FILTER = 56353;
inline constexpr int KRUNAV_CMD_NEW_FASTENER_CONFIGURATION = 56349;
inline constexpr int KRUNAV_CMD_FASTENER_EDIT = 56348;
inline constexpr int KRUNAV_CMD_FASTENER_DELETE = 56350;
inline constexpr int KRUNAV_CMD_ADD_FASTENER_ASSEMBLY = 56351;
inline constexpr int KRUNAV_CMD_FASTENER_CHANGE = 56352;
