#include "libraries/folder/ToolingUI_MemberViewFeatureObjectItem.hxx"

#include "libraries/folder/ToolingUI_CopyPaste.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryUtils.hxx"
#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "memberview/ToolingUI_InformationDialog.hxx"
#include "memberview/ToolingUI_KRUNAVDnD.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_design_utils.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_types.hxx"
#include "navigator/krunav_utils.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"
#include "search/ToolingUI_ReuseSearchService.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/assyui.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/model/placement.hxx>
#include <kvhost/model/sketch.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/ui/abort.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/selection.hxx>
#include <kvhost/ui/working.hxx>

#include <cstring>
#include <exception>
#include <optional>
#include <string>

namespace {
constexpr const char* kSourceFile = "ToolingUI_MemberViewFeatureObjectItem";
constexpr const char* kDeleteContext = "Modeling:Reuse Library->Member View->Feature Object Item";
constexpr int kSubsetError = 3860055;
constexpr int kSectionType = 9;
constexpr int kCopyOperation = 2081;
constexpr int kPasteOperation = 2083;
constexpr int kInsertBlockingApplication = 80;
constexpr int kConfirmed = -2;   // the confirming button of a question
}  // namespace

namespace ZEV::ToolingUI {

namespace {

bool Managed() { return RTENV_ask_kvmanager_active(); }

// The session's task-environment flag.
bool InTask() {
    auto* session = dynamic_cast<ZEV::VQOpen::Session*>(JA_ask_unjournalled_interface("VQOpen.Session"));
    return session && session->AskStateFlag();
}

void ShowMessage(const std::string& text) {
    const char* lines[] = {text.c_str()};
    UI_information_dialog("Message", 1, lines);
}

void ShowSubsetError() { ShowMessage(ERROR_decode(kSubsetError)); }

// Raised for the whole of a drag start, lowered on every way out.
class AbortLock {
public:
    AbortLock() { ABORT_increment_lock_level(); }
    ~AbortLock() { ABORT_decrement_lock_level(); }
    AbortLock(const AbortLock&) = delete;
    AbortLock& operator=(const AbortLock&) = delete;
};

// A zeroed record of drag type 6 for the item's part, owned until handed out.
struct Record {
    KRUNAV_drag_data_s* data = static_cast<KRUNAV_drag_data_s*>(SM_alloc(sizeof(KRUNAV_drag_data_s)));
    Record() { std::memset(data, 0, sizeof *data); }
    ~Record() { SM_free(data); }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    KRUNAV_drag_data_s* Release() {
        KRUNAV_drag_data_s* r = data;
        data = nullptr;
        return r;
    }
};

TL_menu_entry_s Row(int id, const char* label, const char* icon) {
    return TL_menu_entry_s{TL_MENU_ITEM, 0, id, nullptr, label, icon, nullptr, nullptr};
}
TL_menu_entry_s EndRow() { return TL_menu_entry_s{TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr}; }

void Hide(TL_menu_entry_s* menu, int id) { KRUNAV__mark_menu_item_unavailable(menu, id); }

// The rows a saved-search result or an index-search result must not offer; a menu
// without a row leaves it alone.
void HideSavedSearchRows(MemberViewItem* item, TL_menu_entry_s* menu) {
    if (!item->IsAddItemToFavoriteAvailable()) Hide(menu, KRUNAV_CMD_ADD_TO_SAVED_SEARCH);
    if (item->IsDeleteItemFromFavoriteAvailable()) {
        for (int id : {KRUNAV_CMD_DELETE_ITEM, KRUNAV_CMD_CUT, KRUNAV_CMD_COPY, KRUNAV_CMD_RENAME_ITEM}) Hide(menu, id);
    } else {
        Hide(menu, KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH);
    }
    if (item->GetMemberViewItemFlag() == 1) {
        Hide(menu, KRUNAV_CMD_CUT);
        Hide(menu, KRUNAV_CMD_COPY);
    }
}

int LinkCount(MemberViewItem* item) { return std::min(item->GetSpecFileCount(), item->GetSpecFileNameCount()); }

void OpenLink(MemberViewItem* item, int n) {
    if (n < 0 || n >= LinkCount(item)) return;
    const char* link = item->GetSpecFile(n);
    if (link && *link) KRU_excute_link(link);
}

// The stored name and preview a rename replaced.
struct StoredName {
    std::string file, group;
    ZEV::UString name;
    std::string preview;
};

// The rename is undone: the part file gets the stored name back.
void PutStoredNameBack(const StoredName& back) {
    std::vector<ZEV::Tooling::ReusableObject> stored;
    if (!KRU_read_reusable_objects_info(back.file.c_str(), &stored)) return;
    for (ZEV::Tooling::ReusableObject& o : stored) {
        if (o.GetObjectGroupName() != back.group) continue;
        o.SetDescriptiveName(back.name);
        o.SetPreviewImageFile(back.preview);
        if (!KRU_write_reusable_objects_info(back.file.c_str(), stored))
            ERROR_lprintf("Reuse Library: the old name of \"%s\" could not be put back into %s\n",
                          back.name.c_str(), back.file.c_str());
        return;
    }
}

// The one-item and the many-item drag outputs are freed by whoever started the drag.
void FreeDragOutput(int count, char** formats, int* sizes, void** data) {
    for (int i = 0; i < count; ++i) {
        if (formats) SM_free(formats[i]);
        if (data) SM_free(data[i]);
    }
    SM_free(formats);
    SM_free(sizes);
    SM_free(data);
}

}  // namespace

void MemberViewFeatureObjectItem::implement_destroy() {
    if (ZEV::Tooling::ReusableObjectOM* object = GetReusableObject()) {
        SetReusableObject(nullptr);
        ZEV::OM::OM_delete_object(object);
    }
}

const char* MemberViewFeatureObjectItem::GetPaletteTitle() {
    return ZEV::System::L10N::LocalizeText("ReuseLibraryPartTypeFeatureObjectTemplate", "Feature/Object Template");
}

char* MemberViewFeatureObjectItem::GetPaletteImage(int index) {
    if (ZEV::Tooling::ReusableObjectOM* object = GetReusableObject()) {
        const std::string preview = object->GetPreviewImageFile();
        if (!preview.empty() && CFI_is_file(preview.c_str())) return SM_string_copy(preview.c_str());
    }
    return MemberViewContainerItem::GetPaletteImage(index);
}

char* MemberViewFeatureObjectItem::AskItemText(ZEV::NAV_column* column) {
    ZEV::Tooling::ReusableObjectOM* object = GetReusableObject();
    if (!object || (column && column->ask_type() != 0)) return MemberViewContainerItem::AskItemText(column);
    const int method = kvhost::settings::AskInt("KRU_DisplayNameMethod").value_or(1);
    ZEV::UString name = object->GetDescriptiveName();
    // Managed display names come from the item's server objects; this host holds
    // none (GetDatabaseObjectPtr is always null), so the stored name stays.
    if (method != 1 && Managed() && (GetDatabaseObjectPtr() || GetItemRevisionPtr()))
        ERROR_lprintf("Reuse Library: no server names for %s\n", GetPathId().c_str());
    ZEV::UString translated;
    if (!name.IsEmpty() && KRU_get_translated_descriptive_name(name, &translated)) name = translated;
    if (name.IsEmpty()) return MemberViewContainerItem::AskItemText(column);
    return SM_string_copy(name.GetLocaleText().c_str());
}

void MemberViewFeatureObjectItem::OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) {
    if (KRUNAV_is_dialog_active()) return;
    if (!KRUNAV_check_part_exists(GetPathId().c_str(), IsRootNativeItem())) return;
    OnMenuCommand(app, cell, CONTEXT_ask_root_part() != NULL_TAG ? KRUNAV_CMD_INSERT : KRUNAV_CMD_OPEN, nullptr);
}

