// Context-menu tables: joining, shortening, marking, counting and freeing them.
//
// A table built for a menu (by the host's NAV_create_translated_menu or by
// KRUNAV_insert_menu_items) owns, in every row before its end row, the label of
// an item or cascade row, the icon, the further text and the sub-menu; the three
// free functions free exactly that, so a built table may go to any of them.
// Tables laid out with literal texts are never freed or edited, only copied.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/reuse/designlib.hxx>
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
// "SHOW_FILTER": whether fastener configurations with missing parts are left out
// (1 when never stored).
int KRUNAV_get_show_fastener_assembly_filter_status();
void KRUNAV_set_show_fastener_assembly_filter_status(int show);
// The customer default "KRU_QRV_REPLACEMENT_WITH_REFERENCE", read once: true for
// its first option (0, also when unset).
bool KRU_ask_replace_component_with_reference_in_customer_defaults();
// Lets the next ask read the customer default again.
void KRUNAV__reset_replace_component_default_for_tests();

// ---- the menu-bar buttons ------------------------------------------------------------

namespace ZEV::Tooling {
class ReuseLibraryRootNodeEntryCollection;
}

// Command ids of the menu-bar buttons.
enum KRUNAV_button_id : int {
    KRUNAV_BUTTON_COLLAPSE_ALL = 56367,
    KRUNAV_BUTTON_EXPAND_ALL = 56368,
    KRUNAV_BUTTON_EDIT_COMP = 56369,
    KRUNAV_BUTTON_CONFIG = 56371,
    KRUNAV_BUTTON_CUSTOMIZATION = 56372,
    KRUNAV_BUTTON_FASTENER_REMOVE_NODE = 56373,
    KRUNAV_BUTTON_FASTENER = 56374,
    KRUNAV_BUTTON_DEFINE_REUSABLE_OBJECT = 56376,
    KRUNAV_BUTTON_DEFINE_2D_SECTION = 56377,
    KRUNAV_BUTTON_TARVEL_EXPORT = 56378,
    KRUNAV_BUTTON_TARVEL_IMPORT = 56379,
    KRUNAV_BUTTON_POCKET = 56380,
    KRUNAV_BUTTON_LIBRARY_MANAGEMENT = 56381,
    KRUNAV_BUTTON_DEFINE_POSITIONING_FEATURE = 56430,
    KRUNAV_BUTTON_EDIT_COMP_FOR_GW = 56437,
    KRUNAV_BUTTON_LIBRARY_FIND_REUSE_ITEM = 56440,
};

// Host message codes of the export and import buttons in another application.
enum KRUNAV_button_code : int {
    KRUNAV_TARVEL_EXPORT_WRONG_APPLICATION = 3860023,
    KRUNAV_TARVEL_IMPORT_WRONG_APPLICATION = 3860024,
};

extern "C" {
// Registers the 16 menu-bar buttons, the creation of the invisible Edit Reusable
// Component button once the menu bar is loaded, and the visibility states.
void UI_KRU_register_buttons();
}
// The menu bar's post-load callback: the invisible button "UI_KRU_EDIT_COMP_FOR_GW".
void UI_KRU__create_edit_comp_for_gw_button(int data);

// The design library's operations (nothing, false, without the library).
void KRUNAV_edit_kru_comp(tag_t occurrence);
bool KRUNAV_GetEditReusableComponentWithSpecial();
void KRUNAV_SetEditReusableComponentWithSpecial(bool on);
void KRUNAV_add_custom_action_callback_to_edit_reusable_component(TESSALOR_custom_action_fn_t fn);

// The libraries a reusable object may be defined into (the caller deletes the
// collection): the folder libraries of this run environment (managed or native,
// or both), without the stamping-die and fastener configuration libraries.
ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* KRUNAV__ask_define_target_libraries();
