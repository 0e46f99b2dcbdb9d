#include "navigator/ToolingUI_ReuseLibraryObjectAdapterRegistryService.hxx"

#include "navigator/ToolingUI_KRUNAVNavBase.hxx"

#include <kvhost/core/om.hxx>

#include <cstdio>
#include <vector>

namespace ZEV::ToolingUI {

MemberSelectObjectAdapterRegistrationKey::MemberSelectObjectAdapterRegistrationKey(ReuseLibraryNavigator* navigator,
                                                                                   int typeId,
                                                                                   const ZEV::UString& first,
                                                                                   const ZEV::UString& second)
    : m_navigator(navigator), m_typeId(typeId), m_first(first), m_second(second) {}

bool MemberSelectObjectAdapterRegistrationKey::operator==(const MemberSelectObjectAdapterRegistrationKey& other) const {
    return m_navigator == other.m_navigator && m_typeId == other.m_typeId && m_first == other.m_first &&
           m_second == other.m_second;
}

std::size_t MemberSelectObjectAdapterRegistrationKey::MemberSelectObjectAdapterRegistrationKeyHasher::operator()(
    const MemberSelectObjectAdapterRegistrationKey& key) const {
    char id[16];
    std::snprintf(id, sizeof id, "%d", key.m_typeId);
    return static_cast<std::size_t>(ZEV::UString::hash_value(key.m_first + key.m_second + ZEV::UString(id)));
}

ReuseLibraryObjectAdapterRegistryService::ReuseLibraryObjectAdapterRegistryService() {
    m_adapters.max_load_factor(1.0f);
}

ReuseLibraryObjectAdapterRegistryService::~ReuseLibraryObjectAdapterRegistryService() { Clear(); }

ReuseLibraryObjectAdapterRegistryService* ReuseLibraryObjectAdapterRegistryService::GetInstance() {
    static auto* instance = new ReuseLibraryObjectAdapterRegistryService;
    return instance;
}

void ReuseLibraryObjectAdapterRegistryService::RegisterMemberSelectObjectAdaptor(ReuseLibraryNavigator* navigator,
                                                                               int typeId, const ZEV::UString& first,
                                                                               const ZEV::UString& second,
                                                                               MemberSelectObjectAdapter* adapter) {
    m_adapters.try_emplace(Key(navigator, typeId, first, second), adapter);
}

MemberSelectObjectAdapter* ReuseLibraryObjectAdapterRegistryService::FindMemberSelectObjectAdaptor(
    ReuseLibraryNavigator* navigator, int typeId, const ZEV::UString& first, const ZEV::UString& second) const {
    auto it = m_adapters.find(Key(navigator, typeId, first, second));
    return it == m_adapters.end() ? nullptr : it->second;
}

void ReuseLibraryObjectAdapterRegistryService::SetNavigatorOfMemberSelectObjectAdaptor(
    ReuseLibraryNavigator* navigator, MemberSelectObjectAdapter* adapter) {
    for (auto it = m_adapters.begin(); it != m_adapters.end(); ++it) {
        if (it->second != adapter) continue;
        Key key = it->first;
        m_adapters.erase(it);
        key.SetNavigatorInKey(navigator);
        // An adapter of the registry's own that lost its place is kept alive: the
        // caller still holds it. It goes with an unregister or the registry.
        m_adapters.try_emplace(key, adapter);
        return;
    }
}

void ReuseLibraryObjectAdapterRegistryService::UnRegisterMemberSelectObjectAdaptor(MemberSelectObjectAdapter* adapter) {
    for (auto it = m_adapters.begin(); it != m_adapters.end(); ++it) {
        if (it->second != adapter) continue;
        m_adapters.erase(it);
        if (m_owned.count(adapter) && !Holds(adapter)) {
            m_owned.erase(adapter);
            delete adapter;
        }
        return;
    }
}

bool ReuseLibraryObjectAdapterRegistryService::AdoptMemberSelectObjectAdaptor(ReuseLibraryNavigator* navigator,
                                                                            int typeId, const ZEV::UString& first,
                                                                            const ZEV::UString& second,
                                                                            MemberSelectObjectAdapter* adapter) {
    if (!adapter) return false;
    if (!m_adapters.try_emplace(Key(navigator, typeId, first, second), adapter).second) {
        // Nobody else has it: made for this registration, which the first one wins.
        if (!m_owned.count(adapter) && !Holds(adapter)) delete adapter;
        return false;
    }
    m_owned.insert(adapter);
    return true;
}

bool ReuseLibraryObjectAdapterRegistryService::Holds(const MemberSelectObjectAdapter* adapter) const {
    for (const auto& [key, held] : m_adapters)
        if (held == adapter) return true;
    return false;
}

void ReuseLibraryObjectAdapterRegistryService::Clear() {
    m_adapters.clear();
    for (MemberSelectObjectAdapter* adapter : m_owned) delete adapter;
    m_owned.clear();
}

}  // namespace ZEV::ToolingUI

using ZEV::ToolingUI::KRUNAVNavBase;
using ZEV::ToolingUI::MemberSelectObjectAdapter;
using ZEV::ToolingUI::ReuseLibraryNavigator;
using ZEV::ToolingUI::ReuseLibraryObjectAdapterRegistryService;

ReuseLibraryNavigator* KRUNAV__ask_navigator_handle(KRUNAVNavBase* navigator) {
    if (!navigator || !ZEV::OM::OM_valid_pointer(navigator)) return nullptr;
    ZEV::UICOMP* component = navigator->GetMemberViewUicomp();
    if (!component || !ZEV::OM::OM_valid_pointer(component)) return nullptr;
    return component->AskReuseLibraryNavigator();
}

void KRUNAV_register_object_adapter(KRUNAVNavBase* navigator, KRUNAV_object_adapter_factory_t factory, int typeId,
                                    const ZEV::UString& first, const ZEV::UString& second) {
    if (!factory) return;
    ReuseLibraryNavigator* handle = KRUNAV__ask_navigator_handle(navigator);
    MemberSelectObjectAdapter* adapter = factory(handle, nullptr);
    if (!adapter) return;
    ReuseLibraryObjectAdapterRegistryService::GetInstance()->AdoptMemberSelectObjectAdaptor(handle, typeId, first,
                                                                                          second, adapter);
}

void KRUNAV_set_navigator_to_object_adapter(KRUNAVNavBase* navigator, MemberSelectObjectAdapter* adapter) {
    if (!navigator || !adapter) return;
    ReuseLibraryNavigator* handle = KRUNAV__ask_navigator_handle(navigator);
    if (!handle) return;
    adapter->SetReuseLibraryNavigator(handle);
    ReuseLibraryObjectAdapterRegistryService::GetInstance()->SetNavigatorOfMemberSelectObjectAdaptor(handle, adapter);
}
