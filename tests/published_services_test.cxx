// What loading the library publishes: the three services found by their keys and
// what they do, the menu-bar service's action on buttons it has no search for,
// the two feature toggles, and the object-adapter registry behind KRUNAVUtils.
#include "support/reset.hxx"

#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVServices.hxx"
#include "navigator/ToolingUI_ReuseLibraryObjectAdapterRegistryService.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_toggles.hxx"

#include <kvhost/core/callback.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/model/templates.hxx>
#include <kvhost/ui/menubar.hxx>
#include <kvhost/ui/uicomp.hxx>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ZEV::ToolingUI;
using ZEV::System::LibraryCallbackRegistrant;
using ZEV::UString;

// Each test runs between two host resets, so services, settings, logs and registry entries left by
// one test do not reach the next.
class PublishedServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
    }
    void TearDown() override {
        // A test that opened a navigator may simply end; it is closed here while the host state it
        // was opened in still exists, and the reset follows.
        if (KRUNAV__get_current_navigator()) KRUNAV_close();
        kvtest::ResetHostAndSystem();
    }
    template <class T>
    static T* Find(const std::string& key) {
        // The lookup returns an untyped pointer, and a cast from void pointer neither checks nor
        // adjusts it. T must therefore be exactly the type that was published under the key. A
        // null result for an unknown key stays null through the cast.
        return static_cast<T*>(LibraryCallbackRegistrant::GetInterfaceInternal(key.c_str()));
    }
    static ReuseLibraryInterface* Display() {
        return Find<ReuseLibraryInterface>(typeid(ReuseLibraryInterface).name());
    }
};

TEST_F(PublishedServicesTest, TheThreeServicesArePublishedUnderTheirInterfacesTypeNames) {
    EXPECT_NE(nullptr, Find<KRUNAVUtils>(typeid(KRUNAVUtils).name()));
    EXPECT_NE(nullptr, Display());
    // The menu-bar key is put together from a library name, a '#' and the interface's type name,
    // while the other two services use the bare type name. That is why the bare name finds nothing
    // below.
    const std::string menuBarKey = std::string("libtessalor#") + typeid(ZEV::UITools::MB::IButton).name();
    EXPECT_EQ(menuBarKey, KRUNAV__menubar_service_key());
    EXPECT_NE(nullptr, Find<ZEV::UITools::MB::IButton>(menuBarKey));
    // Keys are compared exactly.
    EXPECT_EQ(nullptr, Find<ZEV::UITools::MB::IButton>(typeid(ZEV::UITools::MB::IButton).name()));

    // A registrant withdraws its service when it goes.
    int object = 0;
    {
        // The inner braces end the registrant's life before the last lookup, since it withdraws
        // the service in its destructor. The int serves only as an address to recognise; nobody
        // reads it.
        const LibraryCallbackRegistrant registrant("scratch service", &object);
        EXPECT_EQ(&object, LibraryCallbackRegistrant::GetInterfaceInternal("scratch service"));
    }
    EXPECT_EQ(nullptr, LibraryCallbackRegistrant::GetInterfaceInternal("scratch service"));
}

TEST_F(PublishedServicesTest, MenuBarButtonsWithoutASearchAreIgnoredOrLoggedWithoutEndingTheHost) {
    const int search = MB_create_library_button("UI_REUSE_SEARCH_BUTTON_3", "Saved", "libtessalor");
    const int stray = MB_create_library_button("SOME_OTHER_BUTTON", "Other", "libtessalor");
    // The result is dropped on purpose: it takes the lines logged so far, so each later search
    // sees just what one activation wrote.
    kvhost::log::TakeNewLines();
    MB_activate_button(search);
    // The service recognises the search button by its name even though no search stands behind it,
    // so it keeps quiet here. The stray button below is unknown to it and is logged with its
    // number.
    EXPECT_EQ(std::string::npos, kvhost::log::TakeNewLines().find("Missing action callback"));
    EXPECT_NO_THROW(MB_activate_button(stray));
    EXPECT_NE(std::string::npos,
              kvhost::log::TakeNewLines().find("Missing action callback for menu button " + std::to_string(stray)));
}

