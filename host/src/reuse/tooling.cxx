/*
 * Reads libraries of standard parts from a JSON file in the library's folder and answers lookups
 * in them by catalog, classification and title. GetLibrary looks among registered libraries, then
 * among those already read, and only then calls Load, which lets Reader fill catalogs and records.
 * Catalogs hold positions in the record list, so the two have to change together; Index builds the
 * title lookups from the records when they are next needed. The rest keeps session state, such as
 * the current dialog class, and UIFW_launch_command turns it into a logged command. Reset drops
 * all of this, and with it the libraries that GetLibrary handed out.
 */
#include <kvhost/reuse/tooling.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/reuse/rootentries.hxx>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

namespace {
using ZEV::Tooling::SingleStandardPartInformation;
using ZEV::Tooling::StandardPartClientData;
using Key = std::tuple<int, int, std::string, std::string>;

constexpr const char* kFileName = "tooling_library.json";

// Registered libraries under their exact key of wizard type, data type, name and path. Map entries
// do not move when others are added, so the pointers GetLibrary gives out stay good until Reset
// clears the map.
std::map<Key, StandardPartClientData>& Libraries() {
    static std::map<Key, StandardPartClientData> libraries;
    return libraries;
}
// Libraries read from their folder's file. A library lives where its own path says
// (the folder it was read from while that is empty): one whose path was reset is
// found at its new path only.
std::vector<std::unique_ptr<StandardPartClientData>>& ReadLibraries() {
    // Held by pointer, so a library keeps its address when the vector grows and callers can go on
    // using what GetLibrary gave them.
    static std::vector<std::unique_ptr<StandardPartClientData>> libraries;
    return libraries;
}
// Folders whose file could not be read.
std::map<std::string, bool>& Unreadable() {
    static std::map<std::string, bool> folders;
    return folders;
}
// Expands the path and drops trailing separators, so that, with / as the separator, /lib/ and /lib
// name one library. The last remaining character is kept, which leaves a lone / whole.
std::string Folder(const std::string& path) {
    std::string folder = KRU_expand_library_path(ZEV::UString(path)).str();
    while (folder.size() > 1 && folder.back() == CFI_DIRECTORY_SEPARATOR_CHAR) folder.pop_back();
    return folder;
}
std::map<std::pair<int, int>, std::string>& ManagedPaths() {
    static std::map<std::pair<int, int>, std::string> paths;
    return paths;
}
int g_unitSwitches = 0;
int g_wizardType = 0;
std::string g_currentClass;
void* g_currentObject = nullptr;
bool g_sessionPmi = true;
std::vector<kvhost::tooling::Command> g_commands;
std::function<void()> g_commandAction;
// Does nothing; it exists so that LDR_find_symbol_tol has a real function address to return.
void InitialProjectDialog(void*) {}

// The character in between keeps the names apart: without it, catalog AB with title C and catalog
// A with title BC would share one key.
std::string TitleKey(const std::string& catalog, const std::string& title) { return catalog + '\x1f' + title; }
std::string ClassKey(const std::string& catalog, const std::string& classification, const std::string& title) {
    return catalog + '\x1f' + classification + '\x1f' + title;
}

// A path of the fixture that stays inside the library folder, made absolute; empty
// when it leaves the folder.
bool Inside(const std::string& folder, const std::string& relative, std::string& out) {
    // An empty path is accepted and stays empty, so a part that leaves out one of its files does
    // not fail here.
    if (relative.empty()) {
        out.clear();
        return true;
    }
    if (relative[0] == CFI_DIRECTORY_SEPARATOR_CHAR) return false;
    // Most paths name no "." or ".." at all: joined as they are.
    if (relative.find("..") == std::string::npos && relative.find("./") == std::string::npos &&
        relative.find("//") == std::string::npos) {
        out = folder + CFI_DIRECTORY_SEPARATOR + relative;
        return true;
    }
    namespace fs = std::filesystem;
    // Works on the text alone, so the file need not exist. In folder /lib, a/../b.prt becomes
    // /lib/b.prt and passes, while a/../../b.prt becomes /b.prt, which seen from /lib is ../b.prt,
    // and is refused. A name such as a..b also takes this way and passes.
    const fs::path base = fs::path(folder).lexically_normal();
    const fs::path rel(relative);
    if (rel.is_absolute()) return false;
    const fs::path full = (base / rel).lexically_normal();
    const fs::path back = full.lexically_relative(base);
    if (back.empty() || *back.begin() == "..") return false;
    out = full.string();
    return true;
}

// Turns the JSON of one library file into catalogs and records and logs what it leaves out. Load
// has to set both members first: `file` names the library in log lines, `folder` is the bound that
// paths are checked against.
struct Reader {
    std::string file;
    std::string folder;

