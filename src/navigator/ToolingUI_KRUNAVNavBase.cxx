#include "navigator/ToolingUI_KRUNAVNavBase.hxx"

namespace ZEV::ToolingUI {

void KRUNAVNavBase::implement_destroy() {}

void KRUNAVNavBase::implement_unload() {}

}  // namespace ZEV::ToolingUI
