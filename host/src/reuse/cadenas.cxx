/*
 * Serves a parts catalogue out of a JSON fixture file. Use parses and checks the fixture, then
 * puts it into one process-wide state that the manager, configuration and file service singletons
 * read. Until a Use succeeds, and again after Reset, the manager and the file service are null,
 * while the configuration falls back to a folder under the home directory. Node lists are heap
 * objects the caller frees; vendors and project infos stay owned by the fixture, so pointers to
 * them last only until the next successful Use or Reset. The same state holds planned failures and
 * call counters.
 */
#include <kvhost/reuse/cadenas.hxx>

#include <climits>
#include <cstdint>
#include <stdexcept>

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/ui/working.hxx>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One child entry as the fixture lists it. MakeNode copies it into the heap node a caller gets, so
// freeing that node leaves this entry intact.
struct FixtureNode {
    int type = 0;
    std::string name, virtPath, preview, previewUrl, document;
    bool hasFolderChild = false;
};

// The parsed catalogue. nodes maps a parent path to its children; errors maps a path to the
// message GetNodes reports for it on every call, unlike a planned Failure, which is used up by one
// call.
struct Fixture {
    std::string libraryDirectory;
    bool canCreateLibrary = true;
    int event = 0;
    std::vector<int> status;
    std::vector<std::unique_ptr<ZEV::Tooling::CadenasVendor>> vendors;
    std::map<std::string, std::vector<FixtureNode>> nodes;
    std::map<std::string, std::string> errors;
    std::vector<ZEV::Tooling::CadenasPrjInfo> projects;
};

struct Failure {
    std::string call, key, message;
};

// Everything that Reset returns to its start values. Failures and counters sit outside the
// fixture, so they survive a Use that swaps it. There is no lock, so calls must not overlap
// between threads.
struct State {
    std::optional<Fixture> fixture;
    int errorCode = 0;
    std::string errorMessage;
    int stopResponse = 0;
    std::function<bool()> stopCallback;
    std::vector<Failure> failures;
    bool fileService = false;
    int saves = 0, made = 0, freed = 0;
    std::vector<std::string> tables, retrievals;
    std::vector<std::pair<std::string, std::string>> parents;
};

State& S() {
    static State s;
    return s;
}

// Uses up the first planned failure that fits and sets the error code and message from it. An
// entry with an empty key fits any key: after FailCall("GetNodes", "", "x") the next GetNodes
// fails whatever its path, and the one after it works again. A call that passes an empty key
// itself is hit only by entries with an empty key.
bool Fails(const std::string& call, const std::string& key) {
    auto& f = S().failures;
    for (auto it = f.begin(); it != f.end(); ++it) {
        if (it->call != call || (!it->key.empty() && it->key != key)) continue;
        S().errorCode = 1;
        S().errorMessage = it->message;
        f.erase(it);
        return true;
    }
    return false;
}

// A missing key or a value of another type reads as empty text, without an error.
std::string Text(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// A whole number of the fixture; a number of another kind (1.5, 1e300) or out of
// range is the fixture's fault, not a value to cast.
int Integer(const nlohmann::json& o, const char* key, int otherwise) {
    auto it = o.find(key);
    if (it == o.end()) return otherwise;
    // The parser keeps non-negative whole numbers as unsigned and negative ones as signed, so each
    // kind is compared in its own type before the narrowing. 3000000000 is unsigned and above
    // INT_MAX, so it throws; -5 takes the signed branch and passes.
    if (!it->is_number_integer() || (it->is_number_unsigned() && it->get<std::uint64_t>() > INT_MAX) ||
        (!it->is_number_unsigned() && (it->get<std::int64_t>() < INT_MIN || it->get<std::int64_t>() > INT_MAX)))
        throw std::invalid_argument(std::string(key) + " is not a whole number");
    return it->get<int>();
}
// Falls back quietly when the value is no boolean: a "shown" of 1 gives the default, whereas
// Integer throws on a wrong kind.
bool Flag(const nlohmann::json& o, const char* key, bool otherwise) {
    auto it = o.find(key);
    return it != o.end() && it->is_boolean() ? it->get<bool>() : otherwise;
}

// A file named by the fixture, relative to the fixture's folder; empty stays empty.
std::string Beside(const fs::path& base, const std::string& file) {
    if (file.empty()) return {};
    fs::path p(file);
    // With the base /fx, img/../a.png becomes /fx/a.png. An absolute path ignores the base and
    // only has its dots folded.
    return (p.is_absolute() ? p : base / p).lexically_normal().string();
}

std::string VendorsFile(const std::string& library) { return (fs::path(library) / "vendors.json").string(); }

// Flags saved by an earlier run win over the fixture's.
void ReadSavedFlags(Fixture& fx) {
    // No saved file just means nothing was saved yet, so it is passed over without a message.
    std::ifstream in(VendorsFile(fx.libraryDirectory));
    if (!in) return;
    // With exceptions switched off, malformed text comes back as a discarded value, which the next
    // test catches.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) {
        ERROR_lprintf("catalog: %s is not a vendor list: ignored\n", VendorsFile(fx.libraryDirectory).c_str());
        return;
    }
    for (const auto& v : doc) {
        if (!v.is_object()) continue;
        const std::string path = Text(v, "path");
        for (auto& vendor : fx.vendors)
            if (vendor->m_path == path) {
                // A flag the saved entry lacks keeps the fixture's value, as that is the fallback
                // given to Flag.
                vendor->m_isShow = Flag(v, "shown", vendor->m_isShow);
                vendor->m_isDownload = Flag(v, "downloaded", vendor->m_isDownload);
            }
    }
}

