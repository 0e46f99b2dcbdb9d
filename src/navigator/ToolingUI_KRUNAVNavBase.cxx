/*
 * Keeps a tree of reuse-library root nodes in step with the application, the library entries and
 * the chosen columns. ConstructTree sets up the tree, its columns, the rules and the empty entry
 * collections; the rules then fill the tree through RebuildTree. A root that must not show is not
 * destroyed but moved to the unlinked set (wrong application, classification off) or the hidden
 * set (entries do not show it), and goes back to its sorted place later. The destroy flag on a
 * node decides whether leaving the tree also ends its life. implement_destroy takes everything
 * down in an order that undo can reverse.
 */
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"

#include "libraries/managed/ToolingUI_KRUNAVClassificationRootNode.hxx"
#include "libraries/managed/ToolingUI_KRUNAVClassificationRules.hxx"
#include "libraries/managed/ToolingUI_KRUNAVDXLibraryRootNode.hxx"
#include "libraries/managed/ToolingUI_MemberViewDXLibraryFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include "navigator/ToolingUI_ReuseTreeListState.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_types.hxx"
#include "navigator/krunav_utils.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"
#include "search/ToolingUI_ReuseSearchService.hxx"

#include <kvhost/core/config.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/ui/uicomp.hxx>
#include <kvhost/core/user.hxx>

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZEV::ToolingUI {

namespace {

// Column table: type, title (host-translated unless localised by key), width, shown at start, three flags.
struct ColumnRow {
    int type;
    const char* title;
    int width;
    bool shown;
    // In order: sortable, may be the first column, displays an icon. KRUNAV__init_column reads
    // them by position.
    bool flags[3];
};
// KRUNAV__init_column uses the column type as the row index, so row n must describe type n. A null
// title selects the title localised by key; a new row without a title would be called "Modified"
// as well.
constexpr ColumnRow kColumns[KRUNAV_n_column_types] = {
    {0, "Name", 300, true, {true, true, false}},
    {1, "ID", 100, false, {true, false, false}},
    {2, "Description", 120, false, {true, false, false}},
    {3, nullptr, 120, false, {true, false, true}},
};

// Null for a null node and for a node whose object is not a member item, so callers need a single
// test.
MemberViewItem* ItemOfNode(KRUNAVNode* node) {
    ZEV::OM::Object* o = node ? node->AskObject() : nullptr;
    return ZEV::OM::IsSubClass<MemberViewItem>(o) ? static_cast<MemberViewItem*>(o) : nullptr;
}

KRUNAVRootNode* AsRootNode(ZEV::OM::Object* o) {
    return ZEV::OM::IsSubClass<KRUNAVRootNode>(o) ? static_cast<KRUNAVRootNode*>(o) : nullptr;
}

// Members first, so that the set may change while they are worked on.
std::vector<KRUNAVNode*> NodesOf(const ZEV::OM::Set* set) {
    std::vector<KRUNAVNode*> out;
    if (!set) return out;
    ZEV::OM::SetIterator it(set);
    while (ZEV::OM::Object* o = it.Next())
        if (ZEV::OM::IsSubClass<KRUNAVNode>(o)) out.push_back(static_cast<KRUNAVNode*>(o));
    return out;
}

// A type outside the table or a null column is reported and nothing is written, which keeps the
// table lookup below in range.
void KRUNAV__init_column(int type, ZEV::NAV_column* column) {
    if (type >= KRUNAV_n_column_types || type < 0 || !column) {
        ERROR_assertion_failed(__FILE__, __LINE__, "type < KRUNAV_n_column_types && column != NULL");
        return;
    }
    const ColumnRow& row = kColumns[type];
    column->set_type(row.type);
    column->set_width(row.width);
    if (row.title) {
        column->set_title(nat110(row.title));
    } else {
        ZEV::UString title = ZEV::System::L10N::Localize(__FILE__, "ReuseLibraryModifiedColumnTitle", "Modified",
                                                         "Reuse Library->Column Modified");
        column->set_title(title.c_str());
    }
    column->set_shown(row.shown);
    column->set_sortable(row.flags[0]);
    column->set_can_be_first(row.flags[1]);
    column->set_display_icon(row.flags[2]);
}

// The new column goes after position addedSoFar - 1: the first call passes 0 and so gives -1, the
// second gives 0. addedSoFar must therefore count the columns really put into the tree, not those
// looked at.
void KRUNAV__add_tree_column(TL_tree_list* tree, ZEV::NAV_column* column, int addedSoFar) {
    const int id = TL_add_column(tree, column->ask_title(), column->ask_type(), column->ask_width(), addedSoFar - 1);
    // Stored even when it is negative: UpdateColumns takes a negative tree column as a sign that
    // there is nothing to show or hide.
    column->set_tree_column(id);
    if (id < 0) return;
    TL_column_format_s format;
    // The mask names the fields the tree is to read. Sorting is always switched off in the tree,
    // whatever the column's own sortable flag says; the other fields are sent just where they
    // differ from a shown column without an icon.
    format.mask = TL_column_sortable;
    format.sortable = 0;
    if (!column->ask_shown()) {
        format.mask |= TL_column_shown;
        format.shown = 0;
    }
    if (column->ask_display_icon()) {
        format.mask |= TL_column_display_icon;
        format.display_icon = 1;
    }
    TL_set_column_format(tree, id, &format);
}

// The labels of the children made so far, down the subtree.
void KRUNAV__update_subtree_labels(TL_tree_list* tree, TL_item_s* item) {
    // An item that was never expanded is left alone with its whole subtree, so refreshing labels
    // does not walk into branches the user has not opened.
    if (!TL_ask_item_state(tree, item, TL_state_expanded_before)) return;
    for (TL_item_s* child = TL_ask_first_child(tree, item, false); child; child = TL_ask_next_sibling(tree, child)) {
        ZEV::KVTL_node* n = TL_ask_node_of_item(tree, child);
        if (ZEV::OM::IsSubClass<KRUNAVNode>(n)) static_cast<KRUNAVNode*>(n)->UpdateNode(tree);
        KRUNAV__update_subtree_labels(tree, child);
    }
}

// A root shows when its application list holds the compared application or -1, which matches
// everything. The special ids listed here are first replaced by the base application. A root
// listing one of them is then matched by a menu toggle instead: one that lists 100002 shows while
// toggle 12319 is on, whatever application was passed in. Nodes that are not root nodes never
// match.
bool KRUNAV__is_root_node_for_application(KRUNAVNode* node, int application) {
    KRUNAVRootNode* root = AsRootNode(node);
    if (!root) return false;
    int compareWith = application;
    const bool tooling = (application >= 100001 && application <= 100006) || application == 100008 || application == 79;
    if (tooling || application == APP_get_id("KV_APP_LAYOUT_EDIT_IN_ISOLATION")) compareWith = APP_ask_base_application();
    const MB_menubar_s* menubar = MB_ask_main_menubar();
    auto on = [menubar](int toggle) { return MB_ask_toggle_state(menubar, toggle); };
    const bool vqLayout = APP_ask_base_application() == APP_get_id("KV_APP_VQ_LAYOUT");
    for (int a : root->GetApplicationsRange()) {
        if (a == compareWith || a == -1) return true;
        if ((a == 100003 && on(12328)) || (a == 100001 && on(12320)) || (a == 100002 && on(12319)) ||
            (a == 100005 && on(12321)) || (a == 100004 && on(12330)) || (a == 100006 && on(12323)) ||
            (a == 100008 && on(12347)) || (a == 100007 && vqLayout))
            return true;
    }
    return false;
}

// Hidden unless an entry shows the library. An empty (or missing) collection names no
// library as hidden: it hides nothing.
bool KRUNAV__is_root_node_hidden(KRUNAVNode* node, const ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection) {
    // A node that is no root node, or has no member item, counts as hidden even when the
    // collection is empty, since this test comes first.
    MemberViewItem* item = AsRootNode(node) ? ItemOfNode(node) : nullptr;
    if (!item) return true;
    if (!collection || collection->GetRootNodeEntryCount() == 0) return false;
    const ZEV::UString name = item->GetDescriptiveName();
    const ZEV::UString path = item->GetPathId();
    const ZEV::UString quote("'");
    for (int i = 0; i < collection->GetRootNodeEntryCount(); ++i) {
        const ZEV::Tooling::ReuseLibraryRootNodeEntry* e = collection->GetRootNodeEntry(i);
        const ZEV::UString expanded = KRU_expand_library_path(e->GetLibraryPath());
        const int category = e->GetCategoryType();
        // Entries of these two categories are also compared in a second form, with a leading quote
        // before both name and path: an entry named Bolts matches an item named 'Bolts. If that
        // fails, the plain comparison below still applies, except for the search library, which is
        // decided here.
        if (category == 11 || category == 16) {
            if (name == quote + e->GetLibraryName() && path == quote + expanded && !e->IsHide()) return false;
            // The search library answers with the first entry it does not match.
            if (item->GetRuleType() == KRUNAV_ROOT_NODE_SEARCH) return e->IsHide();
        }
        // A matching entry that is marked as hidden does not end the loop: a later entry with the
        // same name and path can still show the library. The result is hidden once no entry has
        // shown it.
        if (name == e->GetLibraryName() && path == expanded && !e->IsHide()) return false;
    }
    return true;
}

// The holders of the chosen configuration contexts, by navigator: the
// non-undoable block holds the holder, but goes before the navigator's destructor.
std::unordered_map<const KRUNAVNavBase*, ZEV::DataManagement::ConfigurationContextPtr*>& ContextHolders() {
    // Allocated once and never freed, so the map still exists for a navigator that is destroyed
    // while the process is shutting down.
    static auto* holders = new std::unordered_map<const KRUNAVNavBase*, ZEV::DataManagement::ConfigurationContextPtr*>;
    return *holders;
}

// Does nothing for a navigator without a holder. Since the entry is erased along with the holder,
// teardown and destructor can both call it and the holder is deleted once.
void ReleaseContextHolder(const KRUNAVNavBase* navigator) {
    auto it = ContextHolders().find(navigator);
    if (it == ContextHolders().end()) return;
    delete it->second;
    ContextHolders().erase(it);
}

// The delayed undo call hands over an untyped pointer; the cast back to the real type makes delete
// run the right destructor. The pointer passed must be exactly of this type.
void DeleteCollection(void* data) { delete static_cast<ZEV::Tooling::ReuseLibraryRootNodeEntryCollection*>(data); }
void DeleteLibraryOrder(void* data) { delete static_cast<KRUNAV_library_order_t*>(data); }

}  // namespace

// ---- names and host hooks --------------------------------------------------------

// Nodes dragged within the tree: each dragged node is dropped on the target's.
bool KRUNAVNavBase::OnDrop(TL_tree_list* tree, int count, TL_item_s** items, int /*keyState*/, TL_cell_t target,
                           int operation, int /*second*/, void* /*data*/) {
    ZEV::KVTL_node* t = tree && target.item ? TL_ask_node_of_item(tree, target.item) : nullptr;
    auto* targetNode = ZEV::OM::IsSubClass<KRUNAVNode>(t) ? static_cast<KRUNAVNode*>(t) : nullptr;
    // Tags, since a drop may take a node's item out of the tree.
    std::vector<tag_t> dragged;
    for (int i = 0; items && i < count; ++i)
        if (ZEV::KVTL_node* n = TL_ask_node_of_item(tree, items[i]); ZEV::OM::IsSubClass<KRUNAVNode>(n))
            dragged.push_back(n->Tag());
    // The target is kept as a tag as well. Both ends are looked up again on each pass, so a
    // dragged node that an earlier drop deleted is skipped and no old pointer is followed.
    const tag_t targetTag = targetNode ? targetNode->Tag() : NULL_TAG;
    for (tag_t tag : dragged)
        if (auto* node = ZEV::OM::TagToTypedPointer<KRUNAVNode>(tag))
            node->Drop(ZEV::OM::TagToTypedPointer<KRUNAVNode>(targetTag), operation);
    UpdateNavigator();
    return true;
}

DDM_droptype_t KRUNAVNavBase::OnExtDragStart(TL_tree_list*, int, TL_item_s**, long, int* n, char*** formats,
                                              int** sizes, void*** data) {
    // Nothing is offered to a drag that leaves the tree: the count is 0, the arrays are null and
    // the drop type is none. Each output may be null when the caller does not want it.
    if (n) *n = 0;
    if (formats) *formats = nullptr;
    if (sizes) *sizes = nullptr;
    if (data) *data = nullptr;
    return DDM_droptype_none;
}

const char* KRUNAVNavBase::Identifier() { return "KRUNAVBASE"; }
const char* KRUNAVNavBase::ShortName() { return "KRUNAVBASE"; }
const char* KRUNAVNavBase::LongName() { return nat110("Reuse Library"); }

// ---- construction ----------------------------------------------------------------

void KRUNAVNavBase::ConstructTree(KRUNAVModuleRoot* moduleRoot, TL_tree_list* tree) {
    // Bit 0x20 turns on the rescan of imported items. The default 12 is 0x0C and lacks it, so the
    // rescan stays off unless the registry holds a value with that bit, such as 44 (0x2C).
    int searchSetting = 12;
    REG_ask_int(KRUNAV_REGISTRY_KEY, "ReuseLibrarySearchSetting", &searchSetting, 12);
    if (searchSetting & 0x20) KRUNAV_SetRescanImportedItem(true);
    if (!moduleRoot) ERROR_assertion_failed(__FILE__, __LINE__, "module_root != NULL");

    ZEV::OM::SetReferencedObject(this, m_moduleRootAttId, moduleRoot);
    SetSelNode(nullptr);
    // Must be there before nodes register themselves: AddToNodeMap silently drops an entry while
    // there is no map.
    ZEV::OM::SetReferencedObject(this, m_tagToNodeMapAttId, ZEV::OM_create_one2many_tag_object_map(this));

    // The manager stays null when the caller passes in a tree, such as a dialog's.
    // implement_destroy goes by this to tell a tree it has to release from one that it must only
    // empty of its roots.
    KVTL_tree_list_manager* manager = nullptr;
    if (!tree) {
        manager = KVTL_create_tree_manager(this);
        tree = KVTL_ask_tree_list(manager);
    }
    // m_treeManager is written directly, not through a setter, so the object is logged first to
    // let undo restore the old value.
    ZEV::OM::OM__log(this);
    m_treeManager = manager;
    RecreateTree(tree);

    KRUNAVNavRules* rules = KRUNAVNavRulesFactory::Object();
    // The link goes both ways: the navigator refers to its rules and deletes them in its teardown,
    // and the rules are told which navigator they serve.
    ZEV::OM::SetReferencedObject(this, m_rulesAttId, rules);
    rules->SetNavigator(this);

    // These overloads take the pointer itself, and the navigator becomes the owner. Empty
    // collections are a valid start, since an empty one hides no library.
    SetLibraryEntrySet(new ZEV::Tooling::ReuseLibraryRootNodeEntryCollection);
    SetSavedLibraryEntrySet(new ZEV::Tooling::ReuseLibraryRootNodeEntryCollection);
    SetLibraryRootNodeOrder(new KRUNAV_library_order_t);
    SetNavigatorTreeListState(ReuseTreeListStateFactory::CreateObject());

    // Once per process: closing and reopening keeps the first registrations.
    if (KRUNAV__is_first_navigator()) {
        KRUNAV__clear_first_navigator();
        // These registrations carry no navigator as user data and are not handed to
        // AddRegisteredCallback, so the teardown of a navigator leaves them in place for the next
        // one.
        CALLBACK_add_function(CALLBACK_ask_reason_number(KVII_TERMINATE_REASON), KRUNAV_terminate_cb, nullptr);
        PART_add_save_part_callback(KRUNAV_save_part_cb, nullptr);
        IndexSearchService::GetInstance()->CheckIfUpdateIndexIsAvaliable();
    }
}

void KRUNAVNavBase::RecreateTree(TL_tree_list* tree) {
    if (!tree) return;
    SetTree(tree);
    TL_tree_options_s options;
    // The options are written as raw bytes at fixed offsets: a 32-bit mask at 0, one byte at 7 and
    // a 32-bit value at 28. Copying with memcpy avoids misaligned access. The offsets must agree
    // with the layout the tree list expects of TL_tree_options_s.
    const uint32_t mask = 0x128;
    const int32_t value28 = 1;
    std::memcpy(options.bytes, &mask, sizeof mask);
    options.bytes[7] = 1;
    std::memcpy(options.bytes + 28, &value28, sizeof value28);
    TL_set_tree_options(tree, &options);
    KVTL_set_macro_handler(tree, this);

    // The columns: all four in managed mode, only the name otherwise.
    for (ZEV::OM::Object* old : ZEV::OM::PointerVlaIterator<ZEV::OM::Object>::Of(m_columns))
        if (old) ZEV::OM::OM_delete_object(old);
    // Emptied right after the old columns are deleted, so that no slot points at a deleted column
    // while the new ones are made.
    ZEV::OM::OM_set_array_length(this, m_columnsAttId, 0);
    const bool managed = RTENV_ask_kvmanager_active();
    std::vector<ZEV::NAV_column*> columns;
    for (int type = 0; type < KRUNAV_n_column_types; ++type) {
        // In managed mode every type gets a column, so the index in m_columns equals the type;
        // UpdateColumns relies on this for index 3. Otherwise the array holds the name column
        // alone, at index 0.
        if (!managed && type != 0) continue;
        ZEV::NAV_column* column = ZEV::NAV_columnFactory::object();
        KRUNAV__init_column(type, column);
        columns.push_back(column);
    }
    SetColumnData(columns.data(), static_cast<int>(columns.size()));

    // Counts the columns put into the tree and gives the next one its position. In managed mode
    // hidden columns are added too, so that UpdateColumns can show them later: the four go in
    // after positions -1, 0, 1 and 2.
    int added = 0;
    for (ZEV::NAV_column* column : columns) {
        if (!column->ask_shown() && !managed) continue;
        KRUNAV__add_tree_column(tree, column, added);
        ++added;
    }
}

// ---- columns -----------------------------------------------------------------------

int KRUNAVNavBase::AskColumnData(ZEV::NAV_column*** columns) {
    // Returns the count in any case; pass null to ask for nothing else. The array is allocated
    // with SM_alloc and the caller frees it, but the columns in it still belong to the navigator.
    // Without columns the array is null.
    const int count = m_columns ? m_columns->Count() : 0;
    if (columns) *columns = nullptr;
    if (count == 0 || !columns) return count;
    *columns = static_cast<ZEV::NAV_column**>(SM_alloc(sizeof(ZEV::NAV_column*) * static_cast<std::size_t>(count)));
    for (int i = 0; i < count; ++i) (*columns)[i] = reinterpret_cast<ZEV::NAV_column*>(m_columns->At(i));
    return count;
}

// Replaces the whole array. A negative count, or a null array with a positive count, is treated as
// 0 and empties it. The columns held before are not deleted here, so the caller does that first,
// as RecreateTree does. Types above 3 are reported at checking level 1 and up.
void KRUNAVNavBase::SetColumnData(ZEV::NAV_column** columns, int count) {
    if (count < 0 || (count > 0 && !columns)) count = 0;
    if (ERROR_ask_checking_level() >= 1)
        for (int i = 0; i < count; ++i)
            if (columns[i] && columns[i]->ask_type() > 3)
                ERROR_internal(__FILE__, __LINE__, "Column number %d has invalid type %d", i, columns[i]->ask_type());
    ZEV::OM::OM_set_array_length(this, m_columnsAttId, count);
    for (int i = 0; i < count; ++i) m_columns->SetOneWayPointerValue(m_columnsAttId, i, columns[i]);
}

// Flips a column between shown and hidden. The index is the place in the navigator's column array.
// An index out of range, a column that never got into the tree, or a missing tree just writes a
// line to the log.
void KRUNAVNavBase::UpdateColumns(int index) {
    const int count = m_columns ? m_columns->Count() : 0;
    ZEV::NAV_column* column =
        index >= 0 && index < count ? reinterpret_cast<ZEV::NAV_column*>(m_columns->At(index)) : nullptr;
    if (!column || column->ask_tree_column() < 0 || !m_tree) {
        // Only managed mode has the id and description columns.
        ERROR_lprintf("Navigator: no column %d to show or hide\n", index);
        return;
    }
    column->set_shown(!column->ask_shown());
    // While the member view sits in a dialog this column cannot be hidden: a flip to hidden is
    // turned back at once.
    if (index == 3 && IsMemberViewInDialog()) column->set_shown(true);
    const bool shown = column->ask_shown();
    TL_column_format_s format;
    format.mask = TL_column_shown;
    TL_ask_column_format(m_tree, column->ask_tree_column(), &format);
    // Set again after the query, so that the shown state alone is applied, whatever mask the query
    // left behind.
    format.mask = TL_column_shown;
    format.shown = shown ? 1 : 0;
    TL_set_column_format(m_tree, column->ask_tree_column(), &format);
    // Hiding needs no new labels. Showing does: nodes made earlier have to supply their text for
    // the new column, which is done below for the PDM library roots and their existing children.
    if (!shown) return;
    int n = 0;
    KRUNAVNode** roots = nullptr;
    AskRootNodes(&n, &roots);
    for (int i = 0; i < n; ++i) {
        if (!ZEV::OM::IsSubClass<KRUNAVDXLibraryRootNode>(roots[i])) continue;
        ZEV::OM::Object* object = roots[i]->AskObject();
        if (!ZEV::OM::IsSubClass<MemberViewDXLibraryFolderItem>(object) ||
            static_cast<MemberViewItem*>(object)->GetRuleType() != KRUNAV_ROOT_NODE_PDM_LIBRARY)
            continue;
        roots[i]->UpdateNode(m_tree);
        if (TL_item_s* item = roots[i]->GetItem()) KRUNAV__update_subtree_labels(m_tree, item);
    }
    SM_free(roots);
}

// ---- library entries -----------------------------------------------------------------

void KRUNAVNavBase::SetLibraryEntrySet(const ZEV::Tooling::ReuseLibraryRootNodeEntryCollection& collection) {
    if (!m_libraryEntrySet) SetLibraryEntrySet(new ZEV::Tooling::ReuseLibraryRootNodeEntryCollection);
    // The navigator's own collection must be turned away here: Empty would clear the very entries
    // that are about to be copied.
    if (&collection == m_libraryEntrySet) return;
    m_libraryEntrySet->Empty();
    *m_libraryEntrySet = collection;
}

// A second collection, kept apart from the current one and filled by copying.
// HideShowRootNodesOnNavigator filters by it when called with useSaved.
void KRUNAVNavBase::SetSavedLibraryEntrySet(const ZEV::Tooling::ReuseLibraryRootNodeEntryCollection& collection) {
    if (!m_savedLibraryEntrySet) SetSavedLibraryEntrySet(new ZEV::Tooling::ReuseLibraryRootNodeEntryCollection);
    if (&collection == m_savedLibraryEntrySet) return;
    m_savedLibraryEntrySet->Empty();
    *m_savedLibraryEntrySet = collection;
}

void KRUNAVNavBase::SetDataFromCustomerDefaults() {
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection = GetLibraryEntrySet();
    if (!collection) return;
    // This test reads the entry count, so it has to come before Empty. The current application's
    // name is filled in just for a collection that has no entries and also lacks an application
    // name or a file name.
    if ((collection->GetApplicationName().empty() || collection->GetXmlFileName().empty()) &&
        collection->GetRootNodeEntryCount() == 0)
        collection->SetApplicationName(KRUNAV_get_current_application_name(nullptr));
    collection->Empty();
    ZEV::Tooling::ReadLibraryData(collection, true);
}

// Finds the entry by descriptive name and expanded path, both of which must be equal; the first
// match wins. Unlike the hidden test it ignores the hide flag and the quoted form. The entry
// returned still belongs to the collection.
ZEV::Tooling::ReuseLibraryRootNodeEntry* KRUNAVNavBase::GetLibraryEntryObjectOfRootNode(KRUNAVRootNode* node) {
    MemberViewItem* item = ItemOfNode(node);
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection = GetLibraryEntrySet();
    if (!item || !collection) return nullptr;
    for (int i = 0; i < collection->GetRootNodeEntryCount(); ++i) {
        ZEV::Tooling::ReuseLibraryRootNodeEntry* e = collection->GetRootNodeEntry(i);
        if (e->GetLibraryName() == item->GetDescriptiveName() &&
            KRU_expand_library_path(e->GetLibraryPath()) == item->GetPathId())
            return e;
    }
    return nullptr;
}

namespace {

// The top-level nodes with their member items, in tree order.
std::vector<std::pair<KRUNAVNode*, MemberViewItem*>> TopLevel(TL_tree_list* tree) {
    // Top-level nodes without a member item are left out, and a null tree gives an empty list, so
    // callers need not check for either.
    std::vector<std::pair<KRUNAVNode*, MemberViewItem*>> out;
    for (TL_item_s* i = tree ? TL_ask_first_root_item(tree) : TL_null_item; i; i = TL_ask_next_sibling(tree, i)) {
        ZEV::KVTL_node* n = TL_ask_node_of_item(tree, i);
        if (!ZEV::OM::IsSubClass<KRUNAVNode>(n)) continue;
        auto* node = static_cast<KRUNAVNode*>(n);
        if (MemberViewItem* item = ItemOfNode(node)) out.emplace_back(node, item);
    }
    return out;
}

ZEV::UString Translated(const ZEV::UString& name) {
    ZEV::UString translated;
    // A name without a translation is used as it stands.
    return KRU_get_translated_descriptive_name(name, &translated) ? translated : name;
}

MemberViewItem* ItemOfTreeItem(TL_tree_list* tree, TL_item_s* item) {
    ZEV::KVTL_node* n = item ? TL_ask_node_of_item(tree, item) : nullptr;
    return ZEV::OM::IsSubClass<KRUNAVNode>(n) ? ItemOfNode(static_cast<KRUNAVNode*>(n)) : nullptr;
}

}  // namespace

ZEV::UString KRUNAVNavBase::GetLibraryIconAndNameByCategory(ZEV::UString key, int ruleType, ZEV::UString& name) {
    if (!m_tree) {
        if (ERROR_ask_checking_level() > 0) ERROR_assertion_failed(__FILE__, __LINE__, "current_tree != NULL");
        return {};
    }
    for (const auto& [node, item] : TopLevel(m_tree)) {
        if (item->GetRuleType() != ruleType) continue;
        // The key depends on the rule type: the uid for type 2, the path id for type 1. Other
        // types and native roots of type 2 keep an empty key and never match. A missing uid is not
        // looked up here, so such a library is found once GetLibraryNodesIdsInCurrentTree has
        // stored its uid. The name is written on a match alone.
        ZEV::UString nodeKey;
        if (ruleType == 2 && !item->IsRootNativeItem()) nodeKey = ZEV::UString(item->GetDorvexUid());
        else if (ruleType == 1) nodeKey = item->GetPathId();
        if (nodeKey.empty() || nodeKey != key) continue;
        name = item->GetDescriptiveName();
        KRUNAVRootNode* root = AsRootNode(node);
        return root ? ZEV::UString(root->GetRootNodeIcon()) : ZEV::UString();
    }
    return {};
}

std::vector<ZEV::UString> KRUNAVNavBase::GetLibraryNodesIdsInCurrentTree(int ruleType) {
    std::vector<ZEV::UString> ids;
    for (const auto& [node, item] : TopLevel(m_tree)) {
        if (item->GetRuleType() != ruleType) continue;
        if (ruleType == 2) {
            if (item->IsRootNativeItem()) continue;
            ZEV::UString uid(item->GetDorvexUid());
            // When the lookup gives nothing, the library is left out of the result and asked for
            // again on the next call.
            if (uid.empty()) {
                // Kept on the item, so that the server is asked once per library.
                uid = KRU_AskUidOfFolderPath(item->GetPathId());
                if (!uid.empty()) item->SetDorvexUid(uid.c_str());
            }
            if (!uid.empty()) ids.push_back(uid);
        } else if (ruleType == 1 && !item->GetPathId().empty()) {
            ids.push_back(item->GetPathId());
        }
    }
    return ids;
}

void KRUNAVNavBase::GetSelectedLibraryNames(std::vector<ZEV::UString>& names, std::vector<ZEV::UString>& ids) {
    // Names and ids run in parallel: each path below adds one id for every name. Both lists are
    // appended to, not cleared, and stay as they are when nothing suitable is selected.
    TL_item_s* selected = m_tree ? TL_ask_selected_item(m_tree) : TL_null_item;
    MemberViewItem* item = ItemOfTreeItem(m_tree, selected);
    if (!item) return;
    const int ruleType = item->GetRuleType();
    if (ruleType == 3 || ruleType == 5) {
        // No parent means that the top node itself is selected. It stands for all its child
        // libraries, so each child gives a name.
        if (!TL_ask_parent_item(m_tree, selected)) {
            for (int i = 0; i < item->GetNumChildren(); ++i) {
                ZEV::OM::Object* child = item->GetNthChild(i);
                if (!ZEV::OM::IsSubClass<MemberViewItem>(child)) continue;
                names.push_back(Translated(static_cast<MemberViewItem*>(child)->GetDescriptiveName()));
                // An empty id, to keep both lists the same length.
                ids.emplace_back();
            }
            return;
        }
        // Climbs to the top-level item, whose name stands for the library, while the id below is
        // still that of the selected item.
        TL_item_s* top = selected;
        while (TL_item_s* parent = TL_ask_parent_item(m_tree, top)) top = parent;
        MemberViewItem* topItem = ItemOfTreeItem(m_tree, top);
        names.push_back(Translated(topItem ? topItem->GetDescriptiveName() : ZEV::UString()));
        ids.push_back(item->GetPathId());
        return;
    }
    char* path = nullptr;
    char* library = KRUNAV_ask_lib_name(item, &path);
    names.push_back(Translated(ZEV::UString::FromLocale(library)));
    // Both strings come from KRUNAV_ask_lib_name and are freed here; the name has already been
    // converted and copied.
    SM_free(library);
    SM_free(path);
    if (ruleType != 1) {
        ids.push_back(item->GetPathId());
        return;
    }
    // The chain is joined from its last item to its first, with a slash between: path ids c, b, a
    // in the chain give a/b/c.
    std::vector<MemberViewItem*> chain = KRUNAV__ask_item_chain(item);
    std::string joined;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        joined += (joined.empty() ? "" : "/") + (*it)->GetPathId().str();
    ids.emplace_back(joined);
}

// ---- the tree ------------------------------------------------------------------------

void KRUNAVNavBase::RebuildTree() { AskRules()->RefreshNavigator(this); }

void KRUNAVNavBase::UpdateNavAfterManage() {
    DeleteRootNodesOnNavigator();
    RebuildTree();
    // A pending cut does not outlast the rebuild. The slots are nulled before the count drops to
    // 0, so no old pointer stays behind in them.
    for (int i = 0; i < GetNumCutItems(); ++i) SetNthCutItems(i, nullptr);
    SetNumCutItems(0);
}

// Does nothing here; OnDrop calls it once after all the dragged nodes have been dropped.
void KRUNAVNavBase::UpdateNavigator() {}

// A refusal leaves its reason in the status line, and a permitted edit clears that line, so a
// message from an earlier refusal does not linger.
bool KRUNAVNavBase::AllowEditing() {
    MB_menubar_s* menubar = MB_ask_main_menubar();
    if (smUIinState(menubar, 7) || smUIinState(menubar, 4)) {
        UI_status_set(nat110("Cannot edit as other dialogs are active"));
        return false;
    }
    UI_status_clear();
    return true;
}

// A null parent means the top level. Null is returned, and nothing inserted, without a tree or
// when the parent has no item in it. RelinkRootNode depends on that null to know that the node did
// not get in.
TL_item_s* KRUNAVNavBase::InsertNode(KRUNAVNode* parent, KRUNAVInsertPosition after, KRUNAVNode* node) {
    if (!node) {
        ERROR_assertion_failed(__FILE__, __LINE__, "node != NULL");
        return nullptr;
    }
    if (!m_tree) return nullptr;
    TL_parent under = TL_parent::RootLevel();
    if (parent) {
        if (!parent->GetItem()) return nullptr;
        under = TL_parent(parent->GetItem());
    }
    // Last is the fallback too: if the node to insert after has no item in the tree, the new node
    // goes to the end.
    TL_after at = TL_after::MakeLast();
    if (after.GetKind() == KRUNAVInsertPosition::First) at = TL_after::MakeFirst();
    else if (after.GetKind() == KRUNAVInsertPosition::AfterNode && after.Node()->GetItem())
        at = TL_after(after.Node()->GetItem());
    return TL_insert_item(m_tree, node, under, at);
}

void KRUNAVNavBase::DeleteNode(KRUNAVNode* node) {
    if (!node) {
        ERROR_assertion_failed(__FILE__, __LINE__, "node != NULL");
        return;
    }
    // This takes the item out of the tree. Whether the node dies with it depends on its destroy
    // flag, which UnlinkRootNode and DestroyRootNode set beforehand.
    if (m_tree && node->GetItem()) TL_remove_item(m_tree, node->GetItem());
}

// Returns a new set that the caller deletes, or null when there is no tree or the tree is empty.
ZEV::OM::Set* KRUNAVNavBase::AskRootNodeSet() {
    if (!m_tree) return nullptr;
    TL_item_s* item = TL_ask_first_root_item(m_tree);
    if (!item) return nullptr;
    ZEV::OM::Set* set = ZEV::OM::OM_create_set(nullptr);
    for (; item; item = TL_ask_next_sibling(m_tree, item)) {
        ZEV::KVTL_node* node = TL_ask_node_of_item(m_tree, item);
        if (!ZEV::OM::IsSubClass<KRUNAVNode>(node)) {
            if (ERROR_ask_checking_level() >= 1) {
                ZEV::OM::OM_delete_object(set);
                ERROR_internal(__FILE__, __LINE__, "Failed to get root node from root item");
            }
            continue;
        }
        ZEV::OM::OM_insert_into_set(set, node);
    }
    return set;
}

void KRUNAVNavBase::AskRootNodes(int* count, KRUNAVNode*** nodes) {
    *count = 0;
    *nodes = nullptr;
    // The set is a temporary container: deleting it leaves the nodes alone. The caller frees the
    // flattened array with SM_free; without roots the count is 0 and the array null.
    ZEV::OM::Set* set = AskRootNodeSet();
    if (!set) return;
    ZEV::OM::OM_flatten_set(set, count, reinterpret_cast<ZEV::OM::Object***>(nodes));
    ZEV::OM::OM_delete_object(set);
}

KVTL_tree_list_manager* KRUNAVNavBase::AskTreeManager() {
    // Null is a normal state for a navigator built on a tree that was passed in, yet asking for
    // the manager then raises an error at checking level 1 and up.
    if (!m_treeManager && ERROR_ask_checking_level() >= 1) ERROR_internal(__FILE__, __LINE__, "Tree manager is NULL");
    return m_treeManager;
}

TL_tree_list* KRUNAVNavBase::AskTree() {
    if (!m_tree && ERROR_ask_checking_level() >= 1) ERROR_internal(__FILE__, __LINE__, "Tree is NULL");
    return m_tree;
}

KRUNAVModuleRoot* KRUNAVNavBase::AskModuleRoot() {
    if (!m_moduleRoot && ERROR_ask_checking_level() >= 1) ERROR_internal(__FILE__, __LINE__, "Module root is NULL");
    return reinterpret_cast<KRUNAVModuleRoot*>(m_moduleRoot);
}

KRUNAVNavRules* KRUNAVNavBase::AskRules() { return reinterpret_cast<KRUNAVNavRules*>(m_rules); }

KRUNAVNode* KRUNAVNavBase::AskSelNode() { return reinterpret_cast<KRUNAVNode*>(m_selNode); }

void KRUNAVNavBase::CleanUp() { SetTree(nullptr); }

// ---- tag-to-node map -------------------------------------------------------------------

void KRUNAVNavBase::AddToNodeMap(tag_t tag, KRUNAVNode* node) {
    auto* map = reinterpret_cast<ZEV::OM_one2many_tag_object_map*>(m_tagToNodeMap);
    // One tag can have several nodes, as the map is one to many. A null tag, a null node or a
    // missing map is ignored without a message.
    if (tag == NULL_TAG || !node || !map) return;
    map->Add(tag, node);
}

void KRUNAVNavBase::RemoveFromNodeMap(tag_t tag, KRUNAVNode* node) {
    auto* map = reinterpret_cast<ZEV::OM_one2many_tag_object_map*>(m_tagToNodeMap);
    if (tag == NULL_TAG || !node || !map) return;
    map->Remove(tag, node);
}

void KRUNAVNavBase::AskNodesOfObject(tag_t tag, TL_tree_list* tree, int* count, KRUNAVNode*** nodes) {
    *count = 0;
    *nodes = nullptr;
    // A null tree means the nodes in every tree; otherwise nodes of other trees are skipped. The
    // caller frees the array with SM_free. Without a match the count stays 0 and the array null.
    auto* map = reinterpret_cast<ZEV::OM_one2many_tag_object_map*>(m_tagToNodeMap);
    if (tag == NULL_TAG || !map) return;
    std::vector<KRUNAVNode*> found;
    for (ZEV::OM::Object* o : map->Find(tag)) {
        if (!ZEV::OM::IsSubClass<KRUNAVNode>(o)) continue;
        auto* node = static_cast<KRUNAVNode*>(o);
        if (tree && node->GetTree() != tree) continue;
        found.push_back(node);
    }
    if (found.empty()) return;
    *nodes = static_cast<KRUNAVNode**>(SM_alloc(sizeof(KRUNAVNode*) * found.size()));
    std::copy(found.begin(), found.end(), *nodes);
    *count = static_cast<int>(found.size());
}

// ---- root nodes in and out of the tree ---------------------------------------------------

ZEV::OM::Set* KRUNAVNavBase::LazySet(ZEV::OM::Object* KRUNAVNavBase::*member, const ZEV::OM::AttributeId& att) {
    // The set is created on first use. The member and the attribute id must name the same field:
    // the id is used to store the set and the member to read it back.
    if (!(this->*member)) ZEV::OM::SetReferencedObject(this, att, ZEV::OM::OM_create_set(this));
    return reinterpret_cast<ZEV::OM::Set*>(this->*member);
}

void KRUNAVNavBase::UnlinkRootNode(KRUNAVNode* node) {
    // The flag must be cleared before the removal, or taking the item out of the tree would
    // destroy a node that is to be kept. The caller has to put the node into a set afterwards, as
    // nothing else holds on to it.
    node->SetDestroyFlag(false);
    DeleteNode(node);
}

TL_item_s* KRUNAVNavBase::RelinkRootNode(KRUNAVNode* node, KRUNAVInsertPosition after) {
    // If this gives null, the destroy flag stays off and callers leave the node in its set, so it
    // is not lost.
    TL_item_s* item = InsertNode(nullptr, after, node);
    // In the tree again: the tree's removal destroys it, as any root.
    if (item) node->SetDestroyFlag(true);
    return item;
}

void KRUNAVNavBase::DestroyRootNode(KRUNAVNode* node) {
    // Taken first, because the node may no longer exist after the removal below.
    const tag_t tag = node->Tag();
    // Nodes from the unlinked and hidden sets come here with the flag off, so it is turned on
    // again.
    node->SetDestroyFlag(true);
    // A node outside the tree gets no removal notice from it, so its handler is called directly to
    // run the same cleanup.
    if (node->GetTree() && node->GetItem()) TL_remove_item(node->GetTree(), node->GetItem());
    else node->OnRemoveFromTree(nullptr, nullptr);
    // A node that outlived its removal would be reached by nothing any more.
    if (ZEV::OM::Object* left = ZEV::OM::TAG_ask_pointer_of_tag(tag)) ZEV::OM::OM_delete_object(left);
}

void KRUNAVNavBase::DestroyRootNodesOf(ZEV::OM::Set* set) {
    for (KRUNAVNode* node : NodesOf(set)) {
        const tag_t tag = node->Tag();
        if (ZEV::OM::TAG_ask_pointer_of_tag(tag) == node) DestroyRootNode(node);
    }
}

void KRUNAVNavBase::DestroyTreeRootNodes() {
    int n = 0;
    KRUNAVNode** roots = nullptr;
    AskRootNodes(&n, &roots);
    // Tags are collected before the first root is destroyed, so a root that goes along with an
    // earlier one is no longer found and is skipped.
    std::vector<tag_t> tags;
    for (int i = 0; i < n; ++i) tags.push_back(roots[i]->Tag());
    SM_free(roots);
    for (tag_t tag : tags)
        if (ZEV::OM::Object* o = ZEV::OM::TAG_ask_pointer_of_tag(tag))
            if (ZEV::OM::IsSubClass<KRUNAVNode>(o)) DestroyRootNode(static_cast<KRUNAVNode*>(o));
}

void KRUNAVNavBase::DeleteRootNodesOnNavigator() {
    // The selection is dropped first, so that it does not point at a node that is about to be
    // destroyed.
    SetSelNode(nullptr);
    DestroyTreeRootNodes();
    // Kept roots are destroyed too: the rebuild makes every library's root anew.
    DestroyRootNodesOf(GetUnlinkedRootNodes());
    DestroyRootNodesOf(GetHiddenRootNodes());
}

KRUNAVInsertPosition KRUNAVNavBase::GetInsertAfterNode(KRUNAVRootNode* node) {
    if (!m_tree || !node) return KRUNAVInsertPosition::MakeLast();
    // Roots are sorted by root node id, then by order index. The walk stops at the first root that
    // belongs behind the new one. With (1,0), (3,0) and (3,2) in the tree, a node (3,1) passes two
    // and is placed after (3,0). On a full tie the new node goes in front. This needs a tree that
    // is already sorted.
    const int id = node->AskRootNodeId();
    const int order = node->GetRootNodeOrderIndex();
    KRUNAVNode* passed = nullptr;
    for (TL_item_s* item = TL_ask_first_root_item(m_tree); item; item = TL_ask_next_sibling(m_tree, item)) {
        ZEV::KVTL_node* n = TL_ask_node_of_item(m_tree, item);
        if (!ZEV::OM::IsSubClass<KRUNAVNode>(n) || n == node) continue;
        KRUNAVRootNode* root = AsRootNode(n);
        // Top-level nodes that are not root nodes take part with the id for none and order 0.
        const int otherId = root ? root->AskRootNodeId() : KRUNAV_ROOT_NODE_NONE;
        const int otherOrder = root ? root->GetRootNodeOrderIndex() : 0;
        if (otherId > id || (otherId == id && otherOrder >= order)) break;
        passed = static_cast<KRUNAVNode*>(n);
    }
    return passed ? KRUNAVInsertPosition(passed) : KRUNAVInsertPosition::MakeFirst();
}

void KRUNAVNavBase::ShowRootNodesByApplication(int application) {
    SetSelNode(nullptr);
    ZEV::OM::Set* unlinked = LazySet(&KRUNAVNavBase::m_unlinkedRootNodes, m_unlinkedRootNodesAttId);

    // Collected apart and added to the unlinked set after the relinking loop, so that the loop
    // sees just the roots that were out of the tree before this call.
    std::vector<KRUNAVNode*> leaving;
    int n = 0;
    KRUNAVNode** roots = nullptr;
    AskRootNodes(&n, &roots);
    for (int i = 0; i < n; ++i) {
        if (KRUNAV__is_root_node_for_application(roots[i], application)) continue;
        UnlinkRootNode(roots[i]);
        leaving.push_back(roots[i]);
    }
    SM_free(roots);

    KRUNAVRules* classification = AskRules() ? AskRules()->AskRulesByType(KRUNAV_ROOT_NODE_CLASSIFICATION) : nullptr;
    // While classification is switched off its roots stay in the unlinked set, even if the
    // application would show them.
    const bool classificationOff = ZEV::OM::IsSubClass<KRUNAVClassificationRules>(classification) &&
                                   !static_cast<KRUNAVClassificationRules*>(classification)->IsShowClassification();
    for (KRUNAVNode* node : NodesOf(unlinked)) {
        if (!KRUNAV__is_root_node_for_application(node, application)) continue;
        if (classificationOff && ZEV::OM::IsSubClass<KRUNAVClassificationRootNode>(node)) continue;
        // The node leaves the set only if it really got into the tree; otherwise a later call
        // tries again.
        if (RelinkRootNode(node, GetInsertAfterNode(AsRootNode(node)))) ZEV::OM::OM_delete_from_set(unlinked, node);
    }
    for (KRUNAVNode* node : leaving) ZEV::OM::OM_insert_into_set(unlinked, node);

    if (!IsMemberViewInDialog()) ToolingUI_CloseIndexSearchDialog();
    // Runs after the relinking, since it may take the search root out again for a navigator that
    // is not the current one. The reordering comes last, when the set of visible roots is settled.
    UpdateFavoriteRootNode(false);
    ReorderLibraryRootNodes();
}

void KRUNAVNavBase::HideShowRootNodesOnNavigator(bool useSaved) {
    const ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection =
        useSaved ? GetSavedLibraryEntrySet() : GetLibraryEntrySet();
    SetSelNode(nullptr);
    // This filter has its own set, so roots taken out for their application are not touched here
    // and do not come back through a change of entries.
    ZEV::OM::Set* hidden = LazySet(&KRUNAVNavBase::m_hiddenRootNodes, m_hiddenRootNodesAttId);

    std::vector<KRUNAVNode*> hiding;
    int n = 0;
    KRUNAVNode** roots = nullptr;
    AskRootNodes(&n, &roots);
    for (int i = 0; i < n; ++i) {
        if (!KRUNAV__is_root_node_hidden(roots[i], collection)) continue;
        UnlinkRootNode(roots[i]);
        hiding.push_back(roots[i]);
    }
    SM_free(roots);
    for (KRUNAVNode* node : NodesOf(hidden)) {
        if (KRUNAV__is_root_node_hidden(node, collection)) continue;
        if (RelinkRootNode(node, GetInsertAfterNode(AsRootNode(node)))) ZEV::OM::OM_delete_from_set(hidden, node);
    }
    for (KRUNAVNode* node : hiding) ZEV::OM::OM_insert_into_set(hidden, node);

    if (!IsMemberViewInDialog()) ToolingUI_CloseIndexSearchDialog();
}

bool KRUNAVNavBase::ShowClassificationNodes(bool show) {
    // Read before the selection is cleared, because the hiding branch needs to know which library
    // was selected.
    KRUNAVNode* selected = AskSelNode();
    SetSelNode(nullptr);
    ZEV::OM::Set* unlinked = LazySet(&KRUNAVNavBase::m_unlinkedRootNodes, m_unlinkedRootNodesAttId);
    std::vector<KRUNAVNode*> leaving;
    bool found = false;
    if (!show) {
        MemberViewItem* shown = ItemOfNode(selected);
        if (shown && shown->GetRuleType() == KRUNAV_ROOT_NODE_CLASSIFICATION) {
            // The member view shows a classification library that is going away.
            if (UICompMemberView* component = AskMemberViewComponent()) component->Refresh();
        }
        int n = 0;
        KRUNAVNode** roots = nullptr;
        AskRootNodes(&n, &roots);
        for (int i = 0; i < n; ++i) {
            if (!ZEV::OM::IsSubClass<KRUNAVClassificationRootNode>(roots[i])) continue;
            UnlinkRootNode(roots[i]);
            leaving.push_back(roots[i]);
        }
        SM_free(roots);
    } else {
        const ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection = GetLibraryEntrySet();
        // Dialog data of type 1 is matched against the fixed id 100000 instead of the application
        // that is running.
        const int application =
            collection && collection->GetDialogDataType() == 1 ? 100000 : KRU_ask_current_application_id();
        for (KRUNAVNode* node : NodesOf(unlinked)) {
            if (!ZEV::OM::IsSubClass<KRUNAVClassificationRootNode>(node)) continue;
            // Set before the application test: the result says that classification roots were
            // waiting in the unlinked set, not that one was put into the tree. Hiding always
            // returns false.
            found = true;
            if (!KRUNAV__is_root_node_for_application(node, application)) continue;
            if (RelinkRootNode(node, GetInsertAfterNode(AsRootNode(node)))) ZEV::OM::OM_delete_from_set(unlinked, node);
        }
    }
    for (KRUNAVNode* node : leaving) ZEV::OM::OM_insert_into_set(unlinked, node);
    return show && found;
}

void KRUNAVNavBase::UpdateFavoriteRootNode(bool refresh) {
    ReuseSearchFavorites* favorites = ReuseSearchService::GetInstance()->GetSearchFavorites();
    // The current navigator keeps its search root and drives the favourites; any other one has its
    // search root taken out of the tree at the end of this method.
    const bool current = static_cast<KRUNAVNavBase*>(KRUNAV__get_current_navigator()) == this;
    KRUNAVNode* searchRoot = nullptr;
    int n = 0;
    KRUNAVNode** roots = nullptr;
    AskRootNodes(&n, &roots);
    for (int i = 0; i < n && !searchRoot; ++i) {
        MemberViewItem* item = ItemOfNode(roots[i]);
        if (item && item->GetRuleType() == KRUNAV_ROOT_NODE_SEARCH) searchRoot = roots[i];
    }
    SM_free(roots);
    if (!searchRoot) {
        if (current) favorites->SetDisplayFavoriteNode(false);
        return;
    }
    if (current) {
        if (refresh && searchRoot->GetItem()) {
            TL_tree_list* tree = searchRoot->GetTree();
            TL_item_s* item = searchRoot->GetItem();
            searchRoot->RefreshNode(tree, item);
            // Refreshing may replace the tree item, so it is checked again before it is selected.
            if (TL_is_valid_item(tree, item)) TL_select_item(tree, item, false);
        }
        favorites->SetDisplayFavoriteNode(true);
        // Saved searches are checked against the library names of the current entries. Without a
        // collection the list passed on is empty.
        std::vector<ZEV::UString> names;
        if (const ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection = GetLibraryEntrySet())
            for (int i = 0; i < collection->GetRootNodeEntryCount(); ++i)
                names.push_back(collection->GetRootNodeEntry(i)->GetLibraryName());
        favorites->RemoveInvalidSavedSearch(names);
        return;
    }
    // The dialog navigator has no search library.
    UnlinkRootNode(searchRoot);
    ZEV::OM::OM_insert_into_set(LazySet(&KRUNAVNavBase::m_unlinkedRootNodes, m_unlinkedRootNodesAttId), searchRoot);
}

ZEV::DataManagement::ConfigurationContextPtr KRUNAVNavBase::GetConfigurationContextPtr() {
    // Returns a copy of the context, or an empty one when none was set.
    auto it = ContextHolders().find(this);
    // Only a holder of ours is read: the block may hold anything else.
    if (it == ContextHolders().end() || GetConfigurationContext() != it->second) return {};
    return *it->second;
}

void KRUNAVNavBase::SetConfigurationContextPtr(const ZEV::DataManagement::ConfigurationContextPtr& context) {
    auto it = ContextHolders().find(this);
    ZEV::DataManagement::ConfigurationContextPtr* holder = nullptr;
    if (it != ContextHolders().end()) {
        // An existing holder is reused and overwritten, so there is at most one per navigator and
        // its address in the block stays the same.
        holder = it->second;
    } else {
        holder = new ZEV::DataManagement::ConfigurationContextPtr;
        ContextHolders()[this] = holder;
    }
    *holder = context;
    SetConfigurationContext(holder);
}

// Looks at the unlinked set alone; roots in the hidden set or in the tree do not count.
bool KRUNAVNavBase::HasSameRootNodeTypeInUnlinkedSet(KRUNAVRules* rules) {
    if (!rules) return false;
    for (KRUNAVNode* node : NodesOf(GetUnlinkedRootNodes())) {
        KRUNAVRootNode* root = AsRootNode(node);
        if (root && root->AskRootNodeId() == rules->AskRuleType()) return true;
    }
    return false;
}

void KRUNAVNavBase::AddRegisteredCallback(CALLBACK_registered_fn_s* handle) {
    // Using the current count as the index appends the handle. Handles added here are removed in
    // implement_destroy; a null handle is ignored.
    if (handle) SetRegisteredCallback(GetNumberRegisteredCallbacks(), handle);
}

UICompMemberView* KRUNAVNavBase::AskMemberViewComponent() {
    // The pointer is tested for validity before its class is asked for, so a stored pointer that
    // is no longer valid gives null.
    ZEV::UICOMP* component = GetMemberViewUicomp();
    return ZEV::OM::OM_valid_pointer(component) && ZEV::OM::IsSubClass<UICompMemberView>(component)
               ? static_cast<UICompMemberView*>(component)
               : nullptr;
}

MemberViewApp* KRUNAVNavBase::AskMemberView() {
    UICompMemberView* component = AskMemberViewComponent();
    return component ? component->AskMemberViewApp() : nullptr;
}

bool KRUNAVNavBase::IsMemberViewInDialog() {
    MemberViewApp* view = AskMemberView();
    return view && view->IsInDialog();
}

// ---- teardown ----------------------------------------------------------------------------

void KRUNAVNavBase::implement_destroy() {
    // Roots kept out of the tree go with the navigator; so do those of a tree list
    // that is not ours to release (a dialog's).
    SetSelNode(nullptr);
    DestroyRootNodesOf(GetUnlinkedRootNodes());
    DestroyRootNodesOf(GetHiddenRootNodes());
    if (m_treeManager) {
        KVTL_release_tree_manager(m_treeManager);
        // Logged before the direct write, as in ConstructTree. The null then keeps a second
        // teardown from releasing the manager again.
        ZEV::OM::OM__log(this);
        m_treeManager = nullptr;
    } else if (m_tree) {
        DestroyTreeRootNodes();
    }

    // These go after the roots: the sets were still being read above, and nodes may want the map
    // while they are destroyed.
    for (const ZEV::OM::AttributeId* att : {&m_tagToNodeMapAttId, &m_unlinkedRootNodesAttId, &m_hiddenRootNodesAttId,
                                            &m_rulesAttId, &m_navigatorTreeListStateAttId})
        ZEV::OM::OM_delete_referenced_object(this, *att);

    for (ZEV::OM::Object* column : ZEV::OM::PointerVlaIterator<ZEV::OM::Object>::Of(m_columns))
        if (column) ZEV::OM::OM_delete_object(column);
    ZEV::OM::OM_set_array_length(this, m_columnsAttId, 0);

    // Undoing the deletion brings the navigator back with these: they go only once
    // the deletion can no longer be undone.
    if (m_libraryEntrySet) UNDO_set_delayed_call(DeleteCollection, m_libraryEntrySet);
    if (m_savedLibraryEntrySet) UNDO_set_delayed_call(DeleteCollection, m_savedLibraryEntrySet);
    if (m_libraryRootNodeOrder) UNDO_set_delayed_call(DeleteLibraryOrder, m_libraryRootNodeOrder);

    // The callbacks have the navigator as their user data, so they must be gone before it is. The
    // count is set to 0 so that a repeated teardown does not remove a handle twice.
    for (CALLBACK_registered_fn_s* handle : GetRegisteredCallbacksRange()) CALLBACK_remove_function(handle);
    SetNumberRegisteredCallbacks(0);

    SetTree(nullptr);
    // Cleared just when the block holds our own holder; foreign content is left alone. The count
    // test keeps the lookup from adding an empty map entry. This has to come before the release,
    // which deletes the holder that is compared here.
    if (GetConfigurationContext() == (ContextHolders().count(this) ? ContextHolders()[this] : nullptr))
        SetConfigurationContext(nullptr);
    ReleaseContextHolder(this);
    // The delayed calls own them now; undo brings the values back from the
    // snapshot logged above.
    ZEV::OM::OM__log(this);
    m_libraryEntrySet = nullptr;
    m_savedLibraryEntrySet = nullptr;
    m_libraryRootNodeOrder = nullptr;
}

void KRUNAVNavBase::implement_unload() { implement_destroy(); }

// After implement_destroy these pointers are null and the deletes do nothing; they matter for a
// navigator that goes without that teardown. The map entry must go as well, since its key is this
// address and a later navigator could be created at the same one.
KRUNAVNavBase::~KRUNAVNavBase() {
    delete m_libraryEntrySet;
    delete m_savedLibraryEntrySet;
    delete m_libraryRootNodeOrder;
    ReleaseContextHolder(this);
}

}  // namespace ZEV::ToolingUI
