// Server symbol folders (containers), the items in them and their access bits, over
// the server's store.
#include <kvhost/model/pdmsymbols.hxx>

#include "pdmstore_sql.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/model/dbobject.hxx>
#include <kvhost/model/pdm.hxx>
#include <kvhost/model/pdmstore.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/reuse/navservice.hxx>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

using kvhost::pdmstore::detail::Stmt;
namespace store = kvhost::pdmstore;

namespace {

constexpr tag_t kFirstStoreTag = 0x60000000;

struct State {
    std::vector<std::string> uids;   // tag - kFirstStoreTag: index
    std::map<std::string, tag_t> tags;
    std::set<std::string> failing;
    std::vector<std::string> deletedAppdata;
    std::vector<std::vector<std::string>> cachedQaf;
    int allowedErrors = 0;
};
State& S() {
    static State s;
    return s;
}
bool Fails(const std::string& operation) { return S().failing.erase(operation) > 0; }

sqlite3* Db() { return kvhost::pdmstore::detail::Db(); }

tag_t TagOf(const std::string& uid) {
    if (uid.empty()) return NULL_TAG;
    auto it = S().tags.find(uid);
    if (it != S().tags.end()) return it->second;
    const tag_t t = kFirstStoreTag + static_cast<tag_t>(S().uids.size());
    S().uids.push_back(uid);
    S().tags[uid] = t;
    return t;
}
std::string UidOf(tag_t t) {
    if (t < kFirstStoreTag) return {};
    const std::size_t i = t - kFirstStoreTag;
    return i < S().uids.size() ? S().uids[i] : std::string();
}

bool IsContainer(sqlite3* db, const std::string& uid) {
    if (!db || uid.empty()) return false;
    Stmt q(db, "SELECT count(*) FROM containers WHERE uid = ?");
    q.Bind(1, uid);
    return q.Step() && q.Int(0) > 0;
}
bool IsItem(sqlite3* db, const std::string& uid) {
    if (!db || uid.empty()) return false;
    Stmt q(db, "SELECT count(*) FROM items WHERE uid = ?");
    q.Bind(1, uid);
    return q.Step() && q.Int(0) > 0;
}
std::string ContainerOf(tag_t t) {
    const std::string uid = UidOf(t);
    return IsContainer(Db(), uid) ? uid : std::string();
}
std::string ItemOf(tag_t t) {
    const std::string uid = UidOf(t);
    return IsItem(Db(), uid) ? uid : std::string();
}

std::string ParentOf(sqlite3* db, const std::string& uid) {
    Stmt q(db, "SELECT parent_uid FROM containers WHERE uid = ?");
    q.Bind(1, uid);
    return q.Step() ? q.Text(0) : std::string();
}
std::vector<std::pair<std::string, std::string>> Children(sqlite3* db, const std::string& parent) {
    std::vector<std::pair<std::string, std::string>> out;
    Stmt q(db, "SELECT uid, name FROM containers WHERE parent_uid = ? ORDER BY position, row");
    q.Bind(1, parent);
    while (q.Step()) out.emplace_back(q.Text(0), q.Text(1));
    return out;
}
long long NextPosition(sqlite3* db, const char* sql, const std::string& parent) {
    Stmt q(db, sql);
    q.Bind(1, parent);
    return q.Step() ? q.Int(0) : 0;
}

int Bits(sqlite3* db, const std::string& uid) {
    Stmt q(db, "SELECT bits FROM object_access WHERE uid = ?");
    q.Bind(1, uid);
    return q.Step() ? static_cast<int>(q.Int(0)) : 6;
}

bool IEquals(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = path.find(':', start);
        out.push_back(path.substr(start, colon - start));
        if (colon == std::string::npos) return out;
        start = colon + 1;
    }
}

// Deletes the container and everything below it (its sub-folders, their item lists
// and access bits); the items themselves stay on the server.
void DeleteTree(sqlite3* db, const std::string& uid) {
    for (const auto& child : Children(db, uid)) DeleteTree(db, child.first);
    Stmt(db, "DELETE FROM container_items WHERE container_uid = ?").Bind(1, uid).Run();
    Stmt(db, "DELETE FROM object_access WHERE uid = ?").Bind(1, uid).Run();
    Stmt(db, "DELETE FROM containers WHERE uid = ?").Bind(1, uid).Run();
}

