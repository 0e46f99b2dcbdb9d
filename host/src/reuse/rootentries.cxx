#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace kvhost::rootentries {
namespace {
std::atomic<int> g_readFailureAfter{-1};
}
int ReadFailureAfter() { return g_readFailureAfter; }
void SetReadFailureAfter(int n) { g_readFailureAfter = n; }
}  // namespace kvhost::rootentries

namespace {

constexpr const char* kDocumentElement = "ReuseLibraryRootNodeEntryCollection";
constexpr const char* kEntryElement = "ReuseLibraryRootNodeEntry";
constexpr const char* kApplicationElement = "Application";

bool EqualsNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

std::optional<int> ParseInt(const char* text) {
    if (!text) return std::nullopt;
    const char* end = text + std::char_traits<char>::length(text);
    int value = 0;
    auto [p, ec] = std::from_chars(text, end, value);
    if (ec != std::errc() || p != end || p == text) return std::nullopt;
    return value;
}

std::optional<bool> ParseBool(const char* text) {
    if (!text) return std::nullopt;
    if (EqualsNoCase(text, "true") || EqualsNoCase(text, "1")) return true;
    if (EqualsNoCase(text, "false") || EqualsNoCase(text, "0")) return false;
    return std::nullopt;
}

// An entry element as written by ExportXmlFile; anything else is another's and kept.
std::optional<ZEV::Tooling::ReuseLibraryRootNodeEntry> ParseEntry(pugi::xml_node e) {
    if (e.type() != pugi::node_element || !EqualsNoCase(e.name(), kEntryElement)) return std::nullopt;
    const char* name = e.attribute("Name").value();
    if (!*name) return std::nullopt;
    ZEV::Tooling::ReuseLibraryRootNodeEntry entry;
    entry.SetLibraryName(ZEV::UString::FromLocale(name));
    entry.SetLibraryPath(ZEV::UString::FromLocale(e.attribute("Path").value()));
    entry.SetDefaultLibraryPath(ZEV::UString::FromLocale(e.attribute("DefaultPath").value()));
    entry.SetLibraryIcon(ZEV::UString::FromLocale(e.attribute("Icon").value()));
    std::optional<int> category = ParseInt(e.attribute("Category").value());
    if (!category) return std::nullopt;
    entry.SetCategoryType(*category);
    struct IntField {
        const char* attribute;
        void (ZEV::Tooling::ReuseLibraryRootNodeEntry::*set)(int);
    };
    for (const IntField& f : {IntField{"DataType", &ZEV::Tooling::ReuseLibraryRootNodeEntry::SetLibraryDataType},
                              IntField{"RunEnvironment", &ZEV::Tooling::ReuseLibraryRootNodeEntry::SetRunEnvironment},
                              IntField{"Origin", &ZEV::Tooling::ReuseLibraryRootNodeEntry::SetLibraryOrigin}}) {
        pugi::xml_attribute a = e.attribute(f.attribute);
        if (!a) continue;
        std::optional<int> v = ParseInt(a.value());
        if (!v) return std::nullopt;
        (entry.*f.set)(*v);
    }
    struct BoolField {
        const char* attribute;
        void (ZEV::Tooling::ReuseLibraryRootNodeEntry::*set)(bool);
    };
    for (const BoolField& f : {BoolField{"Hide", &ZEV::Tooling::ReuseLibraryRootNodeEntry::SetHide},
                               BoolField{"BuildByIndexData", &ZEV::Tooling::ReuseLibraryRootNodeEntry::SetBuildByIndexData}}) {
        pugi::xml_attribute a = e.attribute(f.attribute);
        if (!a) continue;
        std::optional<bool> v = ParseBool(a.value());
        if (!v) return std::nullopt;
        (entry.*f.set)(*v);
    }
    for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && EqualsNoCase(c.name(), kApplicationElement))
            entry.AddApplicationTaskName(ZEV::UString::FromLocale(c.child_value()));
    return entry;
}

bool IsLayoutText(pugi::xml_node n) {
    if (n.type() != pugi::node_pcdata) return false;
    for (const char* p = n.value(); *p; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p))) return false;
    return true;
}

