#include "memberview/ToolingUI_MemberViewContainerItem.hxx"

#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryUtils.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_file_types.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_utils.hxx"

#include <kvhost/files/cfi.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/ui/launch.hxx>
#include <kvhost/model/partcontext.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>

#include <cerrno>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZEV::ToolingUI {

namespace {

constexpr int kFileTypeTemplate = 7;

TL_menu_entry_s Row(int kind, int id, const char* label, const char* icon) {
    return TL_menu_entry_s{kind, 0, id, nullptr, label, icon, nullptr, nullptr};
}
TL_menu_entry_s EndRow() { return TL_menu_entry_s{TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr}; }

bool IsJournalCode(int code) { return code == CFI_TYPE_JOURNAL_PY || code == CFI_TYPE_JOURNAL_VB || code == CFI_TYPE_JOURNAL_CS; }

void Hide(TL_menu_entry_s* menu, int id) { KRUNAV__mark_menu_item_unavailable(menu, id); }
// Clears the unavailable bit of the top-level rows with the id.
void Show(TL_menu_entry_s* menu, int id) {
    for (int i = 0; menu && menu[i].kind != TL_MENU_END && i < TL_MENU_MAX_ROWS; ++i)
        if (menu[i].id == id) menu[i].state &= ~TL_MENU_STATE_UNAVAILABLE;
}

int LinkCount(MemberViewItem* item) { return std::min(item->GetSpecFileCount(), item->GetSpecFileNameCount()); }

void HandleLink(MemberViewItem* item, int id) {
    const int n = id - KRUNAV_CMD_AUX_LINK_FIRST;
    if (n >= 0 && n < item->GetSpecFileCount()) KRU_excute_link(item->GetSpecFile(n));
}

// Members a refresh made beside the one it answered, by the answered one's tag.
std::unordered_map<tag_t, std::vector<tag_t>>& SettledSiblings() {
    static std::unordered_map<tag_t, std::vector<tag_t>> siblings;
    return siblings;
}

// The HTML page kept next to a part ("part.html", else "part.htm"); empty when none.
std::string HtmlCompanion(const std::string& part) {
    const std::string base = CFI_remove_extension(part.c_str());
    for (int type : {CFI_TYPE_HTML, CFI_TYPE_HTM}) {
        std::string companion;
        if (CFI_add_extension(base.c_str(), type, &companion) == 0 && CFI_ask_file_exist(companion.c_str()) == 0)
            return companion;
    }
    return {};
}

void LeaveFolder(MemberViewItem* item) {
    if (ZEV::OM::Object* parent = item->GetParent(); parent && ZEV::OM::IsSubClass<MemberViewItem>(parent))
        static_cast<MemberViewItem*>(parent)->RemoveChild(item);
    ZEV::OM::OM_delete_object(item);
}

// Moves the shortcut file into the target folder under its own name; the file it
// leads to stays where it is.
int MoveShortcut(MemberViewItem* pasted, MemberViewItem* target, const std::string& shortcut) {
    if (shortcut.empty()) {
        ERROR_lprintf("Not moved %s: the shortcut that led to it is gone\n", pasted->GetPathId().c_str());
        return ENOENT;
    }
    std::string dir, name, destination;
    if (CFI_split_filespec(shortcut.c_str(), &dir, &name) != 0 ||
        CFI_merge_filespec(target->GetPathId().c_str(), name.c_str(), -1, &destination) != 0 || destination.empty())
        return -1;
    if (CFI_ask_file_exist(destination.c_str()) == 0) return -1;
    if (const int r = CFI_copy_file(shortcut.c_str(), destination.c_str(), CFI_COPY_MOVE, -1, -1, nullptr); r != 0) {
        ERROR_lprintf("Failed to paste %s to %s: %s\n", shortcut.c_str(), destination.c_str(),
                      CFI_ask_error_text(r).c_str());
        return r;
    }
    LeaveFolder(pasted);
    return 0;
}

}  // namespace

const char* MemberViewContainerItem::GetPaletteTitle() {
    const int t = GetPartType();
    if (t == 0) return ZEV::System::L10N::LocalizeText("ReuseLibraryPartTypeNormalPart", "Part");
    if (t == 2) return ZEV::System::L10N::LocalizeText("ReuseLibraryPartTypeKEPart", "KE Part");
    if (t >= 0)
        if (KRUNAV_file_type_s* type = KRUNAV_ask_registered_file_type(t)) return type->label ? type->label : "";
    return "";
}

