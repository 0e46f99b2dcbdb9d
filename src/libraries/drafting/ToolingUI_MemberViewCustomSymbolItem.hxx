// Base of the custom symbol members; made only as its subclasses.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "libraries/drafting/ToolingUI_MemberViewAnnotationItem.hxx"
#include <kvhost/core/hosttypes.hxx>
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewCustomSymbolItem : public MemberViewAnnotationItem {
#include "ToolingUI_MemberViewApp/MemberViewCustomSymbolItem.om.inc"
public:
    const char* GetPaletteTitle() override;
    // Insert, unless a navigator dialog is active (then none).
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
    void OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) override;
    virtual bool HasWritableSymbol();
    // The navigator of the item's member view refreshes its selected node.
    virtual void RefreshMemberView();

protected:
    // Insert (56346) with the icon "symbol_new", the base of every symbol menu; the
    // caller frees it.
    static TL_menu_entry_s* BaseMenu();
    // The disk symbol menu with its flags, which the PMI and server symbols build on.
    TL_menu_entry_s* SymbolMenu(MemberViewApp* app, MemberView_cell_t cell);
};
#include "ToolingUI_MemberViewApp/MemberViewCustomSymbolItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

// Whether a full symbol menu may be shown now: the event loop in context 1, no
// global host dialog open, an application other than 48 and 80.
bool KRUNAV_check_whether_safe_to_show_menu();
