// 2D component folders on the server (location 3): the store's server folders by
// path, their definitions as datasets of the kind "Component2D" (a part file with
// the member "component2d") and previews as "Image" datasets of the same name.
// Whether a folder may be changed is kept in the table component2d_folders.
#include "layout2d_shared.hxx"
#include "pdmstore_sql.hxx"

#include <kvhost/core/settings.hxx>
#include <kvhost/model/library.hxx>
#include <kvhost/reuse/rootentries.hxx>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using ZEV::UString;
using kvhost::pdmstore::detail::Exec;
using kvhost::pdmstore::detail::Stmt;
using namespace kvhost::layout2d::detail;

namespace {

// A definition and its preview are two datasets of one folder that share a name and differ only in
// type, so code that removes or replaces one has to deal with both types.
constexpr const char* kDefinitionType = "Component2D";
constexpr const char* kImageType = "Image";
// A row here is optional: a folder without one counts as writable. Rows are keyed by uid, not
// path, so the flag stays with a folder when it is renamed.
constexpr const char* kAccessTable =
    "CREATE TABLE IF NOT EXISTS component2d_folders (uid TEXT PRIMARY KEY, writable INTEGER NOT NULL)";

// The store in managed mode, with the access table; null otherwise.
sqlite3* Store() {
    // Outside managed mode callers get null and report no folder, no content and no permission.
    if (!kvhost::settings::ManagedMode()) return nullptr;
    sqlite3* db = kvhost::pdmstore::detail::Db();
    if (!db) return nullptr;
    try {
        // Runs on each call and changes nothing once the table exists. Without it the queries in
        // Writable and DeleteFolderRows would fail on a store that has never held the table.
        Exec(db, kAccessTable);
    } catch (const std::exception& e) {
        ERROR_lprintf("2D components: the store has no folder access table: %s\n", e.what());
        return nullptr;
    }
    return db;
}

// ":A/B/C" gives ":A/B", and ":A" gives an empty string. Callers use the empty result as the sign
// of a top folder and as the end of an upward walk.
std::string ParentOf(const std::string& path) {
    const std::size_t at = path.rfind('/');
    return at == std::string::npos ? std::string() : path.substr(0, at);
}
// Without a slash the first character, the ":" of a top folder, is dropped: ":A" gives "A" and
// ":A/B" gives "B". An empty path stays empty.
std::string NameOf(const std::string& path) {
    const std::size_t at = path.rfind('/');
    return at == std::string::npos ? path.substr(path.empty() ? 0 : 1) : path.substr(at + 1);
}

// A server folder path: ":" then names joined by "/", each one a plain name.
bool ValidFolderPath(const std::string& path) {
    if (path.size() < 2 || path[0] != ':') return false;
    std::string rest = path.substr(1);
    // Checks one name per round: ":A/B" tests "A", then "B", which has no slash after it and so
    // ends the loop.
    for (std::size_t from = 0;;) {
        const std::size_t at = rest.find('/', from);
        if (!ValidName(rest.substr(from, at == std::string::npos ? std::string::npos : at - from))) return false;
        if (at == std::string::npos) return true;
        from = at + 1;
    }
}

// An empty path gives an empty uid without a lookup, so the parent of a top folder reads as "no
// such folder" in the callers' checks.
std::string UidOf(const std::string& path) { return path.empty() ? std::string() : kvhost::pdmlib::FolderUid(path); }

// The direct sub-folders of a folder path, sorted.
std::vector<std::string> ChildPaths(sqlite3* db, const std::string& path) {
    std::vector<std::string> out;
    // The closing slash keeps siblings apart: for ":A" the prefix is ":A/", which ":AB" does not
    // start with.
    const std::string prefix = path + "/";
    // For ":A" the first 3 characters must equal ":A/" and the text from the 4th on must hold no
    // slash: ":A/B" passes, ":A/B/C" does not, because "B/C" is left. Comparing with substr avoids
    // LIKE, where "%" and "_" in a folder name would act as wildcards.
    Stmt r(db, "SELECT path FROM server_folders WHERE substr(path, 1, ?) = ? AND instr(substr(path, ?), '/') = 0 "
               "ORDER BY path");
    r.Bind(1, static_cast<long long>(prefix.size())).Bind(2, prefix).Bind(3, static_cast<long long>(prefix.size() + 1));
    while (r.Step()) out.push_back(r.Text(0));
    return out;
}

// The folder and every folder below it.
std::vector<std::string> UidsBelow(sqlite3* db, const std::string& path) {
    std::vector<std::string> out;
    const std::string prefix = path + "/";
    // The result is empty when nothing is stored at or below the path; RenameFolder uses that to
    // test whether a name is free.
    Stmt r(db, "SELECT uid FROM server_folders WHERE path = ? OR substr(path, 1, ?) = ?");
    r.Bind(1, path).Bind(2, static_cast<long long>(prefix.size())).Bind(3, prefix);
    while (r.Step()) out.push_back(r.Text(0));
    return out;
}

bool Writable(sqlite3* db, const std::string& uid) {
    Stmt r(db, "SELECT writable FROM component2d_folders WHERE uid = ?");
    r.Bind(1, uid);
    // No row means writable. Folders made by CreateFolder, and parents added by LoadComponents2d,
    // rely on this because neither writes a row for them.
    return r.Step() ? r.Int(0) != 0 : true;
}

// The uniqueId of a definition dataset; false (logged) for one that is no definition.
bool ReadDefinition(const std::string& where, const std::vector<unsigned char>& bytes, std::string* uniqueId) {
    // With exceptions off, bad JSON gives a discarded value that is not an object, so it takes the
    // same logged path as a wrong structure.
    const nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    // The order matters: doc is const, and operator[] on a const object must not be used for a
    // missing key, so each contains comes first. A missing uniqueId is accepted and read as empty;
    // one of another type is refused here because value() would throw on it.
    const bool ok = doc.is_object() && doc.contains("component2d") && doc["component2d"].is_object() &&
                    (!doc["component2d"].contains("uniqueId") || doc["component2d"]["uniqueId"].is_string());
    if (!ok) {
        ERROR_lprintf("%s: component2d: malformed; left out\n", where.c_str());
        return false;
    }
    *uniqueId = doc["component2d"].value("uniqueId", std::string());
    return true;
}

// The dataset bytes of the folder's entry of the name and type.
bool DatasetBytes(const std::string& folderUid, const std::string& name, const char* type,
                  std::vector<unsigned char>* bytes) {
    // The first match wins. When there is none, *bytes is left as it was.
    for (const kvhost::pdmlib::FolderDataset& d : kvhost::pdmlib::FolderDatasets(folderUid))
        if (d.name == name && d.type == type) {
            *bytes = d.bytes;
            return true;
        }
    return false;
}

bool WriteBytes(const fs::path& file, const std::vector<unsigned char>& bytes) {
    std::error_code ec;
    // The error code is not looked at: if the directory is missing, opening the file fails and the
    // stream check below logs it.
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) ERROR_lprintf("2D components: cannot write %s\n", file.string().c_str());
    return static_cast<bool>(out);
}

