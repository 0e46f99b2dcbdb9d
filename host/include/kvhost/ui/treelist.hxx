// The host tree list: tree lists with items, cells and columns, the tree
// manager that shows one in the navigator pane, and the application and node
// classes that the navigator, its nodes and the table mode derive from.
//
// Headless: a tree list is an in-memory tree. Tree lists, items and managers
// are handles (never dereferenced): a handle used after its tree list, item or
// manager is gone is refused with a log line and the call's empty answer.
// Items are unique across all tree lists, so an item of another tree list is
// refused too. A tree list a manager made is under undo with its manager (see
// KVTL_create_tree_manager); other tree lists are left alone by undo.
//
// Nodes and applications are object-model objects, held by tag: a node deleted
// while its item stays in the tree simply leaves the item without a node.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <kvhost/core/om.hxx>

// Records owned by the tree-list component; callers only hold pointers to them.
struct KVTL_tree_list_manager;   // makes a tree list and shows it in the navigator pane
struct TL_tree_list;             // one tree list
struct TL_item_s;                // one item (row) of a tree list
struct TL_menu_entry_s;          // one row of a context menu (kvhost/ui/menu.hxx)

inline constexpr TL_item_s* TL_null_item = nullptr;

// Special item values for insertion (also accepted as the negative ints
// -65536, -65535, -65534, -65533 cast to a pointer).
inline TL_item_s* const TL_root_level = reinterpret_cast<TL_item_s*>(std::uintptr_t{0xFFFF0000u});
inline TL_item_s* const TL_first_item = reinterpret_cast<TL_item_s*>(std::uintptr_t{0xFFFF0001u});
inline TL_item_s* const TL_last_item = reinterpret_cast<TL_item_s*>(std::uintptr_t{0xFFFF0002u});
inline TL_item_s* const TL_sorted_item = reinterpret_cast<TL_item_s*>(std::uintptr_t{0xFFFF0003u});

// Item state. The flag bits are asked and set under a mask; the state image
// is a number of its own, asked and set with exactly the mask TL_state_image.
enum : unsigned {
    TL_state_selected = 2,
    TL_state_expanded = 32,
    TL_state_expanded_before = 64,   // the item's children have been made (OnExpand ran)
    TL_state_image = 0xF000,
};

// Expansion requests.
enum TL_expand_request_t { TL_collapse = 1, TL_expand = 2, TL_toggle = 3 };

// Drop sites a node offers (IsValidDropSite) and drop operations (OnDrop).
enum : int {
    TL_drop_none = 0,
    TL_drop_on = 8,
    TL_drop_above = 16,
    TL_drop_below = 32,
};

// Notification codes of KVTL_tree_list_application::OnNotify (data: the tree list).
enum TL_notify_code_t { TL_notify_selection_changed = 1 };

// What an external drag out of a tree list carries; none starts no drag.
enum DDM_droptype_t : int { DDM_droptype_none = 0 };

// A cell: an item and a tree-list column (0 is the first column).
struct TL_cell_t {
    TL_item_s* item = TL_null_item;
    int column = 0;
};
// A point in the tree list's window; x -1 means "no point".
struct TL_point_t {
    int x = 0;
    int y = 0;
};

// Sorts two items of a column: negative when the first goes before the second.
typedef int (*TL_sort_fn_t)(TL_tree_list* tree, int column, TL_item_s* first, TL_item_s* second);

// A column's format. `mask` says which fields are asked or set.
enum : unsigned {
    TL_column_title = 0x01,
    TL_column_type = 0x02,
    TL_column_width = 0x04,
    TL_column_shown = 0x08,
    TL_column_sort_direction = 0x10,
    TL_column_sortable = 0x20,
    TL_column_comparator = 0x40,
    TL_column_position = 0x80,
    TL_column_display_icon = 0x100,
    TL_column_all = 0x1FF,
};
struct TL_column_format_s {
    uint32_t mask = 0;                 // 0
    const char* title = nullptr;       // 8: asked, the tree list's own text (valid until the title changes)
    int type = 0;                      // 16
    int width = 0;                     // 20
    int position = 0;                  // 24: the column's index
    unsigned char sort_direction = 0;  // 28: 0 not sorted, 1 ascending, 2 descending
    unsigned char sortable = 0;        // 29
    unsigned char shown = 0;           // 30
    TL_sort_fn_t comparator = nullptr; // 32
    unsigned char display_icon = 0;    // 40
};
static_assert(offsetof(TL_column_format_s, title) == 8);
static_assert(offsetof(TL_column_format_s, sort_direction) == 28);
static_assert(offsetof(TL_column_format_s, comparator) == 32);
static_assert(offsetof(TL_column_format_s, display_icon) == 40);

