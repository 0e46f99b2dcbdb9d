// Member folder of the outside parts catalog: the library root, a vendor or a
// catalog folder.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewFolderCadenasItem : public MemberViewFolderItem {
#include "ToolingUI_MemberViewApp/MemberViewFolderCadenasItem.om.inc"
public:
    // Column kind 0: the name; 1: the palette title; others null.
    char* AskItemText(ZEV::NAV_column* column) override;
    // The icon file; "folder" without one.
    ZEV::UString GetIconName() override;
    char* GetPaletteImage(int size) override;
    // Open (56331) opens the folder in the navigator; other ids do nothing.
    void OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) override;

    // The folder's preview (SM_alloc, the caller frees it): the image file, else the
    // catalog's downloaded (download true) or already present copy, which becomes
    // the image file. Null while the catalog is busy or stopped, or without a
    // preview address.
    char* GetCadenasPaletteImage(int size, bool download);
};
#include "ToolingUI_MemberViewApp/MemberViewFolderCadenasItem.om.factory.inc"

}  // namespace ZEV::ToolingUI
