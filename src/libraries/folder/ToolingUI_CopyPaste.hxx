// The copy buffer of reusable objects and Define Reusable Object: what the
// feature/object templates need of them (the drag-drop flag, the sketch test of a
// library part, the copy-paste objects stored in a part, and the rename of a
// stored reusable object through the define dialog).
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/reuse/reusable.hxx>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZEV::ToolingUI {
class KRUNAVNavBase;
class KRUNAVNode;
}  // namespace ZEV::ToolingUI

// Define Reusable Object in the folder of the node: -1 when it did not start.
int UI_KRUNAV_paste_object_to_reuse_library(ZEV::ToolingUI::KRUNAVNavBase* navigator,
                                            ZEV::ToolingUI::KRUNAVNode* folderNode);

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

// The record the define dialog works on (6992 bytes, host-allocated; the dialog
// reads its fields at these offsets).
struct _reusableObjectSetupData_s {
    ZEV::Tooling::ReusableObject* object;   // owned by the record's maker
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
// Pre-selection of the object type is not offered here yet.
_reusableObjectSetupData_s* KRUNAV_create_reusable_object_setup_data(ZEV::Tooling::ReusableObject* object,
                                                                     tag_t sourcePart, const char* folderPath,
                                                                     tag_t folderTag, const char* fileName,
                                                                     bool preselect);
// Frees the record and its folder path; the object is left to its owner.
void KRUNAV__free_reusable_object_setup_data(_reusableObjectSetupData_s* record);

// Renames a stored reusable object through the define dialog: the stored entry of
// the object's group in its container file takes the new descriptive name and
// preview image file, and the part is saved when it keeps the list. 0 when
// renamed; -1 when cancelled (the object's flag is then 1), or when the stored
// entry is missing or could not be written.
int KRUNAV_rename_reusable_object(ZEV::Tooling::ReusableObject* object, bool nativeRoot, int partType);
