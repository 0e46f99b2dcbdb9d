#include "memberview/ToolingUI_KRUNAVTableView.hxx"

namespace ZEV::ToolingUI {

void KRUNAVTableView::InitCreate(KRUNAVPalette* /*palette*/, TL_tree_list* /*tree*/) {}

void KRUNAVTableView::implement_destroy() {}

// The table view has one teardown, whether deleted or unloaded.
void KRUNAVTableView::implement_unload() { implement_destroy(); }

}  // namespace ZEV::ToolingUI
