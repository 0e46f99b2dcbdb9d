// The host's physical materials and the kinds of work part the material
// commands look at. Kept in the part files as attributes (no other store):
//   "KVHOST_BODY_MATERIAL:<body>"   (text) the material assigned to the body
//   "KVHOST_PREFERRED_MATERIAL"     (text) the part's preferred material
//   "KVHOST_PART_KIND"              (text) "fem", "afem", "simulation" or "scenario"
// A library material is a part file with the text attribute
// "KVHOST_LIBRARY_MATERIAL" (the material's name); the reuse-library core's
// cached-data service knows such a file as a material (file type "13").
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/model/unjournalled.hxx>

#include <string>

inline constexpr const char* KVHOST_LIBRARY_MATERIAL_ATTRIBUTE = "KVHOST_LIBRARY_MATERIAL";
inline constexpr const char* KVHOST_BODY_MATERIAL_PREFIX = "KVHOST_BODY_MATERIAL:";
inline constexpr const char* KVHOST_PREFERRED_MATERIAL_ATTRIBUTE = "KVHOST_PREFERRED_MATERIAL";
inline constexpr const char* KVHOST_PART_KIND_ATTRIBUTE = "KVHOST_PART_KIND";

// Kinds of the loaded part (false for no part).
bool PART_is_fem_part(tag_t part);
bool PART_is_afem_part(tag_t part);
bool PART_is_simulation_part(tag_t part);
bool PART_is_scenario_part(tag_t part);

// The part's preferred material; empty when it has none.
std::string PHYS_MAT_GetPartPreferredMaterial(tag_t part);
// Whether the customer defaults allow materials kept in the part (off unless a test allows).
bool PHYS_MAT_CUSTOMER_DEFAULTS_are_local_materials_allowed();

// Whether a part file is a library material; its name into *name (may be null).
bool KRU_is_library_material_file(const char* path, std::string* name);

namespace ZEV::VQOpen {
// "VQOpen.PhysicalMaterialCollection" through the journal: each call is a step.
class JournalledPhysicalMaterialCollection : public IJournalled {
public:
    // Whether a body of the part has no material.
    virtual bool HasBodiesWithoutMaterial(tag_t part);
};
// The same collection outside the journal.
class PhysicalMaterialCollection : public IUnjournalled {
public:
    // Whether a body of the part has a material other than material, or none.
    virtual bool HasBodiesNotUsing(tag_t part, const std::string& material);
};
}  // namespace ZEV::VQOpen

namespace kvhost::physmat {
void SetLocalMaterialsAllowed(bool on);
void Reset();
}  // namespace kvhost::physmat