void MemberViewFeatureObjectItem::OnSelected(MemberViewApp* app, MemberView_cell_t cell, bool selected) {
    MemberViewContainerItem::OnSelected(app, cell, selected);
    if (!selected || !app || !ZEV::OM::OM_valid_pointer(app)) return;
    if (ZEV::OM::IsSubClass<MemberViewClassificationItem>(GetReferencingItem())) return;
    MemberViewWidget* widget = app->Widget();
    ZEV::Tooling::ReusableObjectOM* object = GetReusableObject();
    if (!widget || !widget->HasPreviewArea() || !object) return;
    const std::string preview = object->GetPreviewImageFile();
    if (!preview.empty()) widget->ShowPreviewImage(preview.c_str());
}

DDM_droptype_t MemberViewFeatureObjectItem::OnDragStart(MemberView_cell_t cell, int* count, char*** formats,
                                                        int** sizes, void*** data) {
    if (count) *count = 0;
    if (formats) *formats = nullptr;
    if (sizes) *sizes = nullptr;
    if (data) *data = nullptr;
    MemberViewApp* app = GetMemberViewApp();
    if (app && ZEV::OM::OM_valid_pointer(app)) OnSelected(app, cell, true);
    if (!count || !formats || !sizes || !data) return DDM_droptype_none;
    if (KRU_is_work_part_subset()) {
        ShowSubsetError();
        return DDM_droptype_none;
    }
    if (KRUNAV_is_dialog_active()) return DDM_droptype_none;
    if (InTask() && SKET_ask_active_sketch() != NULL_TAG) return DDM_droptype_none;
    UNDO_KV_enable_redo_for_command(true);
    ZEV::Tooling::ReusableObjectOM* object = GetReusableObject();
    if (!object) return DDM_droptype_none;

    if (APP_is_current_application(14) || APP_is_current_application(68) || APP_is_current_application(89)) {
        if (object->GetApplicationName().empty()) object->SetApplicationName("Modeling");
        const std::string format = ZEV::System::L10N::Localize(
            kSourceFile, "ApplicationRequired", "The application (%s) is required to insert the selected objects.",
            "").str();
        UIFW_show_message(KRUNAV__fill_in(format, {object->GetApplicationName()}).c_str());
        return DDM_droptype_none;
    }

    const std::string path = GetPathId().str();
    const bool native = IsRootNativeItem();
    if (path.empty()) return DDM_droptype_none;
    if (!UI_PAL_is_safe_to_open_part(path.c_str()) && !(native && Managed())) return DDM_droptype_none;
    if (!KRUNAV_check_part_exists(path.c_str(), native)) return DDM_droptype_none;

    const AbortLock abortLock;
    const bool wasLoaded = KRUNAV_is_part_loaded(path.c_str(), native);
    tag_t part = NULL_TAG;
    try {
        part = KRU_ask_part_of_filename_new(path.c_str(), native ? 1 : 0);
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, kSourceFile, __LINE__).Report();
        return DDM_droptype_none;
    }
    if (part == NULL_TAG) return DDM_droptype_none;
    // The drag opened the part: closing it afterwards is the library's.
    if (!wasLoaded) KRUNAV__remember_opened_part(path.c_str());
    Record record;
    record.data->type = KRUNAV_FILE_TYPE_REUSABLE_OBJECT;
    kvhost::utf8::CopyToField(record.data->part_name, sizeof record.data->part_name, path,
                              KRUNAV_drag_data_s::kPartNameChars);
    bool conflict = false;
    if (!KRUNAV_isPartValid(path.c_str(), &conflict)) {
        KRU_close_part(record.data);
        return DDM_droptype_none;
    }

    const bool keepLoaded = KRU_has_dev_use_warning_been_shown(part);
    if (keepLoaded) KRU_part_set_dev_use_warning_shown(part, true);

    char* libraryPath = nullptr;
    char* libraryName = KRUNAV_ask_lib_name(this, &libraryPath);
    if (libraryName)
        kvhost::utf8::CopyToField(record.data->lib_name, sizeof record.data->lib_name, libraryName,
                                  KRUNAV_drag_data_s::kPartNameChars);
    SM_free(libraryName);
    SM_free(libraryPath);
    record.data->reuse_part_kind = 0;
    record.data->native_root = native ? 1 : 0;
    record.data->preview = nullptr;

    const tag_t work = CONTEXT_ask_work_part();
    if (work != NULL_TAG && PART_ask_units(work) != PART_ask_units(part)) {
        ShowMessage("Part has incompatible units for operation");
        KRU_close_part(record.data);
        return DDM_droptype_none;
    }

    const int kind = KRUNAV_ask_reuse_part_kind(path.c_str(), native);
    record.data->reuse_part_kind = kind;
    std::vector<tag_t> objects;
    if (kind >= 2) {
        record.data->has_sketch = 1;
        record.data->has_datum_csys = 0;
    } else if (kind == 1) {
        bool datumCsys = false;
        record.data->has_sketch = KRU_has_sketch_to_paste(path.c_str(), native, &datumCsys) ? 1 : 0;
        record.data->has_datum_csys = datumCsys ? 1 : 0;
    } else {
        object->SetPart(part);
        object->GetObjects(&objects);
        object->DeleteObjects();
        if (objects.empty()) {
            KRU_close_part(record.data);
            return DDM_droptype_none;
        }
    }

    if (const tag_t sketch = SKET_ask_active_sketch(); sketch != NULL_TAG && !InTask() && !DSS_LYT_is_drawing()) {
        SKSTATE_clear_sketch_changed();
        REG_SKET_deactivate_sket(sketch, false);
    }

    if (kind == 0) {
        {
            const CoreContextStateSaver context;
            CONTEXT_set_root_part_quiet(part);
            CONTEXT_set_work_part_quiet(part);
            KRUNAV__copy_template_objects(objects);
        }
        if (ASSY_ask_save_productvision()) TOOLING_regenerate_display();
    }

    KRUNAV__hand_out_drag_record(record.Release(), count, formats, sizes, data);
    if (app && ZEV::OM::OM_valid_pointer(app)) app->SetDraggedItem(this);
    if (!keepLoaded) KRU_close_part(static_cast<KRUNAV_drag_data_s*>((*data)[0]));
    return KRUNAV_DDM_DROPTYPE_DRAG;
}

