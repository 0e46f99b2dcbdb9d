// Base of every library root node.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVRootNode : public KRUNAVNode {
#include "ToolingUI_KRUNAV/KRUNAVRootNode.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVRootNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
