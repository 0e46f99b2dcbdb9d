// Menu rows of the tree-list framework and the host's menu translation.
#pragma once
#include <cstddef>
#include <string>

// Row kinds.
enum : int {
    TL_MENU_ITEM = 1,
    TL_MENU_SEPARATOR = 2,
    TL_MENU_CASCADE = 4,   // opens the row's sub-menu
    TL_MENU_END = 5,       // ends a table
};

// Row state bits.
enum : int {
    TL_MENU_STATE_TOGGLE_ON = 1,
    TL_MENU_STATE_TOGGLE_OFF = 2,
    TL_MENU_STATE_DEFAULT = 4,
    TL_MENU_STATE_16 = 16,        // carried into dynamic popups
    TL_MENU_STATE_UNAVAILABLE = 64,
    TL_MENU_STATE_128 = 128,      // not carried into dynamic popups
    TL_MENU_STATE_256 = 256,      // carried into dynamic popups
};

// One row. A table is an array of rows ending with one TL_MENU_END row; a
// cascade's sub-menu is a table of its own. A table being laid out holds
// literal texts; a table made by NAV_create_translated_menu owns, in every row
// before its end row, the label of item and cascade rows, the icon, the further
// text and the sub-menu (all from the persistent allocator).
struct TL_menu_entry_s {
    int kind;
    int state;
    int id;                       // command id handed back when the row is chosen
    const char* further_text;
    const char* label;
    const char* icon;
    void* reserved;
    TL_menu_entry_s* sub_menu;
};

// Rows are read up to the first end row, and never more than this many in one
// table: a table without an end row is refused, not read without bound.
inline constexpr int TL_MENU_MAX_ROWS = 1024;
// Sub-menus deeper than this are refused (a table that contains itself).
inline constexpr int TL_MENU_MAX_DEPTH = 16;

// A heap copy of rows with translated UTF-8 labels, sub-menus copied the same
// way; the receiver frees it (see above for what it owns). The given table is
// not changed. Null, or a table without an end row, answers null.
TL_menu_entry_s* NAV_create_translated_menu(const TL_menu_entry_s* rows);
// A new copy of a locale text in UTF-8 (persistent != 0: from the persistent
// allocator); null stays null. The receiver frees it with SM_free.
char* NAV_convert_string_to_utf8(const char* text, int persistent);
// The translation of a menu label; it lives for the rest of the process and is
// not freed. Labels starting with "##" and two digits are answered unchanged.
const char* nat110(const char* text);

namespace kvhost::menu {
// When not empty, every label passed through nat110 (except "##NN" labels) also
// gets this prefix, so that tests see which labels were translated, and how often.
void SetTranslationMark(const std::string& mark);
// Back to plain translation.
void Reset();
}  // namespace kvhost::menu
