/*
 * Lets a part or document of the CADENAS catalog be shown, dragged, inserted, opened and located
 * from the member view. Information data on an item makes it a document, which can only be viewed;
 * without it the item is a part, known to CadenasManager by its relative path. Several operations
 * first register that path with its parent through RegisterProject and then query the manager.
 * Insert and OnDragStart both fill a drag record whose part name is the relative path, and Locate
 * walks the navigator tree down to the folder that lists the part. The free functions at the end
 * make items from catalog data and check paths.
 */
#include "libraries/managed/ToolingUI_MemberViewCadenasItem.hxx"

#include "libraries/managed/ToolingUI_MemberViewFolderCadenasItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_types.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/assyui.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/reuse/cadenas.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/uitools.hxx>
#include <kvhost/ui/working.hxx>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace ZEV::ToolingUI {

namespace {

using ZEV::Tooling::CadenasConfiguration;
using ZEV::Tooling::CadenasManager;

constexpr int kInsert = 56386;
constexpr int kOpen = KRUNAV_CMD_OPEN;
constexpr int kLocate = KRUNAV_CMD_LOCATE;
constexpr int kInformation = 56432;
constexpr int kNotSafe = 3860083;
constexpr int kNoVariants = 3860155;
constexpr const char* kTitle = "CADENAS Library";

TL_menu_entry_s Row(int id, const char* label, const char* icon) {
    return TL_menu_entry_s{TL_MENU_ITEM, 0, id, nullptr, label, icon, nullptr, nullptr};
}

// Flags are added to the row's state, so rows marked for one reason stay marked when another check
// follows. A null menu is ignored.
void SetState(TL_menu_entry_s* menu, int id, int state) {
    for (int i = 0; menu && i < TL_MENU_MAX_ROWS && menu[i].kind != TL_MENU_END; ++i)
        if (menu[i].id == id) menu[i].state |= state;
}

// When the interface is missing or of another type, the session counts as not blocking.
bool SessionBlocks() {
    auto* session = dynamic_cast<ZEV::VQOpen::Session*>(JA_ask_unjournalled_interface("VQOpen.Session"));
    return session && session->AskStateFlag();
}

// The part path goes into a field of 1156 characters: a longer one would name
// another project once cut, so it is refused.
bool FitsPartField(const std::string& path) {
    // Characters and bytes are checked separately, because one UTF-8 character can take up to four
    // bytes: a path within the character limit may still be too long for the buffer. The strict
    // comparison leaves room for the terminating zero.
    if (kvhost::utf8::Length(path) <= KRUNAV_drag_data_s::kPartNameChars &&
        path.size() < KRUNAV_drag_data_s::kTextSize)
        return true;
    UI_error_box(kTitle, ("The catalog part path is longer than " + std::to_string(KRUNAV_drag_data_s::kPartNameChars) +
                          " characters: the part is not placed.")
                             .c_str());
    return false;
}

// Callers run FitsPartField first, so the path is not cut here.
void CopyPartPath(KRUNAV_drag_data_s* record, const std::string& path) {
    kvhost::utf8::CopyToField(record->part_name, sizeof record->part_name, path, KRUNAV_drag_data_s::kPartNameChars);
}

bool IsWebAddress(const std::string& text) {
    auto starts = [&](const char* lead) {
        const std::size_t n = std::strlen(lead);
        return text.size() > n && STR_compare_i(text.substr(0, n).c_str(), lead) == 0;
    };
    return starts("http://") || starts("https://");
}

// The file must exist as a regular file; the error code overload keeps a failing lookup from
// throwing and gives false. After that the type the host reports decides, and for types not listed
// the extension.
bool IsDocumentFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    int type = CFI_TYPE_UNKNOWN;
    if (CFI_get_file_type(path.c_str(), &type) != 0) return false;
    switch (type) {
    case CFI_TYPE_PDF: case CFI_TYPE_HTM: case CFI_TYPE_HTML: case CFI_TYPE_DOC: case CFI_TYPE_DOCX:
    case CFI_TYPE_XLS: case CFI_TYPE_XLSX: case CFI_TYPE_XLSM:
        return true;
    default: {
        // Plain text has no type number of its own.
        const std::string ext = std::filesystem::path(path).extension().string();
        return STR_compare_i(ext.c_str(), ".txt") == 0;
    }
    }
}

