/*
 * Keeps the list of library root entries and stores it in an XML file that others may edit too.
 * Reading parses the document raw and remembers for each entry the position and key of its
 * element. Exporting loads the file again, matches entries to elements, changes only what differs,
 * removes dropped entries and adds new ones, then replaces the file through a temporary one.
 * Adding a library goes through the same read and export. Path expansion, which replaces variables
 * in library paths, stands apart from this.
 */
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace kvhost::rootentries {
namespace {
// The number of entries a read may add before it throws. The default -1 never equals the count, so
// reads then run through.
std::atomic<int> g_readFailureAfter{-1};
}
int ReadFailureAfter() { return g_readFailureAfter; }
void SetReadFailureAfter(int n) { g_readFailureAfter = n; }
}  // namespace kvhost::rootentries

namespace {

constexpr const char* kDocumentElement = "ReuseLibraryRootNodeEntryCollection";
constexpr const char* kEntryElement = "ReuseLibraryRootNodeEntry";
constexpr const char* kApplicationElement = "Application";

// The final comparison is true only when both strings ended together, so "ab" and "abc" differ.
// The casts are needed because tolower is undefined for negative char values.
bool EqualsNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// The whole text has to be one number within the range of int: "-3" is accepted, while "", " 12",
// "12x" and "+5" give nothing.
std::optional<int> ParseInt(const char* text) {
    if (!text) return std::nullopt;
    const char* end = text + std::char_traits<char>::length(text);
    int value = 0;
    auto [p, ec] = std::from_chars(text, end, value);
    if (ec != std::errc() || p != end || p == text) return std::nullopt;
    return value;
}

// Accepts true and false in any case as well as 1 and 0; other text gives nothing, so the caller
// can tell a bad value from false.
std::optional<bool> ParseBool(const char* text) {
    if (!text) return std::nullopt;
    if (EqualsNoCase(text, "true") || EqualsNoCase(text, "1")) return true;
    if (EqualsNoCase(text, "false") || EqualsNoCase(text, "0")) return false;
    return std::nullopt;
}

// The document is kept as written: parsed without decoding entity references or
// normalising values, and saved without escaping, so what this host does not
// change goes back byte for byte. Values this host reads or writes pass through
// pugixml's own decoding and encoding (Decode*, Encode*).
constexpr unsigned kRawParse =
    (pugi::parse_full | pugi::parse_ws_pcdata) & ~(pugi::parse_escapes | pugi::parse_wconv_attribute | pugi::parse_eol);
// Since nothing is escaped on saving, each value set in the document must already be encoded; a
// bare '&' or '<' would break the file.
constexpr unsigned kRawFormat = pugi::format_raw | pugi::format_no_escapes;

// A raw attribute value as a parser reads it (a value with a '"' was quoted with '\'').
std::string DecodeAttribute(const char* raw) {
    const char quote = std::strchr(raw, '"') ? '\'' : '"';
    const std::string text = std::string("<v a=") + quote + raw + quote + "/>";
    pugi::xml_document d;
    if (!d.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8)) return raw;
    return d.first_child().attribute("a").value();
}

// Works like DecodeAttribute but for element content. The default parse options drop text made
// only of white space, so such content decodes to an empty string.
std::string DecodeText(const char* raw) {
    const std::string text = std::string("<v>") + raw + "</v>";
    pugi::xml_document d;
    if (!d.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8)) return raw;
    return d.first_child().child_value();
}

// The text between the first `open` and the last `close` of the printed element.
std::string Printed(const pugi::xml_document& d, char open, char close) {
    std::ostringstream out;
    d.first_child().print(out, "", pugi::format_raw, pugi::encoding_utf8);
    const std::string s = out.str();
    const std::size_t begin = s.find(open), end = s.rfind(close);
    return begin == std::string::npos || end == std::string::npos || end <= begin ? std::string()
                                                                                   : s.substr(begin + 1, end - begin - 1);
}

// Gives the form a value needs in the raw document, for example A&B as A&amp;B.
std::string EncodeAttribute(const char* value) {
    pugi::xml_document d;
    d.append_child("v").append_attribute("a") = value;
    return Printed(d, '"', '"');
}

std::string EncodeText(const char* value) {
    if (!*value) return {};
    pugi::xml_document d;
    d.append_child("v").text().set(value);
    return Printed(d, '>', '<');
}