// Runs the change in one transaction; false (logged, store unchanged) when it throws.
template <class F>
bool Change(sqlite3* db, const char* what, F&& change) {
    if (!db) return false;
    try {
        kvhost::pdmstore::detail::Exec(db, "BEGIN");
        const bool ok = change();
        kvhost::pdmstore::detail::Exec(db, ok ? "COMMIT" : "ROLLBACK");
        return ok;
    } catch (const std::exception& e) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        ERROR_lprintf("pdm: %s failed: %s\n", what, e.what());
        return false;
    }
}

struct StorePart {
    std::string itemId, revisionId, revisionUid;
};
// The store revision a managed name "<number>/<revision>" names.
bool PartOf(const std::string& name, StorePart* out) {
    std::string number, revision;
    if (!KVMGR_decode_part_filename(name.c_str(), &number, &revision, nullptr, nullptr)) return false;
    store::Item item;
    if (!store::FindItemByNumber(number, &item)) return false;
    for (const store::Revision& r : item.revisions)
        if (r.id == revision) {
            *out = {number, revision, r.uid};
            return true;
        }
    return false;
}

bool WriteFile(const std::string& file, const std::vector<unsigned char>& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    const std::string temp = file + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            ERROR_lprintf("pdm: cannot write %s\n", temp.c_str());
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) ERROR_lprintf("pdm: cannot write %s: %s\n", file.c_str(), ec.message().c_str());
    return !ec;
}

std::string QafFile(const StorePart& p) {
    return ZEV::Tooling::ReuseLibraryCachedDataDir() + "/qaf/" + kvhost::pdm::ExportFileName(p.itemId) + "_" +
           kvhost::pdm::ExportFileName(p.revisionId) + ".prt";
}

// Writes the revision's part into the preview cache; the file, empty when the store has no part.
std::string CacheQaf(const std::string& name) {
    StorePart p;
    sqlite3* db = Db();
    if (!db || !PartOf(name, &p)) return {};
    Stmt q(db, "SELECT bytes FROM revisions WHERE uid = ?");
    q.Bind(1, p.revisionUid);
    if (!q.Step() || q.IsNull(0)) return {};
    const std::vector<unsigned char> bytes = q.Blob(0);
    if (bytes.empty()) return {};
    const std::string file = QafFile(p);
    return WriteFile(file, bytes) ? file : std::string();
}

}  // namespace

std::string KRU_DX_get_UID_from_tag(tag_t object) {
    const std::string uid = UidOf(object);
    sqlite3* db = Db();
    return IsContainer(db, uid) || IsItem(db, uid) ? uid : std::string();
}

tag_t KRU_DX_get_tag_from_UID(const std::string& uid) {
    sqlite3* db = Db();
    return IsContainer(db, uid) || IsItem(db, uid) ? TagOf(uid) : NULL_TAG;
}

std::string KRU_DX_ask_folder_path_object(const std::string& path) {
    const std::string uid = KRU_AskUidOfFolderPath(ZEV::UString(path)).str();
    if (!uid.empty()) return uid;
    sqlite3* db = Db();
    if (!db || path.empty()) return {};
    Stmt published(db, "SELECT uid FROM containers WHERE library_path = ? ORDER BY row");
    published.Bind(1, path);
    if (published.Step()) return published.Text(0);
    // A container path; its first name may be a library path.
    const std::vector<std::string> names = SplitPath(path);
    std::string current;
    Stmt first(db, "SELECT uid FROM containers WHERE library_path = ? ORDER BY row");
    first.Bind(1, names.front());
    if (names.size() > 1 && first.Step()) current = first.Text(0);
    for (std::size_t i = current.empty() ? 0 : 1; i < names.size(); ++i) {
        std::string next;
        for (const auto& child : Children(db, current))
            if (IEquals(child.second, names[i])) {
                next = child.first;
                break;
            }
        if (next.empty()) return {};
        current = next;
    }
    return current;
}

