// Member item of one 2D component definition.
#pragma once
#include "Layout2dUI_DefinitionItem_om.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/core/hosttypes.hxx>
#include <kvhost/core/om.hxx>

namespace ZEV::Layout2dUI {
class DefinitionItem : public ZEV::ToolingUI::MemberViewItem {
#include "Layout2dUI_DefinitionItem/DefinitionItem.om.inc"
public:
};
#include "Layout2dUI_DefinitionItem/DefinitionItem.om.factory.inc"
}  // namespace ZEV::Layout2dUI
