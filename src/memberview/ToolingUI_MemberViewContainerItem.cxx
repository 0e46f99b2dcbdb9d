/*
 * Gives a part in the member view its title, icon, menus, commands, paste and description, steered
 * mostly by its part type: 0 is a plain part, 2 a part with a .krx description, -1 one not yet
 * settled, and other values are left to the registered file types. OnDefaultAction picks a command
 * id and runs it through OnMenuCommand, which answers the same ids the menu rows carry. Refresh
 * replaces an unsettled item by typed ones and parks the extra ones in a shared map until
 * KRUNAV__take_settled_siblings collects them. OnPaste makes its checks first and then works
 * through PastedFiles, which can undo a half-done paste.
 */
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"

#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryUtils.hxx"
#include "memberview/ToolingUI_InformationDialog.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_file_types.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_utils.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/pal_kru.hxx"

#include <kvhost/reuse/diagramming.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/ui/launch.hxx>
#include <kvhost/model/partcontext.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/addcomponent.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/assyui.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/model/placement.hxx>
#include <kvhost/model/pdm.hxx>
#include <kvhost/reuse/reusedata.hxx>
#include <kvhost/ui/working.hxx>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <cerrno>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZEV::ToolingUI {

namespace {

constexpr int kFileTypeTemplate = 7;

// The row keeps the label and icon pointers as given, so the strings behind them must live until
// the menu has been created from the rows.
TL_menu_entry_s Row(int kind, int id, const char* label, const char* icon) {
    return TL_menu_entry_s{kind, 0, id, nullptr, label, icon, nullptr, nullptr};
}
// Every row array needs this as its last element: loops such as the one in Show have no other sign
// of where the rows stop.
TL_menu_entry_s EndRow() { return TL_menu_entry_s{TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr}; }

// The session takes no member commands (its state flag is set: a sketch is edited, a task runs).
bool SessionTakesNoCommands() {
    // When the interface is absent or of another type the cast gives null, and the answer is
    // false, so commands stay allowed.
    auto* session = dynamic_cast<ZEV::VQOpen::Session*>(JA_ask_unjournalled_interface("VQOpen.Session"));
    return session && session->AskStateFlag();
}

bool IsJournalCode(int code) { return code == CFI_TYPE_JOURNAL_PY || code == CFI_TYPE_JOURNAL_VB || code == CFI_TYPE_JOURNAL_CS; }

void Hide(TL_menu_entry_s* menu, int id) { KRUNAV__mark_menu_item_unavailable(menu, id); }
// Clears the unavailable bit of the top-level rows with the id.
void Show(TL_menu_entry_s* menu, int id) {
    // A null menu is accepted. The loop does not stop at the first match, so several rows sharing
    // an id are all shown again, and the row limit ends the walk if no end row turns up. Submenu
    // rows are not visited.
    for (int i = 0; menu && menu[i].kind != TL_MENU_END && i < TL_MENU_MAX_ROWS; ++i)
        if (menu[i].id == id) menu[i].state &= ~TL_MENU_STATE_UNAVAILABLE;
}

// Links and their names are counted separately, and the smaller count is the one for which both
// can be read: 3 links with 2 names give 2.
int LinkCount(MemberViewItem* item) { return std::min(item->GetSpecFileCount(), item->GetSpecFileNameCount()); }

void HandleLink(MemberViewItem* item, int id) {
    // The offset from the first link id is the link's index: KRUNAV_CMD_AUX_LINK_FIRST + 2 opens
    // the link with index 2, the third. An id below the first or past the item's links does
    // nothing.
    const int n = id - KRUNAV_CMD_AUX_LINK_FIRST;
    if (n >= 0 && n < item->GetSpecFileCount()) KRU_excute_link(item->GetSpecFile(n));
}

// Members a refresh made beside the one it answered, by the answered one's tag.
std::unordered_map<tag_t, std::vector<tag_t>>& SettledSiblings() {
    // Both the keys and the values are tags, not pointers, because an item may be deleted between
    // the refresh that fills this map and the call that empties it.
    static std::unordered_map<tag_t, std::vector<tag_t>> siblings;
    return siblings;
}

// The item is taken out of its parent before it is deleted, so the parent is not left holding it.
// The pointer is dead on return, so callers do this last and read paths from the item beforehand.
void LeaveFolder(MemberViewItem* item) {
    KRUNAV_remove_kru_obj_from_parent(item);
    ZEV::OM::OM_delete_object(item);
}

// Moves the shortcut file into the target folder under its own name; the file it
// leads to stays where it is.
int MoveShortcut(MemberViewItem* pasted, MemberViewItem* target, const std::string& shortcut) {
    if (shortcut.empty()) {
        ERROR_lprintf("Not moved %s: the shortcut that led to it is gone\n", pasted->GetPathId().c_str());
        return ENOENT;
    }
    // Only the name part of the shortcut's path is kept and joined to the target folder. A failed
    // split or merge, or an empty result, returns -1 before any file is touched.
    std::string dir, name, destination;
    if (CFI_split_filespec(shortcut.c_str(), &dir, &name) != 0 ||
        CFI_merge_filespec(target->GetPathId().c_str(), name.c_str(), -1, &destination) != 0 || destination.empty())
        return -1;
    // A shortcut is not put over an existing file of that name and no question is asked, unlike
    // the replacement of a part in OnPaste.
    if (CFI_ask_file_exist(destination.c_str()) == 0) return -1;
    if (const int r = CFI_copy_file(shortcut.c_str(), destination.c_str(), CFI_COPY_MOVE, -1, -1, nullptr); r != 0) {
        ERROR_lprintf("Failed to paste %s to %s: %s\n", shortcut.c_str(), destination.c_str(),
                      CFI_ask_error_text(r).c_str());
        return r;
    }
    // Reached only after the file has moved, so a failed move leaves the item in its old folder.
    LeaveFolder(pasted);
    return 0;
}

std::string CutTitle() {
    return ZEV::System::L10N::Localize("ToolingUI_MemberViewContainerItem", "CutReuseItem", "Confirm File Cut",
                                       "Reuse Library->Item->Cut")
        .str();
}

std::string NoAccessText() {
    return ZEV::System::L10N::Localize("ToolingUI_MemberViewContainerItem", "NoAcccess", "No access to item '%s'",
                                       "Reuse library->Item Cut->No Access")
        .str();
}

// The files that go with a pasted part, each to its own name next to the
// destination: the description file (under the destination's name), the data file
// and first diagram image it names, and the HTML companion. A file the description
// names outside the member's library is left where it is.
std::vector<std::pair<std::string, std::string>> PasteCompanions(MemberViewItem* pasted, const std::string& destination,
                                                                 bool cut) {
    // Pairs of source and destination path. The list is only worked out here; nothing is copied,
    // and it may well be empty for a part without companions.
    std::vector<std::pair<std::string, std::string>> out;
    const std::string source = pasted->GetPathId().str();
    // The description and HTML file take their new names from this base, while the data file and
    // image keep their own names and only change folder.
    const std::string destinationBase = CFI_remove_extension(destination.c_str(), CFI_TYPE_PART);
    std::string destinationDir, ignored;
    CFI_split_filespec(destination.c_str(), &destinationDir, &ignored);
    // Gives the path a file would have in the destination's folder, or an empty string when its
    // path cannot be split or merged; the caller then leaves that file out.
    auto nextTo = [&](const std::string& file) {
        std::string dir, name, to;
        if (CFI_split_filespec(file.c_str(), &dir, &name) != 0 ||
            CFI_merge_filespec(destinationDir.c_str(), name.c_str(), -1, &to) != 0)
            return std::string();
        return to;
    };
    const std::string krx = pasted->GetKrxFile().str();
    int krxType = 0;
    // The description counts only if it is set, has the KRX file type and is on disk. Otherwise
    // the files it might name are not looked for either.
    if (!krx.empty() && CFI_get_file_type(krx.c_str(), &krxType) == 0 && krxType == CFI_TYPE_KRX &&
        CFI_ask_file_exist(krx.c_str()) == 0) {
        std::string to;
        if (CFI_add_extension(destinationBase.c_str(), CFI_TYPE_KRX, &to) == 0) out.emplace_back(krx, to);
        KRUReuseData data;
        data.SetXmlFile(krx.c_str());
        data.SetReadCompData(false);
        if (data.ReadXmlFile() != 0) {
            for (const std::string& named : {data.GetDataFile(), data.GetDiagramImage(0)}) {
                // A name the description leaves empty, or a file that is not on disk, is passed
                // over without a message, so it does not make the paste fail.
                if (named.empty() || CFI_ask_file_exist(named.c_str()) != 0) continue;
                if (!KRUNAV__is_file_in_library(pasted, named)) {
                    ERROR_lprintf("Not %s with %s: %s lies outside its library\n", cut ? "moved" : "copied",
                                  source.c_str(), named.c_str());
                    continue;
                }
                // A file already in the destination folder gives the same path on both sides and
                // is skipped; copying it onto itself would otherwise end the paste with EEXIST or
                // move its own source aside.
                if (std::string to = nextTo(named); !to.empty() && named != to) out.emplace_back(named, to);
            }
        }
    }
    // Both names are allocated by the call and copied into the list, so they are released here
    // whether or not a pair was added.
    char* from = nullptr;
    char* to = nullptr;
    if (KRUNAV_get_htm_file_name_and_type(CFI_remove_extension(source.c_str(), CFI_TYPE_PART).c_str(),
                                          destinationBase.c_str(), &from, &to) != 0)
        out.emplace_back(from, to);
    SM_free(from);
    SM_free(to);
    return out;
}

// The files of one paste: each is copied (moved for a cut) in turn; a file it
// replaces is kept aside until the paste is done, so that a failed paste can be
// put back as it was.
class PastedFiles {
public:
    explicit PastedFiles(bool cut) : m_cut(cut) {}
    // A second copy would hold the same steps and could undo or delete the same files again, so
    // copying is forbidden.
    PastedFiles(const PastedFiles&) = delete;
    PastedFiles& operator=(const PastedFiles&) = delete;

