#include <kvhost/model/pdmstore.hxx>

#include "pdmstore_sql.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

using namespace ZEV::Classification;
using ZEV::UString;

namespace {

using kvhost::pdmstore::detail::Exec;
using kvhost::pdmstore::detail::Stmt;

constexpr const char* kFormat = "kvhost-pdm";
constexpr int kVersion = 1;


constexpr const char* kSchema[] = {
    "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE classes (id TEXT PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL, parent TEXT NOT NULL, "
    "unit_base INTEGER NOT NULL, position INTEGER NOT NULL)",
    "CREATE TABLE class_files (class_id TEXT NOT NULL, position INTEGER NOT NULL, name TEXT NOT NULL, "
    "value TEXT NOT NULL, bytes BLOB)",
    "CREATE TABLE class_attributes (class_id TEXT NOT NULL, position INTEGER NOT NULL, attribute_id INTEGER NOT NULL)",
    "CREATE TABLE attributes (id INTEGER PRIMARY KEY, short_name TEXT, description TEXT, annotation TEXT, "
    "value_count INTEGER, metric_unit TEXT, metric_default TEXT, metric_format INTEGER, metric_detail INTEGER, "
    "inch_unit TEXT, inch_default TEXT, inch_format INTEGER, inch_detail INTEGER)",
    "CREATE TABLE key_lovs (id TEXT PRIMARY KEY, mode INTEGER NOT NULL)",
    "CREATE TABLE key_lov_entries (lov_id TEXT NOT NULL, position INTEGER NOT NULL, key TEXT NOT NULL, "
    "value TEXT NOT NULL, flag INTEGER NOT NULL)",
    "CREATE TABLE items (uid TEXT PRIMARY KEY, item_id TEXT NOT NULL, name TEXT NOT NULL, type TEXT NOT NULL)",
    "CREATE TABLE revisions (uid TEXT PRIMARY KEY, item_uid TEXT NOT NULL, id TEXT NOT NULL, "
    "position INTEGER NOT NULL, bytes BLOB)",
    "CREATE TABLE datasets (revision_uid TEXT NOT NULL, position INTEGER NOT NULL, kind TEXT NOT NULL, "
    "name TEXT NOT NULL, bytes BLOB)",
    "CREATE TABLE objects (row INTEGER PRIMARY KEY AUTOINCREMENT, identifier TEXT NOT NULL, class_id TEXT NOT NULL, "
    "classifies TEXT)",
    "CREATE TABLE object_values (object_row INTEGER NOT NULL, attribute_id INTEGER NOT NULL, value TEXT NOT NULL, "
    "PRIMARY KEY (object_row, attribute_id))",
    "CREATE TABLE preferences (id INTEGER NOT NULL, position INTEGER NOT NULL, value TEXT NOT NULL)",
    "CREATE INDEX objects_by_class ON objects (class_id)",
    "CREATE INDEX classes_by_parent ON classes (parent, position)",
};

struct Store {
    sqlite3* db = nullptr;
    bool tried = false;
    bool usable = false;
    std::string file;
    std::map<std::string, int> calls;
    std::map<std::string, Status> injected;
    std::set<long long> deleted;   // rows deleted in this process: their objects are gone
};
Store& St() {
    static Store* s = new Store;
    return *s;
}

void Close() {
    Store& s = St();
    if (s.db) sqlite3_close(s.db);
    s.db = nullptr;
    s.tried = s.usable = false;
}

// Whether the open file is a store of ours this host can read.
bool IsOurs(sqlite3* db) {
    try {
        Stmt tables(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'meta'");
        if (!tables.Step() || tables.Int(0) != 1) return false;
        Stmt meta(db, "SELECT key, value FROM meta");
        std::map<std::string, std::string> values;
        while (meta.Step()) values[meta.Text(0)] = meta.Text(1);
        if (values["format"] != kFormat) return false;
        const std::string& version = values["version"];
        return !version.empty() && version.find_first_not_of("0123456789") == std::string::npos &&
               std::stoi(version) <= kVersion;
    } catch (const std::exception&) {
        return false;
    }
}

sqlite3* Db() {
    Store& s = St();
    if (s.tried) return s.usable ? s.db : nullptr;
    s.tried = true;
    s.file = kvhost::pdmstore::StoreFile();
    std::FILE* probe = std::fopen(s.file.c_str(), "rb");
    const bool existed = probe != nullptr;
    bool empty = !existed;
    if (probe) {
        empty = std::fgetc(probe) == EOF;
        std::fclose(probe);
    }
    const int flags = existed ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(s.file.c_str(), &s.db, flags, nullptr) != SQLITE_OK) {
        ERROR_lprintf("pdm: cannot open the store %s: %s\n", s.file.c_str(), s.db ? sqlite3_errmsg(s.db) : "no memory");
        Close();
        s.tried = true;
        return nullptr;
    }
    if (empty) {
        try {
            Exec(s.db, "BEGIN");
            for (const char* sql : kSchema) Exec(s.db, sql);
            Stmt(s.db, "INSERT INTO meta (key, value) VALUES (?, ?)").Bind(1, std::string("format")).Bind(2, std::string(kFormat)).Run();
            Stmt(s.db, "INSERT INTO meta (key, value) VALUES (?, ?)").Bind(1, std::string("version")).Bind(2, std::to_string(kVersion)).Run();
            Exec(s.db, "COMMIT");
        } catch (const std::exception& e) {
            ERROR_lprintf("pdm: cannot create the store %s: %s\n", s.file.c_str(), e.what());
            Close();
            s.tried = true;
            return nullptr;
        }
    } else if (!IsOurs(s.db)) {
        ERROR_lprintf("pdm: %s is not a store of this host (or of a newer one); left as it is\n", s.file.c_str());
        Close();
        s.tried = true;
        return nullptr;
    }
    try {
        kvhost::pdmstore::detail::EnsureLibraryTables(s.db);
        kvhost::pdmstore::detail::EnsureContainerTables(s.db);
    } catch (const std::exception& e) {
        ERROR_lprintf("pdm: cannot add the library tables to %s: %s\n", s.file.c_str(), e.what());
        Close();
        s.tried = true;
        return nullptr;
    }
    s.usable = true;
    return s.db;
}

void Count(const char* op) { ++St().calls[op]; }

bool Injected(const char* op, Status* out) {
    auto it = St().injected.find(op);
    if (it == St().injected.end()) return false;
    *out = it->second;
    St().injected.erase(it);
    return true;
}

// ---- reading ----

std::shared_ptr<ClassificationClass> ReadClass(sqlite3* db, Stmt& row) {
    auto c = std::make_shared<ClassificationClass>();
    c->id = UString(row.Text(0));
    c->name = UString(row.Text(1));
    c->type = static_cast<int>(row.Int(2));
    c->parent = UString(row.Text(3));
    c->unitBase = static_cast<int>(row.Int(4));
    const std::string id = c->id.str();
    Stmt sub(db, "SELECT count(*) FROM classes WHERE parent = ?");
    sub.Bind(1, id);
    if (sub.Step()) c->subClassCount = static_cast<int>(sub.Int(0));
    Stmt objects(db, "SELECT count(*) FROM objects WHERE class_id = ?");
    objects.Bind(1, id);
    if (objects.Step()) c->objectCount = static_cast<int>(objects.Int(0));
    Stmt files(db, "SELECT name, value FROM class_files WHERE class_id = ? ORDER BY position");
    files.Bind(1, id);
    while (files.Step()) c->files.push_back({UString(files.Text(0)), UString(files.Text(1))});
    Stmt attrs(db, "SELECT attribute_id FROM class_attributes WHERE class_id = ? ORDER BY position");
    attrs.Bind(1, id);
    while (attrs.Step()) c->attributeIds.push_back(static_cast<int>(attrs.Int(0)));
    return c;
}

constexpr const char* kClassColumns = "SELECT id, name, type, parent, unit_base FROM classes";

std::shared_ptr<ClassificationClass> ClassById(sqlite3* db, const std::string& id) {
    Stmt row(db, (std::string(kClassColumns) + " WHERE id = ?").c_str());
    row.Bind(1, id);
    return row.Step() ? ReadClass(db, row) : nullptr;
}

// The rows of a list of objects as one JSON array, bound as one parameter.
std::string RowList(const std::vector<long long>& rows) {
    std::string list = "[";
    for (std::size_t i = 0; i < rows.size(); ++i) list += (i ? "," : "") + std::to_string(rows[i]);
    return list + "]";
}

// The values of many objects in one query.
using ByRow = std::map<long long, std::vector<IClassificationObject*>>;

void ReadValuesOf(sqlite3* db, const ByRow& objects) {
    if (objects.empty()) return;
    std::vector<long long> rows;
    for (const auto& [row, list] : objects) {
        rows.push_back(row);
        for (IClassificationObject* o : list) o->values.clear();
    }
    Stmt v(db, "SELECT object_row, attribute_id, value FROM object_values "
               "WHERE object_row IN (SELECT value FROM json_each(?))");
    v.Bind(1, RowList(rows));
    while (v.Step())
        if (auto it = objects.find(v.Int(0)); it != objects.end())
            for (IClassificationObject* o : it->second) o->values[static_cast<int>(v.Int(1))] = UString(v.Text(2));
}

ObjectList ReadObjects(sqlite3* db, Stmt& rows) {
    ObjectList out;
    ByRow byRow;
    while (rows.Step()) {
        auto o = std::make_shared<IClassificationObject>();
        o->row = rows.Int(0);
        o->identifier = UString(rows.Text(1));
        o->classId = UString(rows.Text(2));
        o->classifiedUid = UString(rows.IsNull(3) ? std::string() : rows.Text(3));
        byRow[o->row].push_back(o.get());
        out.push_back(o);
    }
    ReadValuesOf(db, byRow);
    return out;
}

std::shared_ptr<ClassificationAttribute> AttributeById(sqlite3* db, int id) {
    Stmt r(db,
           "SELECT id, short_name, description, annotation, value_count, metric_unit, metric_default, metric_format, "
           "metric_detail, inch_unit, inch_default, inch_format, inch_detail FROM attributes WHERE id = ?");
    r.Bind(1, id);
    if (!r.Step()) return nullptr;
    auto a = std::make_shared<ClassificationAttribute>();
    a->id = static_cast<int>(r.Int(0));
    a->shortName = UString(r.Text(1));
    a->description = UString(r.Text(2));
    a->annotation = UString(r.Text(3));
    a->numberOfValues = static_cast<int>(r.Int(4));
    a->metric = {UString(r.Text(5)), UString(r.Text(6)), static_cast<int>(r.Int(7)), static_cast<int>(r.Int(8))};
    a->inch = {UString(r.Text(9)), UString(r.Text(10)), static_cast<int>(r.Int(11)), static_cast<int>(r.Int(12))};
    return a;
}

// Writes the properties over the object's values (one value per attribute: a list
// attribute's values joined as "[a, b]").
void WriteProperties(sqlite3* db, long long row, const PropertyList& properties, std::string* moveTo) {
    std::map<int, std::vector<std::string>> grouped;
    for (const auto& p : properties) {
        if (!p) continue;
        const std::string text = p->GetDisplayString().empty() ? p->GetRawString().str() : p->GetDisplayString().str();
        if (p->GetAttributeId() == kMoveToClassAttribute) {
            if (moveTo) *moveTo = text;
            continue;
        }
        grouped[p->GetAttributeId()].push_back(text);
    }
    for (const auto& [id, texts] : grouped) {
        std::string value;
        if (texts.size() == 1) {
            value = texts.front();
        } else {
            value = "[";
            for (std::size_t i = 0; i < texts.size(); ++i) value += (i ? ", " : "") + texts[i];
            value += "]";
        }
        Stmt(db, "INSERT OR REPLACE INTO object_values (object_row, attribute_id, value) VALUES (?, ?, ?)")
            .Bind(1, row)
            .Bind(2, id)
            .Bind(3, value)
            .Run();
    }
}

class StoreClassificationService : public ZEV::DataManagement::Services::IClassificationService {
public:
    std::vector<std::string> rules;

