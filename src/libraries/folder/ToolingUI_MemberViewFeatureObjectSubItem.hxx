// Feature/object template member standing for objects copied inside a part: its
// own objects, else the copy-paste objects of its owning part with its name.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "libraries/folder/ToolingUI_MemberViewFeatureObjectItem.hxx"
#include <kvhost/core/om.hxx>

#include <vector>

namespace ZEV::ToolingUI {

class MemberViewFeatureObjectSubItem : public MemberViewFeatureObjectItem {
#include "ToolingUI_MemberViewApp/MemberViewFeatureObjectSubItem.om.inc"
public:
    char* GetPaletteImage(int index) override;
    DDM_droptype_t OnDragStart(MemberView_cell_t cell, int* count, char*** formats, int** sizes,
                               void*** data) override;
    // The objects the item stands for; nothing without reusable object or owning part.
    void GetObjects(std::vector<tag_t>& objects);
};
#include "ToolingUI_MemberViewApp/MemberViewFeatureObjectSubItem.om.factory.inc"

}  // namespace ZEV::ToolingUI
