// The member view: model behind the host's member-view widget.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "navigator/krunav_types.hxx"
#include <kvhost/ui/memberview.hxx>
#include <kvhost/core/om.hxx>

#include <vector>

struct TL_menu_entry_s;

namespace ZEV::ToolingUI {

class KRUNAVNavBase;
class KRUNAVNode;
class ReuseColumnCongfiguration;

// Filter of the calling application: true keeps the item in the view.
using MemberViewItemFilterCB = bool (*)(MemberViewItem* item);

class MemberViewApp : public ZEV::OM::MethodicObject {
#include "ToolingUI_MemberViewApp/MemberViewApp.om.inc"
public:
    void InitCreate(void* clientData);

    virtual void ShowCurrentPage(std::vector<int>& filterTypes);
    virtual void UpdateNodeIconForCadenas();
    virtual void ResolvePartFilesForCurrentPage();
    virtual void GetItemRevisionsForCurrentPage();
    virtual void GetStartAndEndIndex(int& start, int& end);
    virtual void GetKVPartFormsForCurrentPage(std::vector<MemberViewItem*>& items);
    virtual void CachePartQAFFilesForCurrentPage(std::vector<MemberViewItem*>& items);
    virtual void UpdateCurrentPage();
    virtual MemberViewItem* CreateMemberViewItem(unsigned tag, KRUNAV_root_node_id_t ruleType);
    virtual void OnMenuCommand(MemberView_cell_t cell, int id, void* data);
    virtual void FreeMenu(TL_menu_entry_s* menu);
    virtual void SetViewType(int type);
    virtual int QueryFilteredItems(std::vector<int>& filterTypes, bool& hasUntypedItems);
    virtual void SetDisplayedOnce(int, bool) {}
    virtual void UpdateColumnStates(ReuseColumnCongfiguration*) {}
    virtual void AddToItemsMap(MemberViewItem* item);
    virtual void RemoveFromItemsMap(MemberViewItem* item);
    virtual void RemoveFromShowItem(MemberViewItem* item);
    virtual void RemoveFromLastSelectedItems(MemberViewItem* item);
    virtual void DeleteItem(MemberViewItem* item);
    virtual void DeleteItems(std::vector<MemberViewItem*> items);
    virtual void SelectItem(MemberViewItem* item);
    virtual void DeselectItems();
    virtual void UnloadCurrentItems(int);
    virtual void Clear();
    virtual ZEV::OM::Set* GetItemSet();
    virtual void GetSelectedItems(std::vector<MemberViewItem*>& out);

    std::vector<int> GetFilterTypes();
    void SetFilterTypes(std::vector<int>& types);
    // The filter types 1 to 22 without 14 (folders), ascending.
    static std::vector<int> GetSmartFilterTypes();
    // A new copy of the items map; the caller deletes it.
    std::vector<MemberViewItem*>* GetItemsMap();
    void SetItemsMap(std::vector<MemberViewItem*>* items);
    void SortItemsInMap();
    bool GoToItemPage(int position);
    int GoToItemPage(MemberViewItem* item);
    void GetSavedItemTags(std::vector<unsigned>& out);
    void SetSavedItemTag(unsigned tag);
    void SetViewType2(int type, bool onlyIfChanged);
    void ReplaceMemberItem(MemberViewItem* oldItem, MemberViewItem* newItem);

    // The widget attached by the host (null when none).
    MemberViewWidget* Widget() const { return static_cast<MemberViewWidget*>(m_memberViewControl); }
    // The item set when it has been made (GetItemSet makes it).
    ZEV::OM::Set* ItemSetIfMade() const;

private:
    // The page length in force for n items (n when the length is 0).
    int PageLength(int n) const;
    // Items of an array attribute that are still alive (members deleted elsewhere drop out).
    std::vector<MemberViewItem*> LiveItems() const;
    void StoreItemsMap(const std::vector<MemberViewItem*>& items);
    void StoreShownItems(const std::vector<MemberViewItem*>& items);
    void StoreLastSelectedItems(const std::vector<MemberViewItem*>& items);
    std::vector<MemberViewItem*> LastSelectedItems() const;
    std::vector<MemberViewItem*> ShownItems() const;
    void MovePage(int first);
};
#include "ToolingUI_MemberViewApp/MemberViewApp.om.factory.inc"

}  // namespace ZEV::ToolingUI

// The member view of a table-mode tree: the tree's application when it is a table
// view, its member view; otherwise null.
struct TL_tree_list;
ZEV::ToolingUI::MemberViewApp* KRUNAV_GetMemberViewApp(TL_tree_list* tree);
