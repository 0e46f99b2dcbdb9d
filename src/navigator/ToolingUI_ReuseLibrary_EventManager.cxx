#include "navigator/ToolingUI_ReuseLibrary_EventManager.hxx"

namespace ZEV::ToolingUI::ReuseLibrary {

void EventManager::InitCreate() {}

void EventManager::implement_destroy() {}

// Unloading releases the same host registrations as destroying.
void EventManager::implement_unload() { implement_destroy(); }

}  // namespace ZEV::ToolingUI::ReuseLibrary