void MemberViewFeatureObjectItem::OnDelete() {
    ZEV::Tooling::ReusableObjectOM* object = GetReusableObject();
    if (!object) return;
    const std::string path = GetPathId().str();
    const bool native = IsRootNativeItem();
    std::vector<ZEV::Tooling::ReusableObject> stored;
    if (!KRU_read_reusable_objects_info(path.c_str(), &stored)) {
        ERROR_lprintf("Reuse Library: the reusable objects of %s cannot be read; nothing deleted\n", path.c_str());
        return;
    }
    auto it = std::find_if(stored.begin(), stored.end(), [&](const ZEV::Tooling::ReusableObject& o) {
        return o.GetObjectGroupName() == object->GetObjectGroupName();
    });
    // Only a list that lost this object may take the part with it.
    if (it == stored.end()) {
        ERROR_lprintf("Reuse Library: %s holds no reusable object \"%s\"; nothing deleted\n", path.c_str(),
                      object->GetObjectGroupName().c_str());
        return;
    }
    stored.erase(it);
    if (!KRU_write_reusable_objects_info(path.c_str(), stored)) {
        ERROR_lprintf("Reuse Library: the reusable objects of %s cannot be written; nothing deleted\n", path.c_str());
        return;
    }
    if (stored.empty()) {
        if (Managed() && !native) {
            // Server folders are not kept by this host: the item stays where it is.
            ERROR_lprintf("Reuse Library: %s not removed from its server folder: no product-data-management "
                          "service\n",
                          path.c_str());
            return;
        }
        if (const int r = CFI_delete_file(path.c_str()); r != 0) {
            ERROR_lprintf("Reuse Library: %s not deleted: %s\n", path.c_str(), CFI_ask_error_text(r).c_str());
            return;
        }
        KRUNAV_remove_kru_obj_from_parent(this);
        return;
    }
    if (!KRU_is_reusable_object_in_part(path.c_str())) return;
    tag_t part = NULL_TAG;
    try {
        part = KRU_ask_part_of_filename_new(path.c_str(), native ? 1 : 0);
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, kSourceFile, __LINE__).Report();
        return;
    }
    if (part == NULL_TAG) return;
    PART_save_failures_s failures;
    PART_save(part, &failures, 50);
    PART_process_save_failures(&failures);
    PART_free_save_failures(&failures);
}

