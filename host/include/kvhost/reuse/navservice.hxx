// The reuse-library navigator service of a managed session: the named files of a
// classification class brought from the server into a local folder, preloading of
// server objects, and the type and dataset tests of server objects.
#pragma once
#include <kvhost/core/ustring.hxx>

#include <string>
#include <vector>

namespace ZEV::Tooling {

class ReuseLibraryNavigatorService {
public:
    // Null outside managed mode or without the server's store.
    static ReuseLibraryNavigatorService* GetInstance();

    // Writes the class's named files of the values into folder/<class id>/ under
    // their base names and answers the local paths, in order. A value naming a
    // folder ("/", "\" or "..") or one the class does not hold is refused with a log
    // line. Throws std::runtime_error when a test asks.
    std::vector<ZEV::UString> DownloadNamedFiles(const ZEV::UString& classId, const std::vector<ZEV::UString>& values,
                                                 const std::string& folder);
    // Whether each of the uids was loaded now (false: loaded before, or unknown).
    std::vector<bool> Preload(const std::vector<ZEV::UString>& uids);
    // Whether the server object (a uid) is of the type or has it among its
    // supertypes (kvhost/model/dbobject.hxx).
    bool IsOfType(const ZEV::UString& uid, const ZEV::UString& typeName);
    // Whether the object (an item revision; an item asks its last revision) has a
    // dataset of the kind ("KRX"); its name into *datasetName (may be null).
    bool HasDatasetOfKind(const ZEV::UString& uid, const ZEV::UString& kind, ZEV::UString* datasetName);
    // The managed-mode name of the part a classification object classifies (an
    // item: its revision under the rule); empty when the store holds none.
    ZEV::UString GetManagedName(const ZEV::UString& uid);
};

// The folder the navigator keeps data from the server in ($KVHOST_HOME/cached_data).
std::string ReuseLibraryCachedDataDir();

}  // namespace ZEV::Tooling

namespace kvhost::navservice {
// The next download throws.
void ThrowOnNextDownload();
// Uids preloaded so far, in order (each once).
std::vector<std::string> Preloaded();
void Reset();
}  // namespace kvhost::navservice
