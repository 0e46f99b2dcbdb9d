/*
 * Turns Solr-style update and select requests into work on a CLucene index folder. The schema
 * decides for each field whether it is text, an exact string or a number, and the analyzer, the
 * query parser and the document builder go by it, so that a query term has the same form as the
 * indexed one. An update is parsed and checked as a whole into a list of operations before the
 * writer sees the first of them. Selects run on a cached searcher, which a commit drops so that
 * the next select opens a fresh one. Update and Select hold the same mutex throughout.
 */
#include "searchd_index.hxx"

#include <kvhost/core/ustring.hxx>

#include <CLucene.h>
#include <CLucene/search/ConstantScoreQuery.h>
#include <CLucene/search/MatchAllDocsQuery.h>
#include <CLucene/search/PrefixQuery.h>
#include <CLucene/search/WildcardQuery.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <unordered_map>

namespace kvsearchd {

using lucene::analysis::Analyzer;
using lucene::analysis::CharTokenizer;
using lucene::analysis::KeywordTokenizer;
using lucene::analysis::TokenStream;
using lucene::document::Document;
using lucene::document::Field;
using lucene::index::IndexReader;
using lucene::index::IndexWriter;
using lucene::index::Term;
using lucene::queryParser::QueryParser;
using lucene::search::Hits;
using lucene::search::IndexSearcher;
using lucene::search::Query;
using lucene::search::Sort;
using lucene::search::SortField;

// ---- text at the edge ----------------------------------------------------------

std::wstring Widen(const std::string& s) {
    // Decodes UTF-8 by hand and never fails: a byte that cannot be decoded becomes U+FFFD. Each
    // code point goes into one wchar_t, which needs the 32-bit wchar_t of Linux.
    std::wstring out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length and the first payload bits; 0 marks a stray continuation
        // byte or an impossible lead. For C3 A9, C3 >> 5 is 6, so the length is 2, and (3 << 6) |
        // 29 hex gives E9, the letter é.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        // A sequence cut off by the end of the string is refused here, before the loop reads its
        // bytes.
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Refuses overlong forms (C0 80 for zero), code points above 10FFFF and surrogate halves,
        // none of which is valid UTF-8.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
                   cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok) {
            // Only one byte is skipped, so decoding picks up again at the next one: C3 41 gives
            // U+FFFD and then "A".
            out += L'\xFFFD';
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(cp);
        i += len;
    }
    return out;
}

std::string Narrow(const std::wstring& w) {
    std::string out;
    out.reserve(w.size());
    for (wchar_t wc : w) {
        auto cp = static_cast<char32_t>(wc);
        // Values that UTF-8 cannot express are replaced, so the result is valid UTF-8 whatever the
        // wide text held.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        kvhost::utf8::AppendCodePoint(out, cp);
    }
    return out;
}

