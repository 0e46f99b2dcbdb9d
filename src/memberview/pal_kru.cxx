#include "memberview/pal_kru.hxx"
#include "memberview/krunav_dragdrop.hxx"

#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_startup.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"
#include "search/ToolingUI_MemberViewSearchFolderItem.hxx"
#include "search/ToolingUI_ReuseSearchService.hxx"

#include <kvhost/assembly.hxx>
#include <kvhost/error.hxx>
#include <kvhost/om.hxx>
#include <kvhost/sm.hxx>
#include <kvhost/user.hxx>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using ZEV::ToolingUI::KRUNAVNavBase;
using ZEV::ToolingUI::MemberViewApp;
using ZEV::ToolingUI::MemberViewClassificationItem;
using ZEV::ToolingUI::MemberViewItem;
using ZEV::ToolingUI::MemberViewSearchFolderItem;

namespace {

enum : int {
    kCmdInformation = 56384,
    kCmdPartInformation = 56403,
    kCmdAddToSavedSearch = 56424,
    kCmdDeleteFromSavedSearch = 56425,
    kCmdAuxiliaryFile = 56445,
    kCmdAddSearchToSavedSearch = 56419,
};

// The command id an entry's name carries; false for a name that is no decimal id.
bool CommandId(const char* name, int* id) {
    if (!name || !*name) return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(name, &end, 10);
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX) return false;
    *id = static_cast<int>(value);
    return true;
}

}  // namespace

MemberViewApp* KRUNAV_get_member_view_app(KRUNAVNavBase* navigator) {
    if (!navigator) navigator = KRUNAV__get_current_navigator();
    if (!navigator || !ZEV::OM::OM_valid_pointer(navigator)) return nullptr;
    ZEV::UICOMP* component = navigator->GetMemberViewUicomp();
    if (!ZEV::OM::IsSubClass<ZEV::ToolingUI::UICompMemberView>(component)) return nullptr;
    return static_cast<ZEV::ToolingUI::UICompMemberView*>(component)->AskMemberViewApp();
}

DYN_POP_item_s* KRUNAV__make_dyn_menu_item(void* clientData, DYN_POP_callback_t callback, const char* name,
                                           const char* label, const char* icon, int itemType, void* userData,
                                           int flags) {
    DYN_POP_item_s* item = DYN_POP_init_item();
    item->name = SM_string_copy_persistent(name);
    item->label = SM_string_copy_persistent(label);
    item->icon = SM_string_copy_persistent(icon);
    item->callback = callback;
    item->client_data = clientData;
    item->item_type = itemType;
    item->user_data = userData;
    item->state = flags | DYN_POP_STATE_NORMAL;
    item->mode = DYN_POP_MODE_LIBRARY;
    return item;
}

DYN_POP_item_s* KRUNAV_AppendDynMenuItem(DYN_POP_manager_list_s* list, void* clientData, DYN_POP_callback_t callback,
                                         const char* name, const char* label, const char* icon, int itemType,
                                         void* userData, int flags) {
    if (!list) return nullptr;
    DYN_POP_item_s* item = KRUNAV__make_dyn_menu_item(clientData, callback, name, label, icon, itemType, userData, flags);
    DYN_POP_add_item(list, item, -1);
    return item;
}

