// Client of the search index of the library contents. The host of this build has no
// search-server client, so the server never runs: index search is not in use, nothing
// is sent to an index and nothing is read from one.
#pragma once
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

#include <string>
#include <vector>

namespace ZEV::ToolingUI {

class MemberViewItem;

// The query of the search dialog and the member view: search string and paging.
class IndexSearchQuery {
public:
    // Start offset back to 0 and the results cleared; with true the search string becomes "*".
    void Reset(bool resetSearchString);
    const ZEV::UString& GetSearchString() const { return m_searchString; }
    void SetSearchString(const ZEV::UString& text) { m_searchString = text; }
    int GetStart() const { return m_start; }
    void SetStart(int start) { m_start = start; }
    int GetResultCount() const { return static_cast<int>(m_resultPathIds.size()); }

private:
    ZEV::UString m_searchString = ZEV::UString("*");
    int m_start = 0;
    std::vector<std::string> m_resultPathIds;
};

class IndexSearchService {
public:
    // The process-wide instance, made on the first call and never deleted.
    static IndexSearchService* GetInstance();

    // Probes whether the server accepts index updates and keeps the update mode
    // (0 none, 2 post, other stream).
    void CheckIfUpdateIndexIsAvaliable();
    int GetUpdateMode() const { return m_updateMode; }
    int GetUpdateProbeCount() const { return m_updateProbes; }

    // Whether index search is in use: the first call asks the server, later calls
    // answer the remembered value.
    bool GetUseIndexSearch();
    // True when a check query to the search server succeeds.
    bool IsIndexSearchServerRunning();
    // Whether the index holds the library (by name, else by its translated name).
    bool IsLibraryIndexed(ZEV::UString libraryName);
    // Whether library contents are browsed from the search server.
    bool GetBrowseFromIndexSearchServer() const { return false; }
    IndexSearchQuery* GetQueryInterface() { return &m_query; }

    // Index updates; each does nothing while the server does not run.
    void AddNewIndex(MemberViewItem* item, bool withChildren);
    void AddNewIndex(MemberViewItem* folderItem, ZEV::UString file, ZEV::UString folderPath, ZEV::UString name,
                     ZEV::UString fifth, ZEV::UString type, ZEV::UString itemId, ZEV::UString partName,
                     ZEV::UString descriptiveName, ZEV::UString fileType, ZEV::UString uid, ZEV::UString revision,
                     int typeId, ZEV::UString libraryName, int level, bool useServiceMode, int mode);
    void CreateIndexForLibrary(std::vector<ZEV::UString> names, std::vector<ZEV::UString> paths,
                               std::vector<int> databaseTypes, std::vector<int> dataTypes);
    void DeleteIndexFromMemberViewItem(MemberViewItem* item);
    void DeleteIndexFromQuery(const char* field, const char* value);
    // Writes (without sending) the delete document of the tree item's member and subtree.
    void WriteDeleteIndexFromTlItemInformation(void* treeItem);
    // Sends the delete document written last; nothing when none was written.
    void DeleteIndexFromSavedDocument();
    void RenameFolderName(ZEV::UString oldPathId, MemberViewItem* item);

    // The delete query of a field and value: field:"value", the value's quotes and
    // backslashes escaped so that it cannot widen the query.
    static std::string FieldQuery(const char* field, const char* value);

private:
    IndexSearchService() = default;

    IndexSearchQuery m_query;
    int m_updateMode = 0;
    int m_updateProbes = 0;
    int m_useIndexSearch = -1;   // -1 not asked yet
};

}  // namespace ZEV::ToolingUI

// The members of a folder built from index data. Both arrays are made with the host
// allocator for the caller; while index search is not in use both counts are 0 and
// both arrays null.
void KRUNAV_ask_index_object_children(ZEV::OM::Object* folderItem, ZEV::NAV_node* node, int* folderCount,
                                      ZEV::OM::Object*** folders, int* allCount, ZEV::OM::Object*** all);
// Whether the cached children of an index-built folder were read for another unit
// than the work part's, so that they must be read again.
bool KRUNAV_check_items_units_with_work_part_for_index_tree(ZEV::ToolingUI::MemberViewItem* item);
// Refreshes the folder node of the search library: 0 saved searches, 1 recent searches.
void KRUNAV_refresh_search_folder(int folderType);