void WriteEntry(pugi::xml_node e, const ZEV::Tooling::ReuseLibraryRootNodeEntry& entry) {
    e.append_attribute("Name") = entry.GetLibraryName().c_str();
    e.append_attribute("Path") = entry.GetLibraryPath().c_str();
    e.append_attribute("Icon") = entry.GetLibraryIcon().c_str();
    e.append_attribute("Category") = entry.GetCategoryType();
    e.append_attribute("DataType") = entry.GetLibraryDataType();
    e.append_attribute("RunEnvironment") = entry.GetRunEnvironment();
    e.append_attribute("Origin") = entry.GetLibraryOrigin();
    e.append_attribute("Hide") = entry.IsHide() ? "true" : "false";
    e.append_attribute("BuildByIndexData") = entry.GetBuildByIndexData() ? "true" : "false";
    e.append_attribute("DefaultPath") = entry.GetDefaultLibraryPath().c_str();
    for (const ZEV::UString& app : entry.GetApplicationTaskNames()) {
        e.append_child(pugi::node_pcdata).set_value("\n\t\t");
        e.append_child(kApplicationElement).text().set(app.c_str());
    }
    if (!entry.GetApplicationTaskNames().empty()) e.append_child(pugi::node_pcdata).set_value("\n\t");
}

