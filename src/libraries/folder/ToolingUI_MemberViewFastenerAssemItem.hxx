// Member item of one fastener assembly configuration.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewFastenerAssemItem : public MemberViewItem {
#include "ToolingUI_MemberViewApp/MemberViewFastenerAssemItem.om.inc"
public:
    void InitCreate(tag_t tag);
};
#include "ToolingUI_MemberViewApp/MemberViewFastenerAssemItem.om.factory.inc"

}  // namespace ZEV::ToolingUI
