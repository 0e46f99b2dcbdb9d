/*
 * Answers modeling queries and runs part exports over the scene's entities and the loaded assembly
 * parts. Queries look their tag up anew on each call and report a tag they cannot use by a null,
 * empty or non-zero answer. An export goes through Run, which gathers the given objects in an
 * Export, turns them into a part document and writes that to a new file. The attribute and WCS
 * setters change the loaded part's data, not its file. One process-wide state holds the names of
 * finished exports and the failures planned for the next one.
 */
#include <kvhost/model/modeling.hxx>

#include <cstring>

#include <kvhost/core/error.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/assyui.hxx>
#include <kvhost/model/copybuffer.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/model/partfile.hxx>
#include <kvhost/model/scene.hxx>

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>

namespace fs = std::filesystem;
namespace sc = kvhost::scene;
namespace as = kvhost::assembly;

namespace {

struct State {
    // Zero plans no failure; Run returns any other value once and sets this back to zero.
    int failNextExport = 0;
    // Empty plans no throw. If a code is planned as well, the throw goes first and the code waits
    // for the export after it.
    std::string throwOnNextExport;
    std::vector<std::string> exports;
};
State& S() {
    static auto* s = new State;
    return *s;
}

// Null both for an unknown tag and for an entity of another type, so callers need only one test
// before reading feature data.
const sc::Entity* Feature(tag_t feature) {
    const sc::Entity* e = sc::Find(feature);
    return e && e->data.type == sc::kFeature ? e : nullptr;
}

std::vector<tag_t> MembersOf(tag_t feature, std::initializer_list<int> types) {
    std::vector<tag_t> out;
    if (const sc::Entity* f = Feature(feature))
        for (tag_t m : f->data.members)
            if (std::find(types.begin(), types.end(), sc::TypeOf(m)) != types.end()) out.push_back(m);
    return out;
}

bool IsFeatureOfType(tag_t feature, const char* type) {
    const sc::Entity* f = Feature(feature);
    return f && f->data.featureType == type;
}

// What one export writes, gathered from the objects given.
class Export {
public:
    // With parameters, the features that made an added body or sketch are exported too. With
    // faces, a face becomes a sheet body and a feature given directly is refused.
    Export(bool parameters, bool faces) : m_parameters(parameters), m_faces(faces) {}

    // An object with udo data is exported through its links: the linked entities go through
    // AddEntity, while their names and the strings are stored as one copy-paste object. Any other
    // tag is taken as an entity itself.
    void Add(tag_t object) {
        UDOBJ_udo_data_s udo;
        if (UDOBJ_ask_udo_data(object, &udo) == 0) {
            kvhost::part::CopyPasteObject stored;
            for (int i = 0; i < udo.link_count; ++i) {
                AddEntity(udo.links[i].object);
                if (const sc::Entity* e = sc::Find(udo.links[i].object)) stored.objects.push_back(e->data.name);
            }
            // A null string is stored as an empty one, so the strings after it keep their
            // positions.
            for (int i = 0; i < udo.string_count; ++i) stored.strings.push_back(udo.strings[i] ? udo.strings[i] : "");
            UDOBJ_free_udo_data(&udo);
            m_udos.push_back(std::move(stored));
            return;
        }
        AddEntity(object);
    }

    // A stored copy-paste object counts as content even if none of its links could be exported.
    bool Empty() const { return m_bodies.empty() && m_sketches.empty() && m_features.empty() && m_udos.empty(); }
    tag_t SourcePart() const { return m_part; }

