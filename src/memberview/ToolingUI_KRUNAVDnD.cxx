#include "memberview/ToolingUI_KRUNAVDnD.hxx"

#include <kvhost/assembly.hxx>
#include <kvhost/ddm.hxx>
#include <kvhost/sm.hxx>
#include <kvhost/user.hxx>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kDragFormat = "ReuseNavigatorDrag";

// The part path is NUL-terminated within its field even when a copy was cut.
std::string PartPath(const KRUNAV_drag_data_s& record) {
    return std::string(record.part_name, strnlen(record.part_name, sizeof record.part_name));
}

// A part becomes a component of the target part at the drop point.
bool PlainPartDrop(const KRUNAV_drag_data_s& record, const double position[3], tag_t targetPart) {
    const std::string path = PartPath(record);
    const tag_t part = path.empty() ? NULL_TAG : KRU_ask_part_of_filename(path.c_str());
    if (part == NULL_TAG) {
        kvhost::user::Ask("KRUNAV_drop_error", kvhost::user::Kind::Notice, "Add Component",
                          "Part [" + path + "] cannot be loaded");
        return false;
    }
    const double origin[3] = {position[0], position[1], position[2]};
    // One mark per drop so that undo takes the component away again.
    const UNDO_mark_id_t mark = UNDO_KV_set_mark("Add Component", UNDO_visible);
    if (KRU_add_member_to_assembly(part, targetPart, origin, nullptr, "", "", -1) == NULL_TAG) {
        UNDO_KV_delete_mark(mark);
        kvhost::user::Ask("KRUNAV_drop_error", kvhost::user::Kind::Notice, "Add Reusable Component",
                          "Attempt to load a cyclic assembly structure");
        return false;
    }
    return true;
}

int GwEnter(const char* format, void* filterManager, void*) {
    if (!filterManager) return 0;
    int size = 0;
    void* data = DDM_get_data(format, &size);
    const bool ok = data && size == static_cast<int>(sizeof(KRUNAV_drag_data_s)) &&
                    static_cast<const KRUNAV_drag_data_s*>(data)->type != 21;
    SM_free(data);
    return ok ? 1 : 0;
}

int GwMotion(const char* format, const SEL_selected_object_s*, void*) {
    int size = 0;
    void* data = DDM_get_data(format, &size);   // read and freed at once: no copy outlives a move
    const bool ok = data && size == static_cast<int>(sizeof(KRUNAV_drag_data_s));
    SM_free(data);
    return ok ? 1 : 0;
}

void GwLeave(const char*, void*) { UI_status_clear(); }

int GwDrop(const char* format, const SEL_selected_object_s* event, void*) {
    if (!format || !event) return 0;
    int size = 0;
    void* data = DDM_get_data(format, &size);
    if (!data || size != static_cast<int>(sizeof(KRUNAV_drag_data_s))) {
        SM_free(data);
        return 0;
    }
    auto* record = static_cast<KRUNAV_drag_data_s*>(data);
    // The raw pointers of the copy belong to the drag source: never followed here.
    record->routing_drop = nullptr;
    record->preview = nullptr;
    const int answer = KRUNAV_table_view_drop_entry(record, event->object, event->position, CONTEXT_ask_work_part());
    SM_free(data);
    return answer;
}

// The second drop target places at no point and leaves the target part to the dispatcher.
int CwEnter(const char* format, void*, void*) {
    int size = 0;
    void* data = DDM_get_data(format, &size);
    const bool ok = !(data && size == static_cast<int>(sizeof(KRUNAV_drag_data_s)) &&
                      static_cast<const KRUNAV_drag_data_s*>(data)->type == 21);
    SM_free(data);
    return ok ? 1 : 0;
}

int CwMotion(const char*, const SEL_selected_object_s*, void*) { return 1; }

int CwDrop(const char* format, const SEL_selected_object_s*, void*) {
    int size = 0;
    void* data = DDM_get_data(format, &size);
    int answer = 0;
    if (data && size == static_cast<int>(sizeof(KRUNAV_drag_data_s))) {
        auto* record = static_cast<KRUNAV_drag_data_s*>(data);
        record->routing_drop = nullptr;
        record->preview = nullptr;
        const double origin[3] = {0, 0, 0};
        answer = KRUNAV_table_view_drop_entry(record, NULL_TAG, origin, NULL_TAG);
    }
    SM_free(data);
    return answer;
}

}  // namespace

bool KRUPAL_pal_item_drop_entry(KRUNAV_drag_data_s* record, tag_t target, const double position[3], tag_t targetPart) {
    (void)target;
    if (!record) return false;
    if (targetPart == NULL_TAG && record->type != 7) return false;
    const double origin[3] = {position ? position[0] : 0.0, position ? position[1] : 0.0,
                              position ? position[2] : 0.0};
    // A native reusable component without its ".krx" description is a plain part.
    const bool bareComponent = record->type == 2 && record->native_root == 1 &&
                               !std::filesystem::exists(std::string(
                                   record->krx_file, strnlen(record->krx_file, sizeof record->krx_file)));
    if (record->type == 0 || bareComponent) {
        return PlainPartDrop(*record, origin, targetPart);
    }
    kvhost::user::Ask("KRUNAV_drop_not_handled", kvhost::user::Kind::Notice, "Drop",
                      "Members of drag type " + std::to_string(record->type) + " cannot be dropped here yet");
    return false;
}

int KRUNAV_table_view_drop_entry(KRUNAV_drag_data_s* record, tag_t target, const double position[3], tag_t) {
    return KRUPAL_pal_item_drop_entry(record, target, position, CONTEXT_ask_work_part()) ? 1 : 0;
}

extern "C" void KRUNAV_init_dnd() {
    // Once registered, later calls leave the handlers as they are.
    if (kvhost::ddm::HasHandler(kvhost::ddm::Target::GraphicsWindow, kDragFormat)) return;
    DDM_GW_register_drop_handler(kDragFormat, GwEnter, GwMotion, GwLeave, GwDrop, nullptr);
    DDM_CW_register_drop_handler(kDragFormat, CwEnter, CwMotion, GwLeave, CwDrop, nullptr);
}