    // A missing member counts as empty text and succeeds; only a member of another type fails.
    // `where` is put straight before the member's name in the log line, so it has to end with its
    // own dot.
    bool String(const nlohmann::json& o, const char* member, std::string& out, const std::string& where) const {
        auto it = o.find(member);
        if (it == o.end()) {
            out.clear();
            return true;
        }
        if (!it->is_string()) {
            ERROR_lprintf("tooling library %s: %s%s is not a string\n", file.c_str(), where.c_str(), member);
            return false;
        }
        out = it->get<std::string>();
        return true;
    }

    // A part's fields; `list` and `index` name it in a log line (made only then).
    template <class ListName>
    bool Part(const nlohmann::json& p, const std::string& catalog, const std::string& classification,
              const ListName& list, std::size_t index, SingleStandardPartInformation& r) const {
        auto where = [&] { return list() + "[" + std::to_string(index) + "]"; };
        if (!p.is_object()) {
            ERROR_lprintf("tooling library %s: %s is not an object\n", file.c_str(), where().c_str());
            return false;
        }
        std::string path, partFile, second;
        const char* bad = nullptr;
        // Leaves `out` as it was when the member is missing, and notes the name of a wrongly typed
        // one. The chain of calls below stops at the first failure, so `bad` is set whenever the
        // log line uses it.
        auto text = [&](const char* member, std::string& out) {
            auto it = p.find(member);
            if (it == p.end()) return true;
            if (!it->is_string()) {
                bad = member;
                return false;
            }
            out = it->get_ref<const std::string&>();
            return true;
        };
        if (!text("title", r.title) || !text("path", path) || !text("partFile", partFile) ||
            !text("secondPartFile", second)) {
            ERROR_lprintf("tooling library %s: %s.%s is not a string\n", file.c_str(), where().c_str(), bad);
            return false;
        }
        if (auto it = p.find("storage"); it != p.end()) {
            if (!it->is_number_integer()) {
                ERROR_lprintf("tooling library %s: %s.storage is not an integer\n", file.c_str(), where().c_str());
                return false;
            }
            r.storage = it->get<int>();
        }
        // The server's parts (storage 3 and 4) are named as the server names them.
        const bool managed = r.storage == 3 || r.storage == 4;
        // Both file names are taken over as written, with no folder put before them. `path` still
        // goes through Inside for these parts.
        if (managed) {
            r.partFile = partFile;
            r.secondPartFile = second;
        }
        if (!Inside(folder, path, r.path) || (!managed && !Inside(folder, partFile, r.partFile)) ||
            (!managed && !Inside(folder, second, r.secondPartFile))) {
            ERROR_lprintf("tooling library %s: %s names a file outside the library folder: left out\n", file.c_str(),
                          where().c_str());
            return false;
        }
        r.catalog = catalog;
        r.classification = classification;
        return true;
    }

