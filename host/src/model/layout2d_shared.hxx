// Inside the 2D layout stand-in: the checks and operation sets every location's
// manager shares, and the server location's manager over the store (not a host
// interface).
#pragma once
#include <kvhost/core/error.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/layout2d.hxx>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kvhost::layout2d::detail {

// A folder or definition name that stays one plain file name.
inline bool ValidName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && CFI_validate_file_specification(name.c_str()) != -1;
}

inline std::string FreeName(const std::vector<std::string>& taken) {
    for (int n = 1;; ++n) {
        const std::string name = n == 1 ? std::string("New Folder") : "New Folder (" + std::to_string(n) + ")";
        if (std::find(taken.begin(), taken.end(), name) == taken.end()) return name;
    }
}

inline std::set<int> AllFolderOperations() { return {0, 1, 2, 3, 4, 5, 6, 7, 8}; }
inline std::set<int> AllDefinitionOperations() { return {100, 101, 102, 103, 104, 105}; }
inline std::set<int> ReadOnlyFolderOperations() { return {5, 6, 7}; }

inline bool Refuse(const char* what, const ZEV::UString& pathId) {
    ERROR_lprintf("2D components: %s of \"%s\" is not allowed\n", what, pathId.c_str());
    return false;
}

// The server's folders (location 3): path ids are the server paths (":LIB/SUB"),
// a definition's is its folder's path and its name (":LIB/SUB/bolt").
std::shared_ptr<ZEV::Layout2d::IDefinitionLibraryManager> NewServerManager();
// The definition's dataset written out as a part file of this machine (below
// $KVHOST_HOME/server_components2d); empty when the server has no such definition.
std::string ServerDefinitionFile(const std::string& pathId);

}  // namespace kvhost::layout2d::detail

namespace kvhost::pdmstore::detail {
// Loads the fixture's "components2d" inside the loader's transaction.
void LoadComponents2d(sqlite3* db, const nlohmann::json& doc, const std::string& file);
}  // namespace kvhost::pdmstore::detail