TEST_F(PublishedServicesTest, TheDisplayServiceForwardsToTheNavigatorAndTheTemplateExplorer) {
    ReuseLibraryInterface* display = Display();
    ASSERT_TRUE(display);
    // No navigator: deselecting does nothing (and opens none).
    display->DeselectMemberItems();
    EXPECT_EQ(nullptr, KRUNAV__get_current_navigator());

    // The direct call and the forwarded one are compared with each other, so the test does not
    // depend on which value the explorer gives.
    EXPECT_EQ(KHC_TE_execute_rename_assembly(true), display->RenameAssembly(true));
    double at[3] = {1, 2, 3};
    EXPECT_EQ(0u, display->DropCallback(nullptr, 7, at, 9, true));
    const auto calls = kvhost::templates::Calls();
    // The two renames above and the drop make up the three calls. The assertion also keeps back()
    // from being used on an empty list.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ("KHC_TE_drop_cb", calls.back().function);
    EXPECT_EQ(7u, calls.back().item);
    EXPECT_EQ(9u, calls.back().part);
    EXPECT_TRUE(calls.back().flag);

    // Push through the service opens the navigator and keeps the libraries in effect.
    KRUNAV_register_navigator();
    display->PushLibraryEnvironment();
    ASSERT_TRUE(KRUNAV__get_current_navigator());
    std::vector<UString> keys{UString("none")};
    EXPECT_EQ(-1, display->ShowLibrary(2, 0, keys));
    display->PopLibraryEnvironment();
    // The same call as at the start, now with a navigator open. Nothing is compared; it has to get
    // through the forwarding path without failing.
    display->DeselectMemberItems();
}

TEST_F(PublishedServicesTest, TogglesAreOnOnlyForOnAndRegisterOnceAsNonProduction) {
    // Pairing each name with its query function puts both toggles through the same states.
    const struct {
        const char* name;
        bool (*enabled)();
    } toggles[] = {
        {"ReuseLibrary_CloudDravolithLibrary", ZEV::Toggles::ReuseLibrary_CloudDravolithLibrary::IsEnabled},
        {"ReuseLibrary_EnableMultipleLibrary", ZEV::Toggles::ReuseLibrary_EnableMultipleLibrary::IsEnabled},
    };
    for (const auto& t : toggles) {
        SCOPED_TRACE(t.name);
        // The states follow one another on the same toggle, so "Off" after "On" also shows that
        // the answer is not remembered from the first query. The match is exact: other capitals or
        // a trailing blank, as in "On ", count as off.
        for (const auto& [state, on] : {std::pair{"On", true}, std::pair{"Off", false}, std::pair{"on", false},
                                        std::pair{"ON", false}, std::pair{"", false}, std::pair{"On ", false}}) {
            kvhost::settings::SetFeatureToggleState(t.name, state);
            EXPECT_EQ(on, t.enabled()) << '"' << state << '"';
        }
        // Six queries have run by now, and the toggle must still have been registered a single
        // time.
        EXPECT_EQ(1, kvhost::settings::FeatureToggleRegistrations(t.name));
        EXPECT_EQ("NonProduction", kvhost::settings::FeatureToggleType(t.name));
    }
}

// ---- the object-adapter registry -----------------------------------------------------

// An adapter that tells which navigator it was given and when it is deleted.
class RecordingAdapter : public MemberSelectObjectAdapter {
public:
    // Without a counter the deletion goes unrecorded, which suits the adapters that tests keep on
    // the stack.
    explicit RecordingAdapter(int* deleted = nullptr) : m_deleted(deleted) {}
    ~RecordingAdapter() override {
        if (m_deleted) ++*m_deleted;
    }
    // Calls are appended and not overwritten, so a test can tell one notification from two and see
    // their order.
    void SetReuseLibraryNavigator(ReuseLibraryNavigator* navigator) override { navigators.push_back(navigator); }
    std::vector<ReuseLibraryNavigator*> navigators;

private:
    // Not owned. The counter has to outlive the adapter, because the destructor writes to it.
    int* m_deleted;
};