bool Load(pugi::xml_document& doc, const std::string& file) {
    pugi::xml_parse_result r = doc.load_file(file.c_str(), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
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

}  // namespace

namespace ZEV::Tooling {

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

ReuseLibraryRootNodeEntryCollection::ReuseLibraryRootNodeEntryCollection(const ReuseLibraryRootNodeEntryCollection& other)
    : m_xmlFile(other.m_xmlFile), m_applicationName(other.m_applicationName), m_dialogDataType(other.m_dialogDataType) {
    for (const auto& e : other.m_entries) m_entries.push_back(std::make_unique<ReuseLibraryRootNodeEntry>(*e));
}

ReuseLibraryRootNodeEntryCollection& ReuseLibraryRootNodeEntryCollection::operator=(
    const ReuseLibraryRootNodeEntryCollection& other) {
    if (this == &other) return *this;
    ReuseLibraryRootNodeEntryCollection copy(other);
    m_entries.swap(copy.m_entries);
    m_xmlFile = other.m_xmlFile;
    m_applicationName = other.m_applicationName;
    m_dialogDataType = other.m_dialogDataType;
    return *this;
}

ReuseLibraryRootNodeEntryCollection::~ReuseLibraryRootNodeEntryCollection() = default;

void ReuseLibraryRootNodeEntryCollection::Empty() { m_entries.clear(); }

ReuseLibraryRootNodeEntry* ReuseLibraryRootNodeEntryCollection::GetRootNodeEntry(int index) const {
    if (index < 0 || index >= GetRootNodeEntryCount()) return nullptr;
    return m_entries[static_cast<std::size_t>(index)].get();
}

std::vector<ReuseLibraryRootNodeEntry*> ReuseLibraryRootNodeEntryCollection::GetRootNodeEntryByCategory(
    int category, bool visibleOnly) const {
    std::vector<ReuseLibraryRootNodeEntry*> out;
    for (const auto& e : m_entries)
        if (e->GetCategoryType() == category && !(visibleOnly && e->IsHide())) out.push_back(e.get());
    return out;
}

ReuseLibraryRootNodeEntry* ReuseLibraryRootNodeEntryCollection::AddRootNodeEntry(const ReuseLibraryRootNodeEntry& entry) {
    m_entries.push_back(std::make_unique<ReuseLibraryRootNodeEntry>(entry));
    return m_entries.back().get();
}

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

bool ReuseLibraryRootNodeEntryCollection::ReadLibraryData(bool readAll) {
    if (m_xmlFile.empty()) m_xmlFile = ZEV::UString(kvhost::rootentries::SettingsFile());
    const std::string file = m_xmlFile.str();
    std::error_code ec;
    if (!fs::exists(file, ec)) return true;
    pugi::xml_document doc;
    if (!Load(doc, file)) return false;
    int added = 0;
    for (pugi::xml_node n = doc.document_element().first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element || !EqualsNoCase(n.name(), kEntryElement)) continue;
        std::optional<ReuseLibraryRootNodeEntry> entry = ParseEntry(n);
        if (!entry) {
            // Kept in the file (it is not rewritten), only not shown.
            ERROR_lprintf("Library root entries: %s: entry at offset %lld is incomplete and ignored\n", file.c_str(),
                          static_cast<long long>(n.offset_debug()));
            continue;
        }
        if (!readAll) {
            const auto& apps = entry->GetApplicationTaskNames();
            bool forAll = std::find(apps.begin(), apps.end(), ZEV::UString()) != apps.end();
            if (!forAll && std::find(apps.begin(), apps.end(), m_applicationName) == apps.end()) continue;
        }
        if (kvhost::rootentries::ReadFailureAfter() == added)
            throw std::runtime_error("library root entries: reading " + file + " failed");
        AddRootNodeEntry(*entry);
        ++added;
    }
    return true;
}

bool ReuseLibraryRootNodeEntryCollection::ExportXmlFile(const ZEV::UString& fileName) const {
    const std::string file = fileName.str();
    if (file.empty()) {
        ERROR_lprintf("Library root entries: no file to write to\n");
        return false;
    }
    pugi::xml_document doc;
    std::error_code ec;
    if (fs::exists(file, ec)) {
        if (!Load(doc, file)) return false;
    } else {
        doc.append_child(kDocumentElement);
    }
    pugi::xml_node root = doc.document_element();

    // The entries go where the first one stood (first when there was none); an
    // entry's layout text goes with it.
    pugi::xml_node before;   // null: at the start
    bool placed = false;
    for (pugi::xml_node n = root.first_child(); n;) {
        pugi::xml_node next = n.next_sibling();
        if (ParseEntry(n)) {
            pugi::xml_node prev = n.previous_sibling();
            if (prev && IsLayoutText(prev)) {
                root.remove_child(prev);
                prev = n.previous_sibling();
            }
            if (!placed) {
                before = prev;
                placed = true;
            }
            root.remove_child(n);
        }
        n = next;
    }
    pugi::xml_node at = before;
    for (const auto& e : m_entries) {
        pugi::xml_node text = at ? root.insert_child_after(pugi::node_pcdata, at) : root.prepend_child(pugi::node_pcdata);
        text.set_value("\n\t");
        at = root.insert_child_after(kEntryElement, text);
        WriteEntry(at, *e);
    }
    if (at && !at.next_sibling()) root.append_child(pugi::node_pcdata).set_value("\n");

    fs::path target(file);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Written beside the file and moved over it: a failed write leaves the old file.
    const std::string temp = file + ".tmp";
    if (!doc.save_file(temp.c_str(), "", pugi::format_raw, pugi::encoding_utf8)) {
        fs::remove(temp, ec);
        ERROR_lprintf("Library root entries: cannot write %s\n", file.c_str());
        return false;
    }
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        ERROR_lprintf("Library root entries: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

bool ReadLibraryData(ReuseLibraryRootNodeEntryCollection* collection, bool readAll) {
    return collection && collection->ReadLibraryData(readAll);
}

}  // namespace ZEV::Tooling

ZEV::UString KRU_expand_library_path(const ZEV::UString& path) {
    const std::string& in = path.str();
    std::string out;
    auto value = [](const std::string& name) -> std::optional<std::string> {
        if (std::optional<std::string> v = kvhost::settings::GetEnv(name.c_str())) return v;
        if (name == "KVII_BASE_DIR") return kvhost::settings::BaseDir();
        return std::nullopt;
    };
    auto isNameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (std::size_t i = 0; i < in.size();) {
        std::size_t nameStart = 0, nameEnd = 0, end = 0;
        if (in[i] == '$' && i + 1 < in.size() && in[i + 1] == '{') {
            std::size_t close = in.find('}', i + 2);
            if (close != std::string::npos) nameStart = i + 2, nameEnd = close, end = close + 1;
        } else if (in[i] == '$') {
            std::size_t j = i + 1;
            while (j < in.size() && isNameChar(in[j])) ++j;
            if (j > i + 1) nameStart = i + 1, nameEnd = j, end = j;
        } else if (in[i] == '%') {
            std::size_t close = in.find('%', i + 1);
            if (close != std::string::npos && close > i + 1) nameStart = i + 1, nameEnd = close, end = close + 1;
        }
        if (end != 0) {
            if (std::optional<std::string> v = value(in.substr(nameStart, nameEnd - nameStart))) {
                out += *v;
                i = end;
                continue;
            }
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

bool AddFolderLibrary(const std::string& name, const std::string& path) {
    if (name.empty() || path.empty()) {
        ERROR_lprintf("library add: a library needs a name and a path\n");
        return false;
    }
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection collection;
    collection.SetXmlFileName(ZEV::UString(SettingsFile()));
    if (!collection.ReadLibraryData(true)) return false;
    for (int i = 0; i < collection.GetRootNodeEntryCount(); ++i) {
        const ZEV::Tooling::ReuseLibraryRootNodeEntry* e = collection.GetRootNodeEntry(i);
        if (e->GetLibraryName().str() == name && e->GetLibraryPath().str() == path) {
            ERROR_lprintf("library add: %s (%s) is already listed\n", name.c_str(), path.c_str());
            return false;
        }
    }
    ZEV::Tooling::ReuseLibraryRootNodeEntry entry;
    entry.SetLibraryName(ZEV::UString(name));
    entry.SetLibraryPath(ZEV::UString(path));
    entry.SetLibraryIcon(ZEV::UString("library"));
    entry.SetCategoryType(2);
    entry.SetRunEnvironment(1);
    entry.SetLibraryOrigin(2);
    entry.AddApplicationTaskName(ZEV::UString());
    collection.AddRootNodeEntry(entry);
    return collection.ExportXmlFile(collection.GetXmlFileName());
}

}  // namespace kvhost::rootentries
