#include <kvhost/reuse/diagramming.hxx>

namespace {
ZEV::DiagrammingKRU::IApplication* g_current = nullptr;
}

namespace ZEV::DiagrammingKRU {
IApplication* GetCurrentApplication() { return g_current; }
}  // namespace ZEV::DiagrammingKRU

namespace kvhost::diagramming {
void SetCurrentApplication(ZEV::DiagrammingKRU::IApplication* app) { g_current = app; }
void Reset() { g_current = nullptr; }
}  // namespace kvhost::diagramming
