/*
 * Shows a member item as a table row: cell texts, icon, tooltip and menu come from the item, and
 * selection and double click are passed on to it. Handlers that need the item look it up afresh
 * and test it with Alive, so a deleted item is not called. Inserting the row into the tree fills
 * its cells through UpdateNode, which takes the column set from the tree's application. Removal
 * clears the item's link back to the row and then deletes the row, and the destroy hooks take it
 * out of the navigator's node set.
 */
#include "memberview/ToolingUI_TableViewNode.hxx"

#include "libraries/folder/ToolingUI_MemberViewFastenerAssemItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewDXLibraryItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/ToolingUI_TableViewApp.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_utils.hxx"

#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/ui/dynpop.hxx>

#include <memory>
#include <string>

namespace ZEV::ToolingUI {

namespace {

constexpr int kRevisionColumn = 2;
// For column types in this range, both ends included, UpdateNode calls the base class's
// AskItemText and so bypasses a subclass's override.
constexpr int kFirstAttributeColumn = 1000, kLastAttributeColumn = 1003;
constexpr int kShowClassifiedRevision = 7;   // view option: the classified (or library) object's revision
constexpr int kHideSearchRevision = 8;       // classification option: search results show none

// A pointer can outlast its object, so a null test alone is not enough before a call through it.
bool Alive(const void* p) { return p && ZEV::OM::OM_valid_pointer(p); }

// The revision text of the item in the view's display options.
ZEV::UString RevisionOf(MemberViewItem* item, TL_tree_list* tree) {
    MemberViewApp* view = KRUNAV_GetMemberViewApp(tree);
    if (view && !Alive(view)) view = nullptr;
    // A view inside a dialog shows what the navigator's own member view shows.
    if (view && view->IsInDialog())
        if (MemberViewApp* shown = KRUNAV_get_member_view_app(KRUNAV__get_current_navigator()); Alive(shown))
            view = shown;
    if (view) {
        // With option 7 a classification item shows the revision of the object it classifies, and
        // a library item that of its library object. If that object is gone, control falls through
        // to the item's own revision at the end, as it does when there is no view.
        const int dx = view->GetDxLibraryViewOption(), classification = view->GetClassificationViewOption();
        if (ZEV::OM::IsSubClass<MemberViewClassificationItem>(item)) {
            auto* wrapper = static_cast<MemberViewClassificationItem*>(item);
            if (classification == kShowClassifiedRevision)
                if (MemberViewItem* classified = wrapper->GetClassifiedItem(); Alive(classified))
                    return classified->GetItemRevisionId();
            if (classification == kHideSearchRevision && item->GetMemberViewItemFlag() == 1) return {};
        } else if (ZEV::OM::IsSubClass<MemberViewDXLibraryItem>(item) && dx == kShowClassifiedRevision) {
            if (MemberViewItem* object = static_cast<MemberViewDXLibraryItem*>(item)->GetLibraryObjectItem();
                Alive(object))
                return object->GetItemRevisionId();
        }
    }
    return item->GetItemRevisionId();
}

// A cell of the member view for a cell of the table.
MemberView_cell_t ViewCell(MemberViewItem* item, TL_cell_t cell) { return MemberView_cell_t{item->Tag(), cell.column}; }

}  // namespace

void TableViewNode::InitCreate(tag_t tag) { SetObjectTag(tag); }

bool TableViewNode::SetObjectTag(unsigned tag) {
    // Tag 0 detaches the row: the cached pointer becomes null and AskObject then answers null too.
    m_kruObject = tag ? ZEV::OM::TAG_ask_pointer_of_tag(tag) : nullptr;
    ZEV::OM::OM_set_tag(this, m_objectTagAttId, tag);
    return m_objectTag == tag;
}

// Resolves the tag on each call instead of using the pointer cached by SetObjectTag.
ZEV::OM::Object* TableViewNode::AskObject() { return m_objectTag ? ZEV::OM::TAG_ask_pointer_of_tag(m_objectTag) : nullptr; }

unsigned TableViewNode::AskObjectTag() { return m_objectTag; }

bool TableViewNode::ItemHasChildren() {
    MemberViewItem* item = GetMemberViewItem();
    return Alive(item) && item->HasChildItem();
}

void TableViewNode::OnInsertIntoTree(TL_tree_list* tree, TL_item_s* item) {
    NAV_node::OnInsertIntoTree(tree, item);
    if (Alive(GetMemberViewItem())) UpdateNode(tree);
}

// The link back is cleared only while it still names this row, so a link the item holds to another
// row survives. Deletion must stay last, because no member may be touched after it.
void TableViewNode::OnRemoveFromTree(TL_tree_list* tree, TL_item_s* item) {
    if (tree && item) NAV_node::OnRemoveFromTree(tree, item);
    if (MemberViewItem* member = GetMemberViewItem(); Alive(member) && member->GetTreeItem() == this)
        member->SetTreeItem(nullptr);
    ZEV::OM::OM_delete_object(this);
}

void TableViewNode::OnExpand(TL_tree_list* tree, TL_item_s* item) { TL_expand_item(tree, item, TL_toggle); }

void TableViewNode::OnSelected(TL_tree_list* tree, TL_cell_t cell, bool selected) {
    MemberViewItem* item = GetMemberViewItem();
    if (!Alive(item)) return;
    const bool timed = KRUNAV__is_debug_timing() && selected;
    if (timed) KRUNAV_start_timer();
    item->OnSelected(KRUNAV_GetMemberViewApp(tree), ViewCell(item, cell), selected);
    // The item is tested again because its selection handler may have deleted it.
    if (timed && Alive(item)) KRUNAV_read_and_report_timer(KRUNAV_TIMER_type{}, item->GetDescriptiveName());
}

void TableViewNode::OnDefaultAction(TL_tree_list* tree, TL_cell_t cell) {
    if (MemberViewItem* item = GetMemberViewItem(); Alive(item))
        item->OnDefaultAction(KRUNAV_GetMemberViewApp(tree), ViewCell(item, cell));
}

// A row that is not yet selected is selected before the item builds its menu. That selection
// happens even when the row has no live item.
TL_menu_entry_s* TableViewNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) {
    if (TL_item_s* own = GetItem(); own && !TL_ask_item_state(tree, own, TL_state_selected))
        TL_select_item(tree, own, true);
    MemberViewItem* item = GetMemberViewItem();
    if (!Alive(item)) return nullptr;
    MemberViewApp* view = KRUNAV_GetMemberViewApp(tree);
    const MemberView_cell_t viewCell = ViewCell(item, cell);
    TL_menu_entry_s* rows = item->GetContextMenu(view, viewCell, MemberView_point_t{point.x, point.y});
    KRUNAV__show_item_popup(view, item, viewCell, rows, tree, point.x, point.y);
    return nullptr;
}