int MemberViewFeatureObjectItem::OnPaste(MemberViewItem* pasted, MemberViewItem* target, int mode) {
    if (!pasted || !target) return -1;
    if (Managed() && !pasted->IsRootNativeItem()) return KRUNAV_paste_part_item_in_DX(pasted, target, mode);
    const std::string source = pasted->GetPathId().str();
    std::string dir, name, destination;
    if (CFI_split_filespec(source.c_str(), &dir, &name) != 0 ||
        CFI_merge_filespec(target->GetPathId().c_str(), name.c_str(), CFI_TYPE_PART, &destination) != 0)
        return -1;
    const bool cut = mode == 1;
    int copyMode = cut ? 32 : 3;
    if (CFI_ask_file_exist(destination.c_str()) == 0) {
        if (!KRUNAV_confirm_part_replace(destination.c_str()) ||
            STR_compare_i(source.c_str(), destination.c_str()) == 0)
            return -1;
        copyMode = cut ? 33 : 1;
    }
    int r = CFI_copy_file(source.c_str(), destination.c_str(), copyMode, CFI_TYPE_PART, CFI_TYPE_PART, nullptr);
    if (r != 0) {
        ERROR_lprintf("Failed to paste %s to %s: %s\n", source.c_str(), destination.c_str(),
                      CFI_ask_error_text(r).c_str());
        return -1;
    }
    // The companions follow, each only while the one before went well.
    const std::string sourceBase = CFI_remove_extension(source.c_str(), CFI_TYPE_PART);
    const std::string destinationBase = CFI_remove_extension(destination.c_str(), CFI_TYPE_PART);
    for (auto companion : {KRUNAV_get_excel_file_name_and_type, KRUNAV_get_htm_file_name_and_type}) {
        if (r != 0) break;
        char* from = nullptr;
        char* to = nullptr;
        if (const int type = companion(sourceBase.c_str(), destinationBase.c_str(), &from, &to); type != 0)
            r = CFI_copy_file(from, to, copyMode, type, type, nullptr);
        if (r != 0) ERROR_lprintf("Failed to paste %s: %s\n", from ? from : "", CFI_ask_error_text(r).c_str());
        SM_free(from);
        SM_free(to);
    }
    // A cut part has moved, whatever became of its companions: its item goes.
    if (cut) {
        KRUNAV_remove_kru_obj_from_parent(pasted);
        ZEV::OM::OM_delete_object(pasted);
    }
    return r == 0 ? 0 : -1;
}

