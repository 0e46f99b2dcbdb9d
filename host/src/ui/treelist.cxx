#include <kvhost/ui/treelist.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/core/sm.hxx>

#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <unordered_map>

namespace ZEV {

int TL_tree_list_application::ThisClassId = 0;
int KVTL_tree_list_application::ThisClassId = 0;
int TL_tree_list_item::ThisClassId = 0;
int KVTL_node::ThisClassId = 0;

namespace {
using kvhost::om::RegisterHostClass;
// Bases only: the tree list never makes these itself.
[[maybe_unused]] OM::ClassRegistrant* const s_registrants[] = {
    RegisterHostClass("ZEV::TL_tree_list_application", "ZEV::OM::MethodicObject",
                      &TL_tree_list_application::ThisClassId, nullptr, nullptr),
    RegisterHostClass("ZEV::KVTL_tree_list_application", "ZEV::TL_tree_list_application",
                      &KVTL_tree_list_application::ThisClassId, nullptr, nullptr),
    RegisterHostClass("ZEV::TL_tree_list_item", "ZEV::OM::MethodicObject", &TL_tree_list_item::ThisClassId,
                      nullptr, nullptr),
    RegisterHostClass("ZEV::KVTL_node", "ZEV::TL_tree_list_item", &KVTL_node::ThisClassId, nullptr, nullptr),
};
}  // namespace

// ---- neutral hooks -------------------------------------------------------------

bool KVTL_tree_list_application::OnNotify(int, void*) { return false; }
TL_menu_entry_s* KVTL_tree_list_application::GetContextMenu(TL_tree_list*, TL_cell_t, TL_point_t) {
    return nullptr;
}
void KVTL_tree_list_application::OnMenuCommand(TL_tree_list*, TL_cell_t, int, void*) {}
void KVTL_tree_list_application::FreeMenu(TL_menu_entry_s*) {}
bool KVTL_tree_list_application::OnDrop(TL_tree_list*, int, TL_item_s**, int, TL_cell_t, int, int, void*) {
    return false;
}
DDM_droptype_t KVTL_tree_list_application::OnExtDragStart(TL_tree_list*, int, TL_item_s**, long, int* n,
                                                          char*** formats, int** sizes, void*** data) {
    if (n) *n = 0;
    if (formats) *formats = nullptr;
    if (sizes) *sizes = nullptr;
    if (data) *data = nullptr;
    return DDM_droptype_none;
}
const char* KVTL_tree_list_application::Identifier() { return ClassName(); }
const char* KVTL_tree_list_application::LongName() { return Identifier(); }
const char* KVTL_tree_list_application::ShortName() { return Identifier(); }

bool KVTL_node::ItemHasChildren() { return false; }
void KVTL_node::OnInsertIntoTree(TL_tree_list*, TL_item_s*) {}
void KVTL_node::OnRemoveFromTree(TL_tree_list*, TL_item_s*) {}
void KVTL_node::OnExpand(TL_tree_list*, TL_item_s*) {}
void KVTL_node::OnStateChange(TL_tree_list*, TL_item_s*, unsigned, unsigned) {}
void KVTL_node::OnSelected(TL_tree_list*, TL_cell_t, bool) {}
void KVTL_node::OnDefaultAction(TL_tree_list*, TL_cell_t) {}
TL_menu_entry_s* KVTL_node::GetContextMenu(TL_tree_list*, TL_cell_t, TL_point_t) { return nullptr; }
void KVTL_node::OnMenuCommand(TL_tree_list*, TL_item_s*, int, void*) {}
int KVTL_node::IsDragAllowed(TL_tree_list*, TL_cell_t) { return 0; }
int KVTL_node::IsValidDropSite(TL_tree_list*, TL_cell_t, TL_cell_t) { return TL_drop_none; }
void KVTL_node::OnDrop(TL_tree_list*, TL_cell_t, int, TL_item_s**, int) {}
void KVTL_node::FreeMenu(TL_menu_entry_s*) {}
TL_begin_edit_answer KVTL_node::OnBeginLabelEdit(TL_tree_list*, TL_cell_t) { return TL_begin_edit_answer::None(); }
TL_end_edit_answer KVTL_node::OnEndLabelEdit(TL_tree_list*, TL_cell_t, const char*) {
    return TL_end_edit_answer::KeepOld();
}
char* KVTL_node::GetTooltipText(TL_tree_list*, TL_cell_t) { return nullptr; }
char* KVTL_node::GetStateIconName(int) { return nullptr; }

}  // namespace ZEV

// ---- the tree lists ----------------------------------------------------------------

