#include "libraries/folder/ToolingUI_KRUNAVFastenerAssemRootNode.hxx"

#include "libraries/folder/ToolingUI_KRUNAVFastenerAssemRules.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderNode.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_design_utils.hxx"

#include <kvhost/core/l10n.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/sketch.hxx>
#include <kvhost/reuse/fastener.hxx>
#include <kvhost/ui/working.hxx>

#include <string>

namespace ZEV::ToolingUI {

namespace {
constexpr const char* kIcon = "fastener_assembly_configuration";
constexpr const char* kNoPartApplication = "KV_APP_NOPART";

TL_menu_entry_s Row(int kind, int id, const char* label) {
    return TL_menu_entry_s{kind, 0, id, nullptr, label, nullptr, nullptr, nullptr};
}
}  // namespace

TL_menu_entry_s* KRUNAVFastenerAssemRootNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t) {
    const bool noPart = APP_ask_current_app_name().str() == kNoPartApplication;
    if (tree && cell.item && !TL_ask_item_state(tree, cell.item, TL_state_selected)) TL_select_item(tree, cell.item, true);
    const bool sketch = SKET_ask_active_sketch() != NULL_TAG;
    if (!IsPartSafeToOpen() || KRUNAV_is_dialog_active()) return nullptr;
    const std::string define =
        ZEV::System::L10N::Localize("ToolingUI_KRUNAVFastenerAssemRootNode", "FastenerAssLibDefineConfigLabel",
                                    "New Fastener Configuration", "MB3->New fastener assembly configuration")
            .str();
    const TL_menu_entry_s rows[] = {
        Row(TL_MENU_ITEM, KRUNAV_CMD_REFRESH, "Refresh"),
        Row(TL_MENU_ITEM, KRUNAV_CMD_SEARCH_NODES_BELOW, "Search Nodes Below Here..."),
        Row(TL_MENU_ITEM, KRUNAV_CMD_REMOVE_LIBRARY, "Remove Library"),
        Row(TL_MENU_ITEM, KRUNAV_CMD_FASTENER_FILTER, "Filter out the non-existing parts"),
        Row(TL_MENU_SEPARATOR, KRUNAV_CMD_SEPARATOR, nullptr),
        Row(TL_MENU_ITEM, KRUNAV_CMD_NEW_FASTENER_CONFIGURATION, define.c_str()),
        Row(TL_MENU_END, 0, nullptr),
    };
    TL_menu_entry_s* menu = NAV_create_translated_menu(rows);
    if (!menu) return nullptr;
    for (TL_menu_entry_s* row = menu; row->kind != TL_MENU_END; ++row) {
        if (row->id == KRUNAV_CMD_NEW_FASTENER_CONFIGURATION) {
            if (sketch || noPart)
                row->state |= TL_MENU_STATE_UNAVAILABLE;
            else if (!KRUNAV__is_fastener_configuration_writable())
                row->state |= TL_MENU_STATE_16;
        } else if (row->id == KRUNAV_CMD_FASTENER_FILTER) {
            row->state |= KRUNAV_get_show_fastener_assembly_filter_status() > 0 ? TL_MENU_STATE_TOGGLE_ON
                                                                                 : TL_MENU_STATE_TOGGLE_OFF;
        }
    }
    return menu;
}

void KRUNAVFastenerAssemRootNode::UpdateIcon() {
    if (TL_tree_list* tree = GetTree(); tree && GetItem()) TL_set_item_icons(tree, GetItem(), kIcon, kIcon);
}

void KRUNAVFastenerAssemRootNode::ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    switch (id) {
    case KRUNAV_CMD_NEW_FASTENER_CONFIGURATION:
        if (TESSALORDesignUtils* design = KRUNAV__ask_design_utils()) design->NewFastenerConfiguration(this);
        RefreshNode(tree, item);
        return;
    case KRUNAV_CMD_OPEN_SOURCE_FOLDER: {
        std::string directory, name;
        const std::string file = KRU_get_fastener_configuration_file().str();
        if (CFI_split_filespec(file.c_str(), &directory, &name) != 0 || !CFI_is_directory(directory.c_str())) return;
        // The folder is handed to the shell as one argument, never as part of a command text.
        SYSS::ShellExecute("explore", directory.c_str(), nullptr, nullptr, 5);
        return;
    }
    case KRUNAV_CMD_FASTENER_FILTER:
        KRUNAV_set_show_fastener_assembly_filter_status(KRUNAV_get_show_fastener_assembly_filter_status() ? 0 : 1);
        RefreshNode(tree, item);
        return;
    default:
        KRUNAVRootNode::ExecuteCommand(tree, item, id, data);
        return;
    }
}

}  // namespace ZEV::ToolingUI
