#include "memberview/krunav_item_ops.hxx"

#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_utils.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"
#include "search/ToolingUI_ReuseSearchService.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/addcomponent.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/assyui.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/model/partsecurity.hxx>
#include <kvhost/model/pdm.hxx>
#include <kvhost/model/placement.hxx>
#include <kvhost/model/templates.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/ui/listselect.hxx>
#include <kvhost/ui/working.hxx>

#include <algorithm>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <string>

using ZEV::ToolingUI::MemberViewApp;
using ZEV::ToolingUI::MemberViewItem;

namespace {

constexpr const char* kErrorTitle = "Reuse Library Error";
constexpr int kCommandCopy = 56361;
constexpr int kShapeDesignElementWorkPart = 3860056;
constexpr int kAugmentedDataWorkPart = 3860129;
constexpr int kNotSafeAssembliesOn = 3860050;
constexpr int kNotSafe = 3860083;

bool Managed(bool native) { return RTENV_ask_kvmanager_active() && !native; }

bool Alive(const void* p) { return p && ZEV::OM::OM_valid_pointer(p); }

// The host part name a path id stands for: decoded when managed, else the path itself.
std::string PartName(const char* path, bool native) {
    if (!path) return {};
    return Managed(native) ? KRU_DX_decode_cli_part_file(path).str() : std::string(path);
}

ZEV::ToolingUI::KRUNAVNavBase* NavigatorOf(MemberViewApp* view) {
    if (!Alive(view)) return nullptr;
    ZEV::ToolingUI::KRUNAVNavBase* navigator = view->GetHierarchyViewApp();
    return Alive(navigator) ? navigator : nullptr;
}

void SetCutList(ZEV::ToolingUI::KRUNAVNavBase* navigator, const std::vector<MemberViewItem*>& items, int moveType) {
    for (int i = 0; i < navigator->GetNumCutItems(); ++i) navigator->SetNthCutItems(i, nullptr);
    navigator->SetNumCutItems(0);
    for (MemberViewItem* item : items) navigator->SetNthCutItems(navigator->GetNumCutItems(), item);
    navigator->SetMoveItemType(moveType);
}

}  // namespace

// ---- open, add --------------------------------------------------------------------------

void KRUNAV_open_and_display_part(const char* path, bool native) {
    if (!path) return;
    const std::string name = PartName(path, native);
    if (!name.empty() && SecurityManager::IsEncryptedPartFile(name.c_str())) {
        const bool prompt = SecurityManager::IsUserPromptEnabled();
        SecurityManager::SetUserPromptEnabled(true);
        int status = -1;
        UI_PART_ENCRYPT_get_file_password(name.c_str(), &status);
        SecurityManager::SetUserPromptEnabled(prompt);
        const bool rights = !SecurityManager::GetRightsPassword(name.c_str()).empty();
        if (status != -2 || !rights) {
            SecurityManager::ClearFilePassword(name.c_str());
            return;
        }
    }
    if (name.empty()) return;
    UI_ASSY_open_display_part(name.c_str(), AssyUI::OpenDisplayPartOptions());
}

void ToolingUI_AddPartToAssembly(MemberViewItem* item, const char* path) {
    if (!item || !path) return;
    if (RTENV_ask_kvmanager_active() && item->IsRootNativeItem()) return;
    const std::string decoded = KRU_DX_decode_cli_part_file(path).str();
    if (!decoded.empty()) {
        if (KRU_is_work_part_shape_de()) {
            KRU_display_error(kShapeDesignElementWorkPart);
            return;
        }
        if (!KRU_is_work_part_subset() && !UI_PAL_is_safe_to_add_component(decoded.c_str())) {
            const tag_t work = CONTEXT_ask_work_part();
            if (UI_ASSY_parent_part_is_enforce_piece_part(work, kErrorTitle)) return;   // told already
            if (PART_part::IsAugmentedData(work)) {
                KRU_display_error(kAugmentedDataWorkPart);
                return;
            }
            bool conflict = false;
            KRUNAV_isPartValid(decoded.c_str(), &conflict);
            if (conflict) return;
            KRU_display_error(KRUNAV_IsAssembliesApplicationOn() ? kNotSafeAssembliesOn : kNotSafe);
            return;
        }
    }
    // A path the record cannot hold whole would place another part: refused.
    if (std::strlen(path) >= KRUNAV_drag_data_s::kTextSize) {
        ERROR_lprintf("Reuse Library: part path of %zu bytes is too long to place\n", std::strlen(path));
        return;
    }
    auto* record = static_cast<KRUNAV_drag_data_s*>(SM_alloc(sizeof(KRUNAV_drag_data_s)));
    std::memset(record, 0, sizeof(KRUNAV_drag_data_s));
    kvhost::utf8::CopyToField(record->part_name, sizeof record->part_name, path);
    KRUNAV_get_drag_data(item, record);
    const double position[3] = {0, 0, 0};
    KRUPAL_pal_item_drop_entry(record, NULL_TAG, position, CONTEXT_ask_work_part());
    SM_free(record);
}

