/*
 * Offers a beam section template in the member view and brings its section into a simulation work
 * part, by drag or by the Insert row of its menu. Both ways go through OnDragStart, which tests
 * the application, the work part, an open dialog and the path, then finds the part and checks that
 * it yields objects. A drag hands the filled record to the drop, while Insert uses the same call
 * as its test and has the section utilities place the section by path. Other menu commands go to
 * the base class.
 */
#include "libraries/folder/ToolingUI_MemberViewBeamSectionObjectItem.hxx"

#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_types.hxx"
#include "navigator/krunav_utils.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/assyui.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/model/physmat.hxx>
#include <kvhost/model/sections.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/selection.hxx>
#include <kvhost/ui/working.hxx>

#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr const char* kSourceFile = "ToolingUI_MemberViewBeamSectionObjectItem";
constexpr int kSimulationApplication = 68;
// The one dialog class under which a drag is still allowed; OnDragStart compares it with the class
// of the current dialog.
constexpr const char* kSectionManager = "ZEV::CaeUI::SectionManager";

// False when the session interface is absent or of another type, since the cast then gives null
// and the flag is not asked.
bool InTask() {
    auto* session = dynamic_cast<ZEV::VQOpen::Session*>(JA_ask_unjournalled_interface("VQOpen.Session"));
    return session && session->AskStateFlag();
}

// Asks for the work part at each call, so the menu and a later insert each judge the part that is
// current at that moment.
bool SimulationWorkPart() {
    const tag_t work = CONTEXT_ask_work_part();
    return PART_is_fem_part(work) || PART_is_afem_part(work);
}

// Sections may go in unless the section utilities are there and say no.
bool SectionsInsertable() {
    ZEV::Tooling::ICaeSectionUtils* cae = ZEV::Tooling::ICaeSectionUtils::Get();
    return !cae || cae->CanInsertSections();
}

TL_menu_entry_s Row(int id, const char* label, const char* icon) {
    return TL_menu_entry_s{TL_MENU_ITEM, 0, id, nullptr, label, icon, nullptr, nullptr};
}

}  // namespace

namespace ZEV::ToolingUI {

const char* MemberViewBeamSectionObjectItem::GetPaletteTitle() {
    return ZEV::System::L10N::LocalizeText("ReuseLibraryPartTypeBeamSectionTemplate", "Beam Section Template");
}

TL_menu_entry_s* MemberViewBeamSectionObjectItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t cell,
                                                                 MemberView_point_t) {
    // Selection comes before the tests, so the item is selected even when no menu follows.
    OnSelected(app, cell, true);
    if (!UI_PAL_is_safe_to_open_part(nullptr) || !APP_is_current_application(kSimulationApplication)) return nullptr;
    if (KRUNAV_is_dialog_active() || InTask()) return nullptr;
    const TL_menu_entry_s rows[] = {
        Row(KRUNAV_CMD_INSERT, "##23Insert", "paste"),
        Row(KRUNAV_CMD_OPEN, "##53Open", "comp_open"),
        Row(KRUNAV_CMD_DELETE_ITEM, "Delete", "delete"),
        Row(KRUNAV_CMD_RENAME_ITEM, "Rename", "rename"),
        TL_menu_entry_s{TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    TL_menu_entry_s* menu = NAV_create_translated_menu(rows);
    if (!menu) return nullptr;
    // Delete and Rename change the part file: its own access decides, whatever
    // description lies beside it.
    if (!KRUNAV_is_write_access_permitted(GetPathId().c_str(), IsRootNativeItem())) {
        KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_DELETE_ITEM);
        KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_RENAME_ITEM);
    }
    // Without a simulation work part Insert and Rename go; with one, the section utilities can
    // still take Insert away. For a file without write access and an ordinary work part, Delete,
    // Rename and Insert are all marked and Open alone is left.
    if (!SimulationWorkPart()) {
        KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_INSERT);
        KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_RENAME_ITEM);
    } else if (!SectionsInsertable()) {
        KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_INSERT);
    }
    return menu;
}

