// Member folder of a product-data-management library, hierarchy or hierarchy node.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/model/library.hxx>

#include <memory>

namespace ZEV::ToolingUI {

class MemberViewDXLibraryFolderItem : public MemberViewFolderItem {
#include "ToolingUI_MemberViewApp/MemberViewDXLibraryFolderItem.om.inc"
public:
    using Library = ZEV::DataManagement::Services::ILibraryManagementService::Library;
    using Hierarchy = ZEV::DataManagement::Services::ILibraryManagementService::Hierarchy;
    using Node = ZEV::DataManagement::Services::ILibraryManagementService::Node;

    virtual Library GetLibraryPtr();
    virtual Hierarchy GetHierarchyPtr();
    virtual Node GetHierarchyNodePtr();

    // A new handle of the object replaces (and releases) the one held.
    void SetLibraryPtr(const Library& library);
    void SetHierarchyPtr(const Hierarchy& hierarchy);
    void SetHierarchyNodePtr(const Node& node);

    const char* GetPaletteTitle() override;
    char* GetPaletteImage(int kind) override;
    char* AskItemText(ZEV::NAV_column* column) override;
    ZEV::UString GetIconName() override;
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
};
#include "ToolingUI_MemberViewApp/MemberViewDXLibraryFolderItem.om.factory.inc"

// The icon and palette image name of a level kind: 3 storage, 2 abstract, else general.
const char* KRUNAV__dx_library_kind_icon(int kind);

}  // namespace ZEV::ToolingUI

// The configure folder's bitmap of the name ($KVII_BASE_DIR/vqparts/Reuse
// Library/Configure/NAME.bmp, not checked for existence), SM_alloc'd; null for an
// empty name or without base directory.
char* KRUNAV_get_palette_image_from_configure_dir(ZEV::UString name);
