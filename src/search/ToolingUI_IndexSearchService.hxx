// The one client of the index server that holds an index of the reuse libraries:
// whether index search is in use, which libraries are indexed, the search options
// (per-user registry), the excluded names of the search dialog, the library
// directories, the update-path probe, and the index updates.
#pragma once
#include "search/ToolingUI_IndexSearchQuery.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/files/xml.hxx>
#include <kvhost/ui/nav.hxx>

#include <string>
#include <utility>
#include <vector>

namespace ZEV::ToolingUI {

class MemberViewItem;

class IndexSearchService {
public:
    // The process-wide instance, made on the first call and never deleted.
    static IndexSearchService* GetInstance();
    // Whether the instance was made (asking makes none).
    static bool Exists();
    virtual ~IndexSearchService();

    IndexSearchQuery* GetQueryInterface() { return m_query; }

    // Options.
    bool GetShowFrequentTerms() const { return m_showFrequentTerms; }
    void SetShowFrequentTerms(bool on) { m_showFrequentTerms = on; }
    int GetFrequentTermsNumber() const { return m_frequentTermsNumber; }
    void SetFrequentTermsNumber(int n) { m_frequentTermsNumber = n; }
    bool GetHierarchyInformation() const { return m_hierarchyInformation; }
    void SetHierarchyInformation(bool on) { m_hierarchyInformation = on; }
    bool GetMatchUnits() const { return m_matchUnits; }
    void SetMatchUnits(bool on) { m_matchUnits = on; }
    bool GetDoSearchWithFrequentItem() const { return m_searchWithFrequentTerm; }
    void SetDoSearchWithFrequentItem(bool on) { m_searchWithFrequentTerm = on; }
    bool GetCreateIndexForAttribute() const { return m_createIndexForAttribute; }
    void SetCreateIndexForAttribute(bool on) { m_createIndexForAttribute = on; }
    bool GetCreateIndexForExpression() const { return m_createIndexForExpression; }
    void SetCreateIndexForExpression(bool on) { m_createIndexForExpression = on; }
    bool GetBrowseFromIndexSearchServer() const { return m_browseFromIndexServer; }
    void SetBrowseFromIndexSearchServer(bool on) { m_browseFromIndexServer = on; }
    // 0 no index update is possible, 1 by a stream-file request, 2 by HTTP POST.
    int GetUpdateIndexOption() const { return m_updateOption; }
    void SetUpdateIndexOption(int option) { m_updateOption = option; }
    bool GetValueBeSearched() const { return m_valueBeSearched; }
    void SetValueBeSearched(bool on) { m_valueBeSearched = on; }
    void SetUseIndexSearch(bool on) { m_useIndexSearch = on; }
    int GetIndexDataCountInXmlFile() const { return m_indexDataCount; }
    void SetIndexDataCountInXmlFile(int n) { m_indexDataCount = n; }
    void UpdateIndexDataCountInXmlFile() { ++m_indexDataCount; }

    // Names the search dialog leaves out of the current index filter.
    void AddExcludedLibraryName(const ZEV::UString& name) { m_excludedLibraries.push_back(name); }
    void AddExcludedTypeName(const ZEV::UString& name) { m_excludedTypes.push_back(name); }
    void ClearExcludedLibraryName() { m_excludedLibraries.clear(); }
    void ClearExcludedTypeName() { m_excludedTypes.clear(); }
    int GetExcludedLibraryNameNum() const { return static_cast<int>(m_excludedLibraries.size()); }
    int GetExcludedTypeNameNum() const { return static_cast<int>(m_excludedTypes.size()); }
    ZEV::UString GetExcludedLibraryName(int n) const;
    ZEV::UString GetExcludedTypeName(int n) const;

    // Library name -> library directory.
    void ReadNamePathFromEntrySet();
    void AddRelativeNamePath(const ZEV::UString& name, const ZEV::UString& directory);
    void EraseNamePathFromName(const ZEV::UString& name);
    void ClearRelativeNamePath() { m_libraryDirectories.clear(); }
    ZEV::UString GetRelativePathFromName(const ZEV::UString& name) const;
    // Only pairs whose directory is (managedPath true) or is not a path of the
    // product-data-management server qualify.
    ZEV::UString GetRelativePathFromName(const ZEV::UString& name, bool managedPath) const;

    // Names in the index.
    std::vector<ZEV::UString> GetLibraryNames(bool refresh);
    std::vector<ZEV::UString> GetTypeNames(const char* query, bool refresh);
    bool IsLibraryIndexed(ZEV::UString libraryName);

    // Probes.
    bool CheckSolrServer();
    bool IsIndexSearchServerRunning();
    bool GetUseIndexSearch();
    bool DoesServerSupportValues();
    void CheckIfUpdateIndexIsAvaliable();
    int GetUpdateProbeCount() const { return m_updateProbes; }

