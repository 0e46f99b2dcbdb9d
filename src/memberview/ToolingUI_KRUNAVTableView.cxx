/*
 * Runs a tree list that shows member items as rows. InitCreate ties the view to its palette and
 * tree, makes the tag-to-node map and builds the columns; AddNode then puts each row in both the
 * tree and the map. Lookups by tag read the map, while root-node queries and drops go from tree
 * items back to their nodes. InitCreate sets m_tree and CleanUp nulls it, and the methods that
 * add, insert, delete or list rows do nothing while it is null. The column objects belong to the
 * view and are deleted in implement_destroy.
 */
#include "memberview/ToolingUI_KRUNAVTableView.hxx"

#include "memberview/ToolingUI_KRUNAVPalette.hxx"
#include "memberview/ToolingUI_KRUNAVTableViewNode.hxx"
#include "memberview/krunav_table_sort.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/ui/menu.hxx>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace ZEV::ToolingUI {

namespace {

constexpr int kAcceptedCommand = 56322;

bool Alive(const void* p) { return p && ZEV::OM::OM_valid_pointer(p); }

// Gives null for a missing tree, a missing item or a node of another class, so callers need only
// one test.
KRUNAVNode* NodeOfItem(TL_tree_list* tree, TL_item_s* item) {
    ZEV::KVTL_node* node = tree && item ? TL_ask_node_of_item(tree, item) : nullptr;
    return ZEV::OM::IsSubClass<KRUNAVNode>(node) ? static_cast<KRUNAVNode*>(node) : nullptr;
}

// Rows sort by their names, byte by byte.
int SortByName(TL_tree_list* tree, int /*column*/, TL_item_s* first, TL_item_s* second) {
    // Returning 0 makes rows compare equal when the tree serves another application or a row holds
    // another kind of node.
    if (!ZEV::OM::IsSubClass<KRUNAVTableView>(TL_ask_application(tree))) return 0;
    KRUNAVNode* a = NodeOfItem(tree, first);
    KRUNAVNode* b = NodeOfItem(tree, second);
    if (!ZEV::OM::IsSubClass<KRUNAVTableViewNode>(a) || !ZEV::OM::IsSubClass<KRUNAVTableViewNode>(b)) return 0;
    // Both labels are freed below, so they must not be used after the compare. A null label counts
    // as empty text and sorts first; by bytes, "Z" (90) comes before "a" (97).
    char* x = a->AskNameLabel();
    char* y = b->AskNameLabel();
    const int c = std::strcmp(x ? x : "", y ? y : "");
    SM_free(x);
    SM_free(y);
    // strcmp may return a value of any size; this reduces it to -1, 0 or 1, so 32 becomes 1.
    return (c > 0) - (c < 0);
}

ZEV::OM_one2many_tag_object_map* MapOf(ZEV::OM::Object* nodes) {
    return Alive(nodes) ? static_cast<ZEV::OM_one2many_tag_object_map*>(nodes) : nullptr;
}

struct ColumnRow {
    int type;
    const char* title;   // null: none set
    int width;           // 0: none set
    bool sortable;
};
// Only the first row is sortable, which is why SortByName can ignore its column argument. The
// third row sets neither title nor width, so that column keeps what its factory gave it.
constexpr ColumnRow kColumns[] = {{0, "Object", 120, true}, {1, "##31Standard", 80, false}, {2, nullptr, 0, false}};

}  // namespace

