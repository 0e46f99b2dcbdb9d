// Base of the annotation symbol members; made only as its subclasses.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewAnnotationItem : public MemberViewItem {
#include "ToolingUI_MemberViewApp/MemberViewAnnotationItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberViewAnnotationItem.om.factory.inc"

}  // namespace ZEV::ToolingUI
