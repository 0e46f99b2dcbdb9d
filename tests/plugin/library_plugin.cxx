// Another host library, as the shell's `plugin` command loads it: it finds the
// services the Reuse Library publishes by their keys and calls them, and calls
// the library display functions. One line of output per step.
//
//   services                       which of the three services are published
//   push | pop                     the library environment, through the service
//   show CATEGORY MATCHBY KEY...   show the libraries, through the service
//   add CATEGORY NAME PATH...      KRUNAV_AddAndShowLibrary with the pairs
//   adapter FIRST SECOND           register an object adapter through the service
//   searchbutton NAME              a menu-bar button whose action is the menu-bar service
#include "memberview/pal_kru_library.hxx"
#include "navigator/ToolingUI_KRUNAVServices.hxx"

#include <kvhost/core/callback.hxx>
#include <kvhost/ui/menubar.hxx>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using ZEV::System::LibraryCallbackRegistrant;
using namespace ZEV::ToolingUI;

namespace {

template <class Interface>
Interface* Service(const std::string& key) {
    return static_cast<Interface*>(LibraryCallbackRegistrant::GetInterfaceInternal(key.c_str()));
}

ReuseLibraryInterface* Display() { return Service<ReuseLibraryInterface>(KRUNAV__service_key<ReuseLibraryInterface>()); }

class PluginAdapter : public MemberSelectObjectAdapter {
public:
    void SetReuseLibraryNavigator(ReuseLibraryNavigator*) override {}
};

MemberSelectObjectAdapter* MakeAdapter(ReuseLibraryNavigator*, void*) { return new PluginAdapter; }

}  // namespace

extern "C" int kvhost_plugin_run(int argc, const char* const* argv) {
    if (argc < 1) return 1;
    const std::string what = argv[0];
    if (what == "services") {
        const std::string menuBarKey = std::string("libtessalor#") + typeid(ZEV::UITools::MB::IButton).name();
        std::printf("KRUNAVUtils %s\n",
                    Service<KRUNAVUtils>(KRUNAV__service_key<KRUNAVUtils>()) ? "found" : "missing");
        std::printf("IButton %s\n", Service<ZEV::UITools::MB::IButton>(menuBarKey) ? "found" : "missing");
        std::printf("ReuseLibraryInterface %s\n", Display() ? "found" : "missing");
        return 0;
    }
    if (what == "push" || what == "pop") {
        ReuseLibraryInterface* display = Display();
        if (!display) return 2;
        if (what == "push") display->PushLibraryEnvironment();
        else display->PopLibraryEnvironment();
        std::printf("%s\n", what == "push" ? "pushed" : "popped");
        return 0;
    }
    if (what == "show" && argc >= 3) {
        ReuseLibraryInterface* display = Display();
        if (!display) return 2;
        std::vector<ZEV::UString> keys;
        for (int i = 3; i < argc; ++i) keys.emplace_back(argv[i]);
        std::printf("shown %d\n", display->ShowLibrary(std::atoi(argv[1]), std::atoi(argv[2]), keys));
        return 0;
    }
    if (what == "add" && argc >= 2 && argc % 2 == 0) {
        std::vector<ZEV::UString> names, paths;
        for (int i = 2; i + 1 < argc; i += 2) {
            names.emplace_back(argv[i]);
            paths.emplace_back(argv[i + 1]);
        }
        std::printf("added %d\n", KRUNAV_AddAndShowLibrary(std::atoi(argv[1]), names, paths));
        return 0;
    }
    if (what == "adapter" && argc == 3) {
        auto* utils = Service<KRUNAVUtils>(KRUNAV__service_key<KRUNAVUtils>());
        if (!utils) return 2;
        const ZEV::UString first(argv[1]), second(argv[2]);
        utils->RegisterObjectAdapter(nullptr, MakeAdapter, 7, first, second);
        const bool found = ReuseLibraryObjectAdapterRegistryService::GetInstance()->FindMemberSelectObjectAdaptor(
                               nullptr, 7, first, second) != nullptr;
        std::printf("adapter %s\n", found ? "registered" : "missing");
        return 0;
    }
    if (what == "searchbutton" && argc == 2) {
        std::printf("button %s\n", MB_create_library_button(argv[1], argv[1], "libtessalor") >= 0 ? "made" : "refused");
        return 0;
    }
    return 1;
}