// Two digits per byte, so different texts give different results and characters such as ":" and
// "/" disappear: ":A" becomes "3a41". The unsigned loop variable keeps the index within 0 to 15
// for bytes above 127.
std::string Hex(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Runs the change in one transaction; false (logged, store unchanged) when it throws.
template <typename F> bool Change(sqlite3* db, const char* what, const UString& pathId, F&& change) {
    try {
        Exec(db, "BEGIN");
        // A change that returns false is rolled back without a log entry; one that throws is
        // rolled back and logged below.
        const bool done = change();
        Exec(db, done ? "COMMIT" : "ROLLBACK");
        return done;
    } catch (const std::exception& e) {
        // Called directly with its result dropped, because there may be nothing to roll back, for
        // example when BEGIN itself failed, and an error here must not leave the handler.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        ERROR_lprintf("2D components: %s of \"%s\" failed: %s\n", what, pathId.c_str(), e.what());
        return false;
    }
}

// Removes one folder's rows from the three tables, but not its sub-folders; the caller passes each
// uid. It belongs inside Change, so that a failure half way cannot leave a folder without its
// datasets.
void DeleteFolderRows(sqlite3* db, const std::string& uid) {
    Stmt(db, "DELETE FROM folder_datasets WHERE folder_uid = ?").Bind(1, uid).Run();
    Stmt(db, "DELETE FROM component2d_folders WHERE uid = ?").Bind(1, uid).Run();
    Stmt(db, "DELETE FROM server_folders WHERE uid = ?").Bind(1, uid).Run();
}

// A uid no folder has yet, from the path.
std::string NewUid(sqlite3* db, const std::string& path) {
    for (int n = 1;; ++n) {
        // For ":A/B" this tries "folder:A/B", then "folder:A/B#2", and so on. The suffix is needed
        // because a renamed folder keeps its uid: after ":A/B" becomes ":A/C", a new ":A/B" finds
        // the plain uid taken.
        const std::string uid = "folder" + path + (n == 1 ? std::string() : "#" + std::to_string(n));
        Stmt r(db, "SELECT count(*) FROM server_folders WHERE uid = ?");
        r.Bind(1, uid);
        if (r.Step() && r.Int(0) == 0) return uid;
    }
}

// Keeps no state between calls: each method fetches the store and resolves the path again, so
// changes by other code are seen. A folder's id is its path; a definition's id is the folder path,
// a slash and the dataset name. The changing methods check permission first and then write through
// Change.
class ServerManager : public ZEV::Layout2d::IDefinitionLibraryManager {
public:
    // Appends to the caller's lists without clearing them, and either list may be null. When it
    // returns false, nothing has been added.
    bool GetFolderContents(const UString& pathId, std::vector<ZEV::Layout2d::FolderEntry>* folders,
                           std::vector<ZEV::Layout2d::DefinitionEntry>* definitions) override {
        sqlite3* db = Store();
        const std::string path = pathId.str(), uid = db ? UidOf(path) : std::string();
        if (uid.empty()) return false;
        for (const std::string& child : ChildPaths(db, path))
            if (folders) folders->push_back({UString(NameOf(child)), UString(child)});
        // Collected apart from the output so that sorting does not move entries the caller's list
        // already holds.
        std::vector<ZEV::Layout2d::DefinitionEntry> found;
        for (const kvhost::pdmlib::FolderDataset& d : kvhost::pdmlib::FolderDatasets(uid)) {
            if (d.type != kDefinitionType) continue;
            const std::string where = path + "/" + d.name;
            std::string uniqueId;
            // The name becomes the last part of the definition's id, which NameOf later cuts off
            // at the last slash, and part of the file name in ServerDefinitionFile. One bad entry
            // is skipped and the rest of the folder is still listed.
            if (!ValidName(d.name)) {
                ERROR_lprintf("%s: component2d: not a plain name; left out\n", where.c_str());
                continue;
            }
            if (ReadDefinition(where, d.bytes, &uniqueId))
                found.push_back({UString(d.name), UString(where), UString(uniqueId)});
        }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.name.str() < b.name.str(); });
        if (definitions) definitions->insert(definitions->end(), found.begin(), found.end());
        return true;
    }
    bool HasSubFolders(const UString& pathId) override {
        sqlite3* db = Store();
        return db && !ChildPaths(db, pathId.str()).empty();
    }
    void GetPreviewImage(const UString& pathId, ZEV::Layout2d::TemporaryFile* holder) override {
        if (!holder) return;
        // Cleared first, so that each early return, and a failed write, leaves an empty path,
        // meaning no preview.
        holder->path.clear();
        const std::string uid = Store() ? UidOf(ParentOf(pathId.str())) : std::string();
        std::vector<unsigned char> bytes;
        if (uid.empty() || !DatasetBytes(uid, NameOf(pathId.str()), kImageType, &bytes)) return;
        // The caller deletes the file it is given.
        static int serial = 0;
        // Process id and counter give each request its own file, such as
        // "server_preview_4711_1.png" and then "server_preview_4711_2.png". With a shared name,
        // one caller's delete would remove a file another is still showing.
        const fs::path file = fs::path(kvhost::settings::HomeDir()) / "tmp" /
                              ("server_preview_" + std::to_string(::getpid()) + "_" + std::to_string(++serial) + ".png");
        if (WriteBytes(file, bytes)) holder->path = file.string();
    }
    bool IsWritable(const UString& pathId) override {
        sqlite3* db = Store();
        const std::string uid = db ? UidOf(pathId.str()) : std::string();
        // An empty uid is never writable, while a known folder without an access row is. Only the
        // folder's own row counts; a flag on a parent is not inherited.
        return !uid.empty() && Writable(db, uid);
    }
    bool CreateFolder(const UString& parentPathId, UString* newName, UString* newPathId) override {
        sqlite3* db = Store();
        if (!db || !AllowedFolderOperations(parentPathId).count(ZEV::Layout2d::OP_NEW_FOLDER))
            return Refuse("New Folder", parentPathId);
        // Only names of direct children can clash with the new one; the same name deeper down or
        // elsewhere is a different path.
        std::vector<std::string> taken;
        for (const std::string& child : ChildPaths(db, parentPathId.str())) taken.push_back(NameOf(child));
        const std::string name = FreeName(taken), path = parentPathId.str() + "/" + name;
        // The uid is picked inside the transaction that inserts it. No access row is added, so the
        // new folder starts out writable.
        const bool made = Change(db, "New Folder", parentPathId, [&] {
            Stmt(db, "INSERT INTO server_folders (uid, path) VALUES (?, ?)").Bind(1, NewUid(db, path)).Bind(2, path).Run();
            return true;
        });
        // The outputs are set only once the commit has succeeded.
        if (!made) return false;
        if (newName) *newName = UString(name);
        if (newPathId) *newPathId = UString(path);
        return true;
    }
    bool RenameFolder(const UString& pathId, const UString& name) override {
        sqlite3* db = Store();
        const std::string from = pathId.str(), parent = ParentOf(from);
        if (!db || !AllowedFolderOperations(pathId).count(ZEV::Layout2d::OP_RENAME_FOLDER) || !ValidName(name.str()) ||
            parent.empty())
            return Refuse("Rename", pathId);
        const std::string to = parent + "/" + name.str();
        // This also refuses a rename to the folder's present name, since the search then finds the
        // folder itself.
        if (!UidsBelow(db, to).empty()) return Refuse("Rename to a name taken", pathId);
        // Example: renaming ":A/B" to ":A/X" has a from of 4 characters, so the text from the 5th
        // on is kept: ":A/B/C" keeps "/C" and becomes ":A/X/C", while the folder itself keeps
        // nothing and becomes ":A/X". Datasets and access rows need no update, as they refer to
        // uids.
        return Change(db, "Rename", pathId, [&] {
            // The folder and everything below it move to the new path; their uids stay.
            Stmt(db, "UPDATE server_folders SET path = ? || substr(path, ?) WHERE path = ? OR substr(path, 1, ?) = ?")
                .Bind(1, to)
                .Bind(2, static_cast<long long>(from.size() + 1))
                .Bind(3, from)
                .Bind(4, static_cast<long long>(from.size() + 1))
                .Bind(5, from + "/")
                .Run();
            return true;
        });
    }
    bool DeleteFolder(const UString& pathId) override {
        sqlite3* db = Store();
        if (!db || !AllowedFolderOperations(pathId).count(ZEV::Layout2d::OP_DELETE_FOLDER) ||
            ParentOf(pathId.str()).empty())
            return Refuse("Delete", pathId);
        return Change(db, "Delete", pathId, [&] {
            // The uids are collected in full before the first row goes, and the list includes the
            // folder itself.
            for (const std::string& uid : UidsBelow(db, pathId.str())) DeleteFolderRows(db, uid);
            return true;
        });
    }
    bool DeleteDefinition(const UString& pathId, const UString& folderPathId) override {
        sqlite3* db = Store();
        const std::string folder = ParentOf(pathId.str()), name = NameOf(pathId.str());
        // folderPathId must be exactly the parent of pathId; otherwise the uid stays empty and the
        // request is refused below.
        const std::string uid = db && folder == folderPathId.str() ? UidOf(folder) : std::string();
        std::vector<unsigned char> bytes;
        // The bytes are read only to prove that a definition of this name exists; their content is
        // not used.
        if (uid.empty() || !DatasetBytes(uid, name, kDefinitionType, &bytes) ||
            !AllowedDefinitionOperations(pathId).count(ZEV::Layout2d::OP_DELETE_DEFINITION))
            return Refuse("Delete", pathId);
        return Change(db, "Delete", pathId, [&] {
            // Takes the preview along with the definition, so that a later definition of the same
            // name does not show the old image. The other datasets keep their positions, which may
            // leave gaps.
            Stmt(db, "DELETE FROM folder_datasets WHERE folder_uid = ? AND name = ? AND type IN (?, ?)")
                .Bind(1, uid)
                .Bind(2, name)
                .Bind(3, std::string(kDefinitionType))
                .Bind(4, std::string(kImageType))
                .Run();
            return true;
        });
    }
    std::set<int> AllowedFolderOperations(const UString& pathId) override {
        if (!IsWritable(pathId)) return ReadOnlyFolderOperations();
        std::set<int> all = AllFolderOperations();
        // Creating sub-folders stays allowed in such a folder; only operations on the folder
        // itself are taken away.
        if (IsLibraryFolder(pathId.str()) || ParentOf(pathId.str()).empty()) {
            // A library's own folder, and a top folder of the server, are the library management's.
            all.erase(ZEV::Layout2d::OP_RENAME_FOLDER);
            all.erase(ZEV::Layout2d::OP_DELETE_FOLDER);
        }
        return all;
    }
    // A definition has no flag of its own; its folder decides. Inserting stays possible from a
    // read-only folder because it does not change the store.
    std::set<int> AllowedDefinitionOperations(const UString& pathId) override {
        return IsWritable(UString(ParentOf(pathId.str()))) ? AllDefinitionOperations()
                                                           : std::set<int>{ZEV::Layout2d::OP_INSERT};
    }

