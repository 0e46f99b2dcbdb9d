// Session state of the host: the task environment, the main menu bar, part file
// names and managed-mode names, save and terminate notifications, the catalog
// client and the ship-design service.
#pragma once
#include <kvhost/core/callback.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/model/classification.hxx>

#include <string>
#include <vector>

// The id of the task environment the host runs in (0 by default).
int UI_APP_ask_task_environment_id();

// The main menu bar and the states it is in.
struct MB_menubar_s;
MB_menubar_s* MB_ask_main_menubar();
// Whether the menu bar is in the state; false for a null menu bar.
bool smUIinState(const MB_menubar_s* menubar, int state);

// Shuts the outside parts-catalog client down.
void CADENASAPI_exit();

namespace ZEV::Tooling {
// The catalog client's current event is the value for the life of the scope, and
// what it was afterwards (entering and leaving are recorded).
class CadenasEventScope {
public:
    explicit CadenasEventScope(int event);
    ~CadenasEventScope();
    CadenasEventScope(const CadenasEventScope&) = delete;
    CadenasEventScope& operator=(const CadenasEventScope&) = delete;

private:
    int m_event;
    int m_previous = 0;
};
}  // namespace ZEV::Tooling

// Reason fired when the host terminates.
constexpr const char* KVII_TERMINATE_REASON = "KVII: terminate";

// Save-part notification: (reason, the saved part's tag, user data).
typedef void (*PART_save_part_cb_t)(int reason, const tag_t* part, void* userData);
// The reason number of "part saved".
int PART_ask_save_part_reason();
// Registers fn to be told of every saved part; null for a null fn.
CALLBACK_registered_fn_p PART_add_save_part_callback(PART_save_part_cb_t fn, void* userData);

namespace ZEV::Part {
// The file name of a part, empty for an unknown tag.
ZEV::UString GetFileNameOfPart(tag_t part);
}  // namespace ZEV::Part

// Managed-mode part names. The full form is "@DX/<number>/<revision>/<type>/<name>"
// (five fields, none empty); the command-line form is "@DX/<number>/<revision>".
bool KVMGR_is_hookup_full_name(const char* name);
// The command-line form of a full name; any other text is answered unchanged.
ZEV::UString KVMGR_convert_name_to_cli(const char* fullName);

namespace ZEV::Ship::CoreUtils {
// Whether the host runs its automatic tests.
bool IsInAutotest();
}  // namespace ZEV::Ship::CoreUtils

namespace ZEV::DataManagement::Services {
class IShipDesignService {
public:
    virtual ~IShipDesignService() = default;
    // The reuse library built its navigator (managed mode).
    virtual void OnReuseLibraryNavigatorCreated() = 0;
};
class IConfigurationService;   // kvhost/core/config.hxx
class ILibraryManagementService;   // kvhost/model/library.hxx
// The classification service of the product-data-management server.
class IClassificationService {
public:
    virtual ~IClassificationService() = default;
    // The revision rule under which classified objects are resolved.
    virtual void SetRevisionRule(const ZEV::UString& name) = 0;
    virtual ZEV::UString GetRevisionRule() = 0;