// The tree option record the application hands the tree list (kept as given).
struct TL_tree_options_s {
    unsigned char bytes[64] = {};
};

// A node's answer when in-place editing of a cell starts:
//   None      no editing (the null answer)
//   ShownText edit the text the cell shows (the answer 1)
//   Text      edit this text instead
struct TL_begin_edit_answer {
    enum Kind { NoEdit = 0, EditShownText = 1, EditText };
    Kind kind = NoEdit;
    std::string text;   // EditText only
    static TL_begin_edit_answer None() { return {}; }
    static TL_begin_edit_answer ShownText() { return {EditShownText, {}}; }
    // A null text edits the shown text.
    static TL_begin_edit_answer Text(const char* text) {
        return text ? TL_begin_edit_answer{EditText, text} : ShownText();
    }
};
// A node's answer when in-place editing ends:
//   KeepOld    the cell keeps its old text (the answer 2)
//   TakeTyped  the cell shows the typed text (the answer 3)
//   ShowText   the cell shows this text
struct TL_end_edit_answer {
    enum Kind { KeepOldText = 2, TakeTypedText = 3, ShowGivenText };
    Kind kind = KeepOldText;
    std::string text;   // ShowGivenText only
    static TL_end_edit_answer KeepOld() { return {}; }
    static TL_end_edit_answer TakeTyped() { return {TakeTypedText, {}}; }
    // A null text keeps the old text.
    static TL_end_edit_answer Show(const char* text) {
        return text ? TL_end_edit_answer{ShowGivenText, text} : KeepOld();
    }
};

namespace ZEV {

class KVTL_node;

// Object-model bases of the tree list. None of them has teardown of its own:
// subclass cascades go straight on to OM::MethodicObject.
class TL_tree_list_application : public OM::MethodicObject {
public:
    static int ThisClassId;
};

// The application of a tree list: it answers for the tree list's background
// (no item) and for drops. Every hook has a neutral default.
class KVTL_tree_list_application : public TL_tree_list_application {
public:
    static int ThisClassId;

    virtual bool OnNotify(int code, void* data);
    // Menu of the background; the tree list hands it back through FreeMenu.
    virtual TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point);
    virtual void OnMenuCommand(TL_tree_list* tree, TL_cell_t cell, int id, void* data);
    virtual void FreeMenu(TL_menu_entry_s* menu);
    // Items dropped on the target cell with the drop operation (TL_drop_*); true when handled.
    virtual bool OnDrop(TL_tree_list* tree, int count, TL_item_s** items, int keyState, TL_cell_t target,
                        int operation, int second, void* data);
    // A drag out of the tree list: the formats and data it carries (host allocations).
    virtual DDM_droptype_t OnExtDragStart(TL_tree_list* tree, int count, TL_item_s** items, long column, int* n,
                                          char*** formats, int** sizes, void*** data);
    virtual const char* Identifier();   // the class name
    virtual const char* LongName();     // Identifier()
    virtual const char* ShortName();    // Identifier()
};

class TL_tree_list_item : public OM::MethodicObject {
public:
    static int ThisClassId;
};

// A node standing in a tree-list item. The tree list calls these hooks; every
// one has a neutral default (no children, no menu, no editing, no drop).
// Texts a node hands out (tooltip, state icon) are host allocations the tree
// list frees with SM_free.
class KVTL_node : public TL_tree_list_item {
public:
    static int ThisClassId;

    // Asked while the tree list does not know yet (TL_set_item_has_children not called).
    virtual bool ItemHasChildren();
    // Right after the item is placed.
    virtual void OnInsertIntoTree(TL_tree_list* tree, TL_item_s* item);
    // Right before the item leaves (its children have already left).
    virtual void OnRemoveFromTree(TL_tree_list* tree, TL_item_s* item);
    // The first expansion, or a first-child query that loads, of an item
    // without TL_state_expanded_before: make the children.
    virtual void OnExpand(TL_tree_list* tree, TL_item_s* item);
    // After the item's flag bits changed.
    virtual void OnStateChange(TL_tree_list* tree, TL_item_s* item, unsigned oldState, unsigned newState);
    virtual void OnSelected(TL_tree_list* tree, TL_cell_t cell, bool selected);
    // A double click.
    virtual void OnDefaultAction(TL_tree_list* tree, TL_cell_t cell);
    virtual TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point);
    virtual void OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data);
    // Non-zero when the item may be dragged.
    virtual int IsDragAllowed(TL_tree_list* tree, TL_cell_t cell);
    // The drop operations (TL_drop_*) allowed for the dragged cell on the target.
    virtual int IsValidDropSite(TL_tree_list* tree, TL_cell_t target, TL_cell_t dragged);
    // A drop on this node that the application did not handle.
    virtual void OnDrop(TL_tree_list* tree, TL_cell_t target, int count, TL_item_s** items, int operation);
    virtual void FreeMenu(TL_menu_entry_s* menu);
    virtual TL_begin_edit_answer OnBeginLabelEdit(TL_tree_list* tree, TL_cell_t cell);
    virtual TL_end_edit_answer OnEndLabelEdit(TL_tree_list* tree, TL_cell_t cell, const char* newText);
    virtual char* GetTooltipText(TL_tree_list* tree, TL_cell_t cell);
    // The icon of a state image number set on the node's item.
    virtual char* GetStateIconName(int state);
};

}  // namespace ZEV

