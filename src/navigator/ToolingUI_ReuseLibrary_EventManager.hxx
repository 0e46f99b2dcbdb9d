// Process-wide dispatcher of the part and navigator events listeners follow.
#pragma once
#include "ToolingUI_ReuseLibrary_EventManager_om.hxx"
#include "navigator/ToolingUI_ReuseLibrary_IListener.hxx"
#include <kvhost/model/partcontext.hxx>
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI::ReuseLibrary {
class EventManager : public ZEV::OM::TaggedObject, public ZEV::Part::Context::IContextEventListener {
#include "ToolingUI_ReuseLibrary_EventManager/EventManager.om.inc"
public:
    // The event manager of the process, created on the first call.
    static EventManager* GetEventManager();
    ZEV::OM::Set* GetListeners() const { return static_cast<ZEV::OM::Set*>(m_listeners); }

    virtual void Register(IListener* listener);
    virtual void UnRegister(IListener* listener);
    virtual void AddDeleteEvent(const ZEV::OM::Object* object);
    virtual void FindInNavigator(unsigned int tag);
    virtual void ApplicationChangeCB();

    void OnActiveContextEvent(const ZEV::Part::Context::ActiveContextEvent* event) override;
    void OnPartDisplayEvent(const ZEV::Part::Context::PartDisplayEvent* event) override;
    const char* GetContextEventListenerName() const override;
    ~EventManager() override;

    // Registered for the end of a part-delete operation; the client data is the event manager.
    static int PartCloseCB(int reason, const void* callData, void* clientData);

    void on_undo_allocate() override;

protected:
    void InitCreate();
    static int ObjectDeleteCB(int reason, const void* object, void* clientData);

private:
    static EventManager* FromClientData(void* clientData);
    void ReleaseHostRegistrations();
    template <class Deliver>
    void Broadcast(Deliver&& deliver);
};
#include "ToolingUI_ReuseLibrary_EventManager/EventManager.om.factory.inc"
}  // namespace ZEV::ToolingUI::ReuseLibrary