    // Index updates; each does nothing while the server does not answer or the
    // update option is 0.
    // Whether changes of the item are to be indexed: updates are possible, the server
    // answers and the item's library is indexed.
    bool AddNewIndexForItemOrNot(MemberViewItem* item);
    // Adds or replaces the document of the item and, with withChildren, of the
    // children it holds (not theirs).
    void AddNewIndex(MemberViewItem* item, bool withChildren);
    void AddNewIndex(MemberViewItem* item, ZEV::UString partFile, ZEV::UString folderPath,
                     ZEV::UString descriptiveName, ZEV::UString krx, ZEV::UString type, ZEV::UString itemId,
                     ZEV::UString itemName, ZEV::UString itemDesc, ZEV::UString itemType, ZEV::UString itemUID,
                     ZEV::UString itemRevisionId, int typeI, ZEV::UString library, int level, bool useStoredOption,
                     int option);
    // Builds the index of whole libraries (ToolingUI_IndexRebuild.cxx): per library a
    // temporary root of its kind is walked through the navigator's tree into one add
    // document, sent in batches. Lists of different lengths build nothing.
    void CreateIndexForLibrary(std::vector<ZEV::UString> names, std::vector<ZEV::UString> paths,
                               std::vector<int> libraryTypes, std::vector<int> dataTypes);
    void DeleteIndexFromMemberViewItem(MemberViewItem* item);
    void DeleteIndexFromPathIds(std::vector<ZEV::UString> ids);
    void DeleteIndexFromQuery(const char* field, const char* value);
    // Writes (without sending) the delete document of the tree item's member and subtree.
    void WriteDeleteIndexFromTlItemInformation(void* treeItem);
    // Sends the delete document written last; nothing when none was written.
    void DeleteIndexFromSavedDocument();
    // The documents of a folder renamed or moved (the item holds its new path id and
    // name) and of everything below it move to the new path: the new ones are sent,
    // and the old ones deleted once the server took them.
    void RenameFolderName(ZEV::UString oldPathId, MemberViewItem* item);
    // Every document of a library moves to the new library name (the new name must
    // have its directory already); the host's key attributes and expressions follow
    // first, whether or not the server answers.
    void RenameLibraryName(ZEV::UString oldName, ZEV::UString newName);

    // Query text of a field and value, field:"value", with the value escaped so that
    // it stays one value: the delete query and every in:"..." and type:"..." clause.
    static std::string FieldQuery(const char* field, const char* value);
    // A text for inside double quotes: "\" and the double quote escaped.
    static std::string EscapeQuoted(const std::string& text);
    // A text as one plain term: every character of the query syntax and blanks escaped.
    static std::string EscapeTerm(const std::string& text);

    // Sends a built update document under an update option: 2 POSTs it, any other
    // saves it to its temporary file and streams that. True when the server took it.
    static bool SendDocument(XML_document_p document, bool isDelete, int option);

    // What the server took of the updates sent so far: the documents of add
    // documents, the ids and queries of delete documents, and the updates it refused
    // (of which nothing counts).
    struct UpdateTally {
        int documents = 0;
        int deletes = 0;
        int refused = 0;
    };
    const UpdateTally& GetUpdateTally() const { return m_tally; }
    // Counts an update document sent, by its root element.
    void TallyUpdate(XML_node_p root, bool taken);

    // A fresh service at the next GetInstance (tests: every test starts from the
    // first probe).
    static void ResetForTests();

private:
    IndexSearchService();
    void ReadSettings();

    bool m_useIndexSearch = false;
    IndexSearchQuery* m_query = nullptr;
    std::vector<ZEV::UString> m_libraryNames;
    std::vector<ZEV::UString> m_typeNames;
    std::vector<ZEV::UString> m_excludedLibraries;
    std::vector<ZEV::UString> m_excludedTypes;
    bool m_showFrequentTerms = false;
    int m_frequentTermsNumber = 0;
    bool m_hierarchyInformation = false;
    bool m_matchUnits = false;
    bool m_searchWithFrequentTerm = false;
    int m_indexDataCount = 0;
    bool m_createIndexForAttribute = false;
    bool m_createIndexForExpression = false;
    std::vector<std::pair<ZEV::UString, ZEV::UString>> m_libraryDirectories;
    bool m_browseFromIndexServer = false;
    int m_updateOption = 0;
    bool m_valueBeSearched = false;
    int m_updateProbes = 0;
    UpdateTally m_tally;
};

}  // namespace ZEV::ToolingUI

// The registry key of the search options (placeholders filled by the host).
extern const char* const KRUNAV_INDEX_SEARCH_REGISTRY_KEY;

// Senders of update documents. Each answers whether the server took the document.
bool Tooling_Search_run_post_command_with_node(XML_node_p node);
extern "C" bool Tooling_Search_run_post_command_with_file(const char* path);
bool Tooling_Search_run_stream_command(const ZEV::UString& path);

// The members of a folder built from index data, one level below it: its folder
// children (for the tree) and all its children (for the member view), in the
// server's order, parented to the folder item with its rule type and member-view
// item flag 2. Both arrays are made with the host allocator for the caller; for a
// null item, or when the server does not answer, both counts are 0 and both arrays
// null.
void KRUNAV_ask_index_object_children(ZEV::OM::Object* folderItem, ZEV::NAV_node* node, int* folderCount,
                                      ZEV::OM::Object*** folders, int* allCount, ZEV::OM::Object*** all);
// Whether the cached children of an index-built folder were read for another unit
// than the work part's, so that they must be read again.
bool KRUNAV_check_items_units_with_work_part_for_index_tree(ZEV::ToolingUI::MemberViewItem* item);
// The library name under which the item is indexed: the library just below the
// common root for items of user-defined features and custom symbols (rule types 3
// and 5), else the root-most ancestor's name (the item's own without a parent).
ZEV::UString KRUNAV_ask_lib_name_for_item(ZEV::ToolingUI::MemberViewItem* item);
// Refreshes the folder node of the search library: 0 saved searches, 1 recent searches.
void KRUNAV_refresh_search_folder(int folderType);
