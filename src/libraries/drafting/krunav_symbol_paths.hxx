// Shared pieces of the custom symbol library: its command ids and menu flags, the
// menu helpers of its folder nodes, and the guards that keep file changes inside a
// symbol library folder.
#pragma once
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_types.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/treelist.hxx>

#include <initializer_list>
#include <memory>
#include <string>

namespace ZEV::ToolingUI {
class MemberViewItem;

inline constexpr int KRUNAV_SYMBOL_CMD_DEFINE = 56340;
inline constexpr int KRUNAV_SYMBOL_CMD_INSERT = 56346;
inline constexpr int KRUNAV_SYMBOL_CMD_EDIT_FOLDER = 56355;
inline constexpr int KRUNAV_SYMBOL_CMD_RENAME = 56356;
inline constexpr int KRUNAV_SYMBOL_CMD_DELETE = 56357;
inline constexpr int KRUNAV_SYMBOL_CMD_EDIT = 56358;
inline constexpr int KRUNAV_SYMBOL_CMD_EDIT_ICON = 56359;
inline constexpr int KRUNAV_SYMBOL_CMD_IMPORT_SYMBOL = 56382;
inline constexpr int KRUNAV_SYMBOL_CMD_IMPORT_BLOCK = 56383;
inline constexpr int KRUNAV_SYMBOL_CMD_FROM_CATALOG = 56385;
// Row flags of the symbol menus: hidden, shown unavailable.
inline constexpr int KRUNAV_SYMBOL_MENU_HIDE = 192;
inline constexpr int KRUNAV_SYMBOL_MENU_GREY = 144;

void KRUNAV__symbol_menu_hide(TL_menu_entry_s* menu, std::initializer_list<int> ids);
void KRUNAV__symbol_menu_grey(TL_menu_entry_s* menu, std::initializer_list<int> ids);
// Without a work part nothing can be made, renamed or removed: hides those rows.
void KRUNAV__symbol_hide_without_work_part(TL_menu_entry_s* menu);
// Appends the base node's rows, less hideInBase, to own and frees the base rows.
TL_menu_entry_s* KRUNAV__symbol_add_base_rows(TL_menu_entry_s* own, TL_menu_entry_s* base,
                                              std::initializer_list<int> hideInBase);
// The drag record that Insert drops for a symbol item: the item's own, naming partName.
std::unique_ptr<KRUNAV_drag_data_s> KRUNAV__symbol_insert_record(MemberViewItem* item, const std::string& partName);
// "Build by Index Data" by the index rule: a toggle for an indexed library, else
// checked for a row showing the index state, hidden otherwise.
void KRUNAV__symbol_index_rule(TL_menu_entry_s* menu, MemberViewItem* item, TL_tree_list* tree, TL_item_s* row);
// The symbol folder menu rows (translated); the caller frees them.
TL_menu_entry_s* KRUNAV__symbol_folder_rows();
// Selects the clicked row; whether a folder menu may be shown for the object
// (event loop in context 1, no navigator dialog, object of the class or below).
bool KRUNAV__symbol_menu_allowed(TL_tree_list* tree, TL_cell_t cell, ZEV::OM::Object* object, int folderClass);

// The library folder item the item belongs to: the one just below the library root.
MemberViewItem* KRUNAV__symbol_library_of(MemberViewItem* item);
// Whether path may change for the item: contents true for a folder receiving
// entries (the library folder or below it), false for an entry that changes
// itself (strictly below it, a link judged where the link is). Real paths are
// compared; an item without a library folder on disk is refused. A refusal logs.
bool KRUNAV__symbol_path_inside_library(MemberViewItem* item, const std::string& path, bool contents);
bool KRUNAV__symbol_is_link(const std::string& path);
// Byte compare after one case fold of both (UTF-8 aware).
bool KRUNAV__symbol_same_ignoring_case(const std::string& a, const std::string& b);
// Removes the folder item's directory: a link (or the shortcut that led to it) goes
// as the link, never its target; otherwise the tree. 0 on success.
int KRUNAV__symbol_delete_folder_entry(MemberViewItem* item);

class KRUNAVNode;
// New Folder gets the folder item and node of the caller's kind (makeItem,
// makeNode) as its new node before run does the work; a folder that was not made
// takes them away again. Other operations run as they are.
template <class MakeItem, class MakeNode, class Run>
bool KRUNAV__symbol_new_folder_operation(int operation, KRUNAVNode** newNode, MakeItem makeItem, MakeNode makeNode,
                                         Run run) {
    if (operation != KRUNAV_CMD_NEW_FOLDER) return run();
    auto* item = makeItem();
    item->SetRuleType(KRUNAV_ROOT_NODE_CUSTOM_SYMBOL);
    auto* node = makeNode();
    node->SetObject(item);
    if (newNode) *newNode = node;
    const bool done = run();
    if (!done) {
        if (newNode) *newNode = nullptr;
        ZEV::OM::OM_delete_object(node);
        ZEV::OM::OM_delete_object(item);
    }
    return done;
}

}  // namespace ZEV::ToolingUI