std::vector<tag_t> KRU_DX_list_folder_contents(const std::string& folderUid) {
    sqlite3* db = Db();
    if (!IsContainer(db, folderUid)) return {};
    std::vector<tag_t> out;
    for (const auto& child : Children(db, folderUid)) out.push_back(TagOf(child.first));
    for (tag_t item : kvhost::pdmsymbols::ContainerItems(TagOf(folderUid))) out.push_back(item);
    return out;
}

bool KRU_DX_is_object_folder(tag_t object) { return !ContainerOf(object).empty(); }

std::string KRU_DX_ask_folder_name(const std::string& folderUid) {
    sqlite3* db = Db();
    if (!db || folderUid.empty()) return {};
    Stmt q(db, "SELECT name FROM containers WHERE uid = ?");
    q.Bind(1, folderUid);
    return q.Step() ? q.Text(0) : std::string();
}

std::string KRU_DX_ask_item_id(tag_t item) {
    store::Item found;
    const std::string uid = ItemOf(item);
    return !uid.empty() && store::FindItem(uid, &found) ? found.itemId : std::string();
}

std::string KRU_DX_ask_configured_revision(tag_t item) {
    const std::string uid = ItemOf(item);
    if (uid.empty()) return {};
    const ZEV::DataManagement::DatabaseObjectPtr revision =
        KRU_DX_GetItemRevFromItemBySetting(PDM_ask_database_object(ZEV::DataManagement::DatabaseIdentifier(uid)));
    return revision ? revision->revisionId : std::string();
}

std::string KRU_DX_encode_part_filename(const char* itemId, const char* revisionId, const char*, const char*) {
    if (!itemId || !*itemId || !revisionId || !*revisionId) return {};
    return KVMGR_encode_part_filename(itemId, revisionId, "", "");
}

std::string KRU_DX_convert_name_to_cli(const std::string& name) { return KVMGR_convert_name_to_cli(name.c_str()).str(); }

std::string KRU_DX_ask_local_part_file(const std::string& name) {
    const std::string decoded = KVMGR_decode_cli_part_file(name);
    StorePart p;
    if (!PartOf(decoded, &p)) return {};
    const std::string file = QafFile(p);
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) return file;
    return CacheQaf(decoded);
}

std::string KRU_DX_export_image_dataset(const std::string& name, const std::string& directory) {
    StorePart p;
    sqlite3* db = Db();
    if (directory.empty() || !db || !PartOf(KVMGR_decode_cli_part_file(name), &p)) return {};
    Stmt q(db, "SELECT name, bytes FROM datasets WHERE revision_uid = ? AND kind = 'Image' ORDER BY position");
    q.Bind(1, p.revisionUid);
    if (!q.Step()) return {};
    const std::string file = directory + "/" + kvhost::pdm::ExportFileName(p.itemId) + "_" +
                             kvhost::pdm::ExportFileName(p.revisionId) + "_" + kvhost::pdm::ExportFileName(q.Text(0));
    return WriteFile(file, q.Blob(1)) ? file : std::string();
}

void PDM::QAFManager::CachePartQAFFiles(const std::vector<ZEV::UString>& cliNames) {
    std::vector<std::string> names;
    for (const ZEV::UString& cli : cliNames) {
        names.push_back(cli.str());
        CacheQaf(KVMGR_decode_cli_part_file(cli.str()));
    }
    S().cachedQaf.push_back(names);
}

int PDI_create_container(const char* name, const char* description, tag_t* container) {
    if (container) *container = NULL_TAG;
    sqlite3* db = Db();
    if (!name || !*name || !db || Fails("create")) return 1;
    unsigned char random[8];
    sqlite3_randomness(sizeof random, random);
    std::string uid = "dxc-";
    for (unsigned char b : random) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", b);
        uid += hex;
    }
    const bool made = Change(db, "creating a container", [&] {
        Stmt(db, "INSERT INTO containers (uid, name, description, parent_uid, position, library_path, is_default) "
                 "VALUES (?, ?, ?, '', ?, '', 0)")
            .Bind(1, uid)
            .Bind(2, std::string(name))
            .Bind(3, std::string(description ? description : ""))
            .Bind(4, NextPosition(db, "SELECT coalesce(max(position), -1) + 1 FROM containers WHERE parent_uid = ?", ""))
            .Run();
        return true;
    });
    if (!made) return 1;
    if (container) *container = TagOf(uid);
    return 0;
}