// A virtual path whose folder children lead back to it; empty when none does.
std::string Loop(const Fixture& fx) {
    // A path without a mark is unvisited, Open means it is on the current walk, and Done means
    // everything below it was checked. Meeting an Open child is a loop; meeting a Done one is only
    // a child shared by two parents. With a listing b and b listing a, the walk opens a, then b,
    // finds a still Open and returns a.
    enum Mark { Open, Done };
    std::map<std::string, Mark> marks;
    // Iterative depth-first walk: a fixture may nest deeply.
    for (const auto& [start, unused] : fx.nodes) {
        if (marks.count(start)) continue;
        std::vector<std::pair<std::string, std::size_t>> stack{{start, 0}};
        marks[start] = Open;
        while (!stack.empty()) {
            // Both names refer into the top of the stack, so they must not be used after
            // emplace_back below, which can move the elements.
            auto& [path, next] = stack.back();
            auto it = fx.nodes.find(path);
            if (it == fx.nodes.end() || next >= it->second.size()) {
                // Marked before the pop, because path refers into the element that pop_back
                // destroys. A path with no listing of its own ends up here at once, as a leaf.
                marks[path] = Done;
                stack.pop_back();
                continue;
            }
            const std::string child = it->second[next++].virtPath;
            auto m = marks.find(child);
            if (m == marks.end()) {
                marks[child] = Open;
                stack.emplace_back(child, 0);
            } else if (m->second == Open) {
                return child;
            }
        }
    }
    return {};
}

