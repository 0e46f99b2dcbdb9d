// The server's library management and its folders by path, over the store.
#include <kvhost/model/library.hxx>

#include "pdmstore_sql.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/dbobject.hxx>
#include <kvhost/model/pdmstore.hxx>
#include <kvhost/ui/working.hxx>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace lm = ZEV::DataManagement::Model::LibraryManagement;
using ZEV::UString;
using kvhost::pdmstore::detail::Exec;
using kvhost::pdmstore::detail::Stmt;

namespace {

// EnsureLibraryTables runs these one by one, and IF NOT EXISTS leaves existing tables and rows
// alone. A node directly under a hierarchy has parent_id '' rather than NULL, which the top-node
// queries compare against. No foreign keys tie the rows together, so deleting a parent does not
// remove what it holds: HeldBy has to collect that first. The index on objects needs the objects
// table to exist already.
constexpr const char* kTables[] = {
    "CREATE TABLE IF NOT EXISTS lbr_libraries (id TEXT PRIMARY KEY, description TEXT NOT NULL, "
    "model_id TEXT NOT NULL, position INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS lbr_hierarchies (id TEXT PRIMARY KEY, library_id TEXT NOT NULL, name TEXT NOT NULL, "
    "description TEXT NOT NULL, position INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS lbr_nodes (id TEXT PRIMARY KEY, hierarchy_id TEXT NOT NULL, parent_id TEXT NOT NULL, "
    "name TEXT NOT NULL, description TEXT NOT NULL, class_id TEXT NOT NULL, position INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS lbr_elements (id TEXT PRIMARY KEY, node_id TEXT NOT NULL, name TEXT NOT NULL, "
    "object_uid TEXT NOT NULL, second_id TEXT NOT NULL, classification TEXT NOT NULL, position INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS lbr_nodes_by_parent_id ON lbr_nodes (parent_id, position)",
    "CREATE INDEX IF NOT EXISTS lbr_nodes_by_hierarchy ON lbr_nodes (hierarchy_id, parent_id, position)",
    // Elements name their classification objects by identifier.
    "CREATE INDEX IF NOT EXISTS objects_by_identifier ON objects (identifier)",
    "CREATE INDEX IF NOT EXISTS lbr_elements_by_node ON lbr_elements (node_id, position)",
    "CREATE TABLE IF NOT EXISTS server_folders (uid TEXT PRIMARY KEY, path TEXT NOT NULL UNIQUE)",
    "CREATE TABLE IF NOT EXISTS folder_datasets (folder_uid TEXT NOT NULL, position INTEGER NOT NULL, "
    "name TEXT NOT NULL, type TEXT NOT NULL, file_name TEXT NOT NULL, bytes BLOB)",
};

// What is kept in memory beside the store. Rows live in SQLite and survive ResetLibraries, while
// everything here is cleared by it.
struct State {
    // The live objects by id: the registry owns them, callers keep weak references.
    std::map<std::string, std::shared_ptr<void>> live;
    // Keyed by operation name ("libraries", "hierarchies", "topnodes", "childnodes", "elements",
    // "remove", "publish"), as are injected and nullEntries.
    std::map<std::string, int> calls;
    std::map<std::string, int> injected;
    // Operations whose next answer starts with a null entry. As it is a set, asking twice before
    // the read still gives one null.
    std::set<std::string> nullEntries;
    std::vector<kvhost::pdmlib::PublishCall> publishes;
    // When false, the service factory returns no service; kvhost::pdmlib::Service does not look at
    // it.
    bool present = true;
};
// Created on first use and never destroyed, so it does not depend on static initialisation order
// and can still be used while other statics are torn down at exit.
State& St() {
    static auto* s = new State;
    return *s;
}

sqlite3* Db() { return kvhost::pdmstore::detail::Db(); }

// An injected code works once: it is erased as it is handed out, so the following call of the same
// operation runs normally. code is left untouched when nothing was injected.
bool TakeInjected(const char* op, int* code) {
    auto it = St().injected.find(op);
    if (it == St().injected.end()) return false;
    *code = it->second;
    St().injected.erase(it);
    return true;
}

// Gives one object per id: a second read of the same id returns the same pointer, whose fields the
// caller then refreshes from the row, so earlier holders see the new values too. The slot is a
// shared_ptr<void> and the cast checks nothing, therefore an id must belong to one kind only.
// CheckId and the id loop in Publish keep to that.
template <class T>
std::shared_ptr<T> Live(const std::string& id) {
    auto& slot = St().live[id];
    if (!slot) slot = std::make_shared<T>();
    return std::static_pointer_cast<T>(slot);
}

// Starts each list read. It runs before the store and argument checks, so a call is counted even
// when it can return nothing. A pending null entry goes in first, and real rows are appended after
// it, giving for example {null, row 0, row 1}.
template <class T>
void Answer(const char* op, std::vector<std::shared_ptr<T>>& out) {
    ++St().calls[op];
    out.clear();
    if (St().nullEntries.erase(op)) out.push_back(nullptr);
}

// Reads column 0 of the first row as an integer, with one text parameter, and gives 0 when there
// is no row. It therefore also serves for other single values, such as the next free position.
long long CountOf(sqlite3* db, const char* sql, const std::string& id) {
    Stmt c(db, sql);
    c.Bind(1, id);
    return c.Step() ? c.Int(0) : 0;
}

// A node row with its counts (columns of kNodeColumns).
std::shared_ptr<lm::ILbrHierarchyNode> ReadNode(sqlite3*, Stmt& r) {
    // Columns are read by index, so this function and kNodeColumns must change together.
    const std::string id = r.Text(0);
    auto node = Live<lm::ILbrHierarchyNode>(id);
    node->id = UString(id);
    node->hierarchyId = UString(r.Text(1));
    node->name = UString(r.Text(2));
    node->description = UString(r.Text(3));
    node->referencedClassId = UString(r.Text(4));
    node->childCount = static_cast<int>(r.Int(5));
    node->instanceCount = static_cast<int>(r.Int(6));
    // True only when the node names a class and the classes table holds that id with type 1; a
    // node without a class is never abstract.
    node->abstractClass = !node->referencedClassId.empty() && r.Int(7) > 0;
    return node;
}

// The counts are derived from the rows in the same query.
constexpr const char* kNodeColumns =
    "SELECT n.id, n.hierarchy_id, n.name, n.description, n.class_id, "
    "(SELECT count(*) FROM lbr_nodes c WHERE c.parent_id = n.id), "
    "(SELECT count(*) FROM lbr_elements e WHERE e.node_id = n.id), "
    "(SELECT count(*) FROM classes k WHERE k.id = n.class_id AND k.type = 1) FROM lbr_nodes n";

// Null when the id is no node. A hit also registers the node among the live objects.
std::shared_ptr<lm::ILbrHierarchyNode> NodeById(sqlite3* db, const std::string& id) {
    Stmt r(db, (std::string(kNodeColumns) + " WHERE n.id = ?").c_str());
    r.Bind(1, id);
    return r.Step() ? ReadNode(db, r) : nullptr;
}

// Appends to out without clearing it, so an injected null entry stays in front. The query must
// select id, node_id, name, object_uid, second_id and classification in this order.
void ReadElements(Stmt& r, std::vector<std::shared_ptr<lm::ILbrLibraryElement>>& out) {
    while (r.Step()) {
        const std::string id = r.Text(0);
        auto e = Live<lm::ILbrLibraryElement>(id);
        e->id = UString(id);
        e->nodeId = UString(r.Text(1));
        e->name = UString(r.Text(2));
        e->object = ZEV::DataManagement::DatabaseIdentifier(r.Text(3));
        e->secondId = ZEV::DataManagement::DatabaseIdentifier(r.Text(4));
        e->classification = UString(r.Text(5));
        out.push_back(e);
    }
}

// Every id the removal of the id takes with it, the id first; empty when unknown.
std::vector<std::string> HeldBy(sqlite3* db, const std::string& id) {
    // ids is the result; nodes only gathers the top nodes from which nodeTree walks down.
    std::vector<std::string> ids;
    std::vector<std::string> nodes;
    auto collect = [&](const char* sql, const std::string& key, std::vector<std::string>& into) {
        Stmt r(db, sql);
        r.Bind(1, key);
        while (r.Step()) into.push_back(r.Text(0));
    };
    // Walks the tree level by level in a list that grows while it is read. With A holding B and C,
    // and B holding D, the list goes A; A B C; A B C D, and the loop ends when no new children
    // turn up. Only then are the ids passed on, each node followed by its elements.
    auto nodeTree = [&](std::vector<std::string> from) {
        for (std::size_t i = 0; i < from.size(); ++i) collect("SELECT id FROM lbr_nodes WHERE parent_id = ?", from[i], from);
        for (const std::string& n : from) {
            ids.push_back(n);
            collect("SELECT id FROM lbr_elements WHERE node_id = ?", n, ids);
        }
    };
    // The kinds are tried from the largest down, and the first match decides how far the removal
    // reaches. An id matching none of the four tables leaves the list empty, which callers read as
    // unknown or free.
    if (CountOf(db, "SELECT count(*) FROM lbr_libraries WHERE id = ?", id)) {
        ids.push_back(id);
        std::vector<std::string> hierarchies;
        collect("SELECT id FROM lbr_hierarchies WHERE library_id = ?", id, hierarchies);
        // Each hierarchy gives only its top nodes here; the deeper ones are reached through
        // parent_id in nodeTree, so none is listed twice.
        for (const std::string& h : hierarchies) {
            ids.push_back(h);
            collect("SELECT id FROM lbr_nodes WHERE hierarchy_id = ? AND parent_id = ''", h, nodes);
        }
        nodeTree(nodes);
    } else if (CountOf(db, "SELECT count(*) FROM lbr_hierarchies WHERE id = ?", id)) {
        ids.push_back(id);
        collect("SELECT id FROM lbr_nodes WHERE hierarchy_id = ? AND parent_id = ''", id, nodes);
        nodeTree(nodes);
    } else if (CountOf(db, "SELECT count(*) FROM lbr_nodes WHERE id = ?", id)) {
        nodeTree({id});
    } else if (CountOf(db, "SELECT count(*) FROM lbr_elements WHERE id = ?", id)) {
        ids.push_back(id);
    }
    return ids;
}

// Deletes the rows of the ids (inside the caller's transaction).
void DeleteRows(sqlite3* db, const std::vector<std::string>& ids) {
    // The ids do not say which kind they are, so each is tried on all four tables. Ids are unique
    // across the kinds, so at most one table has the row.
    for (const std::string& id : ids)
        for (const char* sql : {"DELETE FROM lbr_libraries WHERE id = ?", "DELETE FROM lbr_hierarchies WHERE id = ?",
                                "DELETE FROM lbr_nodes WHERE id = ?", "DELETE FROM lbr_elements WHERE id = ?"})
            Stmt(db, sql).Bind(1, id).Run();
}

// Drops the registry's ownership, so weak references expire unless someone else still holds the
// object. Call it after the commit: if the deletion is rolled back, the objects must stay. A later
// read of the same id would make a new object.
void Forget(const std::vector<std::string>& ids) {
    for (const std::string& id : ids) St().live.erase(id);
}

// Accepts the uid of an item or of a revision; a revision gives the name of its item. Empty when
// the uid is neither.
std::string ItemNameOf(sqlite3* db, const std::string& uid) {
    Stmt r(db, "SELECT i.name FROM items i WHERE i.uid = ? UNION ALL "
               "SELECT i.name FROM items i JOIN revisions r ON r.item_uid = i.uid WHERE r.uid = ?");
    // The same uid goes into both halves of the UNION.
    r.Bind(1, uid).Bind(2, uid);
    return r.Step() ? r.Text(0) : std::string();
}

bool IsServerObject(sqlite3* db, const std::string& uid) {
    return CountOf(db, "SELECT count(*) FROM items WHERE uid = ?", uid) +
               CountOf(db, "SELECT count(*) FROM revisions WHERE uid = ?", uid) >
           0;
}

// The library service over the store. List reads go through Answer, return an empty list (apart
// from an injected null) when the store or the argument is missing, and otherwise follow the
// position column. Returned objects come from the live registry, so they are shared between calls.
// RemoveElements and Publish report a result code, where 0 is success.
class StoreLibraryService : public ZEV::DataManagement::Services::ILibraryManagementService {
public:
    Status FindLibraries(const UString& property, const UString& value, std::vector<Library>& out) override {
        Answer("libraries", out);
        auto status = std::make_shared<lm::LbrStatus>();
        sqlite3* db = Db();
        // Only this property can be searched; any other gives an empty list, still with a status
        // object rather than null.
        if (!db || property.str() != "mdl0model_id") return status;
        // The value is bound twice: "*" matches every library, anything else must equal model_id
        // exactly.
        Stmt r(db, "SELECT id, description FROM lbr_libraries WHERE ? = '*' OR model_id = ? ORDER BY position");
        r.Bind(1, value.str()).Bind(2, value.str());
        while (r.Step()) {
            auto library = Live<lm::ILbrLibrary>(r.Text(0));
            library->id = UString(r.Text(0));
            library->description = UString(r.Text(1));
            out.push_back(library);
        }
        return status;
    }
    void GetHierarchies(const Library& library, std::vector<Hierarchy>& out) override {
        Answer("hierarchies", out);
        sqlite3* db = Db();
        if (!db || !library) return;
        Stmt r(db, "SELECT id, name, description FROM lbr_hierarchies WHERE library_id = ? ORDER BY position");
        r.Bind(1, library->id.str());
        while (r.Step()) {
            auto h = Live<lm::ILbrHierarchy>(r.Text(0));
            h->id = UString(r.Text(0));
            h->name = UString(r.Text(1));
            h->description = UString(r.Text(2));
            // Taken from the library passed in, which is also the key of the query, so the column
            // need not be selected.
            h->libraryId = library->id;
            out.push_back(h);
        }
    }
    void GetTopNodes(const Hierarchy& hierarchy, std::vector<Node>& out) override {
        Answer("topnodes", out);
        sqlite3* db = Db();
        if (!db || !hierarchy) return;
        // The empty parent_id keeps nested nodes out, since they carry the same hierarchy_id as
        // the top ones.
        Stmt r(db, (std::string(kNodeColumns) + " WHERE n.hierarchy_id = ? AND n.parent_id = '' ORDER BY n.position").c_str());
        r.Bind(1, hierarchy->id.str());
        while (r.Step()) out.push_back(ReadNode(db, r));
    }
    void GetChildNodes(const Node& node, std::vector<Node>& out) override {
        Answer("childnodes", out);
        sqlite3* db = Db();
        if (!db || !node) return;
        Stmt r(db, (std::string(kNodeColumns) + " WHERE n.parent_id = ? ORDER BY n.position").c_str());
        r.Bind(1, node->id.str());
        while (r.Step()) out.push_back(ReadNode(db, r));
    }
    void GetElements(const Node& node, std::vector<Element>& out) override {
        Answer("elements", out);
        sqlite3* db = Db();
        if (!db || !node) return;
        Stmt r(db, "SELECT id, node_id, name, object_uid, second_id, classification FROM lbr_elements "
                   "WHERE node_id = ? ORDER BY position");
        r.Bind(1, node->id.str());
        ReadElements(r, out);
    }
    // Checks every element before deleting the first, so one element from another node refuses the
    // whole call and nothing is removed. Null elements are skipped, and an empty list succeeds
    // without deleting anything.
    int RemoveElements(const Node& node, const std::vector<Element>& elements, bool deleteClassification,
                       bool) override {
        ++St().calls["remove"];
        int code = 0;
        // Comes before all checks, so an injected code is returned even for a null node or without
        // a store.
        if (TakeInjected("remove", &code)) return code;
        sqlite3* db = Db();
        if (!db || !node || !CountOf(db, "SELECT count(*) FROM lbr_nodes WHERE id = ?", node->id.str()))
            return LBR_ERROR_NO_NODE;
        std::vector<std::string> ids;
        std::vector<UString> classifications;
        for (const Element& e : elements) {
            if (!e) continue;
            Stmt on(db, "SELECT count(*) FROM lbr_elements WHERE id = ? AND node_id = ?");
            on.Bind(1, e->id.str()).Bind(2, node->id.str());
            if (!on.Step() || on.Int(0) == 0) return LBR_ERROR_NOT_ON_NODE;
            ids.push_back(e->id.str());
            // Noted now but deleted only after the elements are gone, so a refused or failed
            // removal leaves the classification objects in place.
            if (e->GetClassificationObjectId()) classifications.push_back(e->classification);
        }
        try {
            Exec(db, "BEGIN");
            DeleteRows(db, ids);
            Exec(db, "COMMIT");
        } catch (const std::exception& ex) {
            // Called directly with its result ignored, so a rollback that fails does not throw out
            // of the handler.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            ERROR_lprintf("pdm: cannot remove library elements: %s\n", ex.what());
            return LBR_ERROR_NOT_ON_NODE;
        }
        // After the commit only; a rolled back removal returns above and keeps its live objects.
        Forget(ids);
        if (deleteClassification)
            if (auto* classification = kvhost::pdmstore::ClassificationService())
                for (const UString& identifier : classifications)
                    classification->DeleteObjects(classification->FindObjectsByIdentifier(identifier));
        return 0;
    }
    // Adds an object of the server as a new last element of the node. The description, class,
    // classify flag and values are recorded in the call log but not written to the row, whose
    // second_id and classification stay empty.
    int Publish(const Node& node, ZEV::DataManagement::DatabaseIdentifier object, UString name, UString description,
                UString classId, bool classify, ZEV::DataManagement::Services::LbrValues values,
                Element* out) override {
        ++St().calls["publish"];
        // Cleared first, so every refusal below leaves the caller with an empty element and not an
        // old one.
        if (out) out->reset();
        // Logged before the checks, so PublishCalls also lists calls that were refused or answered
        // with an injected code; a null node is logged as an empty id.
        St().publishes.push_back({node ? node->id.str() : std::string(), object.Uid(), name.str(), description.str(),
                                  classId.str(), classify, values.size()});
        int code = 0;
        if (TakeInjected("publish", &code)) return code;
        sqlite3* db = Db();
        if (!db || !node || !CountOf(db, "SELECT count(*) FROM lbr_nodes WHERE id = ?", node->id.str()))
            return LBR_ERROR_NO_NODE;
        if (object.IsNull() || !IsServerObject(db, object.Uid())) return LBR_ERROR_NO_OBJECT;
        // The name falls back in steps: the one given, then the item's name, then (in the insert)
        // the object's uid.
        const std::string shown = name.empty() ? ItemNameOf(db, object.Uid()) : name.str();
        // A fresh id no other library object uses.
        long long n = CountOf(db, "SELECT count(*) FROM lbr_elements WHERE node_id = ?", node->id.str()) + 1;
        std::string id;
        // The count is only a starting guess, because removals leave gaps. If N had N-E1, N-E2 and
        // N-E3 and the first was removed, the count is 2, so N-E3 is tried, found taken, and N-E4
        // is used. HeldBy looks in all four tables, as the live registry is keyed by id alone.
        do {
            id = node->id.str() + "-E" + std::to_string(n++);
        } while (!HeldBy(db, id).empty());
        // The position is one past the highest on the node, or 0 on an empty node (-1 + 1). It is
        // not the count: with positions 0 and 2 left, the new element gets 3.
        Stmt(db, "INSERT INTO lbr_elements (id, node_id, name, object_uid, second_id, classification, position) "
                 "VALUES (?, ?, ?, ?, '', '', (SELECT coalesce(max(position), -1) + 1 FROM lbr_elements WHERE node_id = ?))")
            .Bind(1, id)
            .Bind(2, node->id.str())
            .Bind(3, shown.empty() ? object.Uid() : shown)
            .Bind(4, object.Uid())
            .Bind(5, node->id.str())
            .Run();
        // The row is read back through ReadElements so that the caller gets the registered live
        // object, the same one a later GetElements returns.
        if (out) {
            Stmt r(db, "SELECT id, node_id, name, object_uid, second_id, classification FROM lbr_elements WHERE id = ?");
            r.Bind(1, id);
            std::vector<Element> made;
            ReadElements(r, made);
            if (!made.empty()) *out = made.front();
        }
        return 0;
    }
};

// One instance for the whole process, made on first use and not destroyed at exit.
StoreLibraryService& Service() {
    static auto* s = new StoreLibraryService;
    return *s;
}

// ---- the publish dialog -------------------------------------------------------------

constexpr const char* kPublishDialog = "ZEV::ToolingUI::UICompClassifyPart";

// The record the navigator hands the dialog: a block (null when it publishes), the
// item, a flag.
struct DialogRecord {
    // Only compared with null here, never followed. PublishDialog casts its raw data pointer to
    // this struct, so the order and types of the fields must match what the caller passes.
    unsigned char* block;
    void* object;
    unsigned char flag;
};

// The item uid of the managed work part; empty when the work part is no server part.
std::string WorkPartItemUid() {
    // The class is tested before the cast, since the tag of the work part may lead to nothing or
    // to an object of another class.
    auto* part = ZEV::OM::TAG_ask_pointer_of_tag(CONTEXT_ask_work_part());
    if (!part || !ZEV::OM::IsOfClass<kvhost::assembly::LoadedPart>(part)) return {};
    const std::string number = static_cast<kvhost::assembly::LoadedPart*>(part)->number;
    sqlite3* db = Db();
    if (number.empty() || !db) return {};
    // The part is matched by its number against item_id, whereas the service works with uids,
    // hence the lookup.
    Stmt r(db, "SELECT uid FROM items WHERE item_id = ?");
    r.Bind(1, number);
    return r.Step() ? r.Text(0) : std::string();
}

// Runs the dialog through the user's answers. Returns -2 only after the element was really
// published, and -3 for cancel, no answer, a work part unknown to the server, an unknown node or a
// refused publish. The last three are also logged.
int PublishDialog(void* data) {
    const auto* record = static_cast<const DialogRecord*>(data);
    kvhost::user::Answer a =
        kvhost::user::Ask(kPublishDialog, kvhost::user::Kind::Dialog, kPublishDialog, record && !record->block ? "publish" : "");
    // With a block it classifies the work part: that is answered as any dialog.
    if (!record || record->block) return kvhost::user::ButtonCode(a.value, -1);
    // Publishing: the user names the hierarchy node the work part goes to.
    if (!a.answered || a.value == "cancel") return -3;
    const std::string uid = WorkPartItemUid();
    if (uid.empty()) {
        ERROR_lprintf("%s: the work part is no part of the server; nothing published\n", kPublishDialog);
        return -3;
    }
    sqlite3* db = Db();
    // The answer's text is the node id itself and must match exactly.
    auto node = db ? NodeById(db, a.value) : nullptr;
    if (!node) {
        ERROR_lprintf("%s: no hierarchy node %s; nothing published\n", kPublishDialog, a.value.c_str());
        return -3;
    }
    // The empty name lets Publish use the item's name. No element is asked back, so the last
    // argument is null.
    const int code = Service().Publish(node, ZEV::DataManagement::DatabaseIdentifier(uid), {}, {}, {}, false, {}, nullptr);
    if (code != 0) {
        ERROR_lprintf("%s: %s\n", kPublishDialog, ERROR_decode(code).c_str());
        return -3;
    }
    return -2;
}

// The variable exists only for its initialiser, which registers the handler during static
// initialisation; nothing has to call it.
[[maybe_unused]] const bool kPublishDialogKnown = [] {
    kvhost::working::SetCommandHandler(kPublishDialog, PublishDialog);
    return true;
}();

// ---- loading ------------------------------------------------------------------------

using kvhost::pdmstore::detail::Array;
using kvhost::pdmstore::detail::Fail;
using kvhost::pdmstore::detail::json;
using kvhost::pdmstore::detail::Members;
using kvhost::pdmstore::detail::ReadFileNear;
using kvhost::pdmstore::detail::Str;

// An id used by no library object of another kind (nor twice in one fixture).
void CheckId(sqlite3* db, const std::string& id, const char* table, const std::string& where,
             std::set<std::string>& seen) {
    // seen covers the whole fixture, across all libraries and kinds. An id already stored in the
    // same table is fine, since loading again replaces it, but one stored in another table is
    // refused: with a node N1 in the store, an element N1 fails.
    if (id.empty()) Fail(where + ".id", "empty");
    if (!seen.insert(id).second) Fail(where + ".id", "used twice: " + id);
    for (const char* other : {"lbr_libraries", "lbr_hierarchies", "lbr_nodes", "lbr_elements"}) {
        if (std::string(other) == table) continue;
        if (CountOf(db, (std::string("SELECT count(*) FROM ") + other + " WHERE id = ?").c_str(), id))
            Fail(where + ".id", "already the id of another library object: " + id);
    }
}

// Stores one level of nodes and calls itself for the next, passing its own id as parent; the first
// call passes "". The array index becomes the position, so the order in the fixture is the order
// shown. where grows with each step and names the exact spot in an error, such as
// libraries[0].hierarchies[1].nodes[2].elements[0].
void LoadNodes(sqlite3* db, const json& list, const std::string& where, const std::string& hierarchy,
               const std::string& parent, std::set<std::string>& seen, const std::string& file) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& n = list[i];
        const std::string w = where + "[" + std::to_string(i) + "]";
        Members(n, w, {"id", "name", "description", "class", "nodes", "elements"});
        const std::string id = Str(n, w, "id", true);
        CheckId(db, id, "lbr_nodes", w, seen);
        const std::string cls = Str(n, w, "class");
        // Looked up in the store, so the classes must be loaded before the libraries. The same
        // holds for the items and revisions that elements name below.
        if (!cls.empty() && !CountOf(db, "SELECT count(*) FROM classes WHERE id = ?", cls))
            Fail(w + ".class", "no class " + cls);
        Stmt(db, "INSERT OR REPLACE INTO lbr_nodes (id, hierarchy_id, parent_id, name, description, class_id, position) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)")
            .Bind(1, id)
            .Bind(2, hierarchy)
            .Bind(3, parent)
            .Bind(4, Str(n, w, "name"))
            .Bind(5, Str(n, w, "description"))
            .Bind(6, cls)
            .Bind(7, static_cast<long long>(i))
            .Run();
        const json& elements = Array(n, w, "elements");
        for (std::size_t k = 0; k < elements.size(); ++k) {
            const json& e = elements[k];
            const std::string ew = w + ".elements[" + std::to_string(k) + "]";
            Members(e, ew, {"id", "name", "object", "secondId", "classification"});
            const std::string eid = Str(e, ew, "id", true);
            CheckId(db, eid, "lbr_elements", ew, seen);
            const std::string object = Str(e, ew, "object");
            if (!object.empty() && !IsServerObject(db, object)) Fail(ew + ".object", "no item or revision " + object);
            Stmt(db, "INSERT OR REPLACE INTO lbr_elements (id, node_id, name, object_uid, second_id, classification, "
                     "position) VALUES (?, ?, ?, ?, ?, ?, ?)")
                .Bind(1, eid)
                .Bind(2, id)
                .Bind(3, Str(e, ew, "name"))
                .Bind(4, object)
                .Bind(5, Str(e, ew, "secondId"))
                .Bind(6, Str(e, ew, "classification"))
                .Bind(7, static_cast<long long>(k))
                .Run();
        }
        LoadNodes(db, Array(n, w, "nodes"), w + ".nodes", hierarchy, id, seen, file);
    }
}

}  // namespace