using Key = MemberSelectObjectAdapterRegistrationKey;

TEST_F(PublishedServicesTest, KeysHashWithoutTheNavigatorAndCompareEveryField) {
    ReuseLibraryNavigator n1, n2;
    const Key::MemberSelectObjectAdapterRegistrationKeyHasher hash;
    // ("a", "b1", 2) and ("a", "b", 12) make the same text and so the same hash.
    EXPECT_EQ(hash(Key(nullptr, 2, UString("a"), UString("b1"))), hash(Key(nullptr, 12, UString("a"), UString("b"))));
    // A shared hash is harmless as long as equality still separates the keys; otherwise one
    // adapter would be found in place of the other.
    EXPECT_NE(Key(nullptr, 2, UString("a"), UString("b1")), Key(nullptr, 12, UString("a"), UString("b")));
    // Leaving the navigator out of the hash puts the same item kind into one bucket for every
    // navigator, so equality alone has to tell n1 from n2.
    EXPECT_EQ(hash(Key(&n1, 2, UString("a"), UString("b"))), hash(Key(&n2, 2, UString("a"), UString("b"))));
    // The first row repeats the key, and each further row changes a single field: navigator, class
    // number, first text (in capitals alone) and second text. A field left out of the comparison
    // would fail its own row.
    const struct {
        Key other;
        bool equal;
    } cases[] = {
        {Key(&n1, 2, UString("a"), UString("b")), true},  {Key(&n2, 2, UString("a"), UString("b")), false},
        {Key(&n1, 3, UString("a"), UString("b")), false}, {Key(&n1, 2, UString("A"), UString("b")), false},
        {Key(&n1, 2, UString("a"), UString("c")), false},
    };
    const Key key(&n1, 2, UString("a"), UString("b"));
    for (const auto& c : cases) EXPECT_EQ(c.equal, key == c.other);
    // Changing the navigator in a copy must give the same key as building it with that navigator,
    // which is what moving an entry relies on.
    Key moved(key);
    moved.SetNavigatorInKey(&n2);
    EXPECT_EQ(Key(&n2, 2, UString("a"), UString("b")), moved);
    EXPECT_EQ(Key(nullptr, 0, UString(), UString()), Key());
}

TEST_F(PublishedServicesTest, TheFirstRegistrationWinsAndMovesAndUnregistersTakeTheFirstEntry) {
    auto* registry = ReuseLibraryObjectAdapterRegistryService::GetInstance();
    ReuseLibraryNavigator n1, n2;
    // These live on the stack and are registered as plain pointers, so the registry must not
    // delete them when they are moved or unregistered.
    RecordingAdapter first, second, third;
    registry->RegisterMemberSelectObjectAdaptor(nullptr, 2, UString("a"), UString("b1"), &first);
    // This key is taken, so the call changes nothing. The next one succeeds with the same adapter,
    // although 2 with "b1" and 12 with "b" give the same hash.
    registry->RegisterMemberSelectObjectAdaptor(nullptr, 2, UString("a"), UString("b1"), &second);
    registry->RegisterMemberSelectObjectAdaptor(nullptr, 12, UString("a"), UString("b"), &second);
    EXPECT_EQ(&first, registry->FindMemberSelectObjectAdaptor(nullptr, 2, UString("a"), UString("b1")));
    EXPECT_EQ(&second, registry->FindMemberSelectObjectAdaptor(nullptr, 12, UString("a"), UString("b")));
    // An entry without a navigator is no fallback for a lookup that names one.
    EXPECT_EQ(nullptr, registry->FindMemberSelectObjectAdaptor(&n1, 2, UString("a"), UString("b1")));

    // The move finds the entry by its adapter and changes its key: the old key must then find
    // nothing and the new one the same adapter.
    registry->SetNavigatorOfMemberSelectObjectAdaptor(&n1, &first);
    EXPECT_EQ(nullptr, registry->FindMemberSelectObjectAdaptor(nullptr, 2, UString("a"), UString("b1")));
    EXPECT_EQ(&first, registry->FindMemberSelectObjectAdaptor(&n1, 2, UString("a"), UString("b1")));

    // Moving onto a taken key: the moved entry is gone, the other stays.
    registry->RegisterMemberSelectObjectAdaptor(&n2, 2, UString("a"), UString("b1"), &third);
    registry->SetNavigatorOfMemberSelectObjectAdaptor(&n2, &first);
    EXPECT_EQ(nullptr, registry->FindMemberSelectObjectAdaptor(&n1, 2, UString("a"), UString("b1")));
    EXPECT_EQ(&third, registry->FindMemberSelectObjectAdaptor(&n2, 2, UString("a"), UString("b1")));

    // Not registered: nothing changes.
    const std::size_t size = registry->Size();
    registry->SetNavigatorOfMemberSelectObjectAdaptor(&n1, &first);
    registry->UnRegisterMemberSelectObjectAdaptor(&first);
    EXPECT_EQ(size, registry->Size());
    registry->UnRegisterMemberSelectObjectAdaptor(&third);
    EXPECT_EQ(nullptr, registry->FindMemberSelectObjectAdaptor(&n2, 2, UString("a"), UString("b1")));
    EXPECT_EQ(size - 1, registry->Size());
}

