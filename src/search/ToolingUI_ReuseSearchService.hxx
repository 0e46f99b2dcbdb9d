// Saved and recent searches: criteria searches (a query run again) and item
// favourites (one library member kept by its stored index hit), kept across runs in
// "FavoriteSearch.krx" in the user's profile folder, with their ribbon-bar buttons.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/search/result.hxx>

#include <utility>
#include <vector>

struct DYN_POP_data_s;

namespace ZEV::ToolingUI {

class MemberViewItem;

class ReuseSearchFavoritesItem {
public:
    ZEV::UString GetLabel() const { return m_label; }
    void SetLabel(ZEV::UString v) { m_label = std::move(v); }
    ZEV::UString GetSearchString() const { return m_searchString; }
    void SetSearchString(ZEV::UString v) { m_searchString = std::move(v); }
    ZEV::UString GetBitmap() const { return m_bitmap; }
    void SetBitmap(ZEV::UString v) { m_bitmap = std::move(v); }
    bool GetIndexSearch() const { return m_indexSearch; }
    void SetIndexSearch(bool v) { m_indexSearch = v; }
    ZEV::UString GetSearchCriteria() const { return m_criteria; }
    void SetSearchCriteria(ZEV::UString v) { m_criteria = std::move(v); }
    ZEV::UString GetRibbonBarButtonName() const { return m_buttonName; }
    void SetRibbonBarButtonName(ZEV::UString v) { m_buttonName = std::move(v); }
    ZEV::Tooling::SearchResultItem GetSearchResult() const { return m_result; }
    void SetSearchResult(const ZEV::Tooling::SearchResultItem& v) { m_result = v; }
    void SetSearchResult(ZEV::Tooling::SearchResultItem&& v) { m_result = std::move(v); }
    // The stored hit without a copy.
    const ZEV::Tooling::SearchResultItem& SearchResult() const { return m_result; }
    // The text of the named field of the stored hit; empty when absent.
    ZEV::UString GetFieldValue(const ZEV::UString& name) const;

private:
    ZEV::UString m_label, m_searchString, m_bitmap;
    bool m_indexSearch = false;
    ZEV::UString m_criteria, m_buttonName;
    ZEV::Tooling::SearchResultItem m_result;
};

// The text of a stored field: an int field as its decimal text.
ZEV::UString ReuseSearch_field_text(const ZEV::Tooling::SearchResultItemField& field);

class ReuseSearchFavorites {
public:
    static constexpr int kMaxRecent = 30;

    void AskDefaultFavoriteFile();
    // Reads the file into the lists. A file that cannot be parsed is logged and is
    // never written over in this run.
    void ReadFavoriteSearchFile();
    // Writes both lists whole, through a temporary file renamed over the old one.
    // False (logged) when nothing was written.
    bool WriteFavoriteSearchFile();

