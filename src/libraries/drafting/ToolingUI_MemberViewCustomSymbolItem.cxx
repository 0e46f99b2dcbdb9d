#include "libraries/drafting/ToolingUI_MemberViewCustomSymbolItem.hxx"

#include "libraries/drafting/AnnotUI_KRUNAVCustomSymbolUtils.hxx"
#include "libraries/drafting/ToolingUI_MemberViewDorvexSymbolItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewNativeFolderItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewNativeSymbolItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewPDFolderItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewPDSymbolItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewPartSymbolItem.hxx"
#include "libraries/drafting/krunav_symbol_paths.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/annot/annot.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/reuse/reusable.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/working.hxx>

#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <string>

bool KRUNAV_check_whether_safe_to_show_menu() {
    const int app = APP_ask_current_app_id();
    return UI_APP_ask_event_loop_context() == 1 && !KVUI_is_da2_open() && app != 48 && app != 80;
}

namespace ZEV::ToolingUI {

namespace {

constexpr TL_menu_entry_s Row(int id, const char* label, const char* icon) {
    return TL_menu_entry_s{TL_MENU_ITEM, 0, id, nullptr, label, icon, nullptr, nullptr};
}
constexpr TL_menu_entry_s kEnd{TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr};

// The same text: a file's own preview never counts twice.
bool SameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    if (a == b) return true;
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

bool IsWorkPartFile(const std::string& path) {
    const tag_t work = CONTEXT_ask_work_part();
    return work && !path.empty() && PART_ask_filename_of_part(work).str() == path;
}

char* LocaleText(const ZEV::UString& text) { return SM_string_copy(text.GetLocaleText().c_str()); }

}  // namespace

// ---- common symbol item --------------------------------------------------------------------

const char* MemberViewCustomSymbolItem::GetPaletteTitle() { return "CustomSymbols"; }

TL_menu_entry_s* MemberViewCustomSymbolItem::BaseMenu() {
    static const TL_menu_entry_s kRows[] = {Row(KRUNAV_SYMBOL_CMD_INSERT, "##23Insert", "symbol_new"), kEnd};
    return NAV_create_translated_menu(kRows);
}

TL_menu_entry_s* MemberViewCustomSymbolItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t, MemberView_point_t) {
    if (app) app->SelectItem(this);
    return KRUNAV_is_dialog_active() ? nullptr : BaseMenu();
}

bool MemberViewCustomSymbolItem::HasWritableSymbol() { return true; }

void MemberViewCustomSymbolItem::RefreshMemberView() {
    auto* app = dynamic_cast<MemberViewApp*>(GetMemberViewApp());
    if (!app) return;
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    KRUNAVNode* node = navigator ? navigator->AskSelNode() : nullptr;
    if (node) node->RefreshNode(navigator->AskTree(), node->GetItem());
}

void MemberViewCustomSymbolItem::OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) {
    if (KRUNAV_is_dialog_active() || CONTEXT_ask_root_part() == NULL_TAG) return;
    if (HasWritableSymbol()) {
        if (ZEV::Annot::BaseUISymbolEditor::GetOpenEditor()) {
            if (KRUNAVCustomSymbolUtils::KRUNAVCustomSymbolIsInEdit(this)) return;
        } else if (!ZEV::OM::IsSubClass<MemberViewPartSymbolItem>(this)) {
            if (ZEV::OM::IsSubClass<MemberViewPDSymbolItem>(this)) return;
            const std::string path = GetPathId().str();
            if (ZEV::OM::IsSubClass<MemberViewDorvexSymbolItem>(this)) {
                if (const tag_t work = CONTEXT_ask_work_part();
                    work && path == KVMGR_convert_name_to_cli(PART_ask_filename_of_part(work).c_str()).str())
                    return;
            } else if (IsWorkPartFile(path)) {
                return;
            }
        }
    }
    OnMenuCommand(app, cell, KRUNAV_SYMBOL_CMD_INSERT, nullptr);
}

void MemberViewCustomSymbolItem::implement_destroy() {
    auto* object = static_cast<ZEV::Tooling::ReusableObject*>(GetReusableObject());
    if (!object) return;
    const std::string preview = object->GetPreviewImageFile();
    if (!preview.empty() && CFI_ask_file_exist(preview.c_str()) == 0) CFI_delete_file(preview.c_str());
    delete object;
    SetReusableObject(nullptr);
}

// ---- disk symbol item ---------------------------------------------------------------------

