// Tree-list application of the member view's table mode.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class TableViewApp : public ZEV::KVTL_tree_list_application {
#include "ToolingUI_MemberViewApp/TableViewApp.om.inc"
public:
    void InitCreate(TL_tree_list* tree, int flags, void* data);
};
#include "ToolingUI_MemberViewApp/TableViewApp.om.factory.inc"

}  // namespace ZEV::ToolingUI
