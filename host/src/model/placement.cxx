#include <kvhost/model/placement.hxx>

#include <kvhost/model/assembly.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/model/partcontext.hxx>
#include <kvhost/model/partfile.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace as = kvhost::assembly;
namespace fs = std::filesystem;

namespace {

struct State {
    std::vector<kvhost::placement::PartDrop> drops;
    std::vector<std::vector<tag_t>> regenerations;
    std::map<tag_t, kvhost::placement::Udo> udos;
    tag_t nextUdo = 0x7f000001;   // apart from object-model tags
    std::vector<kvhost::placement::LibraryInfo> libraryInfos;
    bool askingSelectItemRev = false;
    bool mismatchedUnitsAllowed = false;
    bool vantrelRouting = false;
    bool rootPartWorkset = false;
    std::string reuseType, reuseSubType, reuseName;
    std::set<std::string> managedKrx;
};
State& S() {
    static State* s = new State;
    return *s;
}

// A file named in a part file: relative to that part's folder, or absolute.
std::string BesidePart(const std::string& partFile, const std::string& named) {
    const fs::path p(named);
    if (p.is_absolute()) return p.lexically_normal().string();
    return (fs::path(partFile).parent_path() / p).lexically_normal().string();
}

// The attributes of a part: the loaded part's, else its file's.
bool PartAttributes(const std::string& file, std::vector<kvhost::part::Attribute>* attributes) {
    if (const as::LoadedPart* p = as::Find(as::FindLoaded(file))) {
        *attributes = p->data.attributes;
        return true;
    }
    std::string error;
    if (kvhost::part::ReadAttributes(file, attributes, &error)) return true;
    ERROR_lprintf("kvhost: %s\n", error.c_str());
    return false;
}

const kvhost::part::Attribute* Find(const std::vector<kvhost::part::Attribute>& attributes, const std::string& title) {
    for (const auto& a : attributes)
        if (a.title == title) return &a;
    return nullptr;
}

void Instances(tag_t holder, tag_t part, std::set<tag_t>* seen, std::vector<tag_t>* out) {
    if (!seen->insert(holder).second) return;
    for (const as::ComponentInfo& c : as::Components(holder)) {
        if (c.part == NULL_TAG) continue;
        if (c.part == part) out->push_back(c.instance);
        Instances(c.part, part, seen, out);
    }
}

}  // namespace

int UI_ASSY_part_drop(int mode, const char* partPath, const SEL_selected_object_s* selection, void* reserved) {
    kvhost::placement::PartDrop drop;
    drop.path = partPath ? partPath : "";
    if (selection) {
        drop.target = selection->object;
        drop.position = {selection->position[0], selection->position[1], selection->position[2]};
    }
    auto done = [&](int result) {
        drop.result = result;
        S().drops.push_back(drop);
        return result;
    };
    if (mode != 2 || drop.path.empty() || !selection || reserved) {
        ERROR_lprintf("UI_ASSY_part_drop: bad arguments (mode %d)\n", mode);
        return done(1);
    }
    const tag_t work = CONTEXT_ask_work_part();
    if (work == NULL_TAG) {
        UI_error_box("Add Component", "There is no work part");
        return done(2);
    }
    const tag_t part = KRU_ask_part_of_filename(drop.path.c_str());
    if (part == NULL_TAG) {
        UI_error_box("Add Component", ("Part [" + drop.path + "] cannot be loaded").c_str());
        return done(3);
    }
    // One mark per drop so that undo takes the component away again.
    const UNDO_mark_id_t mark = UNDO_KV_set_mark("Add Component", UNDO_visible);
    if (KRU_add_member_to_assembly(part, work, selection->position, nullptr, "", "", -1) == NULL_TAG) {
        UNDO_KV_delete_mark(mark);
        UI_error_box("Add Reusable Component", "Attempt to load a cyclic assembly structure");
        return done(4);
    }
    return done(0);
}

