// One row of the member view's table mode.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class TableViewNode : public ZEV::NAV_node {
#include "ToolingUI_MemberViewApp/TableViewNode.om.inc"
public:
    void InitCreate(tag_t tag);
};
#include "ToolingUI_MemberViewApp/TableViewNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