namespace kvhost::pdmstore::detail {

// Can be run on every start; it must come before anything reads or writes these tables.
void EnsureLibraryTables(sqlite3* db) {
    for (const char* sql : kTables) Exec(db, sql);
}

// Replaces each library and folder named in the fixture and leaves the others in the store as they
// are. It opens no transaction itself and relies on the caller's to undo a failed load. Ids of
// replaced rows are collected on the way and their live objects dropped at the end.
void LoadLibraries(sqlite3* db, const json& doc, const std::string& file) {
    std::set<std::string> seen;
    std::vector<std::string> replaced;
    const json& libraries = Array(doc, "", "libraries");
    for (std::size_t i = 0; i < libraries.size(); ++i) {
        const json& l = libraries[i];
        const std::string w = "libraries[" + std::to_string(i) + "]";
        Members(l, w, {"id", "description", "hierarchies"});
        const std::string id = Str(l, w, "id", true);
        CheckId(db, id, "lbr_libraries", w, seen);
        // A library loaded again is replaced with all it holds.
        long long position = CountOf(db, "SELECT coalesce(max(position), -1) + 1 FROM lbr_libraries WHERE id <> ?", id);
        {
            // Must be read before the old row is deleted. A library loaded again keeps its place:
            // with positions 0, 1 and 2, reloading the middle one keeps 1, while a new id gets 3.
            Stmt old(db, "SELECT position FROM lbr_libraries WHERE id = ?");
            old.Bind(1, id);
            if (old.Step()) position = old.Int(0);
        }
        std::vector<std::string> old = HeldBy(db, id);
        // Done before the hierarchies are checked, so an id that was a node of this library may
        // come back as an element. The old live object of that id is of the wrong type for the new
        // row, another reason to forget the replaced ids.
        DeleteRows(db, old);
        replaced.insert(replaced.end(), old.begin(), old.end());
        // The id is stored as model_id too, so FindLibraries finds a loaded library by its id.
        Stmt(db, "INSERT INTO lbr_libraries (id, description, model_id, position) VALUES (?, ?, ?, ?)")
            .Bind(1, id)
            .Bind(2, Str(l, w, "description"))
            .Bind(3, id)
            .Bind(4, position)
            .Run();
        const json& hierarchies = Array(l, w, "hierarchies");
        for (std::size_t k = 0; k < hierarchies.size(); ++k) {
            const json& h = hierarchies[k];
            const std::string hw = w + ".hierarchies[" + std::to_string(k) + "]";
            Members(h, hw, {"id", "name", "description", "nodes"});
            const std::string hid = Str(h, hw, "id", true);
            CheckId(db, hid, "lbr_hierarchies", hw, seen);
            // This library's own rows are already gone, so whatever is found here came from
            // another library: the hierarchy moves to this one and its old nodes and elements go.
            std::vector<std::string> stale = HeldBy(db, hid);
            DeleteRows(db, stale);
            replaced.insert(replaced.end(), stale.begin(), stale.end());
            Stmt(db, "INSERT INTO lbr_hierarchies (id, library_id, name, description, position) VALUES (?, ?, ?, ?, ?)")
                .Bind(1, hid)
                .Bind(2, id)
                .Bind(3, Str(h, hw, "name"))
                .Bind(4, Str(h, hw, "description"))
                .Bind(5, static_cast<long long>(k))
                .Run();
            LoadNodes(db, Array(h, hw, "nodes"), hw + ".nodes", hid, "", seen, file);
        }
    }
    const json& folders = Array(doc, "", "folders");
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const json& f = folders[i];
        const std::string w = "folders[" + std::to_string(i) + "]";
        Members(f, w, {"path", "datasets"});
        const std::string path = Str(f, w, "path", true);
        if (path.empty() || path[0] != ':') Fail(w + ".path", "not a folder path (\":NAME\")");
        // Derived from the path, so loading again gives the same uid: ":LIB/SUB" becomes
        // "folder:LIB/SUB". That is why the insert may ignore an existing row.
        const std::string uid = "folder" + path;
        Stmt(db, "INSERT OR IGNORE INTO server_folders (uid, path) VALUES (?, ?)").Bind(1, uid).Bind(2, path).Run();
        // All datasets of the folder go, including those added by StoreFolderDataset, and the
        // fixture's list takes their place.
        Stmt(db, "DELETE FROM folder_datasets WHERE folder_uid = ?").Bind(1, uid).Run();
        const json& datasets = Array(f, w, "datasets");
        for (std::size_t k = 0; k < datasets.size(); ++k) {
            const json& d = datasets[k];
            const std::string dw = w + ".datasets[" + std::to_string(k) + "]";
            Members(d, dw, {"name", "type", "file"});
            const std::string name = Str(d, dw, "name", true);
            // May hold directories: the bytes are read from that path near the fixture, but only
            // the last part is stored, so "parts/bolt.prt" is kept as "bolt.prt".
            const std::string fileName = Str(d, dw, "file");
            Stmt(db, "INSERT INTO folder_datasets (folder_uid, position, name, type, file_name, bytes) "
                     "VALUES (?, ?, ?, ?, ?, ?)")
                .Bind(1, uid)
                .Bind(2, static_cast<long long>(k))
                .Bind(3, name)
                .Bind(4, Str(d, dw, "type"))
                .Bind(5, std::filesystem::path(fileName).filename().string())
                .BindBlob(6, ReadFileNear(file, fileName, dw + ".file"))
                .Run();
        }
    }
    // Only once the whole file loaded do live objects of replaced rows go (a failed
    // load rolls back and keeps them).
    Forget(replaced);
}

