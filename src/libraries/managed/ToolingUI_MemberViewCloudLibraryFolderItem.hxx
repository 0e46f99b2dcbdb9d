// Member item of a cloud folder or cloud library root.
#pragma once
#include "ToolingUI_CloudLibrary_om.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {
class MemberViewCloudLibraryFolderItem : public MemberViewFolderItem {
#include "ToolingUI_CloudLibrary/MemberViewCloudLibraryFolderItem.om.inc"
public:
    // Column kind 0: the name; 1: the palette title; others null.
    char* AskItemText(ZEV::NAV_column* column) override;
    // The icon file; "folder" without one.
    ZEV::UString GetIconName() override;
    // A new empty text.
    char* GetPaletteImage(int size) override;
    DDM_droptype_t OnDragStart(MemberView_cell_t cell, int* count, char*** formats, int** sizes,
                               void*** data) override;
    // Nothing is filtered out of a cloud folder.
    bool ApplyFilter() override;

    // The server folder path of the folder: ":" and the name of each cloud folder
    // from the top down to it; empty for no item.
    static ZEV::UString GetDxFolderPath(MemberViewCloudLibraryFolderItem* folder);
    using MemberViewFolderItem::GetPaletteTitle;
};
#include "ToolingUI_CloudLibrary/MemberViewCloudLibraryFolderItem.om.factory.inc"
}  // namespace ZEV::ToolingUI
