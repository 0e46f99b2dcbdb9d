// Filling the drag record from a member item, and the library names it carries.
#include "memberview/krunav_dragdrop.hxx"

#include "libraries/drafting/ToolingUI_MemberViewPartFolderItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewPartSymbolItem.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/krunav_types.hxx"
#include "search/ToolingUI_ReuseSearchService.hxx"

#include <kvhost/assembly.hxx>
#include <kvhost/cfi.hxx>
#include <kvhost/error.hxx>
#include <kvhost/l10n.hxx>
#include <kvhost/partattrs.hxx>
#include <kvhost/session.hxx>
#include <kvhost/settings.hxx>
#include <kvhost/sm.hxx>
#include <kvhost/tooling.hxx>
#include <kvhost/unjournalled.hxx>
#include <kvhost/user.hxx>
#include <kvhost/ustring.hxx>

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

using ZEV::ToolingUI::FormavexStandardMemberViewItem;
using ZEV::ToolingUI::MemberViewItem;
using ZEV::ToolingUI::MemberViewPartFolderItem;
using ZEV::ToolingUI::MemberViewPartSymbolItem;

namespace {

constexpr int kSavedSearchItemFlag = 3;
constexpr int kCadenasRuleType = KRUNAV_ROOT_NODE_CADENAS;
constexpr int kStandardCatalogNode = 1;
constexpr int kStandardClassificationNode = 2;

MemberViewItem* AsMemberItem(ZEV::OM::Object* object) {
    if (!object || !ZEV::OM::OM_valid_pointer(object) || !ZEV::OM::IsSubClass<MemberViewItem>(object)) return nullptr;
    return static_cast<MemberViewItem*>(object);
}

// Every text is bounded by its field (and a character limit where one applies);
// a character is never split and the field always ends in a terminator.
template <std::size_t N>
void CopyText(char (&field)[N], std::string_view text, std::size_t maxChars = std::string::npos) {
    kvhost::utf8::CopyToField(field, N, text, maxChars);
}
template <std::size_t N>
void CopyText(char (&field)[N], const ZEV::UString& text, std::size_t maxChars = std::string::npos) {
    CopyText(field, std::string_view(text.GetLocaleText()), maxChars);
}
void CopyPartName(KRUNAV_drag_data_s* record, const ZEV::UString& name) {
    CopyText(record->part_name, name, KRUNAV_drag_data_s::kPartNameChars);
}

// The chain from the item up to its top-most member-item ancestor; a bad parent
// chain (a loop, a deleted parent) ends the walk instead of hanging it.
std::vector<MemberViewItem*> Ancestry(MemberViewItem* item) {
    std::vector<MemberViewItem*> chain;
    std::unordered_set<const void*> seen;
    for (MemberViewItem* at = item; at && seen.insert(at).second; at = AsMemberItem(at->GetParent()))
        chain.push_back(at);
    return chain;
}

// Both results are SM_alloc'd; a null text gives an empty copy, never null.
char* HandOut(const ZEV::UString& name, const ZEV::UString& path, char** libraryPath) {
    if (libraryPath) *libraryPath = SM_string_copy(path.GetLocaleText().c_str());
    return SM_string_copy(name.GetLocaleText().c_str());
}

// Name and path for the members whose library is not found by climbing the tree;
// false for every other member.
bool AskSpecialLibrary(MemberViewItem* item, ZEV::UString* name, ZEV::UString* path) {
    if (item->GetMemberViewItemFlag() == kSavedSearchItemFlag) {
        const ZEV::UString label = item->GetDescriptiveName();
        const ZEV::UString searchPath = ToolingUI_GetPathIdForSavedSearch(item);
        *name = KRUNAV_get_library_name_for_favorite_item(label, searchPath);
        *path = KRUNAV_get_library_path_for_favorite_item(label, searchPath);
        return true;
    }
    if (item->GetRuleType() == kCadenasRuleType) {
        *name = "CADENAS Library";
        // The catalog client that knows its library directory is not part of this host.
        *path = ZEV::UString();
        return true;
    }
    return false;
}

// Library names joined for the receiver's split: each followed by "*". A name that
// itself holds "*" would shift the receiver's fields, so it is logged.
std::string JoinLibraryNames(std::initializer_list<ZEV::UString> names) {
    std::string joined;
    for (const ZEV::UString& name : names) {
        const std::string text = name.GetLocaleText();
        if (text.find('*') != std::string::npos)
            ERROR_lprintf("Reuse Library: library name \"%s\" holds \"*\"\n", text.c_str());
        joined += text;
        joined += '*';
    }
    return joined;
}

// Catalog and classification of a standard part are the standard-part items above it.
ZEV::UString StandardAncestorName(MemberViewItem* item, int nodeType) {
    for (MemberViewItem* at : Ancestry(item)) {
        if (at == item || !ZEV::OM::IsSubClass<FormavexStandardMemberViewItem>(at)) continue;
        auto* standard = static_cast<FormavexStandardMemberViewItem*>(at);
        if (standard->GetNodeType() == nodeType) return standard->GetDescriptiveName();
    }
    return {};
}

void EmptyTexts(KRUNAV_drag_data_s* record) {
    for (char* field : {record->part_name, record->krx_file, record->lib_name, record->lib_path, record->text_1,
                        record->text_2, record->text_3, record->text_4, record->managed_name})
        field[0] = '\0';
    record->type = 0;
    record->reuse_part_kind = 0;
}

void FillLibrary(KRUNAV_drag_data_s* record, MemberViewItem* item, bool udf, bool withName) {
    char* path = nullptr;
    char* name = udf ? KRUNAV_ask_udf_lib_name(item, &path) : KRUNAV_ask_lib_name(item, &path);
    if (name && withName) CopyText(record->lib_name, std::string_view(name));
    if (path) CopyText(record->lib_path, std::string_view(path));
    SM_free(name);
    SM_free(path);
}

// The library of a standard part is its top-most ancestor; the tooling database
// gives the part file of the catalog's member when it knows one.
void FillStandardPart(KRUNAV_drag_data_s* record, FormavexStandardMemberViewItem* item) {
    const ZEV::UString catalog = StandardAncestorName(item, kStandardCatalogNode);
    const ZEV::UString member = item->GetDescriptiveName();
    const std::string joined =
        JoinLibraryNames({catalog, StandardAncestorName(item, kStandardClassificationNode), member});
    CopyText(record->lib_name, std::string_view(joined));
    MemberViewItem* top = Ancestry(item).back();
    const ZEV::UString libraryName = top->GetDescriptiveName();
    const ZEV::UString libraryPath = top->GetPathId();
    CopyText(record->lib_path, libraryPath);
    const ZEV::Tooling::ToolingLibrary* library = ZEV::Tooling::ToolingDataBaseCollection::GetLibrary(
        item->GetWizardType(), item->GetLibraryDataType(), libraryName, libraryPath);
    const ZEV::Tooling::StandardPartRecord* found =
        library ? library->FindMatchedSingleStandardPartRecord(catalog, member) : nullptr;
    if (found && !found->partFile.empty()) CopyPartName(record, ZEV::UString(found->partFile));
}

}  // namespace