    // Carries out one step and records it only if it succeeded. An existing destination is an
    // error (EEXIST) unless replace is set. The caller must finish with Rollback or Commit, since
    // no destructor does so and the set-aside files would stay on disk.
    int Copy(const std::string& from, const std::string& to, int type, bool replace) {
        Step step{from, to, {}};
        if (replace && CFI_ask_file_exist(to.c_str()) == 0) {
            // The old file stays beside the new one under a longer name: bolt.krx waits as
            // bolt.krx.kvpaste-backup. If this rename fails, the method returns before the copy,
            // with nothing to undo.
            step.backup = to + ".kvpaste-backup";
            if (const int r = CFI_rename_file(to.c_str(), step.backup.c_str()); r != 0) return r;
        } else if (CFI_ask_file_exist(to.c_str()) == 0) {
            return EEXIST;
        }
        const int r = CFI_copy_file(from.c_str(), to.c_str(), m_cut ? CFI_COPY_MOVE : CFI_COPY_KEEP_TIME | CFI_COPY_REPLACE,
                                    type, type, nullptr);
        if (r != 0) {
            ERROR_lprintf("Failed to paste %s to %s: %s\n", from.c_str(), to.c_str(), CFI_ask_error_text(r).c_str());
            // This step is not recorded yet, so Rollback would not know of its backup; the
            // replaced file has to get its name back here.
            if (!step.backup.empty()) CFI_rename_file(step.backup.c_str(), to.c_str());
            return r;
        }
        m_steps.push_back(std::move(step));
        return 0;
    }