    void AddSavedSearch(const ReuseSearchFavoritesItem& item);
    void AddRecentSearch(const ReuseSearchFavoritesItem& item);
    int GetSavedSearchNum() const { return static_cast<int>(m_saved.size()); }
    int GetRecentSearchNum() const { return static_cast<int>(m_recent.size()); }
    ReuseSearchFavoritesItem GetSavedSearch(int index) const;
    ReuseSearchFavoritesItem GetRecentSearch(int index) const;
    ReuseSearchFavoritesItem GetSavedSearch(ZEV::UString label, ZEV::UString pathId, bool criteria) const;
    bool IsSavedSearchExist(ZEV::UString label, ZEV::UString pathId, bool criteria) const;
    ZEV::UString GetBitmap(ZEV::UString label, ZEV::UString pathId, bool criteria) const;
    ZEV::UString GetPathIdFromSavedSearch(const ReuseSearchFavoritesItem& item) const;
    bool EraseSavedSearch(ZEV::UString label, ZEV::UString pathId, bool criteria);
    // Removes the criteria search of that label and criteria (and its button).
    bool EraseSavedCriteriaSearch(const ZEV::UString& label, const ZEV::UString& criteria);
    bool EraseRecentSearch(ZEV::UString criteria);
    bool IsRecentSearchExist(ZEV::UString criteria) const;
    void ClearSavedSearch() { m_saved.clear(); }
    void ClearRecentSearch() { m_recent.clear(); }
    void UpdateSavedSearchItem(ZEV::UString label, const ReuseSearchFavoritesItem& item, bool criteria);
    void SetRibbonBarButtonName(ZEV::UString label, ZEV::UString pathId, ZEV::UString buttonName, bool criteria);
    // The matching record's button name, or a new unique one stored in it (the file
    // is written).
    ZEV::UString GetRibbonBarButtonName(ZEV::UString label, ZEV::UString pathId, bool criteria);
    ZEV::UString GetUniqueButtonName();
    bool IsButtonNameExists(ZEV::UString name) const;
    // The member item of the item favourite of that label whose rebuilt member has the
    // path id, or null; a non-null answer goes to DeleteItemForExpand when done.
    MemberViewItem* GetItemForExpand(ZEV::UString label, ZEV::UString pathId);
    // Deletes an item made by GetItemForExpand and its ancestors; null does nothing.
    void DeleteItemForExpand(void* item);
    // Drops the item favourites of libraries not in the list; writes when one went.
    void RemoveInvalidSavedSearch(const std::vector<ZEV::UString>& libraryNames);

    void SetLockRecent(bool on) { m_lockRecent = on; }
    bool GetLockRecent() const { return m_lockRecent; }
    bool GetDisplayFavoriteNode() const { return m_displayFavoriteNode; }
    void SetDisplayFavoriteNode(bool display) { m_displayFavoriteNode = display; }
    ZEV::UString GetFavoriteFile() const { return m_file; }
    void SetFavoriteFile(const ZEV::UString& file) { m_file = file; }

    // Item favourites of the product-data-management server read outside managed
    // mode: not listed, but written back unchanged.
    const std::vector<ReuseSearchFavoritesItem>& HeldBack() const { return m_heldBack; }
    // Whether the file failed to be read (it is then never written over).
    bool ReadFailed() const { return m_readFailed; }
    // Forgets the lists, the file and every flag (tests).
    void Reset();

private:
    int FindSaved(const ZEV::UString& label, const ZEV::UString& pathId, bool criteria) const;

    ZEV::UString m_file;
    std::vector<ReuseSearchFavoritesItem> m_saved;
    std::vector<ReuseSearchFavoritesItem> m_recent;
    bool m_lockRecent = false;
    bool m_displayFavoriteNode = false;
    std::vector<ReuseSearchFavoritesItem> m_heldBack;
    bool m_readFailed = false;
};

class ReuseSearchService {
public:
    static ReuseSearchService* GetInstance();
    ReuseSearchFavorites* GetSearchFavorites() { return m_favorites; }
    virtual ~ReuseSearchService();

private:
    ReuseSearchService();
    ReuseSearchFavorites* m_favorites;
};

}  // namespace ZEV::ToolingUI

// The lazy load: looks for the file once (while the profile folder is known).
void ToolingUI_ReadFavoriteFile();
ZEV::UString KRUNAV_ask_directory_for_favorites_icon();
void KRUNAV_DeleteDynamicButton(const ZEV::UString& buttonName);

ZEV::UString KRUNAV_get_catalog_name_for_favorite_item(ZEV::UString label, ZEV::UString pathId);
ZEV::UString KRUNAV_get_classification_name_for_catalog_item(ZEV::UString label, ZEV::UString pathId);
ZEV::UString KRUNAV_get_library_name_for_favorite_item(ZEV::UString label, ZEV::UString pathId);
ZEV::UString KRUNAV_get_parent_path_for_favorite_item(ZEV::UString label, ZEV::UString pathId);
int KRUNAV_get_type_i_for_favorite_item(ZEV::UString label, ZEV::UString pathId);
ZEV::UString KRUNAV_get_library_path_for_favorite_item(ZEV::UString label, ZEV::UString pathId);
bool KRUNAV_FAVORITE_is_item_in_saved_search(ZEV::UString label, ZEV::UString pathId);

