#include "navigator/krunav_toggles.hxx"

#include <kvhost/core/settings.hxx>

namespace ZEV::Toggles {
namespace {
// The host toggle of one class: made, named and registered with the host at the
// first ask (a function-local static, so concurrent first asks make it once),
// withdrawn when the library unloads.
class RegisteredToggle {
public:
    explicit RegisteredToggle(const char* name) {
        m_toggle.SetName(name);
        m_toggle.SetType("NonProduction");
        FeatureToggleManager::GetInstance().RegisterFeatureToggle(&m_toggle);
    }
    ~RegisteredToggle() { FeatureToggleManager::GetInstance().UnregisterFeatureToggle(&m_toggle); }
    RegisteredToggle(const RegisteredToggle&) = delete;
    RegisteredToggle& operator=(const RegisteredToggle&) = delete;
    // Exactly "On": any other state, in any letter case, is off.
    bool On() const { return m_toggle.GetState() == "On"; }

private:
    FeatureToggle m_toggle;
};
}  // namespace

bool ReuseLibrary_CloudDravolithLibrary::IsEnabled() {
    static const RegisteredToggle toggle("ReuseLibrary_CloudDravolithLibrary");
    return toggle.On();
}

bool ReuseLibrary_EnableMultipleLibrary::IsEnabled() {
    static const RegisteredToggle toggle("ReuseLibrary_EnableMultipleLibrary");
    return toggle.On();
}
}  // namespace ZEV::Toggles
