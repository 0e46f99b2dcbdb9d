#include "memberview/ToolingUI_KRUNAVTableViewNode.hxx"

namespace ZEV::ToolingUI {

void KRUNAVTableViewNode::InitObject(tag_t /*tag*/) {}

}  // namespace ZEV::ToolingUI