ZEV::UString MemberViewContainerItem::GetIconName() {
    const int t = GetPartType();
    if (t == 0) return "piecepart";
    if (t == 2) return "filter_ke_part";
    if (t >= 0)
        if (KRUNAV_file_type_s* type = KRUNAV_ask_registered_file_type(t)) return type->icon ? type->icon : "";
    return "piecepart";
}

char* MemberViewContainerItem::GetPaletteImage(int) {
    // The host takes the preview out of the part file itself.
    if (!RTENV_ask_kvmanager_active() || IsRootNativeItem()) return SM_string_copy(GetPathId().c_str());
    // No preview of server parts is cached by this host.
    return SM_string_copy("");
}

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
    if (ZEV::Part::Context::GetActiveRootPartTag() == 0)
        command = t == kFileTypeTemplate ? 1 : KRUNAV_CMD_OPEN;
    else
        command = t == kFileTypeTemplate ? 2 : KRUNAV_CMD_ADD_TO_ASSEMBLY;
    OnMenuCommand(app, cell, command, nullptr);
}

void MemberViewContainerItem::OnSelected(MemberViewApp* app, MemberView_cell_t cell, bool selected) {
    MemberViewItem::OnSelected(app, cell, selected);
}

int MemberViewContainerItem::OnPaste(MemberViewItem* pasted, MemberViewItem* target, int mode) {
    if (!pasted || !target) return -1;
    const bool cut = mode == 1;
    // Files land only inside the target's library on disk, and a move takes only
    // what lies inside the member's own library.
    std::string why;
    if (KRUNAV__check_folder_change(target, KRUNAV_folder_change::Contents, &why) != 0) {
        ERROR_lprintf("Not pasted %s to %s: %s\n", pasted->GetPathId().c_str(), target->GetPathId().c_str(),
                      why.c_str());
        return EPERM;
    }
    if (const int rc = cut ? KRUNAV__check_folder_change(pasted, KRUNAV_folder_change::Entry, &why) : 0; rc != 0) {
        UCM_show_message("ReuseLibraryCutItem", 0,
                         ZEV::System::L10N::Localize("ToolingUI_MemberViewContainerItem", "CutReuseItem",
                                                     "Confirm File Cut", "Reuse Library->Item->Cut")
                             .c_str(),
                         why.c_str());
        return rc;
    }
    bool throughShortcut = false;
    const std::string entry = KRUNAV__ask_entry_path(pasted, &throughShortcut);
    // A member reached through a shortcut moves as the shortcut; a copy takes the part it leads to.
    if (cut && throughShortcut) return MoveShortcut(pasted, target, entry);

    // Native libraries only: files are copied next to the target folder's path.
    const std::string source = pasted->GetPathId().str();
    std::string dir, name, destination;
    if (CFI_split_filespec(source.c_str(), &dir, &name) != 0) return -1;
    if (CFI_merge_filespec(target->GetPathId().c_str(), name.c_str(), CFI_TYPE_PART, &destination) != 0 ||
        destination.empty())
        return -1;
    // Replacing an existing part asks the user first; that dialog is not offered here yet.
    if (CFI_ask_file_exist(destination.c_str()) == 0) return -1;
    int r = CFI_copy_file(source.c_str(), destination.c_str(), cut ? 32 : 3, CFI_TYPE_PART, CFI_TYPE_PART, nullptr);
    if (r != 0) {
        ERROR_lprintf("Failed to paste %s to %s: %s\n", source.c_str(), destination.c_str(),
                      CFI_ask_error_text(r).c_str());
        return r;
    }
    // Companions follow the part, each only while the one before it went well.
    const std::string destinationBase = CFI_remove_extension(destination.c_str(), CFI_TYPE_PART);
    const std::string krx = pasted->GetKrxFile().str();
    int krxType = 0;
    if (!krx.empty() && CFI_get_file_type(krx.c_str(), &krxType) == 0 && krxType == CFI_TYPE_KRX &&
        CFI_ask_file_exist(krx.c_str()) == 0) {
        std::string to;
        if (CFI_add_extension(destinationBase.c_str(), CFI_TYPE_KRX, &to) == 0)
            r = CFI_copy_file(krx.c_str(), to.c_str(), cut ? 33 : 1, CFI_TYPE_KRX, CFI_TYPE_KRX, nullptr);
    }
    const std::string html = HtmlCompanion(source);
    if (r == 0 && !html.empty()) {
        int type = 0;
        CFI_get_file_type(html.c_str(), &type);
        std::string to;
        if (CFI_add_extension(destinationBase.c_str(), type, &to) == 0)
            r = CFI_copy_file(html.c_str(), to.c_str(), cut ? 33 : 1, type, type, nullptr);
    }
    if (r != 0) ERROR_lprintf("Failed to paste a companion of %s\n", source.c_str());
    // The part itself went: a cut item leaves its folder.
    if (cut) LeaveFolder(pasted);
    return 0;
}

