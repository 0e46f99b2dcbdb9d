// Member item of a product-data-management library element.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewDXLibraryItem : public MemberViewItem {
#include "ToolingUI_MemberViewApp/MemberViewDXLibraryItem.om.inc"
public:
    void InitCreate(tag_t tag);
};
#include "ToolingUI_MemberViewApp/MemberViewDXLibraryItem.om.factory.inc"

}  // namespace ZEV::ToolingUI