    // Bodies and sketches go first because made must be complete before the features are written:
    // a feature names only those members that are in this export. If a feature has bodies A and B
    // and only A was added, it names A alone.
    kvhost::part::PartFile File(const double* origin) const {
        kvhost::part::PartFile out;
        if (const as::LoadedPart* p = as::Find(m_part)) out.units = p->data.units;
        std::set<tag_t> made;
        for (tag_t t : m_bodies) {
            const sc::Entity* e = sc::Find(t);
            kvhost::part::Body b(e->data.name, e->data.type == sc::kFace ? "sheet" : "solid");
            // Faces are numbered in the order added, FACE(1), FACE(2) and so on, in place of their
            // entity names. A solid gets a box only if its six values are not all zero.
            if (e->data.type == sc::kFace) b.name = "FACE(" + std::to_string(++m_faceCount) + ")";
            else if (e->data.box != std::array<double, 6>{}) b.box = e->data.box;
            b.layer = e->data.layer;
            b.facetted = e->data.facetted;
            out.bodies.push_back(std::move(b));
            made.insert(t);
        }
        for (tag_t t : m_sketches) {
            const sc::Entity* e = sc::Find(t);
            kvhost::part::Sketch k{e->data.name, {e->data.origin, e->data.matrix}};
            // Sketch frames are made relative to origin: a sketch at x = 12 with an origin at x =
            // 10 is written at x = 2.
            if (origin)
                for (int i = 0; i < 3; ++i) k.frame.origin[i] -= origin[i];
            out.sketches.push_back(std::move(k));
            made.insert(t);
        }
        // Features in their part's order.
        for (tag_t t : sc::InPart(m_part, sc::kFeature)) {
            // m_features is sorted by tag, so the scene's list for the part supplies the order and
            // the set only filters it.
            if (!m_features.count(t)) continue;
            const sc::Entity* e = sc::Find(t);
            kvhost::part::Feature f{e->data.name, e->data.featureType};
            for (tag_t m : e->data.members)
                if (made.count(m))
                    if (const sc::Entity* body = sc::Find(m)) f.bodies.push_back(body->data.name);
            out.features.push_back(std::move(f));
        }
        out.copyPasteObjects = m_udos;
        return out;
    }

private:
    // The first entity added decides the source part, and with it the units and the feature list
    // that File uses.
    void Own(tag_t object) {
        if (m_part == NULL_TAG) m_part = ES_ask_owning_part(object);
    }
    // The features of the part that made the entity.
    void AddMakers(tag_t entity) {
        if (!m_parameters) return;
        // AddEntity has already found this entity, which is why the lookup is used without a null
        // test.
        for (tag_t f : sc::InPart(sc::Find(entity)->data.part, sc::kFeature)) {
            const sc::Entity* e = sc::Find(f);
            if (e && std::find(e->data.members.begin(), e->data.members.end(), entity) != e->data.members.end())
                m_features.insert(f);
        }
    }
    void AddEntity(tag_t object) {
        const sc::Entity* e = sc::Find(sc::Prototype(object));
        if (!e) {
            ERROR_lprintf("Export: %u is no model object; left out\n", object);
            return;
        }
        // From here on the prototype's tag is used, so a body given directly and again through an
        // occurrence is exported once.
        const tag_t t = sc::Prototype(object);
        Own(t);
        switch (e->data.type) {
        case sc::kSolidBody:
            if (std::find(m_bodies.begin(), m_bodies.end(), t) == m_bodies.end()) m_bodies.push_back(t);
            AddMakers(t);
            return;
        case sc::kFace:
            // Without the faces option a face is passed over with no message.
            if (m_faces && std::find(m_bodies.begin(), m_bodies.end(), t) == m_bodies.end()) m_bodies.push_back(t);
            return;
        case sc::kSketch:
            if (std::find(m_sketches.begin(), m_sketches.end(), t) == m_sketches.end()) m_sketches.push_back(t);
            AddMakers(t);
            return;
        case sc::kFeature:
            if (m_faces) break;
            m_features.insert(t);
            return;
        case sc::kPoint:
        case sc::kLine:
            // A point or line of a sketch brings in the whole sketch. The nested call goes no
            // deeper, as its object is a sketch.
            if (sc::TypeOf(e->data.owner) == sc::kSketch) return AddEntity(e->data.owner);
            break;
        default:
            break;
        }
        ERROR_lprintf("Export: %s (entity type %d) is not exported\n", e->data.name.c_str(), e->data.type);
    }

