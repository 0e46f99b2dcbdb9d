#include "navigator/ToolingUI_KRUNAVNavRules.hxx"

namespace ZEV::ToolingUI {

void KRUNAVNavRules::InitObject() {}

void KRUNAVNavRules::implement_destroy() {}

}  // namespace ZEV::ToolingUI
