// Context-menu tables: joining, shortening, marking, counting and freeing them.
//
// A table built for a menu (by the host's NAV_create_translated_menu or by
// KRUNAV_insert_menu_items) owns, in every row before its end row, the label of
// an item or cascade row, the icon, the further text and the sub-menu; the three
// free functions free exactly that, so a built table may go to any of them.
// Tables laid out with literal texts are never freed or edited, only copied.
#pragma once
#include <kvhost/ui/menu.hxx>

// Appends copies of the rows of `rows` (its end row included) to `menu` and
// answers the grown table, which replaces `menu` (its old address is invalid).
// Null `menu` gives a new table; null `rows` answers `menu` unchanged. The copies
// own their texts and sub-menus, so `rows` stays with the caller. `position` is
// not used. A table without an end row is refused: `menu` comes back unchanged.
TL_menu_entry_s* KRUNAV_insert_menu_items(TL_menu_entry_s* menu, const TL_menu_entry_s* rows, int position);

// Removes the occurrence-th row (from 1) of the top table whose id is `id`,
// freeing what that row owns and moving the following rows up one place; the
// allocation keeps its size. Nothing happens when the count is never reached or
// reaches the end row.
void KRUNAV_delete_menu_item(TL_menu_entry_s* menu, int id, int occurrence);

// Rows of the top table including its end row; 0 for null or a table without
// an end row.
int KRUNAV_count_menu_entries(const TL_menu_entry_s* table);

// Free a built table with everything it owns; null is allowed. The three are
// one operation kept under the names their callers use.
void KRUNAV_free_menu_entries(TL_menu_entry_s* table);
void KRUNAV_free_menu(TL_menu_entry_s* table);
void KRUNAV_free_menu_contents(TL_menu_entry_s* table);

// Adds `bits` to the state of every row with command id `id`, in the table and
// in all of its sub-menus (a command after a cascade can be disabled too).
void KRUNAV__set_menu_item_state(TL_menu_entry_s* menu, int id, int bits);
// The same with the unavailable bit (64).
void KRUNAV__mark_menu_item_unavailable(TL_menu_entry_s* menu, int id);

// ---- menu-bar actions and the navigator's registry switches ----------------------

// The Collapse All and Expand All buttons: with a navigator as client data they
// collapse or expand its tree (Expand All shows "Expanding..." meanwhile); pressed
// on the menu bar they have none and do nothing.
void KRUNAV_collapse_all_action(int button, void* navigator, void* info);
void KRUNAV_expand_all_action(int button, void* navigator, void* info);

// "SHOW_CLASSIFICATION" of the navigator's registry key: whether classification
// libraries are shown (1 when never stored).
int KRUNAV_get_show_classification_status();
void KRUNAV_set_show_classification_status(int show);
// "SHOW_FILTER" of the navigator's registry key: whether fastener assembly
// configurations with missing parts are filtered out (1 when absent).
int KRUNAV_get_show_fastener_assembly_filter_status();
void KRUNAV_set_show_fastener_assembly_filter_status(int show);