// Clears only what is in memory; the library and folder rows are not touched.
void ResetLibraries() {
    State& s = St();
    s.live.clear();
    s.calls.clear();
    s.injected.clear();
    s.nullEntries.clear();
    s.publishes.clear();
    s.present = true;
}

}  // namespace kvhost::pdmstore::detail

namespace ZEV::DataManagement::Services {
// Null in three cases: the manager is not active, the service was switched off by
// SetServicePresent, or the store is not available. Callers have to test the result.
ILibraryManagementService* ServiceFactory::GetLibraryManagementService() {
    if (!RTENV_ask_kvmanager_active() || !St().present) return nullptr;
    return kvhost::pdmlib::Service();
}
}  // namespace ZEV::DataManagement::Services

// Gives 0 when the object cannot be found.
int KVMGR_ask_object_class_type(const ZEV::DataManagement::DatabaseIdentifier& object) {
    const ZEV::DataManagement::DatabaseObjectPtr found = PDM_ask_database_object(object);
    return found ? found->GetClassType() : 0;
}

// Turns the answer into a code by the button's place: the first gives -2, the last -3, any between
// -1. With "&Yes", "&No", "&Cancel", the answer "no" matches index 1 and gives -1. The question is
// asked even when there are no buttons, and then the result is -3.
int UCM_show_message_with_buttons(const char* key, const char* title, const char* text,
                                  const std::vector<std::string>& buttons) {
    const std::string k = key ? key : "";
    kvhost::user::Answer a = kvhost::user::Ask(k, kvhost::user::Kind::Question, title ? title : "", text ? text : "", buttons);
    if (buttons.empty()) return -3;
    // Labels are compared without "&" and in lower case, so "&Yes" and "yes" are equal.
    auto plain = [](std::string label) {
        std::string out;
        for (char c : label)
            if (c != '&') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    const std::string answer = plain(a.value);
    // The last button is the default, so an answer that fits no label counts as it.
    std::size_t chosen = buttons.size() - 1;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (plain(buttons[i]) == answer) chosen = i;
    // These two words pick the first button whatever its label says.
    if (answer == "ok" || answer == "confirm") chosen = 0;
    // Without an answer the last button counts. If there is only one button it is also the first,
    // and the result is -2.
    if (!a.answered) chosen = buttons.size() - 1;
    if (chosen == 0) return -2;
    return chosen + 1 == buttons.size() ? -3 : -1;
}

// Editing starts the same command as creating and returns its result.
int UIFW_edit_command(const char* className, void* owner, void* data) {
    return UIFW_create_command(className, owner, data);
}

// Null and empty text both clear the status line.
void mtStatusArea(const char* text) {
    if (text && *text) UI_status_set(text);
    else UI_status_clear();
}

namespace kvhost::pdmlib {

// The leading :: picks the file's own singleton; without it the name would mean this function and
// call itself.
ZEV::DataManagement::Services::ILibraryManagementService* Service() {
    return kvhost::pdmstore::Available() ? &::Service() : nullptr;
}

// Removes a library, hierarchy, node or element with all it holds. False when the id is empty or
// unknown, or when the deletion failed and was rolled back. Codes injected for "remove" do not
// apply here, only to RemoveElements.
bool Remove(const std::string& id) {
    sqlite3* db = Db();
    if (!db || id.empty()) return false;
    // Collected before anything is deleted, because the rows below a parent are found through the
    // parent's id.
    const std::vector<std::string> ids = HeldBy(db, id);
    if (ids.empty()) return false;
    try {
        Exec(db, "BEGIN");
        DeleteRows(db, ids);
        Exec(db, "COMMIT");
    } catch (const std::exception& e) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        ERROR_lprintf("pdm: cannot remove %s: %s\n", id.c_str(), e.what());
        return false;
    }
    Forget(ids);
    return true;
}

// Empty when there is no store or no folder with exactly this path.
std::string FolderUid(const std::string& path) {
    sqlite3* db = Db();
    if (!db) return {};
    Stmt r(db, "SELECT uid FROM server_folders WHERE path = ?");
    r.Bind(1, path);
    return r.Step() ? r.Text(0) : std::string();
}

std::vector<FolderDataset> FolderDatasets(const std::string& folderUid) {
    std::vector<FolderDataset> out;
    sqlite3* db = Db();
    if (!db) return out;
    Stmt r(db, "SELECT name, type, file_name, bytes FROM folder_datasets WHERE folder_uid = ? ORDER BY position");
    r.Bind(1, folderUid);
    while (r.Step()) out.push_back({r.Text(0), r.Text(1), r.Text(2), r.Blob(3)});
    return out;
}

// Writes the first dataset that has both this name and this type, and returns the file's path;
// empty when none matches, the name is refused or writing fails. The directory must exist, as
// opening a stream does not create it, and a file of the same name there is overwritten.
std::string ExportFolderDataset(const std::string& folderUid, const std::string& name, const std::string& type,
                                const std::string& directory) {
    for (const FolderDataset& d : FolderDatasets(folderUid)) {
        if (d.name != name || d.type != type) continue;
        // The result is joined to the directory below, so a name with a separator, or "." or "..",
        // would lead somewhere else and is refused.
        std::string file = d.fileName.empty() ? d.name : d.fileName;
        if (file.find('/') != std::string::npos || file.find('\\') != std::string::npos || file == "." || file == "..") {
            ERROR_lprintf("pdm: dataset file name '%s' refused: not a plain file name\n", file.c_str());
            return {};
        }
        const std::string path = directory + "/" + file;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(d.bytes.data()), static_cast<std::streamsize>(d.bytes.size()));
        if (!out) {
            ERROR_lprintf("pdm: cannot write %s\n", path.c_str());
            return {};
        }
        return path;
    }
    return {};
}

