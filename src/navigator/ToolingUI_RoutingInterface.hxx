// The interface object of the host's routing-components library, loaded on first use.
#pragma once
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

// What the routing components do with a part dropped while a routing application runs.
class IRoutingInterface {
public:
    virtual ~IRoutingInterface() = default;
    // The part file dropped on the target object (0 for none) at the model position.
    virtual void DropPart(const char* partPath, tag_t target, const double position[3]) = 0;
};

// The host module of the routing components and the entry that answers the interface.
inline constexpr char kRoutingComponentsModule[] = "libroutingcomponents";
inline constexpr char kRoutingComponentsInitEntry[] = "ROUTING_COMPONENTS_get_interface";

}  // namespace ZEV::ToolingUI

// The routing interface; a library that cannot be loaded is a fatal internal error.
ZEV::ToolingUI::IRoutingInterface* ToolingUI_GetRoutingInterface();
// The same for callers that go on without it: null, with a log line, when the
// library cannot be loaded (it is tried again on the next call).
ZEV::ToolingUI::IRoutingInterface* ToolingUI_FindRoutingInterface();
