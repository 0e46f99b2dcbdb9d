// Member item of a classification object of a storage class; depending on the
// member view's view option it shows the object itself (8) or the object it
// classifies (7), for which it keeps a second member item, the classified item.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include <kvhost/core/om.hxx>
#include <kvhost/model/classification.hxx>

#include <memory>
#include <vector>

namespace ZEV::ToolingUI {

class MemberViewClassificationItem : public MemberViewContainerItem {
#include "ToolingUI_MemberViewApp/MemberViewClassificationItem.om.inc"
public:
    void CopyCustomData(const MemberViewItem* other) override;
    const char* GetPaletteTitle() override;
    char* GetPaletteImage(int index) override;
    char* AskItemText(ZEV::NAV_column* column) override;
    ZEV::UString GetIconName() override;
    void OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) override;
    void OnSelected(MemberViewApp* app, MemberView_cell_t cell, bool selected) override;
    DDM_droptype_t OnDragStart(MemberView_cell_t cell, int* count, char*** formats, int** sizes,
                               void*** data) override;
    void OnDelete() override;
    // The source's object copied (mode 0) or moved (1) into the target class: 0, -1
    // when nothing could be done, else the service's status.
    int OnPaste(MemberViewItem* source, MemberViewItem* target, int mode) override;
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
    TL_menu_entry_s* GetMultiObjectContextMenu() override;
    void OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) override;
    void OnMultiMenuCommand(int id, std::vector<MemberViewItem*> items) override;
    bool IsDesiredItem(std::vector<int> filterTypes) override;
    MemberViewItem* Refresh() override;
    // One service call loads every object of the page not loaded yet.
    void OperationInBulk(const std::vector<MemberViewItem*>& items) override;
    std::shared_ptr<ZEV::Classification::IClassificationObject> GetClassificationObjectFromItem() override;
    std::map<int, ZEV::UString> GetClassAttributesValues() override;
    bool ApplyFilter() override;

    // Slot order matters: other host libraries call these through the vtable.
    // Empty when none, or when the store no longer holds it.
    virtual std::shared_ptr<ZEV::Classification::IClassificationObject> GetClassificationObjectPtr();
    virtual void CreateClassifiedItemForIndex();
    virtual char* GetPaletteImageForIndex();   // SM_alloc'd
    virtual void RemoveClassificationItems(std::vector<MemberViewItem*> items);
    virtual void ShowHideOfCutCopyMenu(TL_menu_entry_s* menu, bool multiple);

    // Holds the object (a new holder of its own; the old one goes).
    void SetClassificationObjectPtr(const std::shared_ptr<ZEV::Classification::IClassificationObject>& object);

private:
    // The classified item made anew from the classified object; the name
    // KRUNAV_create_database_object answered.
    ZEV::UString MakeClassifiedItem();
    // Insert: this item's drag dropped on the work part at the origin.
    void Insert(MemberView_cell_t cell);
    // Place Part: the classified item's record handed to the palette drop.
    void PlacePart();
    // The family member of the class's first part named by the object's identifier,
    // established and saved.
    void MakeFamilyMember(MemberViewApp* app);
    void ClassifyPart(MemberViewApp* app);
    void EditClassifiedPart(MemberViewApp* app);
};
#include "ToolingUI_MemberViewApp/MemberViewClassificationItem.om.factory.inc"

// The name with the customer default "KRU_Classification_Attributes_Display"
// filled from the object: placeholders "<id>" and "{id}" take the attribute's
// value; without any value filled the name alone.
std::string KRUNAV__classification_display_text(const std::string& name,
                                                const std::shared_ptr<ZEV::Classification::IClassificationObject>& object);

}  // namespace ZEV::ToolingUI

namespace ZEV::ToolingUI {
class MemberViewApp;
// What the host's member-view dialog adds for a storage class after its
// sub-classes: one classification item per object of the class, named by its
// identifier, the class's folder its parent. The items of an earlier listing of the
// class go (unless the navigator holds them as cut).
void KRUNAV__add_classification_objects(MemberViewApp* view, MemberViewItem* parent);
// Takes off the page the classification items the view does not show: objects that
// classify nothing while "KRU_Classification_Hide_Pure_Classification_Object" is on,
// objects of another class than the view's class filter, and, below a class of both
// unit systems, objects of another unit system than the one shown. Search results
// (item flag 1) stay.
void KRUNAV__drop_hidden_classification_items(MemberViewApp* view, std::vector<MemberViewItem*>& page);
}  // namespace ZEV::ToolingUI