tag_t ASSY_ask_part_occ_of_inst(tag_t instance) {
    auto* inst = ZEV::OM::TagToTypedPointer<as::ComponentInstance>(instance);
    return inst && as::Find(inst->parent) ? instance : NULL_TAG;
}

void UI_error_box_of_code(const char* title, int code) {
    UI_error_box(title ? title : "Error", ("Error " + std::to_string(code)).c_str());
}

tag_t GetCoreRootPartTag() {
    const tag_t root = ZEV::Part::Context::GetActiveRootPartTag();
    return as::Find(root) ? root : NULL_TAG;
}

int OCC_ask_part_occs_in_part(tag_t rootOccurrence, tag_t part, tag_t** occurrences) {
    if (occurrences) *occurrences = nullptr;
    std::vector<tag_t> found;
    std::set<tag_t> seen;
    if (as::Find(rootOccurrence) && as::Find(part)) Instances(rootOccurrence, part, &seen, &found);
    if (occurrences && !found.empty()) {
        *occurrences = static_cast<tag_t*>(SM_alloc(found.size() * sizeof(tag_t)));
        std::copy(found.begin(), found.end(), *occurrences);
    }
    return static_cast<int>(found.size());
}

void OCC_regen_part_occurrences(int count, const tag_t* occurrences, void*) {
    std::vector<tag_t> list;
    for (int i = 0; occurrences && i < count; ++i) list.push_back(occurrences[i]);
    S().regenerations.push_back(std::move(list));
}

bool PART_is_family_instance(tag_t part) {
    std::string file;
    return PART_ask_member_template_info(part, &file) == 0;
}

int PART_ask_member_template_info(tag_t part, std::string* templateFile) {
    if (templateFile) templateFile->clear();
    const as::LoadedPart* p = as::Find(part);
    if (!p) return 1;
    const kvhost::part::Attribute* a = p->data.FindAttribute(KVHOST_FAMILY_TEMPLATE_ATTRIBUTE);
    const std::string* named = a ? std::get_if<std::string>(&a->value) : nullptr;
    if (!named || named->empty()) return 1;
    if (templateFile) *templateFile = BesidePart(p->file, *named);
    return 0;
}

bool KRU_ask_exported_dataset(const char* partFile, const char* kind, const char* name, std::string* datasetFile) {
    if (datasetFile) datasetFile->clear();
    if (!partFile || !*partFile || !kind || !name) return false;
    std::vector<kvhost::part::Attribute> attributes;
    if (!PartAttributes(partFile, &attributes)) return false;
    const kvhost::part::Attribute* a =
        Find(attributes, std::string(KVHOST_DATASET_ATTRIBUTE_PREFIX) + kind + ":" + name);
    const std::string* named = a ? std::get_if<std::string>(&a->value) : nullptr;
    if (!named || named->empty()) return false;
    const std::string file = BesidePart(partFile, *named);
    if (!CFI_is_file(file.c_str())) return false;
    if (datasetFile) *datasetFile = file;
    return true;
}

bool KRU_is_asking_select_itemrev() { return S().askingSelectItemRev; }

bool KRU_close_loaded_different_revision_part(const char* name, int /*dragType*/) {
    if (!name || !*name) return false;
    const std::string wanted = fs::path(name).lexically_normal().string();
    const std::string stem = fs::path(wanted).stem().string();
    for (tag_t t : as::LoadedParts()) {
        const as::LoadedPart* p = as::Find(t);
        if (p && p->name == stem && p->file != wanted && t != CONTEXT_ask_work_part()) {
            as::Close(t);
            KRU_ask_part_of_filename(wanted.c_str());
            return true;
        }
    }
    return false;
}

bool KRU_valid_krx_file(const char* name, bool native) {
    if (!name || !*name) return false;
    if (!native) return S().managedKrx.count(name) != 0;
    if (!CFI_is_file(name) || fs::path(name).extension() != ".krx") return false;
    pugi::xml_document doc;
    return static_cast<bool>(doc.load_file(name));
}

