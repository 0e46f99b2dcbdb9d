// The stand-in product-data-management server's store: one SQLite file,
// $KVHOST_HOME/pdm.sqlite, opened in-process on first use, created when missing
// and kept across runs (schema in host/README.md). It holds the classification
// (classes, attribute definitions, key LOVs, classification objects), items with
// revisions and datasets, preferences and the revision rule. Every value goes into
// SQL as a bound parameter.
//
// A file that is not such a store, or one of a newer format, is left untouched:
// one log line, and the services it backs are absent for the run.
#pragma once
#include <kvhost/core/session.hxx>

#include <string>
#include <vector>

namespace kvhost::pdmstore {

// $KVHOST_HOME/pdm.sqlite.
std::string StoreFile();
// Opens (or creates) the store; false when it cannot be used.
bool Available();
// The classification service backed by the store; null when the store cannot be used.
ZEV::DataManagement::Services::IClassificationService* ClassificationService();

// Loads a JSON fixture (members in host/README.md) in one transaction. False with
// "FILE: MEMBER: why" in *error for a malformed file, an unknown member or a wrong
// type; the store is then unchanged.
bool LoadFixture(const std::string& file, std::string* error);

// An item of the server and its revisions, each with its datasets.
struct Dataset {
    std::string kind, name;
    std::vector<unsigned char> bytes;
};
struct Revision {
    std::string uid, id;
    std::vector<Dataset> datasets;
};
struct Item {
    std::string uid, itemId, name, type;
    std::vector<Revision> revisions;
};
// False when the store holds no item or revision of the uid (a revision's uid
// answers its item with only that revision).
bool FindItem(const std::string& uid, Item* out);
// The same by item id (the part number); false when the store holds none.
bool FindItemByNumber(const std::string& itemId, Item* out);
// The values of a preference, in order; none when it is not set.
std::vector<std::string> Preference(int id);

// ---- test hooks ----
// The next call of the operation ("create", "save", "delete") answers the status
// without changing the store.
void InjectStatus(const std::string& operation, int code, const std::string& text = "");
// How often the service's operation ran ("load", "objects", "subclasses", "class", ...).
int Calls(const std::string& operation);
// Closes the store (the next use opens it again) and clears the hooks.
void Reset();

}  // namespace kvhost::pdmstore

// The values of a product-data-management preference: 0 with *count values (an
// SM_alloc'd array of SM_alloc'd texts, freed with KVMGR_free_pdi_string_array), 1
// when the server has no such preference.
int KVMGR_ask_dx_pref_values(int preference, int* count, char*** values);
void KVMGR_free_pdi_string_array(int count, char** values);