// Empty pieces are kept and there is at least one piece: "a//b" gives "a", "" and "b", and an
// empty text gives one empty piece.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = path.find('/', start);
        parts.push_back(path.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

KRUNAVNode* NodeOfItem(TL_tree_list* tree, TL_item_s* item) {
    ZEV::OM::Object* node = item ? TL_ask_node_of_item(tree, item) : nullptr;
    return ZEV::OM::IsSubClass<KRUNAVNode>(node) ? static_cast<KRUNAVNode*>(node) : nullptr;
}

MemberViewItem* MemberOf(TL_tree_list* tree, TL_item_s* item) {
    KRUNAVNode* node = NodeOfItem(tree, item);
    ZEV::OM::Object* object = node ? node->AskObject() : nullptr;
    return ZEV::OM::IsSubClass<MemberViewItem>(object) ? static_cast<MemberViewItem*>(object) : nullptr;
}

}  // namespace

void MemberViewCadenasItem::InitCreate(tag_t tag) { MemberViewItem::InitCreate(tag); }

bool MemberViewCadenasItem::IsDocument() { return !GetInformationData().IsEmpty(); }

// Links the project to the parent path of this item's virtual path. It is called ahead of lookups
// and commands that name the project, and does nothing without a manager.
void MemberViewCadenasItem::RegisterProject(const ZEV::UString& project) {
    if (CadenasManager* client = CadenasManager::GetInstance())
        client->AddPrjToParentMap(project, client->GetParentPath(GetVirtualPath()));
}

char* MemberViewCadenasItem::AskItemText(ZEV::NAV_column* column) {
    if (!column) return nullptr;
    switch (column->ask_type()) {
    case 0: return SM_string_copy(GetDescriptiveName().GetLocaleText().c_str());
    case 1: return SM_string_copy(GetPaletteTitle());
    default: return nullptr;
    }
}

ZEV::UString MemberViewCadenasItem::GetIconName() { return "userdefined_sc"; }

// The text for a part lives in one static string that the next call overwrites, so a caller that
// keeps it must copy it, as AskItemText does.
const char* MemberViewCadenasItem::GetPaletteTitle() {
    if (IsDocument()) return "Information";
    static std::string title;   // a thread-local one with a destructor upsets LeakSanitizer at exit
    title = ZEV::System::L10N::Localize("ToolingUI_MemberViewCadenasItem", "CadenasPartTypeName", "CADENAS Part",
                                        "Reuse Library-> Navigator-> Member View")
                .str();
    return title.c_str();
}

// An image file already known wins. Otherwise the preview is downloaded, but not during event 2,
// while responses are stopped, or without a preview address. The request is made with one-element
// lists, so the first entry of the answer is this item's image. Null means there is no image.
char* MemberViewCadenasItem::GetPaletteImage(int) {
    if (const std::string image = GetImageFile(); !image.empty()) return SM_string_copy(image.c_str());
    CadenasManager* client = CadenasManager::GetInstance();
    if (!client || client->GetCurrentEvent() == 2 || client->GetStopResponse()) return nullptr;
    const ZEV::UString url = GetPreviewUrlRelativePath();
    if (url.IsEmpty()) return nullptr;
    const std::vector<ZEV::UString> images = client->DownloadPreviewImages(
        client->GetParentPath(GetVirtualPath()), {GetRelativePath()}, {url}, {ZEV::UString()}, ZEV::UString());
    if (images.empty() || images.front().IsEmpty()) return nullptr;
    return SM_string_copy(images.front().c_str());
}

void MemberViewCadenasItem::OnSelected(MemberViewApp* app, MemberView_cell_t cell, bool selected) {
    MemberViewItem::OnSelected(app, cell, selected);
}

// Appends to the list and leaves its present entries in place; a project the manager does not know
// adds nothing.
void MemberViewCadenasItem::GetAttributes(std::vector<ZEV::UString>& list) {
    RegisterProject(GetRelativePath());
    CadenasManager* client = CadenasManager::GetInstance();
    const ZEV::Tooling::CadenasPrjInfo* info = client ? client->FindPrjInfo(GetRelativePath()) : nullptr;
    if (info) list.insert(list.end(), info->attributes.begin(), info->attributes.end());
}