// The palette reference is set even without a tree. Everything after that needs one, so a view
// made without a tree has no map and no columns.
void KRUNAVTableView::InitCreate(KRUNAVPalette* palette, TL_tree_list* tree) {
    ZEV::OM::SetReferencedObject(this, m_currentPalAttId, palette);
    if (!tree) return;
    // Direct writes to members in this class come after this status test and OM__log; keep that
    // order in new setters.
    if (!(ZEV::OM::StatusOf(this) & 4)) ZEV::OM::OM__log(this);
    m_tree = tree;
    // This link lets code that holds only the tree find the view again: SortByName checks it, and
    // the row nodes reach the palette through it.
    TL_set_application(tree, this);
    const TL_tree_options_s options = KRUNAV__table_tree_options(false);
    TL_set_tree_options(tree, &options);
    ZEV::OM::SetReferencedObject(this, m_nodesAttId, ZEV::OM_create_one2many_tag_object_map(this));
    std::vector<ZEV::NAV_column*> columns;
    for (const ColumnRow& row : kColumns) {
        ZEV::NAV_column* column = ZEV::NAV_columnFactory::object();
        column->set_type(row.type);
        if (row.title) column->set_title(nat110(row.title));
        if (row.width) column->set_width(row.width);
        column->set_sortable(row.sortable);
        columns.push_back(column);
    }
    // All the columns are stored, including those not shown; the loop below adds only the shown
    // ones to the tree.
    SetColumnData(columns.data(), static_cast<int>(columns.size()));
    int added = 0;
    for (ZEV::NAV_column* column : columns) {
        if (!column->ask_shown()) continue;
        // The last argument follows the columns really added: -1 for the first, 0 for the second,
        // 1 for the third. A hidden or refused column does not advance it, so no gap appears.
        const int id = TL_add_column(tree, column->ask_title(), column->ask_type(), column->ask_width(), added - 1);
        column->set_tree_column(id);
        if (id < 0) continue;
        ++added;
        if (!column->ask_sortable()) continue;
        TL_column_format_s format;
        // The mask names the two fields filled in below; the rest of the format is left unset.
        format.mask = TL_column_sortable | TL_column_comparator;
        format.sortable = 1;
        format.comparator = SortByName;
        TL_set_column_format(tree, id, &format);
    }
    TL_set_redraw(tree, true);
}

const char* KRUNAVTableView::LongName() { return nat110("Reuse Browser Table View"); }

void KRUNAVTableView::SetDisplayedOnce(bool once) {
    if (!(ZEV::OM::StatusOf(this) & 4)) ZEV::OM::OM__log(this);
    m_displayedOnce = once;
}

// ---- rows -------------------------------------------------------------------------------

KRUNAVTableViewNode* KRUNAVTableView::AddNode(tag_t tag, tag_t /*parentTag*/, const char* text, int flags) {
    if (!m_tree) return nullptr;
    KRUNAVTableViewNode* node = KRUNAVTableViewNodeFactory::Object(tag);
    // A row without a tag still gets its node and tree item, but no map entry, so FindNodeByTag
    // cannot reach it.
    if (ZEV::OM_one2many_tag_object_map* map = MapOf(m_nodes); map && tag != NULL_TAG) map->Add(tag, node);
    // Only bit 4 of the flags counts: 5 inserts in sorted order, 3 appends at the end.
    TL_item_s* item = TL_insert_item(m_tree, node, TL_parent::RootLevel(), (flags & 4) ? TL_sorted_item : TL_last_item);
    if (item && text) TL_set_cell_text(m_tree, TL_cell_t{item, 0}, text);
    return node;
}

// A dead or itemless parent puts the row at root level, and a missing sibling puts it last.
// Nothing is added to m_nodes here, so lookups by tag do not see rows inserted this way.
void KRUNAVTableView::InsertNode(KRUNAVNode* parent, KRUNAVNode* after, KRUNAVNode* node) {
    if (!m_tree || !Alive(node)) return;
    TL_item_s* above = Alive(parent) ? parent->GetItem() : nullptr;
    TL_item_s* sibling = Alive(after) ? after->GetItem() : nullptr;
    TL_insert_item(m_tree, node, above ? TL_parent(above) : TL_parent::RootLevel(), sibling ? sibling : TL_last_item);
}

// A KRUNAVTableViewNode deletes itself when its item leaves the tree, so the caller must not use
// the pointer afterwards.
void KRUNAVTableView::DeleteNode(KRUNAVNode* node) {
    if (m_tree && Alive(node) && node->GetItem()) TL_remove_item(m_tree, node->GetItem());
}

