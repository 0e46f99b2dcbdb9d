/*
 * Handles the menu, drag and insert command of a 2D section in the member view. A drag loads the
 * section part, makes it root and work part for a moment to put its first object into the copy
 * buffer, and hands out a record naming part and library. The insert command runs the same drag
 * code and then pastes at the origin, so both ways pass the same checks. After a successful drag
 * the part stays loaded, and whoever receives the record has to close it.
 */
#include "libraries/folder/ToolingUI_MemberView2DSectionObjectItem.hxx"

#include "memberview/ToolingUI_KRUNAVDnD.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_types.hxx"
#include "navigator/krunav_utils.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/model/partsecurity.hxx>
#include <kvhost/model/sections.hxx>
#include <kvhost/model/sketch.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/ui/abort.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/selection.hxx>
#include <kvhost/ui/working.hxx>

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr const char* kSourceFile = "ToolingUI_MemberView2DSectionObjectItem";
constexpr int kSubsetError = 3860055;
constexpr int kDrawingApplication = 1;

// A missing session, or an interface of another type, counts as not being in a task.
bool InTask() {
    auto* session = dynamic_cast<ZEV::VQOpen::Session*>(JA_ask_unjournalled_interface("VQOpen.Session"));
    return session && session->AskStateFlag();
}

void ShowSubsetError() {
    // The array below points into this string, so it has to live until the dialog returns.
    const std::string text = ERROR_decode(kSubsetError);
    const char* lines[] = {text.c_str()};
    UI_information_dialog("Message", 1, lines);
}

bool InModelingWorkView() {
    return APP_is_current_application(kDrawingApplication) && VIEW_is_modeling_type(DSS_VIEW_ask_work_view());
}

// The strict comparison leaves room for the terminator: a field of 8 bytes takes at most 7. With
// charsToo the number of characters is limited as well, which matters for text with multi-byte
// characters.
bool Fits(std::string_view text, std::size_t fieldSize, bool charsToo) {
    return text.size() < fieldSize && (!charsToo || kvhost::utf8::Length(text) <= KRUNAV_drag_data_s::kPartNameChars);
}

// Whether the library's list of the parts it opened names the file's part.
bool OpenedByLibrary(const std::string& path, bool native) {
    // The name must be in the form the list of opened parts uses: decoded for a managed part, the
    // simple file name for a native one.
    const std::string name = RTENV_ask_kvmanager_active() && !native
                                 ? KRU_DX_decode_cli_part_file(path.c_str()).GetLocaleText()
                                 : CFI_get_simple_name(path.c_str(), CFI_TYPE_PART);
    const std::vector<std::string> opened = KRU_get_all_open_part();
    return std::find(opened.begin(), opened.end(), name) != opened.end();
}

// A zeroed drag record, owned until handed out; a refusal after the section part
// was loaded closes it again, when the library opened it.
struct SectionRecord {
    KRUNAV_drag_data_s* data = static_cast<KRUNAV_drag_data_s*>(SM_alloc(sizeof(KRUNAV_drag_data_s)));
    bool closeOnRefusal = false;
    // Zeroing lets fields that are never filled, such as a library name that is too long, read as
    // empty.
    SectionRecord() { std::memset(data, 0, sizeof *data); }
    ~SectionRecord() {
        // Closing needs the record to know its part, so it comes before the free.
        if (data && closeOnRefusal) KRU_close_part(data);
        SM_free(data);
    }
    SectionRecord(const SectionRecord&) = delete;
    SectionRecord& operator=(const SectionRecord&) = delete;
    // Clearing the member takes both duties from the destructor: the record is then neither closed
    // nor freed here.
    KRUNAV_drag_data_s* Release() {
        KRUNAV_drag_data_s* r = data;
        data = nullptr;
        return r;
    }
};

}  // namespace

