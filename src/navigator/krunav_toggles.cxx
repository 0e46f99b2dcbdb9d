#include "navigator/krunav_toggles.hxx"

#include <kvhost/core/settings.hxx>

namespace ZEV::Toggles {
namespace {
bool On(const char* name) { return TOGGLE_ask_state(name, "NonProduction") == "On"; }
}  // namespace
bool ReuseLibrary_CloudDravolithLibrary::IsEnabled() { return On("ReuseLibrary_CloudDravolithLibrary"); }
bool ReuseLibrary_EnableMultipleLibrary::IsEnabled() { return On("ReuseLibrary_EnableMultipleLibrary"); }
}  // namespace ZEV::Toggles
