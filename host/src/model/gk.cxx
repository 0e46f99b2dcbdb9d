#include <kvhost/model/gk.hxx>

#include <kvhost/model/assembly.hxx>
#include <kvhost/model/copybuffer.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/model/partcontext.hxx>
#include <kvhost/model/scene.hxx>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>

namespace fs = std::filesystem;
using kvhost::scene::EntityData;

namespace {

constexpr std::array<double, 9> kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

struct KEntity {
    enum Kind { Body, Face, Transf } kind = Body;
    bool hasBox = false;
    std::array<double, 6> box{};
    std::array<double, 9> rot = kIdentity;     // body: placement rotation (column-vector form)
    std::array<double, 3> shift{0, 0, 0};      // body: placement translation
    std::array<double, 16> matrix{};           // transform
    std::vector<int> faces;                    // body
    int body = 0;                              // face: its body
    int partition = 0;                         // body
};
using Kernel = std::map<int, KEntity>;

struct Preview {
    tag_t tag = NULL_TAG;
    int kernel = 0;
    bool blanked = true;
    std::vector<tag_t> faces;
};

// A walk through a part's entities of one type (ES_cycle_entities_by_subtype).
struct EntityWalk {
    tag_t part = NULL_TAG;
    int type = 0;
    std::vector<tag_t> list;
    std::size_t next = 0;
};

struct State {
    EntityWalk walk;
    Kernel kernel;
    int nextEntity = 1;
    std::vector<std::pair<int, Kernel>> marks;
    int nextMark = 1;
    std::unordered_map<int, tag_t> hostOf;      // kernel entity -> host tag
    std::unordered_map<tag_t, int> kernelOf;    // scene body -> kernel body
    std::set<tag_t> populated;
    std::set<int> partitions{1};
    int currentPartition = 1;
    int nextPartition = 2;
    std::vector<Preview> previews;
    tag_t nextPreviewTag = kvhost::gk::kPreviewTagBase;
    std::unordered_map<tag_t, tag_t> previewFaceOwner;
    std::vector<std::string> transcript;
    bool frozen = false;
    int updates = 0;
    std::vector<tag_t> logged, lastUpdated, doomed;
    std::map<tag_t, std::pair<double, double>> scale;
    kvhost::gk::EngineFault fault = kvhost::gk::EngineFault::None;
    int faultCode = 0;
    int faultSkip = 0;
    bool failReassign = false;
    std::set<std::string> openParts;   // names of the parts the library opened
};
State& S() {
    static State* s = new State;
    return *s;
}

KEntity* Kent(int id) {
    auto it = S().kernel.find(id);
    return it == S().kernel.end() ? nullptr : &it->second;
}

int NewEntity(KEntity e) {
    const int id = S().nextEntity++;
    S().kernel[id] = std::move(e);
    return id;
}

// A body with its faces; a box gives six faces.
int NewBody(bool hasBox, const std::array<double, 6>& box, int partition) {
    KEntity b;
    b.kind = KEntity::Body;
    b.hasBox = hasBox;
    b.box = box;
    b.partition = partition;
    const int id = NewEntity(b);
    if (hasBox) {
        for (int i = 0; i < 6; ++i) {
            KEntity f;
            f.kind = KEntity::Face;
            f.body = id;
            const int fid = NewEntity(f);
            Kent(id)->faces.push_back(fid);
        }
    }
    return id;
}

void Forget(int entity) {
    S().hostOf.erase(entity);
}

Preview* FindPreview(tag_t tag) {
    for (Preview& p : S().previews)
        if (p.tag == tag) return &p;
    return nullptr;
}

void Say(const std::string& line) { S().transcript.push_back(line); }

std::array<double, 9> Mul(const std::array<double, 9>& a, const std::array<double, 9>& b) {
    std::array<double, 9> r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i * 3 + j] += a[i * 3 + k] * b[k * 3 + j];
    return r;
}
std::array<double, 9> Transposed(const std::array<double, 9>& a) {
    return {a[0], a[3], a[6], a[1], a[4], a[7], a[2], a[5], a[8]};
}