// Goes through OnMenuCommand, so the default action and the menu rows run the same code. It does
// nothing while a dialog is active or when the path id is empty.
void MemberViewCadenasItem::OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) {
    RegisterProject(GetPathId());
    if (KRUNAV_is_dialog_active() || GetPathId().IsEmpty()) return;
    // Insert places into the work part: a displayed part without one would take nothing.
    OnMenuCommand(app, cell, CONTEXT_ask_work_part() != NULL_TAG ? kInsert : kOpen, nullptr);
}

// The item is selected even when no menu follows. Locate is offered only in a search result view.
// For a document all rows but Information are unavailable, and for a part Information is. In an
// ordinary listing without a work part, a part is therefore left with Open alone.
TL_menu_entry_s* MemberViewCadenasItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t, MemberView_point_t) {
    if (app && ZEV::OM::OM_valid_pointer(app)) app->SelectItem(this);
    if (KRUNAV_is_dialog_active() || SessionBlocks() || !UI_PAL_check_safe_to_open_part()) return nullptr;
    const TL_menu_entry_s rows[] = {
        Row(kInsert, "##23Insert", "paste"),
        Row(kOpen, "##53Open", "comp_open"),
        Row(kLocate, "Locate", "folder"),
        Row(kInformation, "Information", "prod_def_info"),
        TL_menu_entry_s{TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    TL_menu_entry_s* menu = NAV_create_translated_menu(rows);
    if (!menu) return nullptr;
    if (!(app && ZEV::OM::OM_valid_pointer(app) && app->IsSearchResultView()))
        SetState(menu, kLocate, TL_MENU_STATE_UNAVAILABLE);
    if (IsDocument()) {
        for (int id : {kInsert, kOpen, kLocate}) SetState(menu, id, TL_MENU_STATE_UNAVAILABLE);
    } else {
        SetState(menu, kInformation, TL_MENU_STATE_UNAVAILABLE);
    }
    if (CONTEXT_ask_work_part() == NULL_TAG) SetState(menu, kInsert, TL_MENU_STATE_UNAVAILABLE);
    return menu;
}

void MemberViewCadenasItem::OnMenuCommand(MemberViewApp* app, MemberView_cell_t, int id, void*) {
    // An app pointer that is no longer valid is treated like a missing one and replaced by the
    // current member view.
    if (app && !ZEV::OM::OM_valid_pointer(app)) app = nullptr;
    if (!app) app = GetMemberViewApp();
    RegisterProject(GetRelativePath());
    switch (id) {
    case kInsert: Insert(app); return;
    case kOpen: Open(); return;
    case kLocate: LocateCatalogPart(app, this); return;
    case kInformation: Information(); return;
    default: return;
    }
}

void MemberViewCadenasItem::Insert(MemberViewApp*) {
    const tag_t work = CONTEXT_ask_work_part();
    if (work == NULL_TAG) return;
    if (!KRUNAV_IsAssembliesApplicationOn()) {
        KRU_display_error(kNotSafe);
        return;
    }
    const std::string path = GetRelativePath().GetLocaleText();
    if (!FitsPartField(path)) return;
    auto record = std::make_unique<KRUNAV_drag_data_s>();
    // Zeroed first, so fields that KRUNAV_get_drag_data does not fill are 0. The part path is
    // copied after that call because it has to replace whatever part name the call left in the
    // record.
    std::memset(record.get(), 0, sizeof(KRUNAV_drag_data_s));
    KRUNAV_get_drag_data(this, record.get());
    CopyPartPath(record.get(), path);
    record->native_root = IsRootNativeItem() ? 1 : 0;
    double origin[3] = {0.0, 0.0, 0.0};
    KRUNAV_cadenas_part_drop(record.get(), NULL_TAG, origin, work);
}

// The variants come from the manager's project info, so an unknown project and one without
// variants end in the same message. The record points at that info while the selection command
// runs.
void MemberViewCadenasItem::Open() {
    CadenasManager* client = CadenasManager::GetInstance();
    const ZEV::Tooling::CadenasPrjInfo* info = client ? client->FindPrjInfo(GetRelativePath()) : nullptr;
    if (!info || info->variants.empty()) {
        KRU_display_error(kNoVariants);
        return;
    }
    UICompSelectPart_data_s record;
    record.info = info;
    // Only a result of -2 goes on, and only when the chosen variant differs from the current one.
    // The part is opened when the manager finds it and fills in its path.
    if (UIFW_create_command(UICOMP_SELECT_PART_CLASS, nullptr, &record) != -2) return;
    if (record.current.str() == record.chosen.str()) return;
    ZEV::UString part;
    if (client->IsPartExistForNB(GetRelativePath(), record.chosen, &part))
        KRUNAV_open_and_display_part(part.c_str(), !RTENV_ask_kvmanager_active());
}

// The text is handed to KRU_excute_link only when it is a web address or an existing document
// file. Anything else, a directory for instance, is logged and not opened.
void MemberViewCadenasItem::Information() {
    const std::string link = GetInformationData().str();
    if (IsWebAddress(link) || IsDocumentFile(link)) {
        KRU_excute_link(link.c_str());
        return;
    }
    ERROR_lprintf("CADENAS Library: '%s' is neither a document nor a web address: not opened\n", link.c_str());
}

DDM_droptype_t MemberViewCadenasItem::OnDragStart(MemberView_cell_t cell, int* count, char*** formats, int** sizes,
                                                  void*** data) {
    const DDM_droptype_t type = MemberViewItem::OnDragStart(cell, count, formats, sizes, data);
    // Takes back what the base method prepared: the entries are freed before the arrays that hold
    // them, the out parameters are reset, and the dragged item is cleared so that the view does
    // not keep a drag that never starts.
    auto drop = [&] {
        for (int i = 0; count && formats && data && i < *count; ++i) {
            SM_free((*formats)[i]);
            SM_free((*data)[i]);
        }
        if (formats) SM_free(*formats);
        if (sizes) SM_free(*sizes);
        if (data) SM_free(*data);
        if (count) *count = 0;
        if (formats) *formats = nullptr;
        if (sizes) *sizes = nullptr;
        if (data) *data = nullptr;
        if (MemberViewApp* app = GetMemberViewApp()) app->SetDraggedItem(nullptr);
        return DDM_droptype_none;
    };
    if (type == DDM_droptype_none) return type;
    // These refusals come after the base call, so they must leave through drop; a plain return
    // would hand the caller a prepared drag.
    if (IsDocument()) return drop();
    const std::string path = GetRelativePath().GetLocaleText();
    if (!FitsPartField(path)) return drop();
    CadenasManager* client = CadenasManager::GetInstance();
    // Items made from a web search ask the file service for their preview images here, before the
    // project is registered.
    if (GetIsWebSearchItem() && client)
        if (auto* service = ZEV::Tooling::CadenasFileService::GetInstance())
            service->RetrievePreviewImages(client->GetParentPath(GetVirtualPath()), {GetRelativePath()},
                                           {ZEV::UString()}, {ZEV::UString()}, ZEV::UString(), 1);
    RegisterProject(GetRelativePath());
    // The first data block is the drag record. Its part name is overwritten with the relative
    // path, as in Insert, so a dragged part and an inserted one carry the same name.
    if (count && *count > 0 && data && *data && (*data)[0])
        CopyPartPath(static_cast<KRUNAV_drag_data_s*>((*data)[0]), path);
    return type;
}

// Finds the catalog's root in the navigator, makes sure the vendor is shown, walks down the
// folders of the project path, selects the last folder and then selects the part in the member
// view. A step that finds nothing ends the search quietly.
void MemberViewCadenasItem::LocateCatalogPart(MemberViewApp* app, MemberViewCadenasItem* item) {
    if (!app || !ZEV::OM::OM_valid_pointer(app) || !item || !ZEV::OM::OM_valid_pointer(item)) return;
    KRUNAVNavBase* navigator = app->GetHierarchyViewApp();
    CadenasManager* client = CadenasManager::GetInstance();
    if (!navigator || !ZEV::OM::OM_valid_pointer(navigator) || !client) return;
    ZEV::Tooling::CadenasEventScope scope(4);
    // The item may go with the member view: what is needed of it is taken now.
    const std::string relative = item->GetRelativePath().str();
    const std::string virtualPath = item->GetVirtualPath().str();
    const std::string pathId = CadenasConfiguration::GetInstance()->GetPathIdByVirtPath(item->GetVirtualPath()).str();

    TL_tree_list* tree = navigator->AskTree();
    if (!tree) return;
    TL_item_s* root = TL_null_item;
    // The first top-level item with the CADENAS rule type is taken as the catalog's root.
    for (TL_item_s* top = TL_ask_first_root_item(tree); top && !root; top = TL_ask_next_sibling(tree, top))
        if (MemberViewItem* member = MemberOf(tree, top); member && member->GetRuleType() == KRUNAV_ROOT_NODE_CADENAS)
            root = top;
    if (!root) return;
    // With the manager active, a project that the file service cannot find ends the search here,
    // before the tree or the member view is changed.
    if (RTENV_ask_kvmanager_active())
        if (auto* service = ZEV::Tooling::CadenasFileService::GetInstance())
            if (service->FindPrjItem(ZEV::UString(relative)).IsEmpty()) return;

    ZEV::Tooling::CadenasVendor* vendor = client->GetVendorByPrj(ZEV::UString(relative));
    // The vendor may be unknown because the vendor list has not been requested yet, so the list is
    // requested once and the lookup repeated.
    if (!vendor) {
        client->GetVendors(0);
        vendor = client->GetVendorByPrj(ZEV::UString(relative));
    }
    if (!vendor) return;
    // A hidden vendor is switched on and the root refreshed, because the walk below can only find
    // folders that are in the tree.
    if (!vendor->m_isShow) {
        vendor->m_isShow = true;
        if (KRUNAVNode* node = NodeOfItem(tree, root)) node->RefreshNode(tree, root);
    }
    // The member view is emptied only once project and vendor are known. From here on the item
    // itself may be gone, so the code below uses only the strings copied at the start.
    app->Clear();
    app->UnloadCurrentItems(-1);
    // A root that was never expanded is expanded now, ahead of the walk through its children.
    if (!TL_ask_item_state(tree, root, TL_state_expanded_before)) TL_expand_item(tree, root, TL_expand);

    std::vector<std::string> parts = SplitPath(relative);
    const std::string vendorPath = vendor->m_path;
    // A vendor path of several levels is one folder in the tree. With vendor path "cat/v1" and
    // project "v1/bolts/p", the piece "v1" matches, the pieces become "cat/v1", "bolts" and "p",
    // and the walk looks for "cat/v1" and then "cat/v1/bolts". A vendor path without a slash
    // leaves the pieces as they are.
    if (vendorPath.find('/') != std::string::npos) {
        const std::string last = vendorPath.substr(vendorPath.rfind('/') + 1);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (STR_compare_i(parts[i].c_str(), last.c_str()) != 0) continue;
            // The vendor's full path stands for everything up to the match.
            std::vector<std::string> replaced{vendorPath};
            replaced.insert(replaced.end(), parts.begin() + static_cast<std::ptrdiff_t>(i) + 1, parts.end());
            parts = std::move(replaced);
            break;
        }
    }

    TL_item_s* current = root;
    std::string prefix;
    // The last piece is the part, not a folder, so the loop stops before it; a path of one piece
    // stays at the root. The prefix grows by one piece per level because folders are compared by
    // their full virtual path.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        prefix = i == 0 ? parts[i] : prefix + "/" + parts[i];
        TL_item_s* match = TL_null_item;
        for (TL_item_s* child = TL_ask_first_child(tree, current, true); child && !match;
             child = TL_ask_next_sibling(tree, child)) {
            MemberViewItem* member = MemberOf(tree, child);
            if (ZEV::OM::IsSubClass<MemberViewFolderCadenasItem>(member) &&
                STR_compare_i(static_cast<MemberViewFolderCadenasItem*>(member)->GetVirtualPath().c_str(),
                              prefix.c_str()) == 0)
                match = child;
        }
        if (!match) return;
        current = match;
    }

    ZEV::Tooling::CadenasEventScope listing(0);
    TL_select_item(tree, current, true);
    if (MemberViewItem* folder = MemberOf(tree, current)) {
        int n = 0;
        ZEV::OM::Object** children = nullptr;
        // The call is made for its effect on the folder; the returned array is not needed and is
        // freed at once.
        folder->AskChildren(&n, &children);
        SM_free(children);
    }
    // The vector is owned and freed here, the items in it are not.
    std::unique_ptr<std::vector<MemberViewItem*>> items(app->GetItemsMap());
    if (!items) return;
    for (std::size_t i = 0; i < items->size(); ++i) {
        MemberViewItem* member = (*items)[i];
        if (!member) continue;
        // A search result's path id is its project path; a listed part's is made from its virtual path.
        const std::string own = member->GetPathId().str();
        if (own != relative && own != pathId) continue;
        // The position passed is counted from 1, so the item at index 0 asks for 1. The page is
        // changed before the item is selected on it.
        app->GoToItemPage(static_cast<int>(i) + 1);
        app->SelectItem(member);
        return;
    }
    (void)virtualPath;
}

}  // namespace ZEV::ToolingUI

