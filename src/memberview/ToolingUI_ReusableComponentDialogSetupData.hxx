// Set-up data of the reusable-component placement dialog.
#pragma once
#include "ToolingUI_ReuseLibraryUICompDialogData_om.hxx"
#include <kvhost/core/om.hxx>

struct KRUNAV_drag_data_s;

namespace ZEV::ToolingUI {
class ReusableComponentDialogSetupData : public ZEV::OM::MethodicObject {
#include "ToolingUI_ReuseLibraryUICompDialogData/ReusableComponentDialogSetupData.om.inc"
public:
    // Writes through the setters, so a call on data filled earlier overwrites the drag record,
    // geometry, parent part and position with their empty values.
    void InitCreate();
};
#include "ToolingUI_ReuseLibraryUICompDialogData/ReusableComponentDialogSetupData.om.factory.inc"
}  // namespace ZEV::ToolingUI
