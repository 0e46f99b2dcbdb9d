/*
 * Implements the member item of a UDF part and the title and icon of its reusable variant. The
 * context menu is built complete and its unsuitable rows are then marked unavailable, so the later
 * checks only take rows away. A double click chooses between insert and open and goes through the
 * same command handler as the menu. Pasting copies the part first and its companion files after
 * it, and a cut item is removed only once the part itself has been copied.
 */
#include "libraries/folder/ToolingUI_MemberViewUdfItem.hxx"

#include "libraries/folder/ToolingUI_KRUNAVUdfRules.hxx"
#include "libraries/folder/ToolingUI_MemberViewReusableUdfItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/working.hxx>
#include <kvhost/core/user.hxx>

#include <cstring>
#include <string>

namespace ZEV::ToolingUI {

namespace {

// Its decoded text is shown when an insert is refused because the work part is a subset.
constexpr int kSubsetError = 3860055;

// Without a session object the answer is false, so the menu is not blocked.
bool InTask() {
    auto* session = dynamic_cast<ZEV::VQOpen::Session*>(JA_ask_unjournalled_interface("VQOpen.Session"));
    return session && session->AskStateFlag();
}

TL_menu_entry_s Row(int id, const char* label, const char* icon) {
    return TL_menu_entry_s{TL_MENU_ITEM, 0, id, nullptr, label, icon, nullptr, nullptr};
}
TL_menu_entry_s EndRow() { return TL_menu_entry_s{TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr}; }
void Hide(TL_menu_entry_s* menu, int id) { KRUNAV__mark_menu_item_unavailable(menu, id); }

// The first existing file of the base name with one of the extensions of the types.
std::string FirstExisting(const std::string& base, std::initializer_list<int> types) {
    // The order of the types is the order of preference. CFI_ask_file_exist returns 0 for a file
    // that exists, here and in OnPaste.
    for (int type : types) {
        std::string candidate;
        if (CFI_add_extension(base.c_str(), type, &candidate) == 0 && CFI_ask_file_exist(candidate.c_str()) == 0)
            return candidate;
    }
    return {};
}

}  // namespace

void MemberViewUdfItem::InitCreate(tag_t tag) { MemberViewItem::InitCreate(tag); }

const char* MemberViewUdfItem::GetPaletteTitle() {
    return ZEV::System::L10N::LocalizeText("ReuseLibraryPartTypeUdf", "UDF");
}

char* MemberViewUdfItem::GetPaletteImage(int) {
    const std::string path = GetPathId().str();
    std::string image;
    // Files on disk are searched for native items and whenever the manager is not active; only a
    // server part under the manager takes the other branch.
    if (!RTENV_ask_kvmanager_active() || IsRootNativeItem()) {
        image = FirstExisting(CFI_remove_extension(path.c_str(), CFI_TYPE_PART),
                              {CFI_TYPE_PREVIEW, CFI_TYPE_JPG, CFI_TYPE_BITMAP});
        // Without a picture file the part's own path stands as the image, so the native branch
        // returns no null.
        if (image.empty()) image = path;
    } else {
        // Server previews come from the part's archive, the cache or an export: this
        // host keeps none of them.
        ERROR_lprintf("Reuse Library: no preview of the server part %s\n", path.c_str());
        return nullptr;
    }
    // Only a changed image is written: a getter must not fill the undo history.
    if (std::string(GetImageFile()) != image) SetImageFile(image.c_str());
    return SM_string_copy(image.c_str());
}

char* MemberViewUdfItem::AskItemText(ZEV::NAV_column* column) {
    const int type = column ? column->ask_type() : 0;
    if (type == 0) return SM_string_copy(GetDescriptiveName().GetLocaleText().c_str());
    // The call is virtual, so a derived item shows its own title in the type column.
    if (type == 1) return SM_string_copy(ZEV::UString(GetPaletteTitle()).GetLocaleText().c_str());
    return nullptr;
}

ZEV::UString MemberViewUdfItem::GetIconName() { return ZEV::UString("userdefined"); }

// Inserts when a root part is loaded and opens the part otherwise. A missing part stops here
// before any command runs.
void MemberViewUdfItem::OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) {
    if (KRUNAV_is_dialog_active()) return;
    if (!KRUNAV_check_part_exists(GetPathId().c_str(), IsRootNativeItem())) return;
    OnMenuCommand(app, cell, CONTEXT_ask_root_part() != NULL_TAG ? KRUNAV_CMD_INSERT : KRUNAV_CMD_OPEN, nullptr);
}