bool ToolingUI_IsQRVTemplateWithReusableComponent(const char* path) {
    if (!path || !*path) return false;
    bool productTemplate = false, rename = false;
    std::string name;
    if (KHC_TE_get_part_attributes(path, &productTemplate, &rename, &name) != 0 || !productTemplate) return false;
    if (!KRU_is_ke_part_defined_in_pts(path)) return false;
    if (!PART_is_part_loaded(path)) return true;
    const tag_t part = KRU_ask_part_of_filename(path);
    return part == NULL_TAG || !PART_is_family_instance(part);
}

// ---- revisions -----------------------------------------------------------------------------

ZEV::UString KRUNAV_ask_selected_revision(const ZEV::UString& partName) {
    if (partName.IsEmpty()) return {};
    std::string number, revision, fileType, fileName;
    if (!KVMGR_decode_part_filename(partName.c_str(), &number, &revision, &fileType, &fileName)) return {};
    const tag_t part = KVMGR_ask_part_tag(number.c_str());
    const std::vector<std::string> ids = part != NULL_TAG ? KVMGR_list_part_revisions(part) : std::vector<std::string>();
    if (ids.size() == 1) return partName;
    if (ids.empty()) return {};
    UICompListSelect_data_s record;
    record.title = "Choose Revision";
    record.columnTitle = "Revision";
    record.rows = ids;
    kvUIbeginSpecial();
    const int answer = UIFW_create_command(UICOMP_LIST_SELECT_CLASS, nullptr, &record);
    kvUIendSpecial();
    if (answer != -2 || record.chosen.empty()) return {};
    return ZEV::UString(KVMGR_encode_part_filename(number.c_str(), record.chosen.c_str(), fileType.c_str(),
                                                   fileName.c_str()));
}

ZEV::UString KRUNAV_ask_selected_revision(MemberViewItem* item) {
    // Revisions are listed from the member's server object; this host holds none.
    if (!item || !item->GetDatabaseObjectPtr()) return {};
    return {};
}

// ---- existence and access --------------------------------------------------------------------

int KRUNAV_check_file_existence_in_DX(const char* partName) {
    try {
        const int status = KVMGR_check_file_existence(partName);
        if (status == 0) return 0;
        bool foreign = false;
        const std::string dataset = KVMGR_identify_master_or_foreign_dset(partName, true, &foreign);
        return foreign ? KVMGR_check_file_existence(dataset.c_str()) : status;
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, "ToolingUI_MemberViewFeatureObjectItem", 680).Report();
        return -1;
    }
}

bool KRUNAV_check_part_exists(const char* path, bool native) {
    if (!path || !*path) return false;
    if (Managed(native)) {
        const ZEV::UString decoded = KRU_DX_decode_cli_part_file(path);
        return !decoded.IsEmpty() && KRUNAV_check_file_existence_in_DX(decoded.c_str()) == 0;
    }
    return CFI_ask_file_exist(path) == 0;
}

bool KRUNAV_check_part_exists(MemberViewItem* item) {
    if (!item) return false;
    // The file spec of a managed member's revision would be asked first; no member
    // holds a server revision here, so the path id decides.
    const std::string path = item->GetPathId().str();
    if (path.empty()) return true;
    return KRUNAV_check_part_exists(path.c_str(), item->IsRootNativeItem());
}

bool KRUNAV_is_write_access_permitted(const char* path, bool native) {
    if (!path || !*path) return false;
    if (Managed(native)) {
        const ZEV::UString decoded = KRU_DX_decode_cli_part_file(path);
        return !decoded.IsEmpty() && KVMGR_is_part_rev_writable(decoded.c_str());
    }
    return CFI_is_access_permitted(path, 2);
}

bool KRUNAV_confirm_part_replace(const char* fileName) {
    // The name goes in as text: a "%" in it is no format.
    const std::string text =
        KRUNAV__fill_in("This folder already contains a file named '%s'?", {fileName ? fileName : ""}) +
        "\nWould you like to replace the existing file with this one?";
    const kvhost::user::Answer a = kvhost::user::Ask("KRUNAV_confirm_part_replace", kvhost::user::Kind::Question,
                                                     "Confirm File Replace", text, {"&Yes", "&No"});
    return a.answered && kvhost::user::ButtonCode(a.value, -1) == -2;
}

