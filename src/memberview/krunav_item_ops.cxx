#include "memberview/krunav_item_ops.hxx"

#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/krunav_utils.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/model/assembly.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>

#include <initializer_list>
#include <string>

namespace {
bool Managed(bool native) { return RTENV_ask_kvmanager_active() && !native; }
}  // namespace

// Encrypted part files need the host's security manager, which this host does not
// have: every part opens without a password.
void KRUNAV_open_and_display_part(const char* path, bool native) {
    if (!path) return;
    const ZEV::UString name = Managed(native) ? KVMGR_decode_cli_part_file(path) : ZEV::UString(path);
    if (name.IsEmpty()) return;
    UI_ASSY_open_display_part(name.c_str());
}

int KRUNAV_check_file_existence_in_DX(const char* partName) { return KVMGR_check_file_existence(partName); }

bool KRUNAV_check_part_exists(const char* path, bool native) {
    if (!path || !*path) return false;
    if (Managed(native)) {
        const ZEV::UString decoded = KVMGR_decode_cli_part_file(path);
        return !decoded.IsEmpty() && KRUNAV_check_file_existence_in_DX(decoded.c_str()) == 0;
    }
    return CFI_ask_file_exist(path) == 0;
}

bool KRUNAV_is_write_access_permitted(const char* path, bool native) {
    if (!path || !*path) return false;
    if (Managed(native)) return false;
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

void KRUNAV_cut_copy_item(ZEV::ToolingUI::MemberViewItem* item, int isCut) {
    if (!item) return;
    ZEV::ToolingUI::MemberViewApp* view = item->GetMemberViewApp();
    if (!view || !ZEV::OM::OM_valid_pointer(view)) return;
    ZEV::ToolingUI::KRUNAVNavBase* navigator = view->GetHierarchyViewApp();
    if (!navigator || !ZEV::OM::OM_valid_pointer(navigator)) return;
    navigator->SetNumCutItems(0);
    navigator->SetNthCutItems(0, item);
    navigator->SetMoveItemType(isCut);
}

int KRUNAV_paste_part_item_in_DX(ZEV::ToolingUI::MemberViewItem* pasted, ZEV::ToolingUI::MemberViewItem*, int) {
    ERROR_lprintf("Reuse Library: %s not pasted: the host has no product-data-management folders\n",
                  pasted ? pasted->GetPathId().c_str() : "(null)");
    return -1;
}

void KRUNAV_remove_kru_obj_from_parent(ZEV::ToolingUI::MemberViewItem* item) {
    using ZEV::ToolingUI::MemberViewItem;
    if (!item) return;
    ZEV::OM::Object* parent = item->GetParent();
    if (!parent || !ZEV::OM::OM_valid_pointer(parent) || !ZEV::OM::IsSubClass<MemberViewItem>(parent)) return;
    if (!ZEV::OM::IsSubClass<ZEV::ToolingUI::MemberViewClassificationItem>(item))
        if (auto* search = ZEV::ToolingUI::IndexSearchService::GetInstance()) search->DeleteIndexFromMemberViewItem(item);
    static_cast<MemberViewItem*>(parent)->RemoveChild(item);
}

void KRUNAV_locate_selected_item(ZEV::ToolingUI::MemberViewApp* view, ZEV::ToolingUI::MemberViewItem* item) {
    if (!view || !item || !view->GetHierarchyViewApp()) return;
    ERROR_lprintf("Reuse Library: locating %s needs the navigator's expansion to an item, not built yet\n",
                  item->GetPathId().c_str());
}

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

ZEV::UString KRUNAV_ask_selected_revision(ZEV::ToolingUI::MemberViewItem* item) {
    // Revisions are listed from the member's server object; this host holds none.
    if (!item || !item->GetDatabaseObjectPtr()) {
        ERROR_lprintf("Reuse Library: no revision can be chosen for %s: it has no server object\n",
                      item ? item->GetPathId().c_str() : "(null)");
        return {};
    }
    return {};
}
