/*
 * Connects the navigator and the member view with the host's popup menus and drops. Menu rows
 * become popup entries whose name is the command id in decimal; a callback reads the id back and
 * runs the command on the item, items or node in its client-data record. A drop enters at
 * KRUPAL_pal_item_drop_entry, which settles the record's type and part name, then tries special
 * kinds, registered callbacks and finally ByType. The view's dragged item links both halves: the
 * single-item callback sets it and the drop helpers use it up.
 */
#include "memberview/pal_kru.hxx"

#include "libraries/folder/ToolingUI_MemberViewMaterialItem.hxx"
#include "navigator/ToolingUI_RoutingInterface.hxx"
#include "memberview/krunav_dragdrop.hxx"

#include "libraries/drafting/AnnotUI_KRUNAVCustomSymbolUtils.hxx"
#include "libraries/drafting/Layout2dUI_KRUNAVDefinitionUtils.hxx"
#include "libraries/folder/ToolingUI_KRUNAVUdfRules.hxx"
#include "libraries/folder/ToolingUI_MemberViewFeatureObjectItem.hxx"
#include "libraries/managed/ToolingUI_KRUNAVDXLibraryUtils.hxx"
#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewDXLibraryItem.hxx"
#include "libraries/tooling/ToolingUI_KRUNAVStandardPartUtils.hxx"
#include "libraries/managed/ToolingUI_KRUNAVClassificationRootNode.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderClassificationItem.hxx"
#include "memberview/ToolingUI_InformationDialog.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_design_utils.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_utils.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_types.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"
#include "search/ToolingUI_MemberViewSearchFolderItem.hxx"
#include "search/ToolingUI_ReuseSearchService.hxx"

#include <kvhost/model/assembly.hxx>
#include <kvhost/core/callback.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/model/placement.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/model/templates.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/ui/menu.hxx>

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

// The callbacks below handle these ids themselves; ids they do not know go on to the item. The id
// is all that an entry's name carries, so these values must equal the ids in the menu rows.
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
    // strtol signals overflow only by setting errno, so an older error left there would reject a
    // valid id.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(name, &end, 10);
    // "56403" passes, "56403x" stops at the x and is refused. The range test matters where long is
    // wider than int: 3000000000 parses without an error there but would not survive the cast.
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX) return false;
    *id = static_cast<int>(value);
    return true;
}

}  // namespace

// A null navigator stands for the current one. The navigator and the class of its component are
// checked before the cast, but the view that comes back is not; LiveView adds that check for
// callers that use the view at once.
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
    // The entry outlives the call, and ConvertRows passes the text of a loop-local string as the
    // name, so the entry must never keep the caller's pointers.
    item->name = SM_string_copy_persistent(name);
    item->label = SM_string_copy_persistent(label);
    item->icon = SM_string_copy_persistent(icon);
    item->callback = callback;
    item->client_data = clientData;
    item->item_type = itemType;
    item->user_data = userData;
    // The normal bit is always added, so callers need to pass only the extra state bits.
    item->state = flags | DYN_POP_STATE_NORMAL;
    item->mode = DYN_POP_MODE_LIBRARY;
    return item;
}

DYN_POP_item_s* KRUNAV_AppendDynMenuItem(DYN_POP_manager_list_s* list, void* clientData, DYN_POP_callback_t callback,
                                         const char* name, const char* label, const char* icon, int itemType,
                                         void* userData, int flags) {
    // Leaving before the entry is made means that no entry is created without a list to own it.
    if (!list) return nullptr;
    DYN_POP_item_s* item = KRUNAV__make_dyn_menu_item(clientData, callback, name, label, icon, itemType, userData, flags);
    DYN_POP_add_item(list, item, -1);
    return item;
}

void KRUNAV_OnDynMenuCmdCbForItem(int /*reason*/, void* clientData, DYN_POP_data_s* data) {
    auto* record = static_cast<KRUNAV_dyn_menu_item_data_s*>(clientData);
    // The record can outlive the item, since the popup stays open while other code may delete
    // objects. The pointer is therefore checked with the object manager before anything is called
    // on it.
    if (!record || !record->item || !ZEV::OM::OM_valid_pointer(record->item)) return;
    MemberViewItem* item = record->item;
    int id = 0;
    // The id is settled before the dragged item is set, so an entry without a command leaves the
    // view as it was.
    if (!data || !data->item || !CommandId(data->item->name, &id)) {
        ERROR_lprintf("KRUNAV: menu entry \"%s\" names no command; ignored\n",
                      data && data->item && data->item->name ? data->item->name : "");
        return;
    }
    // Commands run later (placing, opening) take the item as the one being dragged.
    if (MemberViewApp* view = KRUNAV_get_member_view_app(nullptr)) {
        // For a classification item the object it refers to becomes the dragged item, provided it
        // is still alive; otherwise the classification item itself is used. The command below
        // still runs on the item of the record.
        MemberViewItem* dragged = item;
        if (ZEV::OM::IsSubClass<MemberViewClassificationItem>(item))
            if (MemberViewItem* classified = static_cast<MemberViewClassificationItem*>(item)->GetClassifiedItem();
                classified && ZEV::OM::OM_valid_pointer(classified))
                dragged = classified;
        view->SetDraggedItem(dragged);
    }
    switch (id) {
    case kCmdPartInformation:
        ToolingUI_DisplayPartIndexInformation(item);
        return;
    case kCmdInformation:
        ToolingUI_DisplayInformation(ZEV::UString(), item->GetInformationData(), true, true);
        return;
    case kCmdAddToSavedSearch:
        ToolingUI_AddItemToSavedSearch(item);
        return;
    case kCmdDeleteFromSavedSearch:
        ToolingUI_DeleteItemFromSavedSearch(item);
        KRUNAV_refresh_search_folder(0);
        return;
    case kCmdAuxiliaryFile:
        // Only the first file is opened; a null or empty name makes the command do nothing.
        if (item->GetSpecFileCount() > 0 && item->GetSpecFile(0) && *item->GetSpecFile(0))
            KRU_excute_link(item->GetSpecFile(0));
        return;
    case kCmdAddSearchToSavedSearch:
        if (ZEV::OM::IsSubClass<MemberViewSearchFolderItem>(item))
            static_cast<MemberViewSearchFolderItem*>(item)->AddToSavedSearch();
        return;
    default:
        // The view may be gone while the item still lives. The item then gets a null view rather
        // than a dangling one, so OnMenuCommand has to cope with null.
        item->OnMenuCommand(ZEV::OM::OM_valid_pointer(record->app) ? record->app : nullptr, record->cell, id,
                            nullptr);
        return;
    }
}