void KRUNAV_get_drag_data(ZEV::OM::Object* object, KRUNAV_drag_data_s* record) {
    if (!record) return;
    EmptyTexts(record);
    MemberViewItem* item = AsMemberItem(object);
    if (!item) return;
    const ZEV::UString pathId = item->GetPathId();
    if (pathId.IsEmpty()) return;
    const bool managed = RTENV_ask_kvmanager_active();

    record->native_root = item->IsRootNativeItem() ? 1 : 0;
    if (KVMGR_is_hookup_full_name(pathId.c_str())) record->native_root = 0;

    record->type = item->GetPartType();

    if (!managed) {
        CopyPartName(record, pathId);
    } else {
        const ZEV::UString decoded = KRU_DX_decode_cli_part_file(pathId.c_str());
        if (!decoded.IsEmpty()) CopyPartName(record, decoded);
        // The server name of a classified object needs the classification and
        // navigator services, which this host does not offer: managed_name stays empty.
    }

    {
        char* path = nullptr;
        char* name = KRUNAV_ask_lib_name(item, &path);
        if (name) CopyText(record->lib_name, std::string_view(name));
        SM_free(name);
        SM_free(path);
    }

    switch (record->type) {
    case KRUNAV_FILE_TYPE_REUSABLE_COMPONENT:
    case KRUNAV_FILE_TYPE_UDF:
        if (!managed) {
            const ZEV::UString krx = item->GetKrxFile();
            if (!krx.IsEmpty()) CopyText(record->krx_file, krx);
            FillLibrary(record, item, record->type == KRUNAV_FILE_TYPE_UDF, true);
        } else {
            CopyText(record->krx_file, pathId);
            CopyText(record->lib_path, pathId);
        }
        break;
    case KRUNAV_FILE_TYPE_STANDARD_PART:
    case KRUNAV_FILE_TYPE_ELECTRODE_STANDARD_PART:
        if (ZEV::OM::IsSubClass<FormavexStandardMemberViewItem>(item))
            FillStandardPart(record, static_cast<FormavexStandardMemberViewItem*>(item));
        break;
    case KRUNAV_FILE_TYPE_CADENAS_PART:
        FillLibrary(record, item, false, false);
        break;
    default:
        break;
    }

    if (ZEV::OM::IsSubClass<MemberViewPartSymbolItem>(item)) {
        CopyPartName(record, item->GetDescriptiveName());
        ZEV::OM::Object* parent = item->GetParent();
        const bool inFolder = parent && ZEV::OM::OM_valid_pointer(parent) &&
                              ZEV::OM::IsSubClass<MemberViewPartFolderItem>(parent);
        record->symbol_folder = inFolder ? static_cast<MemberViewPartFolderItem*>(parent)->GetPartSymbolFolder() : 0;
    }
}

