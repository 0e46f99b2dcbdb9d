// Member item of a cloud folder or cloud library root.
#pragma once
#include "ToolingUI_CloudLibrary_om.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {
class MemberViewCloudLibraryFolderItem : public MemberViewFolderItem {
#include "ToolingUI_CloudLibrary/MemberViewCloudLibraryFolderItem.om.inc"
public:
};
#include "ToolingUI_CloudLibrary/MemberViewCloudLibraryFolderItem.om.factory.inc"
}  // namespace ZEV::ToolingUI