// The six faces of a box: -x, +x, -y, +y, -z, +z, each with its outward normal as z.
EntityData BoxFace(tag_t part, tag_t body, const std::array<double, 6>& box, int i) {
    EntityData f;
    f.type = kvhost::scene::kFace;
    f.part = part;
    f.owner = body;
    f.faceKind = kvhost::scene::FaceKind::Planar;
    const int axis = i / 2;
    const double sign = (i % 2) ? 1.0 : -1.0;
    for (int k = 0; k < 3; ++k) f.origin[k] = (box[k] + box[k + 3]) / 2;
    f.origin[axis] = (i % 2) ? box[axis + 3] : box[axis];
    std::array<double, 3> z{0, 0, 0}, x{0, 0, 0};
    z[axis] = sign;
    x[(axis + 1) % 3] = 1;
    const std::array<double, 3> y{z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    f.matrix = {x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2]};
    return f;
}

}  // namespace

namespace kvhost::gk {

void ForgetPart(tag_t part) {
    S().populated.erase(part);
    for (tag_t t : kvhost::scene::InPart(part)) kvhost::scene::Remove(t);
}

bool EnsurePartEntities(tag_t part) {
    const kvhost::assembly::LoadedPart* p = kvhost::assembly::Find(part);
    if (!p) return false;
    if (!S().populated.insert(part).second) return true;
    // A part's entities come with the part: loaded outside the undo history as it is.
    kvhost::om::OutsideUndo outside;
    for (const auto& b : p->data.bodies) {
        if (b.type != "solid") continue;
        EntityData d;
        d.type = kvhost::scene::kSolidBody;
        d.part = part;
        d.name = b.name;
        d.layer = b.layer;
        d.facetted = b.facetted;
        if (b.box) d.box = *b.box;
        const tag_t body = kvhost::scene::Add(d);
        if (b.box)
            for (int i = 0; i < 6; ++i) kvhost::scene::Add(BoxFace(part, body, *b.box, i));
    }
    EntityData wcs;
    wcs.type = kvhost::scene::kCoordinateSystem;
    wcs.part = part;
    wcs.name = "WCS";
    if (p->data.wcs) {
        wcs.origin = p->data.wcs->origin;
        wcs.matrix = p->data.wcs->matrix;
    }
    kvhost::scene::Add(wcs);
    for (const auto& k : p->data.sketches) {
        EntityData d;
        d.type = kvhost::scene::kSketch;
        d.part = part;
        d.name = k.name;
        d.origin = k.frame.origin;
        d.matrix = k.frame.matrix;
        kvhost::scene::Add(d);
    }
    // A feature names the bodies (or the sketch) it made.
    std::map<std::string, tag_t> made;
    for (tag_t t : kvhost::scene::InPart(part))
        if (const kvhost::scene::Entity* e = kvhost::scene::Find(t);
            e && (e->data.type == kvhost::scene::kSolidBody || e->data.type == kvhost::scene::kSketch))
            made.emplace(e->data.name, t);
    for (const auto& f : p->data.features) {
        EntityData d;
        d.type = kvhost::scene::kFeature;
        d.part = part;
        d.name = f.name;
        d.featureType = f.type;
        for (const std::string& body : f.bodies)
            if (auto it = made.find(body); it != made.end()) d.members.push_back(it->second);
        kvhost::scene::Add(d);
    }
    kvhost::copybuffer::LoadStored(part, p->data.copyPasteObjects);
    return true;
}

bool ArePartEntitiesMade(tag_t part) { return kvhost::assembly::Find(part) && S().populated.count(part) > 0; }

std::array<double, 6> WorldBox(int kernelBody) {
    const KEntity* b = Kent(kernelBody);
    if (!b || b->kind != KEntity::Body || !b->hasBox) return {0, 0, 0, 0, 0, 0};
    std::array<double, 6> out{1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
    for (int c = 0; c < 8; ++c) {
        const double p[3] = {b->box[(c & 1) ? 3 : 0], b->box[(c & 2) ? 4 : 1], b->box[(c & 4) ? 5 : 2]};
        for (int i = 0; i < 3; ++i) {
            double v = b->shift[i];
            for (int k = 0; k < 3; ++k) v += b->rot[i * 3 + k] * p[k];
            out[i] = std::min(out[i], v);
            out[i + 3] = std::max(out[i + 3], v);
        }
    }
    return out;
}

int LiveKernelBodies() {
    int n = 0;
    for (const auto& [id, e] : S().kernel) n += e.kind == KEntity::Body;
    return n;
}
int KernelMarkCount() { return static_cast<int>(S().marks.size()); }

std::vector<tag_t> PreviewBodies() {
    std::vector<tag_t> out;
    for (const Preview& p : S().previews) out.push_back(p.tag);
    return out;
}
bool IsPreviewBlanked(tag_t body) {
    const Preview* p = FindPreview(body);
    return !p || p->blanked;
}
std::vector<std::string> TakePreviewTranscript() { return std::exchange(S().transcript, {}); }

int UpdateCount() { return S().updates; }
std::vector<tag_t> LastUpdated() { return S().lastUpdated; }

int PartitionCount() { return static_cast<int>(S().partitions.size()); }
int PartitionOf(int kernelBody) {
    const KEntity* b = Kent(kernelBody);
    return b && b->kind == KEntity::Body ? b->partition : 0;
}

void SetScaleFactors(tag_t part, double first, double second) { S().scale[part] = {first, second}; }

void SetEngineFault(EngineFault fault, int code, int skip) {
    S().fault = fault;
    S().faultCode = code;
    S().faultSkip = skip;
}
void FailNextReassign() { S().failReassign = true; }


void Reset() { S() = State{}; }

}  // namespace kvhost::gk

// ---- kernel ---------------------------------------------------------------------

int GK_MARK_create(int* mark) {
    const int id = S().nextMark++;
    S().marks.emplace_back(id, S().kernel);
    if (mark) *mark = id;
    return 0;
}
int GK_MARK_goto(int mark) {
    auto& marks = S().marks;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (marks[i].first != mark) continue;
        S().kernel = marks[i].second;
        marks.resize(i + 1);
        return 0;
    }
    return 1;
}
int GK_MARK_delete(int mark) {
    auto& marks = S().marks;
    auto it = std::find_if(marks.begin(), marks.end(), [&](const auto& m) { return m.first == mark; });
    if (it == marks.end()) return 1;
    marks.erase(it);
    return 0;
}