void KRUNAV_get_drag_data(tag_t item, KRUNAV_drag_data_s* record) {
    if (!record) return;
    // Tag 0 or a tag of another class is a foreign object: the record is left emptied.
    KRUNAV_get_drag_data(item == NULL_TAG ? nullptr : ZEV::OM::TagToTypedPointer<MemberViewItem>(item), record);
}

char* KRUNAV_ask_lib_name(ZEV::OM::Object* object, char** libraryPath) {
    if (libraryPath) *libraryPath = nullptr;
    MemberViewItem* item = AsMemberItem(object);
    if (!item) return nullptr;
    ZEV::UString name, path;
    if (!AskSpecialLibrary(item, &name, &path)) {
        MemberViewItem* top = Ancestry(item).back();
        name = top->GetDescriptiveName();
        path = top->GetPathId();
    }
    return HandOut(name, path, libraryPath);
}

char* KRUNAV_ask_udf_lib_name(ZEV::OM::Object* object, char** libraryPath) {
    if (libraryPath) *libraryPath = nullptr;
    MemberViewItem* item = AsMemberItem(object);
    if (!item) return nullptr;
    ZEV::UString name, path;
    if (!AskSpecialLibrary(item, &name, &path)) {
        const std::vector<MemberViewItem*> chain = Ancestry(item);
        // The ancestor directly below the top-most; the item itself when it is the
        // top or sits directly below it.
        MemberViewItem* below = chain.size() >= 2 ? chain[chain.size() - 2] : chain.back();
        name = below->GetDescriptiveName();
        path = below->GetPathId();
    }
    return HandOut(name, path, libraryPath);
}