int PDI_delete_container(tag_t container) {
    if (Fails("delete")) return 1;
    const std::string uid = ContainerOf(container);
    sqlite3* db = Db();
    if (uid.empty()) return 1;
    return Change(db, "deleting a container", [&] {
               DeleteTree(db, uid);
               return true;
           })
               ? 0
               : 1;
}

void PDI_allow_all_errors() { ++S().allowedErrors; }

int KVMGR__c2c_add_to_container(tag_t parent, tag_t child, int) {
    if (Fails("add")) return 1;
    const std::string p = ContainerOf(parent), c = ContainerOf(child);
    sqlite3* db = Db();
    if (p.empty() || c.empty() || !(Bits(db, p) & 2)) return 1;
    for (std::string up = p; !up.empty(); up = ParentOf(db, up))
        if (up == c) return 1;   // a folder never goes below itself
    return Change(db, "adding a container",
                  [&] {
                      Stmt(db, "UPDATE containers SET parent_uid = ?, position = ? WHERE uid = ?")
                          .Bind(1, p)
                          .Bind(2, NextPosition(db,
                                                "SELECT coalesce(max(position), -1) + 1 FROM containers WHERE parent_uid = ?",
                                                p))
                          .Bind(3, c)
                          .Run();
                      return true;
                  })
               ? 0
               : 1;
}

int KVMGR__c2c_set_model_name(tag_t object, const char* name) {
    const std::string uid = ContainerOf(object);
    sqlite3* db = Db();
    if (!name || !*name || Fails("rename") || uid.empty() || !(Bits(db, uid) & 2)) return 1;
    return Change(db, "renaming a container",
                  [&] {
                      Stmt(db, "UPDATE containers SET name = ? WHERE uid = ?").Bind(1, std::string(name)).Bind(2, uid).Run();
                      return true;
                  })
               ? 0
               : 1;
}

int KVMGR_pdi_ask_model_object_access(tag_t object, int* bits) {
    if (bits) *bits = 0;
    const std::string uid = UidOf(object);
    sqlite3* db = Db();
    if (!IsContainer(db, uid) && !IsItem(db, uid)) return 1;
    if (bits) *bits = Bits(db, uid);
    return 0;
}

int KVMGR_ask_default_container(tag_t* container) {
    tag_t found = NULL_TAG;
    if (sqlite3* db = Db()) {
        Stmt q(db, "SELECT uid FROM containers WHERE is_default = 1 ORDER BY row");
        if (q.Step()) found = TagOf(q.Text(0));
    }
    if (container) *container = found ? found : kvhost::pdm::DefaultContainer();
    return 0;
}

std::string KVMGR_decode_cli_part_file(const std::string& cli) { return cli; }

int KVMGR_delete_appdata(const std::string& name) {
    if (name.empty()) return 1;
    S().deletedAppdata.push_back(name);
    return 0;
}