using namespace ZEV::ToolingUI;

// Kind 1 makes a folder, kind 2 a part, and another kind gives null. Null texts become empty ones.
// The virtual path also serves as the relative path, and the path id is derived from it.
MemberViewItem* KRUNAV_create_item_for_cadenas(const char*, const char* virtualPath, const char* displayName,
                                               const char* previewUrl, int kind) {
    const ZEV::UString path(virtualPath ? virtualPath : "");
    const ZEV::UString name(displayName ? displayName : "");
    const ZEV::UString pathId = CadenasConfiguration::GetInstance()->GetPathIdByVirtPath(path);
    if (kind == 1) {
        MemberViewFolderCadenasItem* item = MemberViewFolderCadenasItemFactory::Create(NULL_TAG);
        item->SetVirtualPath(path);
        item->SetRelativePath(path);
        item->SetDescriptiveName(name);
        item->SetPathId(pathId);
        item->SetRuleType(KRUNAV_ROOT_NODE_CADENAS);
        return item;
    }
    if (kind == 2) {
        MemberViewCadenasItem* item = MemberViewCadenasItemFactory::Create(NULL_TAG);
        item->SetPartType(KRUNAV_FILE_TYPE_CADENAS_PART);
        item->SetPreviewUrlRelativePath(ZEV::UString(previewUrl ? previewUrl : ""));
        // This flag makes OnDragStart request the preview images for the part.
        item->SetIsWebSearchItem(true);
        item->SetVirtualPath(path);
        item->SetRelativePath(path);
        item->SetDescriptiveName(name);
        item->SetPathId(pathId);
        item->SetRuleType(KRUNAV_ROOT_NODE_CADENAS);
        return item;
    }
    return nullptr;
}