// ---- the cut list ------------------------------------------------------------------------------

void KRUNAV_cut_copy_item(MemberViewItem* item, int isCut) {
    if (!Alive(item)) return;
    ZEV::ToolingUI::KRUNAVNavBase* navigator = NavigatorOf(item->GetMemberViewApp());
    if (!navigator) return;
    SetCutList(navigator, {item}, isCut);
}

void KRUNAV_cut_copy_multiple_items(MemberViewApp* view, std::vector<MemberViewItem*> items, int commandId) {
    ZEV::ToolingUI::KRUNAVNavBase* navigator = NavigatorOf(view);
    if (!navigator || items.empty()) return;
    std::erase_if(items, [](MemberViewItem* item) { return !Alive(item); });
    SetCutList(navigator, items, commandId == kCommandCopy ? 0 : 1);
}

// ---- paste into a server folder -----------------------------------------------------------------

void KRUNAV_show_paste_exists_error(const char* partNumber) {
    UI_error_box("Could not paste all clipboard contents",
                 KRUNAV__fill_in("This object already exists in the folder.  %s", {partNumber ? partNumber : ""}).c_str());
}

int KRUNAV_paste_part_item_in_DX(MemberViewItem* pasted, MemberViewItem* target, int mode) {
    if (!Alive(pasted) || !Alive(target)) return -1;
    ZEV::OM::Object* parent = pasted->GetParent();
    tag_t source = Alive(parent) && ZEV::OM::IsSubClass<MemberViewItem>(parent)
                       ? static_cast<MemberViewItem*>(parent)->GetDorvexTag()
                       : NULL_TAG;
    // A saved search's folder would be found from the saved search's path; its folder
    // uid comes from the server's folder paths, which this host does not keep.
    const tag_t folder = target->GetDorvexTag();
    if (source == NULL_TAG || folder == NULL_TAG) return -1;
    std::string number, revision;
    KVMGR_decode_part_filename(KRU_DX_decode_cli_part_file(pasted->GetPathId().c_str()).c_str(), &number, &revision,
                               nullptr, nullptr);
    if (source == folder) {
        KRUNAV_show_paste_exists_error(number.c_str());
        return -1;
    }
    const tag_t part = KVMGR_ask_part_tag(number.c_str());
    if (part == NULL_TAG) return -1;
    const std::vector<tag_t> contents = KVMGR_list_folder_contents(folder);
    if (std::find(contents.begin(), contents.end(), part) != contents.end()) {
        KRUNAV_show_paste_exists_error(number.c_str());
        return -1;
    }
    const int status = KVMGR_add_to_folder(part, folder);
    if (status == 0 && mode == 1) PDI_remove_from_container(source, part);
    return status;
}

// ---- parent, locate ----------------------------------------------------------------------------

void KRUNAV_remove_kru_obj_from_parent(MemberViewItem* item) {
    if (!item) return;
    ZEV::OM::Object* parent = item->GetParent();
    if (!Alive(parent) || !ZEV::OM::IsSubClass<MemberViewItem>(parent)) return;
    if (!ZEV::OM::IsSubClass<ZEV::ToolingUI::MemberViewClassificationItem>(item))
        if (auto* search = ZEV::ToolingUI::IndexSearchService::GetInstance()) search->DeleteIndexFromMemberViewItem(item);
    static_cast<MemberViewItem*>(parent)->RemoveChild(item);
}

void KRUNAV_locate_selected_item(MemberViewApp* view, MemberViewItem* item) {
    ZEV::ToolingUI::KRUNAVNavBase* navigator = NavigatorOf(view);
    if (!navigator || !Alive(item)) return;
    if (item->GetMemberViewItemFlag() == 3) {
        auto* favorites = ZEV::ToolingUI::ReuseSearchService::GetInstance()->GetSearchFavorites();
        if (MemberViewItem* pending = favorites->GetItemForExpand(item->GetDescriptiveName(), item->GetPathId())) {
            const tag_t tag = pending->Tag();
            KRUNAV_locate_selected_item(view, pending);
            if (MemberViewItem* still = ZEV::OM::TagToTypedPointer<MemberViewItem>(tag)) favorites->DeleteItemForExpand(still);
        }
        return;
    }
    // Opening the tree refills the member view: the item is known by tag from here on.
    const tag_t viewTag = view->Tag();
    const std::string pathId = item->GetPathId().str();
    ZEV::ToolingUI::KRUNAVNode* node = navigator->ExpandTreeByRule(item, 0);
    if (!node || !Alive(node)) return;
    auto* folder = ZEV::OM::IsSubClass<MemberViewItem>(node->AskObject()) ? static_cast<MemberViewItem*>(node->AskObject())
                                                                            : nullptr;
    auto* shown = ZEV::OM::TagToTypedPointer<MemberViewApp>(viewTag);
    if (!folder || !shown) return;
    int count = 0;
    ZEV::OM::Object** children = nullptr;
    folder->AskChildren(&count, &children);
    MemberViewItem* found = nullptr;
    int index = -1;
    for (int i = 0; i < count && !found; ++i)
        if (ZEV::OM::IsSubClass<MemberViewItem>(children[i]) &&
            static_cast<MemberViewItem*>(children[i])->GetPathId().str() == pathId) {
            found = static_cast<MemberViewItem*>(children[i]);
            index = i;
        }
    SM_free(children);
    if (!found) return;
    shown->GoToItemPage(index + 1);
    shown->SelectItem(found);
}