namespace {

// Null gives an empty string. The call is qualified because this overload hides the wstring one
// inside the unnamed namespace.
std::string Narrow(const TCHAR* w) { return w ? kvsearchd::Narrow(std::wstring(w)) : std::string(); }

// ---- schema --------------------------------------------------------------------

const std::unordered_map<std::string, FieldDef>& FixedFields() {
    // Built once, on the first lookup, and read-only afterwards. The second member of each
    // definition says whether a document may hold several values of the field.
    static const std::unordered_map<std::string, FieldDef> fields = [] {
        std::unordered_map<std::string, FieldDef> f;
        for (const char* n : {"id", "in", "type", "unit", "path", "pathWithoutSeparator", "fileName", "className",
                              "catalogName", "cname", "cid", "iconName", "krx", "itemId", "itemName", "itemDesc",
                              "itemType", "itemUID", "itemRevisionId", "classifiedType", "classifiedName",
                              "classifiedPathId", "descriptiveNameDisplay"})
            f[n] = {FieldType::String, false};
        f["imageFile"] = {FieldType::String, true};
        for (const char* n : {"name", "descriptiveName"}) f[n] = {FieldType::Text, false};
        for (const char* n : {"attr", "exp", "aname", "aid"}) f[n] = {FieldType::Text, true};
        for (const char* n : {"sortType", "type_i", "level", "classType", "wizardType", "toolingLibraryDataType"})
            f[n] = {FieldType::Int, false};
        return f;
    }();
    return fields;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

// Tries the fixed names, then the optional value field, then the dynamic families, a family prefix
// followed by a type prefix and a name. "solrAttrInt_length" leaves "Int_length" and is an Int
// field. No value means an unknown field, which most callers refuse with BadRequest.
std::optional<FieldDef> Schema::Lookup(const std::string& name) const {
    const auto& fixed = FixedFields();
    if (auto it = fixed.find(name); it != fixed.end()) return it->second;
    // This field exists only while m_valueField is set; otherwise it is as unknown as a misspelt
    // name.
    if (name == "reservedtextgeneralone") {
        if (m_valueField) return FieldDef{FieldType::Text, false};
        return std::nullopt;
    }
    for (const char* family : {"solrAttr", "solrExp", "classAttrName", "classAttrId"}) {
        if (!StartsWith(name, family)) continue;
        const std::string rest = name.substr(std::strlen(family));
        // The size tests require a name after the type prefix: 7 is the length of "String_" and
        // "Double_", 4 that of "Int_". A bare "solrAttrInt_" is therefore no field.
        if (StartsWith(rest, "String_") && rest.size() > 7) return FieldDef{FieldType::String, false};
        if (StartsWith(rest, "Int_") && rest.size() > 4) return FieldDef{FieldType::Int, false};
        if (StartsWith(rest, "Double_") && rest.size() > 7) return FieldDef{FieldType::Double, false};
    }
    return std::nullopt;
}

namespace {

// ---- numbers as sortable terms ------------------------------------------------

bool ParseInt(const std::string& s, long long* out) {
    // The whole text must be a number within 32 bits, else the result is false and *out keeps its
    // value. The empty text is tested separately because strtoll would read it as 0 without an
    // error.
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno || *end || v < INT32_MIN || v > INT32_MAX) return false;
    *out = v;
    return true;
}

bool ParseDouble(const std::string& s, double* out) {
    if (s.empty()) return false;
    // strtod reports a range error only through errno and does not clear it, so it is reset first;
    // 1e999 is then refused.
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (errno || *end) return false;
    *out = v;
    return true;
}

// Encoded so that term order is numeric order.
std::string EncodeNumber(FieldType type, const std::string& text, const std::string& field) {
    char buf[32];
    if (type == FieldType::Int) {
        long long v = 0;
        if (!ParseInt(text, &v)) throw BadRequest("invalid number '" + text + "' for field " + field);
        // Adding 2^31 makes the value non-negative, and ten digits hold the largest result,
        // 4294967295. So -5 becomes 2147483643 and 7 becomes 2147483655, and comparing the strings
        // compares the numbers.
        std::snprintf(buf, sizeof buf, "%010lld", v + 2147483648LL);
    } else {
        double v = 0;
        if (!ParseDouble(text, &v)) throw BadRequest("invalid number '" + text + "' for field " + field);
        if (v == 0) v = 0;   // -0 and 0 are one value
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        // IEEE bits already ascend for positive numbers, so these only get the top bit set, to
        // come after the negative ones. Negative numbers are inverted, since their bits grow with
        // the magnitude: -2 gives 3fffffffffffffff, -1 gives 400fffffffffffff and 1 gives
        // bff0000000000000.
        bits = (bits >> 63) ? ~bits : (bits | (1ULL << 63));
        std::snprintf(buf, sizeof buf, "%016" PRIx64, bits);
    }
    return buf;
}

// Canonical stored form of a number ("007" is stored as 7, as a typed field would).
std::string CanonicalNumber(FieldType type, const std::string& text) {
    // Expects text that EncodeNumber has accepted: the parse results are not looked at here, and
    // text that is no number would come out as 0.
    char buf[64];
    if (type == FieldType::Int) {
        long long v = 0;
        ParseInt(text, &v);
        std::snprintf(buf, sizeof buf, "%lld", v);
    } else {
        double v = 0;
        ParseDouble(text, &v);
        // Seventeen significant digits always read back as the same double, so this is the
        // fallback when no shorter text does.
        std::snprintf(buf, sizeof buf, "%.17g", v);
        // The shortest text that reads back as the same value.
        for (int prec = 1; prec <= 17; ++prec) {
            char shorter[64];
            std::snprintf(shorter, sizeof shorter, "%.*g", prec, v);
            if (std::strtod(shorter, nullptr) == v) {
                std::strcpy(buf, shorter);
                break;
            }
        }
        // A whole number gets ".0" to show that it is a double: 5 becomes 5.0. Text with a point
        // or an exponent stays as it is, and the "n" in the set spares inf and nan.
        if (!std::strpbrk(buf, ".eEn")) std::strcat(buf, ".0");
    }
    return buf;
}

// ---- analysis ------------------------------------------------------------------

// Text fields: runs of letters and digits, lower-cased.
class TextTokenizer : public CharTokenizer {
public:
    // The base class cuts the input wherever isTokenChar is false and passes each kept character
    // through normalize: "M8x20-A" gives the terms "m8x20" and "a".
    explicit TextTokenizer(lucene::util::Reader* in) : CharTokenizer(in) {}

protected:
    // Both this test and the lower-casing below follow the C locale of the process, so what counts
    // as a letter outside ASCII depends on it.
    bool isTokenChar(const TCHAR c) const override { return std::iswalnum(static_cast<wint_t>(c)) != 0; }
    TCHAR normalize(const TCHAR c) const override { return static_cast<TCHAR>(std::towlower(static_cast<wint_t>(c))); }
};

// One reusable stream per thread: the text tokenizer or the keyword tokenizer,
// chosen per field. CLucene does not delete streams it asks for as reusable.
class FieldTokenStream : public TokenStream {
public:
    // Both tokenizers are made at once and owned here. The text one is current until Use chooses,
    // and Use must run before the tokens of each new field are read.
    explicit FieldTokenStream(lucene::util::Reader* reader)
        : m_text(_CLNEW TextTokenizer(reader)), m_keyword(_CLNEW KeywordTokenizer(reader)), m_current(m_text) {}
    ~FieldTokenStream() override {
        _CLDELETE(m_text);
        _CLDELETE(m_keyword);
    }
    // Resets just the chosen tokenizer onto the new reader; the other keeps an old reader, which
    // does no harm because next() asks only the current one.
    void Use(bool text, lucene::util::Reader* reader) {
        if (text) {
            m_text->reset(reader);
            m_current = m_text;
        } else {
            m_keyword->reset(reader);
            m_current = m_keyword;
        }
    }
    lucene::analysis::Token* next(lucene::analysis::Token* token) override { return m_current->next(token); }
    // Does nothing, because the stream is used again for later fields and Use gives it a new
    // reader then.
    void close() override {}

private:
    TextTokenizer* m_text;
    KeywordTokenizer* m_keyword;
    // Points to one of the two tokenizers above and owns nothing.
    lucene::analysis::Tokenizer* m_current;
};

// Splits text fields into words and leaves the value of any other field as one single term. The
// index writer and the query parsers share it; if they analyzed differently, queries would miss
// words that are indexed.
class SchemaAnalyzer : public Analyzer {
public:
    // Keeps a reference, so the schema must outlive the analyzer.
    explicit SchemaAnalyzer(const Schema& schema) : m_schema(schema) {}
    TokenStream* tokenStream(const TCHAR* fieldName, lucene::util::Reader* reader) override {
        if (IsText(fieldName)) return _CLNEW TextTokenizer(reader);
        return _CLNEW KeywordTokenizer(reader);
    }
    TokenStream* reusableTokenStream(const TCHAR* fieldName, lucene::util::Reader* reader) override {
        // The cast holds because this method is the one that stores the stream, and it stores only
        // a FieldTokenStream.
        auto* stream = static_cast<FieldTokenStream*>(getPreviousTokenStream());
        if (!stream) {
            stream = _CLNEW FieldTokenStream(reader);
            setPreviousTokenStream(stream);
        }
        stream->Use(IsText(fieldName), reader);
        return stream;
    }

private:
    bool IsText(const TCHAR* fieldName) const {
        // A field the schema does not know is treated as exact.
        auto def = m_schema.Lookup(Narrow(fieldName));
        return def && def->type == FieldType::Text;
    }
    const Schema& m_schema;
};

std::wstring Lower(std::wstring s) {
    for (auto& c : s) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return s;
}

// ---- query parsing -------------------------------------------------------------

// Lucene's parser with the schema's rules: every field must be known, numbers are
// matched by value, exact fields keep case in prefix and wildcard terms, and a
// lone "*" (also "*:*" and "field:*") matches every document.
class SchemaQueryParser : public QueryParser {
public:
    SchemaQueryParser(const Schema& schema, const std::wstring& defaultField, Analyzer* analyzer)
        : QueryParser(defaultField.c_str(), analyzer), m_schema(schema) {
        // Lucene refuses a term such as "*bolt" unless leading wildcards are allowed.
        setAllowLeadingWildcard(true);
        // The parser would lower-case prefix and wildcard terms of every field, and exact fields
        // would then miss their capitals. The overrides below lower-case them for text fields
        // alone.
        setLowercaseExpandedTerms(false);
    }

protected:
    // The definition of a field named in a query; an unknown name ends the parse with BadRequest.
    FieldDef Def(const TCHAR* field) const {
        const std::string name = Narrow(field);
        auto def = m_schema.Lookup(name);
        if (!def) throw BadRequest("undefined field " + name);
        return *def;
    }

    // Matches the text as one whole term, without analysis. The query holds its own reference to
    // the term, so the one taken here is given back.
    static Query* Exact(const TCHAR* field, const std::wstring& text) {
        Term* t = _CLNEW Term(field, text.c_str());
        Query* q = _CLNEW lucene::search::TermQuery(t);
        _CLDECDELETE(t);
        return q;
    }

    Query* getFieldQuery(const TCHAR* field, TCHAR* text) override {
        FieldDef def = Def(field);
        switch (def.type) {
            case FieldType::Text: return QueryParser::getFieldQuery(field, text);
            case FieldType::String: return Exact(field, text);
            // A number is encoded the same way as when it was indexed, so level:007 looks for
            // 2147483655 and finds documents stored with 7.
            default: return Exact(field, Widen(EncodeNumber(def.type, Narrow(text), Narrow(field))));
        }
    }
    // Only text fields have word positions for a phrase. For other types the quoted text is one
    // value and the slop has no meaning.
    Query* getFieldQuery(const TCHAR* field, TCHAR* text, const int32_t slop) override {
        if (Def(field).type == FieldType::Text) return QueryParser::getFieldQuery(field, text, slop);
        return getFieldQuery(field, text);
    }

    Query* getWildcardQuery(const TCHAR* field, TCHAR* term) override {
        // Tested before the field is looked up, because in "*:*" the field name is itself "*",
        // which the schema does not know. For the same reason a lone star on an undefined field is
        // not refused.
        if (std::wcscmp(term, L"*") == 0) return _CLNEW lucene::search::MatchAllDocsQuery();
        FieldDef def = Def(field);
        if (def.type == FieldType::Int || def.type == FieldType::Double)
            throw BadRequest("wildcard on numeric field " + Narrow(field));
        // Wildcard terms do not pass through the analyzer, so they are lower-cased here to meet
        // the indexed words of text fields.
        std::wstring text = def.type == FieldType::Text ? Lower(term) : std::wstring(term);
        Term* t = _CLNEW Term(field, text.c_str());
        Query* q = _CLNEW lucene::search::WildcardQuery(t);
        _CLDECDELETE(t);
        return q;
    }

    Query* getPrefixQuery(const TCHAR* field, TCHAR* term) override {
        // An empty prefix is what remains of a lone star, and as in getWildcardQuery it is
        // answered before the field is checked.
        if (*term == 0) return _CLNEW lucene::search::MatchAllDocsQuery();
        FieldDef def = Def(field);
        if (def.type == FieldType::Int || def.type == FieldType::Double)
            throw BadRequest("prefix on numeric field " + Narrow(field));
        std::wstring text = def.type == FieldType::Text ? Lower(term) : std::wstring(term);
        Term* t = _CLNEW Term(field, text.c_str());
        Query* q = _CLNEW lucene::search::PrefixQuery(t);
        _CLDECDELETE(t);
        return q;
    }

    // Ranges compare terms as strings, which works for numbers because EncodeNumber keeps their
    // order. On an Int field, [5 TO *] runs from 2147483653 with no upper bound. The
    // constant-score query does not expand into one clause per term, so a wide range cannot exceed
    // Lucene's clause limit.
    Query* getRangeQuery(const TCHAR* field, TCHAR* part1, TCHAR* part2, const bool inclusive) override {
        FieldDef def = Def(field);
        auto bound = [&](const TCHAR* part) -> std::optional<std::wstring> {
            // A star leaves that end open: it is passed as a null bound and is not marked
            // inclusive, whatever the brackets were.
            if (std::wcscmp(part, L"*") == 0) return std::nullopt;
            if (def.type == FieldType::Int || def.type == FieldType::Double)
                return Widen(EncodeNumber(def.type, Narrow(part), Narrow(field)));
            return def.type == FieldType::Text ? Lower(part) : std::wstring(part);
        };
        auto lo = bound(part1), hi = bound(part2);
        return _CLNEW lucene::search::ConstantScoreRangeQuery(field, lo ? lo->c_str() : nullptr,
                                                              hi ? hi->c_str() : nullptr, lo && inclusive,
                                                              hi && inclusive);
    }

    Query* getFuzzyQuery(const TCHAR* field, TCHAR* term, const float_t similarity) override {
        // Similarity between words makes sense only for tokenized text; encoded numbers and exact
        // values are refused.
        if (Def(field).type != FieldType::Text) throw BadRequest("fuzzy term on field " + Narrow(field));
        return QueryParser::getFuzzyQuery(field, term, similarity);
    }

private:
    const Schema& m_schema;
};

struct QueryDeleter {
    void operator()(Query* q) const { _CLDELETE(q); }
};
using QueryPtr = std::unique_ptr<Query, QueryDeleter>;

// ---- update documents ----------------------------------------------------------

struct AddOp {
    // A copy of the id field's value, which Update uses as the key when it replaces a document.
    std::string id;
    StoredDoc fields;
};
// One step of an update. The kind says which member counts: add for Add, text for the two deletes,
// neither for Commit.
struct Op {
    enum Kind { Add, DeleteId, DeleteQuery, Commit } kind;
    AddOp add;
    std::string text;   // id or query
};

// Whether any document of the index holds a term of the field.
bool HasTerms(IndexReader* reader, const TCHAR* field) {
    // Terms are sorted by field and then by text, so the enumeration starts at the first term not
    // before (field, ""). If that one belongs to another field, or there is none, the field has no
    // terms.
    lucene::index::Term start(field, _T(""));
    lucene::index::TermEnum* terms = reader->terms(&start);
    // The term is only lent by the enumeration, so it has to be compared before the enumeration is
    // deleted.
    lucene::index::Term* first = terms ? terms->term(false) : nullptr;
    const bool has = first && std::wcscmp(first->field(), field) == 0;
    if (terms) {
        terms->close();
        _CLDELETE(terms);
    }
    return has;
}

}  // namespace

struct Index::Impl {
    explicit Impl(const Schema& schema) : analyzer(schema) {}
    std::string dir;
    SchemaAnalyzer analyzer;
    IndexWriter* writer = nullptr;        // open for the server's life
    IndexSearcher* searcher = nullptr;    // what the last commit made visible