    // The parts of one list (of the catalog at `where`, or of its classification
    // `classes`[index]); a bad part is left out.
    void Parts(const nlohmann::json& list, const std::string& catalog, const std::string& classification,
               const std::string& where, const char* classes, std::size_t index,
               std::vector<SingleStandardPartInformation>& records, std::vector<std::size_t>& indices) const {
        // Grown geometrically: a library of many small lists stays linear.
        if (records.capacity() < records.size() + list.size())
            records.reserve(std::max(records.size() + list.size(), 2 * records.capacity()));
        indices.reserve(indices.size() + list.size());
        // The list's name is put together at the first bad part and reused for later ones, so a
        // list without errors costs no string work. In the third classification of the first
        // metric catalog it is metric.catalogs[0].classifications[2].parts, and Part adds the
        // entry, such as [5].
        const std::string* lastName = nullptr;
        std::string listName;
        auto name = [&]() -> const std::string& {
            if (!lastName) {
                listName = classes ? where + "." + classes + "[" + std::to_string(index) + "].parts" : where + ".parts";
                lastName = &listName;
            }
            return listName;
        };
        for (std::size_t i = 0; i < list.size(); ++i) {
            // The record is filled in place and dropped again if it is bad. Its position is noted
            // only when it is kept, so bad entries leave no gap: if the second of three parts is
            // bad and `records` was empty, it ends with two records and `indices` with 0 and 1.
            records.emplace_back();
            if (Part(list[i], catalog, classification, name, i, records.back())) {
                indices.push_back(records.size() - 1);
            } else {
                records.pop_back();
            }
        }
    }