// Frees cascades depth first, since a sub-menu's pointer lives in the array that is freed last.
// The walk ends at the end row or after TL_MENU_MAX_ROWS rows, whichever comes first.
void TableViewNode::FreeMenu(TL_menu_entry_s* menu) {
    if (!menu) return;
    for (int i = 0; i < TL_MENU_MAX_ROWS && menu[i].kind != TL_MENU_END; ++i)
        if (menu[i].kind == TL_MENU_CASCADE) FreeMenu(menu[i].sub_menu);
    SM_free(menu);
}

char* TableViewNode::GetTooltipText(TL_tree_list*, TL_cell_t) {
    MemberViewItem* item = GetMemberViewItem();
    if (!Alive(item)) return nullptr;
    const int flag = item->GetMemberViewItemFlag();
    // Only fastener assembly items, and items whose flag is 1 or 2, have a tooltip; an ordinary
    // item with flag 0 gives null.
    if (!ZEV::OM::IsSubClass<MemberViewFastenerAssemItem>(item) && flag != 1 && flag != 2) return nullptr;
    return SM_string_copy(item->GetToolTipText().GetLocaleText().c_str());
}

void TableViewNode::UpdateNode(TL_tree_list* tree) {
    MemberViewItem* item = GetMemberViewItem();
    TL_item_s* own = GetItem();
    if (!Alive(item) || !tree || !own) return;
    ZEV::KVTL_tree_list_application* app = TL_ask_application(tree);
    // The cast below is valid only for a table application; under another application the row
    // stays unfilled.
    if (!ZEV::OM::IsSubClass<TableViewApp>(app)) return;
    ZEV::NAV_column** columns = nullptr;
    const int n = static_cast<TableViewApp*>(app)->AskColumnData(&columns);
    // Counts the cells in use and not the positions in the column set, because dead and hidden
    // columns take no cell. With five live columns of which only index 3 is hidden, index 4 is
    // written to cell 3.
    int number = 0;
    for (int i = 0; i < n; ++i) {
        ZEV::NAV_column* column = columns[i];
        if (!Alive(column)) continue;
        // The first three columns are filled without asking whether they are shown.
        if (i >= 3 && !column->ask_shown()) continue;
        const int type = column->ask_type();
        ZEV::UString text;
        bool hasText = false;
        if (type == kRevisionColumn) {
            text = RevisionOf(item, tree);
            // An empty revision counts as text too, so it overwrites what the cell showed before.
            hasText = true;
        } else {
            // The qualified name makes this a non-virtual call. A null answer means no text, which
            // is kept apart from an empty string.
            char* raw = type >= kFirstAttributeColumn && type <= kLastAttributeColumn ? item->MemberViewItem::AskItemText(column)
                                                                                       : item->AskItemText(column);
            if (raw) {
                text = ZEV::UString::FromLocale(raw);
                hasText = true;
            }
            SM_free(raw);
        }
        const TL_cell_t cell{own, number++};
        if (hasText) {
            ZEV::UString translated;
            // The text is replaced only when the lookup reports a translation; otherwise it is
            // shown as it came.
            if (KRU_get_translated_descriptive_name(text, &translated)) text = translated;
            TL_set_cell_text(tree, cell, text.c_str());
        } else if (!TL_ask_cell_text(tree, cell).empty()) {
            TL_set_cell_text(tree, cell, "");
        }
    }
    // AskColumnData allocates the array for its caller; the column objects in it are not freed
    // here.
    SM_free(columns);
    const ZEV::UString icon = item->GetIconName();
    // An empty icon name leaves the row's present icons in place.
    if (!icon.IsEmpty()) TL_set_item_icons(tree, own, icon.c_str(), icon.c_str());
}

// Only a column of type 0 gets the name label; other types are blanked. AskNameLabel answers null
// in this class, so type 0 is blanked as well unless a subclass overrides it. The cell comes from
// the column's own tree position, not from a running count as in UpdateNode.
void TableViewNode::SetLabel(ZEV::NAV_column* column) {
    TL_tree_list* tree = GetTree();
    TL_item_s* own = GetItem();
    if (!tree || !own || !column) return;
    const TL_cell_t cell{own, column->ask_tree_column()};
    const char* label = column->ask_type() == 0 ? AskNameLabel() : nullptr;
    TL_set_cell_text(tree, cell, label ? label : "");
}

void TableViewNode::CleanUp() {
    // Rows are never in the navigator's node set; a module root is not made for them.
    if (KRUNAVModuleRoot* root = KRUNAV__existing_module_root())
        if (ZEV::OM::Set* all = root->GetAllNodes()) ZEV::OM::OM_delete_from_set(all, this);
}

void TableViewNode::implement_destroy() { CleanUp(); }

// Unloading needs the same removal from the node set as destruction, or the set would keep a
// pointer to a row that is gone.
void TableViewNode::implement_unload() { implement_destroy(); }

}  // namespace ZEV::ToolingUI