    // Undoes the recorded steps, last one first. Each destination is emptied before the backup is
    // renamed to it, as both need the same path. For a cut the file is moved back, because the
    // destination is then its only copy; for a copy it is simply deleted.
    void Rollback() {
        for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) {
            if (m_cut)
                CFI_copy_file(it->to.c_str(), it->from.c_str(), CFI_COPY_MOVE, -1, -1, nullptr);
            else
                CFI_delete_file(it->to.c_str());
            if (!it->backup.empty()) CFI_rename_file(it->backup.c_str(), it->to.c_str());
        }
        m_steps.clear();
    }

    // Makes the paste final: the replaced files are deleted, and with the steps cleared a later
    // Rollback has nothing to do.
    void Commit() {
        for (const Step& step : m_steps)
            if (!step.backup.empty()) CFI_delete_file(step.backup.c_str());
        m_steps.clear();
    }

private:
    // The backup path is empty when the step replaced nothing, and both Rollback and Commit test
    // for that.
    struct Step {
        std::string from, to, backup;
    };
    bool m_cut;
    std::vector<Step> m_steps;
};

}  // namespace

// Types 0 and 2 have fixed titles and other non-negative types take the label they were registered
// with. An unsettled type (-1), an unknown one or one without a label gives an empty string, not
// null.
const char* MemberViewContainerItem::GetPaletteTitle() {
    const int t = GetPartType();
    if (t == 0) return ZEV::System::L10N::LocalizeText("ReuseLibraryPartTypeNormalPart", "Part");
    if (t == 2) return ZEV::System::L10N::LocalizeText("ReuseLibraryPartTypeKEPart", "KE Part");
    if (t >= 0)
        if (KRUNAV_file_type_s* type = KRUNAV_ask_registered_file_type(t)) return type->label ? type->label : "";
    return "";
}

// Follows the same cases as the title, except that an unsettled or unregistered type shows the
// plain part icon. A registered type without an icon gives an empty name.
ZEV::UString MemberViewContainerItem::GetIconName() {
    const int t = GetPartType();
    if (t == 0) return "piecepart";
    if (t == 2) return "filter_ke_part";
    if (t >= 0)
        if (KRUNAV_file_type_s* type = KRUNAV_ask_registered_file_type(t)) return type->icon ? type->icon : "";
    return "piecepart";
}

// Hands out a freshly allocated string in both cases, so "no preview" is an empty string and not
// null.
char* MemberViewContainerItem::GetPaletteImage(int) {
    // The host takes the preview out of the part file itself.
    if (!RTENV_ask_kvmanager_active() || IsRootNativeItem()) return SM_string_copy(GetPathId().c_str());
    // No preview of server parts is cached by this host.
    return SM_string_copy("");
}

// A missing column is treated as type 0, the name; type 1 is the title of the part type. Both are
// allocated copies, and any other column type gives null.
char* MemberViewContainerItem::AskItemText(ZEV::NAV_column* column) {
    const int type = column ? column->ask_type() : 0;
    if (type == 0) return SM_string_copy(GetDescriptiveName().GetLocaleText().c_str());
    if (type == 1) return SM_string_copy(ZEV::UString(GetPaletteTitle()).GetLocaleText().c_str());
    return nullptr;
}

void MemberViewContainerItem::OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) {
    if (KRUNAV_is_dialog_active()) return;
    if (RTENV_ask_kvmanager_active() && IsRootNativeItem()) return;
    const int t = GetPartType();
    int command;
    // Without an active root part the member is opened, otherwise it is added to the assembly;
    // templates use the ids 1 and 2 for these two cases. For example, a template chosen while a
    // part is active sends 2, which OnMenuCommand tests before it turns to the registered type's
    // own handler.
    if (ZEV::Part::Context::GetActiveRootPartTag() == 0)
        command = t == kFileTypeTemplate ? 1 : KRUNAV_CMD_OPEN;
    else
        command = t == kFileTypeTemplate ? 2 : KRUNAV_CMD_ADD_TO_ASSEMBLY;
    OnMenuCommand(app, cell, command, nullptr);
}

void MemberViewContainerItem::OnSelected(MemberViewApp* app, MemberView_cell_t cell, bool selected) {
    MemberViewItem::OnSelected(app, cell, selected);
    // The open dialog shows the brief information of the member's description.
    if (ToolingUI_IsInformationDialogOn() && GetInformationData().IsEmpty()) {
        KRUNAV_read_krx_brief_information(this);
        ToolingUI_DisplayInformation(ZEV::UString(), GetInformationData(), false, false);
    }
}

