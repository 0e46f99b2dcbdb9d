#include <kvhost/search/result.hxx>

#include <kvhost/core/error.hxx>

#include <pugixml.hpp>

#include <climits>
#include <cstdlib>
#include <iterator>
#include <cstring>

namespace ZEV::Tooling {

SearchResultItemField::SearchResultItemField(std::string name, std::string value)
    : m_name(std::move(name)), m_text(std::move(value)), m_type(kString) {}
SearchResultItemField::SearchResultItemField(std::string name, long long value)
    : m_name(std::move(name)), m_text(std::to_string(value)), m_type(kInt), m_int(value), m_double(static_cast<double>(value)) {}
SearchResultItemField::SearchResultItemField(std::string name, double value)
    : m_name(std::move(name)), m_type(kDouble), m_double(value) {
    // A value no integer holds (1e400 is read as infinity, "nan") has no integer value.
    if (value >= -9.2e18 && value <= 9.2e18) m_int = static_cast<long long>(value);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", value);
    m_text = buf;
}

const SearchResultItemField* SearchResultItem::AskFieldByName(const ZEV::UString& name) const {
    for (const auto& f : m_fields)
        if (f.Name() == name.str()) return &f;
    return nullptr;
}

std::vector<const SearchResultItemField*> SearchResultItem::AskFieldVectorByName(const ZEV::UString& prefix) const {
    std::vector<const SearchResultItemField*> out;
    for (const auto& f : m_fields)
        if (f.Name().compare(0, prefix.ByteLength(), prefix.str()) == 0) out.push_back(&f);
    return out;
}

namespace {

// One typed value element of an answer: str (5), int and long (3), float and double
// (4); other kinds (bool, date) are kept as strings.
void AddValue(SearchResultItem& item, const char* name, pugi::xml_node value) {
    const char* kind = value.name();
    const char* text = value.child_value();
    if (!std::strcmp(kind, "int") || !std::strcmp(kind, "long")) {
        item.AddField(SearchResultItemField(name, std::strtoll(text, nullptr, 10)));
    } else if (!std::strcmp(kind, "float") || !std::strcmp(kind, "double")) {
        item.AddField(SearchResultItemField(name, std::strtod(text, nullptr)));
    } else {
        item.AddField(SearchResultItemField(name, std::string(text)));
    }
}

bool Load(pugi::xml_document& doc, const pugi::xml_parse_result& parsed, IndexSearchResult& result, const char* from) {
    result.Clear();
    if (!parsed) {
        ERROR_lprintf("Search server: %s is no XML answer: %s\n", from, parsed.description());
        return false;
    }
    pugi::xml_node res = doc.child("response").child("result");
    if (!res || !res.attribute("numFound")) {
        ERROR_lprintf("Search server: %s holds no select result\n", from);
        return false;
    }
    // No count of hits is negative (as_int answers one for a count beyond int, too).
    const long long found = res.attribute("numFound").as_llong(-1);
    if (found < 0 || found > INT_MAX) {
        ERROR_lprintf("Search server: %s counts %s hits\n", from, res.attribute("numFound").value());
        return false;
    }
    result.SetResultCount(static_cast<int>(found));
    for (pugi::xml_node d : res.children("doc")) {
        SearchResultItem item;
        item.Reserve(static_cast<std::size_t>(std::distance(d.begin(), d.end())));
        for (pugi::xml_node v : d.children()) {
            if (v.type() != pugi::node_element) continue;
            const char* name = v.attribute("name").value();
            if (!std::strcmp(v.name(), "arr")) {
                for (pugi::xml_node e : v.children())
                    if (e.type() == pugi::node_element) AddValue(item, name, e);
            } else {
                AddValue(item, name, v);
            }
        }
        result.AddToItemList(std::move(item));
    }
    return true;
}

}  // namespace

bool IndexSearchResult::ReadSearchResultFile(const ZEV::UString& file) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_file(file.c_str());
    return Load(doc, parsed, *this, file.c_str());
}

bool IndexSearchResult::ReadSearchResultText(const std::string& xml) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    return Load(doc, parsed, *this, "the answer");
}

void IndexSearchResult::Clear() {
    m_count = 0;
    m_items.clear();
}

}  // namespace ZEV::Tooling

namespace kvhost::search {
bool ReadFacetCounts(const std::string& xml, const std::string& field, std::vector<std::pair<std::string, int>>* counts) {
    counts->clear();
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) return false;
    pugi::xml_node fields =
        doc.child("response").find_child_by_attribute("lst", "name", "facet_counts").find_child_by_attribute("lst", "name", "facet_fields");
    pugi::xml_node list = fields.find_child_by_attribute("lst", "name", field.c_str());
    if (!list) return false;
    for (pugi::xml_node c : list.children("int")) counts->emplace_back(c.attribute("name").value(), c.text().as_int());
    return true;
}
}  // namespace kvhost::search
