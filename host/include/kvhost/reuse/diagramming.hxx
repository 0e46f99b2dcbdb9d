// The host's diagramming application as the reuse library sees it. There may be
// none; callers ask for the current one each time. The application knows a
// symbol by its symbol id.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZEV {
class KVTL_tree_list_application;
}
namespace ZEV::Classification {
class IClassificationObject;
}

namespace ZEV::DiagrammingKRU {

class IApplication {
public:
    virtual ~IApplication() = default;
    // The navigator (re)built its library root nodes.
    virtual void OnNavigatorRefreshed(ZEV::KVTL_tree_list_application* navigator) = 0;
    // The image name of a symbol.
    virtual std::string GetSymbolImage(const std::string& symbolId) = 0;
    virtual void OnSymbolSelected(const std::string& symbolId) = 0;
    virtual void OnSymbolDeselected(const std::string& symbolId) = 0;
    // Drops what the application cached for the symbol.
    virtual void ClearSymbolCache(const std::string& symbolId) = 0;
    // Whether the file is one of the application's symbol files.
    virtual bool IsSymbolFile(const std::string& path) = 0;
    // The text shown for a symbol (classification object may be null).
    virtual std::string GetDisplayText(const std::string& symbolId,
                                       const std::shared_ptr<ZEV::Classification::IClassificationObject>& object,
                                       const std::string& pathId) = 0;
    virtual std::string GetSymbolIdOfClassificationObject(
        const std::shared_ptr<ZEV::Classification::IClassificationObject>& object) = 0;
    // True when the application's current filter hides the symbol.
    virtual bool IsSymbolFilteredOut(const std::string& symbolId) = 0;
    // The classification object of the diagramming symbol that the classification
    // object stands for; null when none.
    virtual std::shared_ptr<ZEV::Classification::IClassificationObject> GetSymbolClassificationObject(
        const std::shared_ptr<ZEV::Classification::IClassificationObject>& /*object*/) {
        return nullptr;
    }
    // The application's filter state of a class: false when it has none for the
    // class; else whether the class is filtered out, the number of matching
    // symbols and whether the class is highlighted.
    virtual bool GetClassFilterState(const std::string& /*classId*/, bool* /*filteredOut*/, int* /*count*/,
                                     bool* /*highlighted*/) {
        return false;
    }
};

// Null when no diagramming application is running.
IApplication* GetCurrentApplication();

}  // namespace ZEV::DiagrammingKRU

namespace kvhost::diagramming {

// An application that records what it is told and answers from its tables, for
// tests and the shell. Symbol files are the files of code 181 (".dgm") whose
// name is not in refusedFiles; a symbol's image is "<id>.bmp" unless images says
// otherwise; its text "<id>" unless texts says otherwise.
class RecordingApplication : public ZEV::DiagrammingKRU::IApplication {
public:
    void OnNavigatorRefreshed(ZEV::KVTL_tree_list_application* navigator) override { refreshed.push_back(navigator); }
    std::string GetSymbolImage(const std::string& symbolId) override;
    void OnSymbolSelected(const std::string& symbolId) override { calls.push_back("selected " + symbolId); }
    void OnSymbolDeselected(const std::string& symbolId) override { calls.push_back("deselected " + symbolId); }
    void ClearSymbolCache(const std::string& symbolId) override { calls.push_back("clear " + symbolId); }
    bool IsSymbolFile(const std::string& path) override;
    std::string GetDisplayText(const std::string& symbolId,
                               const std::shared_ptr<ZEV::Classification::IClassificationObject>& object,
                               const std::string& pathId) override;
    std::string GetSymbolIdOfClassificationObject(
        const std::shared_ptr<ZEV::Classification::IClassificationObject>& object) override;
    bool IsSymbolFilteredOut(const std::string& symbolId) override;

    std::vector<ZEV::KVTL_tree_list_application*> refreshed;
    std::vector<std::string> calls;            // every call but the navigator's, in order: "image ID", ...
    std::map<std::string, std::string> images, texts;
    std::vector<std::string> filteredOut;      // symbol ids the filter hides
    std::vector<std::string> refusedFiles;     // paths that are no symbol files
    std::string classificationSymbolId;        // answered for any classification object
    std::shared_ptr<ZEV::Classification::IClassificationObject> GetSymbolClassificationObject(
        const std::shared_ptr<ZEV::Classification::IClassificationObject>& object) override;
    bool GetClassFilterState(const std::string& classId, bool* filteredOut, int* count, bool* highlighted) override;
    std::shared_ptr<ZEV::Classification::IClassificationObject> symbolObject;   // answered for any object
    struct ClassFilter {
        bool filteredOut = false;
        int count = 0;
        bool highlighted = false;
    };
    std::map<std::string, ClassFilter> classFilters;   // by class id
};

// Makes app (null: none) the current application; the caller keeps it alive.
void SetCurrentApplication(ZEV::DiagrammingKRU::IApplication* app);
// No current application.
void Reset();

}  // namespace kvhost::diagramming
