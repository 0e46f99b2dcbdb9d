// Member item of a diagramming symbol.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewDiagrammingItem : public MemberViewItem {
#include "ToolingUI_MemberViewApp/MemberViewDiagrammingItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberViewDiagrammingItem.om.factory.inc"

}  // namespace ZEV::ToolingUI
