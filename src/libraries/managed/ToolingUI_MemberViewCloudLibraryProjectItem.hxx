// Member item of a cloud library (project).
#pragma once
#include "ToolingUI_CloudLibrary_om.hxx"
#include "libraries/managed/ToolingUI_MemberViewCloudLibraryFolderItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {
class MemberViewCloudLibraryProjectItem : public MemberViewCloudLibraryFolderItem {
#include "ToolingUI_CloudLibrary/MemberViewCloudLibraryProjectItem.om.inc"
public:
    // The icon file; "project" without one.
    ZEV::UString GetIconName() override;
    const char* GetPaletteTitle() override;   // "Project"
    char* GetPaletteImage(int size) override;  // "project"
};
#include "ToolingUI_CloudLibrary/MemberViewCloudLibraryProjectItem.om.factory.inc"
}  // namespace ZEV::ToolingUI
