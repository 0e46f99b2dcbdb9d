// Member item of one user-defined-feature part.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewUdfItem : public MemberViewItem {
#include "ToolingUI_MemberViewApp/MemberViewUdfItem.om.inc"
public:
    void InitCreate(tag_t tag);
};
#include "ToolingUI_MemberViewApp/MemberViewUdfItem.om.factory.inc"

}  // namespace ZEV::ToolingUI