char* MemberViewNativeSymbolItem::GetPaletteImage(int) {
    const std::string image = ZEV::Annot::CustomSymbolUtil::GetNativeSymbolImage(GetPathId().GetLocaleText().c_str());
    if (!image.empty()) {
        SetImageFile(image.c_str());
        return SM_string_copy(image.c_str());
    }
    return LocaleText(GetPathId());
}

char* MemberViewNativeSymbolItem::AskItemText(ZEV::NAV_column* column) {
    const int type = column ? column->ask_type() : 0;
    if (type == 0) return LocaleText(GetDescriptiveName());
    if (type == 1) return SM_string_copy(GetPaletteTitle());
    return nullptr;
}

ZEV::UString MemberViewNativeSymbolItem::GetIconName() { return ZEV::UString("userdefined"); }

bool MemberViewNativeSymbolItem::HasWritableSymbol() {
    return CFI_is_access_permitted(GetPathId().GetLocaleText().c_str(), 2);
}

TL_menu_entry_s* MemberViewCustomSymbolItem::SymbolMenu(MemberViewApp* app, MemberView_cell_t cell) {
    if (!KRUNAV_check_whether_safe_to_show_menu()) {
        static const TL_menu_entry_s kReduced[] = {
            Row(KRUNAV_CMD_PART_INFORMATION, "Display Part Information", "information"),
            Row(KRUNAV_CMD_ADD_TO_SAVED_SEARCH, "Add to Saved Search", "favorites"), kEnd};
        TL_menu_entry_s* menu = NAV_create_translated_menu(kReduced);
        if (!ToolingUI_HasPartIndexInformation(this)) KRUNAV__symbol_menu_hide(menu, {KRUNAV_CMD_PART_INFORMATION});
        if (!IsAddItemToFavoriteAvailable()) KRUNAV__symbol_menu_hide(menu, {KRUNAV_CMD_ADD_TO_SAVED_SEARCH});
        return menu;
    }
    TL_menu_entry_s* menu = app ? MemberViewCustomSymbolItem::GetContextMenu(app, cell, MemberView_point_t{}) : BaseMenu();
    if (!menu) menu = BaseMenu();
    static const TL_menu_entry_s kRows[] = {Row(KRUNAV_SYMBOL_CMD_RENAME, "Rename", "rename"),
                                            Row(KRUNAV_SYMBOL_CMD_EDIT_ICON, "Edit Icon", "edit"),
                                            Row(KRUNAV_SYMBOL_CMD_DELETE, "Delete", "delete"),
                                            Row(KRUNAV_CMD_LOCATE, "Locate", "folder"),
                                            Row(KRUNAV_SYMBOL_CMD_EDIT, "Edit", "symbol_edit"),
                                            Row(KRUNAV_CMD_PART_INFORMATION, "Display Part Information", "information"),
                                            Row(KRUNAV_CMD_ADD_TO_SAVED_SEARCH, "Add to Saved Search", "favorites"),
                                            Row(KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH, "Delete", "delete"),
                                            kEnd};
    TL_menu_entry_s* own = NAV_create_translated_menu(kRows);
    menu = KRUNAV_insert_menu_items(menu, own, -1);
    KRUNAV_free_menu_contents(own);
    const bool dorvex = ZEV::OM::IsSubClass<MemberViewDorvexSymbolItem>(this);
    const std::string path = GetPathId().str();
    if (HasWritableSymbol()) {
        if (!KRUNAVCustomSymbolUtils::CanAccessSymbolEditorFunctionality()) {
            const tag_t work = CONTEXT_ask_work_part();
            const bool isWork = dorvex ? work && path == KVMGR_convert_name_to_cli(PART_ask_filename_of_part(work).c_str()).str()
                                       : IsWorkPartFile(path);
            if (isWork)
                KRUNAV__symbol_menu_hide(menu, {KRUNAV_SYMBOL_CMD_INSERT, KRUNAV_SYMBOL_CMD_RENAME,
                                                KRUNAV_SYMBOL_CMD_DELETE, KRUNAV_SYMBOL_CMD_EDIT_ICON});
            if (isWork && !dorvex) KRUNAV__symbol_menu_hide(menu, {KRUNAV_SYMBOL_CMD_EDIT});
        } else if (ZEV::Annot::BaseUISymbolEditor::GetOpenEditor()) {
            KRUNAV__symbol_menu_hide(menu, {KRUNAV_SYMBOL_CMD_EDIT});
            if (KRUNAVCustomSymbolUtils::KRUNAVCustomSymbolIsInEdit(this))
                KRUNAV__symbol_menu_hide(menu, {KRUNAV_SYMBOL_CMD_INSERT, KRUNAV_SYMBOL_CMD_RENAME,
                                                KRUNAV_SYMBOL_CMD_EDIT_ICON, KRUNAV_SYMBOL_CMD_DELETE});
        }
    } else {
        KRUNAV__symbol_menu_hide(menu, {KRUNAV_SYMBOL_CMD_RENAME, KRUNAV_SYMBOL_CMD_DELETE, KRUNAV_SYMBOL_CMD_EDIT_ICON,
                                        KRUNAV_SYMBOL_CMD_EDIT});
    }
    if (!ToolingUI_HasPartIndexInformation(this)) KRUNAV__symbol_menu_hide(menu, {KRUNAV_CMD_PART_INFORMATION});
    if (!IsAddItemToFavoriteAvailable()) KRUNAV__symbol_menu_hide(menu, {KRUNAV_CMD_ADD_TO_SAVED_SEARCH});
    if (IsDeleteItemFromFavoriteAvailable())
        KRUNAV__symbol_menu_hide(menu, {KRUNAV_SYMBOL_CMD_DELETE});
    else
        KRUNAV__symbol_menu_hide(menu, {KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH});
    if (APP_ask_current_app_id() != 1 || smUIinState(MB_ask_main_menubar(), 31) ||
        smUIinState(MB_ask_main_menubar(), 467))
        KRUNAV__symbol_menu_hide(menu, {KRUNAV_SYMBOL_CMD_EDIT});
    if (!app || !app->IsSearchResultView()) KRUNAV__symbol_menu_hide(menu, {KRUNAV_CMD_LOCATE});
    return menu;
}

