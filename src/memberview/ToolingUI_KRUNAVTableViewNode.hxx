// A row of the palette's table view.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVTableViewNode : public KRUNAVNode {
#include "ToolingUI_KRUNAV/KRUNAVTableViewNode.om.inc"
public:
    void InitObject(tag_t tag);
};
#include "ToolingUI_KRUNAV/KRUNAVTableViewNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