// Mode 1 is a cut, as sent by OnMenuCommand; other values copy. Returns 0 on success and otherwise
// an error code or -1. After a successful cut the pasted item has been deleted and must not be
// used by the caller.
int MemberViewContainerItem::OnPaste(MemberViewItem* pasted, MemberViewItem* target, int mode) {
    if (!pasted || !target) return -1;
    const bool cut = mode == 1;
    // Server members are pasted by the managed routine and skip the file checks below. The item
    // leaves its old folder only when that routine reports success.
    if (RTENV_ask_kvmanager_active() && !pasted->IsRootNativeItem()) {
        const int r = KRUNAV_paste_part_item_in_DX(pasted, target, mode);
        if (r == 0 && cut) LeaveFolder(pasted);
        return r;
    }
    // Files land only inside the target's library on disk, and a move takes only
    // what lies inside the member's own library.
    std::string why;
    if (KRUNAV__check_folder_change(target, KRUNAV_folder_change::Contents, &why) != 0) {
        ERROR_lprintf("Not pasted %s to %s: %s\n", pasted->GetPathId().c_str(), target->GetPathId().c_str(),
                      why.c_str());
        return EPERM;
    }
    if (const int rc = cut ? KRUNAV__check_folder_change(pasted, KRUNAV_folder_change::Entry, &why) : 0; rc != 0) {
        UCM_show_message("ReuseLibraryCutItem", 0, CutTitle().c_str(), why.c_str());
        return rc;
    }
    // Both ends must take the change: the target folder gets files, a cut takes
    // them out of the source folder.
    const std::string source = pasted->GetPathId().str();
    std::string sourceDir, name;
    if (CFI_split_filespec(source.c_str(), &sourceDir, &name) != 0) return -1;
    if (!CFI_is_access_permitted(target->GetPathId().c_str(), 2) ||
        (cut && !CFI_is_access_permitted(sourceDir.c_str(), 2))) {
        // The message names the folder that refused: if the target is writable the source folder
        // must be the cause, otherwise the target is named, even if both refuse.
        const std::string denied = cut && CFI_is_access_permitted(target->GetPathId().c_str(), 2) ? sourceDir
                                                                                                  : target->GetPathId().str();
        UCM_show_message("ReuseLibraryCutItem", 0, CutTitle().c_str(),
                         KRUNAV__fill_in(NoAccessText(), {denied}).c_str());
        return EACCES;
    }
    bool throughShortcut = false;
    const std::string entry = KRUNAV__ask_entry_path(pasted, &throughShortcut);
    // A member reached through a shortcut moves as the shortcut; a copy takes the part it leads to.
    if (cut && throughShortcut) return MoveShortcut(pasted, target, entry);

    std::string destination;
    if (CFI_merge_filespec(target->GetPathId().c_str(), name.c_str(), CFI_TYPE_PART, &destination) != 0 ||
        destination.empty())
        return -1;
    bool replace = false;
    if (CFI_ask_file_exist(destination.c_str()) == 0) {
        if (!KRUNAV_confirm_part_replace(destination.c_str())) return -1;
        // Pasting a part onto itself stops here, with letter case ignored. With replace set, Copy
        // would first rename the destination aside, which is the source too, and then find nothing
        // to copy.
        if (STR_compare_i(source.c_str(), destination.c_str()) == 0) return -1;
        replace = true;
    }
    // Has to be worked out before the first file goes: a cut moves the description file away, and
    // the names of the data file and image are read from it.
    const std::vector<std::pair<std::string, std::string>> companions = PasteCompanions(pasted, destination, cut);
    PastedFiles files(cut);
    int r = files.Copy(source, destination, CFI_TYPE_PART, replace);
    // The first failure ends the loop. Companions may replace files only if the user agreed to
    // replace the part: pasting a new bolt beside a leftover bolt.krx gives EEXIST, and the part
    // copied just before is taken back.
    for (std::size_t i = 0; r == 0 && i < companions.size(); ++i)
        r = files.Copy(companions[i].first, companions[i].second, -1, replace);
    if (r != 0) {
        // Half a paste is none: what went is put back, the user is told.
        files.Rollback();
        UI_error_box("Paste", KRUNAV__fill_in("Could not paste '%s': %s. Nothing was changed.",
                                              {source, CFI_ask_error_text(r)})
                                  .c_str());
        return r;
    }
    // The backups go before the item does; LeaveFolder stays last because it deletes the pasted
    // item.
    files.Commit();
    if (cut) LeaveFolder(pasted);
    return 0;
}

