// Member item of one reusable object stored in the cloud.
#pragma once
#include "ToolingUI_CloudLibrary_om.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {
class MemberViewCloudLibraryItem : public MemberViewContainerItem {
#include "ToolingUI_CloudLibrary/MemberViewCloudLibraryItem.om.inc"
public:
};
#include "ToolingUI_CloudLibrary/MemberViewCloudLibraryItem.om.factory.inc"
}  // namespace ZEV::ToolingUI
