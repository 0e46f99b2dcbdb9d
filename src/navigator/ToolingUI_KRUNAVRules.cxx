#include "navigator/ToolingUI_KRUNAVRules.hxx"

namespace ZEV::ToolingUI {

void KRUNAVRules::InitObject() {}

}  // namespace ZEV::ToolingUI