// Fills fx and returns true, or puts a reason into error, which must not be null, and returns
// false. On failure fx may be half filled, so the caller has to throw it away, as Use does with
// its local one.
bool Parse(const std::string& file, Fixture& fx, std::string* error) {
    std::ifstream in(file);
    if (!in) {
        *error = "cannot read " + file;
        return false;
    }
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        *error = file + " is not a catalog fixture (malformed JSON)";
        return false;
    }
    // Made absolute first, so the paths joined to it keep their meaning if the working directory
    // changes later.
    const fs::path base = fs::absolute(file).parent_path();
    const std::string library = Text(doc, "libraryDirectory");
    if (library.empty()) {
        *error = file + " names no libraryDirectory";
        return false;
    }
    // Wrong kinds inside the document surface as exceptions, from the JSON library or from
    // Integer; the two handlers at the end turn them into the error text, so none leaves Parse.
    try {
        fx.libraryDirectory = Beside(base, library);
        fx.canCreateLibrary = Flag(doc, "canCreateLibrary", true);
        fx.event = Integer(doc, "event", fx.event);
        if (auto it = doc.find("status"); it != doc.end()) {
            if (!it->is_array()) throw std::invalid_argument("status is not a list");
            // Each element is wrapped in a small object so that Integer's kind and range check,
            // which looks a value up by key, can be used for list entries too.
            for (std::size_t i = 0; i < it->size(); ++i)
                fx.status.push_back(Integer(nlohmann::json{{"status", (*it)[i]}}, "status", 0));
        }
        const nlohmann::json vendors = doc.value("vendors", nlohmann::json::array());
        const nlohmann::json nodes = doc.value("nodes", nlohmann::json::object());
        const nlohmann::json errors = doc.value("errors", nlohmann::json::object());
        const nlohmann::json projects = doc.value("projects", nlohmann::json::array());
        for (const auto& v : vendors) {
            auto vendor = std::make_unique<ZEV::Tooling::CadenasVendor>();
            vendor->m_name = Text(v, "name");
            vendor->m_path = Text(v, "path");
            vendor->m_isShow = Flag(v, "shown", true);
            vendor->m_isDownload = Flag(v, "downloaded", false);
            // Also the check on the vendor itself: value throws when v is no object, while Text
            // and Flag above would just have given their defaults.
            vendor->m_projects = v.value("projects", std::vector<std::string>());
            fx.vendors.push_back(std::move(vendor));
        }
        for (const auto& [path, list] : nodes.items()) {
            // Creates the listing even when the list is empty. The reference stays good while
            // others are added, as a std::map does not move its elements.
            std::vector<FixtureNode>& listed = fx.nodes[path];
            for (const auto& n : list) {
                FixtureNode node;
                if (!n.is_object()) throw std::invalid_argument("a node of " + path + " is not an object");
                node.type = Integer(n, "kind", 0);
                node.name = Text(n, "name");
                node.virtPath = Text(n, "virtPath");
                node.preview = Beside(base, Text(n, "preview"));
                node.previewUrl = Text(n, "previewUrl");
                node.document = Text(n, "document");
                // A document file of the fixture is beside it; a web address stays as written.
                if (!node.document.empty() && node.document.find("://") == std::string::npos)
                    node.document = Beside(base, node.document);
                node.hasFolderChild = Flag(n, "hasFolderChild", false);
                listed.push_back(std::move(node));
            }
        }
        for (const auto& [path, message] : errors.items())
            fx.errors[path] = message.get<std::string>();
        for (const auto& p : projects) {
            ZEV::Tooling::CadenasPrjInfo info;
            info.path = ZEV::UString(Text(p, "path"));
            for (const auto& a : p.value("attributes", std::vector<std::string>())) info.attributes.emplace_back(a);
            const nlohmann::json variants = p.value("variants", nlohmann::json::array());
            for (const auto& v : variants)
                info.variants.push_back({ZEV::UString(Text(v, "text")), ZEV::UString(Beside(base, Text(v, "part")))});
            fx.projects.push_back(std::move(info));
        }
    } catch (const nlohmann::json::exception& e) {
        *error = file + " is not a catalog fixture: " + e.what();
        return false;
    } catch (const std::invalid_argument& e) {
        *error = file + " is not a catalog fixture: " + e.what();
        return false;
    }
    if (const std::string loop = Loop(fx); !loop.empty()) {
        // A walk of the catalog tree would never end.
        *error = file + " is not a catalog fixture: the children of " + loop + " loop back to it";
        return false;
    }
    // Last, because it needs the library directory and the complete vendor list to match saved
    // flags against.
    ReadSavedFlags(fx);
    return true;
}

// Returns a new node the caller owns; DeleteCadenasNodeVector is the matching release. The path
// and the virtual path get the same value.
ZEV::Tooling::CadenasNode* MakeNode(const FixtureNode& f) {
    auto* node = new ZEV::Tooling::CadenasNode;
    node->m_type = f.type;
    node->m_name = f.name;
    node->m_path = f.virtPath;
    node->m_virtPath = f.virtPath;
    node->m_preview = f.preview;
    node->m_previewUrl = f.previewUrl;
    node->m_document = f.document;
    node->m_hasFolderChild = f.hasFolderChild;
    return node;
}

// A catalog path that stays inside the directory it is joined to.
bool IsInsidePath(const std::string& path) {
    // The test works on the text and never asks the disk. Whole components are compared, so a..b
    // passes, while a/../b is refused even though it would end up inside.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    for (const auto& part : fs::path(path))
        if (part == "..") return false;
    return true;
}

