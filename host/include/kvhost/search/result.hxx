// The parsed answer of a select: the total hit count and one item per hit, each a
// list of named, typed fields in the order the server wrote them. A multi-valued
// field ("arr") gives one field per value, all with the field's name.
#pragma once
#include <kvhost/core/ustring.hxx>

#include <string>
#include <utility>
#include <vector>

namespace ZEV::Tooling {

class SearchResultItemField {
public:
    static constexpr int kInt = 3;
    static constexpr int kDouble = 4;
    static constexpr int kString = 5;

    SearchResultItemField() = default;
    SearchResultItemField(std::string name, std::string value);   // a string field
    SearchResultItemField(std::string name, long long value);     // an int field
    SearchResultItemField(std::string name, double value);        // a double field

    ZEV::UString GetFieldName() const { return ZEV::UString(m_name); }
    const std::string& Name() const { return m_name; }
    int GetType() const { return m_type; }
    // The value as written by the server; "" for a number field's string value.
    ZEV::UString GetStringValue() const { return ZEV::UString(m_type == kString ? m_text : std::string()); }
    const std::string& Text() const { return m_text; }
    int GetIntValue() const { return static_cast<int>(m_int); }
    double GetDoubleValue() const { return m_double; }

private:
    std::string m_name, m_text;
    int m_type = kString;
    long long m_int = 0;
    double m_double = 0;
};

class SearchResultItem {
public:
    void AddField(SearchResultItemField field) { m_fields.push_back(std::move(field)); }
    void Reserve(std::size_t fields) { m_fields.reserve(fields); }
    const std::vector<SearchResultItemField>& GetFields() const { return m_fields; }
    // The first field of that name; null when there is none.
    const SearchResultItemField* AskFieldByName(const ZEV::UString& name) const;
    // Every field whose name starts with the prefix, in order.
    std::vector<const SearchResultItemField*> AskFieldVectorByName(const ZEV::UString& prefix) const;

private:
    std::vector<SearchResultItemField> m_fields;
};

using SearchResultItemVector = std::vector<SearchResultItem>;

class IndexSearchResult {
public:
    // Replaces what the result holds by the answer in the file. False, with one log
    // line, for a missing file or one that is no select answer; the result is then empty.
    bool ReadSearchResultFile(const ZEV::UString& file);
    // Reads an answer held in memory, as ReadSearchResultFile.
    bool ReadSearchResultText(const std::string& xml);
    int GetResultCount() const { return m_count; }
    void SetResultCount(int count) { m_count = count; }
    const SearchResultItemVector& GetItemList() const { return m_items; }
    void AddToItemList(SearchResultItem item) { m_items.push_back(std::move(item)); }
    void ClearItemList() { m_items.clear(); }
    // Count 0 and no hits.
    void Clear();

private:
    int m_count = 0;
    SearchResultItemVector m_items;
};

}  // namespace ZEV::Tooling

namespace kvhost::search {
// The facet counts of field in a select answer, most frequent first; false when the
// text is no select answer with counts of that field.
bool ReadFacetCounts(const std::string& xml, const std::string& field, std::vector<std::pair<std::string, int>>* counts);
}  // namespace kvhost::search