    void SetRevisionRule(const UString& name) override {
        rules.push_back(name.str());
        if (sqlite3* db = Db())
            Stmt(db, "INSERT OR REPLACE INTO meta (key, value) VALUES ('revision_rule', ?)").Bind(1, name.str()).Run();
    }
    UString GetRevisionRule() override {
        sqlite3* db = Db();
        if (!db) return {};
        Stmt r(db, "SELECT value FROM meta WHERE key = 'revision_rule'");
        return r.Step() ? UString(r.Text(0)) : UString();
    }
    std::shared_ptr<ClassificationClass> GetClass(const UString& id) override {
        Count("class");
        sqlite3* db = Db();
        return db ? ClassById(db, id.str()) : nullptr;
    }
    std::vector<std::shared_ptr<ClassificationClass>> GetSubClasses(const UString& id) override {
        Count("subclasses");
        std::vector<std::shared_ptr<ClassificationClass>> out;
        sqlite3* db = Db();
        if (!db) return out;
        Stmt rows(db, (std::string(kClassColumns) + " WHERE parent = ? ORDER BY position").c_str());
        rows.Bind(1, id.str());
        while (rows.Step()) out.push_back(ReadClass(db, rows));
        return out;
    }
    std::vector<std::shared_ptr<ClassificationClass>> GetClassesByIds(const std::vector<UString>& ids) override {
        Count("classes");
        std::vector<std::shared_ptr<ClassificationClass>> out;
        sqlite3* db = Db();
        if (!db) return out;
        for (const UString& id : ids)
            if (auto c = ClassById(db, id.str())) out.push_back(c);
        return out;
    }
    ObjectList GetObjectsOfClass(const UString& classId) override {
        Count("objects");
        sqlite3* db = Db();
        if (!db) return {};
        Stmt rows(db, "SELECT row, identifier, class_id, classifies FROM objects WHERE class_id = ? ORDER BY row");
        rows.Bind(1, classId.str());
        return ReadObjects(db, rows);
    }
    ObjectList FindObjectsByIdentifier(const UString& identifier) override {
        Count("identifier");
        sqlite3* db = Db();
        if (!db) return {};
        Stmt rows(db, "SELECT row, identifier, class_id, classifies FROM objects WHERE identifier = ? ORDER BY row");
        rows.Bind(1, identifier.str());
        return ReadObjects(db, rows);
    }
    std::vector<ObjectList> FindObjectsByIdentifiers(const std::vector<UString>& identifiers) override {
        Count("identifiers");
        std::vector<ObjectList> out(identifiers.size());
        sqlite3* db = Db();
        if (!db || identifiers.empty()) return out;
        // Every identifier in one query, bound as one JSON list.
        nlohmann::json list = nlohmann::json::array();
        for (const UString& identifier : identifiers) list.push_back(identifier.str());
        Stmt rows(db, "SELECT row, identifier, class_id, classifies FROM objects "
                      "WHERE identifier IN (SELECT value FROM json_each(?)) ORDER BY row");
        rows.Bind(1, list.dump());
        std::map<std::string, ObjectList> byIdentifier;
        for (const ObjectPtr& o : ReadObjects(db, rows)) byIdentifier[o->identifier.str()].push_back(o);
        for (std::size_t i = 0; i < identifiers.size(); ++i)
            if (auto it = byIdentifier.find(identifiers[i].str()); it != byIdentifier.end()) out[i] = it->second;
        return out;
    }
    void LoadObjects(const ObjectList& objects, int unitBase) override {
        Count("load");
        sqlite3* db = Db();
        if (!db) return;
        // Every object of the list in two queries, however many there are.
        ByRow byRow;
        for (const ObjectPtr& o : objects)
            if (o) byRow[o->row].push_back(o.get());
        if (byRow.empty()) return;
        std::vector<long long> rows;
        for (const auto& [row, o] : byRow) rows.push_back(row);
        Stmt r(db, "SELECT row, identifier, class_id, classifies FROM objects WHERE row IN (SELECT value FROM json_each(?))");
        r.Bind(1, RowList(rows));
        ByRow found;
        while (r.Step()) {
            auto it = byRow.find(r.Int(0));
            if (it == byRow.end()) continue;
            for (IClassificationObject* o : it->second) {
                o->identifier = UString(r.Text(1));
                o->classId = UString(r.Text(2));
                o->classifiedUid = UString(r.IsNull(3) ? std::string() : r.Text(3));
                o->unitBase = unitBase == 2 ? 2 : 1;
                o->loaded = true;
            }
            found[it->first] = it->second;
        }
        ReadValuesOf(db, found);
    }
    std::shared_ptr<ClassificationAttribute> GetAttribute(int id) override {
        Count("attribute");
        sqlite3* db = Db();
        return db ? AttributeById(db, id) : nullptr;
    }
    std::vector<std::shared_ptr<ClassificationAttribute>> GetClassAttributes(const UString& classId) override {
        Count("attributes");
        std::vector<std::shared_ptr<ClassificationAttribute>> out;
        sqlite3* db = Db();
        if (!db) return out;
        Stmt ids(db, "SELECT attribute_id FROM class_attributes WHERE class_id = ? ORDER BY position");
        ids.Bind(1, classId.str());
        std::vector<int> list;
        while (ids.Step()) list.push_back(static_cast<int>(ids.Int(0)));
        for (int id : list)
            if (auto a = AttributeById(db, id)) out.push_back(a);
        return out;
    }
    std::shared_ptr<KeyLov> GetKeyLov(const UString& id) override {
        Count("keylov");
        sqlite3* db = Db();
        if (!db) return nullptr;
        Stmt r(db, "SELECT mode FROM key_lovs WHERE id = ?");
        r.Bind(1, id.str());
        if (!r.Step()) return nullptr;
        auto lov = std::make_shared<KeyLov>();
        lov->id = id;
        lov->mode = static_cast<int>(r.Int(0));
        Stmt e(db, "SELECT key, value, flag FROM key_lov_entries WHERE lov_id = ? ORDER BY position");
        e.Bind(1, id.str());
        while (e.Step()) lov->entries.push_back({UString(e.Text(0)), UString(e.Text(1)), e.Int(2) != 0});
        return lov;
    }
    std::shared_ptr<IPropertyTitle> MakePropertyValue(int attributeId, const UString& text,
                                                      const UString& unit) override {
        return std::make_shared<IPropertyTitle>(attributeId, text, text, unit);
    }
    Status CreateObject(const UString& identifier, const UString& classId, int /*unitBase*/,
                        const UString* classifiedUid, const PropertyList& properties) override {
        Count("create");
        Status status;
        if (Injected("create", &status)) return status;
        sqlite3* db = Db();
        if (!db) return {941222, {}};
        try {
            if (!ClassById(db, classId.str())) return {941222, UString("No such class " + classId.str())};
            Exec(db, "BEGIN");
            Stmt insert(db, "INSERT INTO objects (identifier, class_id, classifies) VALUES (?, ?, ?)");
            insert.Bind(1, identifier.str()).Bind(2, classId.str());
            if (classifiedUid && !classifiedUid->empty()) insert.Bind(3, classifiedUid->str());
            else insert.BindNull(3);
            insert.Run();
            WriteProperties(db, sqlite3_last_insert_rowid(db), properties, nullptr);
            Exec(db, "COMMIT");
        } catch (const std::exception& e) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return {941222, UString(e.what())};
        }
        return {};
    }
    Status SaveObject(const ObjectPtr& object) override {
        Count("save");
        Status status;
        if (Injected("save", &status)) return status;
        sqlite3* db = Db();
        if (!db || !object) return {941222, {}};
        try {
            Exec(db, "BEGIN");
            std::string moveTo;
            WriteProperties(db, object->row, object->pending, &moveTo);
            if (!moveTo.empty()) {
                if (!ClassById(db, moveTo)) {
                    Exec(db, "ROLLBACK");
                    return {941222, UString("No such class " + moveTo)};
                }
                Stmt(db, "UPDATE objects SET class_id = ? WHERE row = ?").Bind(1, moveTo).Bind(2, object->row).Run();
                object->classId = UString(moveTo);
            }
            Exec(db, "COMMIT");
            object->pending.clear();
        } catch (const std::exception& e) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return {941222, UString(e.what())};
        }
        return {};
    }
    Status DeleteObjects(const ObjectList& objects) override {
        Count("delete");
        Status status;
        if (Injected("delete", &status)) return status;
        sqlite3* db = Db();
        if (!db) return {941222, {}};
        try {
            Exec(db, "BEGIN");
            for (const ObjectPtr& o : objects) {
                if (!o) continue;
                Stmt(db, "DELETE FROM object_values WHERE object_row = ?").Bind(1, o->row).Run();
                Stmt(db, "DELETE FROM objects WHERE row = ?").Bind(1, o->row).Run();
            }
            Exec(db, "COMMIT");
            for (const ObjectPtr& o : objects)
                if (o) St().deleted.insert(o->row);
        } catch (const std::exception& e) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return {941222, UString(e.what())};
        }
        return {};
    }
    std::vector<std::vector<ValueCount>> FindDistinctValues(const std::vector<ValueQuery>& queries) override {
        Count("distinct");
        std::vector<std::vector<ValueCount>> out;
        sqlite3* db = Db();
        for (const ValueQuery& q : queries) {
            std::vector<ValueCount> values;
            if (db) {
                Stmt r(db,
                       "SELECT v.value, count(*) FROM object_values v JOIN objects o ON o.row = v.object_row "
                       "WHERE o.class_id = ? AND v.attribute_id = ? GROUP BY v.value ORDER BY v.value");
                r.Bind(1, q.classId.str()).Bind(2, q.attributeId);
                while (r.Step()) values.push_back({UString(r.Text(0)), static_cast<int>(r.Int(1))});
            }
            out.push_back(std::move(values));
        }
        return out;
    }
    UString FormatValue(const UString& value, int /*format*/, int /*detail*/) override { return value; }
};