// A missing attribute and an empty one both give "", so code that has to tell them apart checks
// the attribute itself.
std::string AttributeValue(pugi::xml_node e, const char* name) { return DecodeAttribute(e.attribute(name).value()); }

bool IsEntryElement(pugi::xml_node n) {
    return n.type() == pugi::node_element && EqualsNoCase(n.name(), kEntryElement);
}

// What an entry element is known by: its name and path as the reader takes them (bytes
// that are not UTF-8 replaced), so that an entry read from it finds it again.
std::string KeyOf(pugi::xml_node e) {
    auto value = [&](const char* name) { return ZEV::UString::FromLocale(AttributeValue(e, name).c_str()).str(); };
    // The line break keeps the two parts distinct: "ab" with "c" and "a" with "bc" would otherwise
    // give the same key.
    return value("Name") + '\n' + value("Path");
}
// Has to build its text just as the overload for elements does, since keys from the two are
// compared with each other.
std::string KeyOf(const ZEV::Tooling::ReuseLibraryRootNodeEntry& entry) {
    return entry.GetLibraryName().str() + '\n' + entry.GetLibraryPath().str();
}

// An entry element as written by ExportXmlFile; anything else is another's and kept.
std::optional<ZEV::Tooling::ReuseLibraryRootNodeEntry> ParseEntry(pugi::xml_node e) {
    if (!IsEntryElement(e)) return std::nullopt;
    const std::string name = AttributeValue(e, "Name");
    if (name.empty()) return std::nullopt;
    ZEV::Tooling::ReuseLibraryRootNodeEntry entry;
    entry.SetLibraryName(ZEV::UString::FromLocale(name.c_str()));
    entry.SetLibraryPath(ZEV::UString::FromLocale(AttributeValue(e, "Path").c_str()));
    entry.SetDefaultLibraryPath(ZEV::UString::FromLocale(AttributeValue(e, "DefaultPath").c_str()));
    entry.SetLibraryIcon(ZEV::UString::FromLocale(AttributeValue(e, "Icon").c_str()));
    entry.SetCloudAddress(ZEV::UString::FromLocale(AttributeValue(e, "CloudAddress").c_str()));
    std::optional<int> category = ParseInt(AttributeValue(e, "Category").c_str());
    if (!category) return std::nullopt;
    entry.SetCategoryType(*category);
    struct IntField {
        const char* attribute;
        void (ZEV::Tooling::ReuseLibraryRootNodeEntry::*set)(int);
    };
    for (const IntField& f : {IntField{"DataType", &ZEV::Tooling::ReuseLibraryRootNodeEntry::SetLibraryDataType},
                              IntField{"RunEnvironment", &ZEV::Tooling::ReuseLibraryRootNodeEntry::SetRunEnvironment},
                              IntField{"Origin", &ZEV::Tooling::ReuseLibraryRootNodeEntry::SetLibraryOrigin}}) {
        // An absent attribute leaves the entry's default alone; one that is present but malformed
        // rejects the whole entry.
        if (!e.attribute(f.attribute)) continue;
        std::optional<int> v = ParseInt(AttributeValue(e, f.attribute).c_str());
        if (!v) return std::nullopt;
        (entry.*f.set)(*v);
    }
    struct BoolField {
        const char* attribute;
        void (ZEV::Tooling::ReuseLibraryRootNodeEntry::*set)(bool);
    };
    for (const BoolField& f : {BoolField{"Hide", &ZEV::Tooling::ReuseLibraryRootNodeEntry::SetHide},
                               BoolField{"BuildByIndexData", &ZEV::Tooling::ReuseLibraryRootNodeEntry::SetBuildByIndexData}}) {
        if (!e.attribute(f.attribute)) continue;
        std::optional<bool> v = ParseBool(AttributeValue(e, f.attribute).c_str());
        if (!v) return std::nullopt;
        (entry.*f.set)(*v);
    }
    // Names pass through AddApplicationTaskName, so a repeated one is kept once. An empty
    // Application element gives an empty name, which ReadLibraryData takes as "for all
    // applications".
    for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && EqualsNoCase(c.name(), kApplicationElement))
            entry.AddApplicationTaskName(ZEV::UString::FromLocale(DecodeText(c.child_value()).c_str()));
    return entry;
}

