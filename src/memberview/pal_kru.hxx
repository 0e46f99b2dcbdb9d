// Member-view functions other host libraries call without knowing its classes:
// the member view of a navigator, and the dynamic popup entries of member items.
#pragma once
#include <kvhost/ui/dynpop.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/core/om.hxx>

struct KRUNAV_drag_data_s;

namespace ZEV::ToolingUI {
class KRUNAVNavBase;
class MemberViewApp;
class MemberViewItem;
}  // namespace ZEV::ToolingUI

// Client data of KRUNAV_OnDynMenuCmdCbForItem: the member view showing the item
// (or null), the clicked cell and the item. It belongs to whoever shows the menu
// and must outlive the menu.
struct KRUNAV_dyn_menu_item_data_s {
    ZEV::ToolingUI::MemberViewApp* app = nullptr;
    MemberView_cell_t cell;
    ZEV::ToolingUI::MemberViewItem* item = nullptr;
};

// The member view of the given navigator, or of the current one for null; null
// without navigator or member-view component.
ZEV::ToolingUI::MemberViewApp* KRUNAV_get_member_view_app(ZEV::ToolingUI::KRUNAVNavBase* navigator);

// A new entry: name, label and icon copied, the flags with the normal bit added
// and the library's mode; it belongs to the caller until added to a list.
DYN_POP_item_s* KRUNAV__make_dyn_menu_item(void* clientData, DYN_POP_callback_t callback, const char* name,
                                           const char* label, const char* icon, int itemType, void* userData,
                                           int flags);
// The same entry appended to the list (a null list makes nothing and answers null).
DYN_POP_item_s* KRUNAV_AppendDynMenuItem(DYN_POP_manager_list_s* list, void* clientData, DYN_POP_callback_t callback,
                                         const char* name, const char* label, const char* icon, int itemType,
                                         void* userData, int flags);

// The command of an item's entry; clientData is a KRUNAV_dyn_menu_item_data_s.
// The command id is the entry's name.
void KRUNAV_OnDynMenuCmdCbForItem(int reason, void* clientData, DYN_POP_data_s* data);

// Drops through the companion design library (looked up on every call): CADENAS
// parts, reusable components and fastener assemblies. False, doing nothing, when
// the library is not loaded; else what the library answers.
bool KRUNAV_cadenas_part_drop(KRUNAV_drag_data_s* record, tag_t target, double* position, tag_t targetPart);
bool KRUNAV_ke_part_drop(KRUNAV_drag_data_s* record, tag_t target, double* position, tag_t targetPart);
bool KRUNAV_fastener_assembly_item_drop(KRUNAV_drag_data_s* record, tag_t target, double* position,
                                        tag_t targetPart);

// Places the record at position on target (0 for none) in targetPart. True when
// the drop was handled; a refused drop or a kind not placed here answers false.
bool KRUPAL_pal_item_drop_entry(KRUNAV_drag_data_s* record, tag_t target, const double position[3], tag_t targetPart);
// The dispatcher with the work part as target part; answers 1 when the drop was
// handled and 0 when it was refused (the fourth value is not read).
int KRUNAV_table_view_drop_entry(KRUNAV_drag_data_s* record, tag_t target, const double position[3], tag_t unused);