StoreClassificationService& Service() {
    static auto* s = new StoreClassificationService;
    return *s;
}

// ---- loading a fixture ----

using kvhost::pdmstore::detail::Array;
using kvhost::pdmstore::detail::Fail;
using kvhost::pdmstore::detail::Int;
using kvhost::pdmstore::detail::json;
using kvhost::pdmstore::detail::LoadLibraries;
using kvhost::pdmstore::detail::Members;
using kvhost::pdmstore::detail::ReadFileNear;
using kvhost::pdmstore::detail::Str;

void LoadInto(sqlite3* db, const json& doc, const std::string& file) {
    Members(doc, "", {"classes", "attributes", "keyLovs", "items", "objects", "preferences", "libraries", "folders",
                       "containers", "access"});
    const json& preferences = Array(doc, "", "preferences");
    for (std::size_t i = 0; i < preferences.size(); ++i) {
        const json& p = preferences[i];
        const std::string w = "preferences[" + std::to_string(i) + "]";
        Members(p, w, {"id", "values"});
        if (!p.contains("id")) Fail(w + ".id", "missing");
        const long long id = Int(p, w, "id", 0, INT32_MIN, INT32_MAX);
        Stmt(db, "DELETE FROM preferences WHERE id = ?").Bind(1, id).Run();
        const json& values = Array(p, w, "values");
        for (std::size_t k = 0; k < values.size(); ++k) {
            if (!values[k].is_string()) Fail(w + ".values[" + std::to_string(k) + "]", "not a string");
            Stmt(db, "INSERT INTO preferences (id, position, value) VALUES (?, ?, ?)")
                .Bind(1, id)
                .Bind(2, static_cast<long long>(k))
                .Bind(3, values[k].get<std::string>())
                .Run();
        }
    }
    const json& classes = Array(doc, "", "classes");
    for (std::size_t i = 0; i < classes.size(); ++i) {
        const json& c = classes[i];
        const std::string w = "classes[" + std::to_string(i) + "]";
        Members(c, w, {"id", "name", "type", "parent", "unitBase", "files", "attributes"});
        const std::string id = Str(c, w, "id", true);
        if (id.empty()) Fail(w + ".id", "empty");
        const std::string parent = Str(c, w, "parent");
        if (parent == id) Fail(w + ".parent", "the class itself");
        for (const char* table : {"DELETE FROM classes WHERE id = ?", "DELETE FROM class_files WHERE class_id = ?",
                                  "DELETE FROM class_attributes WHERE class_id = ?"})
            Stmt(db, table).Bind(1, id).Run();
        Stmt position(db, "SELECT coalesce(max(position), -1) + 1 FROM classes WHERE parent = ?");
        position.Bind(1, parent);
        position.Step();
        const long long at = position.Int(0);
        Stmt(db, "INSERT INTO classes (id, name, type, parent, unit_base, position) VALUES (?, ?, ?, ?, ?, ?)")
            .Bind(1, id)
            .Bind(2, Str(c, w, "name"))
            .Bind(3, Int(c, w, "type", 2, 0, 3))
            .Bind(4, parent)
            .Bind(5, Int(c, w, "unitBase", 0, 0, 2))
            .Bind(6, at)
            .Run();
        const json& files = Array(c, w, "files");
        for (std::size_t k = 0; k < files.size(); ++k) {
            const std::string fw = w + ".files[" + std::to_string(k) + "]";
            Members(files[k], fw, {"name", "value"});
            const std::string value = Str(files[k], fw, "value");
            Stmt(db, "INSERT INTO class_files (class_id, position, name, value, bytes) VALUES (?, ?, ?, ?, ?)")
                .Bind(1, id)
                .Bind(2, static_cast<long long>(k))
                .Bind(3, Str(files[k], fw, "name"))
                .Bind(4, value)
                .BindBlob(5, ReadFileNear(file, value, fw + ".value"))
                .Run();
        }
        const json& attrs = Array(c, w, "attributes");
        for (std::size_t k = 0; k < attrs.size(); ++k) {
            if (!attrs[k].is_number_integer()) Fail(w + ".attributes[" + std::to_string(k) + "]", "not an integer");
            Stmt(db, "INSERT INTO class_attributes (class_id, position, attribute_id) VALUES (?, ?, ?)")
                .Bind(1, id)
                .Bind(2, static_cast<long long>(k))
                .Bind(3, attrs[k].get<long long>())
                .Run();
        }
    }
    const json& attributes = Array(doc, "", "attributes");
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const json& a = attributes[i];
        const std::string w = "attributes[" + std::to_string(i) + "]";
        Members(a, w, {"id", "shortName", "description", "annotation", "values", "metric", "inch"});
        if (!a.contains("id")) Fail(w + ".id", "missing");
        const long long id = Int(a, w, "id", 0, INT32_MIN, INT32_MAX);
        struct U {
            std::string unit, dflt;
            long long format = 1, detail = 0;
        } units[2];
        const char* names[2] = {"metric", "inch"};
        for (int u = 0; u < 2; ++u) {
            auto it = a.find(names[u]);
            if (it == a.end()) continue;
            const std::string uw = w + "." + names[u];
            Members(*it, uw, {"unit", "default", "format", "detail"});
            units[u] = {Str(*it, uw, "unit"), Str(*it, uw, "default"), Int(*it, uw, "format", 1, 0, 4),
                        Int(*it, uw, "detail", 0, INT32_MIN, INT32_MAX)};
        }
        Stmt(db,
             "INSERT OR REPLACE INTO attributes (id, short_name, description, annotation, value_count, metric_unit, "
             "metric_default, metric_format, metric_detail, inch_unit, inch_default, inch_format, inch_detail) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .Bind(1, id)
            .Bind(2, Str(a, w, "shortName"))
            .Bind(3, Str(a, w, "description"))
            .Bind(4, Str(a, w, "annotation"))
            .Bind(5, Int(a, w, "values", 1, 1, 1000))
            .Bind(6, units[0].unit)
            .Bind(7, units[0].dflt)
            .Bind(8, units[0].format)
            .Bind(9, units[0].detail)
            .Bind(10, units[1].unit)
            .Bind(11, units[1].dflt)
            .Bind(12, units[1].format)
            .Bind(13, units[1].detail)
            .Run();
    }
    const json& lovs = Array(doc, "", "keyLovs");
    for (std::size_t i = 0; i < lovs.size(); ++i) {
        const json& l = lovs[i];
        const std::string w = "keyLovs[" + std::to_string(i) + "]";
        Members(l, w, {"id", "mode", "entries"});
        const std::string id = Str(l, w, "id", true);
        Stmt(db, "DELETE FROM key_lov_entries WHERE lov_id = ?").Bind(1, id).Run();
        Stmt(db, "INSERT OR REPLACE INTO key_lovs (id, mode) VALUES (?, ?)")
            .Bind(1, id)
            .Bind(2, Int(l, w, "mode", 0, 0, 10))
            .Run();
        const json& entries = Array(l, w, "entries");
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const std::string ew = w + ".entries[" + std::to_string(k) + "]";
            Members(entries[k], ew, {"key", "value"});
            Stmt(db, "INSERT INTO key_lov_entries (lov_id, position, key, value, flag) VALUES (?, ?, ?, ?, 0)")
                .Bind(1, id)
                .Bind(2, static_cast<long long>(k))
                .Bind(3, Str(entries[k], ew, "key"))
                .Bind(4, Str(entries[k], ew, "value"))
                .Run();
        }
    }
    const json& items = Array(doc, "", "items");
    for (std::size_t i = 0; i < items.size(); ++i) {
        const json& it = items[i];
        const std::string w = "items[" + std::to_string(i) + "]";
        Members(it, w, {"uid", "itemId", "name", "type", "revisions"});
        const std::string uid = Str(it, w, "uid", true);
        Stmt old(db, "SELECT uid FROM revisions WHERE item_uid = ?");
        old.Bind(1, uid);
        std::vector<std::string> oldRevisions;
        while (old.Step()) oldRevisions.push_back(old.Text(0));
        for (const std::string& r : oldRevisions) Stmt(db, "DELETE FROM datasets WHERE revision_uid = ?").Bind(1, r).Run();
        Stmt(db, "DELETE FROM revisions WHERE item_uid = ?").Bind(1, uid).Run();
        Stmt(db, "INSERT OR REPLACE INTO items (uid, item_id, name, type) VALUES (?, ?, ?, ?)")
            .Bind(1, uid)
            .Bind(2, Str(it, w, "itemId"))
            .Bind(3, Str(it, w, "name"))
            .Bind(4, Str(it, w, "type"))
            .Run();
        const json& revisions = Array(it, w, "revisions");
        for (std::size_t k = 0; k < revisions.size(); ++k) {
            const json& r = revisions[k];
            const std::string rw = w + ".revisions[" + std::to_string(k) + "]";
            Members(r, rw, {"uid", "id", "file", "datasets"});
            const std::string ruid = Str(r, rw, "uid", true);
            Stmt(db, "INSERT OR REPLACE INTO revisions (uid, item_uid, id, position, bytes) VALUES (?, ?, ?, ?, ?)")
                .Bind(1, ruid)
                .Bind(2, uid)
                .Bind(3, Str(r, rw, "id"))
                .Bind(4, static_cast<long long>(k))
                .BindBlob(5, ReadFileNear(file, Str(r, rw, "file"), rw + ".file"))
                .Run();
            const json& datasets = Array(r, rw, "datasets");
            for (std::size_t d = 0; d < datasets.size(); ++d) {
                const std::string dw = rw + ".datasets[" + std::to_string(d) + "]";
                Members(datasets[d], dw, {"kind", "name", "file"});
                Stmt(db, "INSERT INTO datasets (revision_uid, position, kind, name, bytes) VALUES (?, ?, ?, ?, ?)")
                    .Bind(1, ruid)
                    .Bind(2, static_cast<long long>(d))
                    .Bind(3, Str(datasets[d], dw, "kind"))
                    .Bind(4, Str(datasets[d], dw, "name"))
                    .BindBlob(5, ReadFileNear(file, Str(datasets[d], dw, "file"), dw + ".file"))
                    .Run();
            }
        }
    }
    const json& objects = Array(doc, "", "objects");
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const json& o = objects[i];
        const std::string w = "objects[" + std::to_string(i) + "]";
        Members(o, w, {"identifier", "class", "classifies", "values"});
        const std::string classId = Str(o, w, "class", true);
        Stmt known(db, "SELECT count(*) FROM classes WHERE id = ?");
        known.Bind(1, classId);
        if (!known.Step() || known.Int(0) == 0) Fail(w + ".class", "no class " + classId);
        Stmt insert(db, "INSERT INTO objects (identifier, class_id, classifies) VALUES (?, ?, ?)");
        insert.Bind(1, Str(o, w, "identifier", true)).Bind(2, classId);
        const std::string classifies = Str(o, w, "classifies");
        if (classifies.empty()) insert.BindNull(3);
        else insert.Bind(3, classifies);
        insert.Run();
        const long long row = sqlite3_last_insert_rowid(db);
        auto values = o.find("values");
        if (values == o.end()) continue;
        if (!values->is_object()) Fail(w + ".values", "not an object");
        for (auto v = values->begin(); v != values->end(); ++v) {
            const std::string vw = w + ".values." + v.key();
            char* end = nullptr;
            const long id = std::strtol(v.key().c_str(), &end, 10);
            if (v.key().empty() || *end != '\0') Fail(vw, "not an attribute id");
            if (!v->is_string()) Fail(vw, "not a string");
            Stmt(db, "INSERT OR REPLACE INTO object_values (object_row, attribute_id, value) VALUES (?, ?, ?)")
                .Bind(1, row)
                .Bind(2, static_cast<long long>(id))
                .Bind(3, v->get<std::string>())
                .Run();
        }
    }
    LoadLibraries(db, doc, file);
    kvhost::pdmstore::detail::LoadContainers(db, doc, file);
}

}  // namespace