private:
    // The match is exact, so a folder inside a library is not a library folder and can still be
    // renamed or deleted. The library data is read again on each call.
    static bool IsLibraryFolder(const std::string& path) {
        ZEV::Tooling::ReuseLibraryRootNodeEntryCollection collection;
        collection.ReadLibraryData(true);
        for (ZEV::Tooling::ReuseLibraryRootNodeEntry* e : collection.GetRootNodeEntryByCategory(13, false))
            if (KRU_expand_library_path(e->GetLibraryPath()).str() == path) return true;
        return false;
    }
};

}  // namespace

namespace kvhost::layout2d::detail {

// The class is local to this source, so other code obtains a manager here and sees just the
// interface.
std::shared_ptr<ZEV::Layout2d::IDefinitionLibraryManager> NewServerManager() {
    return std::make_shared<ServerManager>();
}

// Copies the stored definition to a local file and returns its path, or an empty string when the
// store, folder, name, dataset or write fails.
std::string ServerDefinitionFile(const std::string& pathId) {
    const std::string folder = ParentOf(pathId), name = NameOf(pathId);
    const std::string uid = Store() ? UidOf(folder) : std::string();
    std::vector<unsigned char> bytes;
    if (uid.empty() || !ValidName(name) || !DatasetBytes(uid, name, kDefinitionType, &bytes)) return {};
    // The uid may hold ":" and "/", so it is written in hex: "folder:A" becomes
    // "666f6c6465723a41". Using the uid keeps the file's place when the folder is renamed, and
    // each call writes the file anew, so it follows the stored bytes.
    const fs::path file = fs::path(kvhost::settings::HomeDir()) / "server_components2d" / Hex(uid) / (name + ".prt");
    return WriteBytes(file, bytes) ? file.string() : std::string();
}

}  // namespace kvhost::layout2d::detail

