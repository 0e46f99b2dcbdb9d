// Object-model root of the navigator: reaches the navigator, its nodes and the library root items.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_ReuseLibrary_EventManager.hxx"
#include <kvhost/nav.hxx>
#include <kvhost/om.hxx>
#include <kvhost/uitools.hxx>

namespace ZEV::ToolingUI {

class KRUNAVModuleRoot : public ZEV::NAV_module_root {
#include "ToolingUI_KRUNAV/KRUNAVModuleRoot.om.inc"
public:
    void InitCreate();
};
#include "ToolingUI_KRUNAV/KRUNAVModuleRoot.om.factory.inc"

}  // namespace ZEV::ToolingUI
