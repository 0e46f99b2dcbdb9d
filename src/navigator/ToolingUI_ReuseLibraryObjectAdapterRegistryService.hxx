// The object-adapter registry: member-select object adapters of other host
// libraries, kept per navigator handle, member kind, application and adapter name.
#pragma once
#include <kvhost/core/ustring.hxx>
#include <kvhost/ui/adapters.hxx>

#include <cstddef>
#include <set>
#include <unordered_map>

namespace ZEV::ToolingUI {

class KRUNAVNavBase;

class MemberSelectObjectAdapterRegistrationKey {
public:
    MemberSelectObjectAdapterRegistrationKey() = default;
    MemberSelectObjectAdapterRegistrationKey(ReuseLibraryNavigator* navigator, int typeId, const ZEV::UString& first,
                                             const ZEV::UString& second);
    MemberSelectObjectAdapterRegistrationKey(const MemberSelectObjectAdapterRegistrationKey&) = default;
    MemberSelectObjectAdapterRegistrationKey& operator=(const MemberSelectObjectAdapterRegistrationKey&) = default;
    virtual ~MemberSelectObjectAdapterRegistrationKey() = default;

    void SetNavigatorInKey(ReuseLibraryNavigator* navigator) { m_navigator = navigator; }
    ReuseLibraryNavigator* GetNavigator() const { return m_navigator; }
    int GetTypeId() const { return m_typeId; }
    const ZEV::UString& GetFirst() const { return m_first; }
    const ZEV::UString& GetSecond() const { return m_second; }

    // Same navigator pointer, type id and both names.
    bool operator==(const MemberSelectObjectAdapterRegistrationKey& other) const;
    bool operator!=(const MemberSelectObjectAdapterRegistrationKey& other) const { return !(*this == other); }

    // The host string hash of first + second + the type id in decimal; the
    // navigator stays out, so keys differing only in it share a bucket.
    struct MemberSelectObjectAdapterRegistrationKeyHasher {
        std::size_t operator()(const MemberSelectObjectAdapterRegistrationKey& key) const;
    };

private:
    ReuseLibraryNavigator* m_navigator = nullptr;
    int m_typeId = 0;
    ZEV::UString m_first, m_second;
};

// One process-wide registry, made on first use and never freed. Adapters
// registered directly stay their caller's; those made by the factory of
// KRUNAV_register_object_adapter are the registry's, which deletes them when
// they are unregistered (and one the registry refused at once).
class ReuseLibraryObjectAdapterRegistryService {
public:
    static ReuseLibraryObjectAdapterRegistryService* GetInstance();
    virtual ~ReuseLibraryObjectAdapterRegistryService();

    // Nothing when an equal key is registered: the registration there wins.
    void RegisterMemberSelectObjectAdaptor(ReuseLibraryNavigator* navigator, int typeId, const ZEV::UString& first,
                                           const ZEV::UString& second, MemberSelectObjectAdapter* adapter);
    MemberSelectObjectAdapter* FindMemberSelectObjectAdaptor(ReuseLibraryNavigator* navigator, int typeId,
                                                             const ZEV::UString& first,
                                                             const ZEV::UString& second) const;
    // Re-keys the first entry of the adapter to the navigator; when that key is
    // taken the adapter's entry is gone and the other stays.
    void SetNavigatorOfMemberSelectObjectAdaptor(ReuseLibraryNavigator* navigator, MemberSelectObjectAdapter* adapter);
    // Erases the first entry of the adapter; an adapter of the registry's own that
    // is under no key any more is deleted.
    void UnRegisterMemberSelectObjectAdaptor(MemberSelectObjectAdapter* adapter);

    // Takes an adapter the factory made: registers it, or deletes it when the key is
    // taken. True when it was registered.
    bool AdoptMemberSelectObjectAdaptor(ReuseLibraryNavigator* navigator, int typeId, const ZEV::UString& first,
                                        const ZEV::UString& second, MemberSelectObjectAdapter* adapter);
    // Entries in the registry.
    std::size_t Size() const { return m_adapters.size(); }
    // Every entry gone, and the adapters of its own deleted (tests).
    void Clear();

private:
    ReuseLibraryObjectAdapterRegistryService();
    using Key = MemberSelectObjectAdapterRegistrationKey;
    bool Holds(const MemberSelectObjectAdapter* adapter) const;
    std::unordered_map<Key, MemberSelectObjectAdapter*, Key::MemberSelectObjectAdapterRegistrationKeyHasher>
        m_adapters;
    std::set<MemberSelectObjectAdapter*> m_owned;
};

}  // namespace ZEV::ToolingUI

// The factory of an adapter: (the navigator handle, client data).
using KRUNAV_object_adapter_factory_t = ZEV::ToolingUI::MemberSelectObjectAdapter* (*)(
    ZEV::ToolingUI::ReuseLibraryNavigator* navigator, void* clientData);

// The navigator's handle: null without a navigator or member-view UI component.
ZEV::ToolingUI::ReuseLibraryNavigator* KRUNAV__ask_navigator_handle(ZEV::ToolingUI::KRUNAVNavBase* navigator);
// Makes an adapter with the factory for the navigator's handle and registers it
// under (handle, typeId, first, second); one made for a key already registered is
// deleted again.
void KRUNAV_register_object_adapter(ZEV::ToolingUI::KRUNAVNavBase* navigator, KRUNAV_object_adapter_factory_t factory,
                                    int typeId, const ZEV::UString& first, const ZEV::UString& second);
// Tells the adapter the navigator's handle, then moves its registration there.
// Nothing without a navigator, adapter, member-view UI component or handle.
void KRUNAV_set_navigator_to_object_adapter(ZEV::ToolingUI::KRUNAVNavBase* navigator,
                                            ZEV::ToolingUI::MemberSelectObjectAdapter* adapter);