    IndexSearcher* Searcher() {
        // Opened on first use and then kept, so that selects go on seeing the same state until
        // CloseSearcher is called.
        if (!searcher) searcher = _CLNEW IndexSearcher(dir.c_str());
        return searcher;
    }
    void CloseSearcher() {
        if (!searcher) return;
        searcher->close();
        // _CLDELETE also sets the pointer to null, which is what makes Searcher() open a new one.
        _CLDELETE(searcher);
    }
    // Writes what the writer holds, so that a reader opened now sees it.
    void Flush() { writer->flush(); }
};

// Opens the writer, creating an index only when the folder has none, since the create flag would
// empty an existing one. CLucene's errors leave as std::runtime_error, which callers can catch
// without knowing CLucene.
Index::Index(const std::string& dir, bool valueField) : m_schema(valueField), m_impl(std::make_unique<Impl>(m_schema)) {
    m_impl->dir = dir;
    try {
        const bool exists = IndexReader::indexExists(dir.c_str());
        // The caller holds the folder's own lock, so no live server writes here: a
        // write lock is left from a server that ended without closing.
        if (exists && IndexReader::isLocked(dir.c_str())) IndexReader::unlock(dir.c_str());
        m_impl->writer = _CLNEW IndexWriter(dir.c_str(), &m_impl->analyzer, !exists);
    } catch (CLuceneError& e) {
        throw std::runtime_error(std::string("cannot open the index: ") + e.what());
    }
}

// Closing the writer writes out what it still holds and releases the index's write lock. Errors
// are swallowed because none may leave a destructor.
Index::~Index() {
    try {
        m_impl->CloseSearcher();
        m_impl->writer->close();
    } catch (CLuceneError&) {
    }
    _CLDELETE(m_impl->writer);
}

namespace {

// Reads one command (add, delete or commit) into operations in document order and throws
// BadRequest at the first thing it cannot accept. Since nothing has been applied by then, a
// refused document leaves the index unchanged.
std::vector<Op> ParseUpdate(const std::string& xml, const Schema& schema, Analyzer* analyzer) {
    std::vector<Op> ops;
    // A blank body is valid and yields no operations; Commit depends on this.
    if (xml.find_first_not_of(" \t\r\n") == std::string::npos) return ops;
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) throw BadRequest(std::string("malformed update document: ") + parsed.description());
    pugi::xml_node root = doc.document_element();
    const std::string rootName = root.name();
    // Parses a delete query only to see whether it is valid and throws the result away; Update
    // parses it again when its turn comes. The default field has to be the same in both places.
    auto checkQuery = [&](const std::string& q) {
        SchemaQueryParser parser(schema, L"descriptiveName", analyzer);
        try {
            QueryPtr parsedQuery(parser.parse(Widen(q).c_str()));
        } catch (CLuceneError& e) {
            throw BadRequest(std::string("bad delete query: ") + e.what());
        }
    };
    if (rootName == "add") {
        for (pugi::xml_node d : root.children()) {
            // Skips comments and other nodes between the elements.
            if (d.type() != pugi::node_element) continue;
            if (std::string(d.name()) != "doc") throw BadRequest(std::string("unexpected element ") + d.name());
            Op op{Op::Add, {}, {}};
            std::map<std::string, int> seen;
            for (pugi::xml_node f : d.children()) {
                if (f.type() != pugi::node_element) continue;
                if (std::string(f.name()) != "field") throw BadRequest(std::string("unexpected element ") + f.name());
                const std::string name = f.attribute("name").value();
                auto def = schema.Lookup(name);
                if (!def) throw BadRequest("unknown field '" + name + "'");
                // The count is 0 at the first value, so the exception comes with the second one.
                // Fields that may have several values are not counted.
                if (!def->multiValued && seen[name]++)
                    throw BadRequest("multiple values for the single-valued field '" + name + "'");
                std::string value = f.text().get();
                if (def->type == FieldType::Int || def->type == FieldType::Double) {
                    EncodeNumber(def->type, value, name);   // refuses what is no number
                    // Stored in one spelling, so results and facets show "007" and "7" as the same
                    // value.
                    value = CanonicalNumber(def->type, value);
                }
                if (name == "id") op.add.id = value;
                op.add.fields.emplace_back(name, value);
            }
            // An empty id is refused like an absent one, since the id is the key by which
            // documents are replaced and deleted.
            if (op.add.id.empty()) throw BadRequest("document is missing the unique key field id");
            ops.push_back(std::move(op));
        }
    } else if (rootName == "delete") {
        for (pugi::xml_node d : root.children()) {
            if (d.type() != pugi::node_element) continue;
            const std::string kind = d.name();
            if (kind == "id") {
                ops.push_back(Op{Op::DeleteId, {}, d.text().get()});
            } else if (kind == "query") {
                checkQuery(d.text().get());
                ops.push_back(Op{Op::DeleteQuery, {}, d.text().get()});
            } else {
                throw BadRequest("unexpected element " + kind);
            }
        }
    } else if (rootName == "commit") {
        ops.push_back(Op{Op::Commit, {}, {}});
    } else {
        throw BadRequest("unknown update command '" + rootName + "'");
    }
    return ops;
}

// How a value enters the index: text is stored and split into words, an exact value is stored and
// indexed whole, and a number is divided between a stored field and an indexed one.
constexpr int kStoredText = static_cast<int>(Field::STORE_YES) | static_cast<int>(Field::INDEX_TOKENIZED);
constexpr int kStoredExact = static_cast<int>(Field::STORE_YES) | static_cast<int>(Field::INDEX_UNTOKENIZED);
constexpr int kStoredOnly = static_cast<int>(Field::STORE_YES) | static_cast<int>(Field::INDEX_NO);
constexpr int kIndexedOnly = static_cast<int>(Field::STORE_NO) | static_cast<int>(Field::INDEX_UNTOKENIZED);

// Builds the CLucene document, which takes over the fields added to it; the caller deletes the
// document.
Document* MakeDocument(const AddOp& add, const Schema& schema) {
    auto* doc = _CLNEW Document();
    for (const auto& [name, value] : add.fields) {
        // Dereferenced without a test because ParseUpdate has already refused unknown names.
        FieldDef def = *schema.Lookup(name);
        const std::wstring wname = Widen(name), wvalue = Widen(value);
        if (def.type == FieldType::Text) {
            doc->add(*_CLNEW Field(wname.c_str(), wvalue.c_str(), kStoredText));
        } else if (def.type == FieldType::String) {
            doc->add(*_CLNEW Field(wname.c_str(), wvalue.c_str(), kStoredExact));
        } else {
            // Two fields of the same name: the readable one is only stored, the sortable one only
            // indexed. For an Int 7, results show "7" while searches and sorting use 2147483655.
            doc->add(*_CLNEW Field(wname.c_str(), wvalue.c_str(), kStoredOnly));
            const std::wstring term = Widen(EncodeNumber(def.type, value, name));
            doc->add(*_CLNEW Field(wname.c_str(), term.c_str(), kIndexedOnly));
        }
    }
    return doc;
}

// Collects every matching document number without score or paging, for uses that need the full set
// of matches.
class CollectAll : public lucene::search::HitCollector {
public:
    void collect(const int32_t doc, const float_t) override { docs.push_back(doc); }
    std::vector<int32_t> docs;
};

// Returns one pair for each stored value, so a field with several values appears several times.
// The encoded number terms are not stored and do not show up.
StoredDoc Stored(IndexSearcher* searcher, int32_t id) {
    Document doc;
    searcher->doc(id, doc);
    StoredDoc out;
    for (Field* f : *doc.getFields()) out.emplace_back(Narrow(f->name()), Narrow(f->stringValue()));
    return out;
}

}  // namespace