// Layout is XML's white space only; any other text (a control character too) is someone's.
bool IsLayoutText(pugi::xml_node n) {
    if (n.type() != pugi::node_pcdata) return false;
    for (const char* p = n.value(); *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') return false;
    return true;
}

// Removes the node with the layout text before it.
void RemoveWithLayout(pugi::xml_node n) {
    pugi::xml_node parent = n.parent();
    if (pugi::xml_node prev = n.previous_sibling(); prev && IsLayoutText(prev)) parent.remove_child(prev);
    parent.remove_child(n);
}

// The entry's attributes as text, in the order they are written.
std::vector<std::pair<const char*, std::string>> AttributesOf(const ZEV::Tooling::ReuseLibraryRootNodeEntry& entry) {
    // Numbers are written in decimal and flags as true or false, the forms ParseInt and ParseBool
    // read back.
    std::vector<std::pair<const char*, std::string>> attributes = {{"Name", entry.GetLibraryName().str()},
            {"Path", entry.GetLibraryPath().str()},
            {"Icon", entry.GetLibraryIcon().str()},
            {"Category", std::to_string(entry.GetCategoryType())},
            {"DataType", std::to_string(entry.GetLibraryDataType())},
            {"RunEnvironment", std::to_string(entry.GetRunEnvironment())},
            {"Origin", std::to_string(entry.GetLibraryOrigin())},
            {"Hide", entry.IsHide() ? "true" : "false"},
            {"BuildByIndexData", entry.GetBuildByIndexData() ? "true" : "false"},
            {"DefaultPath", entry.GetDefaultLibraryPath().str()}};
    // Only cloud libraries have one: other entries keep the attributes they had.
    if (!entry.GetCloudAddress().str().empty()) attributes.emplace_back("CloudAddress", entry.GetCloudAddress().str());
    return attributes;
}

// An existing attribute keeps its place in the element and a new one goes to the end. The value is
// encoded here because saving does not escape.
void SetAttribute(pugi::xml_node e, const char* name, const std::string& value) {
    pugi::xml_attribute a = e.attribute(name);
    if (!a) a = e.append_attribute(name);
    a.set_value(EncodeAttribute(value.c_str()).c_str());
}

// Inserts one indented element per name behind the given node, or at the front when that node is
// null. Moving the position along after each insertion keeps the names in order. An empty name
// becomes an empty element.
void AppendApplications(pugi::xml_node e, pugi::xml_node after, const std::vector<ZEV::UString>& apps) {
    for (const ZEV::UString& app : apps) {
        pugi::xml_node text = after ? e.insert_child_after(pugi::node_pcdata, after) : e.prepend_child(pugi::node_pcdata);
        text.set_value("\n\t\t");
        after = e.insert_child_after(kApplicationElement, text);
        if (!app.empty()) after.text().set(EncodeText(app.c_str()).c_str());
    }
}

void WriteEntry(pugi::xml_node e, const ZEV::Tooling::ReuseLibraryRootNodeEntry& entry) {
    for (const auto& [name, value] : AttributesOf(entry)) SetAttribute(e, name, value);
    AppendApplications(e, e.last_child(), entry.GetApplicationTaskNames());
    // Puts the closing tag on a line of its own; without applications the element has no content
    // and needs none.
    if (!entry.GetApplicationTaskNames().empty()) e.append_child(pugi::node_pcdata).set_value("\n\t");
}

// Writes into the element only what differs from the entry: the rest of the element
// (its other attributes and children, their spelling and order) stays as it is.
void UpdateEntry(pugi::xml_node e, const ZEV::Tooling::ReuseLibraryRootNodeEntry& entry) {
    // An element that does not parse has no earlier state to compare with, so all its attributes
    // are written and its applications are rebuilt.
    const std::optional<ZEV::Tooling::ReuseLibraryRootNodeEntry> was = ParseEntry(e);
    const std::vector<std::pair<const char*, std::string>> now = AttributesOf(entry);
    const std::vector<std::pair<const char*, std::string>> before =
        was ? AttributesOf(*was) : std::vector<std::pair<const char*, std::string>>();
    for (std::size_t i = 0; i < now.size(); ++i)
        if (before.empty() || before[i].second != now[i].second) SetAttribute(e, now[i].first, now[i].second);
    // The comparison respects order, so the same names in another order count as a change and are
    // rewritten.
    if (was && was->GetApplicationTaskNames() == entry.GetApplicationTaskNames()) return;
    // The applications go where the first of them stood.
    pugi::xml_node after = e.last_child();
    bool first = true;
    for (pugi::xml_node c = e.first_child(); c;) {
        // Taken before the node may be removed, because a removed node no longer leads to its
        // sibling.
        pugi::xml_node next = c.next_sibling();
        if (c.type() == pugi::node_element && EqualsNoCase(c.name(), kApplicationElement)) {
            if (first) {
                after = c.previous_sibling();
                // The layout text before the first application is removed together with it, so the
                // insertion point has to step back past it; otherwise it would refer to a deleted
                // node. When nothing stands before it, the point is null and the new names go to
                // the front.
                if (after && IsLayoutText(after)) after = after.previous_sibling();
                first = false;
            }
            RemoveWithLayout(c);
        }
        c = next;
    }
    AppendApplications(e, after, entry.GetApplicationTaskNames());
}

// Returns true only for a document that parses and has the expected root element, with its name
// compared regardless of case. Both failures are reported.
bool Load(pugi::xml_document& doc, const std::string& file) {
    pugi::xml_parse_result r = doc.load_file(file.c_str(), kRawParse, pugi::encoding_utf8);
    if (!r) {
        ERROR_lprintf("Library root entries: cannot read %s: %s at offset %lld\n", file.c_str(), r.description(),
                      static_cast<long long>(r.offset));
        return false;
    }
    if (!EqualsNoCase(doc.document_element().name(), kDocumentElement)) {
        ERROR_lprintf("Library root entries: %s has no %s element\n", file.c_str(), kDocumentElement);
        return false;
    }
    return true;
}

// A value quoted with '\'' in the file may hold '"'; every value is written between '"'.
struct QuoteFixer : pugi::xml_tree_walker {
    bool for_each(pugi::xml_node& n) override {
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            std::string v = a.value();
            if (v.find('"') == std::string::npos) continue;
            // The search resumes 6 characters on, the length of "&quot;", so it continues behind
            // the text just inserted.
            for (std::size_t at = v.find('"'); at != std::string::npos; at = v.find('"', at + 6)) v.replace(at, 1, "&quot;");
            a.set_value(v.c_str());
        }
        return true;
    }
};