// Returns 0 once the part has been copied and -1 when nothing was pasted. Under the manager a
// server item goes to the DX paste instead; the rest works on plain files, with mode 1 meaning cut
// and other modes copy.
int MemberViewUdfItem::OnPaste(MemberViewItem* pasted, MemberViewItem* target, int mode) {
    if (!pasted || !target) return -1;
    if (RTENV_ask_kvmanager_active() && !pasted->IsRootNativeItem())
        return KRUNAV_paste_part_item_in_DX(pasted, target, mode);
    const std::string source = pasted->GetPathId().str();
    std::string dir, name, destination;
    // The destination is the target's path plus the source's file name, so the target is expected
    // to be a folder.
    if (CFI_split_filespec(source.c_str(), &dir, &name) != 0 ||
        CFI_merge_filespec(target->GetPathId().c_str(), name.c_str(), CFI_TYPE_PART, &destination) != 0)
        return -1;
    const bool cut = mode == 1;
    // The preview and the description travel with the part.
    const std::string sourceBase = CFI_remove_extension(source.c_str(), CFI_TYPE_PART);
    // Both bases lose the part extension, so that each companion file gets its own extension on
    // the new name.
    const std::string destinationBase = CFI_remove_extension(destination.c_str(), CFI_TYPE_PART);
    // The copy mode depends on cut or copy and on whether the destination exists: 32 or 3 for a
    // free name, 33 or 1 once the user has agreed to replace.
    int copyMode = cut ? 32 : 3;
    if (CFI_ask_file_exist(destination.c_str()) == 0) {
        // Declining the replacement ends the paste, and so does a source that is the destination
        // itself, compared without regard to case.
        if (!KRUNAV_confirm_part_replace(name.c_str()) || STR_compare_i(source.c_str(), destination.c_str()) == 0)
            return -1;
        copyMode = cut ? 33 : 1;
    }
    int r = CFI_copy_file(source.c_str(), destination.c_str(), copyMode, CFI_TYPE_PART, CFI_TYPE_PART, nullptr);
    if (r != 0) {
        ERROR_lprintf("Failed to paste %s to %s: %s\n", source.c_str(), destination.c_str(),
                      CFI_ask_error_text(r).c_str());
        return -1;
    }
    for (int type : {CFI_TYPE_PREVIEW, CFI_TYPE_KRX}) {
        // A companion that is absent or has an unusable name is skipped. If its copy fails, that
        // is only logged, because the part is already in place and the paste still counts as done.
        std::string from, to;
        if (CFI_add_extension(sourceBase.c_str(), type, &from) != 0 || CFI_add_extension(destinationBase.c_str(), type, &to) != 0)
            continue;
        std::string fromDir, fromName;
        if (CFI_split_filespec(from.c_str(), &fromDir, &fromName) != 0 ||
            CFI_validate_file_specification(fromName.c_str()) != 0 || CFI_ask_file_exist(from.c_str()) != 0)
            continue;
        // They follow the part: whatever lay there under the part's name goes.
        if (const int c = CFI_copy_file(from.c_str(), to.c_str(), copyMode | CFI_COPY_REPLACE, type, type, nullptr);
            c != 0)
            ERROR_lprintf("Failed to paste %s: %s\n", from.c_str(), CFI_ask_error_text(c).c_str());
    }
    // Reached only after the part's copy succeeded, so a failed cut keeps its item. The item
    // leaves its parent before it is deleted, so the parent does not keep a deleted child.
    if (cut) {
        KRUNAV_remove_kru_obj_from_parent(pasted);
        ZEV::OM::OM_delete_object(pasted);
    }
    return 0;
}

