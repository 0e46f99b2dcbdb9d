// Member item of a feature/object template.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include <kvhost/core/hosttypes.hxx>
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewFeatureObjectItem : public MemberViewContainerItem {
#include "ToolingUI_MemberViewApp/MemberViewFeatureObjectItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberViewFeatureObjectItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

struct KRUNAV_drag_data_s;
// Places the reusable objects of a template part into part through the design
// library (interactive: the user may adjust the placement). Not built yet: the
// drop dispatcher answers "not handled" for the kind.
void KRUNAV_paste_reusable_object_to_part(KRUNAV_drag_data_s* record, tag_t part, tag_t target,
                                          const double position[3], const char* partPath, bool interactive);
