// Member item of a material.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewMaterialItem : public MemberViewItem {
#include "ToolingUI_MemberViewApp/MemberViewMaterialItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberViewMaterialItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

struct KRUNAV_drag_data_s;
// Assigns the dropped material to the body dropped on; false when nothing was assigned.
// Not built yet: the drop dispatcher answers "not handled" for the kind.
bool KRUNAV_material_item_drop(KRUNAV_drag_data_s* record, tag_t target, double* position, tag_t targetPart);