// Applies the operations in order and commits at the end, when asked by the argument or by a
// commit command. Once applying has begun there is no rollback: if CLucene fails, the operations
// before that point stay with the writer.
void Index::Update(const std::string& xml, bool commit) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Op> ops = ParseUpdate(xml, m_schema, &m_impl->analyzer);
    try {
        for (const Op& op : ops) {
            if (op.kind == Op::Add) {
                Document* doc = MakeDocument(op.add, m_schema);
                Term* idTerm = _CLNEW Term(L"id", Widen(op.add.id).c_str());
                try {
                    // Deletes any document with this id before adding the new one, so adding an id
                    // twice leaves only the later document.
                    m_impl->writer->updateDocument(idTerm, doc);
                } catch (...) {
                    // The writer takes over neither the term nor the document, so both are freed
                    // on failure as well as on success.
                    _CLDECDELETE(idTerm);
                    _CLDELETE(doc);
                    throw;
                }
                _CLDECDELETE(idTerm);
                _CLDELETE(doc);
            } else if (op.kind == Op::DeleteId) {
                Term* idTerm = _CLNEW Term(L"id", Widen(op.text).c_str());
                m_impl->writer->deleteDocuments(idTerm);
                _CLDECDELETE(idTerm);
            } else if (op.kind == Op::DeleteQuery) {
                // Deletes what the query matches among everything written so far.
                m_impl->Flush();
                // Document numbers belong to the reader that gave them, so the matches are carried
                // over to the writer by id, which ParseUpdate makes sure each added document has.
                std::vector<std::string> ids;
                {
                    // A searcher of its own, opened after the flush: the cached one may still show
                    // an earlier state and would miss documents added since.
                    IndexSearcher searcher(m_impl->dir.c_str());
                    SchemaQueryParser parser(m_schema, L"descriptiveName", &m_impl->analyzer);
                    QueryPtr query(parser.parse(Widen(op.text).c_str()));
                    CollectAll all;
                    searcher._search(query.get(), nullptr, &all);
                    for (int32_t d : all.docs) {
                        Document doc;
                        searcher.doc(d, doc);
                        ids.push_back(Narrow(doc.get(L"id")));
                    }
                    searcher.close();
                }
                for (const std::string& id : ids) {
                    Term* idTerm = _CLNEW Term(L"id", Widen(id).c_str());
                    m_impl->writer->deleteDocuments(idTerm);
                    _CLDECDELETE(idTerm);
                }
            } else {
                // Only noted here; the commit itself runs once, after the last operation.
                commit = true;
            }
        }
    } catch (CLuceneError& e) {
        throw std::runtime_error(std::string("index update failed: ") + e.what());
    }
    if (commit) {
        try {
            // Flushing comes first, so the searcher opened next sees the new state. If the flush
            // fails, the old searcher stays in use.
            m_impl->Flush();
            m_impl->CloseSearcher();
        } catch (CLuceneError& e) {
            throw std::runtime_error(std::string("commit failed: ") + e.what());
        }
    }
}

