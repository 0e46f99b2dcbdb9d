// The tooling applications' standard-part database: libraries by wizard type,
// library data type, name and path, each with its standard-part records. Tests and
// the shell fill it; the host's tooling applications are not part of this host.
#pragma once
#include <kvhost/core/ustring.hxx>

#include <string>
#include <vector>

namespace ZEV::Tooling {

struct StandardPartRecord {
    std::string catalog;   // catalog name
    std::string member;    // the member's name in its catalog
    std::string partFile;  // the standard part's part file; may be empty
};

class ToolingLibrary {
public:
    // The one record of that catalog and member; null when none or several match.
    const StandardPartRecord* FindMatchedSingleStandardPartRecord(const ZEV::UString& catalog,
                                                                  const ZEV::UString& member) const;
    std::vector<StandardPartRecord> records;
    int unit = 0;   // the library's unit system: 0 metric, otherwise inch
};

class ToolingDataBaseCollection {
public:
    // The library of those keys; null when the database has none.
    static ToolingLibrary* GetLibrary(int wizardType, int libraryDataType, const ZEV::UString& name,
                                      const ZEV::UString& path);
};

// The tooling applications' client of their standard-part data.
class StandardPartClientData {
public:
    // Switches the library to its other unit system (metric to inch and back), so
    // that what is listed of it next is in that unit; nothing for null.
    static void SwitchLibraryUnit(ToolingLibrary* library);
};

}  // namespace ZEV::Tooling

namespace kvhost::tooling {
// The library of those keys, made empty on first use.
ZEV::Tooling::ToolingLibrary& AddLibrary(int wizardType, int libraryDataType, const std::string& name,
                                         const std::string& path);
// Unit switches made so far (tests).
int UnitSwitches();
void Reset();
}  // namespace kvhost::tooling