int GK_TRANSF_create(const double matrix[16], int* transf) {
    if (!matrix || !transf) return 1;
    KEntity t;
    t.kind = KEntity::Transf;
    std::copy(matrix, matrix + 16, t.matrix.begin());
    *transf = NewEntity(t);
    return 0;
}

int GK_BODY_transform(int body, int transf, double /*precision*/) {
    KEntity* b = Kent(body);
    const KEntity* t = Kent(transf);
    if (!b || b->kind != KEntity::Body || !t || t->kind != KEntity::Transf) return 1;
    std::array<double, 9> r{};
    std::array<double, 3> s{};
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) r[i * 3 + k] = t->matrix[i * 4 + k];
        s[i] = t->matrix[i * 4 + 3];
    }
    std::array<double, 3> shift{};
    for (int i = 0; i < 3; ++i) {
        shift[i] = s[i];
        for (int k = 0; k < 3; ++k) shift[i] += r[i * 3 + k] * b->shift[k];
    }
    b->rot = Mul(r, b->rot);
    b->shift = shift;
    return 0;
}

double GK_SESSION_ask_precision() { return 1e-8; }

std::vector<int> GK_BODY_ask_faces(int body) {
    const KEntity* b = Kent(body);
    return b && b->kind == KEntity::Body ? b->faces : std::vector<int>{};
}

bool GK_ENTITY_is(int entity) { return entity != 0 && Kent(entity) != nullptr; }

int GK_ENTITY_delete(int entity) {
    KEntity* e = Kent(entity);
    if (!e) return 1;
    if (e->kind == KEntity::Body) {
        for (int f : e->faces) {
            S().kernel.erase(f);
            Forget(f);
        }
        for (auto it = S().kernelOf.begin(); it != S().kernelOf.end();)
            it = it->second == entity ? S().kernelOf.erase(it) : std::next(it);
    }
    S().kernel.erase(entity);
    Forget(entity);
    return 0;
}

tag_t pxlook(int entity) {
    if (!Kent(entity)) return NULL_TAG;
    auto it = S().hostOf.find(entity);
    return it == S().hostOf.end() ? NULL_TAG : it->second;
}