// Adds a dataset, or replaces the one with the same folder, name and type. The local file is read
// whole before the transaction starts, so an unreadable file changes nothing in the store.
bool StoreFolderDataset(const std::string& folderUid, const std::string& name, const std::string& fileName,
                        const std::string& localFile, const std::string& type) {
    sqlite3* db = Db();
    if (!db || !CountOf(db, "SELECT count(*) FROM server_folders WHERE uid = ?", folderUid)) {
        ERROR_lprintf("pdm: no server folder %s; dataset %s not stored\n", folderUid.c_str(), name.c_str());
        return false;
    }
    std::ifstream in(localFile, std::ios::binary);
    if (!in) {
        ERROR_lprintf("pdm: cannot read %s; dataset %s not stored\n", localFile.c_str(), name.c_str());
        return false;
    }
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        Exec(db, "BEGIN");
        Stmt old(db, "SELECT position FROM folder_datasets WHERE folder_uid = ? AND name = ? AND type = ?");
        old.Bind(1, folderUid).Bind(2, name).Bind(3, type);
        // The old position is read before the delete, so a replaced dataset keeps its place; -1
        // marks a new one, which gets the next position after the highest, or 0 in an empty
        // folder.
        long long position = old.Step() ? old.Int(0) : -1;
        Stmt(db, "DELETE FROM folder_datasets WHERE folder_uid = ? AND name = ? AND type = ?")
            .Bind(1, folderUid)
            .Bind(2, name)
            .Bind(3, type)
            .Run();
        if (position < 0) position = CountOf(db, "SELECT coalesce(max(position), -1) + 1 FROM folder_datasets WHERE folder_uid = ?", folderUid);
        Stmt(db, "INSERT INTO folder_datasets (folder_uid, position, name, type, file_name, bytes) VALUES (?, ?, ?, ?, ?, ?)")
            .Bind(1, folderUid)
            .Bind(2, position)
            .Bind(3, name)
            .Bind(4, type)
            .Bind(5, fileName)
            .BindBlob(6, bytes)
            .Run();
        Exec(db, "COMMIT");
    } catch (const std::exception& e) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        ERROR_lprintf("pdm: cannot store dataset %s: %s\n", name.c_str(), e.what());
        return false;
    }
    return true;
}

// A second code for the same operation replaces one not yet used. Only "remove" and "publish" look
// for a code.
void InjectCode(const std::string& operation, int code) { St().injected[operation] = code; }
// Taken up by the next list read of that operation; "remove" and "publish" do not look at it.
void InjectNullEntry(const std::string& operation) { St().nullEntries.insert(operation); }
// Looks the name up with find, so asking about an operation that was not called gives 0 without
// adding an entry.
int Calls(const std::string& operation) {
    auto it = St().calls.find(operation);
    return it == St().calls.end() ? 0 : it->second;
}
// Grows as reads meet new ids and shrinks when rows are removed or replaced, so it counts the
// objects handed out and still registered, not the rows in the store.
std::size_t LiveObjects() { return St().live.size(); }
std::vector<PublishCall> PublishCalls() { return St().publishes; }
void SetServicePresent(bool present) { St().present = present; }
void Reset() { kvhost::pdmstore::Reset(); }

}  // namespace kvhost::pdmlib
