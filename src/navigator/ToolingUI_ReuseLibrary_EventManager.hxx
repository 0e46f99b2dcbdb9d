// Process-wide dispatcher of the part and navigator events listeners follow.
#pragma once
#include "ToolingUI_ReuseLibrary_EventManager_om.hxx"
#include <kvhost/partcontext.hxx>
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI::ReuseLibrary {
class EventManager : public ZEV::OM::TaggedObject, public ZEV::Part::Context::IContextEventListener {
#include "ToolingUI_ReuseLibrary_EventManager/EventManager.om.inc"
public:
    void InitCreate();
};
#include "ToolingUI_ReuseLibrary_EventManager/EventManager.om.factory.inc"
}  // namespace ZEV::ToolingUI::ReuseLibrary
