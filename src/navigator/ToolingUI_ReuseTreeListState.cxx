#include "navigator/ToolingUI_ReuseTreeListState.hxx"

namespace ZEV::ToolingUI {

// A new state records nothing until it is filled from a tree.
void ReuseTreeListState::InitCreateObject() {}

void ReuseTreeListState::implement_destroy() {}

}  // namespace ZEV::ToolingUI
