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

extern "C" void KRUNAV_init_dnd() {
    // Once registered, later calls leave the handlers as they are.
    if (kvhost::ddm::HasHandler(kvhost::ddm::Target::GraphicsWindow, kDragFormat)) return;
    DDM_GW_register_drop_handler(kDragFormat, GwEnter, GwMotion, GwLeave, GwDrop, nullptr);
    DDM_CW_register_drop_handler(kDragFormat, CwEnter, CwMotion, GwLeave, CwDrop, nullptr);
}