namespace {
// Must stay the counterpart of the new in KRUNAV__show_item_popup: the list knows the record only
// as void* and cannot delete it with the right type.
void FreeItemRecord(void* data) { delete static_cast<KRUNAV_dyn_menu_item_data_s*>(data); }
}  // namespace

// Hands data over to the popup list. The first entry holds it together with its free function; if
// there is no list, no entry, or the first entry already holds data, it is freed here at once.
// Either way the caller must not use or free it afterwards.
void KRUNAV__give_popup_data(DYN_POP_manager_list_s* list, void* data, void (*free_data)(void*)) {
    if (!list || list->items.empty() || list->items.front()->owned_data) {
        // No entry to hold it: nothing can run with it either.
        if (free_data) free_data(data);
        return;
    }
    list->items.front()->owned_data = data;
    list->items.front()->free_owned_data = free_data;
}

// Builds and shows the context menu of one item. It takes over rows and frees them on both paths,
// including the early return for a dead item, so the caller must not touch them again.
void KRUNAV__show_item_popup(MemberViewApp* view, MemberViewItem* item, MemberView_cell_t cell, TL_menu_entry_s* rows,
                             void* window, int x, int y) {
    if (!item || !ZEV::OM::OM_valid_pointer(item)) {
        KRUNAV_free_menu(rows);
        return;
    }
    // One record serves as client data for every entry, which is why it is handed over once to the
    // list and not to each entry.
    auto* record = new KRUNAV_dyn_menu_item_data_s{view, cell, item};
    DYN_POP_manager_list_s* list = KRUNAV_ConvertTlMenuToDynMenu(rows, KRUNAV_OnDynMenuCmdCbForItem, record);
    KRUNAV_free_menu(rows);
    // The favourites come before the handover because they use the same record and may supply the
    // first entry of a list that is still empty. Handing over earlier would free the record while
    // these entries point to it.
    if (ZEV::OM::OM_valid_pointer(item)) item->AppendFavoritesMenu(list, record, -2);
    KRUNAV__give_popup_data(list, record, FreeItemRecord);
    // An x of -1 means that the menu is built but not shown. That case and an empty menu release
    // the list here, as no popup will do it.
    if (x != -1 && !list->items.empty())
        DYN_POP_show_menu(list, window, x, y);
    else
        DYN_POP_free_list(list);
}

// ---- The current member view