TL_menu_entry_s* MemberViewFeatureObjectItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t cell,
                                                             MemberView_point_t) {
    OnSelected(app, cell, true);
    if (KRUNAV_is_dialog_active() || InTask()) return nullptr;
    if (GetPartType() != kSectionType && !UI_PAL_is_safe_to_open_part(nullptr)) return nullptr;
    if (!HasAuxiliaryFile()) GetAuxiliaryFile();
    const KRUNAV_auxiliary_file_row auxiliary(this);
    const TL_menu_entry_s rows[] = {
        Row(KRUNAV_CMD_INSERT, "##23Insert", "paste"),
        Row(KRUNAV_CMD_OPEN, "##53Open", "comp_open"),
        Row(KRUNAV_CMD_CUT, "##70Cut", "cut"),
        Row(KRUNAV_CMD_COPY, "Copy", "copy"),
        Row(KRUNAV_CMD_DELETE_ITEM, "Delete", "delete"),
        Row(KRUNAV_CMD_RENAME_ITEM, "Rename", "rename"),
        Row(KRUNAV_CMD_LOCATE, "Locate", "folder"),
        Row(KRUNAV_CMD_INFORMATION, "Information", "prod_def_info"),
        auxiliary.Entry(),
        Row(KRUNAV_CMD_PART_INFORMATION, "Display Part Information", "information"),
        Row(KRUNAV_CMD_ADD_TO_SAVED_SEARCH, "Add to Saved Search", "favorites"),
        Row(KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH, "Delete", "delete"),
        EndRow(),
    };
    TL_menu_entry_s* menu = NAV_create_translated_menu(rows);
    if (!menu) return nullptr;

    const std::string path = GetPathId().str();
    const bool native = IsRootNativeItem();
    if (!ToolingUI_HasPartIndexInformation(this)) Hide(menu, KRUNAV_CMD_PART_INFORMATION);
    HideSavedSearchRows(this, menu);
    if (!KRUNAV_IsCloudItem(this) && !KRUNAV_check_part_exists(path.c_str(), native))
        for (int id : {KRUNAV_CMD_INSERT, KRUNAV_CMD_OPEN, KRUNAV_CMD_COPY, KRUNAV_CMD_CUT, KRUNAV_CMD_LOCATE,
                       KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH, KRUNAV_CMD_ADD_TO_SAVED_SEARCH})
            Hide(menu, id);
    if (!KRUNAV_is_write_access_permitted(path.c_str(), native))
        for (int id : {KRUNAV_CMD_DELETE_ITEM, KRUNAV_CMD_RENAME_ITEM, KRUNAV_CMD_CUT}) Hide(menu, id);
    if (!app || !ZEV::OM::OM_valid_pointer(app) || !app->IsSearchResultView()) Hide(menu, KRUNAV_CMD_LOCATE);
    if (native && Managed()) Hide(menu, KRUNAV_CMD_OPEN);
    if (APP_is_current_application(kInsertBlockingApplication)) {
        Hide(menu, KRUNAV_CMD_INSERT);
        Hide(menu, KRUNAV_CMD_RENAME_ITEM);
    }
    if (GetInformationData().IsEmpty()) Hide(menu, KRUNAV_CMD_INFORMATION);
    return menu;
}

TL_menu_entry_s* MemberViewFeatureObjectItem::GetMultiObjectContextMenu() {
    if (KRUNAV_is_dialog_active() || InTask()) return nullptr;
    TL_menu_entry_s* menu = KRUNAV_build_member_multi_menu();
    if (!menu) return nullptr;
    HideSavedSearchRows(this, menu);
    return menu;
}