// The document's top-level nodes one a line; written beside the file and moved over
// it, so a failed write leaves the old file.
bool Save(pugi::xml_document& doc, const std::string& file) {
    QuoteFixer fixer;
    doc.traverse(fixer);
    std::ostringstream body;
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        n.print(body, "", kRawFormat, pugi::encoding_utf8);
        body << '\n';
    }
    std::error_code ec;
    fs::path target(file);
    // A failure here is not checked separately; opening the temporary file then fails and is
    // reported.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const std::string temp = file + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const std::string text = body.str();
        if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) {
            out.close();
            fs::remove(temp, ec);
            ERROR_lprintf("Library root entries: cannot write %s\n", file.c_str());
            return false;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        ERROR_lprintf("Library root entries: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

}  // namespace

namespace ZEV::Tooling {

// Keeps the names unique and in the order they were first added. The empty name is a valid value.
void ReuseLibraryRootNodeEntry::AddApplicationTaskName(const ZEV::UString& name) {
    if (std::find(m_applications.begin(), m_applications.end(), name) == m_applications.end())
        m_applications.push_back(name);
}

bool ReuseLibraryRootNodeEntry::RemoveApplicationTaskName(const ZEV::UString& name) {
    auto it = std::find(m_applications.begin(), m_applications.end(), name);
    if (it == m_applications.end()) return false;
    m_applications.erase(it);
    return true;
}

// Copies the entries themselves, so the two collections share none. The source positions and keys
// come along, which lets the copy export to the file it was read from and find the same elements.
ReuseLibraryRootNodeEntryCollection::ReuseLibraryRootNodeEntryCollection(const ReuseLibraryRootNodeEntryCollection& other)
    : m_xmlFile(other.m_xmlFile),
      m_applicationName(other.m_applicationName),
      m_dialogDataType(other.m_dialogDataType),
      m_sourceFile(other.m_sourceFile),
      m_sources(other.m_sources) {
    for (const auto& e : other.m_entries) m_entries.push_back(std::make_unique<ReuseLibraryRootNodeEntry>(*e));
}

ReuseLibraryRootNodeEntryCollection& ReuseLibraryRootNodeEntryCollection::operator=(
    const ReuseLibraryRootNodeEntryCollection& other) {
    if (this == &other) return *this;
    // The entries are copied before anything here changes, so an exception while copying leaves
    // this collection as it was. After the swap the old entries are destroyed with the temporary,
    // and pointers to them become invalid.
    ReuseLibraryRootNodeEntryCollection copy(other);
    m_entries.swap(copy.m_entries);
    m_xmlFile = other.m_xmlFile;
    m_applicationName = other.m_applicationName;
    m_dialogDataType = other.m_dialogDataType;
    m_sourceFile = other.m_sourceFile;
    m_sources = other.m_sources;
    return *this;
}

ReuseLibraryRootNodeEntryCollection::~ReuseLibraryRootNodeEntryCollection() = default;

// Drops the entries but keeps the record of what was read. Exporting to the same file afterwards
// therefore removes their elements, while a new read starts the record afresh.
void ReuseLibraryRootNodeEntryCollection::Empty() { m_entries.clear(); }

// The collection owns the entry. The pointer stays valid while others are added, because each
// entry is allocated separately, and ends when the entry is removed. An index out of range gives
// null.
ReuseLibraryRootNodeEntry* ReuseLibraryRootNodeEntryCollection::GetRootNodeEntry(int index) const {
    if (index < 0 || index >= GetRootNodeEntryCount()) return nullptr;
    return m_entries[static_cast<std::size_t>(index)].get();
}

std::vector<ReuseLibraryRootNodeEntry*> ReuseLibraryRootNodeEntryCollection::GetRootNodeEntryByCategory(
    int category, bool visibleOnly) const {
    std::vector<ReuseLibraryRootNodeEntry*> out;
    // Hidden entries are left out only when visibleOnly is set.
    for (const auto& e : m_entries)
        if (e->GetCategoryType() == category && !(visibleOnly && e->IsHide())) out.push_back(e.get());
    return out;
}

// Stores a copy and returns a pointer to it; later changes to the argument do not reach the
// collection.
ReuseLibraryRootNodeEntry* ReuseLibraryRootNodeEntryCollection::AddRootNodeEntry(const ReuseLibraryRootNodeEntry& entry) {
    m_entries.push_back(std::make_unique<ReuseLibraryRootNodeEntry>(entry));
    // A copy of another collection's entry is a new entry here.
    m_entries.back()->m_sourceIndex = -1;
    m_entries.back()->m_sourceKey.clear();
    return m_entries.back().get();
}

// Looks for this very object, not an equal one, so pass a pointer obtained from this collection.
// After true is returned the pointer is no longer valid.
bool ReuseLibraryRootNodeEntryCollection::RemoveLibrary(const ReuseLibraryRootNodeEntry* entry) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [entry](const auto& e) { return e.get() == entry; });
    if (it == m_entries.end()) return false;
    m_entries.erase(it);
    return true;
}

