// The host's diagramming application as the reuse library sees it. There may be
// none; callers ask for the current one each time.
#pragma once
#include <string>
#include <vector>

namespace ZEV {
class KVTL_tree_list_application;
}

namespace ZEV::DiagrammingKRU {

class IApplication {
public:
    virtual ~IApplication() = default;
    // The navigator (re)built its library root nodes.
    virtual void OnNavigatorRefreshed(ZEV::KVTL_tree_list_application* navigator) = 0;
};

// Null when no diagramming application is running.
IApplication* GetCurrentApplication();

}  // namespace ZEV::DiagrammingKRU

namespace kvhost::diagramming {

// An application that records what it is told, for tests and the shell.
class RecordingApplication : public ZEV::DiagrammingKRU::IApplication {
public:
    void OnNavigatorRefreshed(ZEV::KVTL_tree_list_application* navigator) override { refreshed.push_back(navigator); }
    std::vector<ZEV::KVTL_tree_list_application*> refreshed;
};

// Makes app (null: none) the current application; the caller keeps it alive.
void SetCurrentApplication(ZEV::DiagrammingKRU::IApplication* app);
// No current application.
void Reset();

}  // namespace kvhost::diagramming