void MemberViewFeatureObjectItem::OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void*) {
    const std::string path = GetPathId().str();
    if (path.empty()) return;
    if (app && !ZEV::OM::OM_valid_pointer(app)) app = nullptr;
    switch (id) {
    case KRUNAV_CMD_OPEN:
        KRUNAV_open_and_display_part(path.c_str(), IsRootNativeItem());
        return;
    case KRUNAV_CMD_INSERT:
        Insert(app, cell, path.c_str());
        return;
    case KRUNAV_CMD_LOCATE:
        KRUNAV_locate_selected_item(app, this);
        return;
    case KRUNAV_CMD_CUT:
    case KRUNAV_CMD_COPY:
        KRUNAV_cut_copy_item(this, id == KRUNAV_CMD_CUT ? 1 : 0);
        return;
    case KRUNAV_CMD_INFORMATION:
        ToolingUI_DisplayInformation(ZEV::UString(), GetInformationData(), true, true);
        return;
    case KRUNAV_CMD_DELETE_ITEM:
        KRUNAV_delete_feature_object_items({this}, app ? app : GetMemberViewApp());
        return;
    case KRUNAV_CMD_RENAME_ITEM:
        Rename(app, path.c_str());
        return;
    case KRUNAV_CMD_AUX_FILE:
        OpenLink(this, 0);
        return;
    default:
        if (id >= KRUNAV_CMD_AUX_LINK_FIRST && id <= KRUNAV_CMD_AUX_LINK_LAST) OpenLink(this, id - KRUNAV_CMD_AUX_LINK_FIRST);
        return;
    }
}

void MemberViewFeatureObjectItem::OnMultiMenuCommand(int id, std::vector<MemberViewItem*> items) {
    MemberViewApp* app = GetMemberViewApp();
    if (id != KRUNAV_CMD_DELETE_ITEM || !app || !ZEV::OM::OM_valid_pointer(app)) return;
    KRUNAV_delete_feature_object_items(std::move(items), app);
}

void MemberViewFeatureObjectItem::Insert(MemberViewApp*, MemberView_cell_t cell, const char* path) {
    if (KRU_is_work_part_subset()) {
        ShowSubsetError();
        return;
    }
    int count = 0;
    char** formats = nullptr;
    int* sizes = nullptr;
    void** data = nullptr;
    if (OnDragStart(cell, &count, &formats, &sizes, &data) == DDM_droptype_none || count < 1 || !data) {
        FreeDragOutput(count, formats, sizes, data);
        return;
    }
    struct Freed {
        int count;
        char** formats;
        int* sizes;
        void** data;
        ~Freed() { FreeDragOutput(count, formats, sizes, data); }
    } freed{count, formats, sizes, data};
    auto* record = static_cast<KRUNAV_drag_data_s*>(data[0]);

    if (Managed() && record->native_root != 1 && KRU_is_asking_select_itemrev()) {
        const ZEV::UString chosen = KRUNAV_ask_selected_revision(this);
        if (chosen.IsEmpty()) return;
        KRU_close_loaded_different_revision_part(chosen.c_str(), record->type);
        kvhost::utf8::CopyToField(record->part_name, sizeof record->part_name, chosen.GetLocaleText());
    }
    if (record->reuse_part_kind != 0) {
        const double origin[3] = {0, 0, 0};
        if (!KRUNAV_paste_reusable_object_to_part(record, CONTEXT_ask_work_part(), NULL_TAG, origin, path, false))
            kvhost::user::Ask("KRUNAV_insert_not_placed", kvhost::user::Kind::Notice, "Insert",
                              KRUNAV__ask_design_utils()
                                  ? "The reusable object was not placed"
                                  : "The reusable object cannot be placed: the design library is not loaded");
        return;
    }
    const bool wasLoaded = KRUNAV_is_part_loaded(path, record->native_root == 1);
    try {
        if (KRU_ask_part_of_filename_new(path, record->native_root) == NULL_TAG) return;
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, kSourceFile, __LINE__).Report();
        return;
    }
    if (!wasLoaded) KRUNAV__remember_opened_part(path);
    kvUIdialogMenuOpNotify(kPasteOperation, true);
    UI_set_working_indicator(true);
    UI_status_clear();
    PSCM_notify_user_event(kvhost::assyui::kPasteEvent, -1);
    kvUIdialogMenuOpNotify(kPasteOperation, false);
    UI_set_working_indicator(false);
    KRU_close_part(record);
}

