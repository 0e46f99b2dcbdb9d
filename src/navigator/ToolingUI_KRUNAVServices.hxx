// The services the library publishes to other host libraries when it is loaded,
// each under the type name of its interface (ServiceKey): they find them with
// ZEV::System::LibraryCallbackRegistrant::GetInterfaceInternal and call them
// through the interface.
#pragma once
#include "navigator/ToolingUI_ReuseLibraryObjectAdapterRegistryService.hxx"

#include <kvhost/core/ustring.hxx>
#include <kvhost/ui/menubar.hxx>

#include <string>
#include <typeinfo>
#include <vector>

struct KRUNAV_drag_data_s;

namespace ZEV::ToolingUI {

class KRUNAVNavBase;

// Registers an object adapter (KRUNAV_register_object_adapter).
class KRUNAVUtils {
public:
    virtual void RegisterObjectAdapter(KRUNAVNavBase* navigator, KRUNAV_object_adapter_factory_t factory, int typeId,
                                       const ZEV::UString& first, const ZEV::UString& second) = 0;

protected:
    ~KRUNAVUtils() = default;
};

// The library display steps and the template explorer's calls. Never deleted
// through the interface: it has no virtual destructor, and the service lives as
// long as the process.
class ReuseLibraryInterface {
public:
    virtual void PushLibraryEnvironment() = 0;
    virtual int ShowLibrary(int category, int matchBy, std::vector<ZEV::UString>& keys) = 0;
    virtual void PopLibraryEnvironment() = 0;
    virtual int RenameAssembly(bool flag) = 0;
    virtual unsigned DropCallback(KRUNAV_drag_data_s* record, unsigned target, double* position, unsigned part,
                                  bool fromLibrary) = 0;
    // The shown member view's items deselected; nothing without one.
    virtual void DeselectMemberItems() = 0;

protected:
    ~ReuseLibraryInterface() = default;
};

class KRUNAVUtilsImpl final : public KRUNAVUtils {
public:
    void RegisterObjectAdapter(KRUNAVNavBase* navigator, KRUNAV_object_adapter_factory_t factory, int typeId,
                               const ZEV::UString& first, const ZEV::UString& second) override;
};

// The action of the saved-search buttons the library puts on the menu bar.
class LibTessalorMenuBarInterfaceImpl final : public ZEV::UITools::MB::IButton {
public:
    // A saved search's button runs its search; another "UI_REUSE_SEARCH_BUTTON"
    // button does nothing; any other button has no action here, which is logged
    // ("Missing action callback for menu button N") and leaves the host running.
    void Action(int button) override;
};

class ReuseLibraryInterfaceImpl final : public ReuseLibraryInterface {
public:
    void PushLibraryEnvironment() override;
    int ShowLibrary(int category, int matchBy, std::vector<ZEV::UString>& keys) override;
    void PopLibraryEnvironment() override;
    int RenameAssembly(bool flag) override;
    unsigned DropCallback(KRUNAV_drag_data_s* record, unsigned target, double* position, unsigned part,
                          bool fromLibrary) override;
    void DeselectMemberItems() override;
};

// The key a service of the interface is published under: the interface's
// run-time type name, as every library of the host builds it.
template <class Interface>
std::string KRUNAV__service_key() {
    return typeid(Interface).name();
}
// The menu-bar service's key: "libtessalor", "#" and the type name of IButton.
const std::string& KRUNAV__menubar_service_key();

}  // namespace ZEV::ToolingUI