namespace {

// The view of the navigator (null for the current one), or null when it no longer exists. The
// small accessors below rely on it, so they quietly do nothing or give a neutral answer without a
// view.
MemberViewApp* LiveView(KRUNAVNavBase* navigator) {
    MemberViewApp* view = KRUNAV_get_member_view_app(navigator);
    return view && ZEV::OM::OM_valid_pointer(view) ? view : nullptr;
}

// The command id an entry carries, logged when it carries none.
bool EntryCommand(DYN_POP_data_s* data, int* id) {
    if (data && data->item && CommandId(data->item->name, id)) return true;
    ERROR_lprintf("KRUNAV: menu entry \"%s\" names no command; ignored\n",
                  data && data->item && data->item->name ? data->item->name : "");
    return false;
}

// Row state bits as entry state bits; every entry is a normal one.
int EntryState(int rowState) {
    // Rows and entries use different bit sets, so each bit is translated by itself. A row with
    // TL_MENU_STATE_16 and TL_MENU_STATE_TOGGLE_ON becomes an entry that is normal, insensitive
    // and toggled on; bits not listed here are dropped.
    int state = DYN_POP_STATE_NORMAL;
    if (rowState & TL_MENU_STATE_16) state |= DYN_POP_STATE_INSENSITIVE;
    if (rowState & TL_MENU_STATE_TOGGLE_ON) state |= DYN_POP_STATE_TOGGLE_ON;
    if (rowState & TL_MENU_STATE_TOGGLE_OFF) state |= DYN_POP_STATE_TOGGLE_OFF;
    if (rowState & TL_MENU_STATE_DEFAULT) state |= DYN_POP_STATE_DEFAULT;
    if (rowState & TL_MENU_STATE_256) state |= DYN_POP_STATE_0x40;
    return state;
}

// The kind is tested before the state: a cascade that also carries a toggle bit stays a cascade.
// The off bit makes a toggle just as the on bit does, because an unchecked toggle must still be
// drawn as one.
int EntryType(const TL_menu_entry_s& row) {
    if (row.kind == TL_MENU_SEPARATOR) return DYN_POP_ITEM_SEPARATOR;
    if (row.kind == TL_MENU_CASCADE) return DYN_POP_ITEM_CASCADE;
    if (row.state & (TL_MENU_STATE_TOGGLE_ON | TL_MENU_STATE_TOGGLE_OFF)) return DYN_POP_ITEM_TOGGLE;
    return DYN_POP_ITEM_COMMAND;
}

// Adds the entries of the rows to the list, or to the cascade's sub-list when
// cascade is given. Rows are read up to their end row, never past the host's bounds.
void ConvertRows(const TL_menu_entry_s* rows, DYN_POP_callback_t callback, void* clientData,
                 DYN_POP_manager_list_s* list, DYN_POP_item_s* cascade, int depth) {
    // The depth limit ends the recursion even if a sub-menu leads back to one of its own
    // ancestors. The top level has depth 0.
    if (!rows || depth > TL_MENU_MAX_DEPTH) return;
    for (int i = 0; i < TL_MENU_MAX_ROWS && rows[i].kind != TL_MENU_END; ++i) {
        const TL_menu_entry_s& row = rows[i];
        // An unavailable row disappears together with its whole sub-menu, whereas a row with
        // TL_MENU_STATE_16 is kept and only made insensitive.
        if (row.state & TL_MENU_STATE_UNAVAILABLE) continue;
        // The id 56403 becomes the name "56403", which CommandId turns back into the number when
        // the entry is chosen.
        const std::string name = std::to_string(row.id);
        DYN_POP_item_s* entry = KRUNAV__make_dyn_menu_item(clientData, callback, name.c_str(), row.label, row.icon,
                                                           EntryType(row), nullptr, EntryState(row.state));
        // Exactly one destination is in use: the top level passes a list and no cascade, the
        // recursion a cascade and a null list. Testing the cascade first keeps the null list from
        // being used.
        if (cascade) {
            DYN_POP_add_cascade_subitem(cascade, entry, -1);
            // The sub-list is touched only after an entry has been added to it. If several rows
            // carry the default bit, the last one wins.
            if (entry->state & DYN_POP_STATE_DEFAULT) cascade->sub_list->default_item = entry;
        } else {
            DYN_POP_add_item(list, entry, -1);
            if (entry->state & DYN_POP_STATE_DEFAULT) list->default_item = entry;
        }
        // A cascade row without a sub-menu is still added, as an entry with nothing beneath it.
        if (row.kind == TL_MENU_CASCADE && row.sub_menu)
            ConvertRows(row.sub_menu, callback, clientData, nullptr, entry, depth + 1);
    }
}

}  // namespace

void KRUNAV_ClearMemberView() {
    if (MemberViewApp* view = LiveView(nullptr)) view->Clear();
}

void KRUNAV_DeselectMemberItem() {
    if (MemberViewApp* view = LiveView(nullptr)) view->DeselectItems();
}

// With several items selected this is the first one in the order the view reports. Null means
// either no selection or no view; the caller cannot tell which.
MemberViewItem* KRUNAV_GetMemberSelectItem() {
    MemberViewApp* view = LiveView(nullptr);
    if (!view) return nullptr;
    std::vector<MemberViewItem*> selected;
    view->GetSelectedItems(selected);
    return selected.empty() ? nullptr : selected.front();
}

// This query has a side effect: without a current navigator it opens one first. The answer is 0 if
// there is still no live view after that.
int KRUNAV_GetMemberSelectViewType() {
    if (!KRUNAV__get_current_navigator()) KRUNAV_open();
    MemberViewApp* view = LiveView(nullptr);
    return view ? view->GetViewType() : 0;
}

// False stands both for a flag that is off and for a missing view.
bool KRUNAV_get_run_filter_flag(KRUNAVNavBase* navigator) {
    MemberViewApp* view = LiveView(navigator);
    return view && view->GetRunFilterFunction();
}

void KRUNAV_set_run_filter_flag(bool on, KRUNAVNavBase* navigator) {
    if (MemberViewApp* view = LiveView(navigator)) view->SetRunFilterFunction(on);
}

void KRUNAV_on_application_change(int application) {
    if (ZEV::ToolingUI::KRUNAVNav* navigator = KRUNAV__get_current_navigator())
        KRUNAV__apply_application_change(application, navigator);
}

// The caller owns the returned list and keeps the rows. clientData is only passed on to the
// entries; it needs an owner of its own, for which KRUNAV__give_popup_data exists. Null rows give
// an empty list, not null.
DYN_POP_manager_list_s* KRUNAV_ConvertTlMenuToDynMenu(const TL_menu_entry_s* rows, DYN_POP_callback_t callback,
                                                      void* clientData) {
    DYN_POP_manager_list_s* list = DYN_POP_init_list();
    ConvertRows(rows, callback, clientData, list, nullptr, 0);
    return list;
}

