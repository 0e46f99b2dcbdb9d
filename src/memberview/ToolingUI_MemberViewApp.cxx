#include "memberview/ToolingUI_MemberViewApp.hxx"

namespace ZEV::ToolingUI {

void MemberViewApp::InitCreate(void* /*clientData*/) {}

void MemberViewApp::implement_destroy() {}

}  // namespace ZEV::ToolingUI
