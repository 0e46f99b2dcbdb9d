// Base of every navigator node; a node shows one member item.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include <kvhost/nav.hxx>
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVNode : public ZEV::NAV_node {
#include "ToolingUI_KRUNAV/KRUNAVNode.om.inc"
public:
    // Set-up of the node factories.
    void InitObject(tag_t tag);
};
#include "ToolingUI_KRUNAV/KRUNAVNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