TL_menu_entry_s* MemberViewContainerItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t cell,
                                                         MemberView_point_t) {
    OnSelected(app, cell, true);
    if (KRUNAV_is_dialog_active()) return nullptr;
    const int t = GetPartType();
    const bool ke = t == 2;
    const bool native = IsRootNativeItem();
    if (t != 0 && t != 2) {
        KRUNAV_file_type_s* type = t >= 0 ? KRUNAV_ask_registered_file_type(t) : nullptr;
        return type && type->popup_menu ? type->popup_menu(this, nullptr) : nullptr;
    }
    if (!HasAuxiliaryFile()) GetAuxiliaryFile();
    TL_menu_entry_s* menu = KRUNAV_build_container_item_menu(this);
    if (!menu) return nullptr;

    if (!ToolingUI_HasPartIndexInformation(this)) Hide(menu, KRUNAV_CMD_PART_INFORMATION);
    Show(menu, KRUNAV_CMD_CREATE_KRX);
    Show(menu, KRUNAV_CMD_EDIT_KRX);
    // This host has no template service: no part keeps its description inside.
    if (ke)
        Hide(menu, KRUNAV_CMD_CREATE_KRX);
    else
        Hide(menu, KRUNAV_CMD_EDIT_KRX);
    if (!IsAddItemToFavoriteAvailable()) Hide(menu, KRUNAV_CMD_ADD_TO_SAVED_SEARCH);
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
    const bool exists = CFI_is_file(path.c_str());
    if (!KRUNAV_IsCloudItem(this) && !exists) {
        for (int id : {KRUNAV_CMD_COPY, KRUNAV_CMD_CUT, KRUNAV_CMD_LOCATE, KRUNAV_CMD_ADD_TO_ASSEMBLY, KRUNAV_CMD_CREATE_KRX, KRUNAV_CMD_EDIT_KRX, KRUNAV_CMD_OPEN,
                       KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH, KRUNAV_CMD_ADD_TO_SAVED_SEARCH})
            Hide(menu, id);
    } else if (!CFI_is_access_permitted(path.c_str(), 2)) {
        Hide(menu, KRUNAV_CMD_CUT);
    }
    if (RTENV_ask_kvmanager_active() && native) {
        if (ZEV::Part::Context::GetActiveWorkPartTag() != 0) Hide(menu, ke ? KRUNAV_CMD_EDIT_KRX : KRUNAV_CMD_CREATE_KRX);
        Hide(menu, KRUNAV_CMD_ADD_TO_ASSEMBLY);
        Hide(menu, KRUNAV_CMD_OPEN);
    }
    if (!app || !app->IsSearchResultView()) Hide(menu, KRUNAV_CMD_LOCATE);
    if (GetInformationData().IsEmpty()) Hide(menu, KRUNAV_CMD_INFORMATION);
    // No CPD subset work part in this host: "Add Component" stays hidden.
    Hide(menu, KRUNAV_CMD_ADD_COMPONENT);
    return menu;
}

TL_menu_entry_s* MemberViewContainerItem::GetMultiObjectContextMenu() {
    if (KRUNAV_is_dialog_active()) return nullptr;
    const TL_menu_entry_s rows[] = {
        Row(TL_MENU_ITEM, KRUNAV_CMD_CUT, "##70Cut", "cut"),
        Row(TL_MENU_ITEM, KRUNAV_CMD_COPY, "Copy", "copy"),
        Row(TL_MENU_ITEM, KRUNAV_CMD_ADD_TO_SAVED_SEARCH, "Add to Saved Search", "favorites"),
        Row(TL_MENU_ITEM, KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH, "Delete", "delete"),
        EndRow(),
    };
    TL_menu_entry_s* menu = NAV_create_translated_menu(rows);
    if (!menu) return nullptr;
    if (GetMemberViewItemFlag() == 1 || IsDeleteItemFromFavoriteAvailable()) {
        Hide(menu, KRUNAV_CMD_COPY);
        Hide(menu, KRUNAV_CMD_CUT);
    }
    if (!IsAddItemToFavoriteAvailable()) Hide(menu, KRUNAV_CMD_ADD_TO_SAVED_SEARCH);
    if (!IsDeleteItemFromFavoriteAvailable()) Hide(menu, KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH);
    return menu;
}

