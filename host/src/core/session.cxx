/*
 * Keeps the host's session state in one heap object reached through S(), and answers the
 * application, menu bar, part name, save callback and service queries from it. The functions in
 * kvhost::session write that state, and the global and ZEV functions mostly read it back, so a
 * setter takes effect at the next query. Save events take a longer path: a registration is kept
 * here, handed to the callback registry, and comes back through SaveTrampoline when FirePartSaved
 * runs. Reset returns the state to its starting values between uses. Nothing here takes a lock, so
 * callers must not use it from two threads at once.
 */
#include <kvhost/core/session.hxx>
#include <kvhost/reuse/cadenas.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/model/pdmstore.hxx>

#include <list>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

// Defined at global scope because the menu bar functions below name it in their signatures. It
// holds the states that are on, so a state missing from the set is off.
struct MB_menubar_s {
    std::set<int> states;
};

namespace kvhost::pdmstore::detail {
std::vector<std::string>& Rules();
}

namespace {

struct ShipDesign : ZEV::DataManagement::Services::IShipDesignService {
    int notified = 0;
    void OnReuseLibraryNavigatorCreated() override { ++notified; }
};

// One caller's function and argument. Its address is the userData given to the callback registry,
// so it must not move once registered.
struct SaveRegistration {
    PART_save_part_cb_t fn;
    void* userData;
};

// Reset puts back each field except saveRegistrations, so a new field needs its starting value
// both here and there.
struct State {
    int taskEnvironment = 0;
    MB_menubar_s menubar;
    bool throwOnMenuBar = false;
    std::string throwMessage;
    int cadenasExits = 0;
    std::map<tag_t, std::string> partNames;
    bool autotest = false;
    bool shipDesignPresent = false;
    ShipDesign shipDesign;
    bool classificationPresent = false;
    std::vector<std::string> cadenasEvents;
    // A list rather than a vector, because push_back must leave the addresses of earlier elements
    // valid.
    std::list<SaveRegistration> saveRegistrations;   // never dropped: the registry may still hold them
    std::set<int> toggles;
    std::string currentApp = "KV_APP_MODELING";
    std::string baseApp = "KV_APP_MODELING";
};
State& S() {
    // Allocated once and not deleted, so the state is still usable while static destructors run.
    static State* s = new State;
    return *s;
}

// Adapts the registry's untyped callback to the typed save function. The data must point to a
// tag_t, as FirePartSaved arranges, and the result is 0 whatever the function does.
int SaveTrampoline(int reason, const void* data, void* userData) {
    auto* r = static_cast<SaveRegistration*>(userData);
    r->fn(reason, static_cast<const tag_t*>(data), r->userData);
    return 0;
}

struct Application {
    const char* name;
    int id;
};
// Names and ids are both unique, so lookups work in either direction. No entry may use -2, which
// APP_get_id returns for an unknown name.
constexpr Application kApplications[] = {
    {"KV_APP_GATEWAY", 1},
    {"KV_APP_NOPART", 2},
    {"KV_APP_ROUTING_MECHANICAL", 14},
    {"KV_APP_DRAFTING", 16},
    {"KV_APP_MODELING", 40},
    {"KV_APP_SKETCHER", 41},
    {"KV_APP_MECHANISMS", 45},
    {"KV_APP_SHEETMETAL", 48},
    {"KV_APP_PMI", 60},
    {"KV_APP_STRUCTURE_DESIGN", 68},
    {"KV_APP_VQ_LAYOUT", 70},
    {"KV_APP_LAYOUT_EDIT_IN_ISOLATION", 71},
    {"KV_APP_VIEWER", 80},
    {"KV_APP_ROUTING_PIPING", 82},
    {"KV_APP_ROUTING_ELECTRICAL", 83},
    {"KV_APP_ROUTING_LOGICAL", 84},
    {"KV_APP_SIMULATION", 89},
    {"KV_APP_SHIP_BASICDESIGN", 90},
    {"KV_APP_SHIP_DETAILSDESIGN", 91},
    {"KV_APP_SHIP_MANUFACTURE", 92},
    {"APP_KELVARO", 150},
    {"KV_APP_FORMAVEX", 100001},
    {"KV_APP_ZORPAL", 100002},
    {"KV_APP_ELECTRODE_DESIGN", 100004},
    {"KV_APP_QUENTAR", 100005},
    {"KV_APP_DIEDESIGN", 100006},
    {"KV_APP_MIRLOX", 100008},
};

// Splits at each slash and keeps empty fields: "a//b" gives "a", "" and "b", and an empty text
// gives one empty field. The views point into the caller's text, which must outlive them.
std::vector<std::string_view> Fields(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = s.find('/', start);
        out.push_back(s.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

}  // namespace

int UI_APP_ask_task_environment_id() { return S().taskEnvironment; }

MB_menubar_s* MB_ask_main_menubar() { return &S().menubar; }

bool smUIinState(const MB_menubar_s* menubar, int state) {
    State& s = S();
    // The requested throw comes before the null check, so it happens even for a null menu bar. The
    // flag is cleared first, which limits it to one query.
    if (s.throwOnMenuBar) {
        s.throwOnMenuBar = false;
        throw std::runtime_error(s.throwMessage);
    }
    return menubar && menubar->states.count(state) != 0;
}

bool MB_ask_toggle_state(const MB_menubar_s* menubar, int toggle) {
    // Toggles live in the session state, not in the menu bar, so the pointer is only tested for
    // null and two different menu bars get the same answer.
    return menubar && S().toggles.count(toggle) != 0;
}

int APP_get_id(const char* name) {
    if (!name) return -2;
    for (const Application& a : kApplications)
        if (std::string_view(a.name) == name) return a.id;
    return -2;
}

ZEV::UString APP_ask_name_of_id(int id) {
    for (const Application& a : kApplications)
        if (a.id == id) return ZEV::UString(a.name);
    return ZEV::UString();
}

int APP_ask_base_application() { return APP_get_id(S().baseApp.c_str()); }

ZEV::UString APP_ask_current_app_name() { return ZEV::UString(S().currentApp); }

// The stored name is known to the table, since SetApplication refuses others. An id of -2
// therefore gives false rather than matching a failed lookup.
bool APP_is_current_application(int id) { return id == APP_get_id(S().currentApp.c_str()); }

int APP_ask_current_app_id() { return APP_get_id(S().currentApp.c_str()); }

int KRU_ask_current_application_id() { return APP_get_id(S().currentApp.c_str()); }

void CADENASAPI_exit() { ++S().cadenasExits; }

namespace ZEV::Tooling {
CadenasEventScope::CadenasEventScope(int event) : m_event(event) {
    // The log entry is written even when there is no manager. Nested scopes for 3 and 7 log "enter
    // 3", "enter 7", "leave 7", "leave 3".
    S().cadenasEvents.push_back("enter " + std::to_string(event));
    if (CadenasManager* client = CadenasManager::GetInstance()) {
        // Remembering the event in force lets the destructor bring it back, so scopes must end in
        // the reverse order of their creation.
        m_previous = client->GetCurrentEvent();
        client->SetCurrentEvent(event);
    }
}
CadenasEventScope::~CadenasEventScope() {
    S().cadenasEvents.push_back("leave " + std::to_string(m_event));
    if (CadenasManager* client = CadenasManager::GetInstance()) client->SetCurrentEvent(m_previous);
}
}  // namespace ZEV::Tooling

int PART_ask_save_part_reason() { return CALLBACK_ask_reason_number("part saved"); }

CALLBACK_registered_fn_p PART_add_save_part_callback(PART_save_part_cb_t fn, void* userData) {
    if (!fn) {
        ERROR_lprintf("PART_add_save_part_callback: null function refused\n");
        return nullptr;
    }
    S().saveRegistrations.push_back({fn, userData});
    // The list element is passed, not the local arguments, because the registry uses the pointer
    // after this call has returned.
    return CALLBACK_add_function(PART_ask_save_part_reason(), SaveTrampoline, &S().saveRegistrations.back());
}

namespace ZEV::Part {
ZEV::UString GetFileNameOfPart(tag_t part) {
    auto it = S().partNames.find(part);
    return it == S().partNames.end() ? ZEV::UString() : ZEV::UString(it->second);
}
}  // namespace ZEV::Part

bool KVMGR_is_hookup_full_name(const char* name) {
    if (!name) return false;
    std::vector<std::string_view> f = Fields(name);
    // Exactly four slashes and no empty part are required: "@DX/P1/A/x/y" passes, while "@DX/P1/A"
    // and "@DX/P1//x/y" do not.
    if (f.size() != 5 || f[0] != "@DX") return false;
    for (std::string_view x : f)
        if (x.empty()) return false;
    return true;
}

ZEV::UString KVMGR_convert_name_to_cli(const char* fullName) {
    // A name of another form is passed on unchanged. A full one loses its last two parts:
    // "@DX/P1/A/x/y" becomes "@DX/P1/A".
    if (!KVMGR_is_hookup_full_name(fullName)) return ZEV::UString(fullName);
    std::vector<std::string_view> f = Fields(fullName);
    return ZEV::UString(std::string(f[0]) + "/" + std::string(f[1]) + "/" + std::string(f[2]));
}

namespace ZEV::Ship::CoreUtils {
bool IsInAutotest() { return S().autotest; }
}  // namespace ZEV::Ship::CoreUtils

namespace ZEV::DataManagement::Services {
IShipDesignService* ServiceFactory::GetShipDesignService() {
    // The same object is returned each time, so its notification count survives the service being
    // switched off and on.
    return S().shipDesignPresent ? &S().shipDesign : nullptr;
}
// In managed mode the server's service answers from the store; a test may make it
// present without managed mode.
IClassificationService* ServiceFactory::GetClassificationService() {
    // Managed mode is kept by the settings code, so this module's Reset does not turn it off.
    if (!S().classificationPresent && !RTENV_ask_kvmanager_active()) return nullptr;
    return kvhost::pdmstore::ClassificationService();
}
}  // namespace ZEV::DataManagement::Services

namespace kvhost::session {
void SetTaskEnvironment(int id) { S().taskEnvironment = id; }
void SetMenuBarState(int state, bool on) {
    if (on) S().menubar.states.insert(state);
    else S().menubar.states.erase(state);
}
void ThrowOnNextMenuBarQuery(const char* message) {
    S().throwOnMenuBar = true;
    S().throwMessage = message ? message : "";
}
int CadenasExitCount() { return S().cadenasExits; }
void SetPartFileName(tag_t part, const std::string& name) { S().partNames[part] = name; }
// The callbacks get the address of a parameter, so the pointer must not be kept after this
// returns.
int FirePartSaved(tag_t part) { return CALLBACK_call(PART_ask_save_part_reason(), &part); }
int FireTerminate() { return CALLBACK_call(CALLBACK_ask_reason_number(KVII_TERMINATE_REASON), nullptr); }
void SetInAutotest(bool on) { S().autotest = on; }
void SetShipDesignServicePresent(bool on) { S().shipDesignPresent = on; }
int ShipDesignNotifications() { return S().shipDesign.notified; }
void SetClassificationServicePresent(bool on) { S().classificationPresent = on; }
std::vector<std::string> ClassificationRevisionRules() { return kvhost::pdmstore::detail::Rules(); }
std::vector<std::string> CadenasEvents() { return S().cadenasEvents; }
void SetToggleState(int toggle, bool on) {
    if (on) S().toggles.insert(toggle);
    else S().toggles.erase(toggle);
}
bool SetApplication(const std::string& current, const std::string& base) {
    // An empty base means the current application serves as its own base: "KV_APP_DRAFTING" with
    // "" sets both to id 16.
    const std::string& b = base.empty() ? current : base;
    // Both names are checked before either is stored, so a refused call leaves the previous pair
    // in place.
    if (APP_get_id(current.c_str()) == -2 || APP_get_id(b.c_str()) == -2) {
        ERROR_lprintf("session: no application %s\n", APP_get_id(current.c_str()) == -2 ? current.c_str() : b.c_str());
        return false;
    }
    S().currentApp = current;
    S().baseApp = b;
    return true;
}
void Reset() {
    State& s = S();
    s.toggles.clear();
    s.currentApp = s.baseApp = "KV_APP_MODELING";
    s.taskEnvironment = 0;
    s.menubar.states.clear();
    s.throwOnMenuBar = false;
    s.throwMessage.clear();
    s.cadenasExits = 0;
    s.partNames.clear();
    s.autotest = false;
    s.shipDesignPresent = false;
    s.shipDesign.notified = 0;
    s.classificationPresent = false;
    // Rules returns a reference to the store's own list, so this clears it there, whereas
    // ClassificationRevisionRules hands out a copy.
    kvhost::pdmstore::detail::Rules().clear();
    s.cadenasEvents.clear();
}
}  // namespace kvhost::session