namespace ZEV::Classification {

std::map<int, PropertyList> IClassificationObject::GetPropertyValues() const {
    std::map<int, PropertyList> out;
    for (const auto& [id, value] : values) out[id].push_back(std::make_shared<IPropertyTitle>(id, value, value));
    return out;
}

bool IClassificationObject::IsValid() const {
    // Asked for every look at an item's object: the rows this process deleted are
    // remembered, the store is not asked again.
    return row > 0 && Db() != nullptr && !St().deleted.count(row);
}

}  // namespace ZEV::Classification

namespace kvhost::pdmstore {

std::string StoreFile() { return kvhost::settings::HomeDir() + "/pdm.sqlite"; }

bool Available() { return Db() != nullptr; }

ZEV::DataManagement::Services::IClassificationService* ClassificationService() {
    return Available() ? &Service() : nullptr;
}

bool LoadFixture(const std::string& file, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = file + ": " + why;
        return false;
    };
    std::ifstream in(file);
    if (!in) return fail("cannot read the file");
    json doc;
    try {
        doc = json::parse(in);
    } catch (const json::parse_error& e) {
        return fail(std::string("not JSON: ") + e.what());
    }
    sqlite3* db = Db();
    if (!db) return fail("the store cannot be used (see 'log')");
    try {
        Exec(db, "BEGIN");
        LoadInto(db, doc, file);
        Exec(db, "COMMIT");
    } catch (const std::exception& e) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(e.what());
    }
    return true;
}

