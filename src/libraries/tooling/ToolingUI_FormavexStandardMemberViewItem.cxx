/*
 * Implements the tree item of the tooling standard-part libraries, which stands for a library, a
 * catalog, a classification or a part depending on its node type. An item finds its library,
 * catalog and classification by walking up its parents, or from the saved search when it came from
 * one. FindRecord combines these names into a part record, from which the palette image and the
 * selection preview are taken. Selecting an item also loads its information text, which the
 * context menu relies on, and OnMenuCommand carries out what the menu and the default action ask
 * for. Previews of parts held by the managed server come from the function at the end.
 */
#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"

#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryUtils.hxx"
#include "libraries/tooling/ToolingUI_KRUNAVStandardPartUtils.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_startup.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "memberview/ToolingUI_InformationDialog.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "search/ToolingUI_ReuseSearchService.hxx"

#include <kvhost/core/l10n.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/reuse/tooling.hxx>
#include <kvhost/reuse/toolingparts.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/selection.hxx>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {
using ZEV::ToolingUI::FormavexStandardMemberViewItem;

// Command ids link the menus to their handler: the menu builders put them in the rows, and
// OnMenuCommand receives the id of the chosen row.
constexpr int kOpen = 56331;
constexpr int kLocate = 56333;
constexpr int kInformation = 56384;
constexpr int kInsert = 56386;
constexpr int kAuxiliary = 56445;
constexpr int kPartInformation = 56403;
constexpr int kAddToSaved = 56424;
constexpr int kDeleteSaved = 56425;

FormavexStandardMemberViewItem* AsTooling(ZEV::OM::Object* o) {
    return ZEV::OM::IsSubClass<FormavexStandardMemberViewItem>(o) ? static_cast<FormavexStandardMemberViewItem*>(o)
                                                                 : nullptr;
}

