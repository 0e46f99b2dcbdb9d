#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"

#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryUtils.hxx"
#include "libraries/tooling/ToolingUI_KRUNAVStandardPartUtils.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_rules.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"

#include <kvhost/core/l10n.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/reuse/tooling.hxx>
#include <kvhost/ui/menu.hxx>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {
using ZEV::ToolingUI::FormavexStandardMemberViewItem;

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
    std::string lower = partFile.substr(nameAt);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::size_t at = lower.find(".prt");
    if (at == std::string::npos) return {};
    return partFile.substr(0, nameAt + at) + ".bmp";
}

bool HasPrt(const std::string& file) { return !BitmapOf(file).empty(); }

// At most this many auxiliary rows: their ids stay in their block.
constexpr int kMaxAuxiliaryRows = KRUNAV_CMD_AUX_LINK_LAST - KRUNAV_CMD_AUX_LINK_FIRST + 1;

int AuxiliaryCount(FormavexStandardMemberViewItem* item) {
    return std::min({item->GetSpecFileCount(), item->GetSpecFileNameCount(), kMaxAuxiliaryRows});
}

}  // namespace

namespace ZEV::ToolingUI {

void FormavexStandardMemberViewItem::InitCreate(tag_t tag) {
    MemberViewItem::InitCreate(tag);
    SetNodeType(0);
    SetWizardType(0);
    SetComponentType(2);
}

const FormavexStandardMemberViewItem* FormavexStandardMemberViewItem::Top() const {
    const FormavexStandardMemberViewItem* top = this;
    while (FormavexStandardMemberViewItem* up = AsTooling(top->GetParent())) top = up;
    return top;
}

ZEV::UString FormavexStandardMemberViewItem::GetLibraryName() const {
    return const_cast<FormavexStandardMemberViewItem*>(Top())->GetDescriptiveName();
}

ZEV::UString FormavexStandardMemberViewItem::GetLibraryPath() const {
    return const_cast<FormavexStandardMemberViewItem*>(Top())->GetPathId();
}

ZEV::UString FormavexStandardMemberViewItem::GetCatalogName() const {
    for (const FormavexStandardMemberViewItem* at = this; at; at = AsTooling(at->GetParent()))
        if (at->GetNodeType() == 1) return const_cast<FormavexStandardMemberViewItem*>(at)->GetDescriptiveName();
    return {};
}

ZEV::UString FormavexStandardMemberViewItem::GetClassificationName() const {
    auto* self = const_cast<FormavexStandardMemberViewItem*>(this);
    if (GetNodeType() == 2) return self->GetDescriptiveName();
    if (GetNodeType() == 3)
        if (FormavexStandardMemberViewItem* up = AsTooling(GetParent()); up && up->GetNodeType() == 2)
            return up->GetDescriptiveName();
    return {};
}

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

char* FormavexStandardMemberViewItem::GetPaletteImage(int) {
    if (GetNodeType() != 3) return KRUNAV_get_palette_image_for_folder(0);
    if (std::strlen(GetImageFile()) > 0) return Copy(GetImageFile());
    ZEV::Tooling::StandardPartClientData* library = ZEV::Tooling::ToolingDataBaseCollection::Instance()->GetLibrary(
        GetWizardType(), GetLibraryDataType(), GetLibraryName(), GetLibraryPath());
    ZEV::Tooling::SingleStandardPartInformation record;
    if (!library || !library->FindMatchedSingleStandardPartRecord(GetCatalogName(), GetDescriptiveName(), record))
        return nullptr;
    std::string image = record.partFile;
    const std::string first = BitmapOf(record.partFile);
    if (!first.empty() && CFI_ask_file_exist(first.c_str()) == 0) {
        image = first;
    } else if (!first.empty() && !record.secondPartFile.empty() && record.secondPartFile != record.partFile &&
               HasPrt(record.secondPartFile)) {
        const std::string second = BitmapOf(record.secondPartFile);
        if (CFI_ask_file_exist(second.c_str()) == 0) image = second;
    }
    SetImageFile(image.c_str());
    return Copy(image);
}

char* FormavexStandardMemberViewItem::AskItemText(ZEV::NAV_column* column) {
    const int id = column ? column->ask_type() : 0;
    if (id == 0) return Copy(GetDescriptiveName().GetLocaleText());
    if (id == 1) return Copy(GetPaletteTitle());
    return nullptr;
}

ZEV::UString FormavexStandardMemberViewItem::GetIconName() {
    if (GetNodeType() != 3) return ZEV::UString("folder");
    const int t = GetLibraryDataType();
    return ZEV::UString(t == 41 || t == 42 ? "qw_add_parts" : "standardparts");
}

bool FormavexStandardMemberViewItem::IsDesiredItem(std::vector<int> fileTypes) {
    if (fileTypes.empty()) return true;
    const int own = GetPartType();
    return std::any_of(fileTypes.begin(), fileTypes.end(), [own](int t) { return t == 23 || t == 11 || t == own; });
}

void FormavexStandardMemberViewItem::OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) {
    if (GetNodeType() == 3) {
        if (!KRUNAV_is_dialog_active()) OnMenuCommand(app, cell, kInsert, nullptr);
        return;
    }
    OnMenuCommand(app, cell, kOpen, nullptr);
}

TL_menu_entry_s* FormavexStandardMemberViewItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t cell,
                                                                MemberView_point_t) {
    OnSelected(app, cell, true);
    if (GetNodeType() != 3) {
        const TL_menu_entry_s rows[] = {{TL_MENU_ITEM, 0, kOpen, nullptr, "##53Open", "comp_open", nullptr, nullptr},
                                        {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr}};
        return NAV_create_translated_menu(rows);
    }
    if (KRUNAV_is_dialog_active()) return nullptr;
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
        case kLocate: off = !searchResults; break;
        case kPartInformation: off = !ToolingUI_HasPartIndexInformation(this); break;
        case kAddToSaved: off = !IsAddItemToFavoriteAvailable(); break;
        case kDeleteSaved: off = !IsDeleteItemFromFavoriteAvailable(); break;
        case kInformation: off = GetInformationData().empty(); break;
        default: break;
        }
        if (off) r->state |= TL_MENU_STATE_UNAVAILABLE;
        if (r->id == kAuxiliary && AuxiliaryCount(this) > 1) {
            r->kind = TL_MENU_CASCADE;
            r->sub_menu = KRUNAV__auxiliary_sub_menu(this, AuxiliaryCount(this));
        }
    }
    return menu;
}

void FormavexStandardMemberViewItem::OnMenuCommand(MemberViewApp* app, MemberView_cell_t, int id, void*) {
    if (!app || !ZEV::OM::OM_valid_pointer(app)) return;
    KRUNAVNavBase* navigator = app->GetHierarchyViewApp();
    if (!navigator) return;
    switch (id) {
    case kOpen: navigator->ExpandTreeByRule(this, 0); return;
    case kInsert: {
        KRUNAV_drag_data_s record{};
        KRUNAV_get_drag_data(this, &record);
        if (record.type == 11 || record.type == 12) KRUNAVStandardPartUtils::KRUNAVStandardPartDrop(&record, this);
        return;
    }
    default:
        // Recorded by the host, never run: the entries come from the library's files.
        if (id >= KRUNAV_CMD_AUX_LINK_FIRST && id < KRUNAV_CMD_AUX_LINK_FIRST + AuxiliaryCount(this))
            KRU_excute_link(GetSpecFile(id - KRUNAV_CMD_AUX_LINK_FIRST));
        return;
    }
}

}  // namespace ZEV::ToolingUI