bool ReuseLibraryRootNodeEntryCollection::RemoveRootNodeEntry(int index) {
    if (index < 0 || index >= GetRootNodeEntryCount()) return false;
    m_entries.erase(m_entries.begin() + index);
    return true;
}

// Appends the file's entries to those already held, so reading twice without Empty lists them
// twice. With readAll false, only entries for m_applicationName or for all applications are added.
bool ReuseLibraryRootNodeEntryCollection::ReadLibraryData(bool readAll) {
    // The default file name is stored, not just used once, so the collection keeps it for later
    // calls.
    if (m_xmlFile.empty()) m_xmlFile = ZEV::UString(kvhost::rootentries::SettingsFile());
    const std::string file = m_xmlFile.str();
    std::error_code ec;
    // A missing file counts as an empty list and not as an error.
    if (!fs::exists(file, ec)) return true;
    pugi::xml_document doc;
    if (!Load(doc, file)) return false;
    // A fresh read starts the record of where the entries came from.
    if (m_entries.empty() || m_sourceFile != file) {
        m_sources.clear();
        m_sourceFile = file;
    }
    int index = 0;
    int addedCount = 0;
    for (pugi::xml_node n = doc.document_element().first_child(); n; n = n.next_sibling()) {
        if (!IsEntryElement(n)) continue;
        // Counts all entry elements, including those skipped below, because ExportXmlFile numbers
        // them the same way. With three elements and the second incomplete, the third still gets
        // position 2.
        const int at = index++;
        std::optional<ReuseLibraryRootNodeEntry> entry = ParseEntry(n);
        if (!entry) {
            // Kept in the file, only not shown.
            ERROR_lprintf("Library root entries: %s: entry at offset %lld is incomplete and ignored\n", file.c_str(),
                          static_cast<long long>(n.offset_debug()));
            continue;
        }
        if (!readAll) {
            const auto& apps = entry->GetApplicationTaskNames();
            // An entry with an empty application name belongs to every application. One without
            // any names matches none and shows up only with readAll.
            bool forAll = std::find(apps.begin(), apps.end(), ZEV::UString()) != apps.end();
            // Leaving before the entry is recorded in m_sources means an export does not count it
            // as read.
            if (!forAll && std::find(apps.begin(), apps.end(), m_applicationName) == apps.end()) continue;
        }
        // With a limit of 2, two entries are added and the third throws; the two stay in the
        // collection.
        if (kvhost::rootentries::ReadFailureAfter() == addedCount)
            throw std::runtime_error("library root entries: reading " + file + " failed");
        ++addedCount;
        ReuseLibraryRootNodeEntry* added = AddRootNodeEntry(*entry);
        // Set after adding, because AddRootNodeEntry resets the origin of each entry it stores.
        added->m_sourceIndex = at;
        added->m_sourceKey = KeyOf(n);
        // A repeated read of the same file adds entries again, but each position is recorded once.
        if (std::none_of(m_sources.begin(), m_sources.end(), [at](const Source& s) { return s.index == at; }))
            m_sources.push_back({at, added->m_sourceKey});
    }
    return true;
}