TL_menu_entry_s* MemberViewContainerItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t cell,
                                                         MemberView_point_t) {
    // The member is selected even when no menu follows, because this runs before the tests that
    // return null.
    OnSelected(app, cell, true);
    if (SessionTakesNoCommands() || KRUNAV_is_dialog_active() || !UI_PAL_is_safe_to_open_part(nullptr)) return nullptr;
    const int t = GetPartType();
    const bool ke = t == 2;
    const bool native = IsRootNativeItem();
    // Members that are neither plain nor described parts get the menu of their registered type, or
    // none; the rules below do not apply to them.
    if (t != 0 && t != 2) {
        KRUNAV_file_type_s* type = t >= 0 ? KRUNAV_ask_registered_file_type(t) : nullptr;
        return type && type->popup_menu ? type->popup_menu(this, nullptr) : nullptr;
    }
    // Must come before the menu is built, since the auxiliary row takes its state and submenu from
    // the item's links at that moment.
    if (!HasAuxiliaryFile()) GetAuxiliaryFile();
    TL_menu_entry_s* menu = KRUNAV_build_container_item_menu(this);
    if (!menu) return nullptr;

    if (!ToolingUI_HasPartIndexInformation(this)) Hide(menu, KRUNAV_CMD_PART_INFORMATION);
    // Both description rows are made available first and one is then hidden, so a plain part
    // offers Create and a described part offers Edit. In the other order Show would undo the
    // hiding.
    Show(menu, KRUNAV_CMD_CREATE_KRX);
    Show(menu, KRUNAV_CMD_EDIT_KRX);
    // This host has no template service: no part keeps its description inside.
    if (ke)
        Hide(menu, KRUNAV_CMD_CREATE_KRX);
    else
        Hide(menu, KRUNAV_CMD_EDIT_KRX);
    if (!IsAddItemToFavoriteAvailable()) Hide(menu, KRUNAV_CMD_ADD_TO_SAVED_SEARCH);
    // A member that can be removed from a saved search offers Delete but neither Cut nor Copy; all
    // others lose the Delete row instead.
    if (IsDeleteItemFromFavoriteAvailable()) {
        Hide(menu, KRUNAV_CMD_CUT);
        Hide(menu, KRUNAV_CMD_COPY);
    } else {
        Hide(menu, KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH);
    }
    if (GetMemberViewItemFlag() == 1) {
        Hide(menu, KRUNAV_CMD_CUT);
        Hide(menu, KRUNAV_CMD_COPY);
    }
    const std::string path = GetPathId().str();
    const bool exists = KRUNAV_check_part_exists(path.c_str(), native);
    // Cloud members are not judged by whether the file exists and go on to the write test. A
    // missing file hides the commands that need it, while a file without write access loses only
    // Cut.
    if (!KRUNAV_IsCloudItem(this) && !exists) {
        for (int id : {KRUNAV_CMD_COPY, KRUNAV_CMD_CUT, KRUNAV_CMD_LOCATE, KRUNAV_CMD_ADD_TO_ASSEMBLY, KRUNAV_CMD_CREATE_KRX, KRUNAV_CMD_EDIT_KRX, KRUNAV_CMD_OPEN,
                       KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH, KRUNAV_CMD_ADD_TO_SAVED_SEARCH})
            Hide(menu, id);
    } else if (!KRUNAV_is_write_access_permitted(path.c_str(), native)) {
        Hide(menu, KRUNAV_CMD_CUT);
    }
    if (RTENV_ask_kvmanager_active() && native) {
        // One description row is already hidden above; with a work part active this hides the
        // other as well.
        if (ZEV::Part::Context::GetActiveWorkPartTag() != 0) Hide(menu, ke ? KRUNAV_CMD_EDIT_KRX : KRUNAV_CMD_CREATE_KRX);
        Hide(menu, KRUNAV_CMD_ADD_TO_ASSEMBLY);
        Hide(menu, KRUNAV_CMD_OPEN);
    }
    if (!app || !app->IsSearchResultView()) Hide(menu, KRUNAV_CMD_LOCATE);
    if (GetInformationData().IsEmpty()) Hide(menu, KRUNAV_CMD_INFORMATION);
    // Just one of the two add commands is left by this test: Add Component for a subset work part
    // while that mode is active, Add to Assembly otherwise. Earlier rules may have hidden Add to
    // Assembly too, and nothing here shows it again.
    if (RTENV_ask_cpd_active() && PART_is_subset(CONTEXT_ask_work_part()))
        Hide(menu, KRUNAV_CMD_ADD_TO_ASSEMBLY);
    else
        Hide(menu, KRUNAV_CMD_ADD_COMPONENT);
    return menu;
}

TL_menu_entry_s* MemberViewContainerItem::GetMultiObjectContextMenu() {
    if (SessionTakesNoCommands() || KRUNAV_is_dialog_active()) return nullptr;
    const TL_menu_entry_s rows[] = {
        Row(TL_MENU_ITEM, KRUNAV_CMD_CUT, "##70Cut", "cut"),
        Row(TL_MENU_ITEM, KRUNAV_CMD_COPY, "Copy", "copy"),
        Row(TL_MENU_ITEM, KRUNAV_CMD_ADD_TO_SAVED_SEARCH, "Add to Saved Search", "favorites"),
        Row(TL_MENU_ITEM, KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH, "Delete", "delete"),
        EndRow(),
    };
    TL_menu_entry_s* menu = NAV_create_translated_menu(rows);
    if (!menu) return nullptr;
    // Only this item's own state is asked, and the result holds for the whole selection.
    if (GetMemberViewItemFlag() == 1 || IsDeleteItemFromFavoriteAvailable()) {
        Hide(menu, KRUNAV_CMD_COPY);
        Hide(menu, KRUNAV_CMD_CUT);
    }
    if (!IsAddItemToFavoriteAvailable()) Hide(menu, KRUNAV_CMD_ADD_TO_SAVED_SEARCH);
    if (!IsDeleteItemFromFavoriteAvailable()) Hide(menu, KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH);
    return menu;
}

