// The copy buffer of reusable objects and Define Reusable Object.
//
// Copy buffer: per part, the reusable object the user copied last with the host's
// copy command (filled from the copy notification, not while a template is being
// dragged). Define Reusable Object saves the copied objects of the work part into
// a folder library as a new library part, through the host's define dialog.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/reuse/reusable.hxx>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZEV::ToolingUI {
class KRUNAVNavBase;
class KRUNAVNode;
class MemberViewItem;
}  // namespace ZEV::ToolingUI

// ---- the copy buffer ------------------------------------------------------------------

// A copy of the part's list (an empty entry is made for a part not seen before).
std::vector<ZEV::Tooling::ReusableObject> ToolingUI_ask_copied_objects(tag_t part);
// Null or empty name: the part's list is emptied; otherwise the first object whose
// descriptive name equals the name ignoring case is removed.
void ToolingUI_remove_copied_objects(tag_t part, const char* name);
// The first object named exactly oldName gets newName.
void ToolingUI_rename_copied_objects(tag_t part, const char* oldName, const char* newName);
// A new reusable object (the caller deletes it) of the copied objects that are
// entities or lightweight occurrences of the part, occurrences taken as their
// prototypes, components and objects of other parts left out; null when none is
// left (or part, count or the first tag is 0).
ZEV::Tooling::ReusableObject* KRUNAV_create_reusable_object(tag_t part, int count, const tag_t* tags);
// The object's system name (SM_alloc'd, the caller frees) or null.
char* KRUNAV_ask_entity_name(tag_t tag);
// Registers the copy-notification client once (the drag-and-drop start-up calls it).
int KRUNAV__register_copy_notification_client();
// The client's callback: a copy (reasons 8 and 24) makes the work part's list (the
// root part's without one) exactly the reusable object of the copied objects.
void KRUNAV__on_copy_notification(int reason, void* data = nullptr);
// Whether the object is still there.
bool KRUNAV__object_exists(tag_t object);

// While a drag of a template is under way, copies in the host do not change the copy buffer.
void ToolingUI_set_on_drag_drop_status(bool on);
bool ToolingUI_get_on_drag_drop_status();

// Whether the library part carries a sketch to paste: not positioned "NORMAL"
// ("REUSE_POSITIONING_METHOD") and its earliest feature on layers 1 to 256 is a
// sketch. *hasDatumCsys tells whether such a feature is a datum coordinate system.
bool KRU_has_sketch_to_paste(const char* file, bool native, bool* hasDatumCsys);

// One reusable object per copy-paste user-defined object of the part, in order:
// named by the object's first text, else "Object N".
std::vector<ZEV::Tooling::ReusableObject> ToolingUI_ask_copied_objects_from_part(tag_t part);

// ---- Define Reusable Object --------------------------------------------------------------

// Define Reusable Object into the folder of the node: -1 when it did not start
// (a sketch edited with rollback, a define dialog already open).
int UI_KRUNAV_paste_object_to_reuse_library(ZEV::ToolingUI::KRUNAVNavBase* navigator,
                                            ZEV::ToolingUI::KRUNAVNode* folderNode);

// The record the define dialog works on (6992 bytes, host-allocated; the dialog
// reads its fields at these offsets).
struct _reusableObjectSetupData_s {
    ZEV::Tooling::ReusableObject* object;   // a define record's is deleted with it; a rename's is the caller's
    std::uint32_t sourcePart;
    char pad_12[4];
    char* folderPath;                       // SM_alloc'd copy, may be null
    std::uint32_t folderTag;
    char fileName[3469];
    char pad_3497[7];
    void* options;
    ZEV::ToolingUI::KRUNAVNode* folderNode;
    char objectType[3469];
    std::uint8_t flag;                      // always 1
    char pad_6990[2];
};
static_assert(sizeof(_reusableObjectSetupData_s) == 6992);
static_assert(offsetof(_reusableObjectSetupData_s, sourcePart) == 8);
static_assert(offsetof(_reusableObjectSetupData_s, folderPath) == 16);
static_assert(offsetof(_reusableObjectSetupData_s, folderTag) == 24);
static_assert(offsetof(_reusableObjectSetupData_s, fileName) == 28);
static_assert(offsetof(_reusableObjectSetupData_s, options) == 3504);
static_assert(offsetof(_reusableObjectSetupData_s, folderNode) == 3512);
static_assert(offsetof(_reusableObjectSetupData_s, objectType) == 3520);
static_assert(offsetof(_reusableObjectSetupData_s, flag) == 6989);

// A new record (SM_alloc'd; free it with KRUNAV__free_reusable_object_setup_data).
// With preselect, the type text is chosen from the object's objects.
_reusableObjectSetupData_s* KRUNAV_create_reusable_object_setup_data(ZEV::Tooling::ReusableObject* object,
                                                                     tag_t sourcePart, const char* folderPath,
                                                                     tag_t folderTag, const char* fileName,
                                                                     bool preselect);
// Frees the record and its folder path; the object is left to its owner.
void KRUNAV__free_reusable_object_setup_data(_reusableObjectSetupData_s* record);
// "Face", "Body", "Feature" or "2D Section" when the objects are all of that kind,
// else "##47General"; nothing for no objects.
void KRUNAV_set_pre_selected_object_type(std::vector<tag_t> objects, _reusableObjectSetupData_s* record);

// The define dialog's callback: writes the objects (with their related features)
// into the new part file fileName with the reusable-object information, the
// "REUSE_LIBRARY_OBJECT_TYPE" attribute objectType and the object's attributes, and
// saves and unloads it. 0 when the part was written; -1, with the user told and
// nothing left of it (no file, nothing in the source part), when there is nothing
// to save, the file exists already, or the export, load or save fails.
extern "C" int KRUNAV_paste_object_to_reuse_library(ZEV::Tooling::ReusableObject* object, tag_t sourcePart,
                                                    const char* folderPath, tag_t folderTag, char* fileName,
                                                    char* objectType, tag_t basePoint);
// The objects (curves of a sketch) saved as a 2D section: 0 or -1.
int KRUNAV_paste_object_to_2DSection_reuse_library(ZEV::Tooling::ReusableObject* object, char* fileName,
                                                   tag_t basePoint);
// The index document of a new member of the folder; always 0.
int KRUNAV_add_new_index_for_copy_paste(ZEV::ToolingUI::MemberViewItem* folderItem,
                                        _reusableObjectSetupData_s* record);
// The end of the define dialog: response 1 refreshes and indexes the folder; the
// copy buffer of the source part is emptied whenever a file name was chosen.
void KRUNAV__define_end_callback(int response);
// The record of the define dialog that is open; null when none is.
_reusableObjectSetupData_s* KRUNAV__current_define_record();
// Whether the file lies in the folder (whole path components compared).
bool KRUNAV__is_file_in_folder(const char* file, const char* folder);
// Forgets the copy buffer, the name counter and an open define record (tests).
void KRUNAV__reset_copy_buffer_for_tests();

// Renames a stored reusable object through the define dialog: the stored entry of
// the object's group in its container file takes the new descriptive name and
// preview image file, and the part is saved when it keeps the list. 0 when
// renamed; -1 when cancelled (the object's flag is then 1), or when the stored
// entry is missing or could not be written.
int KRUNAV_rename_reusable_object(ZEV::Tooling::ReusableObject* object, bool nativeRoot, int partType);