// The factory is handed over as a plain function pointer and cannot capture anything, so it
// reports through globals. They last for the whole run, hence the reset at the start of the test.
int g_made = 0;
int g_deleted = 0;
ReuseLibraryNavigator* g_factoryHandle = nullptr;
MemberSelectObjectAdapter* MakeAdapter(ReuseLibraryNavigator* handle, void* data) {
    g_factoryHandle = handle;
    EXPECT_EQ(nullptr, data);
    ++g_made;
    // Allocated with new because the registry takes the adapter over and deletes it through the
    // base class.
    return new RecordingAdapter(&g_deleted);
}
// A factory may decline by returning null; then no entry may appear for the key.
MemberSelectObjectAdapter* MakeNothing(ReuseLibraryNavigator*, void*) { return nullptr; }

TEST_F(PublishedServicesTest, FactoryAdaptersAreKeptOnceAndFreedByTheRegistry) {
    auto* registry = ReuseLibraryObjectAdapterRegistryService::GetInstance();
    auto* utils = static_cast<KRUNAVUtils*>(LibraryCallbackRegistrant::GetInterfaceInternal(typeid(KRUNAVUtils).name()));
    ASSERT_TRUE(utils);
    g_made = g_deleted = 0;
    // Without a navigator the factory gets no handle and the adapter the null navigator.
    utils->RegisterObjectAdapter(nullptr, MakeAdapter, 7, UString("KV_APP_DRAFTING"), UString("mine"));
    EXPECT_EQ(nullptr, g_factoryHandle);
    MemberSelectObjectAdapter* kept =
        registry->FindMemberSelectObjectAdaptor(nullptr, 7, UString("KV_APP_DRAFTING"), UString("mine"));
    ASSERT_TRUE(kept);
    // A second one for the same key is made, refused and deleted: the first stays.
    utils->RegisterObjectAdapter(nullptr, MakeAdapter, 7, UString("KV_APP_DRAFTING"), UString("mine"));
    // Two made and one deleted: the factory runs before it is known that the key is taken, so the
    // surplus adapter has to be freed.
    EXPECT_EQ(2, g_made);
    EXPECT_EQ(1, g_deleted);
    EXPECT_EQ(kept, registry->FindMemberSelectObjectAdaptor(nullptr, 7, UString("KV_APP_DRAFTING"), UString("mine")));
    utils->RegisterObjectAdapter(nullptr, MakeNothing, 8, UString("x"), UString("y"));
    EXPECT_EQ(nullptr, registry->FindMemberSelectObjectAdaptor(nullptr, 8, UString("x"), UString("y")));

    // Moved to a navigator: the adapter is told its handle first.
    KRUNAV_register_navigator();
    KRUNAVNav* navigator = KRUNAV_open();
    ASSERT_TRUE(navigator);
    ReuseLibraryNavigator* handle = KRUNAV__ask_navigator_handle(navigator);
    ASSERT_TRUE(handle);
    KRUNAV_set_navigator_to_object_adapter(navigator, kept);
    // The cast holds because MakeAdapter made this object. The list must contain the handle once,
    // with no earlier notification from the registration.
    EXPECT_EQ(std::vector<ReuseLibraryNavigator*>{handle}, static_cast<RecordingAdapter*>(kept)->navigators);
    EXPECT_EQ(kept, registry->FindMemberSelectObjectAdaptor(handle, 7, UString("KV_APP_DRAFTING"), UString("mine")));
    // An adapter nobody registered is told too, and stays unregistered.
    RecordingAdapter loose;
    KRUNAV_set_navigator_to_object_adapter(navigator, &loose);
    EXPECT_EQ(std::vector<ReuseLibraryNavigator*>{handle}, loose.navigators);
    // A null navigator is ignored altogether: the adapter is not told null, so its list keeps the
    // one entry.
    KRUNAV_set_navigator_to_object_adapter(nullptr, &loose);
    EXPECT_EQ(1u, loose.navigators.size());

    // Made with a navigator, the factory gets its handle.
    utils->RegisterObjectAdapter(navigator, MakeAdapter, 9, UString("a"), UString("b"));
    EXPECT_EQ(handle, g_factoryHandle);

    // Unregistered, the registry's own adapter is deleted; the rest go with the registry.
    registry->UnRegisterMemberSelectObjectAdaptor(kept);
    // The count goes from 1, the refused duplicate, to 2 with the kept adapter. Clear then frees
    // the one made under number 9, which gives 3.
    EXPECT_EQ(2, g_deleted);
    registry->Clear();
    EXPECT_EQ(3, g_deleted);
}

