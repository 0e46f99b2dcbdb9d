// Column set of the table mode for one library; the arrays run parallel, one element per column.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class TableViewItemAttribute : public ZEV::OM::MethodicObject {
#include "ToolingUI_MemberViewApp/TableViewItemAttribute.om.inc"
public:
    void InitCreate(const ZEV::UString& pathId);
};
#include "ToolingUI_MemberViewApp/TableViewItemAttribute.om.factory.inc"

}  // namespace ZEV::ToolingUI
