// Member item of a feature/object template: one reusable object stored in a
// library part. It is placed into the work part (dragged with drag type 6, or
// inserted), renamed and deleted inside its part; the part file goes with its
// last reusable object.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include <kvhost/core/hosttypes.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/reuse/reusable.hxx>

#include <memory>
#include <vector>

namespace ZEV::ToolingUI {

class MemberViewFeatureObjectItem : public MemberViewContainerItem {
#include "ToolingUI_MemberViewApp/MemberViewFeatureObjectItem.om.inc"
public:
    const char* GetPaletteTitle() override;
    char* GetPaletteImage(int index) override;
    char* AskItemText(ZEV::NAV_column* column) override;
    void OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) override;
    void OnSelected(MemberViewApp* app, MemberView_cell_t cell, bool selected) override;
    DDM_droptype_t OnDragStart(MemberView_cell_t cell, int* count, char*** formats, int** sizes,
                               void*** data) override;
    void OnDelete() override;
    int OnPaste(MemberViewItem* pasted, MemberViewItem* target, int mode) override;
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
    TL_menu_entry_s* GetMultiObjectContextMenu() override;
    void OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) override;
    void OnMultiMenuCommand(int id, std::vector<MemberViewItem*> items) override;

private:
    void Insert(MemberViewApp* app, MemberView_cell_t cell, const char* path);
    void Rename(MemberViewApp* app, const char* path);
};
#include "ToolingUI_MemberViewApp/MemberViewFeatureObjectItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

struct KRUNAV_drag_data_s;

// The reuse-part kind of a library part, from its reuse attributes: 1 reusable
// object ("REUSE_DRAG_DROP_TYPE", or "REUSE_LIBRARY_OBJECT_TYPE" of "REUSE_FACE",
// "REUSE_BODY", "REUSE_IMPORT", "REUSE_OBJECT"), 2 positioning feature, 3 mold
// pocket body, 4 progressive-die pocket body; 0 for none of them: the objects then
// travel through the host's copy buffer. Titles and values ignore letter case; the
// first attribute that names a kind decides.
int KRUNAV_ask_reuse_part_kind(const char* file, bool native);

// Places the reusable objects of the library part partFile into part through the
// companion design library (interactive: the user may adjust the placement). True
// when the library placed something; false, doing nothing, without the library.
bool KRUNAV_paste_reusable_object_to_part(KRUNAV_drag_data_s* record, tag_t part, tag_t occurrence,
                                          const double position[3], const char* partFile, bool interactive);

// Copies the objects into the host copy buffer as a template drag does: the
// selection becomes the objects, and the copy buffer of reusable objects ignores
// the copy (the drag-drop flag is on meanwhile).
void KRUNAV__copy_template_objects(const std::vector<tag_t>& objects);

// Asks, then deletes the writable ones of the items (each tells the user when it
// may not be written) through the member view. The list is the caller's to build.
void KRUNAV_delete_feature_object_items(std::vector<ZEV::ToolingUI::MemberViewItem*> items,
                                        ZEV::ToolingUI::MemberViewApp* view);

// Frees what a drag start handed out (the formats, sizes and data arrays and their entries).
void KRUNAV__free_drag_output(int count, char** formats, int* sizes, void** data);

// Whether the part is loaded; in managed mode a name that is not native is decoded first.
bool KRUNAV_is_part_loaded(const char* file, bool native);
// Unloads a 2D-section part through the journalled tooling session, so the journal sees it.
void KRUNAV_unload_2D_section_part(tag_t part, int first, int second);
// The short name of a library part: the file name without folder and extension;
// in managed mode for a name that is not native, its part number. Empty for an empty path.
ZEV::UString KRUNAV_ask_part_name_from_path(const char* path, bool native);
// A new reusable object with the record's properties and objects (null for null);
// the record's object list is emptied.
std::unique_ptr<ZEV::Tooling::ReusableObject> KRUNAV_create_reusable_object_from_om(
    ZEV::Tooling::ReusableObjectOM* record);