DDM_droptype_t MemberViewBeamSectionObjectItem::OnDragStart(MemberView_cell_t, int* count, char*** formats,
                                                            int** sizes, void*** data) {
    // The outputs are cleared before the first test, so a refused caller holds a zero count and
    // null pointers, which OnMenuCommand passes on to the free call.
    if (count) *count = 0;
    if (formats) *formats = nullptr;
    if (sizes) *sizes = nullptr;
    if (data) *data = nullptr;
    if (!count || !formats || !sizes || !data) return DDM_droptype_none;
    ZEV::Tooling::ReusableObjectOM* object = GetReusableObject();
    if (!object) return DDM_droptype_none;
    const int current = APP_ask_current_app_id();
    // A current id of zero or below skips the comparison. This refusal tells the user the reason;
    // the work part, dialog and path tests below return without a message.
    if (current > 0 && current != object->GetApplicationId()) {
        const std::string format = ZEV::System::L10N::Localize(
            kSourceFile, "ApplicationRequired", "The application (%s) is required to insert the selected objects.",
            "").str();
        UIFW_show_message(KRUNAV__fill_in(format, {object->GetApplicationName()}).c_str());
        return DDM_droptype_none;
    }
    if (!SimulationWorkPart() || !SectionsInsertable()) return DDM_droptype_none;
    if (KRUNAV_is_dialog_active() && std::strcmp(UIFW_ask_current_dialog_class_name(), kSectionManager) != 0)
        return DDM_droptype_none;

    // Both limits are needed because a UTF-8 path can have more bytes than characters. A path with
    // exactly as many bytes as the field is refused too, since the closing null needs one.
    const std::string path = GetPathId().str();
    // A path cut short would name another file.
    if (path.empty() || path.size() >= sizeof(KRUNAV_drag_data_s::part_name) ||
        kvhost::utf8::Length(path) > KRUNAV_drag_data_s::kPartNameChars)
        return DDM_droptype_none;
    // A throw leaves the tag null, so a failed lookup is reported and then ends the drag just as
    // an unknown part does.
    tag_t part = NULL_TAG;
    try {
        part = KRU_ask_part_of_filename(path.c_str());
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, kSourceFile, __LINE__).Report();
    }
    if (part == NULL_TAG) return DDM_droptype_none;
    // The part must be set before its objects are asked for. They are deleted again at once, and
    // the list afterwards serves only to tell whether there were any.
    object->SetPart(part);
    std::vector<tag_t> objects;
    object->GetObjects(&objects);
    object->DeleteObjects();
    if (objects.empty()) return DDM_droptype_none;

    // Allocated after the last refusal, so no early return has a record to free. Clearing it
    // leaves zero in whatever is not set here.
    auto* record = static_cast<KRUNAV_drag_data_s*>(SM_alloc(sizeof(KRUNAV_drag_data_s)));
    std::memset(record, 0, sizeof *record);
    record->type = KRUNAV_FILE_TYPE_BEAM_SECTION;
    kvhost::utf8::CopyToField(record->part_name, sizeof record->part_name, path);
    // The drop reads the path as a file only for an item of a native library.
    record->native_root = IsRootNativeItem() ? 1 : 0;
    PSCM_remove_all_objects(-1);
    KRUNAV__hand_out_drag_record(record, count, formats, sizes, data);
    return KRUNAV_DDM_DROPTYPE_DRAG;
}

void MemberViewBeamSectionObjectItem::OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) {
    if (id != KRUNAV_CMD_INSERT) {
        MemberViewFeatureObjectItem::OnMenuCommand(app, cell, id, data);
        return;
    }
    const std::string path = GetPathId().str();
    if (path.empty()) return;
    int count = 0;
    char** formats = nullptr;
    int* sizes = nullptr;
    void** out = nullptr;
    // No drop follows this call: its result says whether the insert may go ahead, and the section
    // is then placed from the path.
    if (OnDragStart(cell, &count, &formats, &sizes, &out) != DDM_droptype_none && count > 0) {
        ZEV::Tooling::ICaeSectionUtils* cae = ZEV::Tooling::ICaeSectionUtils::Get();
        if (!cae)
            kvhost::user::Ask("KRUNAV_insert_not_placed", kvhost::user::Kind::Notice, "Insert",
                              "The beam section cannot be inserted: the simulation section utilities are not loaded");
        else if (!cae->InsertSection(path.c_str()))
            ERROR_lprintf("Reuse Library: the beam section of %s was not inserted\n", path.c_str());
    }
    // Runs after a refusal as well as after an insert, because the record made for the test has no
    // drop to take it over.
    KRUNAV__free_drag_output(count, formats, sizes, out);
}

}  // namespace ZEV::ToolingUI