void MemberViewContainerItem::OnMenuCommand(MemberViewApp* app, MemberView_cell_t, int id, void* data) {
    const int t = GetPartType();
    const bool inFileTypeRange = id >= KRUNAV_CMD_FIRST_FILE_TYPE && id <= KRUNAV_CMD_LAST_FILE_TYPE;
    const std::string path = GetPathId().str();
    if (t != 0 && t != 2) {
        if (t == kFileTypeTemplate && id == 2 && ToolingUI_IsQRVTemplateWithReusableComponent(path.c_str())) {
            ToolingUI_AddPartToAssembly(this, path.c_str());
            return;
        }
        // Link ids are handled here for registered types, but 2 is kept out because it is a
        // command of its own and has to reach the type's handler.
        if (id != 2 && inFileTypeRange) {
            HandleLink(this, id);
            return;
        }
        KRUNAV_file_type_s* type = t >= 0 ? KRUNAV_ask_registered_file_type(t) : nullptr;
        if (type && type->menu_command) type->menu_command(id, this, data);
        return;
    }
    // An app pointer that is no longer a live object is treated as none; Locate then falls back to
    // the item's own member view.
    if (app && !ZEV::OM::OM_valid_pointer(app)) app = nullptr;
    switch (id) {
    case KRUNAV_CMD_ADD_TO_ASSEMBLY:
        ToolingUI_AddPartToAssembly(this, path.c_str());
        return;
    case KRUNAV_CMD_OPEN:
        KRUNAV_open_and_display_part(path.c_str(), IsRootNativeItem());
        return;
    case KRUNAV_CMD_LOCATE:
        KRUNAV_locate_selected_item(app ? app : GetMemberViewApp(), this);
        return;
    case KRUNAV_CMD_CREATE_KRX:
        KRUNAV_create_krx_file_dialog(path.c_str(), this);
        // The dialog may have written a description, so the item is updated and its type settled
        // afterwards. If no description exists by then, SettleDescription leaves a file member's
        // type as it was.
        UpdateItem(app);
        SettleDescription();
        return;
    case KRUNAV_CMD_EDIT_KRX:
        KRUNAV_edit_krx_file_dialog(path.c_str(), this);
        return;
    case KRUNAV_CMD_CUT:
    case KRUNAV_CMD_COPY:
        KRUNAV_cut_copy_item(this, id == KRUNAV_CMD_CUT ? 1 : 0);
        return;
    case KRUNAV_CMD_ADD_COMPONENT:
        AddComponent();
        return;
    case KRUNAV_CMD_AUX_FILE:
        HandleLink(this, KRUNAV_CMD_AUX_LINK_FIRST);
        return;
    default:
        if (inFileTypeRange) HandleLink(this, id);
        return;
    }
}

// Turns the member into a described part (type 2) once a description exists. For a file member
// that is a file with the same base name, so bolt.prt looks for bolt.krx beside it; for a server
// member the dataset of its number and revision is asked for.
void MemberViewContainerItem::SettleDescription() {
    const std::string path = GetPathId().str();
    if (RTENV_ask_kvmanager_active() && !IsRootNativeItem()) {
        std::string number, revision;
        KVMGR_decode_part_filename(KRU_DX_decode_cli_part_file(path.c_str()).c_str(), &number, &revision, nullptr,
                                   nullptr);
        if (KRU_ask_krx_dataset(number.c_str(), revision.c_str())) SetPartType(2);
        // Its file type is worked out again from the server.
        if (auto* cache = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance()) cache->RemoveItem(ZEV::UString(path));
        return;
    }
    const std::string base = CFI_remove_extension(path.c_str());
    if (base.empty()) return;
    const std::string krx = base + ".krx";
    if (CFI_ask_file_exist(krx.c_str()) != 0) return;
    SetPartType(2);
    SetKrxFile(ZEV::UString(krx));
}

void MemberViewContainerItem::AddComponent() {
    KRUNAV_drag_data_s record{};
    // The path is copied with the field's size as limit and before the drag data call, which
    // receives the record with the name already in it.
    kvhost::utf8::CopyToField(record.part_name, sizeof record.part_name, GetPathId().str());
    KRUNAV_get_drag_data(this, &record);
    // A described part goes through the same entry as a drop, placed at the origin of the work
    // part. A plain part is loaded and passed to the Add Component dialog, and any other record
    // type ends without action.
    if (record.type == 2) {
        const double origin[3] = {0, 0, 0};
        KRUPAL_pal_item_drop_entry(&record, NULL_TAG, origin, CONTEXT_ask_work_part());
        return;
    }
    if (record.type != 0) return;
    const std::string name = KRU_DX_decode_cli_part_file(GetPathId().c_str()).str();
    std::string error;
    const tag_t part = kvhost::assembly::LoadPart(name, &error);
    if (part == NULL_TAG) {
        UI_error_box("Add Component", error.c_str());
        return;
    }
    auto* behavior = new AssyUI::AddComponentDialogBehavior;
    behavior->SetPartsToAdd({part});
    AssyUI::AddComponentDialogInvoker::SetDialogBehavior(behavior);
    AssyUI::AddComponentDialogInvoker::SetParentPartOccurrence(CONTEXT_ask_work_occurrence());
    KVUI_enter_global_da2(UI_APP_event_loop, AssyUI::AddComponentDialogInvoker::InvokeAddComponentDialog, nullptr,
                          AssyUI::AddComponentDialogInvoker::ExitAddComponentDialog);
}

bool MemberViewContainerItem::IsDesiredItem(std::vector<int> filterTypes) {
    return MemberViewItem::IsDesiredItem(std::move(filterTypes));
}

