// Session state of the host: the task environment, the main menu bar, part file
// names and managed-mode names, save and terminate notifications, the catalog
// client and the ship-design service.
#pragma once
#include <kvhost/callback.hxx>
#include <kvhost/om.hxx>
#include <kvhost/ustring.hxx>

#include <string>

// The id of the task environment the host runs in (0 by default).
int UI_APP_ask_task_environment_id();

// The main menu bar and the states it is in.
struct MB_menubar_s;
MB_menubar_s* MB_ask_main_menubar();
// Whether the menu bar is in the state; false for a null menu bar.
bool smUIinState(const MB_menubar_s* menubar, int state);

// Shuts the outside parts-catalog client down.
void CADENASAPI_exit();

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
class ServiceFactory {
public:
    // Null when the ship-design application is not loaded.
    static IShipDesignService* GetShipDesignService();
};
}  // namespace ZEV::DataManagement::Services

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
// Back to the start state (callback registrations are kvhost::callback's).
void Reset();
}  // namespace kvhost::session