    // One unit system; a catalog with a wrongly typed member is left out.
    void DataSet(const nlohmann::json& doc, const char* unitName, std::vector<StandardPartClientData::Catalog>& catalogs,
                 std::vector<SingleStandardPartInformation>& records) const {
        // A file need not hold both unit systems: a missing one leaves its catalogs and records
        // empty, without a log line.
        auto set = doc.find(unitName);
        if (set == doc.end()) return;
        const std::string base = unitName;
        if (!set->is_object() || !set->contains("catalogs") || !(*set)["catalogs"].is_array()) {
            ERROR_lprintf("tooling library %s: %s.catalogs is not a list\n", file.c_str(), unitName);
            return;
        }
        const nlohmann::json& list = (*set)["catalogs"];
        for (std::size_t c = 0; c < list.size(); ++c) {
            const std::string where = base + ".catalogs[" + std::to_string(c) + "]";
            const nlohmann::json& j = list[c];
            StandardPartClientData::Catalog catalog;
            auto bad = [&](const char* member) {
                ERROR_lprintf("tooling library %s: %s.%s is wrongly typed: catalog left out\n", file.c_str(),
                              where.c_str(), member);
            };
            if (!j.is_object()) {
                ERROR_lprintf("tooling library %s: %s is not an object: left out\n", file.c_str(), where.c_str());
                continue;
            }
            if (!String(j, "name", catalog.name, where + ".") || catalog.name.empty()) {
                bad("name");
                continue;
            }
            if (!String(j, "registerFile", catalog.registerFile, where + ".")) {
                bad("registerFile");
                continue;
            }
            // Only the text before the first :: is checked as a file, so a.reg::b is tested as
            // a.reg. The joined path is thrown away and the member stays as the file has it. A
            // file outside the folder costs the catalog this member only; the catalog itself is
            // kept.
            if (std::string joined; !Inside(folder, catalog.registerFile.substr(0, catalog.registerFile.find("::")), joined)) {
                // Its folder is what "Open Source Folder" shows: none outside the library.
                ERROR_lprintf("tooling library %s: %s.registerFile names a file outside the library folder: left out\n",
                              file.c_str(), where.c_str());
                catalog.registerFile.clear();
            }
            if (auto v = j.find("visibility"); v != j.end()) {
                if (!v->is_number_integer()) {
                    bad("visibility");
                    continue;
                }
                catalog.visibility = v->get<int>();
            }
            auto classes = j.find("classifications");
            auto parts = j.find("parts");
            // Both lists are checked for their type before any record is added, so leaving at
            // these two tests has nothing to take back.
            if ((classes != j.end() && !classes->is_array())) {
                bad("classifications");
                continue;
            }
            if (parts != j.end() && !parts->is_array()) {
                bad("parts");
                continue;
            }
            bool ok = true;
            // The catalog's parts go straight into the records; a bad catalog takes them out again.
            const std::size_t offset = records.size();
            // Classifications are read first, so their parts stand before the catalog's own in
            // `records`. One wrongly typed classification costs the whole catalog, while a bad
            // part costs only itself.
            if (classes != j.end()) {
                for (std::size_t k = 0; k < classes->size() && ok; ++k) {
                    const nlohmann::json& cj = (*classes)[k];
                    StandardPartClientData::Classification cl;
                    auto cparts = cj.is_object() ? cj.find("parts") : cj.end();
                    if (!cj.is_object() || !String(cj, "name", cl.name, where + ".classifications[" + std::to_string(k) + "].") ||
                        (cparts != cj.end() && !cparts->is_array())) {
                        ERROR_lprintf("tooling library %s: %s.classifications[%zu] is wrongly typed: catalog left out\n",
                                      file.c_str(), where.c_str(), k);
                        ok = false;
                        break;
                    }
                    if (cparts != cj.end())
                        Parts(*cparts, catalog.name, cl.name, where, "classifications", k, records, cl.parts);
                    catalog.classifications.push_back(std::move(cl));
                }
            }
            if (!ok) {
                // Records are only added at the end, so cutting back to `offset` leaves the
                // positions held by earlier catalogs valid. Left in place, the parts of a rejected
                // catalog would still be found by title, because Index goes through all records.
                records.erase(records.begin() + static_cast<std::ptrdiff_t>(offset), records.end());
                continue;
            }
            // These parts get an empty classification, and a lookup by catalog, classification and
            // title finds them under that empty name.
            if (parts != j.end()) Parts(*parts, catalog.name, "", where, nullptr, 0, records, catalog.parts);
            catalogs.push_back(std::move(catalog));
        }
    }
};

// Reads the folder's file into `library` and returns whether that worked. The checks on the file
// as a whole come before the first change, so on false `library` is as it was. A bad catalog or
// part is only left out, and the result is still true.
bool Load(const std::string& folder, StandardPartClientData& library) {
    Reader reader;
    reader.folder = folder;
    reader.file = folder + CFI_DIRECTORY_SEPARATOR + kFileName;
    std::ifstream in(reader.file, std::ios::binary);
    if (!in) {
        ERROR_lprintf("tooling library %s: cannot be read\n", reader.file.c_str());
        return false;
    }
    std::string text;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // The text is cut to the count really read, in case fewer bytes arrive than the size promised.
    // A stream that reports no size, or zero, is read character by character up to its end.
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), size);
        text.resize(static_cast<std::size_t>(in.gcount()));
    } else {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The last argument turns exceptions off: a syntax error gives a discarded value instead,
    // which the next test catches.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        ERROR_lprintf("tooling library %s: not a JSON object\n", reader.file.c_str());
        return false;
    }
    auto marker = doc.find("kvhostTooling");
    if (marker == doc.end() || !marker->is_number_integer() || marker->get<int>() != 1) {
        ERROR_lprintf("tooling library %s: kvhostTooling is not 1\n", reader.file.c_str());
        return false;
    }
    std::string unitName = "metric";
    if (auto u = doc.find("unit"); u != doc.end()) {
        if (!u->is_string() || (u->get<std::string>() != "metric" && u->get<std::string>() != "inch")) {
            ERROR_lprintf("tooling library %s: unit is neither \"metric\" nor \"inch\"\n", reader.file.c_str());
            return false;
        }
        unitName = u->get<std::string>();
    }
    bool colon = false;
    if (auto c = doc.find("colonIds"); c != doc.end()) {
        if (!c->is_boolean()) {
            ERROR_lprintf("tooling library %s: colonIds is not true or false\n", reader.file.c_str());
            return false;
        }
        colon = c->get<bool>();
    }
    library.clear();
    library.folder = folder;
    library.colonIds = colon;
    // The file's own unit becomes the current set, and the other one goes into the spare set that
    // SwitchLibraryUnit swaps in. With `unit` given as inch, the library gets unit 1, its inch
    // catalogs are current and its metric ones spare.
    const bool inch = unitName == "inch";
    library.unit = inch ? 1 : 0;
    reader.DataSet(doc, inch ? "inch" : "metric", library.catalogs, library.records);
    reader.DataSet(doc, inch ? "metric" : "inch", library.otherCatalogs, library.otherRecords);
    return true;
}

}  // namespace

