#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"

namespace ZEV::ToolingUI {

void KRUNAVModuleRoot::InitCreate() {}

void KRUNAVModuleRoot::implement_destroy() {}

}  // namespace ZEV::ToolingUI
