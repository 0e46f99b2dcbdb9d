// Settings of the stand-in host: folders, customer defaults, the per-user registry
// store, environment variables, debug flags, feature toggles and managed mode.
#pragma once
#include <kvhost/core/ustring.hxx>

#include <optional>
#include <string>

namespace kvhost::settings {
// $KVHOST_HOME, default ~/.config/kvhost; created on demand.
std::string HomeDir();
// The same folder, not made: for readers of files that may be there.
std::string HomePath();
// $KVII_BASE_DIR, default the in-tree KVHOST_SOURCE_DIR "/examples/base".
std::string BaseDir();

// Process environment. SetEnv with a null value unsets the variable.
std::optional<std::string> GetEnv(const char* name);
void SetEnv(const char* name, const char* value);

// Customer defaults: programmatic values (tests) over $KVHOST_HOME/customer_defaults.json
// (an object name -> value; a malformed file logs one line and counts as empty).
void SetDefaultLogical(const std::string& name, bool value);
void SetDefaultInt(const std::string& name, int value);
void SetDefaultString(const std::string& name, const std::string& value);
void ClearDefault(const std::string& name);
void ResetDefaults();  // drops programmatic values and the cached file
std::optional<bool> AskLogical(const std::string& name);
std::optional<int> AskInt(const std::string& name);
std::optional<std::string> AskString(const std::string& name);

// Per-user registry store $KVHOST_HOME/registry.json: key path -> value name -> value.
// "###" and "@@@@" in a key are filled with ProductName() and ProductVersion().
std::string ProductName();
std::string ProductVersion();
std::string ExpandRegistryKey(const std::string& key);
std::string RegistryFile();
bool StoreInt(const std::string& key, const std::string& name, int value);
bool StoreString(const std::string& key, const std::string& name, const std::string& value);
std::optional<int> AskRegistryInt(const std::string& key, const std::string& name);
std::optional<std::string> AskRegistryString(const std::string& key, const std::string& name);
void ResetRegistryCache();

// Host debug flags: programmatic values over $KVHOST_DEBUG_FLAGS ("KRU_debug=1,other=2";
// a bare name means 1). Debugging is enabled when set so, or when that variable is non-empty.
void SetDebugEnabled(bool on);
void SetDebugFlag(const std::string& name, int value);
int DebugFlag(const std::string& name);
bool DebugEnabled();

// Feature toggles: state by name ("On"/"Off"), default "Off".
void SetFeatureToggleState(const std::string& name, const std::string& state);
std::string FeatureToggleState(const std::string& name);

// Managed mode (connected to the product-data-management server); off by default.
void SetManagedMode(bool on);
bool ManagedMode();

// Clears every programmatic override and every cached file (also the l10n catalogs).
void ResetAll();
}  // namespace kvhost::settings

// Host-named accessors.
// Customer defaults: answer true when the name has a value of that type, and fill *out.
bool PMAN_ask_logical(const char* name, bool* out);
bool PMAN_ask_int(const char* name, int* out);
bool PMAN_ask_string(const char* name, ZEV::UString* out);
int PMAN_ask_int(const char* name);  // 0 when unset
// Feature toggles as the host answers them: the state text ("On", "Off") of a toggle of a type.
std::string TOGGLE_ask_state(const char* name, const char* type);
// The customer-defaults manager shows or hides the cloud library's defaults.
void PMAN_show_cloud_library_defaults(bool show);
namespace kvhost::settings {
// What the customer-defaults manager was last told (-1 never, 0 hidden, 1 shown).
int CloudLibraryDefaultsShown();
}
// The caller's default for unset names.
bool KRU_ask_bool_default(const char* name, bool dflt);
int KRU_ask_int_default(const char* name, int dflt);
// Fills *value (0 when unset) and answers whether the name was set; reportMissing logs an unset name.
bool KRU_ask_int_default(const char* name, bool reportMissing, int* value);
ZEV::UString KRU_ask_string_default(const char* name, const char* dflt);

// Per-user registry: store answers 0 on success, 1 on failure; ask answers found.
int REG_store_int(const char* key, const char* name, int value);
int REG_store_string(const char* key, const char* name, const char* value);
bool REG_ask_int(const char* key, const char* name, int* out);
bool REG_ask_int(const char* key, const char* name, int* out, int dflt);  // *out = dflt when not found
bool REG_ask_string(const char* key, const char* name, ZEV::UString* out);

// Host debug flags.
bool RDEBUG__enabled();
int RDEBUG_ask_flag(const char* name);

// Managed mode.
bool RTENV_ask_kvmanager_active();
void RTENV_set_kvmanager_active(bool on);
// The managed-mode integration check: whether the host is integrated with the
// product-data-management server (what managed mode says here).
bool KVMGR_is_integrated();

namespace ZEV::Toggles {
// A feature toggle the host manages: its state comes from the host's toggle settings
// (kvhost::settings::SetFeatureToggleState), by name.
class FeatureToggle {
public:
    void SetName(const char* name) { m_name = name ? name : ""; }
    void SetType(const char* type) { m_type = type ? type : ""; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetType() const { return m_type; }
    // "On", "Off" or whatever the settings hold for the name (default "Off").
    std::string GetState() const;

private:
    std::string m_name, m_type;
};

// The toggles known to the host. A registered toggle is not owned: its owner
// keeps it alive for as long as it stays registered.
class FeatureToggleManager {
public:
    static FeatureToggleManager& GetInstance();
    void RegisterFeatureToggle(FeatureToggle* toggle);
    // The toggle withdraws itself when it is destroyed before the host.
    void UnregisterFeatureToggle(FeatureToggle* toggle);
};
}  // namespace ZEV::Toggles

namespace kvhost::settings {
// How often a toggle of the name was registered, and the type it was registered with.
int FeatureToggleRegistrations(const std::string& name);
std::string FeatureToggleType(const std::string& name);
}  // namespace kvhost::settings