namespace ZEV::Tooling {

// ---- a library ------------------------------------------------------------------------------

void StandardPartClientData::Index() const {
    // The lookups count as current while the number of records and their storage address are
    // unchanged. The number alone would miss a list replaced by another of equal length. Code that
    // changes a title or catalog in place has to mark the index stale by setting m_indexed to -1,
    // as clear does.
    if (m_indexed == records.size() && m_indexedData == records.data()) return;
    m_byTitle.clear();
    m_byClassTitle.clear();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const SingleStandardPartInformation& r = records[i];
        m_byTitle.emplace(TitleKey(r.catalog, r.title), i);
        const std::string key = ClassKey(r.catalog, r.classification, r.title);
        // A repeated key is ambiguous: no record answers it.
        auto [it, fresh] = m_byClassTitle.emplace(key, i);
        // The largest index serves as the mark. A third record with the same key finds the entry
        // again and sets the same mark, so the number of repeats makes no difference.
        if (!fresh) it->second = static_cast<std::size_t>(-1);
    }
    m_indexed = records.size();
    m_indexedData = records.data();
}

// If a name is repeated, the first catalog wins. The pointer leads into `catalogs`, so it must not
// be kept across a change of that vector, such as a reload or a unit switch.
const StandardPartClientData::Catalog* StandardPartClientData::CatalogOf(const std::string& name) const {
    for (const Catalog& c : catalogs)
        if (c.name == name) return &c;
    return nullptr;
}

std::vector<ZEV::UString> StandardPartClientData::GetCatalogNames() const {
    std::vector<ZEV::UString> names;
    names.reserve(catalogs.size());
    for (const Catalog& c : catalogs) names.emplace_back(c.name);
    return names;
}

// An unknown catalog gives 0, the same answer as a catalog whose visibility is 0.
int StandardPartClientData::GetCatalogVisibilty(const ZEV::UString& catalog) const {
    const Catalog* c = CatalogOf(catalog.str());
    return c ? c->visibility : 0;
}

std::vector<ZEV::UString> StandardPartClientData::GetClassficationsOfCatalog(const ZEV::UString& catalog) const {
    std::vector<ZEV::UString> names;
    if (const Catalog* c = CatalogOf(catalog.str()))
        for (const Classification& cl : c->classifications) names.emplace_back(cl.name);
    return names;
}

// Uses the first classification of that name and ignores later ones. Its parts are positions in
// `records`, so titles come in the order of the file. An unknown catalog or classification gives
// an empty list.
std::vector<ZEV::UString> StandardPartClientData::GetStandardPartTitlesByDetailClassification(
    const ZEV::UString& catalog, const ZEV::UString& classification) const {
    std::vector<ZEV::UString> titles;
    const Catalog* c = CatalogOf(catalog.str());
    if (!c) return titles;
    for (const Classification& cl : c->classifications) {
        if (cl.name != classification.str()) continue;
        titles.reserve(cl.parts.size());
        for (std::size_t i : cl.parts) titles.emplace_back(records[i].title);
        break;
    }
    return titles;
}

// An empty classification asks for the parts listed directly under the catalog, not for those of
// all its classifications. Each call is counted, whichever way it goes; direct calls to the method
// for one classification are not.
std::vector<ZEV::UString> StandardPartClientData::GetStandardPartTitles(const ZEV::UString& catalog,
                                                                        const ZEV::UString& classification) const {
    ++ownTitleCalls;
    if (!classification.empty()) return GetStandardPartTitlesByDetailClassification(catalog, classification);
    std::vector<ZEV::UString> titles;
    if (const Catalog* c = CatalogOf(catalog.str()))
        for (std::size_t i : c->parts) titles.emplace_back(records[i].title);
    return titles;
}

// Answers only when exactly one entry has this catalog and title. With none or several it returns
// false and leaves `record` alone; the form that also takes a classification can then tell parts
// with equal titles apart.
bool StandardPartClientData::FindMatchedSingleStandardPartRecord(const ZEV::UString& catalog,
                                                                 const ZEV::UString& title,
                                                                 SingleStandardPartInformation& record) const {
    Index();
    auto [first, last] = m_byTitle.equal_range(TitleKey(catalog.str(), title.str()));
    if (first == last || std::next(first) != last) return false;
    record = records[first->second];
    return true;
}