// Merges the collection into the file instead of rewriting it. Though const, it updates the record
// of where the entries came from, so that a further export finds the elements it has just written.
bool ReuseLibraryRootNodeEntryCollection::ExportXmlFile(const ZEV::UString& fileName) const {
    const std::string file = fileName.str();
    if (file.empty()) {
        ERROR_lprintf("Library root entries: no file to write to\n");
        return false;
    }
    pugi::xml_document doc;
    std::error_code ec;
    if (fs::exists(file, ec)) {
        // A file that exists but cannot be understood is left alone; the export fails and does not
        // replace it.
        if (!Load(doc, file)) return false;
    } else {
        pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
        doc.append_child(kDocumentElement);
    }
    pugi::xml_node root = doc.document_element();
    std::vector<pugi::xml_node> elements;
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling())
        if (IsEntryElement(n)) elements.push_back(n);
    std::vector<bool> claimed(elements.size(), false);
    std::vector<std::string> keys;
    keys.reserve(elements.size());
    for (pugi::xml_node n : elements) keys.push_back(KeyOf(n));

    // Into the file the entries came from, each finds its own element again (by its
    // place, else by what it was known by); into another file, by name and path.
    const bool ownFile = file == m_sourceFile;
    // The remembered position counts only when the key there still matches; otherwise the first
    // unclaimed element with that key is taken. If an element in front was deleted meanwhile, an
    // entry remembered at 2 is found at 1. Skipping claimed elements gives two entries with equal
    // keys an element each.
    auto find = [&](int index, const std::string& key) -> int {
        if (index >= 0 && index < static_cast<int>(elements.size()) && !claimed[static_cast<std::size_t>(index)] &&
            keys[static_cast<std::size_t>(index)] == key)
            return index;
        for (std::size_t i = 0; i < elements.size(); ++i)
            if (!claimed[i] && keys[i] == key) return static_cast<int>(i);
        return -1;
    };
    std::vector<pugi::xml_node> written;   // per entry, its element
    written.reserve(m_entries.size());
    for (const auto& e : m_entries) {
        // In the source file the key from the last read or export is used, so a renamed entry
        // still finds its old element and updates it. An entry added since then has position -1
        // and gets a new element.
        const int at = ownFile ? (e->m_sourceIndex >= 0 ? find(e->m_sourceIndex, e->m_sourceKey) : -1)
                               : find(-1, KeyOf(*e));
        if (at >= 0) claimed[static_cast<std::size_t>(at)] = true;
        // A null node marks an entry that needs a new element further down.
        written.push_back(at >= 0 ? elements[static_cast<std::size_t>(at)] : pugi::xml_node());
    }
    // What the collection no longer holds leaves the file; what it never read stays.
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (claimed[i]) continue;
        bool gone = false;
        if (ownFile) {
            for (const Source& s : m_sources) gone = gone || find(s.index, s.key) == static_cast<int>(i);
        } else {
            // In another file, each unmatched element that parses as an entry goes; incomplete
            // ones stay.
            gone = ParseEntry(elements[i]).has_value();
        }
        if (gone) {
            claimed[i] = true;   // found no more
            RemoveWithLayout(elements[i]);
        }
    }
    // New entries follow the last entry element (come first when there is none).
    pugi::xml_node last;
    // Searched only after the removals, so the new entries are not attached to a node that has
    // just been deleted.
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling())
        if (IsEntryElement(n)) last = n;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (written[i]) {
            UpdateEntry(written[i], *m_entries[i]);
            continue;
        }
        pugi::xml_node text = last ? root.insert_child_after(pugi::node_pcdata, last) : root.prepend_child(pugi::node_pcdata);
        text.set_value("\n\t");
        // Moving on to the new element places the next new entry behind it, which keeps the
        // collection's order.
        last = root.insert_child_after(kEntryElement, text);
        WriteEntry(last, *m_entries[i]);
        written[i] = last;
        // When the new entry is the last node, a line break puts the closing tag of the root on
        // its own line.
        if (!last.next_sibling()) root.append_child(pugi::node_pcdata).set_value("\n");
    }
    // The record below changes only after a successful save. After a failure the entries still
    // refer to the file as it was last read or written.
    if (!Save(doc, file)) return false;

    // The file now holds the entries where they were written.
    std::vector<pugi::xml_node> now;
    // Positions are counted again because removals and insertions have shifted them.
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling())
        if (IsEntryElement(n)) now.push_back(n);
    m_sourceFile = file;
    m_sources.clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const int at = static_cast<int>(std::find(now.begin(), now.end(), written[i]) - now.begin());
        m_entries[i]->m_sourceIndex = at;
        // The current name and path become the new key, so a rename that has been written is what
        // the next export looks for.
        m_entries[i]->m_sourceKey = KeyOf(*m_entries[i]);
        m_sources.push_back({at, m_entries[i]->m_sourceKey});
    }
    return true;
}