    bool m_parameters, m_faces;
    tag_t m_part = NULL_TAG;
    std::vector<tag_t> m_bodies, m_sketches;
    std::set<tag_t> m_features;
    std::vector<kvhost::part::CopyPasteObject> m_udos;
    mutable int m_faceCount = 0;
};

// Returns 0 on success, 1 for a missing file name or nothing to export, 2 if the file exists, 3 if
// writing fails, or the planned code. The name is checked before the planned failures, so a call
// without a name does not use them up.
int Run(const char* file, int count, const tag_t* objects, bool parameters, bool faces, const double* origin) {
    if (!file || !*file) {
        ERROR_lprintf("Export: no file name\n");
        return 1;
    }
    if (!S().throwOnNextExport.empty()) throw std::runtime_error(std::exchange(S().throwOnNextExport, {}));
    if (const int code = std::exchange(S().failNextExport, 0)) {
        ERROR_lprintf("Export to %s failed (code %d)\n", file, code);
        return code;
    }
    std::error_code ec;
    if (fs::exists(file, ec)) {
        ERROR_lprintf("Export: %s exists already; nothing exported\n", file);
        return 2;
    }
    Export out(parameters, faces);
    // A null list is treated as an empty one and ends in the answer for nothing to export.
    for (int i = 0; objects && i < count; ++i) out.Add(objects[i]);
    if (out.Empty()) {
        ERROR_lprintf("Export to %s: nothing to export\n", file);
        return 1;
    }
    std::string error;
    if (!kvhost::part::Write(file, out.File(origin), &error)) {
        ERROR_lprintf("Export: %s\n", error.c_str());
        return 3;
    }
    S().exports.push_back(file);
    return 0;
}

}  // namespace

// Either output may be null. A solid body gives 70 and 0, a face 70 and 2, an edge 70 and 3, and
// an occurrence gives the numbers of its prototype. An object of no listed kind gives 0 and 0 with
// the return value 1.
int RM_ask_entity_type_and_subtype(tag_t object, int* type, int* subtype) {
    int t = 0, s = 0;
    if (ZEV::OM::TagToTypedPointer<as::ComponentInstance>(object)) {
        t = 63;
    } else {
        switch (sc::TypeOf(sc::Prototype(object))) {
        case sc::kSolidBody: t = 70; break;
        case sc::kFace: t = 70, s = 2; break;
        case sc::kEdge: t = 70, s = 3; break;
        case sc::kFeature: t = 205; break;
        case sc::kSketch: t = 134; break;
        case sc::kPoint: t = 2; break;
        case sc::kLine: t = 3; break;
        case sc::kCoordinateSystem: t = 45; break;
        case sc::kDatumPlane: t = 197; break;
        default: break;
        }
    }
    if (type) *type = t;
    if (subtype) *subtype = s;
    return t == 0 ? 1 : 0;
}

// An entity with a prototype is an occurrence and gives false here; OCC_is_light_weight_occ gives
// true for it.
bool RM_is_entity(tag_t object) {
    if (ZEV::OM::TagToTypedPointer<as::ComponentInstance>(object)) return true;
    const sc::Entity* e = sc::Find(object);
    return e && e->data.prototype == NULL_TAG;
}

bool OCC_is_light_weight_occ(tag_t object) {
    const sc::Entity* e = sc::Find(object);
    return e && e->data.prototype != NULL_TAG;
}

tag_t OCC_ask_prototype_of_occ(tag_t occurrence) { return sc::Prototype(occurrence); }

// A component instance answers with its parent. Another entity answers with its part only while
// that part is loaded.
tag_t PART_ask_part_of_object(tag_t object) {
    if (const auto* instance = ZEV::OM::TagToTypedPointer<as::ComponentInstance>(object)) return instance->parent;
    const sc::Entity* e = sc::Find(object);
    return e && as::Find(e->data.part) ? e->data.part : NULL_TAG;
}

// The pointer is checked before its tag is asked for. The name is a fresh copy that the caller
// must free; an unnamed entity gives null, not an empty text.
char* PARTNAV_ask_entity_system_name(ZEV::OM::Object* object) {
    if (!object || !ZEV::OM::OM_valid_pointer(object)) return nullptr;
    const sc::Entity* e = sc::Find(ZEV::OM::OM_ask_object_tag(object));
    return e && !e->data.name.empty() ? SM_string_copy(e->data.name.c_str()) : nullptr;
}

bool FEAT_is_part_module_feature(tag_t feature) { return IsFeatureOfType(feature, "PART_MODULE"); }
bool FEAT_is_part_module_container(tag_t feature) { return IsFeatureOfType(feature, "PART_MODULE_CONTAINER"); }
bool FEAT_is_isolated_feature(tag_t feature) {
    const sc::Entity* f = Feature(feature);
    return f && f->data.isolated;
}
std::vector<tag_t> FEAT_ask_child_features(tag_t feature) { return MembersOf(feature, {sc::kFeature}); }
std::vector<tag_t> FEAT_ask_bodies(tag_t feature) { return MembersOf(feature, {sc::kSolidBody}); }
// Keeps the first mention of each body: parents with the bodies A, B and B, C give A, B, C.
std::vector<tag_t> KRU_ask_parent_features_bodies(tag_t feature) {
    std::vector<tag_t> out;
    if (const sc::Entity* f = Feature(feature))
        for (tag_t parent : f->data.parents)
            for (tag_t body : FEAT_ask_bodies(parent))
                if (std::find(out.begin(), out.end(), body) == out.end()) out.push_back(body);
    return out;
}
std::vector<tag_t> SC_CURVE_ask_feature_points(tag_t feature) { return MembersOf(feature, {sc::kPoint, sc::kLine}); }
// A feature of another type gives NULL_TAG even if a sketch is among its members.
tag_t FEAT_ask_sketch_body_entity(tag_t feature) {
    if (!IsFeatureOfType(feature, "SKETCH")) return NULL_TAG;
    const std::vector<tag_t> sketches = MembersOf(feature, {sc::kSketch});
    return sketches.empty() ? NULL_TAG : sketches.front();
}