namespace kvhost::pdmstore::detail {

void EnsureContainerTables(sqlite3* db) {
    static const char* const kTables[] = {
        "CREATE TABLE IF NOT EXISTS containers (row INTEGER PRIMARY KEY AUTOINCREMENT, uid TEXT NOT NULL UNIQUE, "
        "name TEXT NOT NULL, description TEXT NOT NULL, parent_uid TEXT NOT NULL, position INTEGER NOT NULL, "
        "library_path TEXT NOT NULL, is_default INTEGER NOT NULL)",
        "CREATE INDEX IF NOT EXISTS containers_by_parent ON containers (parent_uid, position)",
        "CREATE TABLE IF NOT EXISTS container_items (container_uid TEXT NOT NULL, position INTEGER NOT NULL, "
        "item_uid TEXT NOT NULL, PRIMARY KEY (container_uid, item_uid))",
        "CREATE TABLE IF NOT EXISTS object_access (uid TEXT PRIMARY KEY, bits INTEGER NOT NULL)",
    };
    for (const char* sql : kTables) Exec(db, sql);
}

namespace {
void LoadContainer(sqlite3* db, const json& c, const std::string& where, const std::string& parent,
                   const std::string& parentPath) {
    Members(c, where, {"uid", "name", "description", "library", "default", "items", "containers"});
    const std::string name = Str(c, where, "name", true);
    if (name.empty() || name.find(':') != std::string::npos) Fail(where + ".name", "not a folder name");
    const std::string path = parentPath.empty() ? name : parentPath + ":" + name;
    std::string uid = Str(c, where, "uid");
    if (uid.empty()) uid = "container:" + path;
    auto dflt = c.find("default");
    if (dflt != c.end() && !dflt->is_boolean()) Fail(where + ".default", "not a boolean");
    const bool isDefault = dflt != c.end() && dflt->get<bool>();
    if (isDefault) Exec(db, "UPDATE containers SET is_default = 0");
    for (std::string up = parent; !up.empty(); up = ParentOf(db, up))
        if (up == uid) Fail(where + ".uid", "a folder below itself");
    Stmt old(db, "SELECT position FROM containers WHERE uid = ? AND parent_uid = ?");
    old.Bind(1, uid).Bind(2, parent);
    const long long position =
        old.Step() ? old.Int(0)
                   : NextPosition(db, "SELECT coalesce(max(position), -1) + 1 FROM containers WHERE parent_uid = ?", parent);
    Stmt(db, "INSERT INTO containers (uid, name, description, parent_uid, position, library_path, is_default) "
             "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (uid) DO UPDATE SET name = excluded.name, "
             "description = excluded.description, parent_uid = excluded.parent_uid, position = excluded.position, "
             "library_path = excluded.library_path, is_default = excluded.is_default")
        .Bind(1, uid)
        .Bind(2, name)
        .Bind(3, Str(c, where, "description"))
        .Bind(4, parent)
        .Bind(5, position)
        .Bind(6, Str(c, where, "library"))
        .Bind(7, isDefault ? 1 : 0)
        .Run();
    Stmt(db, "DELETE FROM container_items WHERE container_uid = ?").Bind(1, uid).Run();
    const json& items = Array(c, where, "items");
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string iw = where + ".items[" + std::to_string(i) + "]";
        if (!items[i].is_string()) Fail(iw, "not a string");
        const std::string item = items[i].get<std::string>();
        if (!IsItem(db, item)) Fail(iw, "no item " + item);
        Stmt(db, "INSERT OR IGNORE INTO container_items (container_uid, position, item_uid) VALUES (?, ?, ?)")
            .Bind(1, uid)
            .Bind(2, static_cast<long long>(i))
            .Bind(3, item)
            .Run();
    }
    const json& children = Array(c, where, "containers");
    for (std::size_t i = 0; i < children.size(); ++i)
        LoadContainer(db, children[i], where + ".containers[" + std::to_string(i) + "]", uid, path);
}
}  // namespace

void LoadContainers(sqlite3* db, const json& doc, const std::string&) {
    const json& containers = Array(doc, "", "containers");
    for (std::size_t i = 0; i < containers.size(); ++i)
        LoadContainer(db, containers[i], "containers[" + std::to_string(i) + "]", "", "");
    const json& access = Array(doc, "", "access");
    for (std::size_t i = 0; i < access.size(); ++i) {
        const std::string w = "access[" + std::to_string(i) + "]";
        Members(access[i], w, {"uid", "bits"});
        const std::string uid = Str(access[i], w, "uid", true);
        if (!IsContainer(db, uid) && !IsItem(db, uid)) Fail(w + ".uid", "no folder or item " + uid);
        Stmt(db, "INSERT OR REPLACE INTO object_access (uid, bits) VALUES (?, ?)")
            .Bind(1, uid)
            .Bind(2, Int(access[i], w, "bits", 6, 0, 7))
            .Run();
    }
}

}  // namespace kvhost::pdmstore::detail