bool ReadLibraryData(ReuseLibraryRootNodeEntryCollection* collection, bool readAll) {
    return collection && collection->ReadLibraryData(readAll);
}

}  // namespace ZEV::Tooling

// Replaces ${NAME}, $NAME and %NAME% in one pass from left to right. Inserted values are not
// searched again, so a variable whose value contains '$' cannot cause a loop.
ZEV::UString KRU_expand_library_path(const ZEV::UString& path) {
    const std::string& in = path.str();
    std::string out;
    auto value = [](const std::string& name) -> std::optional<std::string> {
        // The environment goes first; the host's own base folder serves only when KVII_BASE_DIR is
        // not set there.
        if (std::optional<std::string> v = kvhost::settings::GetEnv(name.c_str())) return v;
        if (name == "KVII_BASE_DIR") return kvhost::settings::BaseDir();
        return std::nullopt;
    };
    auto isNameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (std::size_t i = 0; i < in.size();) {
        std::size_t nameStart = 0, nameEnd = 0, end = 0;
        // Without a closing brace no name is found, and the '$' and what follows are copied as
        // ordinary text.
        if (in[i] == '$' && i + 1 < in.size() && in[i + 1] == '{') {
            std::size_t close = in.find('}', i + 2);
            if (close != std::string::npos) nameStart = i + 2, nameEnd = close, end = close + 1;
        } else if (in[i] == '$') {
            // The name is the longest run of letters, digits and underscores: "$LIB-2" looks up
            // LIB and keeps "-2".
            std::size_t j = i + 1;
            while (j < in.size() && isNameChar(in[j])) ++j;
            if (j > i + 1) nameStart = i + 1, nameEnd = j, end = j;
        } else if (in[i] == '%') {
            std::size_t close = in.find('%', i + 1);
            // An empty pair "%%" is not a variable. Its first '%' is copied, and the second may
            // then open a name.
            if (close != std::string::npos && close > i + 1) nameStart = i + 1, nameEnd = close, end = close + 1;
        }
        // A reference ends behind its first character, so its end is never 0 and 0 can stand for
        // "none found here".
        if (end != 0) {
            if (std::optional<std::string> v = value(in.substr(nameStart, nameEnd - nameStart))) {
                out += *v;
                i = end;
                continue;
            }
            // An unknown variable is copied whole, both delimiters included. In "%a%b%" with a
            // unknown, the second '%' is therefore not taken as the start of another name.
            out.append(in, i, end - i);
            i = end;
            continue;
        }
        out += in[i++];
    }
    return ZEV::UString(out);
}