namespace {

// The item menu of a UDF part; null when none may be shown now.
TL_menu_entry_s* BuildUdfMenu(MemberViewItem* item, MemberViewApp* app, bool multi) {
    // These states are asked each time a menu is wanted; nothing is built while one of them
    // forbids it.
    if (KRUNAV_is_dialog_active() || InTask() || !UI_PAL_is_safe_to_open_part(nullptr)) return nullptr;
    TL_menu_entry_s* menu = nullptr;
    if (multi) {
        const TL_menu_entry_s rows[] = {
            Row(KRUNAV_CMD_CUT, "##70Cut", "cut"),
            Row(KRUNAV_CMD_COPY, "Copy", "copy"),
            Row(KRUNAV_CMD_ADD_TO_SAVED_SEARCH, "Add to Saved Search", "favorites"),
            Row(KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH, "Delete", "delete"),
            EndRow(),
        };
        menu = NAV_create_translated_menu(rows);
    } else {
        const TL_menu_entry_s rows[] = {
            Row(KRUNAV_CMD_INSERT, "##23Insert", "userdefined"),
            Row(KRUNAV_CMD_OPEN, "##53Open", "comp_open"),
            Row(KRUNAV_CMD_LOCATE, "Locate", "folder"),
            Row(KRUNAV_CMD_CUT, "##70Cut", "cut"),
            Row(KRUNAV_CMD_COPY, "Copy", "copy"),
            Row(KRUNAV_CMD_PART_INFORMATION, "Display Part Information", "information"),
            Row(KRUNAV_CMD_ADD_TO_SAVED_SEARCH, "Add to Saved Search", "favorites"),
            Row(KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH, "Delete", "delete"),
            EndRow(),
        };
        menu = NAV_create_translated_menu(rows);
    }
    if (!menu) return nullptr;
    if (multi) {
        // For several items, cut and copy go when the flag is 1 or the item can be deleted from
        // the favourites. The checks look at the one item the menu was asked from, not at the
        // whole selection.
        if (item->GetMemberViewItemFlag() == 1 || item->IsDeleteItemFromFavoriteAvailable()) {
            Hide(menu, KRUNAV_CMD_CUT);
            Hide(menu, KRUNAV_CMD_COPY);
        }
        if (!item->IsAddItemToFavoriteAvailable()) Hide(menu, KRUNAV_CMD_ADD_TO_SAVED_SEARCH);
        if (!item->IsDeleteItemFromFavoriteAvailable()) Hide(menu, KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH);
        return menu;
    }
    // Locating makes sense only from a search result, and without a valid view that cannot be
    // known, so the row goes as well.
    if (!app || !ZEV::OM::OM_valid_pointer(app) || !app->IsSearchResultView()) Hide(menu, KRUNAV_CMD_LOCATE);
    if (item->GetMemberViewItemFlag() == 1) {
        Hide(menu, KRUNAV_CMD_CUT);
        Hide(menu, KRUNAV_CMD_COPY);
    }
    if (!ToolingUI_HasPartIndexInformation(item)) Hide(menu, KRUNAV_CMD_PART_INFORMATION);
    if (!item->IsAddItemToFavoriteAvailable()) Hide(menu, KRUNAV_CMD_ADD_TO_SAVED_SEARCH);
    // Deleting from the saved search excludes cut and copy: an item offers either that row or the
    // two others, before the remaining checks.
    if (item->IsDeleteItemFromFavoriteAvailable()) {
        Hide(menu, KRUNAV_CMD_CUT);
        Hide(menu, KRUNAV_CMD_COPY);
    } else {
        Hide(menu, KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH);
    }
    const std::string path = item->GetPathId().str();
    const bool native = item->IsRootNativeItem();
    // Write access is asked only for a part that exists. Cutting moves the file and therefore
    // needs it, while copying stays available for a read-only part.
    if (KRUNAV_check_part_exists(path.c_str(), native)) {
        if (!KRUNAV_is_write_access_permitted(path.c_str(), native)) Hide(menu, KRUNAV_CMD_CUT);
        if (native && RTENV_ask_kvmanager_active()) Hide(menu, KRUNAV_CMD_OPEN);
    } else {
        // A missing part loses every row except the part information, which depends on the index
        // check above and not on the file.
        for (int id : {KRUNAV_CMD_INSERT, KRUNAV_CMD_OPEN, KRUNAV_CMD_COPY, KRUNAV_CMD_CUT, KRUNAV_CMD_LOCATE,
                       KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH, KRUNAV_CMD_ADD_TO_SAVED_SEARCH})
            Hide(menu, id);
    }
    return menu;
}

}  // namespace