bool FindItem(const std::string& uid, Item* out) {
    sqlite3* db = Db();
    if (!db || !out) return false;
    std::string itemUid = uid, onlyRevision;
    Stmt rev(db, "SELECT item_uid FROM revisions WHERE uid = ?");
    rev.Bind(1, uid);
    if (rev.Step()) {
        itemUid = rev.Text(0);
        onlyRevision = uid;
    }
    Stmt item(db, "SELECT uid, item_id, name, type FROM items WHERE uid = ?");
    item.Bind(1, itemUid);
    if (!item.Step()) return false;
    *out = Item{item.Text(0), item.Text(1), item.Text(2), item.Text(3), {}};
    Stmt revisions(db, "SELECT uid, id FROM revisions WHERE item_uid = ? ORDER BY position");
    revisions.Bind(1, itemUid);
    while (revisions.Step()) {
        if (!onlyRevision.empty() && revisions.Text(0) != onlyRevision) continue;
        Revision r{revisions.Text(0), revisions.Text(1), {}};
        Stmt datasets(db, "SELECT kind, name, bytes FROM datasets WHERE revision_uid = ? ORDER BY position");
        datasets.Bind(1, r.uid);
        while (datasets.Step()) r.datasets.push_back({datasets.Text(0), datasets.Text(1), datasets.Blob(2)});
        out->revisions.push_back(std::move(r));
    }
    return true;
}