namespace {

using ZEV::KVTL_node;
using ZEV::KVTL_tree_list_application;
using Id = std::uint64_t;
static_assert(sizeof(std::uintptr_t) == 8);

struct Cell {
    std::string text, icon, selectedIcon;
};

struct Item {
    Id id = 0, tree = 0;
    Id parent = 0;   // 0: root level
    std::vector<Id> children;
    tag_t nodeTag = NULL_TAG;
    KVTL_node* node = nullptr;
    unsigned flags = 0;
    int image = 0;
    std::string stateIcon;
    int hasChildren = -1;   // -1: not told, ask the node
    std::map<int, Cell> cells;
    std::string icon, selectedIcon, color;
    bool removing = false;
};

struct Column {
    std::string title;
    int type = 0, width = 0;
    unsigned char sortDirection = 0, sortable = 0, shown = 1, displayIcon = 0;
    TL_sort_fn_t comparator = nullptr;
};

// Objects held by tag: the pointer counts only while the tag is alive.
template <class T>
struct Held {
    tag_t tag = NULL_TAG;
    T* ptr = nullptr;
    void Set(T* p) {
        tag = (p && ZEV::OM::OM_valid_pointer(p)) ? p->Tag() : NULL_TAG;
        ptr = tag ? p : nullptr;
    }
    T* Get() const { return (tag && ZEV::OM::TAG_ask_pointer_of_tag(tag)) ? ptr : nullptr; }
};

struct OpenMenu {
    bool open = false;
    TL_menu_entry_s* rows = nullptr;
    TL_cell_t cell;
    Held<KVTL_node> node;                      // owner when the cell has an item
    Held<KVTL_tree_list_application> app;      // owner otherwise
};

struct Tree {
    Id id = 0;
    std::vector<Id> roots;
    Held<KVTL_tree_list_application> app, macroHandler;
    std::vector<Column> columns;
    TL_cell_t current, shown;
    int currentRequest = 0;
    int redrawPreventions = 0;
    bool redrawOn = true;
    TL_tree_options_s options;
    kvhost::treelist::LabelEdit edit;
    OpenMenu menu;
    tag_t undo = NULL_TAG;   // the manager object logged before the tree list changes (a manager's own)
};

struct Manager {
    Id own = 0, attached = 0;
    bool visible = false;
    tag_t object = NULL_TAG;   // its ManagerObject
};

struct State {
    Id next = 1;
    std::unordered_map<Id, Item> items;
    std::unordered_map<Id, Tree> trees;
    std::unordered_map<Id, Manager> managers;
    std::unordered_map<tag_t, Id> itemOfNode;
    bool schema = false, init = false;
    int initCalls = 0;
};
State& S() {
    static State s;
    return s;
}

// Before a tree list changes, so that undo puts it back (defined with the managers).
void LogTree(Id treeId);

Id NewId() {
    // Never a value the special insertion items use.
    while ((S().next & 0xFFFFFFFFu) >= 0xFFFF0000u) ++S().next;
    return S().next++;
}
template <class P>
P* Handle(Id id) { return reinterpret_cast<P*>(static_cast<std::uintptr_t>(id)); }
template <class P>
Id IdOf(const P* p) { return reinterpret_cast<std::uintptr_t>(p); }

// The low 32 bits of a special insertion value (also given as a negative int), else 0.
std::uint32_t Special(const TL_item_s* p) {
    std::uint64_t v = IdOf(p);
    std::uint64_t hi = v >> 32;
    auto lo = static_cast<std::uint32_t>(v);
    if ((hi == 0 || hi == 0xFFFFFFFFu) && lo >= 0xFFFF0000u && lo <= 0xFFFF0003u) return lo;
    return 0;
}

void Refuse(const char* fn, const char* what, const void* handle) {
    ERROR_lprintf("tree list: %s: %s %p refused\n", fn, what, handle);
}

Tree* FindTree(TL_tree_list* t, const char* fn) {
    if (!t) return nullptr;
    auto it = S().trees.find(IdOf(t));
    if (it == S().trees.end()) {
        Refuse(fn, "unknown tree list", t);
        return nullptr;
    }
    return &it->second;
}
Item* FindItem(const Tree& tree, TL_item_s* h, const char* fn) {
    if (!h) return nullptr;
    auto it = S().items.find(IdOf(h));
    if (it == S().items.end() || it->second.tree != tree.id) {
        Refuse(fn, "unknown item", h);
        return nullptr;
    }
    return &it->second;
}
Item* LiveItem(Id id) {
    auto it = S().items.find(id);
    return it == S().items.end() ? nullptr : &it->second;
}
Tree* LiveTree(Id id) {
    auto it = S().trees.find(id);
    return it == S().trees.end() ? nullptr : &it->second;
}
KVTL_node* NodeOf(const Item& it) {
    return (it.nodeTag && ZEV::OM::TAG_ask_pointer_of_tag(it.nodeTag)) ? it.node : nullptr;
}
std::vector<Id>& Siblings(Tree& tree, const Item& it) {
    return it.parent ? S().items.at(it.parent).children : tree.roots;
}

bool HasChildren(Item& it) {
    if (!it.children.empty()) return true;
    if (it.hasChildren >= 0) return it.hasChildren != 0;
    KVTL_node* node = NodeOf(it);
    return node && node->ItemHasChildren();
}

// Changes flag bits and tells the node.
void SetFlags(Id treeId, Id itemId, unsigned mask, unsigned value) {
    Item* it = LiveItem(itemId);
    if (!it) return;
    const unsigned old = it->flags;
    if (((old & ~mask) | (value & mask)) == old) return;
    LogTree(treeId);
    it = LiveItem(itemId);
    it->flags = (old & ~mask) | (value & mask);
    if (KVTL_node* node = NodeOf(*it))
        node->OnStateChange(Handle<TL_tree_list>(treeId), Handle<TL_item_s>(itemId), old, it->flags);
}

void PreOrder(const std::vector<Id>& list, int depth, std::vector<std::pair<Id, int>>& out) {
    for (Id id : list) {
        out.emplace_back(id, depth);
        if (Item* it = LiveItem(id)) PreOrder(it->children, depth + 1, out);
    }
}
void PostOrder(Id id, std::vector<Id>& out) {
    if (Item* it = LiveItem(id))
        for (Id c : it->children) PostOrder(c, out);
    out.push_back(id);
}
std::vector<Id> SelectedIds(const Tree& tree) {
    std::vector<std::pair<Id, int>> all;
    PreOrder(tree.roots, 0, all);
    std::vector<Id> out;
    for (auto& [id, depth] : all)
        if (LiveItem(id)->flags & TL_state_selected) out.push_back(id);
    return out;
}

void CloseMenu(Tree& tree) {
    if (!tree.menu.open) return;
    OpenMenu menu = tree.menu;
    tree.menu = OpenMenu{};
    if (!menu.rows) return;
    if (menu.cell.item) {
        if (KVTL_node* node = menu.node.Get())
            node->FreeMenu(menu.rows);
        else
            Refuse("close menu", "rows of a deleted node, not freed,", menu.rows);
    } else if (KVTL_tree_list_application* app = menu.app.Get()) {
        app->FreeMenu(menu.rows);
    } else {
        Refuse("close menu", "rows of a deleted application, not freed,", menu.rows);
    }
}

// Forgets one item whose children are already gone.
void Unlink(Id id) {
    Item* it = LiveItem(id);
    if (!it) return;
    if (Tree* tree = LiveTree(it->tree)) {
        std::vector<Id>& sibs = it->parent ? (LiveItem(it->parent) ? LiveItem(it->parent)->children : tree->roots)
                                           : tree->roots;
        sibs.erase(std::remove(sibs.begin(), sibs.end(), id), sibs.end());
        TL_item_s* h = Handle<TL_item_s>(id);
        if (tree->current.item == h) tree->current = TL_cell_t{};
        if (tree->shown.item == h) tree->shown = TL_cell_t{};
        if (tree->edit.open && tree->edit.cell.item == h) tree->edit = kvhost::treelist::LabelEdit{};
    }
    if (it->nodeTag) {
        auto n = S().itemOfNode.find(it->nodeTag);
        if (n != S().itemOfNode.end() && n->second == id) S().itemOfNode.erase(n);
    }
    S().items.erase(id);
}

bool RemoveSubtree(Id treeId, Id itemId) {
    Item* top = LiveItem(itemId);
    if (!top || top->removing) return false;
    LogTree(treeId);
    std::vector<Id> order;
    PostOrder(itemId, order);
    for (Id id : order) LiveItem(id)->removing = true;
    if (Tree* tree = LiveTree(treeId)) {
        // A menu of a leaving item is closed before its node goes.
        if (tree->menu.open && tree->menu.cell.item &&
            std::find(order.begin(), order.end(), IdOf(tree->menu.cell.item)) != order.end())
            CloseMenu(*tree);
    }
    std::exception_ptr failure;
    for (Id id : order) {
        Item* it = LiveItem(id);
        if (!it) continue;
        if (KVTL_node* node = NodeOf(*it)) {
            try {
                node->OnRemoveFromTree(Handle<TL_tree_list>(treeId), Handle<TL_item_s>(id));
            } catch (...) {
                // The rest of the subtree still leaves; the first failure is passed on.
                if (!failure) failure = std::current_exception();
            }
        }
        Unlink(id);
    }
    if (failure) std::rethrow_exception(failure);
    return true;
}

void DropTree(Id treeId, bool hooks) {
    std::exception_ptr failure;
    if (hooks) {
        Tree* tree = LiveTree(treeId);
        if (!tree) return;
        CloseMenu(*tree);
        std::vector<Id> roots = tree->roots;
        for (Id r : roots) {
            try {
                RemoveSubtree(treeId, r);
            } catch (...) {
                // The tree list still goes; the first failure is passed on.
                if (!failure) failure = std::current_exception();
            }
        }
    }
    // Whatever is left (no hooks, or refused meanwhile) is forgotten silently.
    for (auto it = S().items.begin(); it != S().items.end();) {
        if (it->second.tree == treeId) {
            if (it->second.nodeTag) S().itemOfNode.erase(it->second.nodeTag);
            it = S().items.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [id, m] : S().managers) {
        if (m.attached == treeId) m.attached = 0;
        if (m.own == treeId) m.own = 0;
    }
    S().trees.erase(treeId);
    if (failure) std::rethrow_exception(failure);
}

// ---- managers under undo ----
//
// A manager is also an object of the object model, so that undo covers it as it
// covers the navigator that owns it. Its state, with the tree list it made, is
// logged before the manager or that tree list changes (items, their flags and
// texts, columns), once per mark, so undo puts both back as they were at the mark:
// the selection, the expansion and the items the navigator's nodes stand in agree
// with the nodes again. Undoing a release brings the manager and its tree list
// back; undoing its creation ends it without node hooks (its nodes are gone
// already). Open menus and label edits are not undone.

struct ManagerSnapshot {
    Id id = 0;
    Manager manager;
    bool hasTree = false;
    Tree tree;
    std::vector<std::pair<Id, Item>> items;
};

// Puts a tree list back as the snapshot holds it; what it holds now goes without hooks.
void RestoreTree(const ManagerSnapshot& snap) {
    const Id treeId = snap.tree.id;
    Tree* live = LiveTree(treeId);
    OpenMenu menu;
    kvhost::treelist::LabelEdit edit;
    int preventions = snap.tree.redrawPreventions;
    if (live) {
        menu = live->menu;
        edit = live->edit;
        preventions = live->redrawPreventions;   // a count of calls, not state
        for (auto it = S().items.begin(); it != S().items.end();) {
            if (it->second.tree != treeId) {
                ++it;
                continue;
            }
            if (tag_t node = it->second.nodeTag) {
                auto n = S().itemOfNode.find(node);
                if (n != S().itemOfNode.end() && n->second == it->first) S().itemOfNode.erase(n);
            }
            it = S().items.erase(it);
        }
    }
    Tree& tree = S().trees[treeId];
    tree = snap.tree;
    tree.redrawPreventions = preventions;
    for (const auto& [id, item] : snap.items) {
        S().items[id] = item;
        if (item.nodeTag) S().itemOfNode[item.nodeTag] = id;
    }
    // A menu or an edit stays open while its item is there.
    if (edit.open && LiveItem(IdOf(edit.cell.item))) tree.edit = edit;
    tree.menu = menu;
    if (menu.open && menu.cell.item && !LiveItem(IdOf(menu.cell.item))) CloseMenu(tree);
}

class ManagerObject : public ZEV::OM::TaggedObject {
public:
    static int ThisClassId;
    Id manager = 0;

    void* om_save_state() const override {
        auto* snap = kvhost::om::NewBackupState<ManagerSnapshot>();
        auto m = S().managers.find(manager);
        if (m == S().managers.end()) return snap;
        snap->id = manager;
        snap->manager = m->second;
        if (const Tree* tree = LiveTree(m->second.own)) {
            snap->hasTree = true;
            snap->tree = *tree;
            snap->tree.menu = OpenMenu{};   // its rows are freed when the menu closes
            snap->tree.edit = kvhost::treelist::LabelEdit{};
            for (const auto& [id, item] : S().items)
                if (item.tree == tree->id) {
                    snap->items.emplace_back(id, item);
                    snap->items.back().second.removing = false;
                }
        }
        return snap;
    }
    void om_restore_state(const void* state) override {
        const auto* snap = static_cast<const ManagerSnapshot*>(state);
        if (!snap->id) return;
        S().managers[snap->id] = snap->manager;
        if (snap->hasTree) RestoreTree(*snap);
    }
    void om_free_state(void* state) const override { kvhost::om::DestroyBackupState<ManagerSnapshot>(state); }
    // The tree list as its saved state covers it: items from the roots down, selection, columns.
    void om_describe(std::string& out) const override {
        auto m = S().managers.find(manager);
        if (m == S().managers.end()) return;
        out += " visible=" + std::to_string(m->second.visible) + " attached=" + std::to_string(m->second.attached != 0);
        const Tree* tree = LiveTree(m->second.own);
        if (!tree) return;
        auto cell = [&](const TL_cell_t& c) { return std::to_string(IdOf(c.item)) + ":" + std::to_string(c.column); };
        out += " current=" + cell(tree->current) + " shown=" + cell(tree->shown) + " options=";
        for (unsigned char b : tree->options.bytes) out += std::to_string(b) + ",";
        for (const Column& c : tree->columns)
            out += " column=" + c.title + "|" + std::to_string(c.type) + "|" + std::to_string(c.width) + "|" +
                   std::to_string(c.sortDirection) + std::to_string(c.sortable) + std::to_string(c.shown) +
                   std::to_string(c.displayIcon);
        std::function<void(Id, int)> item = [&](Id id, int depth) {
            auto it = S().items.find(id);
            if (it == S().items.end()) {
                out += " item=" + std::to_string(id) + " gone";
                return;
            }
            const Item& i = it->second;
            out += " item=" + std::to_string(depth) + "|" + std::to_string(id) + "|" + std::to_string(i.nodeTag) + "|" +
                   std::to_string(i.flags) + "|" + std::to_string(i.image) + "|" + i.stateIcon + "|" +
                   std::to_string(i.hasChildren) + "|" + i.icon + "|" + i.selectedIcon + "|" + i.color;
            for (const auto& [col, c] : i.cells) out += "|" + std::to_string(col) + "=" + c.text + "/" + c.icon + "/" + c.selectedIcon;
            for (Id child : i.children) item(child, depth + 1);
        };
        for (Id root : tree->roots) item(root, 0);
    }
    void on_undo_allocate() override {
        auto m = S().managers.find(manager);
        if (m == S().managers.end()) return;
        const Id own = m->second.own;
        S().managers.erase(m);
        if (own) DropTree(own, false);
    }
};
int ManagerObject::ThisClassId = 0;
[[maybe_unused]] ZEV::OM::ClassRegistrant* const s_managerRegistrant = kvhost::om::RegisterHostClass(
    "ZEV::KVTL_tree_list_manager", "ZEV::OM::TaggedObject", &ManagerObject::ThisClassId,
    kvhost::om::CreateHostObject<ManagerObject>, kvhost::om::HostObjectSize<ManagerObject>);

ManagerObject* ObjectOf(const Manager& m) { return ZEV::OM::TagToTypedPointer<ManagerObject>(m.object); }

// Before the manager changes, so that undo puts it back.
void LogManager(const Manager& m) {
    if (ManagerObject* o = ObjectOf(m)) ZEV::OM::OM__log(o);
}

void LogTree(Id treeId) {
    const Tree* tree = LiveTree(treeId);
    if (!tree || !tree->undo) return;
    if (auto* o = ZEV::OM::TagToTypedPointer<ManagerObject>(tree->undo)) ZEV::OM::OM__log(o);
}

void Notify(Id treeId, int code) {
    Tree* tree = LiveTree(treeId);
    if (!tree) return;
    if (KVTL_tree_list_application* app = tree->app.Get()) app->OnNotify(code, Handle<TL_tree_list>(treeId));
}

// Selects or deselects one item with its hooks; false when nothing changed.
bool SetSelected(Id treeId, Id itemId, bool on) {
    Item* it = LiveItem(itemId);
    if (!it || ((it->flags & TL_state_selected) != 0) == on) return false;
    SetFlags(treeId, itemId, TL_state_selected, on ? unsigned{TL_state_selected} : 0u);
    it = LiveItem(itemId);
    if (it)
        if (KVTL_node* node = NodeOf(*it))
            node->OnSelected(Handle<TL_tree_list>(treeId), TL_cell_t{Handle<TL_item_s>(itemId), 0}, on);
    return true;
}

bool Expand(Id treeId, Id itemId) {
    Item* it = LiveItem(itemId);
    if (!it || (it->flags & TL_state_expanded)) return true;
    if (!HasChildren(*it)) return false;
    if (!(it->flags & TL_state_expanded_before)) {
        // Marked first, so an expansion asked from inside OnExpand does not make the children twice.
        SetFlags(treeId, itemId, TL_state_expanded_before, TL_state_expanded_before);
        if (Item* again = LiveItem(itemId))
            if (KVTL_node* node = NodeOf(*again))
                node->OnExpand(Handle<TL_tree_list>(treeId), Handle<TL_item_s>(itemId));
        it = LiveItem(itemId);
        if (!it || !HasChildren(*it)) return false;
    }
    SetFlags(treeId, itemId, TL_state_expanded, TL_state_expanded);
    return true;
}

// Where a new item goes in the order of the sorted column.
void PlaceSorted(Id treeId, Id itemId) {
    Tree* tree = LiveTree(treeId);
    Item* it = LiveItem(itemId);
    if (!tree || !it) return;
    const Column* sorted = nullptr;
    int column = -1;
    for (std::size_t c = 0; c < tree->columns.size(); ++c)
        if (tree->columns[c].sortDirection && tree->columns[c].comparator) {
            sorted = &tree->columns[c];
            column = static_cast<int>(c);
            break;
        }
    if (!sorted) return;
    TL_sort_fn_t cmp = sorted->comparator;
    int sign = sorted->sortDirection == 2 ? -1 : 1;
    std::vector<Id> others = Siblings(*tree, *it);
    others.erase(std::remove(others.begin(), others.end(), itemId), others.end());
    Id before = 0;
    for (Id s : others)
        if (sign * cmp(Handle<TL_tree_list>(treeId), column, Handle<TL_item_s>(itemId), Handle<TL_item_s>(s)) < 0) {
            before = s;
            break;
        }
    tree = LiveTree(treeId);
    it = LiveItem(itemId);
    if (!tree || !it) return;
    std::vector<Id>& sibs = Siblings(*tree, *it);
    sibs.erase(std::remove(sibs.begin(), sibs.end(), itemId), sibs.end());
    auto at = before ? std::find(sibs.begin(), sibs.end(), before) : sibs.end();
    sibs.insert(at, itemId);
}

// Whether the user can pick the command: an item row of the table or of a
// sub-menu, neither greyed (16) nor unavailable (64).
bool Offered(const TL_menu_entry_s* rows, int id, int depth) {
    if (!rows || depth > TL_MENU_MAX_DEPTH) return false;
    for (int i = 0; i < TL_MENU_MAX_ROWS && rows[i].kind != TL_MENU_END; ++i) {
        const TL_menu_entry_s& row = rows[i];
        if (row.kind == TL_MENU_ITEM && row.id == id)
            return !(row.state & (TL_MENU_STATE_16 | TL_MENU_STATE_UNAVAILABLE));
        if (row.kind == TL_MENU_CASCADE && Offered(row.sub_menu, id, depth + 1)) return true;
    }
    return false;
}

Cell* FindCell(Item& it, int column) {
    auto c = it.cells.find(column);
    return c == it.cells.end() ? nullptr : &c->second;
}

}  // namespace

// ---- the framework -----------------------------------------------------------------

void TL_schema_initialize() { S().schema = true; }
void TL_initialize() {
    S().init = true;
    ++S().initCalls;
}

KVTL_tree_list_manager* KVTL_create_tree_manager(ZEV::KVTL_tree_list_application* app) {
    if (!S().schema || !S().init)
        ERROR_internal("treelist", __LINE__, "Tree list framework used before TL_schema_initialize and TL_initialize");
    Id id = NewId();
    Manager m;
    m.own = IdOf(kvhost::treelist::CreateTreeList(app));
    auto* object = kvhost::om::Create<ManagerObject>();
    object->manager = id;
    m.object = object->Tag();
    LiveTree(m.own)->undo = m.object;
    S().managers[id] = m;
    return Handle<KVTL_tree_list_manager>(id);
}

namespace {
Manager* FindManager(KVTL_tree_list_manager* m, const char* fn) {
    if (!m) return nullptr;
    auto it = S().managers.find(IdOf(m));
    if (it == S().managers.end()) {
        Refuse(fn, "unknown tree manager", m);
        return nullptr;
    }
    return &it->second;
}
}  // namespace

TL_tree_list* KVTL_ask_tree_list(KVTL_tree_list_manager* manager) {
    Manager* m = FindManager(manager, "KVTL_ask_tree_list");
    return m && m->own ? Handle<TL_tree_list>(m->own) : nullptr;
}
bool KVTL_attach_tree_list(KVTL_tree_list_manager* manager, TL_tree_list* t) {
    Manager* m = FindManager(manager, "KVTL_attach_tree_list");
    Tree* tree = FindTree(t, "KVTL_attach_tree_list");
    if (!m || !tree) return false;
    LogManager(*m);
    m->attached = tree->id;
    return true;
}
void KVTL_detach_tree_list(KVTL_tree_list_manager* manager) {
    if (Manager* m = FindManager(manager, "KVTL_detach_tree_list")) {
        LogManager(*m);
        m->attached = 0;
    }
}
TL_tree_list* KVTL_ask_attached_tree_list(KVTL_tree_list_manager* manager) {
    Manager* m = FindManager(manager, "KVTL_ask_attached_tree_list");
    return m && m->attached ? Handle<TL_tree_list>(m->attached) : nullptr;
}
void KVTL_set_visibility(KVTL_tree_list_manager* manager, bool visible) {
    Manager* m = FindManager(manager, "KVTL_set_visibility");
    if (!m || m->visible == visible) return;
    LogManager(*m);
    m->visible = visible;
}
bool KVTL_ask_visibility(KVTL_tree_list_manager* manager) {
    Manager* m = FindManager(manager, "KVTL_ask_visibility");
    return m && m->visible;
}
void KVTL_release_tree_manager(KVTL_tree_list_manager* manager) {
    Manager* m = FindManager(manager, "KVTL_release_tree_manager");
    if (!m) return;
    LogManager(*m);
    const Id own = m->own;
    ManagerObject* object = ObjectOf(*m);
    S().managers.erase(IdOf(manager));
    // The object goes last: undo brings it back first, then what the hooks changed.
    struct Delete {
        ManagerObject* object;
        ~Delete() {
            if (object) ZEV::OM::OM_delete_object(object);
        }
    } deleteObject{object};
    if (own) DropTree(own, true);
}
void KVTL_prevent_redraw(TL_tree_list* t) {
    if (Tree* tree = FindTree(t, "KVTL_prevent_redraw")) ++tree->redrawPreventions;
}
void KVTL_set_macro_handler(TL_tree_list* t, ZEV::KVTL_tree_list_application* app) {
    if (Tree* tree = FindTree(t, "KVTL_set_macro_handler")) {
        LogTree(tree->id);
        tree->macroHandler.Set(app);
    }
}

// ---- a tree list ---------------------------------------------------------------------

ZEV::KVTL_tree_list_application* TL_ask_application(TL_tree_list* t) {
    Tree* tree = FindTree(t, "TL_ask_application");
    return tree ? tree->app.Get() : nullptr;
}
void TL_set_application(TL_tree_list* t, ZEV::KVTL_tree_list_application* app) {
    if (Tree* tree = FindTree(t, "TL_set_application")) {
        LogTree(tree->id);
        tree->app.Set(app);
    }
}
void TL_set_tree_options(TL_tree_list* t, const TL_tree_options_s* options) {
    if (Tree* tree = FindTree(t, "TL_set_tree_options")) {
        LogTree(tree->id);
        tree->options = options ? *options : TL_tree_options_s{};
    }
}
void TL_set_redraw(TL_tree_list* t, bool on) {
    if (Tree* tree = FindTree(t, "TL_set_redraw")) {
        LogTree(tree->id);
        tree->redrawOn = on;
    }
}

TL_parent::TL_parent(TL_item_s* item) {
    if (Special(item) == 0xFFFF0000u)
        m_root = true;
    else
        m_item = item;
}

TL_after::TL_after(TL_item_s* item) {
    switch (Special(item)) {
        case 0xFFFF0001u: m_kind = First; break;
        case 0xFFFF0002u: m_kind = Last; break;
        case 0xFFFF0003u: m_kind = Sorted; break;
        default: m_item = item; break;
    }
}

TL_item_s* TL_insert_item(TL_tree_list* t, ZEV::KVTL_node* node, TL_parent parent, TL_after after) {
    const char* fn = "TL_insert_item";
    Tree* tree = FindTree(t, fn);
    if (!tree) return nullptr;
    Id parentId = 0;
    if (!parent.IsRootLevel()) {
        Item* p = FindItem(*tree, parent.Item(), fn);
        if (!p || p->removing) {
            Refuse(fn, p ? "parent being removed" : "no parent", parent.Item());
            return nullptr;
        }
        parentId = p->id;
    }
    tag_t nodeTag = NULL_TAG;
    if (node) {
        if (!ZEV::OM::OM_valid_pointer(node)) {
            Refuse(fn, "deleted node", node);
            return nullptr;
        }
        nodeTag = node->Tag();
        if (S().itemOfNode.count(nodeTag)) {
            Refuse(fn, "node already in a tree item", node);
            return nullptr;
        }
    }
    std::vector<Id>& sibs = parentId ? S().items.at(parentId).children : tree->roots;
    std::size_t pos = sibs.size();
    if (after.GetKind() == TL_after::First) {
        pos = 0;
    } else if (after.GetKind() == TL_after::AfterItem) {
        Item* a = FindItem(*tree, after.Item(), fn);
        if (!a || a->parent != parentId) {
            Refuse(fn, a ? "after item of another parent" : "no after item", after.Item());
            return nullptr;
        }
        pos = static_cast<std::size_t>(std::find(sibs.begin(), sibs.end(), a->id) - sibs.begin()) + 1;
    }
    LogTree(tree->id);
    Id id = NewId();
    Item& it = S().items[id];
    it.id = id;
    it.tree = tree->id;
    it.parent = parentId;
    it.nodeTag = nodeTag;
    it.node = nodeTag ? node : nullptr;
    sibs.insert(sibs.begin() + static_cast<std::ptrdiff_t>(pos), id);
    if (nodeTag) S().itemOfNode[nodeTag] = id;
    Id treeId = tree->id;
    TL_item_s* h = Handle<TL_item_s>(id);
    if (nodeTag) node->OnInsertIntoTree(t, h);
    if (after.GetKind() == TL_after::Sorted) PlaceSorted(treeId, id);
    return LiveItem(id) ? h : nullptr;
}

bool TL_remove_item(TL_tree_list* t, TL_item_s* item) {
    Tree* tree = FindTree(t, "TL_remove_item");
    if (!tree) return false;
    Item* it = FindItem(*tree, item, "TL_remove_item");
    if (!it) return false;
    if (it->removing) {
        Refuse("TL_remove_item", "item already being removed", item);
        return false;
    }
    return RemoveSubtree(tree->id, it->id);
}

bool TL_is_valid_item(TL_tree_list* t, TL_item_s* item) {
    if (!t || !item) return false;
    auto it = S().items.find(IdOf(item));
    return it != S().items.end() && it->second.tree == IdOf(t);
}

TL_item_s* TL_ask_first_root_item(TL_tree_list* t) {
    Tree* tree = FindTree(t, "TL_ask_first_root_item");
    return tree && !tree->roots.empty() ? Handle<TL_item_s>(tree->roots.front()) : nullptr;
}

TL_item_s* TL_ask_first_child(TL_tree_list* t, TL_item_s* item, bool load) {
    Tree* tree = FindTree(t, "TL_ask_first_child");
    if (!tree) return nullptr;
    Item* it = FindItem(*tree, item, "TL_ask_first_child");
    if (!it) return nullptr;
    if (load && !(it->flags & TL_state_expanded_before) && !it->removing && HasChildren(*it)) {
        Id treeId = tree->id, itemId = it->id;
        SetFlags(treeId, itemId, TL_state_expanded_before, TL_state_expanded_before);
        if (Item* again = LiveItem(itemId))
            if (KVTL_node* node = NodeOf(*again)) node->OnExpand(t, item);
        it = LiveItem(itemId);
        if (!it) return nullptr;
    }
    return it->children.empty() ? nullptr : Handle<TL_item_s>(it->children.front());
}

namespace {
TL_item_s* Sibling(TL_tree_list* t, TL_item_s* item, int step, const char* fn) {
    Tree* tree = FindTree(t, fn);
    if (!tree) return nullptr;
    Item* it = FindItem(*tree, item, fn);
    if (!it) return nullptr;
    const std::vector<Id>& sibs = Siblings(*tree, *it);
    auto pos = std::find(sibs.begin(), sibs.end(), it->id) - sibs.begin() + step;
    if (pos < 0 || pos >= static_cast<std::ptrdiff_t>(sibs.size())) return nullptr;
    return Handle<TL_item_s>(sibs[static_cast<std::size_t>(pos)]);
}
}  // namespace

TL_item_s* TL_ask_next_sibling(TL_tree_list* t, TL_item_s* item) { return Sibling(t, item, 1, "TL_ask_next_sibling"); }
TL_item_s* TL_ask_previous_sibling(TL_tree_list* t, TL_item_s* item) {
    return Sibling(t, item, -1, "TL_ask_previous_sibling");
}

TL_item_s* TL_ask_parent_item(TL_tree_list* t, TL_item_s* item) {
    Tree* tree = FindTree(t, "TL_ask_parent_item");
    Item* it = tree ? FindItem(*tree, item, "TL_ask_parent_item") : nullptr;
    return it && it->parent ? Handle<TL_item_s>(it->parent) : nullptr;
}

ZEV::KVTL_node* TL_ask_node_of_item(TL_tree_list* t, TL_item_s* item) {
    Tree* tree = FindTree(t, "TL_ask_node_of_item");
    Item* it = tree ? FindItem(*tree, item, "TL_ask_node_of_item") : nullptr;
    return it ? NodeOf(*it) : nullptr;
}

bool TL_select_item(TL_tree_list* t, TL_item_s* item, bool select) {
    Tree* tree = FindTree(t, "TL_select_item");
    Item* it = tree ? FindItem(*tree, item, "TL_select_item") : nullptr;
    if (!it) return false;
    Id treeId = tree->id, itemId = it->id;
    bool changed = false;
    if (select) {
        for (Id other : SelectedIds(*tree))
            if (other != itemId) changed |= SetSelected(treeId, other, false);
        changed |= SetSelected(treeId, itemId, true);
    } else {
        changed = SetSelected(treeId, itemId, false);
    }
    if (changed) Notify(treeId, TL_notify_selection_changed);
    return true;
}

void TL_clear_selection(TL_tree_list* t) {
    Tree* tree = FindTree(t, "TL_clear_selection");
    if (!tree) return;
    Id treeId = tree->id;
    bool changed = false;
    for (Id id : SelectedIds(*tree)) changed |= SetSelected(treeId, id, false);
    if (changed) Notify(treeId, TL_notify_selection_changed);
}

TL_item_s* TL_ask_selected_item(TL_tree_list* t) {
    Tree* tree = FindTree(t, "TL_ask_selected_item");
    if (!tree) return nullptr;
    std::vector<Id> sel = SelectedIds(*tree);
    return sel.empty() ? nullptr : Handle<TL_item_s>(sel.front());
}

TL_item_s* TL_ask_next_selected_item(TL_tree_list* t, TL_item_s* item) {
    Tree* tree = FindTree(t, "TL_ask_next_selected_item");
    if (!tree || !FindItem(*tree, item, "TL_ask_next_selected_item")) return nullptr;
    std::vector<Id> sel = SelectedIds(*tree);
    auto pos = std::find(sel.begin(), sel.end(), IdOf(item));
    return pos == sel.end() || pos + 1 == sel.end() ? nullptr : Handle<TL_item_s>(*(pos + 1));
}

void TL_ask_selected_items(TL_tree_list* t, int* count, TL_item_s*** items) {
    if (count) *count = 0;
    if (items) *items = nullptr;
    Tree* tree = FindTree(t, "TL_ask_selected_items");
    if (!tree || !count || !items) return;
    std::vector<Id> sel = SelectedIds(*tree);
    if (sel.empty()) return;
    auto** out = static_cast<TL_item_s**>(SM_alloc(sel.size() * sizeof(TL_item_s*)));
    for (std::size_t i = 0; i < sel.size(); ++i) out[i] = Handle<TL_item_s>(sel[i]);
    *count = static_cast<int>(sel.size());
    *items = out;
}

bool TL_expand_item(TL_tree_list* t, TL_item_s* item, int request) {
    Tree* tree = FindTree(t, "TL_expand_item");
    Item* it = tree ? FindItem(*tree, item, "TL_expand_item") : nullptr;
    if (!it) return false;
    if (request < TL_collapse || request > TL_toggle) {
        ERROR_lprintf("tree list: TL_expand_item: unknown expansion request %d refused\n", request);
        return false;
    }
    if (request == TL_toggle) request = (it->flags & TL_state_expanded) ? TL_collapse : TL_expand;
    if (request == TL_collapse)
        SetFlags(tree->id, it->id, TL_state_expanded, 0);
    else
        Expand(tree->id, it->id);
    return true;
}

unsigned TL_ask_item_state(TL_tree_list* t, TL_item_s* item, unsigned mask) {
    Tree* tree = FindTree(t, "TL_ask_item_state");
    Item* it = tree ? FindItem(*tree, item, "TL_ask_item_state") : nullptr;
    if (!it) return 0;
    if (mask == TL_state_image) return static_cast<unsigned>(it->image);
    if (mask & TL_state_image) {
        ERROR_lprintf("tree list: TL_ask_item_state: mask 0x%x mixes the state image with flags\n", mask);
        return 0;
    }
    return it->flags & mask;
}

bool TL_set_item_state(TL_tree_list* t, TL_item_s* item, unsigned mask, unsigned value) {
    Tree* tree = FindTree(t, "TL_set_item_state");
    Item* it = tree ? FindItem(*tree, item, "TL_set_item_state") : nullptr;
    if (!it) return false;
    if (mask == TL_state_image) {
        Id itemId = it->id;
        std::string icon;
        if (value)
            if (KVTL_node* node = NodeOf(*it))
                if (char* name = node->GetStateIconName(static_cast<int>(value))) {
                    icon = name;
                    SM_free(name);
                }
        if ((it = LiveItem(itemId))) {
            LogTree(it->tree);
            it->image = static_cast<int>(value);
            it->stateIcon = icon;
        }
        return it != nullptr;
    }
    if (mask & TL_state_image) {
        ERROR_lprintf("tree list: TL_set_item_state: mask 0x%x mixes the state image with flags\n", mask);
        return false;
    }
    SetFlags(tree->id, it->id, mask, value);
    return true;
}

void TL_set_item_has_children(TL_tree_list* t, TL_item_s* item, bool hasChildren) {
    Tree* tree = FindTree(t, "TL_set_item_has_children");
    if (Item* it = tree ? FindItem(*tree, item, "TL_set_item_has_children") : nullptr) {
        LogTree(tree->id);
        it->hasChildren = hasChildren ? 1 : 0;
    }
}

bool TL_ask_item_has_children(TL_tree_list* t, TL_item_s* item) {
    Tree* tree = FindTree(t, "TL_ask_item_has_children");
    Item* it = tree ? FindItem(*tree, item, "TL_ask_item_has_children") : nullptr;
    return it && HasChildren(*it);
}

namespace {
Item* CellItem(TL_tree_list* t, TL_cell_t cell, const char* fn) {
    Tree* tree = FindTree(t, fn);
    Item* it = tree ? FindItem(*tree, cell.item, fn) : nullptr;
    if (it && cell.column < 0) {
        ERROR_lprintf("tree list: %s: column %d refused\n", fn, cell.column);
        return nullptr;
    }
    return it;
}
}  // namespace

bool TL_set_cell_text(TL_tree_list* t, TL_cell_t cell, const char* text) {
    Item* it = CellItem(t, cell, "TL_set_cell_text");
    if (!it) return false;
    LogTree(it->tree);
    it->cells[cell.column].text = text ? text : "";
    return true;
}

std::string TL_ask_cell_text(TL_tree_list* t, TL_cell_t cell) {
    Item* it = CellItem(t, cell, "TL_ask_cell_text");
    Cell* c = it ? FindCell(*it, cell.column) : nullptr;
    return c ? c->text : std::string();
}

bool TL_set_cell_icons(TL_tree_list* t, TL_cell_t cell, const char* icon, const char* selectedIcon) {
    Item* it = CellItem(t, cell, "TL_set_cell_icons");
    if (!it) return false;
    LogTree(it->tree);
    Cell& c = it->cells[cell.column];
    c.icon = icon ? icon : "";
    c.selectedIcon = selectedIcon ? selectedIcon : "";
    return true;
}

bool TL_set_item_icons(TL_tree_list* t, TL_item_s* item, const char* icon, const char* selectedIcon) {
    Tree* tree = FindTree(t, "TL_set_item_icons");
    Item* it = tree ? FindItem(*tree, item, "TL_set_item_icons") : nullptr;
    if (!it) return false;
    LogTree(tree->id);
    it->icon = icon ? icon : "";
    it->selectedIcon = selectedIcon ? selectedIcon : "";
    return true;
}

bool TL_set_item_color(TL_tree_list* t, TL_item_s* item, const char* color) {
    Tree* tree = FindTree(t, "TL_set_item_color");
    Item* it = tree ? FindItem(*tree, item, "TL_set_item_color") : nullptr;
    if (!it) return false;
    LogTree(tree->id);
    it->color = color ? color : "";
    return true;
}

int TL_add_column(TL_tree_list* t, const char* title, int type, int width, int position) {
    Tree* tree = FindTree(t, "TL_add_column");
    if (!tree) return -1;
    LogTree(tree->id);
    int count = static_cast<int>(tree->columns.size());
    int index = std::clamp(position, -1, count - 1) + 1;
    Column c;
    c.title = title ? title : "";
    c.type = type;
    c.width = width;
    tree->columns.insert(tree->columns.begin() + index, c);
    if (index < count) {
        // Cells of the columns behind move along.
        for (auto& [id, it] : S().items) {
            if (it.tree != tree->id) continue;
            std::map<int, Cell> moved;
            for (auto& [col, cell] : it.cells) moved[col >= index ? col + 1 : col] = std::move(cell);
            it.cells = std::move(moved);
        }
        for (TL_cell_t* cell : {&tree->current, &tree->shown, &tree->edit.cell})
            if (cell->column >= index) ++cell->column;
    }
    return index;
}

int TL_ask_column_count(TL_tree_list* t) {
    Tree* tree = FindTree(t, "TL_ask_column_count");
    return tree ? static_cast<int>(tree->columns.size()) : 0;
}

bool TL_ask_column_format(TL_tree_list* t, int column, TL_column_format_s* f) {
    Tree* tree = FindTree(t, "TL_ask_column_format");
    if (!tree || !f) return false;
    if (column < 0 || column >= static_cast<int>(tree->columns.size())) {
        ERROR_lprintf("tree list: TL_ask_column_format: no column %d\n", column);
        return false;
    }
    const Column& c = tree->columns[static_cast<std::size_t>(column)];
    unsigned m = f->mask;
    if (m & TL_column_title) f->title = c.title.c_str();
    if (m & TL_column_type) f->type = c.type;
    if (m & TL_column_width) f->width = c.width;
    if (m & TL_column_shown) f->shown = c.shown;
    if (m & TL_column_sort_direction) f->sort_direction = c.sortDirection;
    if (m & TL_column_sortable) f->sortable = c.sortable;
    if (m & TL_column_comparator) f->comparator = c.comparator;
    if (m & TL_column_position) f->position = column;
    if (m & TL_column_display_icon) f->display_icon = c.displayIcon;
    return true;
}

bool TL_set_column_format(TL_tree_list* t, int column, const TL_column_format_s* f) {
    Tree* tree = FindTree(t, "TL_set_column_format");
    if (!tree || !f) return false;
    if (column < 0 || column >= static_cast<int>(tree->columns.size())) {
        ERROR_lprintf("tree list: TL_set_column_format: no column %d\n", column);
        return false;
    }
    LogTree(tree->id);
    Column& c = tree->columns[static_cast<std::size_t>(column)];
    unsigned m = f->mask;
    if (m & TL_column_title) c.title = f->title ? f->title : "";
    if (m & TL_column_type) c.type = f->type;
    if (m & TL_column_width) c.width = f->width;
    if (m & TL_column_shown) c.shown = f->shown ? 1 : 0;
    if (m & TL_column_sort_direction) c.sortDirection = f->sort_direction;
    if (m & TL_column_sortable) c.sortable = f->sortable ? 1 : 0;
    if (m & TL_column_comparator) c.comparator = f->comparator;
    if (m & TL_column_display_icon) c.displayIcon = f->display_icon ? 1 : 0;
    return true;
}

bool TL_set_current_cell(TL_tree_list* t, TL_cell_t cell, int request) {
    if (!CellItem(t, cell, "TL_set_current_cell")) return false;
    LogTree(IdOf(t));
    Tree* tree = LiveTree(IdOf(t));
    tree->current = cell;
    tree->currentRequest = request;
    return true;
}

TL_cell_t TL_ask_current_cell(TL_tree_list* t) {
    Tree* tree = FindTree(t, "TL_ask_current_cell");
    return tree ? tree->current : TL_cell_t{};
}

bool TL_show_cell(TL_tree_list* t, TL_cell_t cell) {
    if (!CellItem(t, cell, "TL_show_cell")) return false;
    LogTree(IdOf(t));
    LiveTree(IdOf(t))->shown = cell;
    return true;
}

bool TL_edit_label(TL_tree_list* t, TL_cell_t cell) {
    Item* it = CellItem(t, cell, "TL_edit_label");
    if (!it) return false;
    Id treeId = IdOf(t), itemId = it->id;
    LiveTree(treeId)->edit = kvhost::treelist::LabelEdit{};
    KVTL_node* node = NodeOf(*it);
    if (!node) return false;
    TL_begin_edit_answer answer = node->OnBeginLabelEdit(t, cell);
    Tree* tree = LiveTree(treeId);
    it = LiveItem(itemId);
    if (!tree || !it || answer.kind == TL_begin_edit_answer::NoEdit) return false;
    Cell* c = FindCell(*it, cell.column);
    tree->edit.open = true;
    tree->edit.cell = cell;
    tree->edit.text = answer.kind == TL_begin_edit_answer::EditText ? answer.text : (c ? c->text : std::string());
    return true;
}

// ---- acting as the user --------------------------------------------------------------

namespace kvhost::treelist {

TL_tree_list* ShownTreeList() {
    Id best = 0, tree = 0;
    for (const auto& [id, m] : S().managers)
        if (m.visible && m.attached && id > best && S().trees.count(m.attached)) {
            best = id;
            tree = m.attached;
        }
    return tree ? Handle<TL_tree_list>(tree) : nullptr;
}

TL_tree_list* CreateTreeList(ZEV::KVTL_tree_list_application* app) {
    Id id = NewId();
    Tree& tree = S().trees[id];
    tree.id = id;
    tree.app.Set(app);
    return Handle<TL_tree_list>(id);
}

void DestroyTreeList(TL_tree_list* t) {
    if (Tree* tree = FindTree(t, "DestroyTreeList")) DropTree(tree->id, true);
}

bool IsTreeList(TL_tree_list* t) { return t && S().trees.count(IdOf(t)); }

bool UserSelect(TL_tree_list* t, TL_item_s* item, bool add) {
    if (!add) return TL_select_item(t, item, true);
    Tree* tree = FindTree(t, "UserSelect");
    Item* it = tree ? FindItem(*tree, item, "UserSelect") : nullptr;
    if (!it) return false;
    Id treeId = tree->id;
    if (SetSelected(treeId, it->id, !(it->flags & TL_state_selected))) Notify(treeId, TL_notify_selection_changed);
    return true;
}

bool UserExpand(TL_tree_list* t, TL_item_s* item, int request) { return TL_expand_item(t, item, request); }

bool UserDefaultAction(TL_tree_list* t, TL_cell_t cell) {
    Item* it = CellItem(t, cell, "UserDefaultAction");
    KVTL_node* node = it ? NodeOf(*it) : nullptr;
    if (!node) return false;
    node->OnDefaultAction(t, cell);
    return true;
}

bool UserSortColumn(TL_tree_list* t, int column, int direction) {
    Tree* tree = FindTree(t, "UserSortColumn");
    if (!tree) return false;
    if (column < 0 || column >= static_cast<int>(tree->columns.size()) || direction < 1 || direction > 2) {
        ERROR_lprintf("tree list: UserSortColumn: column %d direction %d refused\n", column, direction);
        return false;
    }
    LogTree(tree->id);
    for (std::size_t c = 0; c < tree->columns.size(); ++c)
        tree->columns[c].sortDirection = static_cast<int>(c) == column ? static_cast<unsigned char>(direction) : 0;
    TL_sort_fn_t cmp = tree->columns[static_cast<std::size_t>(column)].comparator;
    if (!cmp) return true;
    int sign = direction == 2 ? -1 : 1;
    Id treeId = tree->id;
    std::vector<Id> parents{0};
    std::vector<std::pair<Id, int>> all;
    PreOrder(tree->roots, 0, all);
    for (auto& [id, depth] : all) parents.push_back(id);
    for (Id p : parents) {
        Tree* tr = LiveTree(treeId);
        if (!tr) return false;
        Item* pi = p ? LiveItem(p) : nullptr;
        if (p && !pi) continue;
        const std::vector<Id> before = p ? pi->children : tr->roots;
        if (before.size() < 2) continue;
        std::vector<Id> order = before;
        std::stable_sort(order.begin(), order.end(), [&](Id a, Id b) {
            return sign * cmp(t, column, Handle<TL_item_s>(a), Handle<TL_item_s>(b)) < 0;
        });
        tr = LiveTree(treeId);
        pi = p ? LiveItem(p) : nullptr;
        if (!tr || (p && !pi)) continue;
        // Only a sibling list the comparator left alone takes the new order.
        std::vector<Id>& now = p ? pi->children : tr->roots;
        if (now == before) now = order;
    }
    return true;
}

LabelEdit PendingLabelEdit(TL_tree_list* t) {
    Tree* tree = FindTree(t, "PendingLabelEdit");
    return tree ? tree->edit : LabelEdit{};
}

LabelEditResult FinishLabelEdit(TL_tree_list* t, const char* typed) {
    LabelEditResult result;
    Tree* tree = FindTree(t, "FinishLabelEdit");
    if (!tree || !tree->edit.open) return result;
    LabelEdit edit = tree->edit;
    tree->edit = LabelEdit{};
    Item* it = LiveItem(IdOf(edit.cell.item));
    KVTL_node* node = it ? NodeOf(*it) : nullptr;
    if (!node) return result;
    result.edited = true;
    result.answer = node->OnEndLabelEdit(t, edit.cell, typed);
    if ((it = LiveItem(IdOf(edit.cell.item)))) {
        LogTree(it->tree);
        if (result.answer.kind == TL_end_edit_answer::TakeTypedText)
            it->cells[edit.cell.column].text = typed ? typed : "";
        else if (result.answer.kind == TL_end_edit_answer::ShowGivenText)
            it->cells[edit.cell.column].text = result.answer.text;
        Cell* c = FindCell(*it, edit.cell.column);
        result.shown = c ? c->text : std::string();
    }
    return result;
}

LabelEditResult EditLabel(TL_tree_list* t, TL_cell_t cell, const char* typed) {
    if (!TL_edit_label(t, cell)) return {};
    return FinishLabelEdit(t, typed);
}

TL_menu_entry_s* OpenContextMenu(TL_tree_list* t, TL_cell_t cell, TL_point_t point) {
    Tree* tree = FindTree(t, "OpenContextMenu");
    if (!tree) return nullptr;
    Id treeId = tree->id;
    CloseMenu(*tree);
    OpenMenu menu;
    menu.cell = cell;
    if (cell.item) {
        Item* it = CellItem(t, cell, "OpenContextMenu");
        KVTL_node* node = it ? NodeOf(*it) : nullptr;
        if (!node) return nullptr;
        menu.node.Set(node);
        menu.rows = node->GetContextMenu(t, cell, point);
    } else {
        KVTL_tree_list_application* app = tree->app.Get();
        if (!app) return nullptr;
        menu.app.Set(app);
        menu.rows = app->GetContextMenu(t, cell, point);
    }
    if (!menu.rows) return nullptr;
    menu.open = true;
    tree = LiveTree(treeId);
    if (!tree) return nullptr;
    CloseMenu(*tree);   // a menu opened from inside the hook gives way
    tree->menu = menu;
    return menu.rows;
}

TL_menu_entry_s* OpenMenuRows(TL_tree_list* t) {
    Tree* tree = FindTree(t, "OpenMenuRows");
    return tree && tree->menu.open ? tree->menu.rows : nullptr;
}

void CloseContextMenu(TL_tree_list* t) {
    if (Tree* tree = FindTree(t, "CloseContextMenu")) CloseMenu(*tree);
}

bool ChooseMenuCommand(TL_tree_list* t, int id) {
    Tree* tree = FindTree(t, "ChooseMenuCommand");
    if (!tree || !tree->menu.open) return false;
    if (!Offered(tree->menu.rows, id, 0)) {
        ERROR_lprintf("tree list: ChooseMenuCommand: command %d is not offered by the open menu\n", id);
        return false;
    }
    OpenMenu menu = tree->menu;
    CloseMenu(*tree);
    if (menu.cell.item) {
        KVTL_node* node = menu.node.Get();
        if (!node) return false;
        node->OnMenuCommand(t, menu.cell.item, id, nullptr);
    } else {
        KVTL_tree_list_application* app = menu.app.Get();
        if (!app) return false;
        app->OnMenuCommand(t, menu.cell, id, nullptr);
    }
    return true;
}

bool RunCommand(TL_tree_list* t, TL_cell_t cell, int id) {
    Tree* tree = FindTree(t, "RunCommand");
    if (!tree) return false;
    if (cell.item) {
        Item* it = CellItem(t, cell, "RunCommand");
        KVTL_node* node = it ? NodeOf(*it) : nullptr;
        if (!node) return false;
        node->OnMenuCommand(t, cell.item, id, nullptr);
    } else {
        KVTL_tree_list_application* app = tree->app.Get();
        if (!app) return false;
        app->OnMenuCommand(t, cell, id, nullptr);
    }
    return true;
}

bool UserDrop(TL_tree_list* t, const std::vector<TL_item_s*>& items, TL_cell_t target, int operation) {
    Tree* tree = FindTree(t, "UserDrop");
    if (!tree || items.empty() || !operation) return false;
    Item* ti = CellItem(t, target, "UserDrop");
    KVTL_node* targetNode = ti ? NodeOf(*ti) : nullptr;
    if (!targetNode) return false;
    for (TL_item_s* item : items) {
        Item* di = FindItem(*tree, item, "UserDrop");
        KVTL_node* dragged = di ? NodeOf(*di) : nullptr;
        TL_cell_t cell{item, target.column};
        if (!dragged || !dragged->IsDragAllowed(t, cell)) return false;
        if (!(targetNode->IsValidDropSite(t, target, cell) & operation)) return false;
        if (!(tree = LiveTree(IdOf(t))) || !(ti = LiveItem(IdOf(target.item))) || !NodeOf(*ti)) return false;
    }
    std::vector<TL_item_s*> handles = items;
    bool handled = false;
    if (KVTL_tree_list_application* app = tree->app.Get())
        handled = app->OnDrop(t, static_cast<int>(handles.size()), handles.data(), 0, target, operation, 0, nullptr);
    if (!handled)
        if (Item* again = LiveItem(IdOf(target.item)))
            if (KVTL_node* node = NodeOf(*again))
                node->OnDrop(t, target, static_cast<int>(handles.size()), handles.data(), operation);
    return true;
}

std::string Tooltip(TL_tree_list* t, TL_cell_t cell) {
    Item* it = CellItem(t, cell, "Tooltip");
    KVTL_node* node = it ? NodeOf(*it) : nullptr;
    if (!node) return {};
    char* text = node->GetTooltipText(t, cell);
    std::string out = text ? text : "";
    SM_free(text);
    return out;
}

std::string Dump(TL_tree_list* t) {
    Tree* tree = FindTree(t, "Dump");
    if (!tree) return {};
    std::vector<std::pair<Id, int>> all;
    PreOrder(tree->roots, 0, all);
    std::string out;
    for (auto& [id, depth] : all) {
        Item* it = LiveItem(id);
        if (!it) continue;
        char marker = (it->flags & TL_state_expanded) ? '-' : HasChildren(*it) ? '+' : '.';
        it = LiveItem(id);   // the node was asked
        if (!it) continue;
        Cell* c = FindCell(*it, 0);
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        out += marker;
        out += ' ';
        if (c) out += c->text;
        out += '\n';
    }
    return out;
}

ItemLook LookOf(TL_tree_list* t, TL_item_s* item) {
    ItemLook look;
    Tree* tree = FindTree(t, "LookOf");
    Item* it = tree ? FindItem(*tree, item, "LookOf") : nullptr;
    if (!it) return look;
    look.icon = it->icon;
    look.selectedIcon = it->selectedIcon;
    look.color = it->color;
    look.stateImage = it->image;
    look.stateIcon = it->stateIcon;
    for (auto& [col, cell] : it->cells)
        if (!cell.icon.empty()) look.cellIcons.emplace_back(col, cell.icon);
    return look;
}

int ItemCount(TL_tree_list* t) {
    Tree* tree = FindTree(t, "ItemCount");
    if (!tree) return 0;
    std::vector<std::pair<Id, int>> all;
    PreOrder(tree->roots, 0, all);
    return static_cast<int>(all.size());
}

int RedrawPreventions(TL_tree_list* t) {
    Tree* tree = FindTree(t, "RedrawPreventions");
    return tree ? tree->redrawPreventions : 0;
}
bool RedrawOn(TL_tree_list* t) {
    Tree* tree = FindTree(t, "RedrawOn");
    return tree && tree->redrawOn;
}
ZEV::KVTL_tree_list_application* MacroHandler(TL_tree_list* t) {
    Tree* tree = FindTree(t, "MacroHandler");
    return tree ? tree->macroHandler.Get() : nullptr;
}
TL_tree_options_s TreeOptions(TL_tree_list* t) {
    Tree* tree = FindTree(t, "TreeOptions");
    return tree ? tree->options : TL_tree_options_s{};
}
int CurrentCellRequest(TL_tree_list* t) {
    Tree* tree = FindTree(t, "CurrentCellRequest");
    return tree ? tree->currentRequest : 0;
}
TL_cell_t ShownCell(TL_tree_list* t) {
    Tree* tree = FindTree(t, "ShownCell");
    return tree ? tree->shown : TL_cell_t{};
}
bool IsInitialized() { return S().schema && S().init; }
int InitializeCalls() { return S().initCalls; }

void Reset() {
    Id next = S().next;   // handles stay unique across resets
    S() = State{};
    S().next = next;
}

}  // namespace kvhost::treelist