// Selects the item first, so that the menu and the visible selection agree. The selection stays
// even when no menu can be shown.
TL_menu_entry_s* MemberViewUdfItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t, MemberView_point_t) {
    if (app && ZEV::OM::OM_valid_pointer(app)) app->SelectItem(this);
    return BuildUdfMenu(this, app, false);
}

TL_menu_entry_s* MemberViewUdfItem::GetMultiObjectContextMenu() { return BuildUdfMenu(this, nullptr, true); }

// An item without a path ignores every command. The data argument is unused, so OnDefaultAction
// can pass null.
void MemberViewUdfItem::OnMenuCommand(MemberViewApp* app, MemberView_cell_t, int id, void*) {
    const std::string path = GetPathId().str();
    if (path.empty()) return;
    // From here on app is either valid or null, and the locate command receives it in that form.
    if (app && !ZEV::OM::OM_valid_pointer(app)) app = nullptr;
    switch (id) {
    case KRUNAV_CMD_OPEN:
        KRUNAV_open_and_display_part(path.c_str(), IsRootNativeItem());
        return;
    case KRUNAV_CMD_INSERT: {
        if (KRU_is_work_part_subset()) {
            // The string must stay alive as long as lines, which only points into it.
            const std::string text = ERROR_decode(kSubsetError);
            const char* lines[] = {text.c_str()};
            UI_information_dialog("Message", 1, lines);
            return;
        }
        // An insert from the menu takes the route of a drop: the record is filled as for a drag,
        // then dropped on no object at the origin of the work part.
        KRUNAV_drag_data_s record{};
        KRUNAV_get_drag_data(this, &record);
        // Set after KRUNAV_get_drag_data, so this value is the one the drop sees.
        record.native_root = IsRootNativeItem() ? 1 : 0;
        double origin[3] = {0, 0, 0};
        KRUNAV_udf_part_drop(&record, NULL_TAG, origin, CONTEXT_ask_work_part());
        return;
    }
    case KRUNAV_CMD_LOCATE:
        KRUNAV_locate_selected_item(app, this);
        return;
    case KRUNAV_CMD_CUT:
    case KRUNAV_CMD_COPY:
        // Passes 1 for cut and 0 for copy, which matches the test for mode 1 in OnPaste.
        KRUNAV_cut_copy_item(this, id == KRUNAV_CMD_CUT ? 1 : 0);
        return;
    default:
        return;
    }
}

const char* MemberViewReusableUdfItem::GetPaletteTitle() {
    return ZEV::System::L10N::LocalizeText("ReuseLibraryPartTypeReusableUdf", "Reusable UDF");
}

ZEV::UString MemberViewReusableUdfItem::GetIconName() { return ZEV::UString("userdefined_sc"); }

}  // namespace ZEV::ToolingUI