int es7010_occ(tag_t body) {
    const kvhost::scene::Entity* e = kvhost::scene::Find(kvhost::scene::Prototype(body));
    if (!e || e->data.type != kvhost::scene::kSolidBody) return 0;
    const tag_t tag = kvhost::scene::Prototype(body);
    if (auto it = S().kernelOf.find(tag); it != S().kernelOf.end() && GK_ENTITY_is(it->second)) return it->second;
    std::vector<tag_t> faces;
    for (tag_t f : e->data.members)
        if (kvhost::scene::TypeOf(f) == kvhost::scene::kFace) faces.push_back(f);
    // The scene's faces stand for the box's; a body without faces has no geometry.
    const int kb = NewBody(!faces.empty(), e->data.box, UNDO_PS_ask_default_partition());
    S().kernelOf[tag] = kb;
    S().hostOf[kb] = tag;
    const std::vector<int>& kfaces = Kent(kb)->faces;
    for (std::size_t i = 0; i < kfaces.size() && i < faces.size(); ++i) S().hostOf[kfaces[i]] = faces[i];
    return kb;
}

// ---- undo partitions --------------------------------------------------------------

int UNDO_PS_ask_current_partition() { return S().currentPartition; }
int UNDO_PS_ask_default_partition() { return 1; }
int UNDO_PS_create_partition() {
    const int id = S().nextPartition++;
    S().partitions.insert(id);
    return id;
}
void UNDO_PS_set_current_partition(int partition) {
    if (S().partitions.count(partition)) S().currentPartition = partition;
}
void UNDO_CM_move_body_partition(int body, int partition) {
    KEntity* b = Kent(body);
    if (b && b->kind == KEntity::Body && S().partitions.count(partition)) b->partition = partition;
}

// ---- preview bodies ---------------------------------------------------------------

void ASSO_blank_or_unblank_preview_body(bool blank, tag_t body) {
    if (Preview* p = FindPreview(body)) {
        p->blanked = blank;
        Say((blank ? "blank " : "show ") + std::to_string(body));
    }
}

void ASSO_delete_preview_body(tag_t body) {
    auto& all = S().previews;
    auto it = std::find_if(all.begin(), all.end(), [&](const Preview& p) { return p.tag == body; });
    if (it == all.end()) return;
    for (tag_t f : it->faces) S().previewFaceOwner.erase(f);
    if (GK_ENTITY_is(it->kernel)) GK_ENTITY_delete(it->kernel);
    all.erase(it);
    Say("delete " + std::to_string(body));
}

void ASSO_reassign_priview_body(int oldKernel, int newKernel, tag_t* slot) {
    if (!slot) return;
    if (std::exchange(S().failReassign, false)) throw std::runtime_error("preview body set: reassign failed");
    Preview* p = FindPreview(*slot);
    if (!p) {
        S().previews.push_back(Preview{S().nextPreviewTag++, 0, true, {}});
        p = &S().previews.back();
        *slot = p->tag;
    }
    if (oldKernel && pxlook(oldKernel) == p->tag) {
        Forget(oldKernel);
        for (int f : GK_BODY_ask_faces(oldKernel)) Forget(f);
    }
    p->kernel = newKernel;
    const std::vector<int> kfaces = GK_BODY_ask_faces(newKernel);
    while (p->faces.size() > kfaces.size()) {
        S().previewFaceOwner.erase(p->faces.back());
        p->faces.pop_back();
    }
    while (p->faces.size() < kfaces.size()) {
        p->faces.push_back(S().nextPreviewTag++);
        S().previewFaceOwner[p->faces.back()] = p->tag;
    }
    if (GK_ENTITY_is(newKernel)) S().hostOf[newKernel] = p->tag;
    for (std::size_t i = 0; i < kfaces.size(); ++i) S().hostOf[kfaces[i]] = p->faces[i];
    Say("reassign " + std::to_string(p->tag));
}

void gt314(tag_t body) { Say("gt314 " + std::to_string(body)); }
void gt316(tag_t body) { Say("gt316 " + std::to_string(body)); }
void DSS_ATTR_begin_series_of_changes(int count) { Say("series begin " + std::to_string(count)); }
void DSS_ATTR_end_series_of_changes() { Say("series end"); }