// The empty body yields no operations, so only the commit step of Update runs.
void Index::Commit() { Update("", true); }

// Frees CLucene's process-wide data, so it must come after the last Index is gone; main calls it
// once its index is out of scope.
void Index::Shutdown() { _lucene_shutdown(); }

// Checks the request, builds the sort order, runs the query, copies out the requested page and
// then counts facets. Faults in the request are thrown as BadRequest, failures of the index as
// std::runtime_error.
SelectResult Index::Select(const SelectRequest& r) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (r.start < 0 || r.rows < 0) throw BadRequest("start and rows must not be negative");
    auto dfDef = m_schema.Lookup(r.defaultField);
    if (!dfDef) throw BadRequest("undefined field " + r.defaultField);

    std::vector<SortField*> sortFields;
    {
        std::string spec = r.sort;
        std::size_t pos = 0;
        // Splits the order at commas: "level desc, id asc" sorts by level downwards and breaks
        // ties by id. Parts that are empty or blank are skipped.
        while (pos < spec.size()) {
            std::size_t comma = spec.find(',', pos);
            std::string part = spec.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
            pos = comma == std::string::npos ? spec.size() : comma + 1;
            std::size_t b = part.find_first_not_of(' ');
            if (b == std::string::npos) continue;
            part = part.substr(b);
            std::size_t blank = part.find(' ');
            std::string field = part.substr(0, blank);
            std::string dir = blank == std::string::npos ? "" : part.substr(part.find_first_not_of(' ', blank));
            while (!dir.empty() && dir.back() == ' ') dir.pop_back();
            // The direction must be written out; a field name alone is refused.
            if (dir != "asc" && dir != "desc") throw BadRequest("bad sort direction in '" + part + "'");
            if (field == "score") {
                // Score order is the order without sort fields.
                continue;
            }
            auto def = m_schema.Lookup(field);
            if (!def) throw BadRequest("can not sort on undefined field " + field);
            // Sorting needs a single term per document, which neither a field with several values
            // nor one split into words has.
            if (def->multiValued || def->type == FieldType::Text)
                throw BadRequest("can not sort on multivalued or tokenised field " + field);
            const std::wstring wfield = Widen(field);
            // Comparing as strings is right for numbers too, since their indexed terms are encoded
            // in numeric order.
            sortFields.push_back(_CLNEW SortField(wfield.c_str(), SortField::STRING, dir == "desc"));
        }
    }

    SelectResult out;
    try {
        IndexSearcher* searcher = m_impl->Searcher();
        SchemaQueryParser parser(m_schema, Widen(r.defaultField), &m_impl->analyzer);
        // Decides how terms written without an operator between them are joined.
        parser.setDefaultOperator(r.andOperator ? QueryParser::AND_OPERATOR : QueryParser::OR_OPERATOR);
        QueryPtr query;
        try {
            query.reset(parser.parse(Widen(r.q).c_str()));
        } catch (CLuceneError& e) {
            // No Sort owns the fields yet, so they are freed by hand on either way out of a failed
            // parse.
            for (SortField* f : sortFields) _CLDELETE(f);
            throw BadRequest(std::string("cannot parse '") + r.q + "': " + e.what());
        } catch (...) {
            for (SortField* f : sortFields) _CLDELETE(f);
            throw;
        }
        // A field no document holds any more sorts nothing (CLucene refuses to sort
        // on a field without terms, as an index emptied by deletes can leave it).
        std::vector<SortField*> kept;
        for (SortField* f : sortFields) {
            if (HasTerms(searcher->getReader(), f->getField())) kept.push_back(f);
            else _CLDELETE(f);
        }
        sortFields = std::move(kept);
        std::unique_ptr<Sort> sort;
        if (!sortFields.empty()) {
            // Sort takes an array that ends with a null pointer.
            sortFields.push_back(nullptr);
            sort = std::make_unique<Sort>(sortFields.data());   // owns the fields
        }
        // Without sort fields the hits come in order of relevance.
        std::unique_ptr<Hits> hits(sort ? searcher->search(query.get(), sort.get()) : searcher->search(query.get()));
        out.numFound = static_cast<int>(hits->length());
        // Added as 64-bit numbers, so a huge row count cannot overflow. With 15 hits, start 10 and
        // rows 10, the loop copies hits 10 to 14; a start past the end gives no documents, but
        // numFound still tells the total.
        const long long end = std::min<long long>(out.numFound, static_cast<long long>(r.start) + r.rows);
        for (long long i = r.start; i < end; ++i) out.docs.push_back(Stored(searcher, hits->id(static_cast<int32_t>(i))));

        if (!r.facetField.empty()) {
            auto def = m_schema.Lookup(r.facetField);
            if (!def) throw BadRequest("undefined field " + r.facetField);
            CollectAll all;
            // Facets cover every match and not just the page, hence a second run that collects
            // them all.
            searcher->_search(query.get(), nullptr, &all);
            const std::wstring facetName = Widen(r.facetField);
            std::map<std::string, int> counts;
            for (int32_t d : all.docs) {
                Document doc;
                searcher->doc(d, doc);
                // Counts stored values, so a text field is counted by its whole value and not by
                // its words. A value that a document holds twice counts twice.
                for (Field* f : *doc.getFields())
                    if (facetName == f->name()) ++counts[Narrow(f->stringValue())];
            }
            for (const auto& [term, n] : counts)
                if (n >= r.facetMinCount) out.facets.emplace_back(term, n);
            // The map delivers the values in string order and the stable sort keeps that order
            // among equal counts: a 1, b 3, c 1 becomes b 3, a 1, c 1.
            std::stable_sort(out.facets.begin(), out.facets.end(),
                             [](const auto& a, const auto& b) { return a.second > b.second; });
            // Cut after sorting, so the most frequent values stay. A negative limit means no
            // limit, and 0 returns none.
            if (r.facetLimit >= 0 && static_cast<int>(out.facets.size()) > r.facetLimit)
                out.facets.resize(static_cast<std::size_t>(r.facetLimit));
        }
    } catch (CLuceneError& e) {
        throw std::runtime_error(std::string("search failed: ") + e.what());
    }
    return out;
}

}  // namespace kvsearchd