// ---- Item favourites

// The stored hit of a member item; the overrides are used when non-empty.
ZEV::Tooling::SearchResultItem KRUNAV_FAVORITE_build_search_result_item(ZEV::ToolingUI::MemberViewItem* item,
                                                                        ZEV::UString libraryName,
                                                                        ZEV::UString pathOverride);
bool KRUNAV_is_item_from_virtual_root(ZEV::OM::Object* object);
ZEV::UString ToolingUI_GetSearchPathIdFromMemberViewItem(ZEV::ToolingUI::MemberViewItem* item);
// The saved-search id of an item (a rebuilt saved member: its member's id; empty
// when it can no longer be rebuilt).
ZEV::UString ToolingUI_GetPathIdForSavedSearch(ZEV::ToolingUI::MemberViewItem* item);
void KRUNAV_FAVORITE_add_item_to_saved_search(ZEV::ToolingUI::MemberViewItem* item);
// False when the item was added; true (error shown) when it was saved before.
bool ToolingUI_AddItemToSavedSearch(ZEV::ToolingUI::MemberViewItem* item);
void ToolingUI_DeleteItemFromSavedSearch(ZEV::ToolingUI::MemberViewItem* item);
void KRUNAV_FAVORITE_update_item_to_saved_search(ZEV::UString oldLabel, ZEV::ToolingUI::MemberViewItem* item);
ZEV::UString KRUNAV_get_bmp_from_member_view_item(ZEV::ToolingUI::MemberViewItem* item);
bool KRUNAV_is_qaf_file(const ZEV::UString& path);
ZEV::UString KRUNAV_save_qaf_to_unique_bmp(const ZEV::UString& partFile, const ZEV::UString& directory);
ZEV::UString KRUNAV_save_qaf_to_unique_bmp(const ZEV::UString& partFile);
ZEV::UString KRUNAV_ask_search_bmp_file();

// ---- Running saved searches and their buttons

bool KRUNAV_create_saved_search_button(const ZEV::UString& buttonName, const ZEV::UString& label,
                                       const ZEV::UString& bitmap, const ZEV::UString& text);
// The icon a saved search's button shows.
ZEV::UString KRUNAV_saved_search_button_icon(const ZEV::UString& bitmap);
// The button of an add-to-location entry: a new locale copy of its name (the caller
// frees it), or null when the button could not be made.
char* KRUNAV_CreateDynamicButtonCB(int, void* clientData, DYN_POP_data_s* data);
void KRUNAV_LoadDynamicButtons();
// Runs every saved search of the button; false when none has that button name.
bool KRUNAV_favorite_search_do_search_from_button(ZEV::UString buttonName);
void KRUNAV_favorite_search_do_search_from_string(ZEV::UString text);

// ---- The search library's rows (nothing without a navigator showing it)

void KRUNAV_add_saved_search_node(int index);
void KRUNAV_refresh_recent_search(bool dropLast, ZEV::UString searchString, ZEV::UString criteria);
void KRUNAV_refresh_search_folder(int folderType);
void KRUNAV_remove_end_node_in_saved_tree();
void KRUNAV_refresh_favorite_node();
// Removes the row of the recent search with that criteria (its item stays among the
// folder's children until the folder is rebuilt).
void KRUNAV_remove_recent_search_row(const ZEV::UString& criteria);

// Records a search the user ran as a recent one (moved to the front when it is there
// already; nothing while a saved or recent search runs), writes the file and shows it.
void KRUNAV_record_recent_search(const ZEV::UString& searchString, const ZEV::UString& criteria);

extern "C" {
// Shell views of the lists: one line per record, newest first (host-allocated, SM_free).
char* KRUNAV_saved_search_listing();
char* KRUNAV_recent_search_listing();
}

// The stand-in of the host's define-saved-search dialog ("ZEV::ToolingUI::DefineSavedSearch").
void KRUNAV_install_define_saved_search_command();
