#include "memberview/ToolingUI_TableViewApp.hxx"

namespace ZEV::ToolingUI {

void TableViewApp::InitCreate(TL_tree_list* /*tree*/, int /*flags*/, void* /*data*/) {}

void TableViewApp::implement_destroy() {}

void TableViewApp::implement_unload() { implement_destroy(); }

}  // namespace ZEV::ToolingUI