// ---- display and update -----------------------------------------------------------

bool PN_freeze_update(PN_freeze_op op) {
    if (op == PN_FREEZE) S().frozen = true;
    if (op == PN_UNFREEZE) S().frozen = false;
    return S().frozen;
}
void UPDATE_log_entity_to_be_updated(tag_t entity) {
    if (entity) S().logged.push_back(entity);
}
void UPDATE_log_entity_to_delete(tag_t entity) {
    if (entity) S().doomed.push_back(entity);
}
void UPDATE_do_update() {
    ++S().updates;
    S().lastUpdated = std::exchange(S().logged, {});
    // Entities of the scene leave it whole; other objects are deleted.
    for (tag_t t : std::exchange(S().doomed, {})) {
        if (kvhost::scene::Find(t)) kvhost::scene::Remove(t);
        else if (ZEV::OM::TAG_ask_pointer_of_tag(t)) ZEV::OM::OM_delete_object(t);
    }
}
void UPDATE_do_update_no_message() { UPDATE_do_update(); }

// ---- host entities ----------------------------------------------------------------

tag_t ES_cycle_entities_by_subtype(tag_t part, int type, tag_t previous) {
    // A walk asks once per entity: the list is taken at its start and the walk goes on
    // from where the last answer left it.
    EntityWalk& walk = S().walk;
    const bool goesOn = previous != NULL_TAG && walk.part == part && walk.type == type && walk.next > 0 &&
                        walk.next <= walk.list.size() && walk.list[walk.next - 1] == previous;
    if (!goesOn) {
        kvhost::gk::EnsurePartEntities(part);
        walk = {part, type, kvhost::scene::InPart(part, type), 0};
        if (previous != NULL_TAG) {
            auto it = std::find(walk.list.begin(), walk.list.end(), previous);
            if (it == walk.list.end()) return NULL_TAG;
            walk.next = static_cast<std::size_t>(it - walk.list.begin()) + 1;
        }
    }
    while (walk.next < walk.list.size()) {
        const tag_t t = walk.list[walk.next++];
        if (kvhost::scene::Find(t)) return t;   // removed since the walk began: skipped
    }
    return NULL_TAG;
}

int ES_ask_entity_type(tag_t entity) {
    if (FindPreview(entity)) return kvhost::scene::kSolidBody;
    if (S().previewFaceOwner.count(entity)) return kvhost::scene::kFace;
    // An occurrence answers its prototype's type when it carries none of its own.
    const int type = kvhost::scene::TypeOf(entity);
    return type ? type : kvhost::scene::TypeOf(kvhost::scene::Prototype(entity));
}
int ES_ask_layer(tag_t entity) {
    const kvhost::scene::Entity* e = kvhost::scene::Find(entity);
    return e ? e->data.layer : 0;
}
bool ES_is_occurrence(tag_t entity) {
    const kvhost::scene::Entity* e = kvhost::scene::Find(entity);
    return e && e->data.prototype != NULL_TAG;
}
std::vector<tag_t> ES_solid_ask_faces(tag_t body) {
    if (const Preview* p = FindPreview(body)) return p->faces;
    std::vector<tag_t> out;
    const kvhost::scene::Entity* e = kvhost::scene::Find(body);
    if (!e || e->data.type != kvhost::scene::kSolidBody) return out;
    for (tag_t f : e->data.members)
        if (kvhost::scene::TypeOf(f) == kvhost::scene::kFace) out.push_back(f);
    return out;
}
int ES_solid_ask_solidane_tag(tag_t body) {
    if (const Preview* p = FindPreview(body)) return GK_ENTITY_is(p->kernel) ? p->kernel : 0;
    return es7010_occ(body);
}
tag_t ES_find_wcs_in_part(tag_t part) {
    if (!kvhost::gk::EnsurePartEntities(part)) return NULL_TAG;
    for (tag_t t : kvhost::scene::InPart(part, kvhost::scene::kCoordinateSystem))
        if (kvhost::scene::Find(t)->data.name == "WCS") return t;
    return NULL_TAG;
}
namespace {
// Origin and matrix of an entity of that type; false for anything else.
bool AskFrame(tag_t entity, int type, double origin[3], double matrix[9]) {
    const kvhost::scene::Entity* e = kvhost::scene::Find(entity);
    if (!e || e->data.type != type) return false;
    std::copy(e->data.origin.begin(), e->data.origin.end(), origin);
    std::copy(e->data.matrix.begin(), e->data.matrix.end(), matrix);
    return true;
}
}  // namespace
bool ES_ask_csys_data(tag_t csys, double origin[3], double matrix[9]) {
    return AskFrame(csys, kvhost::scene::kCoordinateSystem, origin, matrix);
}
bool ModlUtils::IsBodyFacetted(tag_t body) {
    const kvhost::scene::Entity* e = kvhost::scene::Find(kvhost::scene::Prototype(body));
    return e && e->data.facetted;
}