namespace kvhost::pdmsymbols {
void SetReadOnly(tag_t object, bool readOnly) {
    const std::string uid = UidOf(object);
    sqlite3* db = Db();
    if (!IsContainer(db, uid) && !IsItem(db, uid)) return;
    Change(db, "setting access", [&] {
        if (readOnly)
            Stmt(db, "INSERT OR REPLACE INTO object_access (uid, bits) VALUES (?, 4)").Bind(1, uid).Run();
        else
            Stmt(db, "DELETE FROM object_access WHERE uid = ?").Bind(1, uid).Run();
        return true;
    });
}
void FailNext(const std::string& operation) { S().failing.insert(operation); }
std::vector<std::string> DeletedAppdata() { return S().deletedAppdata; }
std::vector<std::vector<std::string>> CachedQafCalls() { return S().cachedQaf; }
int AllowedErrors() { return S().allowedErrors; }

void SetDefaultContainer(tag_t container) {
    const std::string uid = ContainerOf(container);
    sqlite3* db = Db();
    Change(db, "setting the default container", [&] {
        Stmt(db, "UPDATE containers SET is_default = (uid = ?)").Bind(1, uid).Run();
        return true;
    });
}

tag_t ContainerTag(const std::string& uid) { return IsContainer(Db(), uid) ? TagOf(uid) : NULL_TAG; }

std::vector<std::string> ContainerNames(tag_t parent) {
    sqlite3* db = Db();
    const std::string uid = parent ? ContainerOf(parent) : std::string();
    if (!db || (parent && uid.empty())) return {};
    std::vector<std::string> out;
    for (const auto& child : Children(db, uid)) out.push_back(child.second);
    return out;
}

bool IsStoreTag(tag_t object) { return !UidOf(object).empty(); }

tag_t StoreItemTag(const std::string& number) {
    store::Item item;
    return !number.empty() && store::FindItemByNumber(number, &item) && !item.revisions.empty() ? TagOf(item.uid)
                                                                                                : NULL_TAG;
}

std::vector<tag_t> ContainerItems(tag_t container) {
    const std::string uid = ContainerOf(container);
    sqlite3* db = Db();
    if (uid.empty()) return {};
    std::vector<tag_t> out;
    Stmt q(db, "SELECT item_uid FROM container_items WHERE container_uid = ? ORDER BY position");
    q.Bind(1, uid);
    while (q.Step()) out.push_back(TagOf(q.Text(0)));
    return out;
}

int AddItem(tag_t item, tag_t container) {
    const std::string c = ContainerOf(container), i = ItemOf(item);
    sqlite3* db = Db();
    if (c.empty() || i.empty() || !(Bits(db, c) & 2)) return 1;
    const std::vector<tag_t> held = ContainerItems(container);
    if (std::find(held.begin(), held.end(), item) != held.end()) return 1;
    return Change(db, "adding an item",
                  [&] {
                      Stmt(db, "INSERT INTO container_items (container_uid, position, item_uid) VALUES (?, ?, ?)")
                          .Bind(1, c)
                          .Bind(2, NextPosition(db,
                                                "SELECT coalesce(max(position), -1) + 1 FROM container_items "
                                                "WHERE container_uid = ?",
                                                c))
                          .Bind(3, i)
                          .Run();
                      return true;
                  })
               ? 0
               : 1;
}

int RemoveItem(tag_t container, tag_t item) {
    const std::string c = ContainerOf(container), i = UidOf(item);
    sqlite3* db = Db();
    if (c.empty() || i.empty()) return 1;
    return Change(db, "removing an item",
                  [&] {
                      Stmt(db, "DELETE FROM container_items WHERE container_uid = ? AND item_uid = ?")
                          .Bind(1, c)
                          .Bind(2, i)
                          .Run();
                      return sqlite3_changes(db) > 0;
                  })
               ? 0
               : 1;
}

void Reset() { S() = State(); }
}  // namespace kvhost::pdmsymbols
