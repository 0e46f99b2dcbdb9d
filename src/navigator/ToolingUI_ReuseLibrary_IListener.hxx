#pragma once
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI::ReuseLibrary {
// The listener part of an object-model object that follows the events the
// event manager broadcasts. Every event is ignored unless overridden.
class IListener : public ZEV::OM::IBaseOMInterface {
public:
    using ZEV::OM::IBaseOMInterface::GetBaseOMObject;
    virtual const ZEV::OM::Object* GetBaseOMObject() const {
        return const_cast<IListener*>(this)->GetBaseOMObject();
    }
    ~IListener() override = default;

    virtual void ObjectDelete(const ZEV::OM::Object* /*object*/) {}
    virtual void PartClose(tag_t /*part*/) {}
    virtual void OnPostActiveRootPartChanged(tag_t /*oldRootPart*/, tag_t /*newRootPart*/) {}
    virtual void OnPreActiveRootPartChanged(tag_t /*oldRootPart*/) {}
    virtual void OnPostActiveWorkPartChanged(tag_t /*newWorkPart*/) {}
    virtual void OnPostponeApplicationChanged() {}
    virtual void FindInNavigator(tag_t /*tag*/) {}
    // A listener answering false stops the broadcast for itself and every later one.
    virtual bool IsValid() { return true; }
};
}  // namespace ZEV::ToolingUI::ReuseLibrary
