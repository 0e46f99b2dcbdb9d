#include "navigator/ToolingUI_KRUNAVNode.hxx"

namespace ZEV::ToolingUI {

void KRUNAVNode::InitObject(tag_t /*tag*/) {}

void KRUNAVNode::implement_destroy() {}

// A node has one teardown, whether deleted or unloaded.
void KRUNAVNode::implement_unload() { implement_destroy(); }

}  // namespace ZEV::ToolingUI