bool FindItemByNumber(const std::string& itemId, Item* out) {
    sqlite3* db = Db();
    if (!db || !out || itemId.empty()) return false;
    Stmt item(db, "SELECT uid FROM items WHERE item_id = ? ORDER BY uid LIMIT 1");
    item.Bind(1, itemId);
    if (!item.Step()) return false;
    const std::string uid = item.Text(0);
    return FindItem(uid, out);
}

std::vector<std::string> Preference(int id) {
    std::vector<std::string> out;
    sqlite3* db = Db();
    if (!db) return out;
    Stmt r(db, "SELECT value FROM preferences WHERE id = ? ORDER BY position");
    r.Bind(1, id);
    while (r.Step()) out.push_back(r.Text(0));
    return out;
}

void InjectStatus(const std::string& operation, int code, const std::string& text) {
    St().injected[operation] = Status{code, UString(text)};
}

int Calls(const std::string& operation) {
    auto it = St().calls.find(operation);
    return it == St().calls.end() ? 0 : it->second;
}

void Reset() {
    Close();
    detail::ResetLibraries();
    St().calls.clear();
    St().injected.clear();
    St().deleted.clear();
    Service().rules.clear();
}

}  // namespace kvhost::pdmstore

namespace kvhost::pdmstore::detail {
sqlite3* Db() { return ::Db(); }
std::vector<std::string>& Rules() { return Service().rules; }
ZEV::DataManagement::Services::IClassificationService* ServiceAlways() { return &Service(); }
}  // namespace kvhost::pdmstore::detail

