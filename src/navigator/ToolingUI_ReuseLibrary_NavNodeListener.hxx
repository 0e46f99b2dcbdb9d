// Keeps library nodes up to date when the work or displayed part changes.
#pragma once
#include "ToolingUI_ReuseLibrary_NavNodeListener_om.hxx"
#include "navigator/ToolingUI_ReuseLibrary_IListener.hxx"
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI::ReuseLibrary {
class NavNodeListener : public ZEV::OM::MethodicObject, public IListener {
#include "ToolingUI_ReuseLibrary_NavNodeListener/NavNodeListener.om.inc"
public:
    void InitCreate();
};
#include "ToolingUI_ReuseLibrary_NavNodeListener/NavNodeListener.om.factory.inc"
}  // namespace ZEV::ToolingUI::ReuseLibrary