void KRUNAV_OnDynMenuCmdCbForItem(int /*reason*/, void* clientData, DYN_POP_data_s* data) {
    auto* record = static_cast<KRUNAV_dyn_menu_item_data_s*>(clientData);
    if (!record || !record->item || !ZEV::OM::OM_valid_pointer(record->item)) return;
    MemberViewItem* item = record->item;
    int id = 0;
    if (!data || !data->item || !CommandId(data->item->name, &id)) {
        ERROR_lprintf("KRUNAV: menu entry \"%s\" names no command; ignored\n",
                      data && data->item && data->item->name ? data->item->name : "");
        return;
    }
    // Commands run later (placing, opening) take the item as the one being dragged.
    if (MemberViewApp* view = KRUNAV_get_member_view_app(nullptr)) {
        MemberViewItem* dragged = item;
        if (ZEV::OM::IsSubClass<MemberViewClassificationItem>(item))
            if (MemberViewItem* classified = static_cast<MemberViewClassificationItem*>(item)->GetClassifiedItem();
                classified && ZEV::OM::OM_valid_pointer(classified))
                dragged = classified;
        view->SetDraggedItem(dragged);
    }
    switch (id) {
    case kCmdPartInformation:
    case kCmdInformation:
        ERROR_lprintf("KRUNAV: the information dialog is not available yet; \"%s\" not shown\n",
                      item->GetDescriptiveName().c_str());
        return;
    case kCmdAddToSavedSearch:
        ToolingUI_AddItemToSavedSearch(item);
        return;
    case kCmdDeleteFromSavedSearch:
        ToolingUI_DeleteItemFromSavedSearch(item);
        KRUNAV_refresh_search_folder(0);
        return;
    case kCmdAuxiliaryFile:
        if (item->GetSpecFileCount() > 0 && item->GetSpecFile(0) && *item->GetSpecFile(0))
            KRU_excute_link(item->GetSpecFile(0));
        return;
    case kCmdAddSearchToSavedSearch:
        if (ZEV::OM::IsSubClass<MemberViewSearchFolderItem>(item))
            // Recent searches come from the index search, which is not in use here.
            ERROR_lprintf("Reuse Library: \"%s\" not added to the saved searches: index search is not in use\n",
                          item->GetDescriptiveName().c_str());
        return;
    default:
        item->OnMenuCommand(ZEV::OM::OM_valid_pointer(record->app) ? record->app : nullptr, record->cell, id,
                            nullptr);
        return;
    }
}

// ---- Dropping a drag record

namespace {

// The part path is NUL-terminated within its field even when a copy was cut.
std::string PartPath(const KRUNAV_drag_data_s& record) {
    return std::string(record.part_name, strnlen(record.part_name, sizeof record.part_name));
}

// A part becomes a component of the target part at the drop point.
bool PlainPartDrop(const KRUNAV_drag_data_s& record, const double position[3], tag_t targetPart) {
    const std::string path = PartPath(record);
    const tag_t part = path.empty() ? NULL_TAG : KRU_ask_part_of_filename(path.c_str());
    if (part == NULL_TAG) {
        kvhost::user::Ask("KRUNAV_drop_error", kvhost::user::Kind::Notice, "Add Component",
                          "Part [" + path + "] cannot be loaded");
        return false;
    }
    const double origin[3] = {position[0], position[1], position[2]};
    // One mark per drop so that undo takes the component away again.
    const UNDO_mark_id_t mark = UNDO_KV_set_mark("Add Component", UNDO_visible);
    if (KRU_add_member_to_assembly(part, targetPart, origin, nullptr, "", "", -1) == NULL_TAG) {
        UNDO_KV_delete_mark(mark);
        kvhost::user::Ask("KRUNAV_drop_error", kvhost::user::Kind::Notice, "Add Reusable Component",
                          "Attempt to load a cyclic assembly structure");
        return false;
    }
    return true;
}

}  // namespace

bool KRUPAL_pal_item_drop_entry(KRUNAV_drag_data_s* record, tag_t target, const double position[3], tag_t targetPart) {
    (void)target;
    if (!record) return false;
    if (targetPart == NULL_TAG && record->type != 7) return false;
    const double origin[3] = {position ? position[0] : 0.0, position ? position[1] : 0.0,
                              position ? position[2] : 0.0};
    // A native reusable component without its ".krx" description is a plain part.
    const bool bareComponent = record->type == 2 && record->native_root == 1 &&
                               !std::filesystem::exists(std::string(
                                   record->krx_file, strnlen(record->krx_file, sizeof record->krx_file)));
    if (record->type == 0 || bareComponent) {
        return PlainPartDrop(*record, origin, targetPart);
    }
    kvhost::user::Ask("KRUNAV_drop_not_handled", kvhost::user::Kind::Notice, "Drop",
                      "Members of drag type " + std::to_string(record->type) + " cannot be dropped here yet");
    return false;
}

int KRUNAV_table_view_drop_entry(KRUNAV_drag_data_s* record, tag_t target, const double position[3], tag_t) {
    return KRUPAL_pal_item_drop_entry(record, target, position, CONTEXT_ask_work_part()) ? 1 : 0;
}