// A key shared by several records is refused just like an unknown one, and `record` is left alone
// in both cases.
bool StandardPartClientData::FindMatchedSingleStandardPartRecord(const ZEV::UString& catalog,
                                                                 const ZEV::UString& classification,
                                                                 const ZEV::UString& title,
                                                                 SingleStandardPartInformation& record) const {
    Index();
    auto it = m_byClassTitle.find(ClassKey(catalog.str(), classification.str(), title.str()));
    if (it == m_byClassTitle.end() || it->second == static_cast<std::size_t>(-1)) return false;
    record = records[it->second];
    return true;
}

// Less strict than the record lookups: a title that occurs more than once still gets the
// classification of one of its records. Empty text can mean an unknown title as well as a part
// directly under the catalog.
ZEV::UString StandardPartClientData::GetClassificationOfStandard(const ZEV::UString& catalog,
                                                                 const ZEV::UString& title) const {
    Index();
    auto it = m_byTitle.find(TitleKey(catalog.str(), title.str()));
    return it == m_byTitle.end() ? ZEV::UString() : ZEV::UString(records[it->second].classification);
}

ZEV::UString StandardPartClientData::GetRegisterFileOfCatalog(const ZEV::UString& catalog) const {
    const Catalog* c = CatalogOf(catalog.str());
    return c ? ZEV::UString(c->registerFile) : ZEV::UString();
}

// An empty name or one that starts with the separator comes back unchanged. Others are put under
// libraryPath, or under the folder the library was read from while that is empty: with folder
// /lib, a.prt becomes /lib/a.prt. If both are empty, the name also stays as it is.
ZEV::UString StandardPartClientData::MergeFileSpecificationWithLibraryPath(const ZEV::UString& file) const {
    if (file.empty() || file.str()[0] == CFI_DIRECTORY_SEPARATOR_CHAR) return file;
    const std::string base = !libraryPath.empty() ? libraryPath.str() : folder;
    if (base.empty()) return file;
    return ZEV::UString(base + CFI_DIRECTORY_SEPARATOR + file.str());
}

// Empties both unit sets and marks the index stale, so the next lookup rebuilds it. The folder and
// libraryPath are left alone, which lets Reload try the same place again after a failure.
void StandardPartClientData::clear() {
    records.clear();
    catalogs.clear();
    otherRecords.clear();
    otherCatalogs.clear();
    m_indexed = static_cast<std::size_t>(-1);
}

// Reads the file again, from libraryPath if one is set, and that place then becomes `folder`. Load
// leaves the old content when it fails, so it is cleared here and no outdated parts remain. The
// unit is the file's own again, even if it was switched before.
bool StandardPartClientData::Reload() {
    const std::string from = !libraryPath.empty() ? libraryPath.str() : folder;
    const ZEV::UString own = libraryPath;
    if (from.empty() || !Load(from, *this)) {
        clear();
        return false;
    }
    libraryPath = own;
    return true;
}

// Records and catalogs have to be swapped together, because the positions in a catalog count only
// within the records of its own unit system. A second call restores the first state. If the file
// has no data for the other unit, the library looks empty after the switch.
void StandardPartClientData::SwitchLibraryUnit(StandardPartClientData* library) {
    if (!library) return;
    library->unit = library->unit == 0 ? 1 : 0;
    std::swap(library->records, library->otherRecords);
    std::swap(library->catalogs, library->otherCatalogs);
    library->m_indexed = static_cast<std::size_t>(-1);
    ++g_unitSwitches;
}

// ---- the collection -------------------------------------------------------------------------

ToolingDataBaseCollection* ToolingDataBaseCollection::Instance() {
    static ToolingDataBaseCollection collection;
    return &collection;
}

