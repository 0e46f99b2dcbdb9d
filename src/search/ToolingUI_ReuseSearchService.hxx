// Saved and recent searches with their ribbon-bar buttons. Saved searches hold
// results of the index search; while index search is not in use there are none, so
// nothing is found, nothing is recorded and no button is made.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

#include <vector>

struct DYN_POP_data_s;

namespace ZEV::ToolingUI {

class MemberViewItem;

class ReuseSearchFavorites {
public:
    // Whether the saved-search library node is shown in the navigator.
    bool GetDisplayFavoriteNode() const { return m_displayFavoriteNode; }
    void SetDisplayFavoriteNode(bool display) { m_displayFavoriteNode = display; }
    // Drops the saved searches of libraries not in the list.
    void RemoveInvalidSavedSearch(const std::vector<ZEV::UString>& libraryNames);
    // The button name recorded for the matching saved search; empty when there is none.
    ZEV::UString GetRibbonBarButtonName(ZEV::UString descriptiveName, ZEV::UString savedSearchPathId,
                                        bool isSearchFolder);
    // The member item of the matching stored result, or null; a non-null answer goes
    // to DeleteItemForExpand when the caller is done.
    MemberViewItem* GetItemForExpand(ZEV::UString descriptiveName, ZEV::UString pathId);
    // Deletes an item made by GetItemForExpand and its ancestors; null does nothing.
    void DeleteItemForExpand(void* item);

private:
    bool m_displayFavoriteNode = true;
};

class ReuseSearchService {
public:
    // The process-wide instance, made on the first call.
    static ReuseSearchService* GetInstance();
    ReuseSearchFavorites* GetSearchFavorites() { return &m_favorites; }

private:
    ReuseSearchService() = default;
    ReuseSearchFavorites m_favorites;
};

}  // namespace ZEV::ToolingUI

// The search path id of a saved-search item (empty when it has none), or the one the
// index search gives any other item (empty while index search is not in use).
ZEV::UString ToolingUI_GetPathIdForSavedSearch(ZEV::ToolingUI::MemberViewItem* item);
// False (with a log line) when the item could not be added to the saved searches.
bool ToolingUI_AddItemToSavedSearch(ZEV::ToolingUI::MemberViewItem* item);
void ToolingUI_DeleteItemFromSavedSearch(ZEV::ToolingUI::MemberViewItem* item);
bool KRUNAV_FAVORITE_is_item_in_saved_search(ZEV::UString label, ZEV::UString pathId);
// An entry that is not found is left alone.
void KRUNAV_FAVORITE_update_item_to_saved_search(ZEV::UString oldLabel, ZEV::ToolingUI::MemberViewItem* item);
ZEV::UString KRUNAV_get_parent_path_for_favorite_item(ZEV::UString descriptiveName, ZEV::UString savedSearchPathId);
ZEV::UString KRUNAV_get_library_name_for_favorite_item(ZEV::UString label, ZEV::UString pathId);
ZEV::UString KRUNAV_get_library_path_for_favorite_item(ZEV::UString descriptiveName, ZEV::UString savedSearchPathId);
// Starts the saved search of the button; false when none has that button name.
bool KRUNAV_favorite_search_do_search_from_button(ZEV::UString buttonName);
// The button of an add-to-location entry: a new locale copy of its name (the caller
// frees it), or null when the button could not be made.
char* KRUNAV_CreateDynamicButtonCB(int, void* clientData, DYN_POP_data_s* data);
// Creates the ribbon's buttons of the saved searches.
void KRUNAV_LoadDynamicButtons();