namespace ZEV::ToolingUI {

const char* MemberView2DSectionObjectItem::GetPaletteTitle() {
    return ZEV::System::L10N::LocalizeText("ReuseLibraryPartType2DSectionTemplate", "2D Section Template");
}

TL_menu_entry_s* MemberView2DSectionObjectItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t cell,
                                                               MemberView_point_t point) {
    // Null means that no menu is shown. No part is named yet, so the question is a general one.
    if (!UI_2DSection_RL_is_safe_to_open_part(nullptr)) return nullptr;
    // A section with a spreadsheet is not offered while a dialog is active; OnDragStart refuses
    // the same case.
    if (KRU_check_spreadsheet_exists(GetPathId().c_str(), nullptr) && KRUNAV_is_dialog_active()) return nullptr;
    if (InModelingWorkView()) return nullptr;
    if (kvUImenuBarInState(90) || (kvUImenuBarInState(7) && SEL_is_import_supported())) {
        const TL_menu_entry_s rows[] = {
            TL_menu_entry_s{TL_MENU_ITEM, 0, KRUNAV_CMD_INSERT, nullptr, "##23Insert", "paste", nullptr, nullptr},
            TL_menu_entry_s{TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
        };
        return NAV_create_translated_menu(rows);
    }
    return MemberViewFeatureObjectItem::GetContextMenu(app, cell, point);
}

// Refusals return DDM_droptype_none with the outputs still empty, so a caller can free them
// without knowing how far it got. They are filled only once the part is loaded and its object
// copied.
DDM_droptype_t MemberView2DSectionObjectItem::OnDragStart(MemberView_cell_t, int* count, char*** formats,
                                                          int** sizes, void*** data) {
    if (count) *count = 0;
    if (formats) *formats = nullptr;
    if (sizes) *sizes = nullptr;
    if (data) *data = nullptr;
    // The outputs that were given have been cleared by now; a drag needs all four.
    if (!count || !formats || !sizes || !data) return DDM_droptype_none;
    if (KRU_is_work_part_subset()) {
        ShowSubsetError();
        return DDM_droptype_none;
    }
    ZEV::Tooling::ReusableObjectOM* object = GetReusableObject();
    if (!object) return DDM_droptype_none;
    if (APP_is_current_application(14) || APP_is_current_application(68) || APP_is_current_application(89)) {
        // The message below needs a name to show, so an object without one is given "Modeling".
        // The name stays on the object afterwards.
        if (object->GetApplicationName().empty()) object->SetApplicationName("Modeling");
        const std::string format = ZEV::System::L10N::Localize(
            kSourceFile, "ApplicationRequired", "The application (%s) is required to insert the selected objects.",
            "").str();
        UIFW_show_message(KRUNAV__fill_in(format, {object->GetApplicationName()}).c_str());
        return DDM_droptype_none;
    }
    if (InModelingWorkView()) return DDM_droptype_none;

    const std::string path = GetPathId().str();
    const bool native = IsRootNativeItem();
    // A path that does not fit the record's field is refused outright, since a shortened one would
    // name another file.
    if (path.empty() || !Fits(path, sizeof(KRUNAV_drag_data_s::part_name), false)) return DDM_droptype_none;
    // The section is read afresh from its file, but only a part the library opened
    // itself goes for that, and never one the user works on or changed.
    if (KRUNAV_is_part_loaded(path.c_str(), native) && OpenedByLibrary(path, native)) {
        tag_t loaded = NULL_TAG;
        // A failed lookup is reported but does not end the drag: the tag stays null, so nothing is
        // unloaded.
        try {
            loaded = KRU_ask_2D_part_of_filename(path.c_str(), native ? 1 : 0);
        } catch (const std::exception& e) {
            ZEV::Error::Severe(e, kSourceFile, __LINE__).Report();
        }
        if (loaded != NULL_TAG && loaded != CONTEXT_ask_work_part() && loaded != CONTEXT_ask_root_part() &&
            !PART_is_modified(loaded))
            KRUNAV_unload_2D_section_part(loaded, 0, 1);
    }
    // A native part under an active manager goes on even if this check says no.
    if (!UI_2DSection_RL_is_safe_to_open_part(path.c_str()) && !(native && RTENV_ask_kvmanager_active()))
        return DDM_droptype_none;
    if (!KRUNAV_check_part_exists(path.c_str(), native)) return DDM_droptype_none;

    SectionRecord record;
    record.data->type = KRUNAV_FILE_TYPE_2D_SECTION;
    record.data->native_root = native ? 1 : 0;
    kvhost::utf8::CopyToField(record.data->part_name, sizeof record.data->part_name, path);
    tag_t part = NULL_TAG;
    try {
        // The local object lowers the level when the block is left, also by an exception, and
        // before the handler runs. Without it a failed load would leave the level raised.
        ABORT_increment_lock_level();
        struct Lowered {
            ~Lowered() { ABORT_decrement_lock_level(); }
        } lowered;
        part = KRU_ask_2D_part_of_filename(path.c_str(), native ? 1 : 0);
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, kSourceFile, __LINE__).Report();
        return DDM_droptype_none;
    }
    // Set before the result is tested, so that a part that loads but turns out invalid is closed
    // again by the record. Each later return of DDM_droptype_none relies on this too.
    record.closeOnRefusal = true;
    bool conflict = false;
    if (part == NULL_TAG || !KRUNAV_isPartValid(path.c_str(), &conflict)) return DDM_droptype_none;

    object->SetPart(part);
    // The tags are taken into a local list before the object drops its own; the first one is used
    // for the copy further down.
    std::vector<tag_t> objects;
    object->GetObjects(&objects);
    object->DeleteObjects();
    if (objects.empty()) return DDM_droptype_none;

    char* libraryPath = nullptr;
    char* libraryName = KRUNAV_ask_lib_name(this, &libraryPath);
    // A missing or over-long library name is left out and the drag goes on; both strings are freed
    // either way.
    if (libraryName && Fits(libraryName, sizeof record.data->lib_name, true))
        kvhost::utf8::CopyToField(record.data->lib_name, sizeof record.data->lib_name, libraryName);
    SM_free(libraryName);
    SM_free(libraryPath);
    record.data->reuse_part_kind = 0;
    record.data->preview = nullptr;

    if (KRU_check_spreadsheet_exists(path.c_str(), nullptr)) {
        if (KRUNAV_is_dialog_active()) return DDM_droptype_none;
        // Kind 1 marks a section with a spreadsheet. OnMenuCommand reads it to choose how the
        // section is placed.
        record.data->reuse_part_kind = 1;
        // An active sketch is left only outside a task and off a drawing. Its changed state is
        // cleared before it is deactivated.
        if (const tag_t sketch = SKET_ask_active_sketch(); sketch != NULL_TAG && !InTask() && !DSS_LYT_is_drawing()) {
            SKSTATE_clear_sketch_changed();
            REG_SKET_deactivate_sket(sketch, false);
        }
    }

    {
        // Root and work part come back however the copy ends.
        const CoreContextStateSaver context;
        PSCM_remove_all_objects(-1);
        CONTEXT_set_root_part_quiet(part);
        CONTEXT_set_work_part_quiet(part);
        // Only the first object is copied; the empty list was refused above, so there is one. If
        // it has no feature record, the copy buffer is not set.
        if (FREC_p_t feature = frec_by_eid(objects.front())) CMCP_set_copy_buffer(&feature, 1);
    }

    // The section part stays loaded: the drop side closes it.
    record.closeOnRefusal = false;
    KRUNAV__hand_out_drag_record(record.Release(), count, formats, sizes, data);
    // Set only after the record is handed out, so a refused drag leaves the view's dragged item
    // unchanged.
    if (MemberViewApp* app = GetMemberViewApp(); app && ZEV::OM::OM_valid_pointer(app)) app->SetDraggedItem(this);
    return KRUNAV_DDM_DROPTYPE_DRAG;
}