// A registered library needs an exact match of all four values, with the path compared as written.
// Otherwise the expanded folder alone decides, so calls with different names or types share one
// library read from there. Null means no path or an unreadable file. The caller does not own the
// result.
StandardPartClientData* ToolingDataBaseCollection::GetLibrary(int wizardType, int libraryDataType,
                                                              const ZEV::UString& name, const ZEV::UString& path) {
    auto it = Libraries().find(Key{wizardType, libraryDataType, name.str(), path.str()});
    if (it != Libraries().end()) return &it->second;
    if (path.empty()) return nullptr;
    const std::string folder = Folder(path.str());
    for (const auto& library : ReadLibraries()) {
        // A library read from /a whose libraryPath was then set to /b answers requests for /b
        // without further reading, while a request for /a reads that folder anew.
        const std::string at = library->libraryPath.empty() ? library->folder : Folder(library->libraryPath.str());
        if (at == folder) return library.get();
    }
    if (Unreadable().count(folder)) return nullptr;
    auto library = std::make_unique<StandardPartClientData>();
    if (!Load(folder, *library)) {
        // Remembered until Reset, so a missing or broken file is logged once and not opened again
        // at each request. A file put there later is not noticed before then.
        Unreadable()[folder] = true;
        return nullptr;
    }
    // Set only when the folder is first read; later requests with another data type find the
    // library as it is.
    library->dataType = libraryDataType;
    ReadLibraries().push_back(std::move(library));
    return ReadLibraries().back().get();
}

namespace {
// Finds the library through the root entries of the settings file, which is read anew at each
// call. A null `name` accepts any entry that is not hidden. Null comes back for an unknown wizard
// type, unreadable settings or no fitting entry.
StandardPartClientData* LibraryOfEntry(int wizardType, int libraryDataType, const ZEV::UString* name) {
    const int category = ToolingDataBaseCollection::GetToolingApplicationCategory(wizardType);
    if (category == 0) return nullptr;
    ReuseLibraryRootNodeEntryCollection entries;
    entries.SetXmlFileName(ZEV::UString(kvhost::rootentries::SettingsFile()));
    if (!entries.ReadLibraryData(true)) return nullptr;
    for (ReuseLibraryRootNodeEntry* e : entries.GetRootNodeEntryByCategory(category, false)) {
        if (!e || e->IsHide()) continue;
        if (name && e->GetLibraryName() != *name) continue;
        // The first fitting entry decides: if its library cannot be had, the result is null and
        // later entries are not tried.
        return ToolingDataBaseCollection::GetLibrary(wizardType, libraryDataType, e->GetLibraryName(),
                                                     e->GetLibraryPath());
    }
    return nullptr;
}
}  // namespace

StandardPartClientData* ToolingDataBaseCollection::GetDefaultLibrary(int wizardType, int libraryDataType) {
    return LibraryOfEntry(wizardType, libraryDataType, nullptr);
}

StandardPartClientData* ToolingDataBaseCollection::GetLibraryWithName(int wizardType, int libraryDataType,
                                                                      const ZEV::UString& name) {
    return LibraryOfEntry(wizardType, libraryDataType, &name);
}

// The numbers follow no single formula: types 1 to 4 are shifted by 6, but 5 gives 12 and 6 gives
// 20. The 0 for other types tells LibraryOfEntry to stop.
int ToolingDataBaseCollection::GetToolingApplicationCategory(int wizardType) {
    switch (wizardType) {
    case 1: return 7;
    case 2: return 8;
    case 3: return 9;
    case 4: return 10;
    case 5: return 12;
    case 6: return 20;
    default: return 0;
    }
}

}  // namespace ZEV::Tooling

void TOOLING_FILE_merge_filename(const ZEV::UString& directory, const ZEV::UString& name, ZEV::UString& out) {
    if (directory.empty()) {
        out = name;
        return;
    }
    std::string d = directory.str();
    if (d.back() == CFI_DIRECTORY_SEPARATOR_CHAR) d.pop_back();
    out = ZEV::UString(d + CFI_DIRECTORY_SEPARATOR + name.str());
}

// Writes `value` only when the setting is found, so the caller has to put its fallback there
// first.
void TOOLING_get_customer_default(int, const char* name, int, int, int* value) {
    int v = 0;
    if (value && name && PMAN_ask_int(name, &v)) *value = v;
}

// Overwrites `out` in any case; a pair without a set path gives empty text.
void KRU_AskLibraryPathAccordingToDataType(int wizardType, int dataType, ZEV::UString& out) {
    auto it = ManagedPaths().find({wizardType, dataType});
    out = it == ManagedPaths().end() ? ZEV::UString() : ZEV::UString(it->second);
}

int TOOLING_get_wizard_type() { return g_wizardType; }
void TOOLING_set_wizard_type(int type) { g_wizardType = type; }

