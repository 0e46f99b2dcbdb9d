// Dynamic popup menus of the host: the lists a library fills for a context menu,
// and the host's add-to-location menu that offers "place a button for this" entries.
//
// A list owns its items, an item owns its texts (persistent host copies), its
// sub-list and its owned data; DYN_POP_free_list frees the lot. Client data and
// user data belong to whoever put them there.
#pragma once
#include <string>
#include <vector>

struct DYN_POP_item_s;
struct DYN_POP_manager_list_s;

// What a callback receives about the chosen entry.
struct DYN_POP_data_s {
    DYN_POP_item_s* item;
    DYN_POP_manager_list_s* list;   // the list that holds the entry
};

using DYN_POP_callback_t = void (*)(int reason, void* clientData, DYN_POP_data_s* data);

// Item types.
enum : int {
    DYN_POP_ITEM_TOGGLE = 0,
    DYN_POP_ITEM_COMMAND = 1,
    DYN_POP_ITEM_SEPARATOR = 2,
    DYN_POP_ITEM_CASCADE = 3,
};

// State bits.
enum : int {
    DYN_POP_STATE_TOGGLE_ON = 1,
    DYN_POP_STATE_TOGGLE_OFF = 2,
    DYN_POP_STATE_INSENSITIVE = 4,
    DYN_POP_STATE_HIDDEN = 8,
    DYN_POP_STATE_NORMAL = 16,
    DYN_POP_STATE_DEFAULT = 0x20,
    DYN_POP_STATE_0x40 = 0x40,
};

// The value of the mode field the host expects for entries made by a library.
inline constexpr int DYN_POP_MODE_LIBRARY = 2;

struct DYN_POP_item_s {
    char* name;    // id text: the command id in decimal
    char* label;
    char* icon;
    DYN_POP_callback_t callback;
    void* client_data;
    int item_type;
    int state;
    void* user_data;
    int mode;
    DYN_POP_manager_list_s* sub_list;   // the cascade's entries (cascades only)
    // Data the item owns, freed with it by free_owned_data (both may be null).
    void* owned_data;
    void (*free_owned_data)(void*);
};

struct DYN_POP_manager_list_s {
    std::vector<DYN_POP_item_s*> items;
    DYN_POP_item_s* default_item = nullptr;
};

// A new empty list; DYN_POP_free_list frees it.
DYN_POP_manager_list_s* DYN_POP_init_list();
// Frees the list, its items and their sub-lists; null is allowed.
void DYN_POP_free_list(DYN_POP_manager_list_s* list);
// A new item with every field empty (type command, state normal); it belongs to
// the list it is added to, or to DYN_POP_free_item.
DYN_POP_item_s* DYN_POP_init_item();
void DYN_POP_free_item(DYN_POP_item_s* item);
// Position counts from 1: the item becomes the position-th entry; -1, 0 or a
// position past the end appends. A null list or item changes nothing (a null
// list frees the item, so it is not lost).
void DYN_POP_add_item(DYN_POP_manager_list_s* list, DYN_POP_item_s* item, int position);
// The same into a cascade's sub-list (made on first use).
void DYN_POP_add_cascade_subitem(DYN_POP_item_s* cascade, DYN_POP_item_s* item, int position);
// Entries of the list, hidden ones included; 0 for null.
int DYN_POP_count_items(const DYN_POP_manager_list_s* list);
// The n-th entry (from 1), or null.
DYN_POP_item_s* DYN_POP_ask_item(const DYN_POP_manager_list_s* list, int n);
// The position (from 1) of the first entry of the top list named name, 0 when none.
int DYN_POP_find_item(const DYN_POP_manager_list_s* list, const char* name);
// Runs the entry's callback as a click on it does: nothing for separators,
// cascades, hidden entries and entries without callback; false then.
bool DYN_POP_choose_item(DYN_POP_manager_list_s* list, DYN_POP_item_s* item);

// Shows the list as a popup menu at the point of the window (null: the screen).
// The host owns the list from here on and frees it when the popup closes: when
// another popup is shown, or the user picks an entry or closes it
// (kvhost::dynpop::ChooseShown, ClosePopup). A null list shows nothing.
void DYN_POP_show_menu(DYN_POP_manager_list_s* list, void* window, int x, int y);

namespace ZEV::UITools::Services {

// The host's add-to-location menu: entries that place a button for the thing the
// menu is about in one of the host's button locations. The button callback makes
// the button: it answers a new locale copy of the button's name (freed by the
// host) or null when it could not be made.
class AddToLocationMenu {
public:
    using ButtonCallback = char* (*)(int reason, void* clientData, DYN_POP_data_s* data);
    AddToLocationMenu(ButtonCallback callback, void* clientData);
    // One command entry per location into the sub-list of parent, or into the
    // list itself when parent is null; name is the button name already recorded
    // for the thing (empty: none yet).
    void AppendMenuEntries(DYN_POP_manager_list_s* menu, DYN_POP_item_s* parent, const std::string& name);

private:
    ButtonCallback m_callback;
    void* m_clientData;
};

}  // namespace ZEV::UITools::Services

namespace kvhost::dynpop {
// The host's button locations, in menu order; by default the one "Ribbon".
void SetLocations(const std::vector<std::string>& locations);
// Every AppendMenuEntries call: the button name it was given.
const std::vector<std::string>& AppendedNames();
// Buttons made through the entries: "location: name".
const std::vector<std::string>& PlacedButtons();
// The popup shown and not closed yet; null when none.
DYN_POP_manager_list_s* ShownPopup();
// The entry named name (the command id) of the shown popup or of its cascades;
// null when there is none.
DYN_POP_item_s* FindShown(const char* name);
// The user picks the entry: the popup closes (its list is freed) after the
// entry's callback ran. False, leaving the popup open, when the entry cannot be
// picked (hidden, greyed, a separator or cascade, no callback) or is not shown.
bool ChooseShown(DYN_POP_item_s* item);
// The popup closes without a pick.
void ClosePopup();
void Reset();
}  // namespace kvhost::dynpop