// Settles an item whose type is still -1 by creating typed items for its file, and returns the
// first of them. Null means there is no replacement: a folder, an item already settled, a server
// member, a file type of -2 or nothing created.
MemberViewItem* MemberViewContainerItem::Refresh() {
    if (ZEV::OM::IsSubClass<MemberViewFolderItem>(this) || GetPartType() != -1) return nullptr;
    const std::string path = GetPathId().str();
    ZEV::OM::Object* parent = GetParent();
    // A managed member is settled from its server object, which this host never holds.
    if (RTENV_ask_kvmanager_active() && !IsRootNativeItem()) return nullptr;

    int code = 0;
    CFI_get_file_type(path.c_str(), &code);
    // The type is narrowed in steps. A script starts with the journal type, a .krx beside it makes
    // it 2, and without one a symbol file becomes 21. Only a value still at -1 is looked up by
    // file, where -1 again means a plain part, 0. So run.py with run.krx ends as 2, and without it
    // normally as a journal.
    int type = IsJournalCode(code) ? KRUNAV_ask_file_type_id("Journal_Script") : -1;
    const std::string krx = CFI_remove_extension(path.c_str()) + ".krx";
    const bool hasKrx = CFI_ask_file_exist(krx.c_str()) == 0;
    // Template types come from the host's template service, which this host lacks (0).
    std::string krxFile;
    ZEV::UString name;
    if (hasKrx) {
        type = 2;
        krxFile = krx;
    } else {
        // The diagramming application claims its symbol files first, journals included.
        if (ZEV::DiagrammingKRU::IApplication* app = ZEV::DiagrammingKRU::GetCurrentApplication();
            app && app->IsSymbolFile(path))
            type = 21;
        if (type == -1) {
            type = KRUNAV_get_file_type(path.c_str());
            if (type == -1) type = 0;
        }
        if (type == -2) return nullptr;
        if (auto* cache = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance())
            cache->AddItem(path, KRUNAV_ask_registered_file_type_token(type));
    }
    if (name.IsEmpty()) name = CFI_remove_extension(CFI_get_simple_name(path.c_str(), -1).c_str());

    int count = 0;
    ZEV::OM::Object** items = nullptr;
    KRUNAV_create_object_item(parent, name.c_str(), path.c_str(), krxFile.c_str(), type, &count, &items);
    MemberViewItem* first = nullptr;
    if (count > 0 && items && ZEV::OM::IsSubClass<MemberViewItem>(items[0])) first = static_cast<MemberViewItem*>(items[0]);
    // The other members of the file (one per stored reusable object) join the parent
    // and wait for the member view to show them after the first.
    std::vector<tag_t> siblings;
    // Starts at 1 because the first item is the return value; without a usable first item the
    // others are not added either.
    for (int i = 1; first && i < count; ++i) {
        if (!items[i] || !ZEV::OM::IsSubClass<MemberViewItem>(items[i])) continue;
        if (parent && ZEV::OM::IsSubClass<MemberViewItem>(parent)) static_cast<MemberViewItem*>(parent)->AddChild(items[i]);
        siblings.push_back(items[i]->Tag());
    }
    // Stored under the first item's tag, which is what the caller has in hand when it asks for the
    // rest.
    if (!siblings.empty()) SettledSiblings()[first->Tag()] = std::move(siblings);
    SM_free(items);
    return first;
}

}  // namespace ZEV::ToolingUI

using ZEV::ToolingUI::MemberViewItem;

// Each entry can be collected once, as it is erased here; a second call, a null item or an item
// without siblings gives an empty list.
std::vector<MemberViewItem*> KRUNAV__take_settled_siblings(MemberViewItem* item) {
    std::vector<MemberViewItem*> out;
    if (!item) return out;
    auto& all = ZEV::ToolingUI::SettledSiblings();
    auto it = all.find(item->Tag());
    if (it == all.end()) return out;
    // A sibling deleted in the meantime no longer resolves from its tag and drops out.
    for (tag_t t : it->second)
        if (MemberViewItem* sibling = ZEV::OM::TagToTypedPointer<MemberViewItem>(t)) out.push_back(sibling);
    all.erase(it);
    return out;
}

// Builds the "Auxiliary file" row: greyed with no link, a plain command with one, a submenu with
// two or more. The rows point into the labels and submenu held by this object, so it must outlive
// the creation of the menu.
KRUNAV_auxiliary_file_row::KRUNAV_auxiliary_file_row(MemberViewItem* item) {
    using namespace ZEV::ToolingUI;
    const int links = item ? LinkCount(item) : 0;
    if (links >= 2) {
        m_labels.reserve(static_cast<std::size_t>(links));
        int web = 0;
        // One label is added per link, which keeps label and link index equal, and the range of
        // link ids caps the number. Only web links are numbered: a web link, a file and a web link
        // get link number 1, the file's name and link number 2.
        for (int n = 0; n < links && KRUNAV_CMD_AUX_LINK_FIRST + n <= KRUNAV_CMD_AUX_LINK_LAST; ++n) {
            if (CFI_is_file(item->GetSpecFile(n))) {
                m_labels.push_back(CFI_get_simple_name(item->GetSpecFileName(n), -1));
            } else {
                m_labels.push_back(KRUNAV__link_label(++web, item->GetSpecFileName(n)));
            }
        }
        // A second loop, run when all labels are in place, because the rows keep pointers to their
        // text and a growing vector could move it.
        for (std::size_t n = 0; n < m_labels.size(); ++n)
            m_sub.push_back(Row(TL_MENU_ITEM, KRUNAV_CMD_AUX_LINK_FIRST + static_cast<int>(n), m_labels[n].c_str(), nullptr));
        m_sub.push_back(EndRow());
    }
    m_row = Row(links >= 2 ? TL_MENU_CASCADE : TL_MENU_ITEM, KRUNAV_CMD_AUX_FILE, "Auxiliary file", nullptr);
    if (links == 0) m_row.state = TL_MENU_STATE_UNAVAILABLE;
    // Taken after the end row has been added, since a further push could move the array. A single
    // link needs no submenu: its command opens the first link directly.
    if (links >= 2) m_row.sub_menu = m_sub.data();
}