// ---- the framework -----------------------------------------------------------

// Once before the first tree manager; a repeat does nothing.
void TL_schema_initialize();
void TL_initialize();

// A manager with a new tree list whose application is app; the tree list must be
// initialised (internal error otherwise). The manager is an object of the object
// model: before the manager or its tree list changes (items, their state, texts
// and icons, columns, the current cell) its state is logged once per mark, so undo
// puts both back as they were at the mark, without node hooks. Open context menus
// and label edits are not undone (one whose item went is closed).
KVTL_tree_list_manager* KVTL_create_tree_manager(ZEV::KVTL_tree_list_application* app);
// The tree list the manager made.
TL_tree_list* KVTL_ask_tree_list(KVTL_tree_list_manager* manager);
// The tree list shown in the manager's pane (one at a time).
bool KVTL_attach_tree_list(KVTL_tree_list_manager* manager, TL_tree_list* tree);
void KVTL_detach_tree_list(KVTL_tree_list_manager* manager);
TL_tree_list* KVTL_ask_attached_tree_list(KVTL_tree_list_manager* manager);
// Shows or hides the navigator pane.
void KVTL_set_visibility(KVTL_tree_list_manager* manager, bool visible);
bool KVTL_ask_visibility(KVTL_tree_list_manager* manager);
// Ends the manager; the tree list it made goes with it, its items removed as
// by TL_remove_item (node hooks run).
void KVTL_release_tree_manager(KVTL_tree_list_manager* manager);
// Redraw is suspended until the current user action is done (recorded).
void KVTL_prevent_redraw(TL_tree_list* tree);
// The application that records macros of the tree list (recorded only).
void KVTL_set_macro_handler(TL_tree_list* tree, ZEV::KVTL_tree_list_application* app);

// ---- a tree list ---------------------------------------------------------------

ZEV::KVTL_tree_list_application* TL_ask_application(TL_tree_list* tree);
void TL_set_application(TL_tree_list* tree, ZEV::KVTL_tree_list_application* app);
void TL_set_tree_options(TL_tree_list* tree, const TL_tree_options_s* options);
void TL_set_redraw(TL_tree_list* tree, bool on);

// Where an item goes: under a parent item, or at the root level.
class TL_parent {
public:
    // An item, or TL_root_level (also as -65536).
    TL_parent(TL_item_s* item);
    static TL_parent RootLevel() { return TL_parent(TL_root_level); }
    bool IsRootLevel() const { return m_root; }
    TL_item_s* Item() const { return m_item; }   // null at the root level
private:
    TL_item_s* m_item = TL_null_item;
    bool m_root = false;
};
// Where among the parent's children: after an item, first, last, or in the
// order of the sorted column (last when no column is sorted).
class TL_after {
public:
    enum Kind { AfterItem, First, Last, Sorted };
    // An item, or TL_first_item, TL_last_item, TL_sorted_item (also as -65535, -65534, -65533).
    TL_after(TL_item_s* item);
    static TL_after MakeFirst() { return TL_after(TL_first_item); }
    static TL_after MakeLast() { return TL_after(TL_last_item); }
    static TL_after MakeSorted() { return TL_after(TL_sorted_item); }
    Kind GetKind() const { return m_kind; }
    TL_item_s* Item() const { return m_item; }   // AfterItem only
private:
    TL_item_s* m_item = TL_null_item;
    Kind m_kind = AfterItem;
};

