#pragma once
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI::ReuseLibrary {
// The listener part of an object-model object that follows the events the
// event manager broadcasts. Every event is ignored unless overridden. Other
// host libraries call these slots, so their order is part of the interface.
class IListener : public ZEV::OM::IBaseOMInterface {
public:
    virtual const ZEV::OM::Object* GetBaseOMObject() const {
        return const_cast<IListener*>(this)->GetBaseOMObject();
    }
    ZEV::OM::Object* GetBaseOMObject() override = 0;
    ~IListener() override = default;

    virtual void ObjectDelete(const ZEV::OM::Object* /*object*/) {}
    virtual void PartClose(unsigned int /*part*/) {}
    virtual void OnPostActiveRootPartChanged(unsigned int /*oldRootPart*/, unsigned int /*newRootPart*/) {}
    virtual void OnPreActiveRootPartChanged(unsigned int /*oldRootPart*/) {}
    virtual void OnPostActiveWorkPartChanged(unsigned int /*newWorkPart*/) {}
    virtual void OnPostponeApplicationChanged() {}
    virtual void FindInNavigator(unsigned int /*tag*/) {}
    // A listener answering false stops the broadcast for itself and every later one.
    virtual bool IsValid() { return true; }
};
}  // namespace ZEV::ToolingUI::ReuseLibrary