void KRUNAV_OnDynMenuCmdCbForMultipleItems(int /*reason*/, void* clientData, DYN_POP_data_s* data) {
    auto* record = static_cast<KRUNAV_dyn_menu_items_data_s*>(clientData);
    int id = 0;
    if (!record || !EntryCommand(data, &id)) return;
    // These four commands need the whole selection at once; any other id goes to each group
    // separately. With groups of two and three live items, a cut handles five items in one call,
    // while another id makes two OnMultiMenuCommand calls with two and three items.
    const bool together = id == KRUNAV_CMD_CUT || id == KRUNAV_CMD_COPY || id == kCmdAddToSavedSearch ||
                          id == kCmdDeleteFromSavedSearch;
    std::vector<MemberViewItem*> all;
    for (auto& [key, group] : record->groups) {
        // Whether items are alive is checked group by group, just before use, because the command
        // run for an earlier group may have deleted items of a later one.
        std::vector<MemberViewItem*> live;
        for (MemberViewItem* item : group)
            if (item && ZEV::OM::OM_valid_pointer(item)) live.push_back(item);
        if (live.empty()) continue;
        if (together)
            all.insert(all.end(), live.begin(), live.end());
        else
            live.front()->OnMultiMenuCommand(id, live);
    }
    // This is also the normal end for commands sent group by group, since all is filled only for
    // the four joint ones.
    if (all.empty()) return;
    switch (id) {
    case KRUNAV_CMD_CUT:
    case KRUNAV_CMD_COPY:
        KRUNAV_cut_copy_multiple_items(ZEV::OM::OM_valid_pointer(record->app) ? record->app : nullptr, all, id);
        return;
    case kCmdAddToSavedSearch:
        for (MemberViewItem* item : all) ToolingUI_AddItemToSavedSearch(item);
        return;
    case kCmdDeleteFromSavedSearch:
        for (MemberViewItem* item : all) ToolingUI_DeleteItemFromSavedSearch(item);
        // One refresh after the loop covers all deletions; refreshing inside it could disturb the
        // items still to be handled.
        KRUNAV_refresh_search_folder(0);
        return;
    default:
        return;
    }
}

void KRUNAV_OnDynMenuCmdCbForNode(int /*reason*/, void* clientData, DYN_POP_data_s* data) {
    auto* record = static_cast<KRUNAV_dyn_menu_node_data_s*>(clientData);
    int id = 0;
    // The node is checked before the entry's id is read, so a popup whose node is gone ends
    // silently, without a log line about the entry.
    if (!record || !record->node || !ZEV::OM::OM_valid_pointer(record->node) || !EntryCommand(data, &id)) return;
    record->node->OnMenuCommand(record->tree, record->item, id, nullptr);
}

ZEV::ToolingUI::KRUNAVClassificationRootNode* KRUNAV_get_classification_root_node(const ZEV::UString& classId,
                                                                                  KRUNAVNavBase* navigator) {
    using ZEV::ToolingUI::KRUNAVClassificationRootNode;
    // An empty id would match any classification root whose path id is empty, so it finds nothing
    // instead.
    if (classId.IsEmpty()) return nullptr;
    if (!navigator) navigator = KRUNAV__get_current_navigator();
    if (!navigator || !ZEV::OM::OM_valid_pointer(navigator)) return nullptr;
    int n = 0;
    ZEV::ToolingUI::KRUNAVNode** roots = nullptr;
    navigator->AskRootNodes(&n, &roots);
    KRUNAVClassificationRootNode* found = nullptr;
    for (int i = 0; i < n && !found; ++i) {
        // Both the node and the object behind it are checked by class, since the root array mixes
        // several kinds of node and the casts below rely on these checks.
        if (!ZEV::OM::IsSubClass<KRUNAVClassificationRootNode>(roots[i])) continue;
        ZEV::OM::Object* object = roots[i]->AskObject();
        if (!ZEV::OM::IsSubClass<ZEV::ToolingUI::MemberViewFolderClassificationItem>(object)) continue;
        auto* item = static_cast<MemberViewItem*>(object);
        if (item->GetRuleType() == KRUNAV_ROOT_NODE_CLASSIFICATION && item->GetPathId() == classId)
            found = static_cast<KRUNAVClassificationRootNode*>(roots[i]);
    }
    // Only the array is released; the nodes belong to the navigator, so found stays valid. The
    // loop stops through its condition rather than by a return, so that this line is always
    // reached.
    SM_free(roots);
    return found;
}

// ---- Dropping a drag record