void KRU_expand_library_path(const char* path, ZEV::UString* out) {
    if (out) *out = KRU_expand_library_path(ZEV::UString(path));
}

namespace kvhost::rootentries {

std::string SettingsFile() { return kvhost::settings::HomeDir() + "/ReuseLibraryRootNodes.xml"; }

bool AddFolderLibrary(const std::string& name, const std::string& path, const std::string& taskName,
                      int category) {
    LibrarySettings settings;
    settings.category = category;
    // An empty task name is passed on as it is and lists the library for all applications.
    settings.applications.push_back(taskName);
    return AddLibrary(name, path, settings);
}

// Adds one entry to the settings file and returns false, with the file unchanged, for an empty
// name or path, a category below 1, an unreadable file or a library already listed.
bool AddLibrary(const std::string& name, const std::string& path, const LibrarySettings& settings) {
    if (name.empty() || path.empty()) {
        ERROR_lprintf("library add: a library needs a name and a path\n");
        return false;
    }
    if (settings.category < 1) {
        ERROR_lprintf("library add: no library category %d\n", settings.category);
        return false;
    }
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection collection;
    collection.SetXmlFileName(ZEV::UString(SettingsFile()));
    // All entries are read, whatever their application, so that the check for duplicates also
    // covers libraries listed for others.
    if (!collection.ReadLibraryData(true)) return false;
    for (int i = 0; i < collection.GetRootNodeEntryCount(); ++i) {
        const ZEV::Tooling::ReuseLibraryRootNodeEntry* e = collection.GetRootNodeEntry(i);
        // Name and path must both match exactly; the same name with another path is accepted, and
        // so is a second spelling of one path.
        if (e->GetLibraryName().str() == name && e->GetLibraryPath().str() == path) {
            ERROR_lprintf("library add: %s (%s) is already listed\n", name.c_str(), path.c_str());
            return false;
        }
    }
    ZEV::Tooling::ReuseLibraryRootNodeEntry entry;
    entry.SetLibraryName(ZEV::UString(name));
    entry.SetLibraryPath(ZEV::UString(path));
    entry.SetLibraryIcon(ZEV::UString("library"));
    entry.SetCategoryType(settings.category);
    entry.SetLibraryDataType(settings.dataType);
    entry.SetBuildByIndexData(settings.buildByIndexData);
    entry.SetCloudAddress(ZEV::UString(settings.cloudAddress));
    entry.SetRunEnvironment(1);
    entry.SetLibraryOrigin(2);
    for (const std::string& task : settings.applications) entry.AddApplicationTaskName(ZEV::UString(task));
    collection.AddRootNodeEntry(entry);
    // The export loads the file again and merges into it, so entries that were ignored as
    // incomplete are kept.
    return collection.ExportXmlFile(collection.GetXmlFileName());
}

}  // namespace kvhost::rootentries

// Only the name and the path decide; the unnamed parameters have no influence. The message is
// written only on a match and otherwise keeps its content. A null collection gives false.
bool KRUNAV_is_same_library(const ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection,
                            const ZEV::UString& path, const ZEV::UString& name, int /*category*/,
                            const std::vector<ZEV::UString>& /*applications*/, int /*runEnvironment*/,
                            int /*origin*/, const char* /*icon*/, bool /*flag1*/, bool /*flag2*/,
                            const ZEV::UString& /*text*/, ZEV::UString* message) {
    if (!collection) return false;
    for (int i = 0; i < collection->GetRootNodeEntryCount(); ++i) {
        const ZEV::Tooling::ReuseLibraryRootNodeEntry* entry = collection->GetRootNodeEntry(i);
        if (!entry || entry->GetLibraryName() != name || entry->GetLibraryPath() != path) continue;
        if (message) *message = ZEV::UString("The library \"" + name.str() + "\" (" + path.str() + ") is listed already.");
        return true;
    }
    return false;
}
