// What the tooling applications keep on the parts of a tooling project and the
// session state their commands touch: project attributes ("PQ_TOP", "PQ_MOLDBASE",
// "PQ_PROD", "PQ_PROD_LIST" are text attributes of loaded parts), the library values
// a standard part carries, the displayed and work part, the work coordinate system
// and layer status, the tooling spreadsheet and its parameter tree, and the
// directory dialog. See host/README.md, "Tooling projects".
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// ---- project attributes ----------------------------------------------------------------
// The first loaded part (load order) with the text attribute: its name and the value.
// 0 when found; 1 (both emptied) when no loaded part has it.
int TOOLING_get_attribute_part(const char* attribute, ZEV::UString* partName, ZEV::UString* value);
// The loaded part of that name; 0 when none.
tag_t TOOLING_PART_get_part_tag(const ZEV::UString& partName);
// The first loaded part whose text attribute has the value; 0 when none.
tag_t TOOLING_ATTR_ask_prod_attr_part_by_value(const char* attribute, const ZEV::UString& value);
// The occurrence of the root part (a part is its own occurrence here); 0 without one.
tag_t TOOLING_ASSY_ask_root_part_occ(tag_t rootPart);
// The first part with the attribute in the assembly sequence below an occurrence
// (the occurrence's own part first, then its components depth-first); 0 when none.
tag_t TOOLING_ATTR_ask_attr_part_in_sequence(tag_t occurrence, const char* attribute);
// Whether part is root or lies below it.
bool TOOLING_ASSY_part_is_descendant(tag_t root, tag_t part);
// Whether the part is used with the empty reference set: its text attribute
// "REFERENCE_SET" is "Empty".
bool TOOLING_PART_is_using_empty_refset(tag_t part);
// An attribute of the object's part read with a scanf format ("%d", "%s" into a
// ZEV::UString*, "%lf"); 0 when read, 1 when the part lacks it, 2 when it does not
// match the format.
int TOOLING_ask_attribute_value(tag_t object, const char* name, const char* format, void* value);
// The library values of a standard part (text attributes "FX_LIBRARY_NAME",
// "FX_CATALOG_NAME", "FX_CLASSIFICATION_NAME", "FX_PART_TITLE"); missing ones empty.
void TOOLING_PART_GetLibraryValuesFromPart(tag_t part, ZEV::UString* library, ZEV::UString* catalog,
                                           ZEV::UString* classification, ZEV::UString* title);
namespace Attr {
// Whether the object's part has the user attribute (type 100: any type).
bool HasUserAttribute(tag_t object, const ZEV::UString& name, int type);
}  // namespace Attr

// ---- displayed and work part, occurrences ------------------------------------------------
void PART_set_displayed_part(tag_t part);
void ASSY_set_work_part(tag_t part);
// The occurrences of part below root: the part itself when root holds it (parts are
// loaded once), else none.
std::vector<tag_t> OCC_ask_occs_of_part_in_assy(tag_t root, tag_t part);
// Whether the tag names a live host object.
bool TAG_allocated_tag(tag_t tag);

// ---- work coordinate system and layers -----------------------------------------------------
// The work coordinate system: a coordinate-system entity (kvhost/model/scene.hxx),
// or TOOLING_abs_csys() for the absolute one.
tag_t WCS_ask_tag();
int WCS_set(tag_t csys);
void base_WCS_Update();
tag_t TOOLING_abs_csys();
// 3 while the entity exists, 0 otherwise.
int RM_ask_entity_state(tag_t entity);
// A layer's status (0 selectable, the default; 1 work, 2 visible only, 3 invisible).
int TOOLING_ask_layer_status(int layer, int* status);
int TOOLING_set_layer_status(int layer, int status);

// ---- the tooling spreadsheet and its parameter tree ------------------------------------------
class KRUSpreadsheetParameter {
public:
    ZEV::UString name;
    unsigned status = 0;
    bool key = false;
    bool HasParameterStatus(unsigned s) const { return (status & s) == s; }
    bool IsKeyPara() const { return key; }
    const ZEV::UString& GetParameterName() const { return name; }
};
class KRUSpreadsheetData {
public:
    // The parameter of a column text; null when the sheet has none.
    const KRUSpreadsheetParameter* GetParameterValue(const ZEV::UString& text) const;
    std::map<std::string, KRUSpreadsheetParameter> parameters;   // by column text
};
// A tree of the tooling dialogs: its items' column texts (SM_alloc'd copies the
// caller frees).
class KruEasyTreeApp {
public:
    std::vector<int> AskItems() const;
    // The item's column texts; *count texts, null entries for unset columns.
    char** AskItemTexts(int item, int* count) const;
    std::vector<std::vector<std::optional<std::string>>> rows;   // none: unset
};
class SPREADSHEETCachedDataService {
public:
    static SPREADSHEETCachedDataService* GetInstance();
    void ClearCachedData() { ++clears; }
    int clears = 0;
};

// ---- the directory dialog -------------------------------------------------------------------
struct MT_directory_attributes_s {
    std::string title, cue;
    int size = 0;
};
MT_directory_attributes_s* MT_init_directory_attributes(const char* title, const char* cue, int size);
// Asks the scriptable user under "MT_create_directory_dialog" for a directory: -2
// with the answer in buffer (cut to the attributes' size), -1 cancelled.
int MT_create_directory_dialog(MT_directory_attributes_s* attributes, char* buffer);
void MT_free_directory_attributes(MT_directory_attributes_s* attributes);

// ---- managed names and the resource bar -------------------------------------------------------
// The managed form of a standard part's file name (the stand-in's server names are
// "<number>/<revision>" already: unchanged).
ZEV::UString TOOLING_KVMGR_encode_part_file_name(const ZEV::UString& name);
// Brings a resource-bar tab to the front (recorded).
void MT_activate_resource_bar_tab(int bar, const char* tabName);

namespace kvhost::toolingparts {
std::vector<std::string> ActivatedTabs();
int DirectoryDialogs();   // directory dialogs shown
int OpenDirectoryAttributes();   // made and not freed
void Reset();
}  // namespace kvhost::toolingparts