namespace {

using ZEV::ToolingUI::MemberViewContainerItem;

constexpr int kProductTemplateUnitsError = 720022;
constexpr int kSubsetReuseTypeError = 3860059;
constexpr int kRoutingApplications[] = {84, 83, 82};
constexpr int kVantrelRoutingApplication = 82;

// The member being placed: the member view's dragged item, which the call
// forgets, else its selected item. Asked anew at each use on purpose: a second
// use within one drop sees the selected item, as callers of the drop expect.
MemberViewItem* DraggedItem() { return KRUNAV_ask_selected_member_item(true); }

bool NotPlaced(int type, const std::string& why) { return KRUNAV__tell_drop_not_handled(type, why); }

// The answer of a kind's drop function; a refusal is shown, never hidden.
bool Answered(int type, bool placed) { return placed || NotPlaced(type, "the member was not placed"); }

// The chosen revision of a managed member. The revision chooser is not part of
// this session yet, so a drop that needs one is refused and the user told.
ZEV::UString ChosenRevision(const KRUNAV_drag_data_s& record) {
    NotPlaced(record.type, "choosing a revision is not available");
    return {};
}

// Writes the chosen revision into the record; a reusable component whose server
// name has no valid description becomes a plain part.
void ApplyChosenRevision(KRUNAV_drag_data_s* record, const ZEV::UString& chosen) {
    const std::string name = chosen.GetLocaleText();
    KRU_close_loaded_different_revision_part(name.c_str(), record->type);
    // The copy is bounded twice, by the size of the field in bytes and by a number of characters.
    // A later reader of the field may therefore see less than the full name.
    kvhost::utf8::CopyToField(record->part_name, sizeof record->part_name, name, KRUNAV_drag_data_s::kPartNameChars);
    // For other kinds the part name is all that depends on the revision. A reusable component also
    // carries its description file and library path, which must follow the new revision.
    if (record->type != KRUNAV_FILE_TYPE_REUSABLE_COMPONENT) return;
    const std::string server = KVMGR_convert_name_to_cli(name.c_str()).GetLocaleText();
    if (server.empty()) return;
    kvhost::utf8::CopyToField(record->krx_file, sizeof record->krx_file, server);
    kvhost::utf8::CopyToField(record->lib_path, sizeof record->lib_path, server);
    // This can change record->type, so a caller that holds a copy of the type must read it again.
    if (!KRU_valid_krx_file(server.c_str(), false)) record->type = KRUNAV_FILE_TYPE_PART;
}

// A member of a part family whose template exports a reusable-component
// description is placed as a reusable component. Answers whether it was added.
bool PlaceFamilyMember(const std::string& templateFile, tag_t part, tag_t target, const double position[3],
                       tag_t targetPart) {
    // The mark is set before the first change, so that one undo step covers the component and its
    // attributes. When the add fails the mark is deleted again and no empty step remains.
    const UNDO_mark_id_t mark = UNDO_KV_set_mark("Add Reusable Component", UNDO_visible);
    double origin[3] = {position[0], position[1], position[2]};
    double orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Without the host's design interface the component goes to the drop point as it is.
    if (auto* design = ZEV::System::LibraryCallbackRegistrant::GetInterface<ZEV::Tooling::KRUDesignUtils>(
            kvhost::placement::kDesignLibrary, "ZEV::Tooling::KRUDesignUtils")) {
        // The answer goes into separate arrays and is copied only on success. A failed call that
        // has written half a result thus cannot spoil the default placement, which is the drop
        // point with the identity orientation.
        double o[3], m[9];
        if (design->AskPlacement(target, position, o, m)) {
            std::memcpy(origin, o, sizeof origin);
            std::memcpy(orientation, m, sizeof orientation);
        }
    }
    const tag_t instance = KRU_add_member_to_assembly(part, targetPart, origin, orientation, "", "", -1);
    if (instance == NULL_TAG) {
        UNDO_KV_delete_mark(mark);
        UI_error_box("Add Reusable Component", "Attempt to load a cyclic assembly structure");
        return false;
    }
    // The library data is attached to the part occurrence, not to the instance that the add
    // returns, so the occurrence has to be looked up first.
    const tag_t occurrence = ASSY_ask_part_occ_of_inst(instance);
    tag_t udo = KRU_UDO_ask_udo_tag(occurrence);
    // An object already attached to the occurrence is reused; a new one is created only when there
    // is none.
    if (udo == NULL_TAG) udo = KRU_UDO_create_udo_tag(occurrence, 1);
    KRU_UDO_add_string(udo, 2, templateFile.c_str());
    KRU_ATTR_assign_library_info(occurrence, templateFile.c_str(), "");
    // Editing it as a reusable component needs the design library's editor, not built yet.
    kvhost::user::Ask("KRUNAV_drop_not_handled", kvhost::user::Kind::Notice, "Add Reusable Component",
                      "The component was added; editing it as a reusable component is not available");
    return true;
}

// The checks of a product template: false when the drop must stop (the user was told).
bool ProductTemplateAccepted(const std::string& path, bool* templateFlag) {
    bool productTemplate = false, renameAssembly = false;
    std::string renameTo;
    KHC_TE_get_part_attributes(path.c_str(), &productTemplate, &renameAssembly, &renameTo);
    *templateFlag = productTemplate;
    // This must be read before the calls below, which can load the part. It decides whether a
    // refused template is closed again: a part that was open before the drop stays open.
    const bool wasLoaded = kvhost::assembly::FindLoaded(path) != NULL_TAG;
    bool conflict = false;
    if (!KRUNAV_isPartValid(path.c_str(), &conflict)) return false;
    const tag_t part = KRU_ask_part_of_filename(path.c_str());
    const auto* loaded = kvhost::assembly::Find(part);
    const auto* work = kvhost::assembly::Find(CONTEXT_ask_work_part());
    // Units are compared only when both the dropped part and the work part are found; otherwise
    // the check is skipped. A part flagged as a product template passes with different units, as
    // does any part when mismatched units are allowed.
    if (loaded && work && loaded->data.units != work->data.units && !*templateFlag &&
        !IsWorkPartWithMismatchedUnitsAllowed()) {
        UI_error_box_of_code("Product Template Error", kProductTemplateUnitsError);
        if (!wasLoaded) kvhost::assembly::Close(part);
        return false;
    }
    return true;
}

// A work part that is a subset takes reusable components only with a complete
// default reuse component type.
bool SubsetAccepts() {
    if (!KRU_is_work_part_subset()) return true;
    std::string type, subType, name;
    // All three names must be filled: a type and sub type with an empty name still ends in the
    // error below.
    if (KRU_get_default_type_for_reuse_cpd(&type, &subType, &name) && !type.empty() && !subType.empty() &&
        !name.empty())
        return true;
    UI_error_box_of_code("Reuse Library Error", kSubsetReuseTypeError);
    return false;
}

// Passes the drop to the host as if the user had selected the target at the drop point. The
// selection is zeroed first, so only the object and the position carry meaning. The host call
// answers 0 for success, which becomes true here.
bool PlainPartDrop(const KRUNAV_drag_data_s& record, tag_t target, const double position[3]) {
    SEL_selected_object_s selection{};
    selection.object = target;
    std::memcpy(selection.position, position, sizeof selection.position);
    return UI_ASSY_part_drop(2, KRUNAV_field_text(record.part_name).c_str(), &selection, nullptr) == 0;
}

// The dropped part's occurrences in the root part follow the part again.
void RegenerateOccurrences(const KRUNAV_drag_data_s& record) {
    const tag_t rootOccurrence = PART_ask_occ_part_of_part(GetCoreRootPartTag());
    // The part is looked up among the loaded ones only, so this has to run after the drop that
    // brings it in.
    const tag_t part = kvhost::assembly::FindLoaded(KRUNAV_field_text(record.part_name));
    tag_t* occurrences = nullptr;
    const int count = OCC_ask_part_occs_in_part(rootOccurrence, part, &occurrences);
    OCC_regen_part_occurrences(count, occurrences, nullptr);
    SM_free(occurrences);
}

// The classification item a routing drop is about: the item itself, or the
// first classification item that refers to a container item of a managed library.
MemberViewClassificationItem* ClassificationItemOf(MemberViewItem* item) {
    if (!item) return nullptr;
    if (ZEV::OM::IsSubClass<MemberViewClassificationItem>(item)) return static_cast<MemberViewClassificationItem*>(item);
    // Only containers outside the native libraries can lead to a classification item. They hold no
    // link to it, so the search below goes through the objects that refer to the container.
    if (!ZEV::OM::IsSubClass<MemberViewContainerItem>(item) || item->IsRootNativeItem()) return nullptr;
    for (ZEV::OM::Object* holder : ZEV::OM::OM_ask_referencing_objects(item))
        if (ZEV::OM::IsSubClass<MemberViewClassificationItem>(holder))
            return static_cast<MemberViewClassificationItem*>(holder);
    return nullptr;
}

bool InRoutingPartLibrary(MemberViewItem* item) {
    const std::string root = ZEV::Routing::ReuseLibraryDatabase::Get().GetPartRoot().GetIdentifier();
    // Without a configured root the answer is no. Otherwise an empty root would match the first
    // ancestor with an empty path id.
    if (root.empty()) return false;
    for (ZEV::OM::Object* o = item; o && ZEV::OM::IsSubClass<MemberViewItem>(o);
         o = static_cast<MemberViewItem*>(o)->GetParent())
        if (static_cast<MemberViewItem*>(o)->GetPathId().str() == root) return true;
    // Reached when the chain of parents ends, or meets an object that is no member item, before
    // the root was found. The item itself is compared too, so the root counts as part of the
    // library.
    return false;
}

// The routing applications may take a dropped part before it is added as a component.
void OfferPartToRouting(const KRUNAV_drag_data_s& record, tag_t target, const double position[3]) {
    // Both routes below need this flag. In the applications 84 and 83 it is false, and the
    // function does nothing more than use up the dragged item.
    const bool vantrel = RTENV_is_vantrel_routing_enabled() && APP_is_current_application(kVantrelRoutingApplication);
    MemberViewClassificationItem* item = ClassificationItemOf(DraggedItem());
    if (item && vantrel && KRU_is_work_part_subset() && InRoutingPartLibrary(item)) {
        auto* session = ZEV::System::LibraryCallbackRegistrant::GetInterface<ZEV::RoutingUI::Mechanical::Session>(
            kvhost::placement::kRoutingUiLibrary, "ZEV::RoutingUI::Mechanical::Session");
        // Leaving here means only that the routing session took the member. ByType still adds the
        // part as a component afterwards, since this function reports nothing back.
        if (session && session->DropMember(KRUNAV_ask_selected_member_item(false), target, position)) return;
    }
    const tag_t occurrence = CONTEXT_ask_work_occurrence();
    if (!vantrel || !KRU_is_root_part_workset() || occurrence == NULL_TAG) return;
    auto* service = ZEV::System::LibraryCallbackRegistrant::GetInterface<ZEV::Routing::Mechanical::ServiceFactory>(
        kvhost::placement::kRoutingLibrary, "ZEV::Routing::Mechanical::ServiceFactory");
    if (!service || !service->AcceptsOccurrence(occurrence)) return;
    // An optional library: without it the part is added as a plain component, the
    // session goes on.
    if (ZEV::ToolingUI::IRoutingInterface* routing = ToolingUI_FindRoutingInterface())
        routing->DropPart(KRUNAV_field_text(record.part_name).c_str(), target, position);
    else
        ERROR_lprintf("Reuse Library: routing components not available for %s\n",
                      KRUNAV_field_text(record.part_name).c_str());
}

// Kinds the companion design library places: without it the user is told.
bool DesignLibraryLoaded(int type) {
    // Asked before the design library's drop functions, which answer a plain false without the
    // library; the check in front makes sure the user learns the reason.
    return KRUNAV__ask_design_utils() || NotPlaced(type, "the design library is not loaded");
}

// The last stage of a drop, reached when no earlier step has dealt with the record. It returns
// whether the member was placed. Chained conditions run from left to right and stop at the first
// refusal, so the user sees one message and nothing later is started.
bool ByType(KRUNAV_drag_data_s* record, tag_t target, double position[3], tag_t targetPart, bool templateFlag) {
    const int type = record->type;
    // A flagged template takes the reusable-component path whatever its type says, so this test
    // must come before the switch.
    if (type == KRUNAV_FILE_TYPE_REUSABLE_COMPONENT || templateFlag)
        return SubsetAccepts() && DesignLibraryLoaded(type) && KRUNAV_ke_part_drop(record, target, position, targetPart);
    switch (type) {
    case KRUNAV_FILE_TYPE_PART: {
        for (int app : kRoutingApplications) {
            if (!APP_is_current_application(app)) continue;
            OfferPartToRouting(*record, target, position);
            // The part is offered once at most, even if more than one of the listed applications
            // counts as current.
            break;
        }
        if (!PlainPartDrop(*record, target, position)) return false;
        RegenerateOccurrences(*record);
        return true;
    }
    case KRUNAV_FILE_TYPE_CUSTOM_SYMBOL:
        return Answered(type, ZEV::ToolingUI::KRUNAVCustomSymbolUtils::KRUNAVCustomSymbolPartDrop(record, DraggedItem()));
    case KRUNAV_FILE_TYPE_STANDARD_PART:
        return Answered(type, ZEV::ToolingUI::KRUNAVStandardPartUtils::KRUNAVStandardPartDrop(record, DraggedItem(),
                                                                                              target, position));
    case KRUNAV_FILE_TYPE_ELECTRODE_STANDARD_PART:
        return Answered(type, ZEV::ToolingUI::KRUNAVStandardPartUtils::KRUNAVStandardPartDrop(record, DraggedItem()));
    case KRUNAV_FILE_TYPE_MATERIAL:
        return KRUNAV_material_item_drop(record, target, position, targetPart);
    case KRUNAV_FILE_TYPE_2D_COMPONENT: {
        // The member is asked for once and kept: a second DraggedItem call would give the selected
        // item, which may be another one.
        MemberViewItem* item = DraggedItem();
        if (!item) return NotPlaced(type, "no member is selected");
        return Answered(type, ZEV::Layout2dUI::KRUNAVDefinitionUtils::KRUNAVInsertDefinition(
                                  item, ZEV::Math::Point3{position[0], position[1], position[2]}));
    }
    case KRUNAV_FILE_TYPE_FASTENER_ASSEMBLY:
        return DesignLibraryLoaded(type) && KRUNAV_fastener_assembly_item_drop(record, target, position, targetPart);
    case KRUNAV_FILE_TYPE_DESIGN_ELEMENT:
        // Design elements are never placed by a drop, whatever the function did.
        Answered(type, KRUNAV_design_element_item_drop(record, target, position, targetPart));
        return false;
    case KRUNAV_FILE_TYPE_PDM_LIBRARY_ELEMENT: {
        MemberViewItem* item = DraggedItem();
        if (!ZEV::OM::IsSubClass<ZEV::ToolingUI::MemberViewDXLibraryItem>(item))
            return NotPlaced(type, "the member is no library element");
        // The element cannot say whether it was placed: only the current
        // application's drop callback of library elements places it.
        const KRUNAV_file_type_s* fileType = KRUNAV_ask_registered_file_type_and_application(
            KRUNAV_FILE_TYPE_PDM_LIBRARY_ELEMENT, APP_ask_current_app_name().c_str());
        static_cast<ZEV::ToolingUI::MemberViewDXLibraryItem*>(item)->OnDrop(record, target, position, targetPart);
        // The result depends on the registered callback alone. OnDrop has already run by now, even
        // when the user is told that no application takes the element.
        if (!fileType || !fileType->drop) return NotPlaced(type, "no application here takes library elements");
        return true;
    }
    case KRUNAV_FILE_TYPE_CADENAS_PART:
        return SubsetAccepts() && DesignLibraryLoaded(type) &&
               KRUNAV_cadenas_part_drop(record, target, position, targetPart);
    default:
        // Types without a case are tried as plain parts. Unlike the part case, this neither offers
        // the part to routing nor regenerates its occurrences.
        return PlainPartDrop(*record, target, position);
    }
}

}  // namespace

