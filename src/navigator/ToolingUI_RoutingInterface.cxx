/*
 * Loads the routing module on demand and hands out its interface object. Both public functions go
 * through Load, which keeps the pointer in s_routing, so whichever is called first does the
 * loading for the other; they differ only in how a failed load is reported.
 */
#include "navigator/ToolingUI_RoutingInterface.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/loader.hxx>

namespace {

ZEV::ToolingUI::IRoutingInterface* s_routing = nullptr;

ZEV::ToolingUI::IRoutingInterface* Load() {
    if (!s_routing)
        s_routing = static_cast<ZEV::ToolingUI::IRoutingInterface*>(
            LDR_load_module(ZEV::ToolingUI::kRoutingComponentsModule, ZEV::ToolingUI::kRoutingComponentsInitEntry, 2));
    return s_routing;
}

}  // namespace

ZEV::ToolingUI::IRoutingInterface* ToolingUI_GetRoutingInterface() {
    if (!Load())
        ERROR_internal("ToolingUI_RoutingInterface", __LINE__, "Could not load the library %s!",
                       ZEV::ToolingUI::kRoutingComponentsModule);
    return s_routing;
}

ZEV::ToolingUI::IRoutingInterface* ToolingUI_FindRoutingInterface() {
    if (!Load())
        ERROR_lprintf("Reuse Library: could not load the library %s\n", ZEV::ToolingUI::kRoutingComponentsModule);
    return s_routing;
}
