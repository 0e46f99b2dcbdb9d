#include <kvhost/model/sketch.hxx>

#include <kvhost/model/copybuffer.hxx>
#include <kvhost/model/scene.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/sm.hxx>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace {
struct State {
    tag_t active = NULL_TAG;
    std::vector<tag_t> copyBuffer;
    ZEV::SketchJA::ISketchUtils* journaling = nullptr;
    std::vector<kvhost::sketch::Paste> pastes;
    int wcsPushes = 0;
    tag_t drawingView = NULL_TAG;
    double scale = 1;
    double offset[3] = {0, 0, 0};
    bool drawingLayout = false;
    int changeClears = 0;
    std::vector<std::pair<tag_t, int>> activeGroups;
    std::map<tag_t, std::unique_ptr<FREC_record_s>> records;
};
State& S() {
    static auto* s = new State;
    return *s;
}

class HostSketcher : public ZEV::SketchUI::ISketchUtils {
public:
    bool PasteFeaturesIntoActiveSketch(int count, const tag_t* features) override {
        if (S().active == NULL_TAG || count <= 0 || !features) return false;
        S().pastes.push_back({S().active, std::vector<tag_t>(features, features + count)});
        const kvhost::scene::Entity* sketch = kvhost::scene::Find(S().active);
        const tag_t part = sketch ? sketch->data.part : NULL_TAG;
        bool marked = false;
        for (int i = 0; i < count; ++i) {
            const kvhost::scene::Entity* f = kvhost::scene::Find(features[i]);
            if (!f || f->data.type != kvhost::scene::kFeature) continue;
            if (!marked) {
                UNDO_mark_id_t mark = 0;
                UNDO_KV_set_mark(UNDO_visible, "Paste", &mark);
                marked = true;
            }
            const std::string name = f->data.name, type = f->data.featureType;
            kvhost::copybuffer::AddFeature(part, name, type);
        }
        return true;
    }
};
}  // namespace

tag_t SKET_ask_active_sketch() { return S().active; }
void SKSTATE_clear_sketch_changed() { ++S().changeClears; }
void REG_SKET_deactivate_sket(tag_t sketch, bool) {
    if (sketch != NULL_TAG && sketch == S().active) S().active = NULL_TAG;
}
bool DSS_LYT_is_drawing() { return S().drawingLayout; }

bool KRU_IsDropToValidSketchPoint(tag_t point) {
    const kvhost::scene::Entity* e = kvhost::scene::Find(kvhost::scene::Prototype(point));
    return e && e->data.type == kvhost::scene::kPoint && kvhost::scene::TypeOf(e->data.owner) == kvhost::scene::kSketch;
}

namespace Sketch {
void PushSketchMatrixIntoWCS() {
    if (S().active != NULL_TAG) ++S().wcsPushes;
}
}  // namespace Sketch

void smUIenterState(int state) { kvhost::session::SetMenuBarState(state, true); }
void smUIleaveState(int state) { kvhost::session::SetMenuBarState(state, false); }
void SKET_set_active_group(tag_t sketch, int group) { S().activeGroups.emplace_back(sketch, group); }

void CMCP_ask_copy_buffer(int* count, tag_t** features) {
    const auto& buffer = S().copyBuffer;
    if (count) *count = static_cast<int>(buffer.size());
    if (!features) return;
    *features = nullptr;
    if (buffer.empty()) return;
    *features = static_cast<tag_t*>(SM_alloc(buffer.size() * sizeof(tag_t)));
    std::memcpy(*features, buffer.data(), buffer.size() * sizeof(tag_t));
}

tag_t FREC_ask_body_eid_p(tag_t feature) {
    const kvhost::scene::Entity* f = kvhost::scene::Find(feature);
    if (!f) return NULL_TAG;
    for (tag_t m : f->data.members)
        if (kvhost::scene::TypeOf(m) == kvhost::scene::kSolidBody) return m;
    return NULL_TAG;
}

FREC_p_t frec_by_eid(tag_t object) {
    const kvhost::scene::Entity* e = kvhost::scene::Find(object);
    if (!e) return nullptr;
    tag_t feature = NULL_TAG;
    if (e->data.type == kvhost::scene::kFeature) {
        feature = object;
    } else if (e->data.type == kvhost::scene::kSolidBody || e->data.type == kvhost::scene::kSketch) {
        for (tag_t f : kvhost::scene::InPart(e->data.part, kvhost::scene::kFeature)) {
            const kvhost::scene::Entity* fe = kvhost::scene::Find(f);
            if (fe && std::find(fe->data.members.begin(), fe->data.members.end(), object) != fe->data.members.end()) {
                feature = f;
                break;
            }
        }
    }
    if (feature == NULL_TAG) return nullptr;
    std::unique_ptr<FREC_record_s>& record = S().records[feature];
    if (!record) record = std::make_unique<FREC_record_s>(FREC_record_s{feature});
    return record.get();
}

void CMCP_set_copy_buffer(FREC_p_t* records, int count) {
    S().copyBuffer.clear();
    for (int i = 0; records && i < count; ++i)
        if (records[i]) S().copyBuffer.push_back(records[i]->feature);
}

ZEV::SketchJA::ISketchUtils* ZEV::SketchJA::ISketchUtils::Get() { return S().journaling; }

ZEV::SketchUI::ISketchUtils* ZEV::SketchUI::ISketchUtils::Get() {
    static HostSketcher sketcher;
    return &sketcher;
}

bool DRAFT_is_work_view_sketchable_drawing_view() { return S().drawingView != NULL_TAG; }
tag_t DRAFT_ask_sheet_active_view() { return S().drawingView; }

void MAP_drawing_to_model(tag_t view, const double drawing[3], double model[3]) {
    const bool mapped = view != NULL_TAG && view == S().drawingView;
    for (int i = 0; i < 3; ++i) model[i] = mapped ? drawing[i] * S().scale + S().offset[i] : drawing[i];
}

namespace kvhost::sketch {
void SetActiveSketch(tag_t sketch) { S().active = sketch; }
void SetDrawingLayout(bool on) { S().drawingLayout = on; }
int SketchChangeClears() { return S().changeClears; }
void SetCopyBuffer(const std::vector<tag_t>& features) { S().copyBuffer = features; }
void SetJournaling(ZEV::SketchJA::ISketchUtils* utils) { S().journaling = utils; }
std::vector<Paste> Pastes() { return S().pastes; }
int WcsPushes() { return S().wcsPushes; }
std::vector<std::pair<tag_t, int>> ActiveGroups() { return S().activeGroups; }
void SetDrawingView(tag_t view, double scale, const double offset[3]) {
    S().drawingView = view;
    S().scale = scale;
    for (int i = 0; i < 3; ++i) S().offset[i] = offset ? offset[i] : 0;
}
void Reset() { S() = State{}; }
}  // namespace kvhost::sketch