// Inserts a new item for the node (null: an item without node) and calls the
// node's OnInsertIntoTree. Null when the tree list, the parent or the after
// item is unknown, the after item is not a child of the parent, or the node
// already stands in an item.
TL_item_s* TL_insert_item(TL_tree_list* tree, ZEV::KVTL_node* node, TL_parent parent, TL_after after);
// Removes the item with its whole subtree. Hooks run children first, depth
// first in sibling order, then the item itself; each item is still in the tree
// during its own OnRemoveFromTree. Items leave the selection without selection
// hooks. False for an unknown item or one already being removed.
bool TL_remove_item(TL_tree_list* tree, TL_item_s* item);
bool TL_is_valid_item(TL_tree_list* tree, TL_item_s* item);

TL_item_s* TL_ask_first_root_item(TL_tree_list* tree);
// With load, an item whose children were never made (TL_state_expanded_before
// clear) but which may have some gets them first (the node's OnExpand).
TL_item_s* TL_ask_first_child(TL_tree_list* tree, TL_item_s* item, bool load);
TL_item_s* TL_ask_next_sibling(TL_tree_list* tree, TL_item_s* item);
TL_item_s* TL_ask_previous_sibling(TL_tree_list* tree, TL_item_s* item);
TL_item_s* TL_ask_parent_item(TL_tree_list* tree, TL_item_s* item);   // null at the root level
ZEV::KVTL_node* TL_ask_node_of_item(TL_tree_list* tree, TL_item_s* item);

// Selects the item as the only selected one (others are deselected first), or
// deselects it. Each change calls the node's OnSelected; a change notifies the
// application (TL_notify_selection_changed). Selecting a selected item changes nothing.
bool TL_select_item(TL_tree_list* tree, TL_item_s* item, bool select);
void TL_clear_selection(TL_tree_list* tree);
// Selected items in tree order.
TL_item_s* TL_ask_selected_item(TL_tree_list* tree);
TL_item_s* TL_ask_next_selected_item(TL_tree_list* tree, TL_item_s* item);
// An SM_alloc array (null when none) the caller frees with SM_free.
void TL_ask_selected_items(TL_tree_list* tree, int* count, TL_item_s*** items);

// Expansion request 1 collapse, 2 expand, 3 toggle. Expanding an item that has
// children sets TL_state_expanded; the first time (TL_state_expanded_before
// clear) it sets that bit and calls the node's OnExpand before. Collapsing
// clears TL_state_expanded only. An item without children does not expand.
bool TL_expand_item(TL_tree_list* tree, TL_item_s* item, int request);
// Flag bits under mask, or with mask TL_state_image the state image number.
unsigned TL_ask_item_state(TL_tree_list* tree, TL_item_s* item, unsigned mask);
// Sets the flag bits under mask to value, without selection or expansion hooks
// (OnStateChange runs); with mask TL_state_image sets the state image, whose
// icon the node names (GetStateIconName). A mask mixing both is refused.
bool TL_set_item_state(TL_tree_list* tree, TL_item_s* item, unsigned mask, unsigned value);
void TL_set_item_has_children(TL_tree_list* tree, TL_item_s* item, bool hasChildren);
// True with child items; else what was set; else the node's ItemHasChildren.
bool TL_ask_item_has_children(TL_tree_list* tree, TL_item_s* item);

bool TL_set_cell_text(TL_tree_list* tree, TL_cell_t cell, const char* text);   // null: empty
std::string TL_ask_cell_text(TL_tree_list* tree, TL_cell_t cell);
bool TL_set_cell_icons(TL_tree_list* tree, TL_cell_t cell, const char* icon, const char* selectedIcon);
bool TL_set_item_icons(TL_tree_list* tree, TL_item_s* item, const char* icon, const char* selectedIcon);
bool TL_set_item_color(TL_tree_list* tree, TL_item_s* item, const char* color);

// Adds a column after position (-1: first) and answers its index, -1 on failure.
int TL_add_column(TL_tree_list* tree, const char* title, int type, int width, int position);
int TL_ask_column_count(TL_tree_list* tree);
// Fills the fields of format->mask.
bool TL_ask_column_format(TL_tree_list* tree, int column, TL_column_format_s* format);
// Sets the fields of format->mask (the title is copied; position is ignored).
bool TL_set_column_format(TL_tree_list* tree, int column, const TL_column_format_s* format);

// The current cell; the request is kept as given.
bool TL_set_current_cell(TL_tree_list* tree, TL_cell_t cell, int request);
TL_cell_t TL_ask_current_cell(TL_tree_list* tree);   // no item when none
// Brings the cell into view (recorded).
bool TL_show_cell(TL_tree_list* tree, TL_cell_t cell);
// Starts in-place editing: asks the node (OnBeginLabelEdit); true when an edit is
// open, which the user then finishes (kvhost::treelist::FinishLabelEdit).
bool TL_edit_label(TL_tree_list* tree, TL_cell_t cell);

