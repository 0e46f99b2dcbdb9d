#include "navigator/ToolingUI_KRUNAVNavDialog.hxx"

namespace ZEV::ToolingUI {

void KRUNAVNavDialog::InitCreate(KRUNAVModuleRoot* /*moduleRoot*/, TL_tree_list* /*tree*/) {}

// The dialog navigator holds nothing beyond its base's.
void KRUNAVNavDialog::implement_destroy() {}

void KRUNAVNavDialog::implement_unload() {}

}  // namespace ZEV::ToolingUI
