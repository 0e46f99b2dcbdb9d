// The host's template explorer for product templates, as far as the reuse
// library calls it. A native part is a product template when its part file
// (kvhost/model/partfile.hxx) has the boolean attribute "KHC_PRODUCT_TEMPLATE" set to
// true. The explorer's dialog and its assembly side (placing a template,
// renaming the assembly) are not in this host: those calls are recorded, logged
// and answer "not handled".
#pragma once
#include <kvhost/ui/menu.hxx>
#include <kvhost/core/om.hxx>

#include <array>
#include <string>
#include <vector>

struct KRUNAV_drag_data_s;

inline constexpr const char* KHC_TE_PRODUCT_TEMPLATE_ATTRIBUTE = "KHC_PRODUCT_TEMPLATE";

// Whether the path is a part file marked as a product template. A missing file
// or one that is no part file (".prt") is not. Throws std::runtime_error, naming
// the file, for a part file that cannot be read; the file is left as it is.
bool KHC_TE_is_template_file_native(const char* path);

inline constexpr const char* KHC_TE_RENAME_ASSEMBLY_ATTRIBUTE = "KHC_RENAME_ASSEMBLY";

// The template attributes of a part file: whether it is a product template,
// whether the assembly is renamed on replacement (boolean attribute
// "KHC_RENAME_ASSEMBLY"), and the name to rename to (its text when it is one;
// empty otherwise). 0 when read; 1 (flags false) for a missing or unreadable file.
int KHC_TE_get_part_attributes(const char* file, bool* productTemplate, bool* renameAssembly, std::string* name);

// The explorer's context menu of a member: a new untranslated table (literal
// labels, end row last) from SM_alloc; the caller frees the array with SM_free.
// Rows: 1 open, 2 place, a separator, 56384 information, 56445 auxiliary file,
// 56403 part information, 56424 and 56425 the saved-search rows.
TL_menu_entry_s* KHC_TE_ask_popup_menu(ZEV::OM::Object* item, void* data);
// A command of that menu for the member at pathIdUtf8. Answers false: the
// explorer's commands need assembly services this host does not have.
bool KHC_TE_popup_menu_cmd(int id, ZEV::OM::Object* item, const char* pathIdUtf8);
// A product template dropped on target (position: three doubles, may be null)
// in part. Answers 0, not handled, until this host has assembly services.
unsigned KHC_TE_drop_cb(KRUNAV_drag_data_s* record, unsigned target, double* position, unsigned part,
                        bool fromLibrary);
// Renames the assembly of the template being placed (flag as given). Answers 1,
// not run: this host has no assembly services.
int KHC_TE_execute_rename_assembly(bool flag);
// Opens the explorer on the current work part. Answers 1, not shown: this host
// has no template-explorer dialog.
int KHC_TE_do_template_explorer();

// The replacement of components by a product template (each call recorded):
// the component the explorer works on, the value of the replacement dialog,
// renaming the assembly, cleaning up the rename objects and putting the work part back.
void KHC_TE_set_work_part_for_ant_selection(tag_t component);
void KHC_TE_set_value_from_replacement_dialog(bool value);
void KHC_TE_rename_assembly(const char* name, bool flag);
void KHC_TE_clean_up_rename_objects();
// Puts back the work part there was at the last KHC_TE_set_work_part_for_ant_selection.
void KHC_TE_set_work_part_back();

namespace kvhost::templates {
// One call to the explorer, in order. Fields a function does not take stay empty.
struct Call {
    std::string function;   // e.g. "KHC_TE_drop_cb"
    std::string path;       // the path or file asked about, the member's path id
    int id = 0;             // command id
    tag_t item = NULL_TAG;  // the member's tag; the drop target for drops
    tag_t part = NULL_TAG;  // drops: the target part
    bool hasRecord = false; // drops: a drag record was given
    bool hasPosition = false;
    std::array<double, 3> position{0, 0, 0};
    bool flag = false;      // drops: the last argument
};
// The latest 256 calls, oldest first.
std::vector<Call> Calls();
// Forgets the recorded calls.
void Reset();
}  // namespace kvhost::templates