namespace {

const char* const kSourceFile = "krunav_dragdrop";
const char* const kAllowReplacementVariable = "KVII_REUSE_LIBRARY_ALLOW_REPLACEMENT";

std::optional<bool>& AllowReplacementSetting() {
    static std::optional<bool> allowed;
    return allowed;
}

// Any value, even "0", allows placing a part while another version is loaded.
bool ReplacementAllowed() {
    std::optional<bool>& allowed = AllowReplacementSetting();
    if (!allowed) allowed = kvhost::settings::GetEnv(kAllowReplacementVariable).has_value();
    return *allowed;
}

// Placing part into the work part would make the structure cyclic: it is the work
// part, or the work part lies somewhere below it.
bool WouldBeCyclic(tag_t part) {
    const tag_t work = CONTEXT_ask_work_part();
    if (work == NULL_TAG || part == NULL_TAG) return false;
    const tag_t partOcc = PART_ask_occ_part_of_part(part);
    const tag_t workOcc = PART_ask_occ_part_of_part(work);
    return partOcc == workOcc || OCC_is_occ_part_or_revision_descendant(workOcc, partOcc);
}

void ShowCyclicError() { UI_error_box("Add Reusable Component", "Attempt to load a cyclic assembly structure"); }

// Placing a loaded part: refused with the error when it would be cyclic. The part
// stays loaded: the user loaded it.
bool LoadedPartValid(tag_t part) {
    if (!WouldBeCyclic(part)) return true;
    ShowCyclicError();
    return false;
}

// A server part in managed mode. Another revision of it may be loaded: the user is
// told to close that one first.
bool ManagedPartValid(const char* name, bool* conflict) {
    if (!PART_is_part_loaded(name)) return true;
    if (PART_is_exact_part_loaded(name)) return LoadedPartValid(PART_find_loaded_part_of_name(name));
    const std::string loaded = PART_ask_display_name(PART_find_loaded_part_of_name(name)).str();
    char first[2 * KRUNAV_drag_data_s::kTextSize];
    std::snprintf(first, sizeof first,
                  "You chose to open part revision: %s.\nAnother revision of the same part is already loaded: %s",
                  name, loaded.c_str());
    const char* lines[] = {first, "If you want to open the selected part, close the conflicting part first."};
    UI_information_dialog("Add Reusable Part", 2, lines);
    if (conflict) *conflict = true;
    return false;
}

// Another version of a part of the same name is loaded: proceed unless the user
// refuses (or the environment allows it without asking).
bool ProceedWithOtherVersion() {
    if (ReplacementAllowed()) return true;
    using ZEV::System::L10N::Localize;
    const ZEV::UString title = Localize(kSourceFile, "AddReusableComponentAnotherVersionWarningTitle",
                                        "Add Reusable Component", "");
    const ZEV::UString text = Localize(
        kSourceFile, "AddReusableComponentAnotherVersionWarning",
        "Another version of the same part is already loaded.\nDo you want to proceed with the operation?\n", "");
    constexpr int kRefused = -3;
    return UCM_show_message("KRUNAV_AddComponentWarnAnotherVersionOfTheSamePartLoaded", 1, title.c_str(),
                            text.c_str()) != kRefused;
}

}  // namespace

void KRUNAV__reset_part_valid_environment_for_tests() { AllowReplacementSetting().reset(); }

bool KRUNAV_isPartValid(const char* partPath, bool* revisionConflict) {
    if (revisionConflict) *revisionConflict = false;
    if (!partPath || !*partPath) return false;

    if (RTENV_ask_kvmanager_active() && CFI_ask_file_exist(partPath) != 0)
        return ManagedPartValid(partPath, revisionConflict);

    if (!PART_is_part_loaded(partPath)) {
        const tag_t part = KRU_ask_part_of_filename(partPath);
        if (part == NULL_TAG) {
            ERROR_lprintf("Reuse Library: cannot load part %s\n", partPath);
            return false;
        }
        if (WouldBeCyclic(part)) {
            ShowCyclicError();
            auto* base = static_cast<ZEV::VQOpen::BasePart*>(JA_ask_unjournalled_interface("VQOpen.BasePart"));
            if (base) base->Close(part, 0, 0, 0);
            return false;
        }
        return true;
    }

    // The loaded part of that name may come from another file: another version.
    const tag_t loaded = PART_find_loaded_part_of_name(partPath);
    if (loaded == NULL_TAG || !LoadedPartValid(loaded)) return false;
    const ZEV::UString wanted = KRU_remove_relative_path(partPath);
    if (STR_compare_i(PART_ask_filename_of_part(loaded).c_str(), wanted.c_str()) == 0) return true;
    return ProceedWithOtherVersion();
}

// Preview placeholders until the preview bodies exist.
void KRU_DMI_update_preview(KRUNAV_drag_data_s*, tag_t, const double*, tag_t, const double*) {}
void KRU_DMI_delete_preview(DMIDragParam_s*) {}
bool KRU_DMI_is_imported_body(const KRUNAV_drag_data_s*, tag_t) { return false; }
