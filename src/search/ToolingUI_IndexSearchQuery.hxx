// One select query against the index server: its text and parameters, the select
// URL, the parsed hits, paging, and the member items built from the hits.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/search/result.hxx>

#include <vector>

namespace ZEV::ToolingUI {

class IndexSearchQuery {
public:
    IndexSearchQuery();
    virtual ~IndexSearchQuery();
    IndexSearchQuery(const IndexSearchQuery&) = delete;
    IndexSearchQuery& operator=(const IndexSearchQuery&) = delete;

    const ZEV::UString& GetSearchString() const { return m_searchString; }
    void SetSearchString(const ZEV::UString& text) { m_searchString = text; }
    const ZEV::UString& GetDefaultField() const { return m_defaultField; }
    void SetDefaultField(const ZEV::UString& field) { m_defaultField = field; }
    void SetDefaultOperator(const ZEV::UString& op) { m_defaultOperator = op; }
    void SetSortMethod(const ZEV::UString& sort) { m_sort = sort; }
    void SetSearchServer(const ZEV::UString& url) { m_server = url; }
    void SetFilterType(const std::vector<int>& types) { m_filterType = types; }
    // Rows per select (named as the member view names its page size).
    int GetPageNum() const { return m_rows; }
    void SetPageNum(int rows) { m_rows = rows; }
    int GetStart() const { return m_start; }
    void SetStart(int start) { m_start = start; }
    const ZEV::UString& GetURL() const { return m_url; }

    // Runs a select and answers the total hit count the server reports. An empty
    // text repeats the stored search at the current start. A failed select empties
    // the result. With rows per select 0 every hit is fetched.
    int DoSearch(const ZEV::UString& text);
    int NextPage();
    // Every hit of the text in one page: the count, then all of them; the rows per
    // select are kept. Answers the count.
    int FetchEveryHit(const ZEV::UString& text);
    // Start 0, the hits and the member-item list emptied (the items are not
    // deleted); with true the search string becomes "*".
    void Reset(bool resetSearchString);
    // Whether the server answers a select.
    bool CheckSearchQuery();
    // Whether the last select got no answer (no server, a failed request, an answer
    // that is none); its hits are then empty.
    bool LastSearchFailed() const { return m_failed; }
    const ZEV::Tooling::SearchResultItemVector& GetItemList() const { return m_result.GetItemList(); }
    const ZEV::Tooling::IndexSearchResult& GetResult() const { return m_result; }
    void AddSearchResult(const ZEV::Tooling::SearchResultItem& hit);
    // Builds the member items of the hits while the list is empty and copies them
    // into out (unless out is the query's own list). Always 0.
    int GetSearchItems(std::vector<ZEV::UString>& attributeTitles, std::vector<ZEV::UString>& expressionTitles,
                       std::vector<ZEV::UString>& classAttributeNameTitles,
                       std::vector<ZEV::UString>& classAttributeIdTitles, bool allAttributes, bool withParentFolders,
                       std::vector<ZEV::OM::Object*>& out);
    std::vector<ZEV::OM::Object*>& Items() { return m_items; }

    // Appends to titles the attribute names of the family (prefix) whose values hold
    // one of the titles.
    void UpdateSearchItemsTitle(std::vector<ZEV::UString>& titles, const ZEV::UString& prefix);
    void UpdateSearchItemsTitles(std::vector<ZEV::UString>& attributeTitles, std::vector<ZEV::UString>& expressionTitles,
                                 std::vector<ZEV::UString>& classAttributeNameTitles,
                                 std::vector<ZEV::UString>& classAttributeIdTitles);

private:
    ZEV::UString ConstructURL();
    ZEV::UString ResultFile() const;
    bool Select();

    ZEV::UString m_url;
    int m_start = 0;
    int m_rows = 0;
    bool m_failed = false;
    std::vector<int> m_filterType;
    ZEV::Tooling::IndexSearchResult m_result;
    std::vector<ZEV::OM::Object*> m_items;
    ZEV::UString m_server;
    ZEV::UString m_handler = ZEV::UString("/select");
    ZEV::UString m_defaultField = ZEV::UString("name");
    ZEV::UString m_defaultOperator = ZEV::UString("AND");
    ZEV::UString m_sort = ZEV::UString("sortType asc, descriptiveNameDisplay asc");
    ZEV::UString m_searchString = ZEV::UString("*");
};

}  // namespace ZEV::ToolingUI

// The member items of a select's hits (one per hit, with the parents' folders when
// asked), appended to items.
void KRUNAV_create_member_item_from_search_results(const ZEV::Tooling::IndexSearchResult& result,
                                                   std::vector<ZEV::UString>& attributeTitles,
                                                   std::vector<ZEV::UString>& expressionTitles,
                                                   std::vector<ZEV::UString>& classAttributeNameTitles,
                                                   std::vector<ZEV::UString>& classAttributeIdTitles,
                                                   bool allAttributes, bool withParentFolders,
                                                   std::vector<ZEV::OM::Object*>& items);
