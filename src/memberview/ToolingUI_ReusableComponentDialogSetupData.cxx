#include "memberview/ToolingUI_ReusableComponentDialogSetupData.hxx"

namespace ZEV::ToolingUI {

// The dialog starts without drag record, geometry or parent part, at the origin.
void ReusableComponentDialogSetupData::InitCreate() {
    SetDnDData(nullptr);
    SetAttachedGeometry(NULL_TAG);
    SetParentPart(NULL_TAG);
    SetPosition(ZEV::Math::Point3{});
}

}  // namespace ZEV::ToolingUI