// Without a fixture the configuration still has to name a folder, so one under the home directory
// is given.
std::string LibraryDirectory() {
    return S().fixture ? S().fixture->libraryDirectory : kvhost::settings::HomeDir() + "/cadenas";
}

// The copy of a node's preview in the library directory.
std::string PreviewCopy(const std::string& relativePath, const std::string& preview) {
    // For the library /lib, the path v/bolts and the preview /fx/img/b.png this gives
    // /lib/v/bolts/b.png. An empty result means there is no place for a copy, and both preview
    // methods test for that.
    if (!IsInsidePath(relativePath) || preview.empty()) return {};
    return (fs::path(LibraryDirectory()) / relativePath / fs::path(preview).filename()).string();
}

// Searches the children of every parent. If several parents list the same path, the first in the
// order of the parent paths wins. The pointer is into the fixture and goes stale when that is
// replaced.
const FixtureNode* FindNode(const std::string& relativePath) {
    if (!S().fixture) return nullptr;
    for (const auto& [parent, list] : S().fixture->nodes)
        for (const FixtureNode& node : list)
            if (node.virtPath == relativePath) return &node;
    return nullptr;
}

}  // namespace

namespace ZEV::Tooling {

// Null until a fixture is in use, so callers must test the result each time rather than keep it
// across a Reset.
CadenasManager* CadenasManager::GetInstance() {
    static CadenasManager instance;
    return S().fixture ? &instance : nullptr;
}

int CadenasManager::GetStopResponse() {
    // A callback, once set, wins over the number given to SetStopResponse; setting an empty
    // callback brings the number back.
    if (S().stopCallback) return S().stopCallback() ? 1 : 0;
    return S().stopResponse;
}
void CadenasManager::SetStopResponseCallBack(std::function<bool()> callback) { S().stopCallback = std::move(callback); }

int CadenasManager::GetErrorCode() const { return S().errorCode; }
ZEV::UString CadenasManager::GetErrorMessage() const { return ZEV::UString(S().errorMessage); }
// A later call that succeeds does not wipe an earlier error, so a caller clears it before the call
// it wants to judge.
void CadenasManager::ClearError() {
    S().errorCode = 0;
    S().errorMessage.clear();
}

int CadenasManager::GetCurrentEvent() const { return S().fixture ? S().fixture->event : 0; }
void CadenasManager::SetCurrentEvent(int event) {
    if (S().fixture) S().fixture->event = event;
}
bool CadenasManager::HasStatus(int status) const {
    if (!S().fixture) return false;
    const auto& s = S().fixture->status;
    return std::find(s.begin(), s.end(), status) != s.end();
}

bool CadenasManager::CheckLibraryPath(const ZEV::UString& directory) {
    std::error_code ec;
    return !directory.IsEmpty() && fs::is_directory(directory.str(), ec);
}
bool CadenasManager::CreateLibraryPath(const ZEV::UString& directory) {
    if (directory.IsEmpty() || !S().fixture || !S().fixture->canCreateLibrary) return false;
    std::error_code ec;
    fs::create_directories(directory.str(), ec);
    // The answer rests on the directory being there, not on the return of create_directories,
    // which is false when the directory already existed.
    return !ec && fs::is_directory(directory.str(), ec);
}

// Presents each vendor as a top-level folder node. The nodes are added to whatever the vector
// already holds. The list is counted before the failure checks, so a failed call counts as made
// and still expects its matching DeleteCadenasNodeVector.
bool CadenasManager::InitVendorAndGetNodes(std::vector<CadenasNode*>& nodes) {
    ++S().made;
    if (!S().fixture || Fails("InitVendorAndGetNodes", "")) return false;
    for (const auto& vendor : S().fixture->vendors) {
        FixtureNode f;
        f.type = 1;
        f.name = vendor->m_name;
        f.virtPath = vendor->m_path;
        f.hasFolderChild = true;
        nodes.push_back(MakeNode(f));
    }
    return true;
}

// A planned failure is tried first, then the fixture's lasting error for the path, then the
// listing. Both failures and an unknown path give an empty list; only the failures set the error
// code, so that is what tells them apart.
std::vector<CadenasNode*> CadenasManager::GetNodes(const ZEV::UString& relativePath) {
    ++S().made;
    std::vector<CadenasNode*> nodes;
    if (!S().fixture || Fails("GetNodes", relativePath.str())) return nodes;
    if (auto it = S().fixture->errors.find(relativePath.str()); it != S().fixture->errors.end()) {
        S().errorCode = 1;
        S().errorMessage = it->second;
        return nodes;
    }
    if (auto it = S().fixture->nodes.find(relativePath.str()); it != S().fixture->nodes.end())
        for (const FixtureNode& f : it->second) nodes.push_back(MakeNode(f));
    return nodes;
}

// The vendor stays owned by the fixture. Changes a caller makes to its flags are what SaveVendors
// writes.
CadenasVendor* CadenasManager::GetVendor(const ZEV::UString& path) {
    if (!S().fixture) return nullptr;
    for (auto& vendor : S().fixture->vendors)
        if (vendor->m_path == path.str()) return vendor.get();
    return nullptr;
}

std::vector<CadenasVendor*> CadenasManager::GetVendors(int) {
    std::vector<CadenasVendor*> out;
    if (S().fixture)
        for (auto& vendor : S().fixture->vendors) out.push_back(vendor.get());
    return out;
}

CadenasVendor* CadenasManager::GetVendorByPrj(const ZEV::UString& project) {
    if (!S().fixture) return nullptr;
    const std::string p = project.str();
    // A vendor owns a project that equals one of its entries or lies below it, and the character
    // after the prefix must be a slash. For the entry v/bolts, v/bolts/m6 matches and v/bolts2
    // does not. The first vendor in fixture order wins.
    for (auto& vendor : S().fixture->vendors)
        for (const std::string& own : vendor->m_projects)
            if (p == own || (p.size() > own.size() && p.compare(0, own.size(), own) == 0 && p[own.size()] == '/'))
                return vendor.get();
    return nullptr;
}

bool CadenasManager::SaveVendors() {
    // Counted before any check, so the count covers calls that save nothing.
    ++S().saves;
    if (!S().fixture) return false;
    nlohmann::json doc = nlohmann::json::array();
    // The same three keys that ReadSavedFlags looks for; a renamed key here would make saved flags
    // fall back to the fixture's.
    for (const auto& v : S().fixture->vendors)
        doc.push_back({{"path", v->m_path}, {"shown", v->m_isShow}, {"downloaded", v->m_isDownload}});
    const std::string target = VendorsFile(S().fixture->libraryDirectory);
    // Written beside the target and renamed over it, so the old list stays in place until the new
    // one is there. The library directory must already exist, as it is not created here.
    const std::string temporary = target + ".tmp";
    {
        // The block ends the stream's life, and so closes the file, before the rename.
        std::ofstream out(temporary, std::ios::trunc);
        if (!(out << doc.dump(2) << '\n')) {
            ERROR_lprintf("catalog: cannot write %s\n", temporary.c_str());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
        ERROR_lprintf("catalog: cannot write %s: %s\n", target.c_str(), ec.message().c_str());
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

bool CadenasManager::DownLoadDefaultTalbe(const ZEV::UString& project) {
    if (!S().fixture || Fails("DownLoadDefaultTalbe", project.str())) return false;
    S().tables.push_back(project.str());
    return true;
}

// Cuts at the last slash: v/bolts/m6 gives v/bolts, and a path without a slash gives an empty one.
ZEV::UString CadenasManager::GetParentPath(const ZEV::UString& path) const {
    const std::string p = path.str();
    const auto at = p.rfind('/');
    return ZEV::UString(at == std::string::npos ? std::string() : p.substr(0, at));
}

std::vector<ZEV::UString> CadenasManager::DownloadPreviewImages(const ZEV::UString&,
                                                                const std::vector<ZEV::UString>& paths,
                                                                const std::vector<ZEV::UString>&,
                                                                const std::vector<ZEV::UString>&, const ZEV::UString&) {
    std::vector<ZEV::UString> out;
    // Each path adds exactly one entry, empty when there is no node, no preview or no copy, so
    // results line up with the paths by position.
    for (const ZEV::UString& path : paths) {
        const FixtureNode* node = FindNode(path.str());
        const std::string copy = node ? PreviewCopy(path.str(), node->preview) : std::string();
        std::error_code ec;
        if (!copy.empty() && fs::is_regular_file(node->preview, ec)) {
            // An error here is not tested by itself: copy_file sets the same code again, and
            // without the folder it fails too.
            fs::create_directories(fs::path(copy).parent_path(), ec);
            fs::copy_file(node->preview, copy, fs::copy_options::overwrite_existing, ec);
            out.emplace_back(ec ? std::string() : copy);
        } else {
            out.emplace_back();
        }
    }
    return out;
}

std::vector<ZEV::UString> CadenasManager::AskPreviewImages(const ZEV::UString&, const std::vector<ZEV::UString>& paths,
                                                           const std::vector<ZEV::UString>&, const ZEV::UString&) {
    std::vector<ZEV::UString> out;
    // Copies nothing: it reports only what an earlier download left in the library directory, with
    // one entry for each path as above.
    for (const ZEV::UString& path : paths) {
        const FixtureNode* node = FindNode(path.str());
        const std::string copy = node ? PreviewCopy(path.str(), node->preview) : std::string();
        std::error_code ec;
        out.emplace_back(!copy.empty() && fs::is_regular_file(copy, ec) ? copy : std::string());
    }
    return out;
}

void CadenasManager::AddPrjToParentMap(const ZEV::UString& project, const ZEV::UString& parent) {
    S().parents.emplace_back(project.str(), parent.str());
}

const CadenasPrjInfo* CadenasManager::FindPrjInfo(const ZEV::UString& relativePath) {
    if (!S().fixture) return nullptr;
    for (const CadenasPrjInfo& info : S().fixture->projects)
        if (info.path.str() == relativePath.str()) return &info;
    return nullptr;
}

bool CadenasManager::IsPartExistForNB(const ZEV::UString& relativePath, const ZEV::UString& variant,
                                      ZEV::UString* path) {
    const CadenasPrjInfo* info = FindPrjInfo(relativePath);
    if (!info) return false;
    // The search goes on past a variant whose file is missing, so a later one with the same text
    // can still be found. The path is written only on success and may be null.
    for (const CadenasPartVariant& v : info->variants) {
        std::error_code ec;
        if (v.text.str() != variant.str() || !fs::is_regular_file(v.part.str(), ec)) continue;
        if (path) *path = v.part;
        return true;
    }
    return false;
}

void DeleteCadenasNodeVector(std::vector<CadenasNode*>& nodes) {
    // Counts lists, not nodes, and counts an empty list too, to pair up with the count of lists
    // made.
    ++S().freed;
    for (CadenasNode* node : nodes) delete node;
    // Leaves the caller's vector empty, so a second call on it deletes nothing twice.
    nodes.clear();
}

CadenasConfiguration* CadenasConfiguration::GetInstance() {
    static CadenasConfiguration instance;
    return &instance;
}

ZEV::UString CadenasConfiguration::GetSavePath() const { return ZEV::UString(LibraryDirectory()); }
ZEV::UString CadenasConfiguration::GetLibraryDirectroy() const { return ZEV::UString(LibraryDirectory()); }

// The catalog's paths are joined to the library directory only while they stay in it:
// a path that climbs out of it ("..", absolute) names no local file (empty).
ZEV::UString CadenasConfiguration::GetPathIdByVirtPath(const ZEV::UString& virtualPath) const {
    // The empty path is the catalogue's root and maps to the library directory itself, unlike
    // GetPrjSaveDiretory, which refuses an empty path.
    if (virtualPath.IsEmpty()) return ZEV::UString(LibraryDirectory());
    if (!IsInsidePath(virtualPath.str())) return ZEV::UString();
    return ZEV::UString(LibraryDirectory() + "/" + virtualPath.str());
}

std::vector<ZEV::UString> CadenasConfiguration::GetFileLocalPath(const std::vector<ZEV::UString>& paths, int) const {
    std::vector<ZEV::UString> out;
    // One result for each path, empty for a refused one. With the library /lib, v/bolts gives
    // /lib/v/bolts.cat.
    for (const ZEV::UString& p : paths)
        out.emplace_back(!IsInsidePath(p.str()) ? std::string() : LibraryDirectory() + "/" + p.str() + ".cat");
    return out;
}

ZEV::UString CadenasConfiguration::GetPrjSaveDiretory(const ZEV::UString& relativePath) const {
    if (!IsInsidePath(relativePath.str())) return ZEV::UString();
    return ZEV::UString(LibraryDirectory() + "/" + relativePath.str());
}

CadenasFileService* CadenasFileService::GetInstance() {
    static CadenasFileService instance;
    // Needs both a fixture and SetFileService(true); either one missing makes the service absent.
    return S().fixture && S().fileService ? &instance : nullptr;
}

void CadenasFileService::RetrievePreviewImages(const ZEV::UString&, const std::vector<ZEV::UString>& paths,
                                               const std::vector<ZEV::UString>&, const std::vector<ZEV::UString>&,
                                               const ZEV::UString&, int) {
    // Only records the request, by its first path; an empty list is recorded as empty text so the
    // call still shows.
    S().retrievals.push_back(paths.empty() ? std::string() : paths.front().str());
}

// The item id is the path with prj: in front, given only for a project the fixture lists.
ZEV::UString CadenasFileService::FindPrjItem(const ZEV::UString& relativePath) {
    const CadenasPrjInfo* info = CadenasManager::GetInstance() ? CadenasManager::GetInstance()->FindPrjInfo(relativePath)
                                                               : nullptr;
    return info ? ZEV::UString("prj:" + relativePath.str()) : ZEV::UString();
}

}  // namespace ZEV::Tooling

namespace kvhost::cadenas {

namespace {
// The dialog's handler. It returns -3 for no record, no answer or a cancel, with the record
// untouched, and -2 once a choice is stored. The prompt offers the variant texts joined by commas,
// such as M6, M8.
int SelectPart(void* data) {
    auto* record = static_cast<UICompSelectPart_data_s*>(data);
    if (!record) return -3;
    std::string variants;
    if (record->info)
        for (const ZEV::Tooling::CadenasPartVariant& v : record->info->variants)
            variants += (variants.empty() ? "" : ", ") + v.text.str();
    const kvhost::user::Answer answer = kvhost::user::Ask(UICOMP_SELECT_PART_CLASS, kvhost::user::Kind::Dialog,
                                                          "Select Part", variants);
    if (!answer.answered || answer.value == "cancel") return -3;
    record->current = record->info ? record->info->path : ZEV::UString();
    record->chosen = ZEV::UString(answer.value);
    return -2;
}
}  // namespace

bool Use(const std::string& file, std::string* error) {
    // A static initialiser, so the dialog handler is registered by the first Use alone, even if
    // that Use then fails. Reset does not undo it.
    static const bool registered = [] {
        kvhost::working::SetCommandHandler(UICOMP_SELECT_PART_CLASS, SelectPart);
        return true;
    }();
    (void)registered;
    std::string ignored;
    if (!error) error = &ignored;
    // Parsed into a local, so a bad fixture leaves the one in use, and pointers into it, as they
    // were.
    Fixture fx;
    if (!Parse(file, fx, error)) {
        ERROR_lprintf("catalog use: %s\n", error->c_str());
        return false;
    }
    // Destroys the previous fixture; vendors and project infos obtained from it dangle from here
    // on.
    S().fixture = std::move(fx);
    return true;
}

bool InUse() { return S().fixture.has_value(); }

void SetEvent(int event) {
    if (S().fixture) S().fixture->event = event;
}
void SetStatus(const std::vector<int>& status) {
    if (S().fixture) S().fixture->status = status;
}
void SetStopResponse(int response) { S().stopResponse = response; }
bool HasStopCallback() { return static_cast<bool>(S().stopCallback); }
// Adds one use of a failure, consumed in the order planned; queue it twice to fail two calls.
void FailCall(const std::string& call, const std::string& key, const std::string& message) {
    S().failures.push_back({call, key, message});
}
void SetFileService(bool present) { S().fileService = present; }
void SetCanCreateLibrary(bool can) {
    if (S().fixture) S().fixture->canCreateLibrary = can;
}
int SaveVendorsCalls() { return S().saves; }
int NodeListsMade() { return S().made; }
int NodeListsFreed() { return S().freed; }
std::vector<std::string> DownloadedTables() { return S().tables; }
std::vector<std::string> Retrievals() { return S().retrievals; }
std::vector<std::pair<std::string, std::string>> ProjectParents() { return S().parents; }

// Also drops the stop callback, the planned failures and the counters. Nodes already handed out
// belong to their callers and are not freed.
void Reset() { S() = State(); }

}  // namespace kvhost::cadenas
