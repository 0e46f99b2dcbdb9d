/*
 * Answers the cloud file service interface from a local folder holding a catalogue.json and the
 * files it names. Load registers the service under the type name of its base class; Use picks the
 * folder, and without one the first call that needs it turns to a cloud folder under the home
 * directory. Calls look up and edit the catalogue in memory under one mutex, and edits are written
 * back to disk. Downloads wait, sleep and copy in stages around that lock, so several can run at
 * once. The free functions at the end steer delays, failures and blocks and read the call log.
 */
#include <kvhost/reuse/cloud.hxx>

#include <kvhost/core/callback.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/ui/working.hxx>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <typeinfo>

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using ZEV::UString;

namespace {

constexpr const char* kCatalogue = "catalogue.json";

// All shared data of the service; each access after construction holds mu. changed is signalled
// when a download starts or ends and when a block is lifted, and serves both blocked downloads and
// WaitForRunning.
struct State {
    std::mutex mu;
    std::condition_variable changed;
    bool chosen = false;         // a Use named the folder
    std::string dir;             // folder served
    json catalogue = json::object();
    bool loadedDefault = false;
    std::map<std::string, int> keyDelay;
    std::set<std::string> failing, blocked;
    bool blockAll = false;
    bool refuseUploads = false, refuseCreates = false, shortNames = false;
    std::vector<std::string> extraRecords;
    std::vector<std::string> calls;
    int running = 0, mostRunning = 0;
    long serial = 0;             // names of new objects, folders, libraries and files
    std::unique_ptr<ZEV::System::LibraryCallbackRegistrant> registrant;
};
State& S() {
    // Created once and never destroyed, so a download thread still running while the process ends
    // keeps a valid mutex and state.
    static auto* s = new State;
    return *s;
}

// Atomic because downloads make temporary names without holding the state's lock.
std::atomic<unsigned long> g_tmp{0};

// A temporary name beside the target, unique in the process and among processes.
fs::path TempBeside(const fs::path& target) {
    // For /d/bolt.prt in process 42 the first name is /d/.bolt.prt.42.0.tmp. Being in the target's
    // own folder keeps the later rename within one file system.
    std::ostringstream name;
    name << '.' << target.filename().string() << '.' << getpid() << '.' << g_tmp.fetch_add(1) << ".tmp";
    return target.parent_path() / name.str();
}

// The target appears by a rename of the complete copy, so no reader meets a half-written file. On
// failure the temporary is removed and an existing target is left alone.
bool CopyAtomically(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    const fs::path tmp = TempBeside(to);
    fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(tmp, to, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

// Writes out only on success, so a caller's catalogue survives a bad file. A missing projects
// entry is accepted, as an empty service; one of another type is refused. The reason is optional.
bool ParseCatalogue(const std::string& dir, json* out, std::string* why) {
    const fs::path file = fs::path(dir) / kCatalogue;
    std::ifstream in(file);
    if (!in) {
        if (why) *why = "no cloud catalogue " + file.string();
        return false;
    }
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (why) *why = "malformed cloud catalogue " + file.string();
        return false;
    }
    if (doc.contains("projects") && !doc["projects"].is_array()) {
        if (why) *why = "malformed cloud catalogue " + file.string() + ": \"projects\" is no array";
        return false;
    }
    *out = std::move(doc);
    return true;
}

// Caller holds the lock.
void EnsureServed(State& s) {
    // A folder chosen by Use is never replaced by the default. The default is tried once until
    // Reset: if its catalogue is missing or malformed, the empty one stays, yet dir is set, so a
    // later edit can still be written there.
    if (s.chosen || s.loadedDefault) return;
    s.loadedDefault = true;
    s.dir = (fs::path(kvhost::settings::HomePath()) / "cloud").string();
    json doc;
    if (fs::exists(fs::path(s.dir) / kCatalogue) && ParseCatalogue(s.dir, &doc, nullptr)) s.catalogue = std::move(doc);
}

void Log(State& s, std::string line) { s.calls.push_back(std::move(line)); }

// Caller holds the lock.
bool Persist(State& s) {
    // Writes the whole catalogue to a temporary file and renames it over the old one, which
    // therefore stays whole if the write fails. The ordered JSON type keeps the keys in the order
    // they were read or added. A false result leaves the edit in memory.
    if (s.dir.empty()) return false;
    std::error_code ec;
    fs::create_directories(s.dir, ec);
    const fs::path target = fs::path(s.dir) / kCatalogue;
    const fs::path tmp = TempBeside(target);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << s.catalogue.dump(2) << '\n';
        if (!out) {
            fs::remove(tmp, ec);
            ERROR_lprintf_ts("Cloud service: cannot write %s\n", target.string().c_str());
            return false;
        }
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        fs::remove(tmp, ec);
        ERROR_lprintf_ts("Cloud service: cannot write %s\n", target.string().c_str());
        return false;
    }
    return true;
}

// A missing key or a value that is no string reads as empty text.
std::string Text(const json& node, const char* key) {
    auto it = node.find(key);
    return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Returns the list under the key, making an empty one when it is absent or of another type, so the
// caller can add to it at once.
json& Array(json& node, const char* key) {
    if (!node.contains(key) || !node[key].is_array()) node[key] = json::array();
    return node[key];
}

// A given id decides alone: if no project has it the result is null, even when the name would fit.
// The name counts only when the id is empty. The pointer is into the catalogue, so it is good only
// under the lock and until the list changes.
json* FindProject(State& s, const std::string& id, const std::string& name) {
    if (!s.catalogue.contains("projects") || !s.catalogue["projects"].is_array()) return nullptr;
    for (json& p : s.catalogue["projects"])
        if (p.is_object() && !id.empty() && Text(p, "id") == id) return &p;
    if (id.empty())
        for (json& p : s.catalogue["projects"])
            if (p.is_object() && !name.empty() && Text(p, "name") == name) return &p;
    return nullptr;
}

// Depth-first through nested folders; entries that are no objects are skipped. The container
// itself is not compared, so callers treat an empty urn as the project's own top level.
json* FindFolderIn(json& container, const std::string& urn) {
    auto it = container.find("folders");
    if (it == container.end() || !it->is_array()) return nullptr;
    for (json& f : *it) {
        if (!f.is_object()) continue;
        if (Text(f, "urn") == urn) return &f;
        if (json* inner = FindFolderIn(f, urn)) return inner;
    }
    return nullptr;
}

// The object of the urn anywhere in the catalogue.
json* FindObjectIn(json& container, const std::string& urn) {
    // Objects directly in the container come before those in its folders, and the first match
    // wins.
    if (auto it = container.find("objects"); it != container.end() && it->is_array())
        for (json& o : *it)
            if (o.is_object() && Text(o, "urn") == urn) return &o;
    if (auto it = container.find("folders"); it != container.end() && it->is_array())
        for (json& f : *it)
            if (f.is_object())
                if (json* o = FindObjectIn(f, urn)) return o;
    return nullptr;
}

json* FindObject(State& s, const std::string& urn) {
    if (!s.catalogue.contains("projects") || !s.catalogue["projects"].is_array()) return nullptr;
    for (json& p : s.catalogue["projects"])
        if (p.is_object())
            if (json* o = FindObjectIn(p, urn)) return o;
    return nullptr;
}

// A file key: the object's urn and the dataset kind.
std::string KeyOf(const std::string& urn, const std::string& kind) { return urn + "#" + kind; }

bool SplitKey(const std::string& key, std::string* urn, std::string* kind) {
    // Splits at the last #, so a urn may contain that sign itself as long as the kind does not. A
    // key with no # or nothing before it is refused. Here urn:x:1#Part gives urn:x:1 and Part.
    const auto hash = key.rfind('#');
    if (hash == std::string::npos || hash == 0) return false;
    *urn = key.substr(0, hash);
    *kind = key.substr(hash + 1);
    return true;
}

// A dataset entry: a file name, or {"file", "name"}.
bool DatasetFile(const json& entry, std::string* file, std::string* name) {
    // The short form names the file only: parts/bolt.prt is shown to callers as bolt.prt.
    if (entry.is_string()) {
        *file = entry.get<std::string>();
        *name = fs::path(*file).filename().string();
        return !file->empty();
    }
    if (!entry.is_object()) return false;
    *file = Text(entry, "file");
    *name = Text(entry, "name");
    // The name is a bare file name callers join to their own folders: one that names a
    // folder or climbs out of it is none.
    if (name->find('/') != std::string::npos || name->find('\\') != std::string::npos || *name == "." ||
        *name == "..")
        name->clear();
    // A missing or rejected name falls back to the file's own: the file p/a.prt with the name ../x
    // gives a.prt. That fallback can itself be a dot name, hence the second test.
    if (name->empty()) *name = fs::path(*file).filename().string();
    if (*name == "." || *name == "..") name->clear();
    return !file->empty() && !name->empty();
}

// The served file of a path relative to the folder; empty when it leaves the folder.
fs::path Inside(const std::string& dir, const std::string& relative) {
    if (relative.empty() || fs::path(relative).is_absolute()) return {};
    // Resolving both sides follows links and folds the dots, so the comparison is between real
    // locations. The part beyond the folder need not exist for that.
    const fs::path root = fs::weakly_canonical(dir);
    const fs::path full = fs::weakly_canonical(root / relative);
    // Compares whole path components, not text. With the folder /d/cloud, ../cloud2/a resolves to
    // /d/cloud2/a, which differs at the second name and is refused, though the text begins alike.
    auto [r, f] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    return r == root.end() ? full : fs::path();
}

// Builds the record a listing returns as text. A folder says whether it has subfolders, so a
// caller need not list it to know. An object's datasets carry a key made from its urn and the
// kind, which GetDatasetFile later takes out and DownloadFile accepts; entries without a usable
// file are left out.
json ChildRecord(const json& node, bool folder) {
    json r = json::object();
    if (folder) {
        r["isFolder"] = true;
        if (node.contains("name")) r["name"] = node["name"];
        if (node.contains("urn")) r["urn"] = node["urn"];
        auto it = node.find("folders");
        r["hasSubFolders"] = it != node.end() && it->is_array() && !it->empty();
        return r;
    }
    if (node.contains("name")) r["name"] = node["name"];
    if (node.contains("urn")) r["urn"] = node["urn"];
    if (node.contains("reuseType")) r["reuseType"] = node["reuseType"];
    if (node.contains("preview")) r["preview"] = node["preview"];
    json datasets = json::object();
    const std::string urn = Text(node, "urn");
    if (auto it = node.find("datasets"); it != node.end() && it->is_object())
        for (auto& [kind, entry] : it->items()) {
            std::string file, name;
            if (DatasetFile(entry, &file, &name)) datasets[kind] = {{"key", KeyOf(urn, kind)}, {"name", name}};
        }
    r["datasets"] = datasets;
    return r;
}

std::string Next(State& s, const char* prefix) {
    // The serial makes the name unique in this process and the process id sets it apart from names
    // other runs put into the same catalogue. With the prefix f, serial 0 and process 42 it gives
    // f1-42. Caller holds the lock.
    return std::string(prefix) + std::to_string(++s.serial) + "-" + std::to_string(getpid());
}

class StandInCloudService final : public ZEV::Tooling::ICloudFileService {
public:
    void ListFolderChildren(std::vector<std::string>& children, const UString& libraryId, const UString& libraryName,
                            const UString& folderUrn) override {
        State& s = S();
        std::lock_guard lock(s.mu);
        EnsureServed(s);
        Log(s, "ListFolderChildren " + libraryId.str() + " " + libraryName.str() + " " + folderUrn.str());
        // An unknown library or folder returns here or just below with children untouched, so the
        // extra records are not added either.
        json* project = FindProject(s, libraryId.str(), libraryName.str());
        if (!project) return;
        json* folder = folderUrn.str().empty() ? project : FindFolderIn(*project, folderUrn.str());
        if (!folder) return;
        // Folders come first, then objects, then the extra records word for word, which need not
        // be valid JSON.
        if (auto it = folder->find("folders"); it != folder->end() && it->is_array())
            for (const json& f : *it)
                if (f.is_object()) children.push_back(ChildRecord(f, true).dump());
        if (auto it = folder->find("objects"); it != folder->end() && it->is_array())
            for (const json& o : *it)
                if (o.is_object()) children.push_back(ChildRecord(o, false).dump());
        for (const std::string& extra : s.extraRecords) children.push_back(extra);
    }

    void GetDatasetFile(const UString& datasetJson, const UString& kind, UString& key, UString& name) override {
        // Cleared first, so each early return below leaves both results empty.
        key = UString();
        name = UString();
        {
            // Locked for the log line alone; the rest works on the caller's text and touches no
            // shared state.
            State& s = S();
            std::lock_guard lock(s.mu);
            Log(s, "GetDatasetFile " + kind.str());
        }
        const json doc = json::parse(datasetJson.str(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) return;
        auto it = doc.find(kind.str());
        if (it == doc.end() || !it->is_object()) return;
        key = UString(Text(*it, "key"));
        name = UString(Text(*it, "name"));
    }

    // Works in three stages: under the lock it waits out any block and collects all it needs from
    // the catalogue, then it sleeps and copies without the lock, then it locks again to sign off.
    // Nothing from the catalogue is used in the middle stage except the copied path, as others may
    // change the catalogue by then.
    bool DownloadFile(const UString& key, const UString& destination) override {
        State& s = S();
        fs::path source;
        int delay = 0;
        bool fail = false;
        {
            std::unique_lock lock(s.mu);
            EnsureServed(s);
            Log(s, "DownloadFile " + key.str() + " " + destination.str());
            // Counted before the wait, so a blocked download is seen by WaitForRunning and by the
            // peak count.
            ++s.running;
            s.mostRunning = std::max(s.mostRunning, s.running);
            s.changed.notify_all();
            // The wait gives up the lock, so other calls, including the release, can go on.
            // Everything looked up below is therefore read after the block ends and reflects
            // changes made meanwhile, such as a FailKey.
            s.changed.wait(lock, [&] { return !s.blockAll && !s.blocked.count(key.str()); });
            std::string urn, kind;
            // Any miss, from a malformed key to an absent dataset, leaves source empty, and the
            // download then reports failure at the end instead of returning early past the running
            // count.
            json* object = SplitKey(key.str(), &urn, &kind) ? FindObject(s, urn) : nullptr;
            if (object && object->contains("datasets") && (*object)["datasets"].is_object() &&
                (*object)["datasets"].contains(kind)) {
                std::string file, name;
                if (DatasetFile((*object)["datasets"][kind], &file, &name)) source = Inside(s.dir, file);
                // An object can list the dataset kinds whose download is to fail; FailKey does the
                // same for one key from outside.
                if (auto f = object->find("fail"); f != object->end() && f->is_array())
                    for (const json& k : *f)
                        if (k.is_string() && k.get<std::string>() == kind) fail = true;
            }
            if (s.failing.count(key.str())) fail = true;
            if (auto d = s.catalogue.find("delayMs"); d != s.catalogue.end() && d->is_number_integer())
                delay = d->get<int>();
            // The delays add up: a delayMs of 50 in the catalogue and 200 for the key make 250
            // milliseconds.
            if (auto k = s.keyDelay.find(key.str()); k != s.keyDelay.end()) delay += k->second;
        }
        // Sleeping without the lock lets downloads overlap and other calls proceed.
        if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        std::error_code ec;
        const bool ok = !fail && !source.empty() && fs::is_regular_file(source, ec) &&
                        !destination.str().empty() && CopyAtomically(source, destination.str());
        std::lock_guard lock(s.mu);
        // Every download that was counted comes through here, failed or not, so running falls back
        // to its old value.
        --s.running;
        s.changed.notify_all();
        return ok;
    }

    bool UploadFile(const UString& libraryId, const UString& folderUrn, const UString& file, UString& key) override {
        State& s = S();
        std::lock_guard lock(s.mu);
        EnsureServed(s);
        Log(s, "UploadFile " + libraryId.str() + " " + folderUrn.str() + " " + file.str());
        key = UString();
        // Tested after the log line and the cleared key, so a refused upload is still logged and
        // yields no key.
        if (s.refuseUploads) return false;
        json* project = FindProject(s, libraryId.str(), "");
        if (!project) return false;
        json* folder = folderUrn.str().empty() ? project : FindFolderIn(*project, folderUrn.str());
        std::error_code ec;
        if (!folder || !fs::is_regular_file(file.str(), ec)) return false;
        const fs::path from(file.str());
        // The new name keeps two uploads of one file apart. With the serial at 0 in process 42,
        // bolt.prt is stored as uploads/f1-42-bolt.prt, the object gets the urn
        // urn:cloud:object:o2-42 and the name bolt, and the returned key is that urn followed by
        // #Part.
        const std::string stored = "uploads/" + Next(s, "f") + "-" + from.filename().string();
        fs::create_directories(fs::path(s.dir) / "uploads", ec);
        // The file is in place before the catalogue mentions it, so no entry ever points to a file
        // still to come.
        if (!CopyAtomically(from, fs::path(s.dir) / stored)) return false;
        const std::string urn = "urn:cloud:object:" + Next(s, "o");
        json object = {{"urn", urn},
                       {"name", from.stem().string()},
                       {"reuseType", "Part"},
                       {"datasets", {{"Part", {{"file", stored}, {"name", from.filename().string()}}}}}};
        Array(*folder, "objects").push_back(object);
        // The key is given out only once the catalogue is on disk.
        if (!Persist(s)) return false;
        key = UString(KeyOf(urn, "Part"));
        return true;
    }

    void AttachPreview(const UString& libraryId, const UString& key, const UString& image,
                       const UString& kind) override {
        State& s = S();
        std::lock_guard lock(s.mu);
        EnsureServed(s);
        Log(s, "AttachPreview " + libraryId.str() + " " + key.str() + " " + image.str() + " " + kind.str());
        std::string urn, ignored;
        // Only the urn half of the key matters here; the image is stored under the kind passed in,
        // whatever kind the key names.
        json* object = SplitKey(key.str(), &urn, &ignored) ? FindObject(s, urn) : nullptr;
        std::error_code ec;
        if (!object || kind.str().empty() || !fs::is_regular_file(image.str(), ec)) return;
        const fs::path from(image.str());
        const std::string stored = "uploads/" + Next(s, "f") + "-" + from.filename().string();
        fs::create_directories(fs::path(s.dir) / "uploads", ec);
        if (!CopyAtomically(from, fs::path(s.dir) / stored)) return;
        // Makes room for the entry below. An entry of the same kind is replaced, and the file it
        // named stays in the folder.
        if (!object->contains("datasets") || !(*object)["datasets"].is_object()) (*object)["datasets"] = json::object();
        (*object)["datasets"][kind.str()] = {{"file", stored}, {"name", from.filename().string()}};
        Persist(s);
    }

    void CreateLibrary(const UString& name, UString& libraryId) override {
        State& s = S();
        std::lock_guard lock(s.mu);
        EnsureServed(s);
        Log(s, "CreateLibrary " + name.str());
        libraryId = UString();
        // The id was cleared above, so an empty one is how the caller learns of a refusal, an
        // empty name or a failed write.
        if (s.refuseCreates || name.str().empty()) return;
        const std::string id = Next(s, "library-");
        Array(s.catalogue, "projects")
            .push_back({{"id", id}, {"name", name.str()}, {"members", json::array()}, {"folders", json::array()},
                        {"objects", json::array()}});
        if (Persist(s)) libraryId = UString(id);
    }

    void CreateFolder(const UString& libraryId, const UString& parentUrn, const UString& name, UString& urn) override {
        State& s = S();
        std::lock_guard lock(s.mu);
        EnsureServed(s);
        Log(s, "CreateFolder " + libraryId.str() + " " + parentUrn.str() + " " + name.str());
        urn = UString();
        if (s.refuseCreates || name.str().empty()) return;
        json* project = FindProject(s, libraryId.str(), "");
        // An empty parent urn puts the folder at the top of the library; an unknown one creates
        // nothing.
        json* parent = !project ? nullptr : parentUrn.str().empty() ? project : FindFolderIn(*project, parentUrn.str());
        if (!parent) return;
        const std::string made = "urn:cloud:folder:" + Next(s, "d");
        Array(*parent, "folders")
            .push_back({{"urn", made}, {"name", name.str()}, {"folders", json::array()}, {"objects", json::array()}});
        if (Persist(s)) urn = UString(made);
    }

    void ListProjects(std::vector<UString>& ids, std::vector<UString>& names) override {
        State& s = S();
        std::lock_guard lock(s.mu);
        EnsureServed(s);
        Log(s, "ListProjects");
        if (auto it = s.catalogue.find("projects"); it != s.catalogue.end() && it->is_array())
            for (const json& p : *it)
                if (p.is_object()) {
                    ids.emplace_back(Text(p, "id"));
                    names.emplace_back(Text(p, "name"));
                }
        // Leaves names one shorter than ids, for callers that pair the two lists by position.
        if (s.shortNames && !names.empty()) names.pop_back();
    }

    bool DownloadUrl(const UString& address, const UString& destination, int& status) override {
        State& s = S();
        fs::path source;
        {
            std::lock_guard lock(s.mu);
            EnsureServed(s);
            Log(s, "DownloadUrl " + address.str() + " " + destination.str());
            if (auto u = s.catalogue.find("urls"); u != s.catalogue.end() && u->is_object())
                if (auto f = u->find(address.str()); f != u->end() && f->is_string())
                    source = Inside(s.dir, f->get<std::string>());
        }
        std::error_code ec;
        // The status mimics a web answer: 404 when the address is not in the catalogue or its file
        // is missing, and also for an empty destination, 500 when the copy fails, and 200 on
        // success.
        if (source.empty() || !fs::is_regular_file(source, ec) || destination.str().empty()) {
            status = 404;
            return false;
        }
        const bool ok = CopyAtomically(source, destination.str());
        status = ok ? 200 : 500;
        return ok;
    }

    void AddProjectMembers(const UString& libraryId, const ZEV::Tooling::CloudMemberRoles& members) override {
        EditMembers("AddProjectMembers", libraryId, members, true);
    }
    void RemoveProjectMembers(const UString& libraryId, const ZEV::Tooling::CloudMemberRoles& members) override {
        EditMembers("RemoveProjectMembers", libraryId, members, false);
    }

    void GetProjectMembers(const UString& libraryId, std::vector<UString>& members) override {
        State& s = S();
        std::lock_guard lock(s.mu);
        EnsureServed(s);
        Log(s, "GetProjectMembers " + libraryId.str());
        if (json* p = FindProject(s, libraryId.str(), ""))
            if (auto it = p->find("members"); it != p->end() && it->is_array())
                for (const json& m : *it)
                    if (m.is_string()) members.emplace_back(m.get<std::string>());
    }

    void RunObjectCommand(const UString& libraryId, const UString& urn) override {
        State& s = S();
        std::lock_guard lock(s.mu);
        // Leaves just a log line; the catalogue is neither read nor changed.
        Log(s, "RunObjectCommand " + libraryId.str() + " " + urn.str());
    }

private:
    void EditMembers(const char* op, const UString& libraryId, const ZEV::Tooling::CloudMemberRoles& members,
                     bool add) {
        State& s = S();
        std::lock_guard lock(s.mu);
        EnsureServed(s);
        std::string line = std::string(op) + " " + libraryId.str();
        for (const auto& [name, roles] : members) {
            line += " " + name.str() + ":";
            // Roles go into the log line only, as in m1:a,b for a member m1 with two roles; the
            // catalogue stores the bare names.
            for (std::size_t i = 0; i < roles.size(); ++i) line += (i ? "," : "") + roles[i].str();
        }
        Log(s, line);
        json* p = FindProject(s, libraryId.str(), "");
        if (!p) return;
        json& list = Array(*p, "members");
        for (const auto& [name, roles] : members) {
            // Adding a name already listed and removing one that is absent both change nothing, so
            // repeated edits leave no duplicates.
            auto at = std::find(list.begin(), list.end(), json(name.str()));
            if (add && at == list.end()) list.push_back(name.str());
            if (!add && at != list.end()) list.erase(at);
        }
        Persist(s);
    }
};

class StandInServiceUtils final : public ZEV::Tooling::ServiceUtils {
public:
    ZEV::Tooling::ICloudFileService* GetCloudFileService() override {
        static StandInCloudService service;
        return &service;
    }
};

// The project members dialog edits the shared list of names it is given: headless
// its answer is the edited list, comma-separated.
constexpr const char* kMembersDialog = "ZEV::ToolingUI::UICompProjectMembers";
int ProjectMembersDialog(void* data) {
    // data points to the caller's shared pointer, and the edit goes into the list behind it, so
    // every holder of that list sees it.
    auto* names = static_cast<std::shared_ptr<std::vector<UString>>*>(data);
    const kvhost::user::Answer a =
        kvhost::user::Ask(kMembersDialog, kvhost::user::Kind::Dialog, "Project Members", "Share the project with");
    // -1 means nothing was changed; -2 below means the edited list was stored.
    if (!a.answered || a.value == "cancel" || !names || !*names) return -1;
    std::vector<UString> edited;
    std::stringstream in(a.value);
    for (std::string name; std::getline(in, name, ',');) {
        // Trims spaces and drops blank entries, so " a, ,b" becomes a and b. An empty answer
        // therefore empties the list.
        const auto first = name.find_first_not_of(' ');
        const auto last = name.find_last_not_of(' ');
        if (first != std::string::npos) edited.emplace_back(name.substr(first, last - first + 1));
    }
    **names = edited;
    return -2;
}

StandInServiceUtils& Utils() {
    static StandInServiceUtils utils;
    return utils;
}

}  // namespace

namespace kvhost::cloud {

// The name of the abstract base, not of the class that implements it, so code that knows the base
// alone can form the same key.
std::string ServiceKey() { return typeid(ZEV::Tooling::ServiceUtils).name(); }

void Load() {
    kvhost::working::SetCommandHandler(kMembersDialog, ProjectMembersDialog);
    std::lock_guard lock(S().mu);
    // A second Load keeps the registration that is there. The object is passed as a pointer to the
    // base, the type whose name is the key.
    if (!S().registrant)
        S().registrant = std::make_unique<ZEV::System::LibraryCallbackRegistrant>(
            ServiceKey().c_str(), static_cast<ZEV::Tooling::ServiceUtils*>(&Utils()));
}

void Unload() {
    std::lock_guard lock(S().mu);
    // Ends the registration only: the service object, the catalogue and the call log remain.
    S().registrant.reset();
}

bool Loaded() {
    std::lock_guard lock(S().mu);
    return S().registrant != nullptr;
}

bool Use(const std::string& dir, std::string* why) {
    json doc;
    std::string reason;
    // Read and checked before the lock is taken and before any state changes, so a bad folder
    // leaves the one being served in place.
    if (dir.empty() || !ParseCatalogue(dir, &doc, &reason)) {
        if (dir.empty()) reason = "no cloud folder given";
        ERROR_lprintf_ts("Cloud service: %s\n", reason.c_str());
        if (why) *why = reason;
        return false;
    }
    State& s = S();
    std::lock_guard lock(s.mu);
    s.chosen = true;
    // Kept absolute, so a later change of working directory does not move the served folder.
    s.dir = fs::absolute(dir).lexically_normal().string();
    s.catalogue = std::move(doc);
    return true;
}

std::string ServedDir() {
    std::lock_guard lock(S().mu);
    // May load the default folder as a side effect, so the answer matches what the next call will
    // serve.
    EnsureServed(S());
    return S().dir;
}

void SetKeyDelay(const std::string& key, int milliseconds) {
    // Replaces an earlier delay for the key rather than adding to it.
    std::lock_guard lock(S().mu);
    S().keyDelay[key] = milliseconds;
}
void FailKey(const std::string& key) {
    std::lock_guard lock(S().mu);
    // Stays in force until Reset, for each download of the key.
    S().failing.insert(key);
}
void BlockKey(const std::string& key) {
    std::lock_guard lock(S().mu);
    // No signal is needed: a new block can only keep waiters waiting. It holds downloads that
    // start later, not one already past its wait.
    S().blocked.insert(key);
}
void BlockAllDownloads(bool on) {
    std::lock_guard lock(S().mu);
    S().blockAll = on;
    S().changed.notify_all();
}
void Release(const std::string& key) {
    std::lock_guard lock(S().mu);
    // Lifts the block of this key alone; a download still waits while BlockAllDownloads is on.
    S().blocked.erase(key);
    S().changed.notify_all();
}
void ReleaseAll() {
    std::lock_guard lock(S().mu);
    S().blocked.clear();
    S().blockAll = false;
    S().changed.notify_all();
}
bool WaitForRunning(int n) {
    std::unique_lock lock(S().mu);
    // Returns false if n downloads are not running at one moment within 30 seconds. Blocked ones
    // count, so blocking first and then waiting here gives a steady count.
    return S().changed.wait_for(lock, std::chrono::seconds(30), [&] { return S().running >= n; });
}
void RefuseUploads(bool on) {
    std::lock_guard lock(S().mu);
    S().refuseUploads = on;
}
void RefuseCreates(bool on) {
    std::lock_guard lock(S().mu);
    S().refuseCreates = on;
}
void ShortenProjectNames(bool on) {
    std::lock_guard lock(S().mu);
    S().shortNames = on;
}
void AddChildRecord(const std::string& text) {
    std::lock_guard lock(S().mu);
    S().extraRecords.push_back(text);
}

std::vector<std::string> Calls() {
    std::lock_guard lock(S().mu);
    return S().calls;
}
int CallCount(const std::string& operation) {
    std::lock_guard lock(S().mu);
    int n = 0;
    for (const std::string& c : S().calls)
        if (c == operation || c.rfind(operation + " ", 0) == 0) ++n;
    return n;
}
int DownloadsRunning() {
    std::lock_guard lock(S().mu);
    return S().running;
}
int MostDownloadsAtOnce() {
    std::lock_guard lock(S().mu);
    return S().mostRunning;
}
void ClearCalls() {
    std::lock_guard lock(S().mu);
    S().calls.clear();
    // The peak restarts from the downloads still in flight, not from zero, so it never falls below
    // the running count.
    S().mostRunning = S().running;
}

void Reset() {
    // Comes before the lock, as Unload takes the same mutex, which must not be locked twice by one
    // thread.
    Unload();
    State& s = S();
    std::lock_guard lock(s.mu);
    s.chosen = false;
    s.loadedDefault = false;
    s.dir.clear();
    s.catalogue = json::object();
    s.keyDelay.clear();
    s.failing.clear();
    s.blocked.clear();
    s.blockAll = false;
    s.refuseUploads = s.refuseCreates = s.shortNames = false;
    s.extraRecords.clear();
    s.calls.clear();
    // running itself is left alone, since downloads in flight will still subtract themselves. The
    // serial also goes on, so names made after a reset do not repeat earlier ones.
    s.mostRunning = s.running;
    // Wakes blocked downloads, whose blocks are gone now. They look their object up in the emptied
    // catalogue and return false, unless another has been served by then.
    s.changed.notify_all();
}

}  // namespace kvhost::cloud
