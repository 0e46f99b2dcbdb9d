// Member folder of a classification class.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewFolderClassificationItem : public MemberViewFolderItem {
#include "ToolingUI_MemberViewApp/MemberViewFolderClassificationItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberViewFolderClassificationItem.om.factory.inc"

}  // namespace ZEV::ToolingUI