void MemberViewFeatureObjectItem::Rename(MemberViewApp* app, const char* path) {
    const bool native = IsRootNativeItem();
    const bool wasLoaded = KRUNAV_is_part_loaded(path, native);
    tag_t part = NULL_TAG;
    try {
        part = KRU_ask_part_of_filename_new(path, native ? 1 : 0);
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, kSourceFile, __LINE__).Report();
    }
    if (ZEV::Tooling::ReusableObjectOM* object = GetReusableObject(); object && part != NULL_TAG) {
        const ZEV::UString oldName = GetDescriptiveName();
        object->SetPart(part);
        if (object->GetDescriptiveName().IsEmpty() && !oldName.IsEmpty()) object->SetDescriptiveName(oldName);
        const std::unique_ptr<ZEV::Tooling::ReusableObject> edited = KRUNAV_create_reusable_object_from_om(object);
        if (KRUNAV_rename_reusable_object(edited.get(), native, GetPartType()) == 0) {
            // The rename is one step the user can undo, the stored name in the part file with it.
            UNDO_mark_id_t mark = 0;
            UNDO_KV_set_mark(UNDO_visible, "Rename Reusable Object", &mark);
            const StoredName back{object->GetContainerFile(), object->GetObjectGroupName(),
                                  object->GetDescriptiveName(), object->GetPreviewImageFile()};
            KRUNAV__on_undo(this, [back] { PutStoredNameBack(back); });
            object->SetDescriptiveName(edited->GetDescriptiveName());
            object->SetPreviewImageFile(edited->GetPreviewImageFile());
            SetDescriptiveName(edited->GetDescriptiveName());
            SetImageFile(edited->GetPreviewImageFile().c_str());
            UpdateItem(app);
            if (IndexSearchService* search = IndexSearchService::GetInstance()) search->AddNewIndex(this, false);
            if (KRUNAV_FAVORITE_is_item_in_saved_search(oldName, ToolingUI_GetPathIdForSavedSearch(this)))
                KRUNAV_FAVORITE_update_item_to_saved_search(oldName, this);
        }
    }
    if (!wasLoaded && part != NULL_TAG && kvhost::assembly::Find(part)) base_Part_Close(part, 0, 1);
    if (app) app->SelectItem(this);
}

}  // namespace ZEV::ToolingUI

using ZEV::ToolingUI::MemberViewApp;
using ZEV::ToolingUI::MemberViewItem;

namespace {

// The kind an attribute names, if it names one.
std::optional<int> KindOf(const std::string& title, const std::string& value) {
    auto is = [](const std::string& a, const char* b) { return STR_compare_i(a.c_str(), b) == 0; };
    if (is(title, "REUSE_DRAG_DROP_TYPE")) return 1;
    if (!is(title, "REUSE_LIBRARY_OBJECT_TYPE")) return std::nullopt;
    for (const char* v : {"REUSE_FACE", "REUSE_BODY", "REUSE_IMPORT", "REUSE_OBJECT"})
        if (is(value, v)) return 1;
    if (is(value, "REUSE_POSITIONING_FEATURE")) return 2;
    if (is(value, "FX_POCKET_BODY")) return 3;
    if (is(value, "ZRL_POCKET_BODY")) return 4;
    return std::nullopt;
}

}  // namespace

int KRUNAV_ask_reuse_part_kind(const char* file, bool native) {
    if (!file || !*file) return 0;
    try {
        if (RTENV_ask_kvmanager_active() && !native) {
            const std::string name = KRU_DX_decode_cli_part_file(file).str();
            // The server's attributes of the part; its own ones only when it has none.
            std::vector<ZEV::UString> titles, values;
            KRU_read_part_attributes(name.c_str(), ZEV::DataManagement::DatabaseIdentifier(), titles, values, true);
            if (titles.empty()) {
                for (const KRU_part_attribute_s& a : KRU_ask_part_attrs(name.c_str()))
                    if (std::optional<int> kind = KindOf(a.title.str(), a.value.str())) return *kind;
                return 0;
            }
            for (std::size_t i = 0; i < titles.size(); ++i)
                if (std::optional<int> kind = KindOf(titles[i].str(), i < values.size() ? values[i].str() : ""))
                    return *kind;
            return 0;
        }
        for (const KRU_part_attribute_s& a : KRU_ask_part_attrs(file))
            if (a.type == 5)
                if (std::optional<int> kind = KindOf(a.title.str(), a.value.str())) return *kind;
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, kSourceFile, __LINE__).Report();
    }
    return 0;
}

void KRUNAV__free_drag_output(int count, char** formats, int* sizes, void** data) {
    ZEV::ToolingUI::FreeDragOutput(count, formats, sizes, data);
}

void KRUNAV__copy_template_objects(const std::vector<tag_t>& objects) {
    PSCM_remove_all_objects(-1);
    for (tag_t object : objects) KRUNAV_select_object(object);
    struct DragDrop {
        DragDrop() { ToolingUI_set_on_drag_drop_status(true); }
        ~DragDrop() { ToolingUI_set_on_drag_drop_status(false); }
    } dragDrop;
    kvUIdialogMenuOpNotify(kCopyOperation, true);
    PSCM_notify_user_event(kvhost::assyui::kCopyEvent, -1);
    kvUIdialogMenuOpNotify(kCopyOperation, false);
}

bool KRUNAV_paste_reusable_object_to_part(KRUNAV_drag_data_s* record, tag_t part, tag_t occurrence,
                                          const double position[3], const char* partFile, bool interactive) {
    TESSALORDesignUtils* design = KRUNAV__ask_design_utils();
    return design && design->PasteReusableObjectToPart(record, part, occurrence, position, partFile, interactive);
}

