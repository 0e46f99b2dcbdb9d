// Inside the stand-in server's store: the prepared statement every query goes
// through, the store's connection, and the checks the fixture loader makes of
// each member. Shared by the store's files only (not a host interface).
#pragma once
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvhost::pdmstore::detail {

// A prepared statement; every value is bound, none is written into the SQL.
class Stmt {
public:
    Stmt(sqlite3* db, const char* sql) : m_db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Stmt() { sqlite3_finalize(m_stmt); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    Stmt& Bind(int i, const std::string& v) {
        sqlite3_bind_text(m_stmt, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& Bind(int i, long long v) {
        sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    Stmt& Bind(int i, int v) { return Bind(i, static_cast<long long>(v)); }
    Stmt& BindBlob(int i, const std::vector<unsigned char>& v) {
        sqlite3_bind_blob(m_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& BindNull(int i) {
        sqlite3_bind_null(m_stmt, i);
        return *this;
    }
    // True while a row is there.
    bool Step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw std::runtime_error(sqlite3_errmsg(m_db));
    }
    void Run() {
        while (Step()) {
        }
    }
    std::string Text(int c) const {
        const unsigned char* t = sqlite3_column_text(m_stmt, c);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, c)))
                 : std::string();
    }
    long long Int(int c) const { return sqlite3_column_int64(m_stmt, c); }
    bool IsNull(int c) const { return sqlite3_column_type(m_stmt, c) == SQLITE_NULL; }
    std::vector<unsigned char> Blob(int c) const {
        const auto* b = static_cast<const unsigned char*>(sqlite3_column_blob(m_stmt, c));
        return b ? std::vector<unsigned char>(b, b + sqlite3_column_bytes(m_stmt, c)) : std::vector<unsigned char>();
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

inline void Exec(sqlite3* db, const char* sql) { Stmt(db, sql).Run(); }

// The open store; null when it cannot be used.
sqlite3* Db();

// ---- checks of a fixture's members ----

using nlohmann::json;

struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void Fail(const std::string& member, const std::string& why) { throw LoadError(member + ": " + why); }

inline void Members(const json& object, const std::string& where, std::initializer_list<const char*> known) {
    if (!object.is_object()) Fail(where, "not an object");
    for (auto it = object.begin(); it != object.end(); ++it)
        if (std::find_if(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }) == known.end())
            Fail(where.empty() ? it.key() : where + "." + it.key(), "unknown member");
}
inline std::string Str(const json& o, const std::string& where, const char* key, bool required = false) {
    auto it = o.find(key);
    if (it == o.end()) {
        if (required) Fail(where + "." + key, "missing");
        return {};
    }
    if (!it->is_string()) Fail(where + "." + key, "not a string");
    return it->get<std::string>();
}
inline long long Int(const json& o, const std::string& where, const char* key, long long dflt, long long lo, long long hi) {
    auto it = o.find(key);
    if (it == o.end()) return dflt;
    if (!it->is_number_integer()) Fail(where + "." + key, "not an integer");
    const long long v = it->get<long long>();
    if (v < lo || v > hi) Fail(where + "." + key, "out of range");
    return v;
}
inline const json& Array(const json& o, const std::string& where, const char* key) {
    static const json empty = json::array();
    auto it = o.find(key);
    if (it == o.end()) return empty;
    if (!it->is_array()) Fail(where + "." + key, "not an array");
    return *it;
}

inline std::vector<unsigned char> ReadFileNear(const std::string& fixture, const std::string& name, const std::string& where) {
    if (name.empty()) return {};
    std::string dir = fixture;
    const auto slash = dir.rfind('/');
    dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
    const std::string path = name[0] == '/' ? name : dir + "/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(where, "cannot read " + path);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}


// The library tables: made when missing (stores of earlier runs lack them).
void EnsureLibraryTables(sqlite3* db);
// Loads the fixture's "libraries" and "folders" inside the loader's transaction.
void LoadLibraries(sqlite3* db, const json& doc, const std::string& file);
// Forgets the live library objects (the store was closed).
void ResetLibraries();

// The tables of server folders (containers), their items and access bits: made when
// missing (kvhost/model/pdmsymbols.hxx).
void EnsureContainerTables(sqlite3* db);
// Loads the fixture's "containers" and "access" inside the loader's transaction.
void LoadContainers(sqlite3* db, const json& doc, const std::string& file);

}  // namespace kvhost::pdmstore::detail
