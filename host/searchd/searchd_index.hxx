// The index of kvsearchd: the fields it knows, documents added and deleted by
// update requests, and selects in Lucene query syntax. CLucene keeps the inverted
// index on disk; one mutex serialises every request.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kvsearchd {

// A request the index refuses (the server answers 400 with the message).
class BadRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class FieldType { String, Text, Int, Double };

struct FieldDef {
    FieldType type;
    bool multiValued;
};

// The fields of the index: fixed names and dynamic families. Without the value
// field "reservedtextgeneralone" is unknown.
class Schema {
public:
    explicit Schema(bool valueField) : m_valueField(valueField) {}
    std::optional<FieldDef> Lookup(const std::string& name) const;

private:
    bool m_valueField;
};

// One stored document: (field, value) in the order given.
using StoredDoc = std::vector<std::pair<std::string, std::string>>;

struct SelectRequest {
    std::string q = "*:*";
    std::string defaultField = "descriptiveName";
    bool andOperator = false;
    std::string sort;          // "field asc, field desc"; empty: by score
    int start = 0;
    int rows = 10;
    std::string facetField;    // empty: no facet counts
    int facetLimit = 100;
    int facetMinCount = 0;
};

struct SelectResult {
    int numFound = 0;
    std::vector<StoredDoc> docs;
    std::vector<std::pair<std::string, int>> facets;   // most frequent first
};

class Index {
public:
    // Opens (or creates) the index in dir; throws std::runtime_error when it cannot.
    Index(const std::string& dir, bool valueField);
    ~Index();
    Index(const Index&) = delete;
    Index& operator=(const Index&) = delete;

    const Schema& GetSchema() const { return m_schema; }

    // Applies an update document ("add", "delete", "commit"); checks the whole
    // document first, so a refused one changes nothing. commit makes everything
    // visible to the next select.
    void Update(const std::string& xml, bool commit);
    void Commit();
    SelectResult Select(const SelectRequest& request);
    // Frees CLucene's process-wide state; no index may be open.
    static void Shutdown();

private:
    struct Impl;
    Schema m_schema;
    std::unique_ptr<Impl> m_impl;
    std::mutex m_mutex;
};

// UTF-8 <-> wide text at CLucene's edge; ill-formed bytes become U+FFFD.
std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);

}  // namespace kvsearchd