// ---- auxiliary files ---------------------------------------------------------------------------

ZEV::UString ToolingUI_GetNativeAuxiliaryFile(ZEV::UString path, int fileType) {
    std::string file;
    if (CFI_add_extension(CFI_remove_extension(path.c_str()).c_str(), fileType, &file) != 0) return {};
    return CFI_ask_file_exist(file.c_str()) == 0 ? ZEV::UString(file) : ZEV::UString();
}

void ToolingUI_AddSpecifiedNativeAuxiliaryFileForItem(MemberViewItem* item, int fileType) {
    if (!item) return;
    std::string path = item->GetPathId().str();
    if (const std::size_t at = path.find("::"); at != std::string::npos) path.erase(at);
    const ZEV::UString file = ToolingUI_GetNativeAuxiliaryFile(ZEV::UString(path), fileType);
    if (file.IsEmpty()) return;
    const int n = std::min(item->GetSpecFileCount(), item->GetSpecFileNameCount());
    item->SetSpecFileCount(n + 1);
    item->SetSpecFileNameCount(n + 1);
    item->SetSpecFile(n, file.c_str());
    item->SetSpecFileName(n, file.c_str());
}

void ToolingUI_AddNativeAuxiliaryFileForItem(MemberViewItem* item) {
    if (!item || item->GetSpecFileCount() > 0) return;
    for (int type : {CFI_TYPE_PDF, CFI_TYPE_DOC, CFI_TYPE_DOCX, CFI_TYPE_XLS, CFI_TYPE_XLSX})
        ToolingUI_AddSpecifiedNativeAuxiliaryFileForItem(item, type);
}

// ---- companions of a copy ------------------------------------------------------------------------

namespace {
// The first companion of the types beside sourceBase, and its name beside targetBase.
int Companion(const char* sourceBase, const char* targetBase, std::initializer_list<int> types, char** sourceFile,
              char** targetFile) {
    if (sourceFile) *sourceFile = nullptr;
    if (targetFile) *targetFile = nullptr;
    if (!sourceBase || !targetBase) return 0;
    for (int type : types) {
        std::string source, target;
        if (CFI_add_extension(sourceBase, type, &source) != 0 || CFI_ask_file_exist(source.c_str()) != 0) continue;
        if (CFI_add_extension(targetBase, type, &target) != 0) return 0;
        if (sourceFile) *sourceFile = SM_string_copy(source.c_str());
        if (targetFile) *targetFile = SM_string_copy(target.c_str());
        return type;
    }
    return 0;
}
}  // namespace

int KRUNAV_get_htm_file_name_and_type(const char* sourceBase, const char* targetBase, char** sourceFile,
                                      char** targetFile) {
    return Companion(sourceBase, targetBase, {CFI_TYPE_HTML, CFI_TYPE_HTM}, sourceFile, targetFile);
}

int KRUNAV_get_excel_file_name_and_type(const char* sourceBase, const char* targetBase, char** sourceFile,
                                        char** targetFile) {
    return Companion(sourceBase, targetBase, {CFI_TYPE_XLS, CFI_TYPE_XLSX, CFI_TYPE_XLSM}, sourceFile, targetFile);
}

std::string KRUNAV__html_companion_of(const std::string& path) {
    const std::string base = CFI_remove_extension(path.c_str());
    if (base.empty()) return {};
    for (int type : {CFI_TYPE_HTML, CFI_TYPE_HTM}) {
        std::string companion;
        if (CFI_add_extension(base.c_str(), type, &companion) == 0 && CFI_ask_file_exist(companion.c_str()) == 0)
            return companion;
    }
    return {};
}
