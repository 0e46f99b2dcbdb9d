/*
 * Gives a template member that stands for objects inside a part its preview, its object list and
 * its drag data. A drag start gets the tags from GetObjects, copies them to the host's copy buffer
 * with the owning part as root and work part, and then hands out a single record marked as a
 * reusable object. An empty object list ends the drag before anything is allocated or copied.
 */
#include "libraries/folder/ToolingUI_MemberViewFeatureObjectSubItem.hxx"

#include "libraries/folder/ToolingUI_CopyPaste.hxx"
#include "memberview/ToolingUI_KRUNAVDnD.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "navigator/krunav_types.hxx"

#include <kvhost/core/sm.hxx>
#include <kvhost/model/partops.hxx>

#include <cstring>

namespace ZEV::ToolingUI {

void MemberViewFeatureObjectSubItem::implement_destroy() {}

char* MemberViewFeatureObjectSubItem::GetPaletteImage(int) {
    ZEV::Tooling::ReusableObjectOM* object = GetReusableObject();
    return object ? SM_string_copy(object->GetPreviewImageFile().c_str()) : nullptr;
}

void MemberViewFeatureObjectSubItem::GetObjects(std::vector<tag_t>& objects) {
    ZEV::Tooling::ReusableObjectOM* object = GetReusableObject();
    const tag_t owner = GetOwningPart();
    if (!object || owner == NULL_TAG) return;
    object->GetObjects(&objects);
    if (!objects.empty()) return;
    // Only reached when the item's own record lists nothing. The match is by descriptive name and
    // the first hit wins, so a later copy of the same name is not seen; without a match the list
    // stays empty.
    for (const ZEV::Tooling::ReusableObject& copied : ToolingUI_ask_copied_objects_from_part(owner))
        if (copied.GetDescriptiveName() == object->GetDescriptiveName()) {
            objects = copied.GetObjects();
            return;
        }
}

DDM_droptype_t MemberViewFeatureObjectSubItem::OnDragStart(MemberView_cell_t, int* count, char*** formats,
                                                           int** sizes, void*** data) {
    // Whatever outputs were passed are cleared before the checks, so a refused drag leaves a zero
    // count and null arrays behind.
    if (count) *count = 0;
    if (formats) *formats = nullptr;
    if (sizes) *sizes = nullptr;
    if (data) *data = nullptr;
    if (!count || !formats || !sizes || !data) return DDM_droptype_none;
    std::vector<tag_t> objects;
    GetObjects(objects);
    if (objects.empty()) return DDM_droptype_none;

    auto* record = static_cast<KRUNAV_drag_data_s*>(SM_alloc(sizeof(KRUNAV_drag_data_s)));
    std::memset(record, 0, sizeof *record);
    record->type = KRUNAV_FILE_TYPE_REUSABLE_OBJECT;

    {
        // Root and work part come back quietly, however the copy ends.
        const CoreContextStateSaver context;
        if (const tag_t owner = GetOwningPart(); owner != NULL_TAG) {
            CONTEXT_set_root_part_quiet(owner);
            CONTEXT_set_work_part_quiet(owner);
        }
        // Like the template's own drag, the copy leaves the user's copies alone.
        KRUNAV__copy_template_objects(objects);
    }

    KRUNAV__hand_out_drag_record(record, count, formats, sizes, data);
    return KRUNAV_DDM_DROPTYPE_DRAG;
}

}  // namespace ZEV::ToolingUI