// Allocates one byte more than the text for the terminating zero. The block comes from SM_alloc,
// so it must be released with SM_free and not with delete.
char* Copy(const std::string& text) {
    char* out = static_cast<char*>(SM_alloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// The ".bmp" beside a part file: its name's ".prt" (any case) replaced; empty
// when the file name has none.
std::string BitmapOf(const std::string& partFile) {
    const std::size_t slash = partFile.rfind(CFI_DIRECTORY_SEPARATOR_CHAR);
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    // Only the file name is searched, so a directory called "old.prt" does no harm. Lowering the
    // case keeps the length, so a position found in the copy is valid in partFile too.
    std::string lower = partFile.substr(nameAt);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::size_t at = lower.find(".prt");
    if (at == std::string::npos) return {};
    // With "/" as separator, "lib/Pin.PRT" has nameAt 4 and at 3, so the first 7 characters
    // "lib/Pin" are kept and the result is "lib/Pin.bmp".
    return partFile.substr(0, nameAt + at) + ".bmp";
}

bool HasPrt(const std::string& file) { return !BitmapOf(file).empty(); }

// Storage kinds held by the managed server.
bool IsManagedStorage(int storage) { return storage == 3 || storage == 4; }

// At most this many auxiliary rows: their ids stay in their block.
constexpr int kMaxAuxiliaryRows = KRUNAV_CMD_AUX_LINK_LAST - KRUNAV_CMD_AUX_LINK_FIRST + 1;

int AuxiliaryCount(FormavexStandardMemberViewItem* item) {
    // The smallest of the three counts, so each row has both a file and a name, and its id stays
    // in the block. With 5 files and 3 names the answer is 3.
    return std::min({item->GetSpecFileCount(), item->GetSpecFileNameCount(), kMaxAuxiliaryRows});
}

}  // namespace

namespace ZEV::ToolingUI {

void FormavexStandardMemberViewItem::InitCreate(tag_t tag) {
    // The base class sets itself up first, so the values below are the ones that remain.
    MemberViewItem::InitCreate(tag);
    // Node types as used below: 1 is a catalog, 2 a classification and 3 a part; a new item starts
    // as none of these.
    SetNodeType(0);
    SetWizardType(0);
    SetComponentType(2);
}

// Climbs until the parent is no longer an item of this class. The item reached is the library
// itself: its descriptive name and path id identify the library.
const FormavexStandardMemberViewItem* FormavexStandardMemberViewItem::Top() const {
    const FormavexStandardMemberViewItem* top = this;
    while (FormavexStandardMemberViewItem* up = AsTooling(top->GetParent())) top = up;
    return top;
}

// A saved-search item answers from the saved search, not from its parents.
bool FormavexStandardMemberViewItem::IsSavedSearchItem() const { return GetMemberViewItemFlag() == 3; }

ZEV::UString FormavexStandardMemberViewItem::GetLibraryName() const {
    // The const_cast is needed because this const method calls getters on the item that are not
    // const.
    auto* self = const_cast<FormavexStandardMemberViewItem*>(this);
    if (IsSavedSearchItem())
        return KRUNAV_get_library_name_for_favorite_item(self->GetDescriptiveName(), ToolingUI_GetPathIdForSavedSearch(self));
    return const_cast<FormavexStandardMemberViewItem*>(Top())->GetDescriptiveName();
}

ZEV::UString FormavexStandardMemberViewItem::GetLibraryPath() const {
    auto* self = const_cast<FormavexStandardMemberViewItem*>(this);
    if (IsSavedSearchItem())
        return KRUNAV_get_library_path_for_favorite_item(self->GetDescriptiveName(), ToolingUI_GetPathIdForSavedSearch(self));
    return const_cast<FormavexStandardMemberViewItem*>(Top())->GetPathId();
}

ZEV::UString FormavexStandardMemberViewItem::GetCatalogName() const {
    auto* self = const_cast<FormavexStandardMemberViewItem*>(this);
    if (IsSavedSearchItem())
        return KRUNAV_get_catalog_name_for_favorite_item(self->GetDescriptiveName(), ToolingUI_GetPathIdForSavedSearch(self));
    // Starts at the item itself, so a catalog answers with its own name and anything below it with
    // that of the nearest catalog above. An item above catalog level gets an empty string.
    for (const FormavexStandardMemberViewItem* at = this; at; at = AsTooling(at->GetParent()))
        if (at->GetNodeType() == 1) return const_cast<FormavexStandardMemberViewItem*>(at)->GetDescriptiveName();
    return {};
}

ZEV::UString FormavexStandardMemberViewItem::GetClassificationName() const {
    auto* self = const_cast<FormavexStandardMemberViewItem*>(this);
    if (IsSavedSearchItem())
        return KRUNAV_get_classification_name_for_catalog_item(self->GetDescriptiveName(),
                                                               ToolingUI_GetPathIdForSavedSearch(self));
    if (GetNodeType() == 2) return self->GetDescriptiveName();
    // Only the direct parent is looked at. A part placed right under a catalog therefore has no
    // classification name.
    if (GetNodeType() == 3)
        if (FormavexStandardMemberViewItem* up = AsTooling(GetParent()); up && up->GetNodeType() == 2)
            return up->GetDescriptiveName();
    return {};
}

// The localized titles are kept in m_paletteTitle because the caller gets a bare pointer. That
// pointer holds only until a later call writes the member again, so copy the text if it must last.
const char* FormavexStandardMemberViewItem::GetPaletteTitle() {
    switch (GetWizardType()) {
    case 1: return "Formavex Part Library";
    case 4: return "Electrode Part Library";
    case 2:
        m_paletteTitle = ZEV::System::L10N::Localize("ToolingUI_FormavexStandardMemberViewItem", "ProgressiveDiePartLibrary",
                                                    "Progressive Die Part Library", "Tooling:Zorpal->BackingPad")
                             .str();
        return m_paletteTitle.c_str();
    case 5:
        m_paletteTitle = ZEV::System::L10N::Localize("ToolingUI_FormavexStandardMemberViewItem", "EngineeringDiePartLibrary",
                                                    "Engineering Die Part Library", "Tooling:Zorpal->BackingPad")
                             .str();
        return m_paletteTitle.c_str();
    case 6:
        m_paletteTitle =
            ZEV::System::L10N::Localize("ToolingUI_FormavexStandardMemberViewItem", "PressureDieCastingPartLibrary",
                                        "Pressure Die Casting Part Library", "Tooling:Mirlox->BackingPad")
                .str();
        return m_paletteTitle.c_str();
    default: return "";
    }
}

// The library is chosen by wizard type, data type, name and path; the record in it by catalog name
// and the item's own name. Use the record only when the answer is true.
bool FormavexStandardMemberViewItem::FindRecord(ZEV::Tooling::SingleStandardPartInformation& record) const {
    auto* self = const_cast<FormavexStandardMemberViewItem*>(this);
    ZEV::Tooling::StandardPartClientData* library = ZEV::Tooling::ToolingDataBaseCollection::Instance()->GetLibrary(
        GetWizardType(), GetLibraryDataType(), GetLibraryName(), GetLibraryPath());
    return library && library->FindMatchedSingleStandardPartRecord(GetCatalogName(), self->GetDescriptiveName(), record);
}

// Tries the bitmap beside the first part file, then the one beside the second, and falls back to
// the part file itself. CFI_ask_file_exist answers 0 when the file is there.
std::string FormavexStandardMemberViewItem::ImageBesidePartFile(const ZEV::Tooling::SingleStandardPartInformation& record) {
    const std::string first = BitmapOf(record.partFile);
    if (first.empty()) return record.partFile;
    if (CFI_ask_file_exist(first.c_str()) == 0) return first;
    // The second file is tried only if it differs from the first and has a ".prt" name, since
    // otherwise BitmapOf would give the same path again or an empty one.
    if (!record.secondPartFile.empty() && record.secondPartFile != record.partFile && HasPrt(record.secondPartFile)) {
        const std::string second = BitmapOf(record.secondPartFile);
        if (CFI_ask_file_exist(second.c_str()) == 0) return second;
    }
    return record.partFile;
}

// Folders get the common folder image. A part's image is looked up once and then served from the
// stored image file. Each string made here is a fresh SM_alloc'd copy, and null means no image.
char* FormavexStandardMemberViewItem::GetPaletteImage(int) {
    if (GetNodeType() != 3) return KRUNAV_get_palette_image_for_folder(0);
    if (std::strlen(GetImageFile()) > 0) return Copy(GetImageFile());
    ZEV::Tooling::SingleStandardPartInformation record;
    if (!FindRecord(record)) return nullptr;
    std::string image;
    // Parts on the managed server have no bitmap beside them to look for, so their preview is
    // fetched by part name instead.
    if (RTENV_ask_kvmanager_active() && IsManagedStorage(record.storage)) {
        ZEV::UString preview;
        KRUNAV__ask_managed_standard_part_preview(preview, ZEV::UString(record.partFile));
        if (preview.empty()) {
            // The stored image stays empty, so the next call tries the server again instead of
            // remembering the failure.
            SetImageFile("");
            return nullptr;
        }
        image = preview.str();
    } else {
        image = ImageBesidePartFile(record);
    }
    SetImageFile(image.c_str());
    return Copy(image);
}

char* FormavexStandardMemberViewItem::AskItemText(ZEV::NAV_column* column) {
    // A missing column counts as column type 0 and yields the descriptive name. Type 1 yields the
    // palette title, and other types have no text.
    const int id = column ? column->ask_type() : 0;
    if (id == 0) return Copy(GetDescriptiveName().GetLocaleText());
    if (id == 1) return Copy(GetPaletteTitle());
    return nullptr;
}

ZEV::UString FormavexStandardMemberViewItem::GetIconName() {
    // Every node that is not a part is drawn as a folder.
    if (GetNodeType() != 3) return ZEV::UString("folder");
    const int t = GetLibraryDataType();
    return ZEV::UString(t == 41 || t == 42 ? "qw_add_parts" : "standardparts");
}

bool FormavexStandardMemberViewItem::IsDesiredItem(std::vector<int> fileTypes) {
    if (fileTypes.empty()) return true;
    const int own = GetPartType();
    // Types 23 and 11 in the list let any item through. For an item of part type 7, the list {5}
    // rejects it, while {5, 11} and {5, 7} accept it.
    return std::any_of(fileTypes.begin(), fileTypes.end(), [own](int t) { return t == 23 || t == 11 || t == own; });
}

void FormavexStandardMemberViewItem::OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) {
    if (GetNodeType() == 3) {
        // A part is inserted by default, but not while a dialog is active; the action then does
        // nothing.
        if (!KRUNAV_is_dialog_active()) OnMenuCommand(app, cell, kInsert, nullptr);
        return;
    }
    // A dialog-hosted navigator that cannot import opens nothing unless it selects nodes.
    KRUNAVNavBase* navigator = app && ZEV::OM::OM_valid_pointer(app) ? app->GetHierarchyViewApp() : nullptr;
    auto* nav = dynamic_cast<KRUNAVNav*>(navigator);
    if (nav && KRUNAV_is_dialog_active() && !SEL_is_import_supported() && !nav->IsForcedToSelectNode()) return;
    OnMenuCommand(app, cell, kOpen, nullptr);
}

void FormavexStandardMemberViewItem::OnSelected(MemberViewApp* app, MemberView_cell_t, bool selected) {
    const bool viewed = app && ZEV::OM::OM_valid_pointer(app);
    const int wizard = GetWizardType();
    MemberViewWidget* widget = viewed ? app->Widget() : nullptr;
    // The preview needs a widget with a preview area and a part of wizard type 1 to 4 or 6. Other
    // items leave the preview as it is.
    if (widget && widget->HasPreviewArea() && GetNodeType() == 3 && wizard >= 1 && wizard <= 6 && wizard != 5) {
        ZEV::Tooling::SingleStandardPartInformation record;
        // An item with a non-zero flag shows its stored image if it has one, which saves the
        // library lookup.
        if (GetMemberViewItemFlag() != 0 && std::strlen(GetImageFile()) > 0) {
            widget->ShowPreviewImage(GetImageFile());
        } else if (FindRecord(record)) {
            if (RTENV_ask_kvmanager_active() && IsManagedStorage(record.storage)) {
                ZEV::UString preview;
                KRUNAV__ask_managed_standard_part_preview(preview, ZEV::UString(record.partFile));
                // The server may give no preview, or a name whose file is not there; the widget is
                // then left unchanged.
                if (!preview.empty() && CFI_ask_file_exist(preview.c_str()) == 0) widget->ShowPreviewImage(preview.c_str());
            } else {
                widget->ShowPreviewImage(ImageBesidePartFile(record).c_str());
            }
        }
    }
    // Deselecting lets the information dialog follow and notifies the callbacks. The item is taken
    // off the last-selected list only when the view is not clearing all items.
    if (!selected) {
        ToolingUI_InformationDialogFollowsSelection(GetInformationData(), false);
        KRUNAV_call_cbs(KRUNAV_MEMBER_SELECTED_UNFLAGGED_CB, this);
        if (viewed && !app->IsClearAllItems()) app->RemoveFromLastSelectedItems(this);
        return;
    }
    // With the manager active, only items under the native root go on to look for a companion
    // page; for others the callbacks are all that runs.
    if (RTENV_ask_kvmanager_active() && !IsRootNativeItem()) {
        KRUNAV_call_cbs(KRUNAV_MEMBER_SELECTED_CB, this);
        return;
    }
    // The HTML page beside the part becomes its information text.
    const std::string id = GetPathId().str();
    if (GetInformationData().IsEmpty() && !id.empty()) {
        // The path id may carry a suffix after "::", which is cut off: "pin.prt::2" becomes
        // "pin.prt". Without "::" find returns npos and substr keeps the whole id.
        const std::string companion = KRUNAV__html_companion_of(id.substr(0, id.find("::")));
        if (!companion.empty()) SetInformationData(companion);
    }
    ToolingUI_InformationDialogFollowsSelection(GetInformationData(), true);
    KRUNAV_call_cbs(KRUNAV_MEMBER_SELECTED_CB, this);
}

TL_menu_entry_s* FormavexStandardMemberViewItem::GetMultiObjectContextMenu() {
    // A null menu means there is nothing to offer: in a dialog, on nodes that are not parts, or,
    // as tested next, during an active sketch.
    if (KRUNAV_is_dialog_active() || GetNodeType() != 3) return nullptr;
    auto* session = dynamic_cast<ZEV::VQOpen::Session*>(JA_ask_unjournalled_interface("VQOpen.Session"));
    if (session && session->AskSketchActive()) return nullptr;
    const TL_menu_entry_s rows[] = {
        {TL_MENU_ITEM, 0, kAddToSaved, nullptr, "Add to Saved Search", "favorites", nullptr, nullptr},
        {TL_MENU_ITEM, 0, kDeleteSaved, nullptr, "Delete", "delete", nullptr, nullptr},
        {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr}};
    TL_menu_entry_s* menu = NAV_create_translated_menu(rows);
    if (!menu) return nullptr;
    // The rows are const, so availability is set in the translated menu. The loop has no count and
    // relies on the TL_MENU_END row coming last.
    for (TL_menu_entry_s* r = menu; r->kind != TL_MENU_END; ++r)
        if ((r->id == kAddToSaved && !IsAddItemToFavoriteAvailable()) ||
            (r->id == kDeleteSaved && !IsDeleteItemFromFavoriteAvailable()))
            r->state |= TL_MENU_STATE_UNAVAILABLE;
    return menu;
}

TL_menu_entry_s* FormavexStandardMemberViewItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t cell,
                                                                MemberView_point_t) {
    // Selecting comes first because it may fill the information data, which decides below whether
    // the Information row is available.
    OnSelected(app, cell, true);
    if (GetNodeType() != 3) {
        const TL_menu_entry_s rows[] = {{TL_MENU_ITEM, 0, kOpen, nullptr, "##53Open", "comp_open", nullptr, nullptr},
                                        {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr}};
        return NAV_create_translated_menu(rows);
    }
    if (KRUNAV_is_dialog_active()) return nullptr;
    // The auxiliary files must be loaded before the rows are built, since the row's state is taken
    // from AuxiliaryCount.
    if (!HasAuxiliaryFile()) GetAuxiliaryFile();
    const TL_menu_entry_s rows[] = {
        {TL_MENU_ITEM, 0, kInsert, nullptr, "##23Insert", "userdefined", nullptr, nullptr},
        {TL_MENU_ITEM, 0, kLocate, nullptr, "Locate", "folder", nullptr, nullptr},
        {TL_MENU_ITEM, 0, kInformation, nullptr, "Information", "prod_def_info", nullptr, nullptr},
        {TL_MENU_ITEM, AuxiliaryCount(this) == 0 ? TL_MENU_STATE_UNAVAILABLE : 0, kAuxiliary, nullptr, "Auxiliary file",
         nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, kPartInformation, nullptr, "Display Part Information", "information", nullptr, nullptr},
        {TL_MENU_ITEM, 0, kAddToSaved, nullptr, "Add to Saved Search", "favorites", nullptr, nullptr},
        {TL_MENU_ITEM, 0, kDeleteSaved, nullptr, "Delete", "delete", nullptr, nullptr},
        {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr}};
    TL_menu_entry_s* menu = NAV_create_translated_menu(rows);
    if (!menu) return nullptr;
    const bool searchResults = app && ZEV::OM::OM_valid_pointer(app) && app->IsSearchResultView();
    for (TL_menu_entry_s* r = menu; r->kind != TL_MENU_END; ++r) {
        bool off = false;
        switch (r->id) {
        // Locate makes sense only from a search result view, so it is greyed out elsewhere, also
        // when there is no valid view.
        case kLocate: off = !searchResults; break;
        case kPartInformation: off = !ToolingUI_HasPartIndexInformation(this); break;
        case kAddToSaved: off = !IsAddItemToFavoriteAvailable(); break;
        case kDeleteSaved: off = !IsDeleteItemFromFavoriteAvailable(); break;
        case kInformation: off = GetInformationData().empty(); break;
        default: break;
        }
        if (off) r->state |= TL_MENU_STATE_UNAVAILABLE;
        // With two or more files the row turns into a cascade with one entry per file. With 0 or 1
        // it stays a plain row.
        if (r->id == kAuxiliary && AuxiliaryCount(this) > 1) {
            r->kind = TL_MENU_CASCADE;
            r->sub_menu = KRUNAV__auxiliary_sub_menu(this, AuxiliaryCount(this));
        }
    }
    return menu;
}