void UIFW_set_current_class(const char* className) { g_currentClass = className ? className : ""; }
// The pointer leads into the stored text, so it is good only until the class is set again or Reset
// runs. It is never null: a null class is stored as empty text.
const char* UIFW_ask_current_class() { return g_currentClass.c_str(); }
void UIFW_set_current_object(void* object) { g_currentObject = object; }
void* UIFW_ask_current_object() { return g_currentObject; }
// Opens no dialog itself: it takes down the class, title, data type and last used library's
// placement as they are now, then runs the action set with SetCommandAction, if there is one.
void UIFW_launch_command(void*) {
    kvhost::tooling::Command c;
    c.dialogClass = g_currentClass;
    auto* collection = ZEV::Tooling::ToolingDataBaseCollection::Instance();
    c.title = collection->GetTitle();
    c.dataType = collection->GetCurrentDataType();
    if (ZEV::Tooling::StandardPartClientData* library = collection->GetLastUsedLibrary()) {
        c.menubarName = library->menubarName;
        c.hasPosition = library->hasPosition;
        for (int i = 0; i < 3; ++i) c.position[i] = library->position[i];
    }
    ERROR_lprintf("tooling command %s started\n", c.dialogClass.c_str());
    // Stored before the action runs, so the action finds this command as the last one in
    // Commands(). The log line above comes first because the move empties `c`.
    g_commands.push_back(std::move(c));
    if (g_commandAction) g_commandAction();
}
bool VQOpen_Preferences_SessionPmi_ask() { return g_sessionPmi; }
void VQOpen_Preferences_SessionPmi_set(bool on) { g_sessionPmi = on; }
// Answers for a single symbol name; `library` only has to be non-null and is not compared. The
// result has to be cast back to a function that takes one void pointer before it is called.
void* LDR_find_symbol_tol(const char* library, const char* symbol) {
    if (!library || !symbol || std::string(symbol) != "FX_enter_initial_project_dialog") return nullptr;
    return reinterpret_cast<void*>(&InitialProjectDialog);
}

namespace kvhost::tooling {
// Gives the live list: a reference to one of its commands can go bad at the next launch, which may
// move the elements, and at Reset.
const std::vector<Command>& Commands() { return g_commands; }
void SetCommandAction(std::function<void()> action) { g_commandAction = std::move(action); }
ZEV::Tooling::StandardPartClientData& AddLibrary(int wizardType, int libraryDataType, const std::string& name,
                                                 const std::string& path) {
    // Creates an empty library for a new key; for a known one it returns the library with its
    // content kept and only sets the data type. The path is part of the key as written, so /lib
    // and /lib/ are two libraries.
    ZEV::Tooling::StandardPartClientData& library = Libraries()[Key{wizardType, libraryDataType, name, path}];
    library.dataType = libraryDataType;
    return library;
}
// The caller owns the result, which GetLibrary does not know about. A failure gives null and is
// not remembered, so the next call tries the file again.
std::unique_ptr<ZEV::Tooling::StandardPartClientData> ReadLibraryFile(const std::string& folder) {
    auto library = std::make_unique<ZEV::Tooling::StandardPartClientData>();
    if (!Load(folder, *library)) return nullptr;
    return library;
}
void SetManagedLibraryPath(int wizardType, int dataType, const std::string& path) {
    ManagedPaths()[{wizardType, dataType}] = path;
}
int UnitSwitches() { return g_unitSwitches; }
// Destroys the libraries, so pointers from GetLibrary and references from AddLibrary must not be
// used afterwards.
void Reset() {
    Libraries().clear();
    ReadLibraries().clear();
    Unreadable().clear();
    ManagedPaths().clear();
    g_unitSwitches = 0;
    g_wizardType = 0;
    g_currentClass.clear();
    g_currentObject = nullptr;
    g_sessionPmi = true;
    g_commands.clear();
    g_commandAction = nullptr;
    // The collection is overwritten in place, so pointers from Instance() stay valid. Its last
    // used library could be one of those destroyed above, and UIFW_launch_command would read from
    // it.
    auto* c = ZEV::Tooling::ToolingDataBaseCollection::Instance();
    *c = ZEV::Tooling::ToolingDataBaseCollection();
}
}  // namespace kvhost::tooling