void MemberViewContainerItem::OnMenuCommand(MemberViewApp*, MemberView_cell_t, int id, void* data) {
    const int t = GetPartType();
    const bool inFileTypeRange = id >= KRUNAV_CMD_FIRST_FILE_TYPE && id <= KRUNAV_CMD_LAST_FILE_TYPE;
    if (t != 0 && t != 2) {
        if (id != 2 && inFileTypeRange) {
            HandleLink(this, id);
            return;
        }
        KRUNAV_file_type_s* type = t >= 0 ? KRUNAV_ask_registered_file_type(t) : nullptr;
        if (type && type->menu_command) type->menu_command(id, this, data);
        return;
    }
    if (inFileTypeRange) {
        HandleLink(this, id);
        return;
    }
    // The part commands (add, open, cut, copy, KRX files, locate) come with the shared
    // item operations; until then they do nothing here.
}

bool MemberViewContainerItem::IsDesiredItem(std::vector<int> filterTypes) {
    return MemberViewItem::IsDesiredItem(std::move(filterTypes));
}

MemberViewItem* MemberViewContainerItem::Refresh() {
    if (ZEV::OM::IsSubClass<MemberViewFolderItem>(this) || GetPartType() != -1) return nullptr;
    const std::string path = GetPathId().str();
    ZEV::OM::Object* parent = GetParent();
    // A managed member is settled from its server object, which this host never holds.
    if (RTENV_ask_kvmanager_active() && !IsRootNativeItem()) return nullptr;

    int code = 0;
    CFI_get_file_type(path.c_str(), &code);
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
    for (int i = 1; first && i < count; ++i) {
        if (!items[i] || !ZEV::OM::IsSubClass<MemberViewItem>(items[i])) continue;
        if (parent && ZEV::OM::IsSubClass<MemberViewItem>(parent)) static_cast<MemberViewItem*>(parent)->AddChild(items[i]);
        siblings.push_back(items[i]->Tag());
    }
    if (!siblings.empty()) SettledSiblings()[first->Tag()] = std::move(siblings);
    SM_free(items);
    return first;
}

}  // namespace ZEV::ToolingUI

using ZEV::ToolingUI::MemberViewItem;

std::vector<MemberViewItem*> KRUNAV__take_settled_siblings(MemberViewItem* item) {
    std::vector<MemberViewItem*> out;
    if (!item) return out;
    auto& all = ZEV::ToolingUI::SettledSiblings();
    auto it = all.find(item->Tag());
    if (it == all.end()) return out;
    for (tag_t t : it->second)
        if (MemberViewItem* sibling = ZEV::OM::TagToTypedPointer<MemberViewItem>(t)) out.push_back(sibling);
    all.erase(it);
    return out;
}

KRUNAV_auxiliary_file_row::KRUNAV_auxiliary_file_row(MemberViewItem* item) {
    using namespace ZEV::ToolingUI;
    const int links = item ? LinkCount(item) : 0;
    if (links >= 2) {
        m_labels.reserve(static_cast<std::size_t>(links));
        int web = 0;
        for (int n = 0; n < links && KRUNAV_CMD_AUX_LINK_FIRST + n <= KRUNAV_CMD_AUX_LINK_LAST; ++n) {
            if (CFI_is_file(item->GetSpecFile(n))) {
                m_labels.push_back(CFI_get_simple_name(item->GetSpecFileName(n), -1));
            } else {
                m_labels.push_back(KRUNAV__link_label(++web, item->GetSpecFileName(n)));
            }
        }
        for (std::size_t n = 0; n < m_labels.size(); ++n)
            m_sub.push_back(Row(TL_MENU_ITEM, KRUNAV_CMD_AUX_LINK_FIRST + static_cast<int>(n), m_labels[n].c_str(), nullptr));
        m_sub.push_back(EndRow());
    }
    m_row = Row(links >= 2 ? TL_MENU_CASCADE : TL_MENU_ITEM, KRUNAV_CMD_AUX_FILE, "Auxiliary file", nullptr);
    if (links == 0) m_row.state = TL_MENU_STATE_UNAVAILABLE;
    if (links >= 2) m_row.sub_menu = m_sub.data();
}

TL_menu_entry_s* KRUNAV_build_container_item_menu(MemberViewItem* item) {
    if (!item) return nullptr;
    using namespace ZEV::ToolingUI;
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

int KRUNAV_read_krx_brief_information(MemberViewItem* item) {
    if (!item || !item->GetInformationData().IsEmpty()) return 1;
    // Reading the brief information needs the host's description-file reader, which
    // this host does not offer yet: there is nothing to read.
    return 1;
}

void KRU_excute_link(const char* link) {
    if (!link || !*link) return;
    if (CFI_is_file(link)) {
        SYSS_ShellExecute_open(link);
        return;
    }
    std::string url = link;
    if (url.rfind("http", 0) != 0) url = "http://" + url;
    HELP_launch_browser(url.c_str());
}
