// Member item of a product-data-management library element.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/core/om.hxx>

struct KRUNAV_drag_data_s;

namespace ZEV::ToolingUI {

class MemberViewDXLibraryItem : public MemberViewItem {
#include "ToolingUI_MemberViewApp/MemberViewDXLibraryItem.om.inc"
public:
    void InitCreate(tag_t tag);
    // Places the dropped library element; not built yet (the drop dispatcher
    // answers "not handled" for the kind).
    bool OnDrop(KRUNAV_drag_data_s* record, tag_t target, double* position, tag_t targetPart);
};
#include "ToolingUI_MemberViewApp/MemberViewDXLibraryItem.om.factory.inc"

}  // namespace ZEV::ToolingUI