bool KRU_is_ke_part_defined_in_pts(const char* partFile) {
    if (!partFile || !*partFile) return false;
    std::vector<kvhost::part::Attribute> attributes;
    if (!PartAttributes(partFile, &attributes)) return false;
    const kvhost::part::Attribute* a = Find(attributes, "KRU_PTS_COMPONENT");
    const bool* on = a ? std::get_if<bool>(&a->value) : nullptr;
    return on && *on;
}

bool KRU_get_default_type_for_reuse_cpd(std::string* type, std::string* subType, std::string* name) {
    const State& s = S();
    const bool set = !s.reuseType.empty() || !s.reuseSubType.empty() || !s.reuseName.empty();
    if (type) *type = s.reuseType;
    if (subType) *subType = s.reuseSubType;
    if (name) *name = s.reuseName;
    return set;
}

bool IsWorkPartWithMismatchedUnitsAllowed() { return S().mismatchedUnitsAllowed; }

tag_t KRU_UDO_ask_udo_tag(tag_t occurrence) {
    for (const auto& [tag, udo] : S().udos)
        if (udo.occurrence == occurrence) return tag;
    return NULL_TAG;
}

tag_t KRU_UDO_create_udo_tag(tag_t occurrence, int kind) {
    if (occurrence == NULL_TAG) return NULL_TAG;
    if (tag_t known = KRU_UDO_ask_udo_tag(occurrence)) return known;
    const tag_t tag = S().nextUdo++;
    S().udos[tag] = kvhost::placement::Udo{occurrence, kind, {}};
    return tag;
}

bool KRU_UDO_add_string(tag_t udo, int index, const char* text) {
    auto it = S().udos.find(udo);
    if (it == S().udos.end() || index < 0) return false;
    auto& strings = it->second.strings;
    if (strings.size() <= static_cast<std::size_t>(index)) strings.resize(index + 1);
    strings[index] = text ? text : "";
    return true;
}

void KRU_ATTR_assign_library_info(tag_t occurrence, const char* memberFile, const char* library) {
    S().libraryInfos.push_back({occurrence, memberFile ? memberFile : "", library ? library : ""});
}

bool ZEV::Tooling::KRUDesignUtils::AskPlacement(tag_t, const double position[3], double origin[3],
                                                double orientation[9]) {
    if (!position) return false;
    for (int i = 0; i < 3; ++i) origin[i] = position[i];
    for (int i = 0; i < 9; ++i) orientation[i] = (i % 4 == 0) ? 1.0 : 0.0;
    return true;
}

bool RTENV_is_vantrel_routing_enabled() { return S().vantrelRouting; }
bool KRU_is_root_part_workset() { return S().rootPartWorkset; }

ZEV::Routing::ReuseLibraryDatabase& ZEV::Routing::ReuseLibraryDatabase::Get() {
    static ReuseLibraryDatabase* db = new ReuseLibraryDatabase;
    return *db;
}

namespace kvhost::placement {
std::vector<PartDrop> PartDrops() { return S().drops; }
std::vector<std::vector<tag_t>> Regenerations() { return S().regenerations; }
const Udo* FindUdo(tag_t udo) {
    auto it = S().udos.find(udo);
    return it == S().udos.end() ? nullptr : &it->second;
}
std::vector<LibraryInfo> LibraryInfos() { return S().libraryInfos; }
void SetAskingSelectItemRev(bool on) { S().askingSelectItemRev = on; }
void SetMismatchedUnitsAllowed(bool on) { S().mismatchedUnitsAllowed = on; }
void SetVantrelRoutingEnabled(bool on) { S().vantrelRouting = on; }
void SetRootPartWorkset(bool on) { S().rootPartWorkset = on; }
void SetDefaultReuseType(const std::string& type, const std::string& subType, const std::string& name) {
    S().reuseType = type;
    S().reuseSubType = subType;
    S().reuseName = name;
}
void AddManagedKrx(const std::string& name) { S().managedKrx.insert(name); }
void Reset() {
    S() = State();
    ZEV::Routing::ReuseLibraryDatabase::Get().m_partRoot = {};
}
}  // namespace kvhost::placement
