// The interface object of the host's routing-components library, loaded on first use.
#pragma once

namespace ZEV::ToolingUI {
class IRoutingInterface;   // the routing-components library's interface
}

// Not built yet: the drop dispatcher does not hand parts to the routing components.
ZEV::ToolingUI::IRoutingInterface* ToolingUI_GetRoutingInterface();
