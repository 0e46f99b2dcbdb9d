// Symbol member of the PMI symbol library.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "libraries/drafting/ToolingUI_MemberViewNativeSymbolItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

// Icon, paste, deletion and the write check are inherited from the disk symbol, so a change to
// MemberViewNativeSymbolItem reaches PMI symbols too; only the context menu differs here.
class MemberViewPDSymbolItem : public MemberViewNativeSymbolItem {
#include "ToolingUI_MemberViewApp/MemberViewPDSymbolItem.om.inc"
public:
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
};
#include "ToolingUI_MemberViewApp/MemberViewPDSymbolItem.om.factory.inc"

}  // namespace ZEV::ToolingUI
