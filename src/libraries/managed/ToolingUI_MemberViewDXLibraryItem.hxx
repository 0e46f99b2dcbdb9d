// Member item of a product-data-management library element. Under the member
// view's library option 7 it stands in for the member item of the object the
// element references (the wrapped item) wherever it has one.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/core/om.hxx>
#include <kvhost/model/library.hxx>

#include <memory>
#include <vector>

struct KRUNAV_drag_data_s;

namespace ZEV::ToolingUI {

class MemberViewDXLibraryItem : public MemberViewItem {
#include "ToolingUI_MemberViewApp/MemberViewDXLibraryItem.om.inc"
public:
    using Element = ZEV::DataManagement::Services::ILibraryManagementService::Element;
    using Node = ZEV::DataManagement::Services::ILibraryManagementService::Node;

    void InitCreate(tag_t tag);

    virtual Element GetLibraryElementPtr();
    virtual Node GetHierarchyNodePtr();
    // Places the dropped element through the current application's drop callback of
    // library elements, or a record of another kind as a member; always -1.
    virtual int OnDrop(KRUNAV_drag_data_s* record, tag_t target, double* point, tag_t workPart);
    // Asks, then takes the items' elements off their hierarchy nodes.
    virtual void RemoveDXLibraryItems(std::vector<MemberViewItem*> items);

    // A new handle of the object replaces (and releases) the one held.
    void SetLibraryElementPtr(const Element& element);
    void SetHierarchyNodePtr(const Node& node);

    const char* GetPaletteTitle() override;
    char* GetPaletteImage(int kind) override;
    char* AskItemText(ZEV::NAV_column* column) override;
    ZEV::UString GetIconName() override;
    void OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) override;
    DDM_droptype_t OnDragStart(MemberView_cell_t cell, int* count, char*** formats, int** sizes, void*** data) override;
    void OnDelete() override;
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
    TL_menu_entry_s* GetMultiObjectContextMenu() override;
    void OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) override;
    void OnMultiMenuCommand(int id, std::vector<MemberViewItem*> items) override;
    bool IsDesiredItem(std::vector<int> filterTypes) override;
    MemberViewItem* Refresh() override;
    void OperationInBulk(const std::vector<MemberViewItem*>& items) override;

private:
    MemberViewItem* Wrapped();
    bool UsesWrapped();
    // Makes the wrapped item of the element's object now (in the navigator's
    // revision rule when asked); true when one was made.
    bool MakeWrappedItem(bool inNavigatorContext);
    void Insert(MemberViewApp* app, MemberView_cell_t cell);
};
#include "ToolingUI_MemberViewApp/MemberViewDXLibraryItem.om.factory.inc"

// After a hierarchy node's child nodes, the view gets one item per element of the
// node (the host's member view of a hierarchy node).
void KRUNAV__add_dx_library_elements(MemberViewApp* view, MemberViewItem* parent);

}  // namespace ZEV::ToolingUI

// Publishes the object into the hierarchy node through the library-management
// service (all arguments as given); -1 without the service.
int KRUNAV_publish_library_element(ZEV::DataManagement::Services::ILibraryManagementService::Node node,
                                   ZEV::DataManagement::DatabaseIdentifier object, ZEV::UString name,
                                   ZEV::UString description, ZEV::UString classId, bool classify,
                                   ZEV::DataManagement::Services::LbrValues values);