void MemberView2DSectionObjectItem::OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) {
    if (id != KRUNAV_CMD_INSERT) {
        MemberViewFeatureObjectItem::OnMenuCommand(app, cell, id, data);
        return;
    }
    const std::string path = GetPathId().str();
    if (path.empty()) return;
    if (KRU_is_work_part_subset()) {
        ShowSubsetError();
        return;
    }
    int count = 0;
    char** formats = nullptr;
    int* sizes = nullptr;
    void** out = nullptr;
    // Besides the refusal, the count and the array are tested because the first element is read
    // next.
    if (OnDragStart(cell, &count, &formats, &sizes, &out) == DDM_droptype_none || count < 1 || !out) {
        KRUNAV__free_drag_output(count, formats, sizes, out);
        return;
    }
    auto* record = static_cast<KRUNAV_drag_data_s*>(out[0]);
    const double origin[3] = {0, 0, 0};
    // Without a spreadsheet the paste takes what the drag put into the copy buffer. With one, the
    // part is placed through its record and path instead, and the user is told if that fails.
    if (record->reuse_part_kind != 1) {
        KRU_paste_copied_sketch_objects(KRUNAV_FILE_TYPE_2D_SECTION, origin);
    } else if (!KRUNAV_paste_reusable_object_to_part(record, CONTEXT_ask_work_part(), NULL_TAG, origin, path.c_str(),
                                                     false)) {
        kvhost::user::Ask("KRUNAV_insert_not_placed", kvhost::user::Kind::Notice, "Insert",
                          "The 2D section cannot be placed: the design library did not place it");
    }
    // Either way the section part the drag loaded goes again.
    KRU_close_part(record);
    // Comes after the close, because the record lies in the output being freed.
    KRUNAV__free_drag_output(count, formats, sizes, out);
}

}  // namespace ZEV::ToolingUI