// The matrix needs room for nine values. The identity is written first and stays if the work part
// has no WCS.
void WCS_ask_matrix_values(double matrix[9]) {
    static constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::copy(kIdentity, kIdentity + 9, matrix);
    const sc::Entity* wcs = sc::Find(ES_find_wcs_in_part(CONTEXT_ask_work_part()));
    if (wcs) std::copy(wcs->data.matrix.begin(), wcs->data.matrix.end(), matrix);
}

// The matrix is held both by the scene's WCS entity and by the part's data, so both are set to
// keep them in agreement. If either is absent, nothing changes.
void WCS__set_matrix_values(const double matrix[9]) {
    const tag_t work = CONTEXT_ask_work_part();
    sc::Entity* wcs = sc::FindMutable(ES_find_wcs_in_part(work));
    as::LoadedPart* part = as::Find(work);
    if (!wcs || !part || !matrix) return;
    std::copy(matrix, matrix + 9, wcs->data.matrix.begin());
    // Starting from the stored frame keeps its origin; only the matrix is replaced.
    kvhost::part::Frame frame = part->data.wcs.value_or(kvhost::part::Frame{});
    std::copy(matrix, matrix + 9, frame.matrix.begin());
    part->data.wcs = frame;
}

int PART_export_part_without_unload(const char* file, int count, const tag_t* objects,
                                    const PART_export_options_s* options, int) {
    return Run(file, count, objects, options && options->parameters, false, nullptr);
}

int UI_PART_export_to_file(int, int, int, const char* file, int count, const tag_t* objects, const double origin[3],
                           int) {
    return Run(file, count, objects, false, true, origin);
}

int ATTR_set_string_attribute(tag_t part, const char* title, const char* value) {
    as::LoadedPart* p = as::Find(part);
    if (!p || !title || !*title) return 1;
    p->data.SetAttribute(title, kvhost::part::AttributeType::String, std::string(value ? value : ""));
    return 0;
}

// Returns 0 with the text, 1 if an argument is unusable or the part has no such string attribute,
// and 2 if the text does not fit. The buffer is emptied first, so a failure leaves no old text in
// it.
int ATTR_ask_string_attribute(tag_t part, const char* title, char* buffer, std::size_t size) {
    if (buffer && size > 0) buffer[0] = '\0';
    const as::LoadedPart* p = as::Find(part);
    if (!p || !title || !buffer || size == 0) return 1;
    const kvhost::part::Attribute* a = p->data.FindAttribute(title);
    const std::string* text =
        a && a->type == kvhost::part::AttributeType::String ? std::get_if<std::string>(&a->value) : nullptr;
    if (!text) return 1;
    // An equal size is refused too, as the closing zero needs a byte: a size of 4 holds "abc" but
    // not "abcd".
    if (text->size() >= size) return 2;
    std::memcpy(buffer, text->data(), text->size());
    buffer[text->size()] = '\0';
    return 0;
}

void Attr::SetUserAttribute(tag_t part, const ZEV::UString& title, const ZEV::UString& value) {
    ATTR_set_string_attribute(part, title.c_str(), value.c_str());
}

int PART_unload(tag_t part, int, int, void*) { return as::Close(part) ? 0 : 1; }

namespace kvhost::modeling {
void FailNextExport(int code) { S().failNextExport = code; }
void ThrowOnNextExport(const std::string& message) { S().throwOnNextExport = message; }
std::vector<std::string> Exports() { return S().exports; }
// Drops failures still planned as well as the list of exports.
void Reset() { S() = State{}; }
}  // namespace kvhost::modeling
