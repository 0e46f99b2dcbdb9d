// Member-view functions other host libraries call without knowing its classes:
// the member view of a navigator, and the dynamic popup entries of member items.
#pragma once
#include <kvhost/ui/dynpop.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/ui/treelist.hxx>

#include <map>
#include <string>
#include <vector>

struct KRUNAV_drag_data_s;
struct TL_menu_entry_s;

namespace ZEV::ToolingUI {
class KRUNAVClassificationRootNode;
class KRUNAVNavBase;
class KRUNAVNode;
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

// Client data of KRUNAV_OnDynMenuCmdCbForMultipleItems: the member view and the
// selected items by group, groups in key order.
struct KRUNAV_dyn_menu_items_data_s {
    ZEV::ToolingUI::MemberViewApp* app = nullptr;
    std::map<std::string, std::vector<ZEV::ToolingUI::MemberViewItem*>> groups;
};

// Client data of KRUNAV_OnDynMenuCmdCbForNode: the node the menu is about, its
// tree list and tree item.
struct KRUNAV_dyn_menu_node_data_s {
    ZEV::ToolingUI::KRUNAVNode* node = nullptr;
    TL_tree_list* tree = nullptr;
    TL_item_s* item = nullptr;
};

// The description dialog of a reusable component for the part (a file, or a
// managed name in managed mode) and its member item: create makes a new
// description, edit reads the member's description first (a member without one
// gets the create dialog). A new undo mark of the dialog is named "Create Krx
// File" / "Edit Krx File". Both answer 0.
int KRUNAV_create_krx_file_dialog(const char* path, ZEV::OM::Object* item);
int KRUNAV_edit_krx_file_dialog(const char* path, ZEV::OM::Object* item);
// The product-data-management folder chooser, opened at the initial container path
// ("Home:Parts"; empty: the default container). Chosen, it answers the folder's
// tag, its name and its path with "Home" shown as the owner's name; else 0 and
// name and path untouched. The default container is as it was afterwards.
tag_t KRUNAV_invoke_folder_selection_dialog(const ZEV::UString& initial, ZEV::UString& name, ZEV::UString& path);

// The member view of the given navigator, or of the current one for null; null
// without navigator or member-view component.
ZEV::ToolingUI::MemberViewApp* KRUNAV_get_member_view_app(ZEV::ToolingUI::KRUNAVNavBase* navigator);
// A drop of that drag type placed nothing: the user is told why ("Drop" notice);
// answers false, the drop's answer.
bool KRUNAV__tell_drop_not_handled(int type, const std::string& why);

// The current member view: emptied, deselected; its first selected member (null
// without view or selection).
void KRUNAV_ClearMemberView();
void KRUNAV_DeselectMemberItem();
ZEV::ToolingUI::MemberViewItem* KRUNAV_GetMemberSelectItem();
// The current member view's view type; opens the navigator when none is shown.
// 0 without member view.
int KRUNAV_GetMemberSelectViewType();
// The member view's run-filter flag (false without view); setting it is undoable.
bool KRUNAV_get_run_filter_flag(ZEV::ToolingUI::KRUNAVNavBase* navigator);
void KRUNAV_set_run_filter_flag(bool on, ZEV::ToolingUI::KRUNAVNavBase* navigator);
// The current navigator follows the application change (nothing without one).
void KRUNAV_on_application_change(int application);

// A new dynamic popup list of the menu rows up to their end row: rows marked
// unavailable (64) are left out, cascades become cascade entries with their
// sub-menus converted the same way, and a default row (4) becomes its list's
// default entry. Each entry is named by its command id and runs callback with
// clientData. The rows stay with the caller; the list belongs to the caller.
DYN_POP_manager_list_s* KRUNAV_ConvertTlMenuToDynMenu(const TL_menu_entry_s* rows, DYN_POP_callback_t callback,
                                                      void* clientData);
// The command of an entry of the several-items menu; clientData is a
// KRUNAV_dyn_menu_items_data_s. Cut, Copy and the saved-search commands take the
// items of every group at once; other commands go to the first item of each group
// with that group's items.
void KRUNAV_OnDynMenuCmdCbForMultipleItems(int reason, void* clientData, DYN_POP_data_s* data);
// The command of an entry of a node's menu; clientData is a KRUNAV_dyn_menu_node_data_s.
void KRUNAV_OnDynMenuCmdCbForNode(int reason, void* clientData, DYN_POP_data_s* data);

// The navigator's classification library root whose folder item has the class
// id as path id; null for an empty id, without navigator or match.
ZEV::ToolingUI::KRUNAVClassificationRootNode* KRUNAV_get_classification_root_node(
    const ZEV::UString& classId, ZEV::ToolingUI::KRUNAVNavBase* navigator);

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

// A member's context menu as the user gets it: the item's rows (taken and freed
// here; null is allowed) become a popup whose entries run the item's commands,
// the item adds its favourites cascade, and the popup is shown at the point in
// the window. The popup owns the entries' data. Nothing is shown when no entry
// is left or the point's x is -1.
void KRUNAV__show_item_popup(ZEV::ToolingUI::MemberViewApp* view, ZEV::ToolingUI::MemberViewItem* item,
                             MemberView_cell_t cell, TL_menu_entry_s* rows, void* window, int x, int y);
// A popup entry owning data: the data goes with the list (the first entry holds it).
void KRUNAV__give_popup_data(DYN_POP_manager_list_s* list, void* data, void (*free_data)(void*));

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