void KRUNAV_delete_feature_object_items(std::vector<MemberViewItem*> items, MemberViewApp* view) {
    using ZEV::System::L10N::Localize;
    std::erase_if(items, [](MemberViewItem* item) { return !item || !ZEV::OM::OM_valid_pointer(item); });
    if (items.empty()) return;
    const std::string title = Localize(kSourceFile, "ConfirmFileDelete", "Confirm File Delete", kDeleteContext).str();
    auto shortName = [](MemberViewItem* item) {
        return KRUNAV_ask_part_name_from_path(item->GetPathId().c_str(), item->IsRootNativeItem()).str();
    };
    // A member whose part may not be written is never deleted; the user is told.
    auto writable = [&](MemberViewItem* item) {
        if (KRUNAV_is_write_access_permitted(item->GetPathId().c_str(), item->IsRootNativeItem())) return true;
        const std::string format = Localize(kSourceFile, "NoAcccess", "No access to item '%s'", kDeleteContext).str();
        UCM_show_message("FeatureObjectDeleteItem", 0, title.c_str(), KRUNAV__fill_in(format, {shortName(item)}).c_str());
        return false;
    };
    std::vector<MemberViewItem*> doomed;
    if (items.size() > 1) {
        const std::string text = Localize(kSourceFile, "DeleteFeatureObjectItems",
                                          "Are you sure you want to delete these items?\n", kDeleteContext).str();
        if (UCM_show_message("FeatureObjectDeleteItems", 1, title.c_str(), text.c_str()) != kConfirmed) return;
        for (MemberViewItem* item : items)
            if (!item->IsDeleteItemFromFavoriteAvailable() && writable(item)) doomed.push_back(item);
    } else {
        MemberViewItem* item = items.front();
        const std::string format = Localize(kSourceFile, "DeleteFeatureObjectItem",
                                            "Are you sure you want to delete '%s'?'", kDeleteContext).str();
        if (UCM_show_message("FeatureObjectDeleteItem", 1, title.c_str(),
                             KRUNAV__fill_in(format, {shortName(item)}).c_str()) != kConfirmed)
            return;
        if (writable(item)) doomed.push_back(item);
    }
    if (!doomed.empty() && view && ZEV::OM::OM_valid_pointer(view)) view->DeleteItems(doomed);
}

bool KRUNAV_is_part_loaded(const char* file, bool native) {
    if (!file || !*file) return false;
    if (RTENV_ask_kvmanager_active() && !native) {
        const ZEV::UString decoded = KVMGR_decode_cli_part_file(file);
        return !decoded.IsEmpty() && PART_is_part_loaded(decoded.c_str());
    }
    return PART_is_part_loaded(file);
}

void KRUNAV_unload_2D_section_part(tag_t part, int first, int second) {
    auto* session =
        dynamic_cast<ZEV::VQOpen::ToolingSession*>(JA_ask_journalled_interface("VQOpen.Tooling.ToolingSession"));
    if (session) session->UnloadPart(part, first, second);
}

ZEV::UString KRUNAV_ask_part_name_from_path(const char* path, bool native) {
    if (!path || !*path) return {};
    if (RTENV_ask_kvmanager_active() && !native) {
        // The decoded managed name is "<number>/<revision>": the part number leads.
        const std::string decoded = KVMGR_decode_cli_part_file(path).str();
        return ZEV::UString(decoded.substr(0, decoded.find('/')));
    }
    std::string dir, name;
    if (CFI_split_filespec(path, &dir, &name) != 0) return {};
    return ZEV::UString(CFI_remove_extension(name.c_str()));
}

std::unique_ptr<ZEV::Tooling::ReusableObject> KRUNAV_create_reusable_object_from_om(
    ZEV::Tooling::ReusableObjectOM* record) {
    if (!record) return nullptr;
    auto object = std::make_unique<ZEV::Tooling::ReusableObject>();
    object->SetDescriptiveName(record->GetDescriptiveName());
    object->SetPreviewImageFile(record->GetPreviewImageFile());
    object->SetFlag(record->GetFlag());
    object->SetApplicationId(record->GetApplicationId());
    object->SetApplicationName(record->GetApplicationName());
    object->SetObjectGroupName(record->GetObjectGroupName());
    object->SetContainerFile(record->GetContainerFile());
    std::vector<tag_t> objects;
    record->GetObjects(&objects);
    object->SetObjects(objects);
    object->SetObjectNames(record->GetObjectNames());
    record->DeleteObjects();
    return object;
}
