#include <kvhost/reuse/diagramming.hxx>

#include <kvhost/files/cfi.hxx>

#include <algorithm>

namespace {
ZEV::DiagrammingKRU::IApplication* g_current = nullptr;
}

namespace ZEV::DiagrammingKRU {
IApplication* GetCurrentApplication() { return g_current; }
}  // namespace ZEV::DiagrammingKRU

namespace kvhost::diagramming {

std::string RecordingApplication::GetSymbolImage(const std::string& symbolId) {
    calls.push_back("image " + symbolId);
    auto it = images.find(symbolId);
    return it != images.end() ? it->second : symbolId + ".bmp";
}

bool RecordingApplication::IsSymbolFile(const std::string& path) {
    calls.push_back("file " + path);
    int type = CFI_TYPE_UNKNOWN;
    if (CFI_get_file_type(path.c_str(), &type) != 0 || type != CFI_TYPE_DIAGRAM) return false;
    return std::find(refusedFiles.begin(), refusedFiles.end(), path) == refusedFiles.end();
}

std::string RecordingApplication::GetDisplayText(const std::string& symbolId,
                                                 const std::shared_ptr<ZEV::Classification::IClassificationObject>& object,
                                                 const std::string& pathId) {
    calls.push_back("text " + symbolId + (object ? " classified " : " ") + pathId);
    auto it = texts.find(symbolId);
    return it != texts.end() ? it->second : symbolId;
}

std::string RecordingApplication::GetSymbolIdOfClassificationObject(
    const std::shared_ptr<ZEV::Classification::IClassificationObject>& object) {
    calls.push_back(object ? "classified id" : "classified id of none");
    return classificationSymbolId;
}

bool RecordingApplication::IsSymbolFilteredOut(const std::string& symbolId) {
    calls.push_back("filter " + symbolId);
    return std::find(filteredOut.begin(), filteredOut.end(), symbolId) != filteredOut.end();
}

std::shared_ptr<ZEV::Classification::IClassificationObject> RecordingApplication::GetSymbolClassificationObject(
    const std::shared_ptr<ZEV::Classification::IClassificationObject>&) {
    calls.push_back("symbol object");
    return symbolObject;
}

bool RecordingApplication::GetClassFilterState(const std::string& classId, bool* filteredOut, int* count,
                                               bool* highlighted) {
    calls.push_back("class filter " + classId);
    auto it = classFilters.find(classId);
    if (it == classFilters.end()) return false;
    if (filteredOut) *filteredOut = it->second.filteredOut;
    if (count) *count = it->second.count;
    if (highlighted) *highlighted = it->second.highlighted;
    return true;
}

void SetCurrentApplication(ZEV::DiagrammingKRU::IApplication* app) { g_current = app; }
void Reset() { g_current = nullptr; }

}  // namespace kvhost::diagramming