// ---- orientation sources ----------------------------------------------------------

void WCS_ask_matrix(double matrix[9]) {
    double origin[3];
    if (!ES_ask_csys_data(ES_find_wcs_in_part(CONTEXT_ask_work_part()), origin, matrix))
        std::copy(kIdentity.begin(), kIdentity.end(), matrix);
}

void MTX4_csys_to_csys(const double fromOrigin[3], const double fromMatrix[9], const double toOrigin[3],
                       const double toMatrix[9], double out[16]) {
    // A point's coordinates in the from-frame become the same coordinates in the
    // to-frame: p' = To^T * From * (p - fromOrigin) + toOrigin (rows are axes).
    std::array<double, 9> f{}, t{};
    std::copy(fromMatrix, fromMatrix + 9, f.begin());
    std::copy(toMatrix, toMatrix + 9, t.begin());
    const std::array<double, 9> r = Mul(Transposed(t), f);
    for (int i = 0; i < 3; ++i) {
        double s = toOrigin[i];
        for (int k = 0; k < 3; ++k) {
            out[i * 4 + k] = r[i * 3 + k];
            s -= r[i * 3 + k] * fromOrigin[k];
        }
        out[i * 4 + 3] = s;
    }
    out[12] = out[13] = out[14] = 0;
    out[15] = 1;
}


namespace {
bool InstanceFrame(tag_t instance, std::array<double, 3>* origin, std::array<double, 9>* matrix) {
    for (tag_t part : kvhost::assembly::LoadedParts())
        for (const auto& c : kvhost::assembly::Components(part))
            if (c.instance == instance) {
                *origin = c.position;
                *matrix = c.orientation;
                return true;
            }
    return false;
}
}  // namespace

void CONTEXT_adjust_matrix(int fromKind, const double in[9], int toKind, double out[9]) {
    std::array<double, 9> m{};
    std::copy(in, in + 9, m.begin());
    std::array<double, 3> origin{};
    std::array<double, 9> r{};
    const tag_t occ = CONTEXT_ask_work_occurrence();
    if (fromKind != toKind && occ && InstanceFrame(occ, &origin, &r))
        m = fromKind == 3 ? Mul(m, Transposed(r)) : Mul(m, r);
    std::copy(m.begin(), m.end(), out);
}

bool KRU_get_face_orient(tag_t face, const double /*position*/[3], double matrix[9]) {
    const kvhost::scene::Entity* e = kvhost::scene::Find(kvhost::scene::Prototype(face));
    if (!e || e->data.type != kvhost::scene::kFace) return false;
    std::copy(e->data.matrix.begin(), e->data.matrix.end(), matrix);
    return true;
}

tag_t SKET_ask_sketch_of_member(tag_t member) {
    const kvhost::scene::Entity* e = kvhost::scene::Find(kvhost::scene::Prototype(member));
    if (!e) return NULL_TAG;
    if (e->data.type == kvhost::scene::kSketch) return kvhost::scene::Prototype(member);
    return kvhost::scene::TypeOf(e->data.owner) == kvhost::scene::kSketch ? e->data.owner : NULL_TAG;
}

tag_t SKET_ask_sketch_csys(tag_t sketch) {
    const kvhost::scene::Entity* s = kvhost::scene::Find(sketch);
    if (!s || s->data.type != kvhost::scene::kSketch) return NULL_TAG;
    const kvhost::scene::Entity* feature = kvhost::scene::Find(s->data.owner);
    if (!feature) return NULL_TAG;
    for (tag_t m : feature->data.members)
        if (kvhost::scene::TypeOf(m) == kvhost::scene::kCoordinateSystem) return m;
    return NULL_TAG;
}