TL_menu_entry_s* MemberViewNativeSymbolItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t cell,
                                                           MemberView_point_t) {
    return SymbolMenu(app, cell);
}

void MemberViewNativeSymbolItem::OnMenuCommand(MemberViewApp* app, MemberView_cell_t, int id, void*) {
    const std::string path = GetPathId().GetLocaleText();
    if (path.empty()) return;
    switch (id) {
    case KRUNAV_CMD_LOCATE: KRUNAV_locate_selected_item(app, this); return;
    case KRUNAV_SYMBOL_CMD_INSERT: {
        const auto record = KRUNAV__symbol_insert_record(this, path);
        if (record->type == KRUNAV_FILE_TYPE_CUSTOM_SYMBOL)
            KRUNAVCustomSymbolUtils::KRUNAVCustomSymbolPartDrop(record.get(), this);
        return;
    }
    case KRUNAV_SYMBOL_CMD_EDIT_FOLDER:
        KRUNAVCustomSymbolUtils::KRUNAVCustomSymbolEditFolder(this);
        RefreshMemberView();
        return;
    case KRUNAV_SYMBOL_CMD_RENAME:
        KRUNAVCustomSymbolUtils::KRUNAVCustomSymbolRenameSymbol(this);
        if (app) UpdateItem(app);
        return;
    case KRUNAV_SYMBOL_CMD_DELETE: {
        const int answer = UI_show_warning_dialog("Delete Symbol", "DeleteCustomSymbolSymbolWarningMsg",
                                                  "Are you sure you want to delete the symbol?", "Continue",
                                                  "Drafting:MB3 on symbol->Delete");
        if (answer == 1 && app) app->DeleteItem(this);
        return;
    }
    case KRUNAV_SYMBOL_CMD_EDIT: KRUNAVCustomSymbolUtils::KRUNAVEditMasterSymbol(this); return;
    case KRUNAV_SYMBOL_CMD_EDIT_ICON:
        KRUNAVCustomSymbolUtils::KRUNAVCustomSymbolEditIcon(this);
        if (app) UpdateItem(app);
        return;
    case KRUNAV_CMD_CUT: KRUNAV_cut_copy_item(this, 1); return;
    case KRUNAV_CMD_COPY: KRUNAV_cut_copy_item(this, 0); return;
    default: return;
    }
}

void MemberViewNativeSymbolItem::OnDelete() {
    const std::string path = GetPathId().GetLocaleText();
    if (path.empty()) return;
    // Paths of index-built items come from the search server: only files of the library go.
    if (!KRUNAV__symbol_path_inside_library(this, path, false)) return;
    char* image = GetPaletteImage(0);
    const std::string imageFile = image ? image : "";
    SM_free(image);
    const bool separateImage = !imageFile.empty() && !SameFile(imageFile, path);
    if (CFI_delete_file(path.c_str(), CFI_TYPE_PART) != 0)
        ERROR_lprintf("Reuse Library: the symbol file %s was not deleted\n", path.c_str());
    if (separateImage && CFI_ask_file_exist(imageFile.c_str()) == 0 &&
        KRUNAV__symbol_path_inside_library(this, imageFile, false) && CFI_delete_file(imageFile.c_str()) != 0)
        ERROR_lprintf("Reuse Library: the symbol image %s was not deleted\n", imageFile.c_str());
}

