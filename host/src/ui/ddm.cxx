#include <kvhost/ui/ddm.hxx>

#include <kvhost/ui/selection.hxx>
#include <kvhost/core/sm.hxx>

#include <climits>
#include <cstring>
#include <map>
#include <vector>

namespace {

struct Handlers {
    DDM_enter_fn_t enter = nullptr;
    DDM_motion_fn_t motion = nullptr;
    DDM_leave_fn_t leave = nullptr;
    DDM_drop_fn_t drop = nullptr;
    void* data = nullptr;
};

std::map<std::string, Handlers> g_gw, g_cw;
std::map<int, Handlers> g_files;

struct Drag {
    bool active = false;
    std::string format;
    std::vector<unsigned char> bytes;
} g_drag;

bool Valid(DDM_enter_fn_t e, DDM_motion_fn_t m, DDM_leave_fn_t l, DDM_drop_fn_t d) { return e && m && l && d; }

int Register(std::map<std::string, Handlers>& table, const char* format, DDM_enter_fn_t e, DDM_motion_fn_t m,
             DDM_leave_fn_t l, DDM_drop_fn_t d, void* data) {
    if (!format || !*format || !Valid(e, m, l, d)) return 1;
    table[format] = Handlers{e, m, l, d, data};
    return 0;
}

std::map<std::string, Handlers>& TableOf(kvhost::ddm::Target t) {
    return t == kvhost::ddm::Target::GraphicsWindow ? g_gw : g_cw;
}

// The handlers of the drag under way on that target; null without one.
const Handlers* Current(kvhost::ddm::Target t) {
    if (!g_drag.active) return nullptr;
    auto& table = TableOf(t);
    auto it = table.find(g_drag.format);
    return it == table.end() ? nullptr : &it->second;
}

}  // namespace

int DDM_GW_register_drop_handler(const char* format, DDM_enter_fn_t enter, DDM_motion_fn_t motion,
                                 DDM_leave_fn_t leave, DDM_drop_fn_t drop, void* clientData) {
    return Register(g_gw, format, enter, motion, leave, drop, clientData);
}

int DDM_CW_register_drop_handler(const char* format, DDM_enter_fn_t enter, DDM_motion_fn_t motion,
                                 DDM_leave_fn_t leave, DDM_drop_fn_t drop, void* clientData) {
    return Register(g_cw, format, enter, motion, leave, drop, clientData);
}

int DDM_GW_register_file_drop_handler(int fileType, DDM_enter_fn_t enter, DDM_motion_fn_t motion,
                                      DDM_leave_fn_t leave, DDM_drop_fn_t drop, void* clientData) {
    if (!Valid(enter, motion, leave, drop)) return 1;
    g_files[fileType] = Handlers{enter, motion, leave, drop, clientData};
    return 0;
}

void* DDM_get_data(const char* format, int* size) {
    if (size) *size = 0;
    if (!format || !g_drag.active || g_drag.format != format || g_drag.bytes.size() > INT_MAX) return nullptr;
    void* copy = SM_alloc(g_drag.bytes.size());
    if (!g_drag.bytes.empty()) std::memcpy(copy, g_drag.bytes.data(), g_drag.bytes.size());
    if (size) *size = static_cast<int>(g_drag.bytes.size());
    return copy;
}

namespace kvhost::ddm {

bool BeginDrag(const std::string& format, const void* bytes, std::size_t size) {
    if (format.empty() || (!bytes && size) || size > INT_MAX) return false;
    g_drag.active = true;
    g_drag.format = format;
    const auto* b = static_cast<const unsigned char*>(bytes);
    g_drag.bytes.assign(b, b + size);
    return true;
}

bool Dragging() { return g_drag.active; }
std::string DragFormat() { return g_drag.active ? g_drag.format : std::string(); }
void EndDrag() { g_drag = Drag{}; }

void* DefaultFilterManager() { return kvhost::selection::GraphicsWindowFilter(); }

int Enter(Target target, void* filterManager) {
    const Handlers* h = Current(target);
    return h ? h->enter(g_drag.format.c_str(), filterManager, h->data) : 0;
}

int Move(Target target, const SEL_selected_object_s& event) {
    const Handlers* h = Current(target);
    return h ? h->motion(g_drag.format.c_str(), &event, h->data) : 0;
}

bool Leave(Target target) {
    const Handlers* h = Current(target);
    if (!h) return false;
    h->leave(g_drag.format.c_str(), h->data);
    return true;
}

int Drop(Target target, const SEL_selected_object_s& event) {
    const Handlers* h = Current(target);
    if (!h) return 0;
    // The handler may start another drag; only the drag that was dropped ends.
    const std::string format = g_drag.format;
    int answer = h->drop(format.c_str(), &event, h->data);
    if (g_drag.active && g_drag.format == format) EndDrag();
    return answer;
}

int DropFile(int fileType, const std::string& file, const SEL_selected_object_s& event, void* filterManager) {
    auto it = g_files.find(fileType);
    if (it == g_files.end()) return 0;
    const Handlers h = it->second;   // a handler may register again
    if (!h.enter(file.c_str(), filterManager, h.data)) {
        h.leave(file.c_str(), h.data);
        return 0;
    }
    if (!h.motion(file.c_str(), &event, h.data)) {
        h.leave(file.c_str(), h.data);
        return 0;
    }
    return h.drop(file.c_str(), &event, h.data);
}

bool HasHandler(Target target, const std::string& format) { return TableOf(target).count(format) != 0; }
bool HasFileHandler(int fileType) { return g_files.count(fileType) != 0; }

void Reset() {
    g_gw.clear();
    g_cw.clear();
    g_files.clear();
    EndDrag();
}

}  // namespace kvhost::ddm
