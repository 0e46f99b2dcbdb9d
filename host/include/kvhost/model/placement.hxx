// The host's placement services used when a library member is dropped: the
// assembly drop of a part at a point, occurrences of a part in the root part and
// their regeneration, part families, the managed revision question, reusable
// component descriptions, the reuse-library attributes of a component, the
// work-part checks and the routing applications' switches. Everything sits on
// kvhost::assembly: the components added here are undone by its undo marks.
//
// Part families live in the part files: a family instance carries the string
// attribute "KVHOST_FAMILY_TEMPLATE" naming its template's part file (relative
// to the instance's folder, or absolute). A part file's exported datasets are
// string attributes "KVHOST_DATASET:<kind>:<name>" whose value is the dataset's
// file (same rule); a dataset whose file is missing is not exported.
#pragma once
#include <kvhost/ui/ddm.hxx>
#include <kvhost/core/om.hxx>

#include <array>
#include <string>
#include <vector>

inline constexpr const char* KVHOST_FAMILY_TEMPLATE_ATTRIBUTE = "KVHOST_FAMILY_TEMPLATE";
inline constexpr const char* KVHOST_DATASET_ATTRIBUTE_PREFIX = "KVHOST_DATASET:";

// ---- the assembly drop ---------------------------------------------------------

// Adds the part file as a component of the work part at the selection's point
// under its own undo mark "Add Component" (mode 2, the only mode of a drop; the
// last argument is reserved and must be null). Answers 0 when added, else an
// error code the host has told the user about: 1 bad arguments, 2 no work part,
// 3 the part cannot be loaded, 4 the structure would become cyclic.
int UI_ASSY_part_drop(int mode, const char* partPath, const SEL_selected_object_s* selection, void* reserved);

// The root (displayed) part of the session; 0 without one.
tag_t GetCoreRootPartTag();
// The occurrences of part below rootOccurrence at any depth (component
// instances); *occurrences is SM_alloc'd (null for none), the caller frees it.
// Answers the count.
int OCC_ask_part_occs_in_part(tag_t rootOccurrence, tag_t part, tag_t** occurrences);
// Brings the occurrences up to date with their parts; the host records each call.
void OCC_regen_part_occurrences(int count, const tag_t* occurrences, void* reserved);

// The occurrence of a component instance in the session (the stand-in's
// instances are their own occurrences); 0 for anything else.
tag_t ASSY_ask_part_occ_of_inst(tag_t instance);
// An error dialog titled title with the host's text of the error code.
void UI_error_box_of_code(const char* title, int code);

// ---- part families -----------------------------------------------------------

// Whether the loaded part is an instance of a part family.
bool PART_is_family_instance(tag_t part);
// The template's part file of a family instance; 0 when found, 1 otherwise (*templateFile emptied).
int PART_ask_member_template_info(tag_t part, std::string* templateFile);
// Whether the part file exports the dataset of that kind and name; *datasetFile
// (may be null) receives its file.
bool KRU_ask_exported_dataset(const char* partFile, const char* kind, const char* name, std::string* datasetFile);

// ---- managed revisions and reusable components ------------------------------

// Whether the host wants the user to choose a revision before a managed part is
// placed (off unless switched on).
bool KRU_is_asking_select_itemrev();
// Unloads a loaded part of that name whose file differs from the name asked for
// (another revision of it) and loads the one asked for. Answers true when one was unloaded.
bool KRU_close_loaded_different_revision_part(const char* name, int dragType);
// Whether the file is a readable reusable-object description: an existing ".krx"
// file that is a well-formed XML document. native false: name is a managed name,
// valid when it was registered with kvhost::placement::AddManagedKrx.
bool KRU_valid_krx_file(const char* name, bool native);
// Whether the part file is a reusable component defined in a product template
// (its boolean attribute "KRU_PTS_COMPONENT" is true).
bool KRU_is_ke_part_defined_in_pts(const char* partFile);
// The default reuse component type of the work part's subset: three texts (type,
// sub type, name); false when it is not set (texts emptied).
bool KRU_get_default_type_for_reuse_cpd(std::string* type, std::string* subType, std::string* name);
// Whether a part may be added to a work part of other units (off unless switched on).
bool IsWorkPartWithMismatchedUnitsAllowed();

