// The member area of the resource-bar palette: the ids of the palette's secondary
// dialogs, those dialogs with their tree-list managers, the objects shown and the
// two views that show them (table or thumbnails, as "KRU_MemberAreaViewType" says).
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include <kvhost/core/hosttypes.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/ui/treelist.hxx>

namespace ZEV::ToolingUI {

class KRUNAVPalette : public ZEV::OM::TaggedObject {
#include "ToolingUI_KRUNAV/KRUNAVPalette.om.inc"
public:
    // View types.
    enum : int { ThumbnailMode = 0, TableMode = 1 };

    // The next secondary dialog id (from 7860); an id outside 7800..7899 is an
    // internal error.
    virtual int AllocateDialogId();
    virtual void AddDialog(DLG_cb_data_s* dialog, KVTL_tree_list_manager* manager);
    virtual void DeleteDialog(KVTL_tree_list_manager* manager);
    virtual PAL__window_info_s* AskPalId() { return m_palId; }
    virtual void SetPalId(PAL__window_info_s* window);
    virtual KRUNAVTableView* AskTableView();
    virtual void SetTableView(KRUNAVTableView* view);
    // In thumbnail mode only: 23 empties the window, 2 refuses every request.
    virtual void ApplyViewFilter(int type);
    virtual void ShowFilterButton(bool show);
    virtual void RemoveAllItems();
    // The objects shown: a new SM_alloc array (null and 0 without any).
    virtual void GetViewItems(int* count, ZEV::OM::Object*** objects);
    virtual void AddViewItems(int count, ZEV::OM::Object** objects);
    virtual void DisplayView();

    // The dialogs and managers, parallel.
    int AskDialogCount() const;
    DLG_cb_data_s* AskDialog(int i) const;
    KVTL_tree_list_manager* AskManager(int i) const;

    void InitCreate(KRUNAVNav* navigator);
};
#include "ToolingUI_KRUNAV/KRUNAVPalette.om.factory.inc"

}  // namespace ZEV::ToolingUI