TEST_F(PublishedServicesTest, WithRuntimeDebuggingANewNavigatorTakesTheRoutingPartsAdapter) {
    auto* registry = ReuseLibraryObjectAdapterRegistryService::GetInstance();
    // The class number is looked up by name because the entry must carry the same number the
    // navigator will search for. Zero would mean that the class is unknown.
    const int folderClassification = ZEV::OM::ClassIdOf("ZEV::ToolingUI::MemberViewFolderClassificationItem");
    ASSERT_NE(0, folderClassification);
    RecordingAdapter routing;
    // Registered without a navigator, the entry waits for one to claim it.
    registry->RegisterMemberSelectObjectAdaptor(nullptr, folderClassification, UString("KV_APP_DRAFTING"),
                                                UString("routing_parts"), &routing);
    KRUNAV_register_navigator();
    // The pass without debugging has to come first. The claim moves the entry away from the null
    // navigator, so in the other order the second pass would find nothing left to claim.
    for (bool debugging : {false, true}) {
        SCOPED_TRACE(debugging);
        kvhost::settings::SetDebugEnabled(debugging);
        // Both switches change together, so the test does not tell what either one does alone.
        kvhost::settings::SetDebugFlag("KRU_debug", debugging ? 1 : 0);
        KRUNAVNav* navigator = KRUNAV_open();
        ASSERT_TRUE(navigator);
        ReuseLibraryNavigator* handle = KRUNAV__ask_navigator_handle(navigator);
        ASSERT_TRUE(handle);
        EXPECT_EQ(debugging ? &routing : nullptr,
                  registry->FindMemberSelectObjectAdaptor(handle, folderClassification, UString("KV_APP_DRAFTING"),
                                                          UString("routing_parts")));
        // The list is not cleared between passes, so empty after the first and one handle after
        // the second means that the first navigator never touched the adapter.
        EXPECT_EQ(debugging ? std::vector<ReuseLibraryNavigator*>{handle} : std::vector<ReuseLibraryNavigator*>{},
                  routing.navigators);
        // Closed inside the loop, because the adapter is taken by a new navigator and the second
        // pass needs one.
        KRUNAV_close();
    }
}

}  // namespace
