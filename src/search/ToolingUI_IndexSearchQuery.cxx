/*
 * Runs one select at a time against the index server and keeps its parsed hits. A search text is
 * rewritten to the index's field names, joined with the type filter and paging into a URL,
 * downloaded to a file and parsed from there into m_result. Member items are built from those hits
 * on request and kept in m_items. Start, rows and search string are state the calls share: paging
 * runs the stored string again from a moved start.
 */
#include "search/ToolingUI_IndexSearchQuery.hxx"

#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/search/client.hxx>

#include <algorithm>
#include <cstdio>

namespace ZEV::ToolingUI {

using ZEV::Tooling::SearchResultItemField;

namespace {

constexpr const char* kResultFile = "index_search_result.xml";

bool EqualsNoCase(const ZEV::UString& a, const char* b) { return STR_compare_i(a.c_str(), b) == 0; }

// A leading "{!...}" would let the text choose another query parser on a real server.
bool ChoosesParser(const ZEV::UString& text) {
    const std::string& s = text.str();
    // The npos test comes first because compare throws when its position lies past the end, as for
    // an empty or blank text. "  {!x}a" answers true, "a {!x}" false: only the first non-blank
    // characters count.
    std::size_t b = s.find_first_not_of(" \t");
    return b != std::string::npos && s.compare(b, 2, "{!") == 0;
}

}  // namespace

IndexSearchQuery::IndexSearchQuery() {
    // The address only: a request asks again (and starts the server when needed).
    Tooling_Search_maintain_search_server(0, m_server, false);
    m_rows = PMAN_ask_int("KRU_MemberSelectPageSize");
}

IndexSearchQuery::~IndexSearchQuery() = default;

ZEV::UString IndexSearchQuery::ResultFile() const {
    std::string file;
    CFI_merge_filespec(Tooling_Search_ask_temporary_directory_for_index().c_str(), kResultFile, -1, &file);
    return ZEV::UString(file);
}

ZEV::UString IndexSearchQuery::ConstructURL() {
    std::string typeClause;
    // Types {5, 7} give " (type_i:5 OR type_i:7)", whose leading blank separates it from the
    // search text. No filter, or a filter containing 23, adds no clause.
    if (!m_filterType.empty() && std::find(m_filterType.begin(), m_filterType.end(), 23) == m_filterType.end()) {
        char buf[32];
        for (std::size_t i = 0; i < m_filterType.size(); ++i) {
            std::snprintf(buf, sizeof buf, "%d", m_filterType[i]);
            typeClause += (i == 0 ? " (type_i:" : " OR type_i:") + std::string(buf);
        }
        typeClause += ")";
    }
    // Works on a copy, so m_defaultField keeps the caller's choice and the decision is made again
    // for each request. "name" is sent only while the service reports hierarchy information.
    ZEV::UString field = m_defaultField;
    if (EqualsNoCase(field, "name")) {
        if (!IndexSearchService::GetInstance()->GetHierarchyInformation()) field = ZEV::UString("descriptiveName");
    } else if (EqualsNoCase(field, "all")) {
        field = ZEV::UString("descriptiveName");
    }
    Tooling_Search_maintain_search_server(0, m_server, true);

    char paging[64];
    std::snprintf(paging, sizeof paging, "&start=%d&rows=%d", m_start, m_rows);
    // The operator and the field are encoded too: a value holding "&" or "#" must
    // not add parameters.
    std::string url = m_server.str() + m_handler.str() + "?q=" +
                      Tooling_Search_convert_url_string(ZEV::UString(m_searchString.str() + typeClause)).str() +
                      "&sort=" + Tooling_Search_convert_url_string(m_sort).str() +
                      "&q.op=" + Tooling_Search_convert_url_string(m_defaultOperator).str() +
                      "&df=" + Tooling_Search_convert_url_string(field).str() + paging + "&wt=xml";
    m_url = ZEV::UString(std::move(url));
    if (RDEBUG_ask_flag("KRU_debug") == 1) ERROR_lprintf("\n%s\n", m_url.c_str());
    return m_url;
}

// One request of the current parameters into the result; a failed one leaves the
// result empty, never the previous answer.
bool IndexSearchQuery::Select() {
    const ZEV::UString url = ConstructURL();
    // Set before the early returns, so that every way out except a parsed answer leaves the query
    // marked as failed.
    m_failed = true;
    if (m_server.empty()) {
        m_result.Clear();
        return false;
    }
    const ZEV::UString file = ResultFile();
    if (!Tooling_Search_download_http_file(url, file, false, 0, {})) {
        m_result.Clear();
        ERROR_lprintf("Index search: the select failed, no hits: %s\n", url.c_str());
        return false;
    }
    m_failed = !m_result.ReadSearchResultFile(file);
    return !m_failed;
}

int IndexSearchQuery::DoSearch(const ZEV::UString& text) {
    // The rewriting works on a local text. When that is empty, m_searchString stays and is sent
    // again, which is how NextPage repeats a search.
    ZEV::UString t = Tooling_Search_update_string_by_field_name(text, "unit", "units");
    if (!t.empty()) {
        t = Tooling_Search_update_key_string(t);
        if (!IndexSearchService::GetInstance()->GetHierarchyInformation())
            t = Tooling_Search_update_name_to_hierarchy_name(t);
        KRU_replace_ustring(t, "itemname:", "itemName:");
        KRU_replace_ustring(t, "itemid:", "itemId:");
        KRU_replace_ustring(t, "itemdesc:", "itemDesc:");
        KRU_replace_ustring(t, "filename:", "fileName:");
        KRU_replace_ustring(t, "descriptivename:", "descriptiveName:");
        m_searchString = t;
    }
    // Tests the stored string, not t, so a text set through SetSearchString or kept from an
    // earlier call is covered too.
    if (ChoosesParser(m_searchString)) {
        m_result.Clear();
        ERROR_lprintf("Index search: a search text may not choose the query parser: %s\n", m_searchString.c_str());
        return 0;
    }
    if (m_rows > 0) {
        Select();
        return m_result.GetResultCount();
    }
    // Rows 0 stands for one page of every hit (as the member view takes it), not for
    // a select that lists none: count, then fetch them all.
    const int keep = m_rows;
    m_rows = 0;
    // With 137 hits and start 20 the first select only counts and the second asks for 117 rows.
    // When the start is at or past the count, no second select is needed.
    if (Select() && m_result.GetResultCount() > m_start) {
        m_rows = m_result.GetResultCount() - m_start;
        Select();
    }
    m_rows = keep;
    return m_result.GetResultCount();
}

// Start 0 with 50 rows becomes 50, then 100. With rows 0 the start moves to the hit count of the
// last answer, so DoSearch counts again but fetches no rows.
int IndexSearchQuery::NextPage() {
    // Rows 0 put every hit on the one page: after it there is none.
    m_start = m_rows > 0 ? m_start + m_rows : std::max(m_start, m_result.GetResultCount());
    m_items.clear();
    m_result.ClearItemList();
    return DoSearch(ZEV::UString());
}

int IndexSearchQuery::FetchEveryHit(const ZEV::UString& text) {
    // Rows 0 is the count, then every hit: two selects whatever the page length.
    const int keep = GetPageNum();
    // The start has to be 0, or the hits before it would be left out. False keeps the stored
    // search string, so that an empty text can still repeat it.
    Reset(false);
    SetPageNum(0);
    const int n = DoSearch(text);
    SetPageNum(keep);
    return n;
}

void IndexSearchQuery::Reset(bool resetSearchString) {
    m_start = 0;
    if (resetSearchString) m_searchString = ZEV::UString("*");
    m_result.ClearItemList();
    m_items.clear();
}

// Overwrites the stored search string and the result file but leaves m_result and the failure flag
// alone: only the outcome of the download is answered. The next search needs its own text.
bool IndexSearchQuery::CheckSearchQuery() {
    m_searchString = ZEV::UString("level:0 AND (type:Folder OR type:\"Classification Class\")");
    const ZEV::UString url = ConstructURL();
    if (m_server.empty()) return false;
    return Tooling_Search_download_http_file(url, ResultFile(), false, 0, {});
}

void IndexSearchQuery::AddSearchResult(const ZEV::Tooling::SearchResultItem& hit) {
    Reset(true);
    m_result.AddToItemList(hit);
}

int IndexSearchQuery::GetSearchItems(std::vector<ZEV::UString>& attributeTitles,
                                     std::vector<ZEV::UString>& expressionTitles,
                                     std::vector<ZEV::UString>& classAttributeNameTitles,
                                     std::vector<ZEV::UString>& classAttributeIdTitles, bool allAttributes,
                                     bool withParentFolders, std::vector<ZEV::OM::Object*>& out) {
    // The titles count only when the items are built. While the list is filled, later calls get
    // the same items whatever titles they pass.
    if (m_items.empty())
        KRUNAV_create_member_item_from_search_results(m_result, attributeTitles, expressionTitles,
                                                      classAttributeNameTitles, classAttributeIdTitles, allAttributes,
                                                      withParentFolders, m_items);
    // A vector's own range may not be inserted into itself, so a caller that passes Items() just
    // gets that list filled.
    if (&out != &m_items) out.insert(out.end(), m_items.begin(), m_items.end());
    return 0;
}

namespace {

// How many characters to cut from a field name to leave the attribute's own name.
// "solrAttrString_" and "solrAttrDouble_" both have 15 characters and "solrAttrInt_" has 12, hence
// one length for text and doubles and another for ints.
struct Family {
    const char* prefix;
    std::size_t cutText;   // string and double fields
    std::size_t cutInt;
};

const Family* FamilyOf(const ZEV::UString& prefix) {
    static const Family families[] = {
        {"solrAttr", 15, 12}, {"solrExp", 14, 11}, {"classAttrName", 20, 17}, {"classAttrId", 18, 15}};
    for (const Family& f : families)
        if (EqualsNoCase(prefix, f.prefix)) return &f;
    return nullptr;
}

}  // namespace

// The title "steel" and a field solrAttrString_MAT with the value "steel 37" add the title "MAT".
// The containment test is case-sensitive. An unknown prefix has no cut, so the whole field name
// would be added.
void IndexSearchQuery::UpdateSearchItemsTitle(std::vector<ZEV::UString>& titles, const ZEV::UString& prefix) {
    if (titles.empty()) return;
    const Family* family = FamilyOf(prefix);
    for (const ZEV::Tooling::SearchResultItem& hit : m_result.GetItemList()) {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const SearchResultItemField* f : hit.AskFieldVectorByName(prefix)) {
            std::string value;
            std::size_t cut = 0;
            char buf[64];
            switch (f->GetType()) {
                case SearchResultItemField::kString:
                    value = f->GetStringValue().str();
                    if (STR_compare_i(value.c_str(), "emptyattribute") == 0) value.clear();
                    cut = family ? family->cutText : 0;
                    break;
                case SearchResultItemField::kInt:
                    std::snprintf(buf, sizeof buf, "%d", f->GetIntValue());
                    value = buf;
                    cut = family ? family->cutInt : 0;
                    break;
                case SearchResultItemField::kDouble:
                    std::snprintf(buf, sizeof buf, "%f", f->GetDoubleValue());
                    value = buf;
                    cut = family ? family->cutText : 0;
                    break;
                default: continue;
            }
            const std::string& name = f->Name();
            // substr throws when its position lies past the end, so a name no longer than its cut
            // becomes empty instead.
            pairs.emplace_back(cut < name.size() ? name.substr(cut) : std::string(), value);
        }
        // Titles as they stand at this hit: names added here are matched by later hits.
        const std::vector<ZEV::UString> current = titles;
        for (const auto& [name, value] : pairs) {
            if (value.empty()) continue;
            for (const ZEV::UString& title : current) {
                if (value.find(title.str()) == std::string::npos) continue;
                if (std::find(titles.begin(), titles.end(), ZEV::UString(name)) == titles.end())
                    titles.emplace_back(name);
            }
        }
    }
}

void IndexSearchQuery::UpdateSearchItemsTitles(std::vector<ZEV::UString>& attributeTitles,
                                               std::vector<ZEV::UString>& expressionTitles,
                                               std::vector<ZEV::UString>& classAttributeNameTitles,
                                               std::vector<ZEV::UString>& classAttributeIdTitles) {
    UpdateSearchItemsTitle(attributeTitles, ZEV::UString("solrAttr"));
    UpdateSearchItemsTitle(expressionTitles, ZEV::UString("solrExp"));
    UpdateSearchItemsTitle(classAttributeNameTitles, ZEV::UString("classAttrName"));
    UpdateSearchItemsTitle(classAttributeIdTitles, ZEV::UString("classAttrId"));
}

}  // namespace ZEV::ToolingUI
