// The host's part and assembly services over the stand-in's part files: loaded
// parts are host objects (their tags answer null once closed), the work part, and
// components added at a point. Adding a component or a feature is undone by the
// undo marks: the component and feature lists are part of the loaded part's undo
// state. Loading and closing a part are not: no undo unloads a part or brings a
// closed one back. Changes stay in the loaded part until Save writes its file.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/model/partfile.hxx>
#include <kvhost/core/ustring.hxx>

#include <array>
#include <string>
#include <vector>

namespace kvhost::assembly {

// One loaded part: its file, its name (the file's stem) and its contents.
class LoadedPart : public ZEV::OM::TaggedObject {
public:
    static int ThisClassId;
    std::string file;                  // absolute path
    std::string name;
    kvhost::part::PartFile data;
    std::vector<tag_t> instances;      // one per data.components entry (0: not loaded)
    bool subset = false;               // a subset of a larger assembly (set by SetSubset)
    // A part loaded from the server in managed mode (AddServerPart): its part
    // number and revision; both empty for a part loaded from a file.
    std::string number, revision;

    void* om_save_state() const override;
    void om_restore_state(const void* state) override;
    void om_free_state(void* state) const override;
    void om_describe(std::string& out) const override;
};

// One component of a loaded part: the instance object and the part it uses.
class ComponentInstance : public ZEV::OM::TaggedObject {
public:
    static int ThisClassId;
    tag_t parent = NULL_TAG;
    tag_t part = NULL_TAG;
    void om_describe(std::string& out) const override;
};

struct ComponentInfo {
    std::string name;
    std::string file;                  // the component's part file as written in the parent
    tag_t instance = NULL_TAG;
    tag_t part = NULL_TAG;
    std::array<double, 3> position{0, 0, 0};
    std::array<double, 9> orientation{1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// The folder new parts go to without a path: the settings folder's "parts".
std::string PartsFolder();
// Creates NAME.prt in folder (PartsFolder() when empty), loads it and makes it the
// work and displayed part. Refuses (0, *error) a name that is empty or holds "/",
// or a file that already exists.
tag_t NewPart(const std::string& name, const std::string& folder = "", std::string* error = nullptr);
// Loads a part file (or finds it loaded) with its components' part files and makes
// it the work and displayed part. A file that cannot be read gives 0 and *error and
// is left as it is.
tag_t OpenPart(const std::string& file, std::string* error = nullptr);
// Loads a part file or answers the part already loaded from it; 0 with *error.
tag_t LoadPart(const std::string& file, std::string* error = nullptr);
LoadedPart* Find(tag_t part);          // null for anything else
tag_t FindLoaded(const std::string& file);   // 0 when not loaded
// Writes the part's contents back to its file.
bool Save(tag_t part, std::string* error = nullptr);
// Unloads the part (its tag answers null afterwards); the work part is cleared when it was it.
bool Close(tag_t part);
std::vector<ComponentInfo> Components(tag_t part);
std::vector<tag_t> LoadedParts();      // in load order
// Marks a loaded part as a subset of a larger assembly (false for unknown parts).
bool SetSubset(tag_t part, bool subset);
// Whether holder is part or uses it somewhere below, at any depth.
bool Holds(tag_t holder, tag_t part);
// The next load of the file fails (tests).
void RefuseNextLoad(const std::string& file);
// Unloads every part (test teardown).
void Reset();

// The server's parts in managed mode. A managed part is named "<number>/<revision>"
// (the decoded form of its managed name); its contents are those of file. Loading
// that name loads the revision once, whatever else is loaded from the same file.
// Revisions of one part share the number. Re-adding a name replaces its file.
void AddServerPart(const std::string& number, const std::string& revision, const std::string& file);
// The file of the server part "<number>/<revision>"; empty when the server has none.
std::string ServerPartFile(const std::string& name);
// The revisions the server holds of a part number, by revision id.
std::vector<std::string> ServerRevisions(const std::string& number);

}  // namespace kvhost::assembly

// The work part; 0 without one.
tag_t CONTEXT_ask_work_part();
// The part loaded from that file, loading it when needed; 0 when it cannot be loaded.
tag_t KRU_ask_part_of_filename(const char* fileName);
// Adds part as a component of targetPart at origin with orientation matrix (rows,
// null for identity); refset and layer names are recorded nowhere (the part files
// keep neither). Answers the new instance, 0 when refused: no such parts, or the
// structure would become cyclic (part is targetPart or holds it).
tag_t KRU_add_member_to_assembly(tag_t part, tag_t targetPart, const double origin[3], const double matrix[9],
                                 const char* refset, const char* layerName, int layer);

// The occurrence of a part in the session. Parts are loaded once, so a part stands
// for its own occurrence; 0 for a tag that is no loaded part.
tag_t PART_ask_occ_part_of_part(tag_t part);
// Whether occurrence descendant is ancestor or lies somewhere below it (a part
// using the other through its components, at any depth).
bool OCC_is_occ_part_or_revision_descendant(tag_t descendant, tag_t ancestor);
// The work part's component occurrence in the displayed part; 0 when the work
// part is the displayed part (or not a component of it).
tag_t CONTEXT_ask_work_occurrence();
// Whether the work part is a subset of a larger assembly.
bool KRU_is_work_part_subset();

// ---- loaded state by name ----------------------------------------------------------
// The host knows a loaded part by its name: for a managed part name its number, for
// a file the file's stem (letter case ignored, as the host's file names are).

// Whether a part of that name is loaded: any revision of a managed part, any file of
// the same name.
bool PART_is_part_loaded(const char* name);
// Whether exactly that part is loaded: the same revision; the same file (relative
// parts removed, letter case ignored).
bool PART_is_exact_part_loaded(const char* name);
// The loaded part of that name (as PART_is_part_loaded): the exactly loaded one when
// there is one, else the first loaded; 0 when none.
tag_t PART_find_loaded_part_of_name(const char* name);
// The file a loaded part came from (absolute); empty for anything else.
ZEV::UString PART_ask_filename_of_part(tag_t part);
// What the host shows for a part: "<number>/<revision>" for a managed part, its file
// name otherwise; empty for anything else.
ZEV::UString PART_ask_display_name(tag_t part);
// The part's units: 0 metric, 1 inch (kvhost::part::UnitCode); -1 for no loaded part.
int PART_ask_units(tag_t part);
// The path with "." and ".." parts removed ("/a/b/../c.prt" is "/a/c.prt"); a path
// climbing above its start keeps the ".." it cannot remove. Null gives "".
ZEV::UString KRU_remove_relative_path(const char* path);

// Whether the path names a part file by its file type (".prt"); existence is not asked.
bool PART_has_a_part_type(const char* path);
// Opens the part of that name (a file or a managed part name) as the displayed and
// work part; 0 when opened, 1 when it cannot be (logged).
int UI_ASSY_open_display_part(const char* name);

// ---- managed-mode names --------------------------------------------------------------
// The part name an encoded managed name stands for (as KRU_DX_decode_cli_part_file).
ZEV::UString KVMGR_decode_cli_part_file(const char* name);
// Whether a decoded name names a part file: a part the server holds
// (kvhost::assembly::AddServerPart) or an existing file.
bool KVMGR__is_file_string(const char* name);
// 0 when the server holds the part of that (decoded) name, else 1.
int KVMGR_check_file_existence(const char* name);