bool KRUNAV__tell_drop_not_handled(int type, const std::string& why) {
    // The answer is always false, so that a refusing branch can show the reason and return in one
    // expression.
    kvhost::user::Ask("KRUNAV_drop_not_handled", kvhost::user::Kind::Notice, "Drop",
                      "Members of drag type " + std::to_string(type) + " cannot be dropped here: " + why);
    return false;
}

TESSALORDesignUtils* KRUNAV__ask_design_utils() {
    // The interface is looked up at each call and not cached, so a library that becomes available
    // later is found by the next drop. Null means that it cannot be had now.
    return ZEV::System::LibraryCallbackRegistrant::GetInterface<TESSALORDesignUtils>(KRUNAV_DESIGN_LIBRARY,
                                                                                     KRUNAV_DESIGN_UTILS_TYPE);
}

bool KRUNAV_cadenas_part_drop(KRUNAV_drag_data_s* record, tag_t target, double* position, tag_t targetPart) {
    TESSALORDesignUtils* design = KRUNAV__ask_design_utils();
    // False covers both a missing library and a refusal by it. The two wrappers below work the
    // same way, so callers that want to name the reason ask DesignLibraryLoaded first.
    return design && design->CadenasPartDrop(record, target, position, targetPart);
}

bool KRUNAV_ke_part_drop(KRUNAV_drag_data_s* record, tag_t target, double* position, tag_t targetPart) {
    TESSALORDesignUtils* design = KRUNAV__ask_design_utils();
    return design && design->ReusableComponentDrop(record, target, position, targetPart);
}