TL_menu_entry_s* KRUNAV_build_container_item_menu(MemberViewItem* item) {
    if (!item) return nullptr;
    using namespace ZEV::ToolingUI;
    // A named local on purpose: the copied row still points to its labels and submenu, which have
    // to exist until the translated menu is made at the end.
    const KRUNAV_auxiliary_file_row auxiliary(item);
    const TL_menu_entry_s aux = auxiliary.Entry();
    const TL_menu_entry_s rows[] = {
        Row(TL_MENU_ITEM, KRUNAV_CMD_ADD_TO_ASSEMBLY, "Add to Assembly", "comp_insert"),
        Row(TL_MENU_ITEM, KRUNAV_CMD_ADD_COMPONENT, "Add Component", "comp_insert"),
        Row(TL_MENU_ITEM, KRUNAV_CMD_OPEN, "##53Open", "comp_open"),
        Row(TL_MENU_ITEM, KRUNAV_CMD_CUT, "##70Cut", "cut"),
        Row(TL_MENU_ITEM, KRUNAV_CMD_COPY, "Copy", "copy"),
        Row(TL_MENU_ITEM, KRUNAV_CMD_INFORMATION, "Information", "prod_def_info"),
        aux,
        Row(TL_MENU_SEPARATOR, KRUNAV_CMD_SEPARATOR, nullptr, nullptr),
        Row(TL_MENU_ITEM, KRUNAV_CMD_CREATE_KRX, "Create KRX file", "filenew"),
        Row(TL_MENU_ITEM, KRUNAV_CMD_EDIT_KRX, "Edit KRX file", "edit_text"),
        Row(TL_MENU_ITEM, KRUNAV_CMD_LOCATE, "Locate", "folder"),
        Row(TL_MENU_ITEM, KRUNAV_CMD_PART_INFORMATION, "Display Part Information", "information"),
        Row(TL_MENU_ITEM, KRUNAV_CMD_ADD_TO_SAVED_SEARCH, "Add to Saved Search", "favorites"),
        Row(TL_MENU_ITEM, KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH, "Delete", "delete"),
        EndRow(),
    };
    return NAV_create_translated_menu(rows);
}

// Hides nothing itself, so the rows come back as created. The two Delete rows carry different ids:
// one deletes the item, the other removes it from the saved search.
TL_menu_entry_s* KRUNAV_build_member_multi_menu() {
    using namespace ZEV::ToolingUI;
    const TL_menu_entry_s rows[] = {
        Row(TL_MENU_ITEM, KRUNAV_CMD_CUT, "##70Cut", "cut"),
        Row(TL_MENU_ITEM, KRUNAV_CMD_COPY, "Copy", "copy"),
        Row(TL_MENU_ITEM, KRUNAV_CMD_DELETE_ITEM, "Delete", "delete"),
        Row(TL_MENU_ITEM, KRUNAV_CMD_ADD_TO_SAVED_SEARCH, "Add to Saved Search", "favorites"),
        Row(TL_MENU_ITEM, KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH, "Delete", "delete"),
        EndRow(),
    };
    return NAV_create_translated_menu(rows);
}

// Returns 0 after storing the brief information and 1 when there was nothing to do: no item,
// information already present, or no description file. A server member is read from its exported
// dataset, others from their own description file.
int KRUNAV_read_krx_brief_information(MemberViewItem* item) {
    if (!item || !item->GetInformationData().IsEmpty()) return 1;
    std::string file;
    if (RTENV_ask_kvmanager_active() && !item->IsRootNativeItem()) {
        if (!KRU_ask_exported_dataset(item->GetPathId().c_str(), "KRX", "", &file)) file.clear();
    } else {
        file = item->GetKrxFile().str();
    }
    if (file.empty()) return 1;
    KRUReuseData data;
    data.SetXmlFile(file.c_str());
    data.SetReadCompData(true);
    data.ReadXmlFile();
    item->SetInformationData(data.GetBriefInformation());
    return 0;
}

namespace {
// Programs and scripts the desktop would run rather than show: an auxiliary entry
// (a web link from the server too) never starts one.
bool IsProgramFile(const std::string& path) {
    static const char* const kRun[] = {".exe", ".com", ".bat", ".cmd", ".msi", ".scr", ".pif", ".vbs", ".vbe",
                                       ".js",  ".jse", ".wsf", ".wsh", ".ps1", ".sh",  ".py",  ".pl",  ".rb",
                                       ".jar", ".lnk", ".url", ".desktop", ".app", ".cpl", ".hta", ".reg"};
    std::string ext = std::filesystem::path(path).extension().string();
    // Lower case lets "Setup.EXE" match ".exe". The characters pass through unsigned char because
    // tolower is undefined for the negative values a non-ASCII byte can have.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (std::any_of(std::begin(kRun), std::end(kRun), [&](const char* e) { return ext == e; })) return true;
    std::error_code ec;
    const auto perms = std::filesystem::status(path, ec).permissions();
    using std::filesystem::perms;
    // If the file's status cannot be read, the extension alone has decided and the answer is
    // false.
    return !ec && (perms & (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none;
}
}  // namespace

// An existing file is opened by the desktop unless it counts as a program; any other text is taken
// as a web address and goes to the browser. Null does nothing.
void KRU_excute_link(const char* link) {
    if (!link) return;
    const std::string text = link;
    if (!text.empty() && CFI_is_file(link)) {
        if (IsProgramFile(text)) {
            UI_error_box("Auxiliary file",
                         KRUNAV__fill_in("'%s' is a program or script: it is not opened.", {text}).c_str());
            return;
        }
        SYSS_ShellExecute_open(link);
        return;
    }
    // The test ignores case and looks at four characters only, so https addresses pass as well; a
    // text without this start gets the http scheme put in front.
    const bool http = text.size() >= 4 && STR_compare_i(text.substr(0, 4).c_str(), "http") == 0;
    HELP_launch_browser((http ? text : "http://" + text).c_str());
}
