/*
 * Shows a journal script of a library folder as a member item and carries out its commands on the
 * file itself. The path id is the key to everything: the file type found there gives the language,
 * which picks the title and the default image, and the same path is played, edited, copied or
 * deleted. Menus are built as full row tables, then narrowed by write access, view and
 * saved-search state. File changes run rule check first, file operation second and item tree last,
 * so the tree follows only what happened on disk.
 */
#include "libraries/folder/ToolingUI_MemberViewJaItem.hxx"

#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "libraries/folder/krunav_journal.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryUtils.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_utils.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/ui/journal.hxx>
#include <kvhost/ui/working.hxx>

#include <string>

namespace ZEV::ToolingUI {

namespace {

constexpr const char* kSourceFile = "ToolingUI_MemberViewJaItem";
constexpr const char* kContext = "Reuse Library->Member Select->Journal Item";
// OnPaste picks by two questions, cut or copy and name kept or changed. The New pair serves a
// script that keeps its name, the Free pair one that had to take a free name. Only the copy under
// its own name carries CFI_COPY_KEEP_TIME.
constexpr int kCopyNew = CFI_COPY_REPLACE | CFI_COPY_KEEP_TIME;   // 3
constexpr int kCopyFree = CFI_COPY_REPLACE;                          // 1
constexpr int kCutNew = CFI_COPY_MOVE;                               // 32
constexpr int kCutFree = CFI_COPY_MOVE | CFI_COPY_REPLACE;           // 33

// The session's task-environment flag.
bool InTask() {
    // A null interface or one of another type fails the cast and counts as not in a task, so the
    // menus are then still offered.
    auto* session = dynamic_cast<ZEV::VQOpen::Session*>(JA_ask_unjournalled_interface("VQOpen.Session"));
    return session && session->AskStateFlag();
}

// "python", "csharp" or "vb": the default image and icon of a script's kind; null otherwise.
const char* KindImage(int language) {
    switch (language) {
    case JAM_LANGUAGE_PYTHON: return "python";
    case JAM_LANGUAGE_CSHARP: return "csharp";
    case JAM_LANGUAGE_VISUAL_BASIC: return "vb";
    default: return nullptr;
    }
}

TL_menu_entry_s Row(int id, const char* label, const char* icon) {
    return TL_menu_entry_s{TL_MENU_ITEM, 0, id, nullptr, label, icon, nullptr, nullptr};
}
TL_menu_entry_s EndRow() { return TL_menu_entry_s{TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr}; }

void Hide(TL_menu_entry_s* menu, int id) { KRUNAV__mark_menu_item_unavailable(menu, id); }

// Rows a search result or a saved-search entry does not offer; rows the menu does
// not hold are passed over.
void JournalRowRule(MemberViewItem* item, TL_menu_entry_s* menu) {
    if (item->GetMemberViewItemFlag() == 1 || item->IsDeleteItemFromFavoriteAvailable())
        for (int id : {KRUNAV_CMD_COPY, KRUNAV_CMD_CUT, KRUNAV_CMD_DELETE_ITEM, KRUNAV_CMD_EDIT_JOURNAL_ICON}) Hide(menu, id);
    if (!item->IsAddItemToFavoriteAvailable()) Hide(menu, KRUNAV_CMD_ADD_TO_SAVED_SEARCH);
    // Two rows carry the label "Delete". This line and the first rule test the same condition in
    // opposite ways, so at most one of them stays available.
    if (!item->IsDeleteItemFromFavoriteAvailable()) Hide(menu, KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH);
}

std::string DirectoryOf(const std::string& path) {
    std::string dir, name;
    CFI_split_filespec(path.c_str(), &dir, &name);
    return dir;
}

// The parent lets go of the item before it is destroyed. The pointer is dead afterwards, so this
// must be the caller's last use of it.
void LeaveParent(MemberViewItem* item) {
    KRUNAV_remove_kru_obj_from_parent(item);
    ZEV::OM::OM_delete_object(item);
}

}  // namespace

// Reads the file type anew on each call. A failed lookup gives -1, which the callers' switches
// send to their default branch.
int MemberViewJaItem::Language() {
    int type = CFI_TYPE_UNKNOWN;
    if (CFI_get_file_type(GetPathId().c_str(), &type) != 0) return -1;
    return KRUNAV_journal_replay_language(type);
}

const char* MemberViewJaItem::GetPaletteTitle() {
    switch (Language()) {
    case JAM_LANGUAGE_PYTHON: return "Python Script";
    case JAM_LANGUAGE_CSHARP: return "C# Script";
    case JAM_LANGUAGE_VISUAL_BASIC: return "VB Script";
    default: return "";
    }
}

// Tries the script's own image, then the name of its kind, then the bare path. The result is a
// fresh SM copy in each case.
char* MemberViewJaItem::GetPaletteImage(int) {
    const std::string path = GetPathId().GetLocaleText();
    const ZEV::UString image = KRU_get_image_from_journal_file(path.c_str());
    if (!image.IsEmpty()) return SM_string_copy(image.GetLocaleText().c_str());
    const char* kind = KindImage(Language());
    return SM_string_copy(kind ? kind : path.c_str());
}

char* MemberViewJaItem::AskItemText(ZEV::NAV_column* column) {
    // The description is read once; a script without one is asked again next time.
    if (GetToolTipText().IsEmpty()) {
        std::string joined;
        const std::vector<ZEV::UString> lines = KRU_get_desc_from_journal_file(GetPathId().GetLocaleText().c_str());
        // The line break goes before each line but the first, so "a" and "b" become "a\nb" with no
        // break at the end.
        for (std::size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i].str();
        if (!joined.empty()) SetToolTipText(ZEV::UString(joined));
    }
    return MemberViewContainerItem::AskItemText(column);
}

// Unlike the palette image, the script's own image goes through the PNG conversion with the
// script's folder, and a file of no known kind gets a fixed icon name instead of its path.
ZEV::UString MemberViewJaItem::GetIconName() {
    const std::string path = GetPathId().GetLocaleText();
    ZEV::UString image = KRU_get_image_from_journal_file(path.c_str());
    if (!image.IsEmpty()) {
        KRUNAV_convert_png_file(image, ZEV::UString(DirectoryOf(path)));
        return image;
    }
    const char* kind = KindImage(Language());
    return kind ? kind : "runtime_formula";
}

void MemberViewJaItem::OnDefaultAction(MemberViewApp*, MemberView_cell_t) {
    ToolingUI_ExecuteJACode(GetPathId().GetLocaleText().c_str(), {});
}

void MemberViewJaItem::OnSelected(MemberViewApp* app, MemberView_cell_t cell, bool selected) {
    MemberViewContainerItem::OnSelected(app, cell, selected);
}

// In managed mode an item that is not root native skips the file part and only leaves its parent.
// Otherwise the folder rule is asked first, and a refusal means the file is never touched.
void MemberViewJaItem::OnDelete() {
    const std::string path = GetPathId().GetLocaleText();
    if (!RTENV_ask_kvmanager_active() || IsRootNativeItem()) {
        // A file that stays is no deleted script: the item stays in its folder and the user hears why.
        std::string why;
        int r = KRUNAV__check_folder_change(this, KRUNAV_folder_change::Entry, &why);
        if (r == 0) {
            r = CFI_delete_file(path.c_str(), -1);
            if (r != 0) why = CFI_ask_error_text(r);
        }
        if (r != 0) {
            ERROR_lprintf("Reuse Library: %s not deleted: %s\n", path.c_str(), why.c_str());
            UI_error_box("Delete", KRUNAV__fill_in("Could not delete '%s': %s", {path, why}).c_str());
            return;
        }
    }
    KRUNAV_remove_kru_obj_from_parent(this);
}

// Works on its arguments, not on this item. Mode 1 is a cut, any other mode a copy. Returns 0 on
// success, -1 when it stops before the copy, and otherwise the status of the failed copy.
int MemberViewJaItem::OnPaste(MemberViewItem* pasted, MemberViewItem* target, int mode) {
    if (!pasted || !target) return -1;
    const bool cut = mode == 1;
    const std::string source = pasted->GetPathId().GetLocaleText();
    const std::string directory = target->GetPathId().GetLocaleText();
    std::string sourceDir, name, destination;
    // The destination is the target's folder with the source's file name: a/x.py pasted to folder
    // b becomes b/x.py.
    if (source.empty() || CFI_split_filespec(source.c_str(), &sourceDir, &name) != 0 ||
        CFI_merge_filespec(directory.c_str(), name.c_str(), -1, &destination) != 0 || destination.empty())
        return -1;
    // Files land only inside the target's library, and a cut takes only what lies inside its own.
    std::string why;
    if (KRUNAV__check_folder_change(target, KRUNAV_folder_change::Contents, &why) != 0 ||
        (cut && KRUNAV__check_folder_change(pasted, KRUNAV_folder_change::Entry, &why) != 0)) {
        ERROR_lprintf("Not pasted %s to %s: %s\n", source.c_str(), directory.c_str(), why.c_str());
        return -1;
    }
    int copyMode = cut ? kCutNew : kCopyNew;
    // A result of 0 means the file exists. A script pasted into its own folder meets itself here
    // and is renamed as well.
    if (CFI_ask_file_exist(destination.c_str()) == 0) {
        // No replacement: the script gets a free name, "a - Copy.py", "a - Copy (2).py", ...
        int type = -1;
        if (CFI_get_file_type(destination.c_str(), &type) != 0) type = -1;
        const std::string base = CFI_remove_extension(name.c_str(), type);
        // Builds the full path for try n: base "a" gives "a - Copy" for 1 and "a - Copy (3)" for
        // 3, plus the extension of the file type. An unknown type leaves the name as it is. An
        // empty result means no path could be formed, which ends the search below.
        auto candidate = [&](int n) {
            std::string free = base + " - Copy" + (n > 1 ? " (" + std::to_string(n) + ")" : "");
            std::string withExtension, path;
            if (type < 0 || CFI_add_extension(free.c_str(), type, &withExtension) != 0) withExtension = free;
            if (CFI_merge_filespec(directory.c_str(), withExtension.c_str(), -1, &path) != 0) return std::string();
            return path;
        };
        int n = 1;
        // With "a - Copy.py" taken and "a - Copy (2).py" free, the loop stops at n = 2.
        for (destination = candidate(n); !destination.empty() && CFI_ask_file_exist(destination.c_str()) == 0;)
            destination = candidate(++n);
        if (destination.empty()) return -1;
        copyMode = cut ? kCutFree : kCopyFree;
    }
    // Looked up before the copy, because after a cut the script is no longer at its source path.
    const ZEV::UString image = KRU_get_image_from_journal_file(source.c_str());
    // Starts as a failure, so a copy that reports no status is not taken for a success.
    int status = -1;
    CFI_copy_file(source.c_str(), destination.c_str(), copyMode, -1, -1, &status);
    if (status != 0) {
        ERROR_lprintf("Failed to paste %s to %s: %s\n", source.c_str(), destination.c_str(),
                      CFI_ask_error_text(status).c_str());
        return status;
    }
    // The image follows the script that is there now, never one that failed to come.
    KRU_copy_journal_image(destination.c_str(), image.GetLocaleText().c_str());
    // Only a cut that succeeded gets here; pasted is destroyed and must not be used afterwards.
    if (cut) LeaveParent(pasted);
    return 0;
}

// The item is selected even when no menu follows. A null result means no menu: the file is gone, a
// dialog is active or a task is running.
TL_menu_entry_s* MemberViewJaItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t) {
    OnSelected(app, cell, true);
    const std::string path = GetPathId().GetLocaleText();
    if (CFI_ask_file_exist(path.c_str()) != 0 || KRUNAV_is_dialog_active() || InTask()) return nullptr;
    using ZEV::System::L10N::Localize;
    // The rows hold bare pointers into these strings, so the strings must be named locals that
    // outlive the creation of the menu.
    const std::string play = Localize(kSourceFile, "PlayJournal", "Play Journal", kContext).str();
    const std::string edit = Localize(kSourceFile, "EditJournalFile", "Edit", kContext).str();
    const std::string icon = Localize(kSourceFile, "EditJournalIcon", "Edit Icon", kContext).str();
    const TL_menu_entry_s rows[] = {
        Row(KRUNAV_CMD_PLAY_JOURNAL, play.c_str(), "vcr_play"),
        Row(KRUNAV_CMD_EDIT_JOURNAL, edit.c_str(), "rename"),
        Row(KRUNAV_CMD_EDIT_JOURNAL_ICON, icon.c_str(), "change_icon_for_visual_tag"),
        Row(KRUNAV_CMD_CUT, "##70Cut", "cut"),
        Row(KRUNAV_CMD_COPY, "Copy", "copy"),
        Row(KRUNAV_CMD_DELETE_ITEM, "Delete", "delete"),
        Row(KRUNAV_CMD_LOCATE, "Locate", "open_directory"),
        Row(KRUNAV_CMD_ADD_TO_SAVED_SEARCH, "Add to Saved Search", "favorites"),
        Row(KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH, "Delete", "delete"),
        EndRow(),
    };
    TL_menu_entry_s* menu = NAV_create_translated_menu(rows);
    if (!menu) return nullptr;
    // Without write access the script can still be played or copied, but not removed from its
    // folder.
    if (!KRUNAV_is_write_access_permitted(path.c_str(), IsRootNativeItem())) {
        Hide(menu, KRUNAV_CMD_DELETE_ITEM);
        Hide(menu, KRUNAV_CMD_CUT);
    }
    // The pointer is validated before the view is asked, and Locate stays only in a search result
    // view.
    if (!app || !ZEV::OM::OM_valid_pointer(app) || !app->IsSearchResultView()) Hide(menu, KRUNAV_CMD_LOCATE);
    JournalRowRule(this, menu);
    return menu;
}

