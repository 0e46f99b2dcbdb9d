#include "navigator/ToolingUI_ReuseLibrary_NavNodeListener.hxx"

namespace ZEV::ToolingUI::ReuseLibrary {

void NavNodeListener::InitCreate() {}

void NavNodeListener::implement_destroy() {}

}  // namespace ZEV::ToolingUI::ReuseLibrary
