// Member item of a tooling standard-part catalog, classification or part.
#pragma once
#include "ToolingUI_FormavexStandardLibrary_om.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {
class FormavexStandardMemberViewItem : public MemberViewItem {
#include "ToolingUI_FormavexStandardLibrary/FormavexStandardMemberViewItem.om.inc"
public:
    void InitCreate(tag_t tag);
};
#include "ToolingUI_FormavexStandardLibrary/FormavexStandardMemberViewItem.om.factory.inc"
}  // namespace ZEV::ToolingUI