TL_menu_entry_s* MemberViewJaItem::GetMultiObjectContextMenu() {
    if (KRUNAV_is_dialog_active() || InTask()) return nullptr;
    TL_menu_entry_s* menu = KRUNAV_build_member_multi_menu();
    // The rows follow the state of this item alone, whatever else is selected.
    if (menu) JournalRowRule(this, menu);
    return menu;
}

void MemberViewJaItem::OnMenuCommand(MemberViewApp* app, MemberView_cell_t, int id, void*) {
    const std::string path = GetPathId().GetLocaleText();
    // A stale view becomes null here, so that Locate falls back to the item's own view.
    if (app && !ZEV::OM::OM_valid_pointer(app)) app = nullptr;
    switch (id) {
    case KRUNAV_CMD_LOCATE:
        KRUNAV_locate_selected_item(app ? app : GetMemberViewApp(), this);
        return;
    case KRUNAV_CMD_CUT:
    case KRUNAV_CMD_COPY:
        KRUNAV_cut_copy_item(this, id == KRUNAV_CMD_CUT ? 1 : 0);
        return;
    case KRUNAV_CMD_DELETE_ITEM:
        // Deletion goes through the same helper as the multi-selection, here with a list of one,
        // and needs a live view.
        if (MemberViewApp* view = GetMemberViewApp(); view && ZEV::OM::OM_valid_pointer(view))
            KRUNAV__delete_journal_items({this}, view);
        return;
    case KRUNAV_CMD_PLAY_JOURNAL:
        ToolingUI_ExecuteJACode(path.c_str(), {});
        return;
    case KRUNAV_CMD_EDIT_JOURNAL:
        UI_JOURNAL_EDT__doDialog(nullptr, path.c_str(), false);
        return;
    case KRUNAV_CMD_EDIT_JOURNAL_ICON:
        EditIcon();
        return;
    default:
        return;
    }
}

