#include "search/ToolingUI_ReuseSearchService.hxx"

#include "memberview/ToolingUI_MemberViewItem.hxx"

#include <kvhost/core/error.hxx>

namespace ZEV::ToolingUI {

void ReuseSearchFavorites::RemoveInvalidSavedSearch(const std::vector<ZEV::UString>& /*libraryNames*/) {}

ZEV::UString ReuseSearchFavorites::GetRibbonBarButtonName(ZEV::UString /*descriptiveName*/,
                                                          ZEV::UString /*savedSearchPathId*/,
                                                          bool /*isSearchFolder*/) {
    return {};
}

MemberViewItem* ReuseSearchFavorites::GetItemForExpand(ZEV::UString /*descriptiveName*/, ZEV::UString /*pathId*/) {
    return nullptr;
}

void ReuseSearchFavorites::DeleteItemForExpand(void* item) {
    auto* object = static_cast<ZEV::OM::Object*>(item);
    // Items of stored results hang only below each other; a library root item (status
    // bit 1) belongs to the navigator and is never deleted here.
    while (object && ZEV::OM::OM_valid_pointer(object)) {
        ZEV::OM::Object* parent = nullptr;
        if (ZEV::OM::IsSubClass<MemberViewItem>(object)) {
            auto* member = static_cast<MemberViewItem*>(object);
            if (member->GetStatusFlag() & 1) return;
            parent = member->GetParent();
        }
        ZEV::OM::OM_delete_object(object);
        object = parent;
    }
}

ReuseSearchService* ReuseSearchService::GetInstance() {
    static ReuseSearchService* instance = new ReuseSearchService;
    return instance;
}

}  // namespace ZEV::ToolingUI

using ZEV::ToolingUI::MemberViewItem;

ZEV::UString ToolingUI_GetPathIdForSavedSearch(MemberViewItem* /*item*/) { return {}; }

bool ToolingUI_AddItemToSavedSearch(MemberViewItem* item) {
    ERROR_lprintf("Reuse Library: \"%s\" not added to the saved searches: index search is not in use\n",
                  item ? item->GetDescriptiveName().c_str() : "");
    return false;
}

void ToolingUI_DeleteItemFromSavedSearch(MemberViewItem* /*item*/) {}

bool KRUNAV_FAVORITE_is_item_in_saved_search(ZEV::UString /*label*/, ZEV::UString /*pathId*/) { return false; }

void KRUNAV_FAVORITE_update_item_to_saved_search(ZEV::UString /*oldLabel*/, MemberViewItem* /*item*/) {}

ZEV::UString KRUNAV_get_parent_path_for_favorite_item(ZEV::UString /*descriptiveName*/,
                                                      ZEV::UString /*savedSearchPathId*/) {
    return {};
}

ZEV::UString KRUNAV_get_library_name_for_favorite_item(ZEV::UString /*label*/, ZEV::UString /*pathId*/) { return {}; }

ZEV::UString KRUNAV_get_library_path_for_favorite_item(ZEV::UString /*descriptiveName*/,
                                                       ZEV::UString /*savedSearchPathId*/) {
    return {};
}

bool KRUNAV_favorite_search_do_search_from_button(ZEV::UString buttonName) {
    ERROR_lprintf("Reuse Library: no saved search for the button \"%s\"\n", buttonName.c_str());
    return false;
}

char* KRUNAV_CreateDynamicButtonCB(int, void* clientData, DYN_POP_data_s* /*data*/) {
    // The item must first become a saved search, which is refused (and logged) there.
    auto* object = static_cast<ZEV::OM::Object*>(clientData);
    if (ZEV::OM::OM_valid_pointer(object) && ZEV::OM::IsSubClass<MemberViewItem>(object))
        ToolingUI_AddItemToSavedSearch(static_cast<MemberViewItem*>(object));
    return nullptr;
}

void KRUNAV_LoadDynamicButtons() {}