int MemberViewNativeSymbolItem::OnPaste(MemberViewItem* source, MemberViewItem* targetFolder, int mode) {
    int status = -1;
    if (!source || !targetFolder) return status;
    const std::string from = source->GetPathId().GetLocaleText();
    std::string dir, name, target;
    if (from.empty() || CFI_split_filespec(from.c_str(), &dir, &name) != 0) return status;
    const std::string folder = targetFolder->GetPathId().GetLocaleText();
    if (folder.empty() || CFI_merge_filespec(folder.c_str(), name.c_str(), CFI_TYPE_PART, &target) != 0 || target.empty())
        return status;
    const bool cut = mode == 1;
    if (!KRUNAV__symbol_path_inside_library(targetFolder, folder, true)) return status;
    if (cut && !KRUNAV__symbol_path_inside_library(source, from, false)) return status;
    char* image = source->GetPaletteImage(0);
    std::string imageFrom = image ? image : "";
    SM_free(image);
    if (SameFile(imageFrom, from) || CFI_ask_file_exist(imageFrom.c_str()) != 0) imageFrom.clear();
    std::string imageTo;
    if (!imageFrom.empty()) {
        const std::size_t dot = imageFrom.rfind('.');
        imageTo = CFI_remove_extension(target.c_str(), CFI_TYPE_PART) +
                  (dot != std::string::npos && imageFrom.find('/', dot) == std::string::npos ? imageFrom.substr(dot) : "");
    }
    if (CFI_ask_file_exist(target.c_str()) != 0) {
        status = CFI_copy_file(from.c_str(), target.c_str(), cut ? 32 : 3, -1, -1, nullptr);
        if (status == 0 && !imageFrom.empty()) CFI_copy_file(imageFrom.c_str(), imageTo.c_str(), cut ? 32 : 3, -1, -1, nullptr);
    } else if (KRUNAV_confirm_part_replace(name.c_str()) && !KRUNAV__symbol_same_ignoring_case(from, target)) {
        status = CFI_copy_file(from.c_str(), target.c_str(), cut ? 33 : 1, -1, -1, nullptr);
        if (status == 0 && !imageFrom.empty()) CFI_copy_file(imageFrom.c_str(), imageTo.c_str(), cut ? 33 : 1, -1, -1, nullptr);
    }
    if (status == 0 && cut) {
        KRUNAV_remove_kru_obj_from_parent(source);
        ZEV::OM::OM_delete_object(source);
    }
    return status;
}

// ---- PMI symbol item ----------------------------------------------------------------------

TL_menu_entry_s* MemberViewPDSymbolItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t) {
    if (UI_APP_ask_event_loop_context() != 1 || KVUI_is_da2_open() || APP_ask_current_app_id() == 48) return nullptr;
    TL_menu_entry_s* menu = SymbolMenu(app, cell);
    KRUNAV__symbol_menu_hide(menu, {KRUNAV_SYMBOL_CMD_INSERT});
    if (!CFI_is_access_permitted(GetPathId().GetLocaleText().c_str(), 2))
        KRUNAV__symbol_menu_hide(menu, {KRUNAV_SYMBOL_CMD_RENAME, KRUNAV_SYMBOL_CMD_DELETE, KRUNAV_SYMBOL_CMD_EDIT_ICON});
    return menu;
}

// ---- folder items -------------------------------------------------------------------------

char* MemberViewNativeFolderItem::AskItemText(ZEV::NAV_column* column) {
    const int type = column ? column->ask_type() : 0;
    if (type == 0) return LocaleText(GetDescriptiveName());
    if (type == 1) return SM_string_copy(GetPaletteTitle());
    return nullptr;
}

char* MemberViewPDFolderItem::AskItemText(ZEV::NAV_column* column) {
    const int type = column ? column->ask_type() : 0;
    if (type == 0) return SM_string_copy(GetDescriptiveName().c_str());
    if (type == 1) return SM_string_copy(GetPaletteTitle());
    return nullptr;
}

}  // namespace ZEV::ToolingUI