    // Null when there is no such class.
    virtual std::shared_ptr<ZEV::Classification::ClassificationClass> GetClass(const ZEV::UString& id) = 0;
    // The direct subclasses, in display order.
    virtual std::vector<std::shared_ptr<ZEV::Classification::ClassificationClass>> GetSubClasses(
        const ZEV::UString& id) = 0;
    virtual std::vector<std::shared_ptr<ZEV::Classification::ClassificationClass>> GetClassesByIds(
        const std::vector<ZEV::UString>& ids) = 0;
    virtual ZEV::Classification::ObjectList GetObjectsOfClass(const ZEV::UString& classId) = 0;
    virtual ZEV::Classification::ObjectList FindObjectsByIdentifier(const ZEV::UString& identifier) = 0;
    // The objects of each identifier (in the order given), in one call; by default
    // one look-up each.
    virtual std::vector<ZEV::Classification::ObjectList> FindObjectsByIdentifiers(
        const std::vector<ZEV::UString>& identifiers) {
        std::vector<ZEV::Classification::ObjectList> out;
        for (const ZEV::UString& identifier : identifiers) out.push_back(FindObjectsByIdentifier(identifier));
        return out;
    }
    // Re-reads the objects in the unit base (1 metric, 2 inch); they are then fully loaded.
    virtual void LoadObjects(const ZEV::Classification::ObjectList& objects, int unitBase) = 0;
    virtual std::shared_ptr<ZEV::Classification::ClassificationAttribute> GetAttribute(int id) = 0;
    virtual std::vector<std::shared_ptr<ZEV::Classification::ClassificationAttribute>> GetClassAttributes(
        const ZEV::UString& classId) = 0;
    // By its id written with "%d"; null when none.
    virtual std::shared_ptr<ZEV::Classification::KeyLov> GetKeyLov(const ZEV::UString& id) = 0;
    virtual std::shared_ptr<ZEV::Classification::IPropertyTitle> MakePropertyValue(int attributeId,
                                                                                   const ZEV::UString& text,
                                                                                   const ZEV::UString& unit) = 0;
    virtual ZEV::Classification::Status CreateObject(const ZEV::UString& identifier, const ZEV::UString& classId,
                                                     int unitBase, const ZEV::UString* classifiedUid,
                                                     const ZEV::Classification::PropertyList& properties) = 0;
    // Writes the object's pending properties; -600 moves it to that class.
    virtual ZEV::Classification::Status SaveObject(const ZEV::Classification::ObjectPtr& object) = 0;
    virtual ZEV::Classification::Status DeleteObjects(const ZEV::Classification::ObjectList& objects) = 0;
    // The distinct values of every query, all answered in one call.
    virtual std::vector<std::vector<ZEV::Classification::ValueCount>> FindDistinctValues(
        const std::vector<ZEV::Classification::ValueQuery>& queries) = 0;
    virtual ZEV::UString FormatValue(const ZEV::UString& value, int format, int detail) = 0;
};
class ServiceFactory {
public:
    // Null when the ship-design application is not loaded.
    static IShipDesignService* GetShipDesignService();
    // The configuration service (kvhost/core/config.hxx); null while withdrawn.
    static IConfigurationService* GetConfigurationService();
    // Null unless a test makes it present.
    static IClassificationService* GetClassificationService();
    // The server's library management (kvhost/model/library.hxx): in managed mode
    // while the store can be used; null otherwise.
    static ILibraryManagementService* GetLibraryManagementService();
    // Server folders by path and their datasets (kvhost/model/pdmimport.hxx): in
    // managed mode; null otherwise.
    static class IDxNavigatorService* GetDxNavigatorService();
    static class IReuseLibraryNavigatorService* GetReuseLibraryNavigatorService();
};
}  // namespace ZEV::DataManagement::Services

// Toggle buttons of the main menu bar (the tooling applications' switches); off
// unless set, and off for a null menu bar.
bool MB_ask_toggle_state(const MB_menubar_s* menubar, int toggle);

// Applications of the host, a fixed table of names and ids ("KV_APP_MODELING" 40,
// "KV_APP_DRAFTING" 16, "KV_APP_VQ_LAYOUT" 70, "KV_APP_FORMAVEX" 100001, ...).
// The id of a name; -2 for a name that is no application (never -1, which the
// library entries use for "every application").
int APP_get_id(const char* name);
// The name of an id; "" for an unknown id.
ZEV::UString APP_ask_name_of_id(int id);
// The application the session runs in ("KV_APP_MODELING" at start).
int APP_ask_base_application();
// The current application's name; it is the base application unless an
// application runs inside it.
ZEV::UString APP_ask_current_app_name();
bool APP_is_current_application(int id);
// The id of the current application (-2 when it has none).
int APP_ask_current_app_id();
// The reuse-library core's id of the current application: the id of its name.
int KRU_ask_current_application_id();

namespace kvhost::session {
void SetTaskEnvironment(int id);
void SetMenuBarState(int state, bool on);
// The next smUIinState throws std::runtime_error(message).
void ThrowOnNextMenuBarQuery(const char* message);
int CadenasExitCount();
void SetPartFileName(tag_t part, const std::string& name);
// Tells the save-part callbacks that the part was saved; answers how many ran.
int FirePartSaved(tag_t part);
// Fires "KVII: terminate"; answers how many callbacks ran.
int FireTerminate();
void SetInAutotest(bool on);
// Whether the ship-design service exists (not by default), and how often it was told.
void SetShipDesignServicePresent(bool on);
int ShipDesignNotifications();
// Whether the classification service exists without managed mode (not by
// default; in managed mode it answers from the store), and the revision rules it
// was given.
void SetClassificationServicePresent(bool on);
std::vector<std::string> ClassificationRevisionRules();
// "enter N" and "leave N" of the catalog event scopes, in order.
std::vector<std::string> CadenasEvents();
void SetToggleState(int toggle, bool on);
// The current application by name, and the base one (empty: the current one).
// False, changing nothing, for a name that is no application.
bool SetApplication(const std::string& current, const std::string& base = "");
// Back to the start state (callback registrations are kvhost::callback's).
void Reset();
}  // namespace kvhost::session
