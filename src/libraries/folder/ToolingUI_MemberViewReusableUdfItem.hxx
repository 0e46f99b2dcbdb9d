// User-defined-feature member with a reusable description.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "libraries/folder/ToolingUI_MemberViewUdfItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

// Changes only the title and the icon here. The inherited AskItemText calls GetPaletteTitle
// virtually, so the type column shows this class's title without a further override.
class MemberViewReusableUdfItem : public MemberViewUdfItem {
#include "ToolingUI_MemberViewApp/MemberViewReusableUdfItem.om.inc"
public:
    const char* GetPaletteTitle() override;
    ZEV::UString GetIconName() override;
};
#include "ToolingUI_MemberViewApp/MemberViewReusableUdfItem.om.factory.inc"

}  // namespace ZEV::ToolingUI