// ---- acting as the user, and what tests look at -------------------------------

namespace kvhost::treelist {

// A tree list not made by a manager (the member view's table, dialogs, tests).
TL_tree_list* CreateTreeList(ZEV::KVTL_tree_list_application* app = nullptr);
// What the navigator pane shows: the tree list attached to the visible tree
// manager (the latest made when several are visible); null when none is shown.
TL_tree_list* ShownTreeList();
// Removes every root item as TL_remove_item does, then forgets the tree list.
void DestroyTreeList(TL_tree_list* tree);
bool IsTreeList(TL_tree_list* tree);

// A click on an item: alone, or added to the selection (add) / taken out of it
// when already selected.
bool UserSelect(TL_tree_list* tree, TL_item_s* item, bool add = false);
// A click on the expand button (request as TL_expand_item).
bool UserExpand(TL_tree_list* tree, TL_item_s* item, int request);
// A double click.
bool UserDefaultAction(TL_tree_list* tree, TL_cell_t cell);
// A click on a column title: that column sorts (direction 1 or 2) with its
// comparator, every other column is unsorted; each sibling list is reordered.
bool UserSortColumn(TL_tree_list* tree, int column, int direction);

// In-place editing.
struct LabelEdit {
    bool open = false;
    TL_cell_t cell;
    std::string text;   // the text offered for editing
};
LabelEdit PendingLabelEdit(TL_tree_list* tree);
struct LabelEditResult {
    bool edited = false;       // an edit was open and the node was asked
    TL_end_edit_answer answer;
    std::string shown;         // the cell text afterwards
};
// The user types text and confirms: the node's OnEndLabelEdit decides the cell text.
LabelEditResult FinishLabelEdit(TL_tree_list* tree, const char* typed);
// Begin (TL_edit_label) and finish in one.
LabelEditResult EditLabel(TL_tree_list* tree, TL_cell_t cell, const char* typed);

// Context menu of a cell's node, or of the application for a cell without item.
// The rows stay open (recorded) until closed or a command is chosen; opening
// another menu closes the open one.
TL_menu_entry_s* OpenContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point = {});
TL_menu_entry_s* OpenMenuRows(TL_tree_list* tree);   // null when none is open
// Hands the rows back to their owner's FreeMenu.
void CloseContextMenu(TL_tree_list* tree);
// The user picks the command: an item row of the open menu (or of a sub-menu)
// that is neither greyed (state 16) nor unavailable (64). Closes the menu, then
// runs the command on its owner. False, with the menu left open, when the row
// cannot be picked; false when no menu is open.
bool ChooseMenuCommand(TL_tree_list* tree, int id);
// Runs a command on the cell's node (or the application without item) directly.
bool RunCommand(TL_tree_list* tree, TL_cell_t cell, int id);

// Drags the items onto the target: every dragged node must allow the drag and
// the target node must offer the operation for each; then the application's
// OnDrop, and when it answers false the target node's OnDrop. True when dropped.
bool UserDrop(TL_tree_list* tree, const std::vector<TL_item_s*>& items, TL_cell_t target, int operation);
// The node's tooltip of the cell ("" without).
std::string Tooltip(TL_tree_list* tree, TL_cell_t cell);

// One line per item in tree order: two spaces per depth, '+' collapsed with
// children, '-' expanded, '.' no children, a space, the text of column 0.
std::string Dump(TL_tree_list* tree);

// What the tree list was told, for checks.
struct ItemLook {
    std::string icon, selectedIcon, color;
    int stateImage = 0;
    std::string stateIcon;                                 // the node's name for the state image
    std::vector<std::pair<int, std::string>> cellIcons;   // (column, icon) of cells with an icon
};
ItemLook LookOf(TL_tree_list* tree, TL_item_s* item);
int ItemCount(TL_tree_list* tree);
int RedrawPreventions(TL_tree_list* tree);
bool RedrawOn(TL_tree_list* tree);
ZEV::KVTL_tree_list_application* MacroHandler(TL_tree_list* tree);
TL_tree_options_s TreeOptions(TL_tree_list* tree);
int CurrentCellRequest(TL_tree_list* tree);
TL_cell_t ShownCell(TL_tree_list* tree);   // the last TL_show_cell
bool IsInitialized();                      // TL_schema_initialize and TL_initialize ran
int InitializeCalls();                     // TL_initialize calls, repeats included

// Forgets every tree list and manager without node hooks, and the initialisation.
void Reset();

}  // namespace kvhost::treelist
