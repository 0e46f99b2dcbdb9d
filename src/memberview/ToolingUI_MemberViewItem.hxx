// Base of every member shown in the member view.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include <kvhost/core/hosttypes.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/core/ustring.hxx>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct DYN_POP_manager_list_s;

// The one data format of a drag of a member, and the drop type of a started drag.
inline constexpr const char* KRUNAV_DRAG_FORMAT = "ReuseNavigatorDrag";
inline constexpr DDM_droptype_t KRUNAV_DDM_DROPTYPE_DRAG = static_cast<DDM_droptype_t>(1);   // the host's dynamic popup list

namespace ZEV::DataManagement {
class IPropertyQuery;   // a product-data-management object
}
namespace ZEV::Classification {
class IClassificationObject;
}

namespace ZEV::ToolingUI {

class MemberViewItem : public ZEV::OM::TaggedObject {
#include "ToolingUI_MemberViewApp/MemberViewItem.om.inc"
public:
    // Bits of m_statusFlag.
    enum StatusFlag : int {
        LibraryRootItem = 1,   // it and everything below it is never deleted as a member
        NativeItem = 2,        // belongs to a library of files on disk
    };

    // Virtual operations in the slot order the host's frameworks call them.
    virtual void CopyCustomData(const MemberViewItem* other);
    virtual const char* GetPaletteTitle();
    virtual char* GetPaletteImage(int index);                 // SM_alloc'd, caller frees
    virtual char* AskItemText(ZEV::NAV_column* column);       // SM_alloc'd, caller frees
    virtual char* AskItemColumnText(MemberViewApp* app, int column);
    virtual ZEV::UString GetIconName();
    virtual bool Compare(MemberViewItem* other);
    virtual void OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell);
    virtual void OnSelected(MemberViewApp* app, MemberView_cell_t cell, bool selected);
    virtual void ShowItemImage(MemberViewApp* app, MemberView_cell_t cell, bool selected);
    virtual void OnPreSelected(bool preSelected);
    virtual DDM_droptype_t OnDragStart(MemberView_cell_t cell, int* count, char*** formats, int** sizes,
                                       void*** data);
    virtual void OnDelete();
    virtual int OnPaste(MemberViewItem* pasted, MemberViewItem* target, int mode);
    virtual TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point);
    virtual TL_menu_entry_s* GetMultiObjectContextMenu();
    virtual void AppendFavoritesMenu(DYN_POP_manager_list_s* menu, void* callbackData, int position);
    virtual void AppendAddToLocationMenu(DYN_POP_manager_list_s* menu);
    virtual void OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data);
    virtual void OnMultiMenuCommand(int id, std::vector<MemberViewItem*> items);
    virtual bool IsDesiredItem(std::vector<int> filterTypes);
    virtual void UpdateItem(MemberViewApp* app);
    virtual MemberViewItem* Refresh();
    virtual void AskChildren(int* count, ZEV::OM::Object*** children);   // SM_alloc'd array
    virtual void SetChildren(int count, ZEV::OM::Object** children);
    virtual void RemoveChild(ZEV::OM::Object* child);
    virtual void AddChild(ZEV::OM::Object* child);
    virtual bool HasChildItem();
    virtual void CreateChilrenItem(MemberViewApp* app, int viewType);
    virtual void DeleteAllChildrenItems();
    virtual std::shared_ptr<ZEV::DataManagement::IPropertyQuery> GetDatabaseObjectPtr();
    virtual std::shared_ptr<ZEV::DataManagement::IPropertyQuery> GetItemRevisionPtr();
    virtual std::shared_ptr<ZEV::DataManagement::IPropertyQuery> GetItemRevisionPtrBySetting();
    virtual void SetDatabaseObjectFromUid(std::string uid);
    // Hold the server object (a holder of the item's own; null lets it go).
    void SetDatabaseObjectPtr(const std::shared_ptr<ZEV::DataManagement::IPropertyQuery>& object);
    void SetItemRevisionPtr(const std::shared_ptr<ZEV::DataManagement::IPropertyQuery>& revision);
    virtual void OperationInBulk(const std::vector<MemberViewItem*>& items);
    virtual std::shared_ptr<ZEV::Classification::IClassificationObject> GetClassificationObjectFromItem();
    virtual std::map<int, ZEV::UString> GetClassAttributesValues();
    virtual bool ApplyFilter();
    virtual MemberViewItem* GetReferencingItem();
    virtual void GetWebLinkOfItem(char* partNumber, char* revision);
    virtual void GetAuxiliaryFile();
    virtual bool HasAuxiliaryFile();

    // Status bits: not recorded for undo.
    void AddStatusFlag(StatusFlag flag);
    bool HasStatusFlag(StatusFlag flag) const;
    void RemoveStatusFlag(StatusFlag flag);
    // Tested upward through the parents that are member items.
    bool CanRootItemDelete();
    bool IsRootNativeItem();

    // The file-type id lives in m_partType (ids below 100) or m_partTypeStr (token).
    int GetPartType();
    void SetPartType(int id);

    tag_t GetDorvexTag();
    bool GetObjectAccess();
    bool IsAddItemToFavoriteAvailable();
    bool IsDeleteItemFromFavoriteAvailable() const;

    // Set-up run by every item factory.
    void InitCreate(tag_t tag);

    // What Compare orders by: folders first, then the upper-cased name bytes. Sorts
    // of many items take each key once instead of converting both names per comparison.
    struct SortKey {
        bool folder = false;
        std::string name;
    };
    SortKey GetSortKey();
    // The name part of the key: the descriptive name upper-cased in the locale
    // encoding, after the given lead bytes.
    std::string GetSortName(std::string_view lead = {}) const;
    // A sort of many items asks for the memory of an item's key ahead of taking it:
    // first the item (far ahead), then its name (near ahead).
    void PrefetchSortKey(bool name) const {
        if (!name) {
            __builtin_prefetch(&m_om);
            __builtin_prefetch(&m_descriptiveName);
        } else if (m_descriptiveName) {
            __builtin_prefetch(m_descriptiveName);
        }
    }
    static bool SortKeyBefore(const SortKey& a, const SortKey& b) {
        if (a.folder != b.folder) return a.folder;
        return a.name < b.name;   // bytes as unsigned char, then the shorter first
    }
};
#include "ToolingUI_MemberViewApp/MemberViewItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

// True for a folder built by index data whose item has part attributes or expressions.
bool ToolingUI_HasPartIndexInformation(ZEV::ToolingUI::MemberViewItem* item);
