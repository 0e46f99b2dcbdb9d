// Base of every member shown in the member view.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include <kvhost/hosttypes.hxx>
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewItem : public ZEV::OM::TaggedObject {
#include "ToolingUI_MemberViewApp/MemberViewItem.om.inc"
public:
    void InitCreate(tag_t tag);
};
#include "ToolingUI_MemberViewApp/MemberViewItem.om.factory.inc"

}  // namespace ZEV::ToolingUI