void KRUNAVTableView::Clear() {
    if (ZEV::OM_one2many_tag_object_map* map = MapOf(m_nodes)) {
        // The keys are copied first because RemoveKey changes the map that the loop would
        // otherwise be walking.
        std::vector<tag_t> keys;
        for (const auto& entry : map->m_entries) keys.push_back(entry.first);
        for (tag_t key : keys) map->RemoveKey(key);
    }
    if (!m_tree) return;
    KVTL_prevent_redraw(m_tree);
    // Each pass removes the current first root item. The test in the body ends the loop when a
    // removal fails or leaves the same item first; without it the loop would never finish.
    while (TL_item_s* first = TL_ask_first_root_item(m_tree))
        if (!TL_remove_item(m_tree, first) || TL_ask_first_root_item(m_tree) == first) break;
}

TL_item_s* KRUNAVTableView::FindNodeByTag(tag_t tag) {
    ZEV::OM_one2many_tag_object_map* map = MapOf(m_nodes);
    if (tag == NULL_TAG || !map) return nullptr;
    // One tag can map to several nodes. The first KRUNAVNode decides the answer, even if its item
    // is null.
    for (ZEV::OM::Object* o : map->Find(tag))
        if (ZEV::OM::IsSubClass<KRUNAVNode>(o)) return static_cast<KRUNAVNode*>(o)->GetItem();
    return nullptr;
}

// A tag without a row is ignored silently, as in SetNodeIcon.
void KRUNAVTableView::SetNodeColumnText(tag_t tag, int column, const char* text) {
    if (TL_item_s* item = FindNodeByTag(tag)) TL_set_cell_text(m_tree, TL_cell_t{item, column}, text);
}

void KRUNAVTableView::SetNodeIcon(tag_t tag, const char* icon) {
    if (TL_item_s* item = FindNodeByTag(tag)) TL_set_item_icons(m_tree, item, icon, icon);
}

// The outputs are cleared first, so each early return leaves 0 and null. Otherwise the caller
// frees the array with SM_free, but not the nodes in it.
void KRUNAVTableView::AskRootNodes(int* count, KRUNAVNode*** nodes) {
    *count = 0;
    *nodes = nullptr;
    if (!m_tree) return;
    std::vector<KRUNAVNode*> found;
    for (TL_item_s* item = TL_ask_first_root_item(m_tree); item; item = TL_ask_next_sibling(m_tree, item)) {
        KRUNAVNode* node = NodeOfItem(m_tree, item);
        // A root item without a KRUNAVNode is left out of the result, and reported only at a
        // checking level above 0.
        if (!node) {
            if (ERROR_ask_checking_level() > 0)
                ERROR_internal(__FILE__, __LINE__, "Failed to get root node from root item");
            continue;
        }
        found.push_back(node);
    }
    if (found.empty()) return;
    *nodes = static_cast<KRUNAVNode**>(SM_alloc(sizeof(KRUNAVNode*) * found.size()));
    for (std::size_t i = 0; i < found.size(); ++i) (*nodes)[i] = found[i];
    *count = static_cast<int>(found.size());
}

// Without a tree or rows the set is empty, not null. Only the temporary array is freed; the nodes
// stay in the tree.
ZEV::OM::Set* KRUNAVTableView::AskRootNodeSet() {
    ZEV::OM::Set* set = ZEV::OM::OM_create_set(nullptr);
    int n = 0;
    KRUNAVNode** nodes = nullptr;
    AskRootNodes(&n, &nodes);
    for (int i = 0; i < n; ++i) ZEV::OM::OM_insert_into_set(set, nodes[i]);
    SM_free(nodes);
    return set;
}

TL_tree_list* KRUNAVTableView::AskTree() {
    if (!m_tree && ERROR_ask_checking_level() > 0) ERROR_internal(__FILE__, __LINE__, "Tree is NULL");
    return m_tree;
}

// The view's own reference wins while it is alive; otherwise the existing module root is used. The
// result can still be null, since the error is only reported at a checking level above 0.
KRUNAVModuleRoot* KRUNAVTableView::AskModuleRoot() {
    auto* root = Alive(m_moduleRoot) ? reinterpret_cast<KRUNAVModuleRoot*>(m_moduleRoot) : KRUNAV__existing_module_root();
    if (!root && ERROR_ask_checking_level() > 0) ERROR_internal(__FILE__, __LINE__, "Module root is NULL");
    return root;
}