namespace kvhost::pdmstore::detail {

// Begins no transaction of its own; whether entries already written survive a later failing one is
// up to the caller.
void LoadComponents2d(sqlite3* db, const nlohmann::json& doc, const std::string& file) {
    const json& folders = Array(doc, "", "components2d");
    if (folders.empty()) return;
    Exec(db, kAccessTable);
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const json& f = folders[i];
        const std::string w = "components2d[" + std::to_string(i) + "]";
        Members(f, w, {"path", "writable", "definitions"});
        const std::string path = Str(f, w, "path", true);
        if (!ValidFolderPath(path)) Fail(w + ".path", "not a folder path (\":NAME/NAME...\")");
        if (f.contains("writable") && !f["writable"].is_boolean()) Fail(w + ".writable", "not a boolean");
        // The folder and the ones above it, as the server's folders by path.
        for (std::string p = path; !p.empty(); p = ParentOf(p)) {
            // ":A/B/C" is handled first, then ":A/B" and ":A", and the empty parent of ":A" ends
            // the loop. Folders already present are left alone and keep their uid.
            Stmt have(db, "SELECT count(*) FROM server_folders WHERE path = ?");
            have.Bind(1, p);
            if (have.Step() && have.Int(0) == 0)
                Stmt(db, "INSERT INTO server_folders (uid, path) VALUES (?, ?)").Bind(1, NewUid(db, p)).Bind(2, p).Run();
        }
        // Read back rather than built from the path, because an existing or renamed folder can
        // have a uid that does not match its path. The loop above has made sure there is a row.
        Stmt uidRow(db, "SELECT uid FROM server_folders WHERE path = ?");
        uidRow.Bind(1, path);
        uidRow.Step();
        const std::string uid = uidRow.Text(0);
        // Replacing lets the same document be loaded again; if a path is listed twice, the last
        // flag stands. Parents added above get no row.
        Stmt(db, "INSERT OR REPLACE INTO component2d_folders (uid, writable) VALUES (?, ?)")
            .Bind(1, uid)
            .Bind(2, f.value("writable", true) ? 1 : 0)
            .Run();
        const json& definitions = Array(f, w, "definitions");
        for (std::size_t k = 0; k < definitions.size(); ++k) {
            const json& d = definitions[k];
            const std::string dw = w + ".definitions[" + std::to_string(k) + "]";
            Members(d, dw, {"name", "file", "uniqueId", "geometry", "instances", "preview"});
            const std::string name = Str(d, dw, "name", true);
            if (!ValidName(name)) Fail(dw + ".name", "not a plain name");
            std::vector<unsigned char> bytes;
            // A given file wins: its bytes are stored as they are, and uniqueId, geometry and
            // instances are not looked at. Whether it is a definition is found out by
            // ReadDefinition when the folder is listed.
            if (d.contains("file")) {
                bytes = ReadFileNear(file, Str(d, dw, "file"), dw + ".file");
            } else {
                // Checked first because value("geometry", true) below would throw on another type,
                // without naming the faulty entry.
                if (d.contains("geometry") && !d["geometry"].is_boolean()) Fail(dw + ".geometry", "not a boolean");
                const json& instances = Array(d, dw, "instances");
                for (std::size_t n = 0; n < instances.size(); ++n) {
                    const std::string iw = dw + ".instances[" + std::to_string(n) + "]";
                    Members(instances[n], iw, {"name", "part"});
                    // Called for the checks alone; the instances array goes into the part
                    // unchanged.
                    Str(instances[n], iw, "name", true);
                    Str(instances[n], iw, "part", true);
                }
                // In these nested braces each pair starts with a string, which is what makes the
                // JSON library build an object; a single entry of another shape would turn that
                // level into an array.
                const json part{{"kvhostPart", 1},
                                {"units", "mm"},
                                {"component2d",
                                 {{"uniqueId", Str(d, dw, "uniqueId")},
                                  {"geometry", d.value("geometry", true)},
                                  {"instances", instances}}}};
                // Stored as plain JSON text, the form ReadDefinition parses.
                const std::string text = part.dump();
                bytes.assign(text.begin(), text.end());
            }
            // Read before the old datasets are deleted, so a preview that cannot be read does not
            // cost the stored definition.
            const std::vector<unsigned char> preview = ReadFileNear(file, Str(d, dw, "preview"), dw + ".preview");
            // Both types go even if the new entry has no preview; otherwise the previous image
            // would stay beside the new definition.
            for (const char* type : {kDefinitionType, kImageType})
                Stmt(db, "DELETE FROM folder_datasets WHERE folder_uid = ? AND name = ? AND type = ?")
                    .Bind(1, uid)
                    .Bind(2, name)
                    .Bind(3, std::string(type))
                    .Run();
            // The position is one above the folder's highest: an empty folder gives -1 + 1 = 0,
            // and positions 0 and 3 give 4. A definition loaded again therefore moves behind the
            // datasets that stayed.
            auto add = [&](const char* type, const std::string& fileName, const std::vector<unsigned char>& data) {
                Stmt(db, "INSERT INTO folder_datasets (folder_uid, position, name, type, file_name, bytes) "
                         "VALUES (?, (SELECT coalesce(max(position), -1) + 1 FROM folder_datasets WHERE folder_uid = ?), "
                         "?, ?, ?, ?)")
                    .Bind(1, uid)
                    .Bind(2, uid)
                    .Bind(3, name)
                    .Bind(4, std::string(type))
                    .Bind(5, fileName)
                    .BindBlob(6, data)
                    .Run();
            };
            add(kDefinitionType, name + ".prt", bytes);
            // The member's presence decides, not the length of the bytes, so no image dataset is
            // stored for a definition listed without a preview.
            if (d.contains("preview")) add(kImageType, name + ".png", preview);
        }
    }
}

}  // namespace kvhost::pdmstore::detail
