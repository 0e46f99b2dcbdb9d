#include "libraries/tooling/ToolingUI_FormavexStandardNode.hxx"

namespace ZEV::ToolingUI {

void FormavexStandardNode::InitObject(tag_t tag) { KRUNAVNode::InitObject(tag); }

}  // namespace ZEV::ToolingUI
