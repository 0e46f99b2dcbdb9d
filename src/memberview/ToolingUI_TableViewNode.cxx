#include "memberview/ToolingUI_TableViewNode.hxx"

namespace ZEV::ToolingUI {

void TableViewNode::InitCreate(tag_t /*tag*/) {}

void TableViewNode::implement_destroy() {}

void TableViewNode::implement_unload() { implement_destroy(); }

}  // namespace ZEV::ToolingUI
