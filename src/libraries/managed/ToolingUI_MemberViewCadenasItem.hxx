// Member item of a part (or a document) of the outside parts catalog.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewCadenasItem : public MemberViewItem {
#include "ToolingUI_MemberViewApp/MemberViewCadenasItem.om.inc"
public:
    void InitCreate(tag_t tag);

    char* AskItemText(ZEV::NAV_column* column) override;
    ZEV::UString GetIconName() override;
    // "Information" for a document entry, else the catalog part's type name.
    const char* GetPaletteTitle() override;
    // The image file, else the catalog's downloaded preview (never stored).
    char* GetPaletteImage(int size) override;
    void OnSelected(MemberViewApp* app, MemberView_cell_t cell, bool selected) override;
    // Insert with a displayed part, else Open.
    void OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) override;
    DDM_droptype_t OnDragStart(MemberView_cell_t cell, int* count, char*** formats, int** sizes,
                               void*** data) override;
    // Insert, Open, Locate and Information, by what the item is.
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
    void OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) override;

    // Appends the project's attribute texts the catalog knows.
    void GetAttributes(std::vector<ZEV::UString>& list);
    // A document entry (it has a document path) rather than a part.
    bool IsDocument();
    // Opens the navigator down to the part's catalog folder and selects the part there.
    static void LocateCatalogPart(MemberViewApp* app, MemberViewCadenasItem* item);

private:
    // The project and its parent path, told to the catalog client.
    void RegisterProject(const ZEV::UString& project);
    void Insert(MemberViewApp* app);
    void Open();
    void Information();
};
#include "ToolingUI_MemberViewApp/MemberViewCadenasItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

// A new catalog item for the virtual path: kind 1 a folder, 2 a part of a web
// search; null for other kinds. The first text plays no part.
ZEV::ToolingUI::MemberViewItem* KRUNAV_create_item_for_cadenas(const char* text, const char* virtualPath,
                                                               const char* displayName, const char* previewUrl,
                                                               int kind);
// True for a catalog part or folder item.
bool KRUNAV_check_is_cadenas_item(ZEV::OM::Object* item);
// A catalog path that may be joined to a local folder: not empty, not absolute, no
// backslash and no ".." component.
bool KRUNAV_is_safe_cadenas_path(const std::string& path);
// Whether the path lies strictly inside the directory (real paths compared).
bool KRUNAV_is_inside_cadenas_directory(const std::string& path, const std::string& directory);
