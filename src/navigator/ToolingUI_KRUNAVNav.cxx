#include "navigator/ToolingUI_KRUNAVNav.hxx"

namespace ZEV::ToolingUI {

void KRUNAVNav::InitCreate(KRUNAVModuleRoot* /*moduleRoot*/, TL_tree_list* /*tree*/) {}

void KRUNAVNav::implement_destroy() {}

// Unloading takes the navigator out of the host exactly as deleting it does.
void KRUNAVNav::implement_unload() { implement_destroy(); }

}  // namespace ZEV::ToolingUI