// Without a valid view and its navigator every command is silently ignored, including those that
// would not use the navigator.
void FormavexStandardMemberViewItem::OnMenuCommand(MemberViewApp* app, MemberView_cell_t, int id, void*) {
    if (!app || !ZEV::OM::OM_valid_pointer(app)) return;
    KRUNAVNavBase* navigator = app->GetHierarchyViewApp();
    if (!navigator) return;
    switch (id) {
    case kOpen: navigator->ExpandTreeByRule(this, 0); return;
    case kLocate: KRUNAV_locate_selected_item(app, this); return;
    case kInformation: ToolingUI_DisplayInformation(ZEV::UString(), GetInformationData(), true, true); return;
    case kPartInformation: ToolingUI_DisplayPartIndexInformation(this); return;
    case kInsert: {
        // Zeroed first, so if no drag data is filled in the type is 0 and nothing is dropped. Only
        // types 11 and 12 lead to an insert.
        KRUNAV_drag_data_s record{};
        KRUNAV_get_drag_data(this, &record);
        if (record.type == 11 || record.type == 12) KRUNAVStandardPartUtils::KRUNAVStandardPartDrop(&record, this);
        return;
    }
    // Auxiliary entries have no fixed ids; their offset from KRUNAV_CMD_AUX_LINK_FIRST is the
    // file's index. With 3 files, FIRST to FIRST + 2 give files 0 to 2, and any other id is
    // ignored.
    default:
        // Recorded by the host, never run: the entries come from the library's files.
        if (id >= KRUNAV_CMD_AUX_LINK_FIRST && id < KRUNAV_CMD_AUX_LINK_FIRST + AuxiliaryCount(this))
            KRU_excute_link(GetSpecFile(id - KRUNAV_CMD_AUX_LINK_FIRST));
        return;
    }
}

}  // namespace ZEV::ToolingUI

// Fetches the preview file name of a managed part, preferring the cached image and extracting one
// from the part otherwise.
void KRUNAV__ask_managed_standard_part_preview(ZEV::UString& out, const ZEV::UString& partName) {
    // Cleared at once so that every early return leaves an empty result. For the same reason out
    // and partName must not be the same object.
    out = ZEV::UString();
    if (!RTENV_ask_kvmanager_active() || partName.empty()) return;
    const ZEV::UString encoded =
        partName.str()[0] == '%' ? partName : TOOLING_KVMGR_encode_part_file_name(partName);
    const ZEV::UString cli = KVMGR_convert_name_to_cli(encoded.c_str());
    ZEV::Tooling::ReuseLibraryCachedDataService* cache = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance();
    if (!cache) return;
    // A positive answer with an empty name does not count as a hit and goes on to the extraction.
    if (cache->GetPreviewImage(cli, out, true) && !out.empty()) return;
    out = cache->ExtractPartPreviewToFile(cli, nullptr, true);
}