bool SKET_ask_sketch_matrix(tag_t sketch, double origin[3], double matrix[9]) {
    return AskFrame(sketch, kvhost::scene::kSketch, origin, matrix);
}

void OCC_ask_instance_frame(tag_t occurrence, double origin[3], double matrix[9]) {
    std::array<double, 3> o{0, 0, 0};
    std::array<double, 9> m = kIdentity;
    if (const kvhost::scene::Entity* e = kvhost::scene::Find(occurrence); e && e->data.instance)
        InstanceFrame(e->data.instance, &o, &m);
    std::copy(o.begin(), o.end(), origin);
    std::copy(m.begin(), m.end(), matrix);
}

// ---- parts ------------------------------------------------------------------------

namespace {
// A managed part is known by the name the server holds it under, a file by its name.
std::string OpenPartName(const char* path) {
    if (KVMGR_check_file_existence(path) == 0) return path;
    return CFI_get_simple_name(path, CFI_TYPE_PART);
}
}  // namespace

tag_t KRU_ask_part_of_filename_new(const char* path, int /*nativeRoot*/) {
    if (!path || !*path) return NULL_TAG;
    const bool wasLoaded = PART_is_exact_part_loaded(path);
    std::string error;
    const tag_t part = kvhost::assembly::LoadPart(path, &error);
    // A file that is there but cannot be read as a part is an error of the load.
    std::error_code ec;
    if (!part && std::filesystem::is_regular_file(path, ec)) throw std::runtime_error(error);
    if (!part) return NULL_TAG;
    kvhost::gk::EnsurePartEntities(part);
    if (!wasLoaded) KRU_add_open_part(path);
    return part;
}

void KRU_add_open_part(const char* path) {
    if (path && *path) S().openParts.insert(OpenPartName(path));
}

std::vector<std::string> KRU_get_all_open_part() { return {S().openParts.begin(), S().openParts.end()}; }

void KRU_remove_open_part_name(const char* name) {
    if (name) S().openParts.erase(name);
}

void PART_ask_ps_scale_factors(tag_t part, double* first, double* second) {
    auto it = S().scale.find(part);
    const std::pair<double, double> f = it == S().scale.end() ? std::pair{1.0, 1.0} : it->second;
    if (first) *first = f.first;
    if (second) *second = f.second;
}

// ---- the direct-modelling engine ---------------------------------------------------

namespace ZEV::ModlDirect {

int Engine::BuildBodyFromFaces(const std::vector<tag_t>& faces) {
    State& s = S();
    if (s.fault != kvhost::gk::EngineFault::None && s.faultSkip-- <= 0) {
        const kvhost::gk::EngineFault fault = std::exchange(s.fault, kvhost::gk::EngineFault::None);
        if (fault == kvhost::gk::EngineFault::Coded)
            ERROR_raise(__FILE__, __LINE__, s.faultCode, "direct modelling: cannot build the body");
        if (fault == kvhost::gk::EngineFault::Standard) throw std::runtime_error("direct modelling: engine failure");
        const kvhost::scene::Entity* face = faces.empty() ? nullptr : kvhost::scene::Find(faces.front());
        if (face) return es7010_occ(face->data.owner);
    }
    if (faces.empty()) ERROR_raise(__FILE__, __LINE__, 3915001, "direct modelling: no faces to build from");
    const kvhost::scene::Entity* face = kvhost::scene::Find(faces.front());
    const int source = face ? es7010_occ(face->data.owner) : 0;
    const KEntity* src = Kent(source);
    if (!src) ERROR_raise(__FILE__, __LINE__, 3915002, "direct modelling: the faces belong to no body");
    const KEntity copy = *src;
    const int body = NewBody(copy.hasBox, copy.box, UNDO_PS_ask_current_partition());
    Kent(body)->rot = copy.rot;
    Kent(body)->shift = copy.shift;
    return body;
}

Engine* GetEngine() {
    static Engine engine;
    return &engine;
}
void ReleaseEngine(Engine*) {}

}  // namespace ZEV::ModlDirect