// Delete is the only command handled for a multi-selection; other ids, an empty list or a missing
// view do nothing.
void MemberViewJaItem::OnMultiMenuCommand(int id, std::vector<MemberViewItem*> items) {
    MemberViewApp* view = GetMemberViewApp();
    if (id != KRUNAV_CMD_DELETE_ITEM || items.empty() || !view || !ZEV::OM::OM_valid_pointer(view)) return;
    KRUNAV__delete_journal_items(std::move(items), view);
}

void MemberViewJaItem::EditIcon() {
    // The dialog gets the script's path and an empty second string in a local record, which stays
    // alive until the command returns.
    UICompRecordJournalScript_data_s record{GetPathId(), ZEV::UString()};
    kvUIbeginException();
    const int answer = UIFW_create_command(UICOMP_RECORD_JOURNAL_CLASS, nullptr, &record);
    kvUIendException();
    // Only the answer -2 leads on to the refresh; any other leaves the folder display as it was.
    if (answer != -2) return;
    // The folder shows the new icon once its node is refreshed.
    MemberViewApp* view = GetMemberViewApp();
    if (!view || !ZEV::OM::OM_valid_pointer(view)) return;
    KRUNAVNavBase* navigator = view->GetHierarchyViewApp();
    if (!navigator) return;
    // Refreshes the node selected in the navigator, and does nothing when none is selected.
    if (KRUNAVNode* node = navigator->AskSelNode()) node->RefreshNode(navigator->AskTree(), node->GetItem());
}

}  // namespace ZEV::ToolingUI