KRUNAVPalette* KRUNAVTableView::AskMemberSelectArea() {
    return Alive(m_currentPal) ? reinterpret_cast<KRUNAVPalette*>(m_currentPal) : nullptr;
}

// ---- columns ----------------------------------------------------------------------------

int KRUNAVTableView::AskColumnData(ZEV::NAV_column*** columns) { return KRUNAV__ask_column_array(m_columns, columns); }

// The check only reports: a column with a type above 2 is still stored.
void KRUNAVTableView::SetColumnData(ZEV::NAV_column** columns, int count) {
    if (count > 0 && columns && ERROR_ask_checking_level() > 0)
        for (int i = 0; i < count; ++i)
            if (columns[i] && columns[i]->ask_type() > 2)
                ERROR_internal(__FILE__, __LINE__, "Column number %d has invalid type %d", i, columns[i]->ask_type());
    KRUNAV__set_column_array(this, m_columnsAttId, &m_columns, columns, count);
}

// A tree with six columns gives four widths, one with two gives two, and no tree gives 0 and null.
void KRUNAVTableView::AskColumnWidths(int* count, int** widths) {
    *count = 0;
    *widths = nullptr;
    // The first four columns, as many of them as the tree has.
    const int n = m_tree ? std::min(4, TL_ask_column_count(m_tree)) : 0;
    if (n == 0) return;
    *widths = static_cast<int*>(SM_alloc(sizeof(int) * static_cast<std::size_t>(n)));
    for (int c = 0; c < n; ++c) {
        TL_column_format_s format;
        format.mask = TL_column_width;
        TL_ask_column_format(m_tree, c, &format);
        (*widths)[c] = format.width;
    }
    *count = n;
}

// ---- commands and drops -----------------------------------------------------------------

void KRUNAVTableView::OnMenuCommand(TL_tree_list*, TL_cell_t, int id, void*) {
    if (id != kAcceptedCommand) ERROR_internal(__FILE__, __LINE__, "Unsupported command %d", id);
}

void KRUNAVTableView::FreeMenu(TL_menu_entry_s* menu) { KRUNAV_free_menu(menu); }

// The result is true whenever an item array is given, even if no item had a node to take the drop.
// The target node is null when the drop lands on no KRUNAVNode.
bool KRUNAVTableView::OnDrop(TL_tree_list* tree, int count, TL_item_s** items, int /*keyState*/, TL_cell_t target,
                             int operation, int /*second*/, void* /*data*/) {
    KRUNAVNode* onto = NodeOfItem(tree, target.item);
    if (!items) return false;
    for (int i = 0; i < count; ++i)
        if (KRUNAVNode* node = NodeOfItem(tree, items[i])) node->OnNodeDrop(onto, operation);
    return true;
}

// ---- teardown ---------------------------------------------------------------------------

void KRUNAVTableView::CleanUp() {
    // Only the pointers are dropped here; the tree itself is not destroyed.
    if (!(ZEV::OM::StatusOf(this) & 4)) ZEV::OM::OM__log(this);
    m_tree = nullptr;
    m_treeManager = nullptr;
}

void KRUNAVTableView::implement_destroy() {
    CleanUp();
    // The columns are the view's own.
    ZEV::NAV_column** columns = nullptr;
    // This array is a copy, so deleting the columns does not disturb the walk. The view's own
    // array is emptied last, leaving no entries for deleted columns.
    const int n = AskColumnData(&columns);
    for (int i = 0; i < n; ++i)
        if (Alive(columns[i])) ZEV::OM::OM_delete_object(columns[i]);
    SM_free(columns);
    ZEV::OM::OM_set_array_length(this, m_columnsAttId, 0);
}

// The table view has one teardown, whether deleted or unloaded.
void KRUNAVTableView::implement_unload() { implement_destroy(); }

}  // namespace ZEV::ToolingUI
