// Navigator node of a cloud folder or project.
#pragma once
#include "ToolingUI_CloudLibrary_om.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderNode.hxx"
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

namespace ZEV::ToolingUI {
class KRUNAVCloudLibraryNode : public KRUNAVFolderNode {
#include "ToolingUI_CloudLibrary/KRUNAVCloudLibraryNode.om.inc"
public:
    void OnSelected(TL_tree_list* tree, TL_cell_t cell, bool selected) override;
    // The node shows its popup itself: the answer is null.
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    // Upload (9002), Share With (9003), New Folder (56325), Rename (56363); others as a node.
    void OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    // "project", or an open or closed folder; the index-data state icon below the root.
    void UpdateIcon() override;

private:
    void Upload();
    void ShareWith();
    void NewFolder(TL_tree_list* tree, TL_item_s* item);
    void Rename(TL_tree_list* tree);
};
#include "ToolingUI_CloudLibrary/KRUNAVCloudLibraryNode.om.factory.inc"

// The preview image inside the part file (its internal folder "images/preview"),
// written to a new private temporary file with the extension of file type 53, never
// over a file of the user's; empty when the part has none or it cannot be written.
ZEV::UString ExtractPartPreviewImage(const ZEV::UString& partFile);
}  // namespace ZEV::ToolingUI
