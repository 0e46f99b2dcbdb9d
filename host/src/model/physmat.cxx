#include <kvhost/model/physmat.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/partfile.hxx>

#include <variant>

namespace {

bool g_localMaterials = false;

std::string Text(const kvhost::part::PartFile& data, const std::string& title) {
    const kvhost::part::Attribute* a = data.FindAttribute(title);
    const std::string* s = a ? std::get_if<std::string>(&a->value) : nullptr;
    return s ? *s : std::string();
}

bool KindIs(tag_t part, const char* kind) {
    const kvhost::assembly::LoadedPart* p = kvhost::assembly::Find(part);
    return p && Text(p->data, KVHOST_PART_KIND_ATTRIBUTE) == kind;
}

}  // namespace

bool PART_is_fem_part(tag_t part) { return KindIs(part, "fem"); }
bool PART_is_afem_part(tag_t part) { return KindIs(part, "afem"); }
bool PART_is_simulation_part(tag_t part) { return KindIs(part, "simulation"); }
bool PART_is_scenario_part(tag_t part) { return KindIs(part, "scenario"); }

std::string PHYS_MAT_GetPartPreferredMaterial(tag_t part) {
    const kvhost::assembly::LoadedPart* p = kvhost::assembly::Find(part);
    return p ? Text(p->data, KVHOST_PREFERRED_MATERIAL_ATTRIBUTE) : std::string();
}

bool PHYS_MAT_CUSTOMER_DEFAULTS_are_local_materials_allowed() { return g_localMaterials; }

bool KRU_is_library_material_file(const char* path, std::string* name) {
    if (name) name->clear();
    if (!path || !PART_has_a_part_type(path)) return false;
    std::vector<kvhost::part::Attribute> attributes;
    std::string error;
    if (!kvhost::part::ReadAttributes(path, &attributes, &error)) return false;
    for (const kvhost::part::Attribute& a : attributes) {
        const std::string* s = std::get_if<std::string>(&a.value);
        if (a.title != KVHOST_LIBRARY_MATERIAL_ATTRIBUTE || !s || s->empty()) continue;
        if (name) *name = *s;
        return true;
    }
    return false;
}

namespace ZEV::VQOpen {

bool JournalledPhysicalMaterialCollection::HasBodiesWithoutMaterial(tag_t part) {
    const kvhost::assembly::LoadedPart* p = kvhost::assembly::Find(part);
    if (!p) return false;
    for (const kvhost::part::Body& b : p->data.bodies)
        if (Text(p->data, KVHOST_BODY_MATERIAL_PREFIX + b.name).empty()) return true;
    return false;
}

bool PhysicalMaterialCollection::HasBodiesNotUsing(tag_t part, const std::string& material) {
    const kvhost::assembly::LoadedPart* p = kvhost::assembly::Find(part);
    if (!p) return false;
    for (const kvhost::part::Body& b : p->data.bodies)
        if (Text(p->data, KVHOST_BODY_MATERIAL_PREFIX + b.name) != material) return true;
    return false;
}

}  // namespace ZEV::VQOpen

namespace kvhost::physmat {
void SetLocalMaterialsAllowed(bool on) { g_localMaterials = on; }
void Reset() { g_localMaterials = false; }
}  // namespace kvhost::physmat