bool KRUNAV_check_is_cadenas_item(ZEV::OM::Object* item) {
    return item && ZEV::OM::OM_valid_pointer(item) &&
           (ZEV::OM::IsSubClass<MemberViewCadenasItem>(item) || ZEV::OM::IsSubClass<MemberViewFolderCadenasItem>(item));
}

// Accepts a non-empty path that does not start with a slash, holds no backslash and has no ".."
// piece. Whole pieces are compared, so "a/../b" is refused while "a..b" passes.
bool KRUNAV_is_safe_cadenas_path(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    for (const std::string& part : SplitPath(path))
        if (part == "..") return false;
    return true;
}

// Both paths are made canonical first, which resolves ".." and symbolic links and also works when
// the end of the path does not exist yet. An error while resolving gives false.
bool KRUNAV_is_inside_cadenas_directory(const std::string& path, const std::string& directory) {
    if (path.empty() || directory.empty()) return false;
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::weakly_canonical(directory, ec);
    if (ec) return false;
    const std::filesystem::path own = std::filesystem::weakly_canonical(path, ec);
    if (ec) return false;
    const std::string d = dir.string(), p = own.string();
    // The character after the prefix must be a separator: for the directory "/tmp/cat",
    // "/tmp/cat/x" is inside, but "/tmp/catalog" has an "a" at index 8 and is not. The directory
    // itself does not count as inside.
    return p.size() > d.size() && p.compare(0, d.size(), d) == 0 && p[d.size()] == '/';
}
