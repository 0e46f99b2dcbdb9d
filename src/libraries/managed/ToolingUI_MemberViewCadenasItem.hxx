// Member item of a part of the outside parts catalog.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewCadenasItem : public MemberViewItem {
#include "ToolingUI_MemberViewApp/MemberViewCadenasItem.om.inc"
public:
    void InitCreate(tag_t tag);
};
#include "ToolingUI_MemberViewApp/MemberViewCadenasItem.om.factory.inc"

}  // namespace ZEV::ToolingUI