// ---- reuse-library attributes of a component -------------------------------

// The reuse-library object of an occurrence; 0 when it has none.
tag_t KRU_UDO_ask_udo_tag(tag_t occurrence);
// Makes the reuse-library object of an occurrence (kind 1); answers it, or the one it has.
tag_t KRU_UDO_create_udo_tag(tag_t occurrence, int kind);
// Sets string slot index of the object (slots grow as needed); false for an unknown object.
bool KRU_UDO_add_string(tag_t udo, int index, const char* text);
// Records the library a component came from.
void KRU_ATTR_assign_library_info(tag_t occurrence, const char* memberFile, const char* library);

namespace ZEV::Tooling {
// The host's reuse-component design interface: where a reusable component dropped
// on target at position goes. Looked up by its library (kvhost::placement::kDesignLibrary).
class KRUDesignUtils {
public:
    virtual ~KRUDesignUtils() = default;
    // Origin and orientation (rows) of the component; false when none can be made.
    virtual bool AskPlacement(tag_t target, const double position[3], double origin[3], double orientation[9]);
};
}  // namespace ZEV::Tooling

// ---- routing -------------------------------------------------------------

// Whether the host's Vantrel routing is enabled (off unless switched on).
bool RTENV_is_vantrel_routing_enabled();
// Whether the active root part is a workset (off unless switched on).
bool KRU_is_root_part_workset();

namespace ZEV::Routing {
class ReuseLibraryDatabase {
public:
    class Node {
    public:
        std::string GetIdentifier() const { return m_identifier; }
        std::string m_identifier;
    };
    static ReuseLibraryDatabase& Get();
    // The node of the routing reuse library's parts; its identifier is a library path id.
    const Node& GetPartRoot() const { return m_partRoot; }
    Node m_partRoot;
};
namespace Mechanical {
// The mechanical routing service (library kvhost::placement::kRoutingLibrary).
class ServiceFactory {
public:
    virtual ~ServiceFactory() = default;
    virtual bool AcceptsOccurrence(tag_t occurrence) = 0;
};
}  // namespace Mechanical
}  // namespace ZEV::Routing

namespace ZEV::RoutingUI::Mechanical {
// The mechanical routing UI (library kvhost::placement::kRoutingUiLibrary): takes
// a dropped library member; true when routing placed it.
class Session {
public:
    virtual ~Session() = default;
    virtual bool DropMember(ZEV::OM::Object* item, tag_t target, const double position[3]) = 0;
};
}  // namespace ZEV::RoutingUI::Mechanical

namespace kvhost::placement {
inline constexpr const char* kDesignLibrary = "libkvtooling";
inline constexpr const char* kRoutingLibrary = "libkvroutingmech";
inline constexpr const char* kRoutingUiLibrary = "libkvroutingmechui";

struct PartDrop {
    std::string path;
    tag_t target = NULL_TAG;
    std::array<double, 3> position{0, 0, 0};
    int result = 0;
};
std::vector<PartDrop> PartDrops();                    // every UI_ASSY_part_drop, in order
std::vector<std::vector<tag_t>> Regenerations();      // every OCC_regen_part_occurrences
struct Udo {
    tag_t occurrence = NULL_TAG;
    int kind = 0;
    std::vector<std::string> strings;
};
const Udo* FindUdo(tag_t udo);
struct LibraryInfo {
    tag_t occurrence = NULL_TAG;
    std::string memberFile, library;
};
std::vector<LibraryInfo> LibraryInfos();

void SetAskingSelectItemRev(bool on);
void SetMismatchedUnitsAllowed(bool on);
void SetVantrelRoutingEnabled(bool on);
void SetRootPartWorkset(bool on);
// The default reuse component type of a subset (empty texts: not set).
void SetDefaultReuseType(const std::string& type, const std::string& subType, const std::string& name);
void AddManagedKrx(const std::string& name);
// Back to the start state.
void Reset();
}  // namespace kvhost::placement