int KVMGR_ask_dx_pref_values(int preference, int* count, char*** values) {
    if (count) *count = 0;
    if (values) *values = nullptr;
    const std::vector<std::string> found = kvhost::pdmstore::Preference(preference);
    if (found.empty() || !count || !values) return 1;
    *values = static_cast<char**>(SM_alloc(found.size() * sizeof(char*)));
    for (std::size_t i = 0; i < found.size(); ++i) (*values)[i] = SM_string_copy(found[i].c_str());
    *count = static_cast<int>(found.size());
    return 0;
}

void KVMGR_free_pdi_string_array(int count, char** values) {
    for (int i = 0; values && i < count; ++i) SM_free(values[i]);
    SM_free(values);
}

// ---- the reuse-library navigator service ----

#include <kvhost/reuse/navservice.hxx>

#include <filesystem>

namespace {
struct NavState {
    bool throwNext = false;
    std::vector<std::string> preloaded;
    std::set<std::string> seen;
};
NavState& Nav() {
    static auto* s = new NavState;
    return *s;
}
// A name usable as one path component: no separators, not "." or "..".
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}
}  // namespace

namespace ZEV::Tooling {

ReuseLibraryNavigatorService* ReuseLibraryNavigatorService::GetInstance() {
    static ReuseLibraryNavigatorService service;
    return RTENV_ask_kvmanager_active() && kvhost::pdmstore::Available() ? &service : nullptr;
}

std::vector<ZEV::UString> ReuseLibraryNavigatorService::DownloadNamedFiles(const ZEV::UString& classId,
                                                                           const std::vector<ZEV::UString>& values,
                                                                           const std::string& folder) {
    if (Nav().throwNext) {
        Nav().throwNext = false;
        throw std::runtime_error("the server refused the download");
    }
    std::vector<ZEV::UString> paths;
    sqlite3* db = Db();
    if (!db) return paths;
    if (!IsPlainName(classId.str())) {
        ERROR_lprintf("pdm: class id '%s' cannot name a folder; its files are not fetched\n", classId.c_str());
        return paths;
    }
    const std::string dir = folder + "/" + classId.str();
    for (const ZEV::UString& value : values) {
        const std::string name = value.str();
        if (!IsPlainName(name) || name.find("..") != std::string::npos) {
            ERROR_lprintf("pdm: named file '%s' of class %s refused: not a plain file name\n", name.c_str(),
                          classId.c_str());
            continue;
        }
        Stmt r(db, "SELECT bytes FROM class_files WHERE class_id = ? AND value = ? ORDER BY position LIMIT 1");
        r.Bind(1, classId.str()).Bind(2, name);
        if (!r.Step()) continue;
        const std::vector<unsigned char> bytes = r.Blob(0);
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        const std::string path = dir + "/" + name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            ERROR_lprintf("pdm: cannot write %s\n", path.c_str());
            continue;
        }
        paths.emplace_back(path);
    }
    return paths;
}

std::vector<bool> ReuseLibraryNavigatorService::Preload(const std::vector<ZEV::UString>& uids) {
    std::vector<bool> loaded;
    for (const ZEV::UString& uid : uids) {
        const bool fresh = !uid.empty() && Nav().seen.insert(uid.str()).second;
        if (fresh) Nav().preloaded.push_back(uid.str());
        loaded.push_back(fresh);
    }
    return loaded;
}

std::string ReuseLibraryCachedDataDir() { return kvhost::settings::HomeDir() + "/cached_data"; }

}  // namespace ZEV::Tooling

namespace kvhost::navservice {
void ThrowOnNextDownload() { Nav().throwNext = true; }
std::vector<std::string> Preloaded() { return Nav().preloaded; }
void Reset() {
    Nav().throwNext = false;
    Nav().preloaded.clear();
    Nav().seen.clear();
}
}  // namespace kvhost::navservice