bool KRUNAV_fastener_assembly_item_drop(KRUNAV_drag_data_s* record, tag_t target, double* position,
                                        tag_t targetPart) {
    TESSALORDesignUtils* design = KRUNAV__ask_design_utils();
    return design && design->FastenerAssemblyDrop(record, target, position, targetPart);
}

bool KRUPAL_pal_item_drop_entry(KRUNAV_drag_data_s* record, tag_t target, const double position[3], tag_t targetPart) {
    if (!record) return false;
    // Only a product template may be dropped without a part to receive it.
    if (targetPart == NULL_TAG && record->type != KRUNAV_FILE_TYPE_PRODUCT_TEMPLATE) return false;
    // A null position stands for the origin. The local copy is also needed because the drop
    // functions take a writable array, while the caller's position is const.
    double at[3] = {position ? position[0] : 0.0, position ? position[1] : 0.0, position ? position[2] : 0.0};
    const bool managed = RTENV_ask_kvmanager_active();
    bool templateFlag = false;
    // This copy and record->type must change together: the copy steers the steps here, while
    // ByType and the callbacks read the record.
    int type = record->type;

    // A revision is chosen only for a managed member outside a native root, when the setting asks
    // for it and the type is one of the five listed.
    if (managed && record->native_root != 1 && KRU_is_asking_select_itemrev() &&
        (type == KRUNAV_FILE_TYPE_PART || type == KRUNAV_FILE_TYPE_REUSABLE_COMPONENT || type == KRUNAV_FILE_TYPE_UDF || type == KRUNAV_FILE_TYPE_REUSABLE_OBJECT ||
         type == KRUNAV_FILE_TYPE_PRODUCT_TEMPLATE)) {
        const ZEV::UString chosen = ChosenRevision(*record);
        // Without a revision the drop ends here, while the record is still unchanged.
        if (chosen.empty()) return false;
        ApplyChosenRevision(record, chosen);
        type = record->type;
    }
    // Read only now because the revision step may have rewritten the part name; a path taken
    // earlier would name the old revision.
    const std::string path = KRUNAV_field_text(record->part_name);

    if (type == KRUNAV_FILE_TYPE_PART && managed) {
        const tag_t part = KRU_ask_part_of_filename(path.c_str());
        std::string templateFile;
        // The conditions build on each other: the template file used by the last one is filled in
        // by the one before it. If one fails, the drop goes on as that of an ordinary part.
        if (part != NULL_TAG && PART_is_family_instance(part) &&
            PART_ask_member_template_info(part, &templateFile) == 0 &&
            KRU_ask_exported_dataset(templateFile.c_str(), "KRX", "KRU_DATA", nullptr))
            return PlaceFamilyMember(templateFile, part, target, at, targetPart);
    }

    // Outside managed mode a reusable component needs its description file. If that file is
    // missing, a part that KRU_is_ke_part_defined_in_pts accepts is still treated as a template;
    // anything else is placed as a plain part.
    if (type == KRUNAV_FILE_TYPE_REUSABLE_COMPONENT && !managed && !CFI_is_file(KRUNAV_field_text(record->krx_file).c_str())) {
        templateFlag = KRU_is_ke_part_defined_in_pts(path.c_str());
        if (!templateFlag) record->type = type = KRUNAV_FILE_TYPE_PART;
    }

    // With a reuse_part_kind of 0 these two types are not pasted here. They go on to the
    // registered callbacks and, if none takes them, end as plain parts in ByType.
    if ((type == KRUNAV_FILE_TYPE_REUSABLE_OBJECT || type == KRUNAV_FILE_TYPE_2D_SECTION) && record->reuse_part_kind != 0)
        return DesignLibraryLoaded(type) &&
               Answered(type, KRUNAV_paste_reusable_object_to_part(record, targetPart, target, at, path.c_str(), true));
    if (type == KRUNAV_FILE_TYPE_UDF) return KRUNAV_udf_part_drop(record, target, at, targetPart);
    if (type == KRUNAV_FILE_TYPE_PRODUCT_TEMPLATE && !ProductTemplateAccepted(path, &templateFlag)) return false;

    // A flagged template skips the registered callbacks and goes straight to the
    // reusable-component path. Otherwise a callback registered for its type would take it first.
    if (!templateFlag) {
        const KRUNAV_file_type_s* own = KRUNAV_ask_registered_file_type(type);
        if (own && own->drop) {
            own->drop(record, target, at, targetPart);
            // True means that a callback took the drop, not that a member was placed; the
            // callback's outcome is not looked at.
            return true;
        }
        // A library element library of the current application takes every drop
        // that has no callback of its own: that is how such libraries place members.
        const KRUNAV_file_type_s* element = KRUNAV_ask_registered_file_type_and_application(
            KRUNAV_FILE_TYPE_PDM_LIBRARY_ELEMENT, KRUNAV_get_current_application_name(nullptr).GetLocaleText().c_str());
        if (element && element->drop) {
            element->drop(record, target, at, targetPart);
            return true;
        }
    }
    return ByType(record, target, at, targetPart, templateFlag);
}

// The table view's own last argument is ignored and the current work part receives the member. The
// result is turned into the 1 or 0 that this kind of entry returns.
int KRUNAV_table_view_drop_entry(KRUNAV_drag_data_s* record, tag_t target, const double position[3], tag_t) {
    return KRUPAL_pal_item_drop_entry(record, target, position, CONTEXT_ask_work_part()) ? 1 : 0;
}
