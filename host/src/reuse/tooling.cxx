#include <kvhost/reuse/tooling.hxx>

#include <map>
#include <tuple>

namespace {
using Key = std::tuple<int, int, std::string, std::string>;
std::map<Key, ZEV::Tooling::ToolingLibrary>& Libraries() {
    static std::map<Key, ZEV::Tooling::ToolingLibrary> libraries;
    return libraries;
}
int g_unitSwitches = 0;
}  // namespace

namespace ZEV::Tooling {

const StandardPartRecord* ToolingLibrary::FindMatchedSingleStandardPartRecord(const ZEV::UString& catalog,
                                                                              const ZEV::UString& member) const {
    const StandardPartRecord* found = nullptr;
    for (const StandardPartRecord& r : records) {
        if (r.catalog != catalog.str() || r.member != member.str()) continue;
        if (found) return nullptr;
        found = &r;
    }
    return found;
}

ToolingLibrary* ToolingDataBaseCollection::GetLibrary(int wizardType, int libraryDataType, const ZEV::UString& name,
                                                      const ZEV::UString& path) {
    auto it = Libraries().find(Key{wizardType, libraryDataType, name.str(), path.str()});
    return it == Libraries().end() ? nullptr : &it->second;
}

void StandardPartClientData::SwitchLibraryUnit(ToolingLibrary* library) {
    if (!library) return;
    library->unit = library->unit == 0 ? 1 : 0;
    ++g_unitSwitches;
}

}  // namespace ZEV::Tooling

namespace kvhost::tooling {
ZEV::Tooling::ToolingLibrary& AddLibrary(int wizardType, int libraryDataType, const std::string& name,
                                         const std::string& path) {
    return Libraries()[Key{wizardType, libraryDataType, name, path}];
}
int UnitSwitches() { return g_unitSwitches; }
void Reset() {
    Libraries().clear();
    g_unitSwitches = 0;
}
}  // namespace kvhost::tooling
