/*
 * Runs one node of a library tree from registration to teardown: it is put into a tree list,
 * expanded, selected, filtered, refreshed, renamed or deleted. A node ties a tree-list item to a
 * library object that it finds by tag, and a rules registry makes the child nodes and carries out
 * new folder, rename and delete. The navigator records which node is selected; several paths clear
 * that record and select the item again so that the member view is refilled. Many steps can delete
 * library objects or the node itself, so the code keeps tags over such calls and looks the
 * pointers up again. Free functions at the end paste cut members, reselect the current node, check
 * names and register items with change listeners.
 */
#include "navigator/ToolingUI_KRUNAVNode.hxx"

#include "libraries/folder/ToolingUI_MemberViewDiagrammingItem.hxx"

#include "libraries/drafting/Layout2dUI_DefinitionFolderItem.hxx"
#include "libraries/drafting/Layout2dUI_DefinitionRootNode.hxx"
#include "libraries/drafting/ToolingUI_CustomSymbolRootNode.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVCustomSymbolRootNode.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVPartSymbolNode.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderNode.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "libraries/folder/ToolingUI_KRUNAVUdfRootNode.hxx"
#include "libraries/folder/ToolingUI_MemberViewFeatureObjectItem.hxx"
#include "libraries/folder/ToolingUI_MemberViewJaItem.hxx"
#include "libraries/managed/ToolingUI_KRUNAVClassificationNode.hxx"
#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewDXLibraryFolderItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewDXLibraryItem.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardNode.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardRootNode.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include "navigator/ToolingUI_ReuseLibrary_EventManager.hxx"
#include "navigator/ToolingUI_ReuseLibrary_LocalComponentNodeListener.hxx"
#include "navigator/ToolingUI_ReuseLibrary_PartSymbolNodeListener.hxx"
#include "navigator/ToolingUI_ReuseLibrary_ToolingNodeListener.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_utils.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"
#include "search/ToolingUI_KRUNAVSearchNode.hxx"
#include "search/ToolingUI_MemberViewSearchFolderItem.hxx"
#include "search/ToolingUI_ReuseSearchService.hxx"

#include <kvhost/files/cfi.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/selection.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/ui/uicomp.hxx>
#include <kvhost/ui/journal.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/ui/working.hxx>

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace ZEV::ToolingUI {

namespace {

constexpr const char* kSource = "ToolingUI_KRUNAVNode";
constexpr const char* kErrorTitle = "Reuse Library Error";

// Callers take the null as "no member-view object behind this node", so an object of another class
// is handled just like a missing one.
MemberViewItem* ItemOf(ZEV::OM::Object* object) {
    return ZEV::OM::IsSubClass<MemberViewItem>(object) ? static_cast<MemberViewItem*>(object) : nullptr;
}

KRUNAVNode* NodeOf(ZEV::OM::Object* object) {
    return ZEV::OM::IsSubClass<KRUNAVNode>(object) ? static_cast<KRUNAVNode*>(object) : nullptr;
}

// The null result lets the loops over child items skip an item whose node is of another class.
KRUNAVNode* NodeOfItem(TL_tree_list* tree, TL_item_s* item) {
    return tree && item ? NodeOf(TL_ask_node_of_item(tree, item)) : nullptr;
}

KRUNAVNavBase* NavigatorOf(ZEV::KVTL_tree_list_application* app) {
    return ZEV::OM::IsSubClass<KRUNAVNavBase>(app) ? static_cast<KRUNAVNavBase*>(app) : nullptr;
}

KRUNAVNavBase* NavigatorOf(TL_tree_list* tree) { return tree ? NavigatorOf(TL_ask_application(tree)) : nullptr; }


// The member-view component of a navigator; null without (or when it is gone).
UICompMemberView* MemberViewComponentOf(KRUNAVNavBase* navigator) {
    ZEV::UICOMP* component = navigator ? navigator->GetMemberViewUicomp() : nullptr;
    // Validity is tested before the class, because asking the class of an object that is already
    // deleted would read freed memory.
    return ZEV::OM::OM_valid_pointer(component) && ZEV::OM::IsSubClass<UICompMemberView>(component)
               ? static_cast<UICompMemberView*>(component)
               : nullptr;
}

MemberViewApp* MemberViewOf(KRUNAVNavBase* navigator) {
    // Two things can be missing here, the component or a still valid application inside it. Both
    // end in null, so callers need one test.
    UICompMemberView* component = MemberViewComponentOf(navigator);
    MemberViewApp* view = component ? component->AskMemberViewApp() : nullptr;
    return ZEV::OM::OM_valid_pointer(view) ? view : nullptr;
}

KRUNAVNavRules* RegistryOf(KRUNAVNode* node) {
    // A registry that is no longer a valid object counts as none.
    KRUNAVNavRules* rules = node ? node->GetNavRules() : nullptr;
    return ZEV::OM::OM_valid_pointer(rules) ? rules : nullptr;
}

// A text handed back by an operation goes to the user and is freed.
void ShowHandedBackText(char*& text) {
    if (!text) return;
    UI_error_box(kErrorTitle, text);
    SM_free(text);
    // The parameter is a reference to the caller's pointer, so clearing it keeps the caller from
    // using or freeing the text a second time.
    text = nullptr;
}

// The result is a string by value. A caller that needs c_str() beyond one statement has to keep
// the string in a named variable, as WorkInProgress does.
std::string LocalizeText(const char* key, const char* text, const char* context) {
    return ZEV::System::L10N::Localize(kSource, key, text, context).str();
}

// The translated descriptive name when the core has one, else the text as it is.
std::string ShownName(const std::string& text) {
    ZEV::UString translated;
    // Empty text skips the lookup; SetLabel passes it for columns that have nothing to show.
    if (!text.empty() && KRU_get_translated_descriptive_name(ZEV::UString(text), &translated)) return translated.str();
    return text;
}

// A node made by an operation that did not get into the tree is not kept.
void DropStrayNode(KRUNAVNode* node) {
    // Having a tree is the sign that the node was taken in: it then belongs to its tree item and
    // must stay. Validity is tested before GetTree, since the operation may have deleted the node
    // it handed back.
    if (node && ZEV::OM::OM_valid_pointer(node) && !node->GetTree()) ZEV::OM::OM_delete_object(node);
}

// A snapshot of the direct children. Callers remove, expand or collapse items while they go
// through it, which would upset a walk that asks each item for its next sibling.
std::vector<TL_item_s*> ChildItemsOf(TL_tree_list* tree, TL_item_s* item) {
    std::vector<TL_item_s*> out;
    for (TL_item_s* c = TL_ask_first_child(tree, item, false); c; c = TL_ask_next_sibling(tree, c)) out.push_back(c);
    return out;
}

// A copy, so that callers can take members out of the set, or delete the set, while they loop. A
// null set gives an empty list.
std::vector<ZEV::OM::Object*> MembersOf(ZEV::OM::Set* set) {
    std::vector<ZEV::OM::Object*> out;
    if (!set) return out;
    ZEV::OM::SetIterator it(set);
    while (ZEV::OM::Object* o = it.Next()) out.push_back(o);
    return out;
}

// The path the core caches a child's data under.
ZEV::UString CacheKeyOf(MemberViewItem* child, MemberViewItem** keyItem) {
    *keyItem = child;
    // Classification items and DX library items stand for another item, and the cached data is
    // filed under that item's path, not their own.
    if (ZEV::OM::IsSubClass<MemberViewClassificationItem>(child))
        *keyItem = static_cast<MemberViewClassificationItem*>(child)->GetClassifiedItem();
    else if (ZEV::OM::IsSubClass<MemberViewDXLibraryItem>(child))
        *keyItem = static_cast<MemberViewDXLibraryItem*>(child)->GetLibraryObjectItem();
    // A stood-for item that is gone yields a null keyItem and an empty path. The caller tests
    // keyItem, not the path, before it touches the cache.
    if (*keyItem && !ZEV::OM::OM_valid_pointer(*keyItem)) *keyItem = nullptr;
    return *keyItem ? (*keyItem)->GetPathId() : ZEV::UString();
}

// The write access a move of the member needs.
bool MayMove(MemberViewItem* member) {
    const bool native = member->IsRootNativeItem();
    // Containers other than feature objects and Ja items have their krx file checked along with
    // their path. For the rest the second path stays empty.
    if (ZEV::OM::IsSubClass<MemberViewContainerItem>(member) && !ZEV::OM::IsSubClass<MemberViewFeatureObjectItem>(member) &&
        !ZEV::OM::IsSubClass<MemberViewJaItem>(member))
        return KRU_is_write_access_permitted(member->GetPathId(), member->GetKrxFile(), native);
    return KRU_is_write_access_permitted(member->GetPathId(), ZEV::UString(), native);
}

// The Stop button is not polled during a selection: the dialog only shows that work goes on.
class WorkInProgress {
public:
    // The dialog lasts as long as the object. Tying it to a scope means that it is also closed
    // when an exception leaves that scope.
    WorkInProgress() {
        const char* context = "Reuse Library->General Search";
        const std::string title = LocalizeText("ReuseLibraryProgressTitle", "Work in Progress", context);
        const std::string message = LocalizeText("ReuseLibraryProgressMessage", "Click Stop to interrupt\nthis operation.", context);
        const std::string stop = LocalizeText("ReuseLibraryProgressButton", "&Stop", context);
        // The array holds a pointer into message, so message has to outlive the call that creates
        // the dialog.
        const char* lines[] = {message.c_str()};
        MT_set_working_indicator(true);
        MT_create_working_dialog(title.c_str(), lines, 1, true, stop.c_str());
    }
    ~WorkInProgress() {
        MT_set_working_indicator(false);
        MT_close_working_dialog();
    }
    // A copy would end the indicator and close the dialog twice, so copying is ruled out.
    WorkInProgress(const WorkInProgress&) = delete;
    WorkInProgress& operator=(const WorkInProgress&) = delete;
};

// Has the callback signature that KVUI_enter_global_da2 takes; ExecuteCommand passes it there when
// index search is off.
void RunSearchNodeBelowDialog(void* /*data*/) {
    UIFW_create_command("ZEV::ToolingUI::UICompSearchNodeBelow", nullptr, nullptr);
}

}  // namespace

// ---- set-up, teardown, object --------------------------------------------------------

void KRUNAVNode::InitObject(tag_t tag) {
    // This module-wide set is what KRUNAV__ask_navigator_node_of_item searches. CleanUp takes the
    // node out again, so the set does not keep a deleted node.
    ZEV::OM::OM_insert_into_set(KRUNAV__ask_module_root()->GetAllNodes(), this);
    SetObjectTag(tag);
}

// Sets the object pointer and the tag together, so that the two name the same object.
// OnRemoveFromTree passes NULL_TAG to detach the node before deleting it.
tag_t KRUNAVNode::SetObjectTag(tag_t tag) {
    SetObject(ZEV::OM::TAG_ask_pointer_of_tag(tag));
    ZEV::OM::OM_set_tag(this, m_objectTagAttId, tag);
    return tag;
}

void KRUNAVNode::CleanUp() {
    if (ZEV::OM::Set* all = KRUNAV__ask_module_root()->GetAllNodes()) ZEV::OM::OM_delete_from_set(all, this);
    // A navigator may still record this node as selected, and a member view may have it as its
    // current hierarchy node. Both records are cleared here, or they would point to a deleted
    // node. The comparison with this matters because a holder can refer to the node for another
    // reason.
    for (ZEV::OM::Object* holder : ZEV::OM::OM_ask_referencing_objects(this)) {
        if (ZEV::OM::IsSubClass<KRUNAVNavBase>(holder) && static_cast<KRUNAVNavBase*>(holder)->AskSelNode() == this)
            static_cast<KRUNAVNavBase*>(holder)->SetSelNode(nullptr);
        else if (ZEV::OM::IsSubClass<MemberViewApp>(holder) &&
                 static_cast<MemberViewApp*>(holder)->GetCurrentHierarchyNode() == this)
            static_cast<MemberViewApp*>(holder)->SetCurrentHierarchyNode(nullptr);
    }
    // Filtered-out children have no tree item that would delete them: they go here.
    if (ZEV::OM::Set* hidden = GetHiddenSubNodes()) {
        // The members are copied out and the attribute is cleared before the set is deleted, since
        // afterwards the set can no longer be walked. Deleting a child runs that child's own
        // CleanUp, which deals with its hidden children in turn.
        std::vector<ZEV::OM::Object*> nodes = MembersOf(hidden);
        SetHiddenSubNodes(nullptr);
        ZEV::OM::OM_delete_object(hidden);
        for (ZEV::OM::Object* o : nodes) ZEV::OM::OM_delete_object(o);
    }
}

void KRUNAVNode::implement_destroy() { CleanUp(); }

// A node has one teardown, whether deleted or unloaded.
void KRUNAVNode::implement_unload() { implement_destroy(); }

ZEV::OM::Object* KRUNAVNode::AskObject() {
    // Looking the object up by tag on each call gives null once it has been deleted, where a
    // stored pointer would dangle. The stored pointer serves only a node without a tag.
    return m_objectTag != NULL_TAG ? ZEV::OM::TAG_ask_pointer_of_tag(m_objectTag) : m_kruObject;
}

tag_t KRUNAVNode::AskObjectTag() { return m_objectTag; }

// The caller owns the copy and frees it with SM_free. Null means that there is no member-view
// item, and callers then go on with an empty name.
char* KRUNAVNode::AskNameLabel() {
    MemberViewItem* item = ItemOf(AskObject());
    return item ? SM_string_copy(item->GetDescriptiveName().GetLocaleText().c_str()) : nullptr;
}

// An empty path means that there is no item. The menu and the Open Source Folder command both read
// it as "no folder to open".
ZEV::UString KRUNAVNode::GetPathLabel() {
    MemberViewItem* item = ItemOf(AskObject());
    return item ? item->GetPathId() : ZEV::UString();
}

ZEV::NAV_rules* KRUNAVNode::AskRules() {
    // The pointer is not a reference the object model clears: check it is still ours.
    KRUNAVNavRules* rules = RegistryOf(this);
    // Other methods take a missing registry as nothing to do; here it breaks a precondition and is
    // asserted.
    if (!rules) ERROR_assertion_failed(__FILE__, __LINE__, "rules != NULL");
    return rules;
}

ZEV::KVTL_tree_list_application* KRUNAVNode::AskNavigator() {
    // Null for as long as the node is in no tree, which includes the time it is hidden by the
    // filter.
    return GetTree() ? TL_ask_application(GetTree()) : nullptr;
}

TL_item_s* KRUNAVNode::AskItem() {
    TL_item_s* item = GetItem();
    // The report depends on the checking level, the result does not: null is returned at any
    // level, so a caller still has to test for it.
    if (!item && ERROR_ask_checking_level() >= 1) ERROR_internal(__FILE__, __LINE__, "Tree item is NULL");
    return item;
}

bool KRUNAVNode::NodeHasBeenExpanded() {
    // RefreshNodeWithoutSelect clears this state bit when it empties a node, so after a refresh
    // the node counts as not yet expanded.
    return GetTree() && GetItem() && TL_ask_item_state(GetTree(), GetItem(), TL_state_expanded_before) != 0;
}

void KRUNAVNode::AskChildren(int* count, KRUNAVNode*** children) {
    // Both results are optional and are reset when given, so a caller that ignores the empty
    // answer still reads defined values.
    if (count) *count = 0;
    if (children) *children = nullptr;
}

int KRUNAVNode::CompareNodes(KRUNAVNode* other) {
    if (!other) ERROR_assertion_failed(__FILE__, __LINE__, "compare_node != NULL");
    // Zero makes any two nodes equal, so this comparison sets no order among siblings.
    return 0;
}

bool KRUNAVNode::AllowDrag() { return false; }
// With this answer IsValidDropSite reports TL_drop_none, whatever is dragged.
bool KRUNAVNode::AllowDrop(KRUNAVNode* /*dragged*/) { return false; }

// Refuses the operation, whichever it is. The node result is cleared so that the caller finds
// nothing to adopt or drop, and rename alone hands back a text, an SM copy that the receiver has
// to free.
bool KRUNAVNode::OnNodeOperation(KRUNAVNavBase* /*navigator*/, int operation, KRUNAVNode** newNode, char** text) {
    if (newNode) *newNode = nullptr;
    if (operation == KRUNAV_CMD_RENAME && text) *text = SM_string_copy("Rename of Root Folders is not allowed");
    return false;
}

void KRUNAVNode::Drop(KRUNAVNode* node, int where) { OnNodeDrop(node, where); }
void KRUNAVNode::OnNodeDrop(KRUNAVNode* /*node*/, int /*where*/) {}

// ---- host hooks -----------------------------------------------------------------------

bool KRUNAVNode::ItemHasChildren() {
    KRUNAVNavRules* rules = RegistryOf(this);
    // Without a registry the node counts as childless: a default action does nothing and a refresh
    // takes away its expand mark.
    return rules && rules->HasChildren(AskObject(), this, 0);
}

void KRUNAVNode::OnInsertIntoTree(TL_tree_list* tree, TL_item_s* item) {
    NAV_node::OnInsertIntoTree(tree, item);
    // The label and icon setters return at once without a tree and an item, so the base class has
    // to run first.
    UpdateNode(tree);
}

void KRUNAVNode::OnStateChange(TL_tree_list*, TL_item_s*, unsigned, unsigned) {}

int KRUNAVNode::IsDragAllowed(TL_tree_list*, TL_cell_t) { return 0; }

int KRUNAVNode::IsValidDropSite(TL_tree_list* tree, TL_cell_t /*target*/, TL_cell_t dragged) {
    KRUNAVNode* node = NodeOfItem(tree, dragged.item);
    // The target cell is not needed, because this node is the target. A drop is offered on the
    // node itself, not between nodes.
    return node && AllowDrop(node) ? TL_drop_on : TL_drop_none;
}

void KRUNAVNode::OnDrop(TL_tree_list*, TL_cell_t, int, TL_item_s**, int) {}

void KRUNAVNode::FreeMenu(TL_menu_entry_s* menu) { KRUNAV_free_menu_contents(menu); }

char* KRUNAVNode::GetTooltipText(TL_tree_list* /*tree*/, TL_cell_t cell) {
    return AskTooltip(NavigatorOf(AskNavigator()), cell.column);
}

char* KRUNAVNode::AskTooltip(KRUNAVNavBase* /*navigator*/, long /*column*/) {
    // The column plays no part: the tooltip is the path in each of them, and an empty text when
    // the node has no item.
    return SM_string_copy(GetPathLabel().GetLocaleText().c_str());
}

// The state comes from the tree list: an unknown one is reported, not fatal.
char* KRUNAVNode::GetStateIconName(int state) {
    if (state == 11) return SM_string_copy("arrowright");
    if (state == 1000) return SM_string_copy("index_tree");
    ERROR_lprintf("KRUNAVNode: Unknown icon state %d\n", state);
    return nullptr;
}

void KRUNAVNode::OnDefaultAction(TL_tree_list* tree, TL_cell_t cell) {
    if (ItemHasChildren()) TL_expand_item(tree, cell.item, TL_toggle);
}

void KRUNAVNode::OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    // Ids of 0 and below are no commands; the end row of the menu, for one, has id 0.
    // ExecuteCommand then checks the upper range as well.
    if (id > 0) ExecuteCommand(tree, item, id, data);
}

void KRUNAVNode::OnRemoveFromTree(TL_tree_list* tree, TL_item_s* item) {
    // Asked for before the base class takes the node out, because the way to the navigator goes
    // through the node's tree.
    KRUNAVNavBase* navigator = NavigatorOf(AskNavigator());
    if (item) NAV_node::OnRemoveFromTree(tree, item);
    // ApplyFilterToChildNodes clears this flag before it removes a filtered-out item, and
    // InsertNodeAsChildItem sets it again when the item comes back.
    if (!m_destroyFlag) return;   // only hidden: the node lives on
    MemberViewItem* object = ItemOf(AskObject());
    if (!object) {
        ZEV::OM::OM_delete_object(this);
        return;
    }
    const bool terminating = KRUNAV__ask_module_root()->IsInTerminateProcess();
    // During shutdown the object goes whatever CanRootItemDelete answers. Otherwise an object that
    // must stay is left alone, with its children, and the node alone is deleted.
    if (terminating || object->CanRootItemDelete()) {
        // Tags instead of pointers, since deleting one child can delete another. The lookup then
        // gives null for the lost one, where a pointer would dangle.
        std::vector<tag_t> children;
        for (ZEV::OM::Object* child : object->GetChildrenRange())
            if (child && ZEV::OM::OM_valid_pointer(child)) children.push_back(child->Tag());
        // The list is emptied before the first child is deleted, so that it does not hold deleted
        // objects while the loop runs.
        object->SetNumChildren(0);
        for (tag_t tag : children) {
            ZEV::OM::Object* child = ZEV::OM::TAG_ask_pointer_of_tag(tag);
            if (!child) continue;   // went with an earlier sibling
            MemberViewItem* childItem = ItemOf(child);
            if (!terminating && childItem && childItem->HasStatusFlag(MemberViewItem::LibraryRootItem)) {
                // A library root item lives on: it must not point at the item going now.
                if (childItem->GetParent() == object) childItem->SetParent(nullptr);
                continue;
            }
            ZEV::OM::OM_delete_object(child);
        }
        // The parent has to drop its entry before the object is deleted, or its child list would
        // keep a dead pointer.
        if (MemberViewItem* parent = ItemOf(object->GetParent()); parent && ZEV::OM::OM_valid_pointer(parent))
            parent->RemoveChild(object);
        object->SetParent(nullptr);
        ZEV::OM::OM_delete_object(object);
    }
    // The navigator's map is addressed by the object's tag, so this must come before SetObjectTag
    // clears it. The tag stays usable here even though the object may already be deleted.
    if (navigator) navigator->RemoveFromNodeMap(m_objectTag, this);
    SetObjectTag(NULL_TAG);
    // This has to be the last statement, as no member may be touched after it.
    ZEV::OM::OM_delete_object(this);
}

// ---- expansion --------------------------------------------------------------------------

void KRUNAVNode::OnExpand(TL_tree_list* tree, TL_item_s* item) {
    const bool timed = KRUNAV__is_debug_timing();
    if (timed) KRUNAV_start_timer();
    ZEV::DataManagement::ScopedServiceOperation operation("KRUNAVNode::OnExpand");
    MemberViewItem* member = ItemOf(AskObject());
    if (RTENV_ask_kvmanager_active() && member && !member->IsRootNativeItem()) {
        // Loads the managed folder's members.
        int count = 0;
        ZEV::OM::Object** children = nullptr;
        member->AskChildren(&count, &children);
        // The array was not wanted, just the loading that the call brings about. The array is
        // freed; the children stay with their item.
        SM_free(children);
    }
    KRUNAVNavRules* rules = RegistryOf(this);
    if (!rules) return;
    // The rules decide which nodes are made; this method hands them the library object and the
    // place in the tree.
    rules->CreateChildNodes(AskObject(), this, item, tree, 0);
    KRUNAVNavBase* navigator = NavigatorOf(AskNavigator());
    // If the node's own tree belongs to no navigator of this kind, the current navigator's member
    // view decides about filtering.
    if (!navigator) navigator = KRUNAV__get_current_navigator();
    // The nodes just made have not been filtered. With the switch on, they are filtered at once,
    // which can take some of them out of the tree again.
    if (MemberViewApp* view = MemberViewOf(navigator); view && view->GetFilterWhenSelectOn())
        ApplyFilterToChildNodes(tree, item, true, true);
    if (timed) {
        // The object is asked for again, because the pointer from the start need not have survived
        // the steps in between.
        member = ItemOf(AskObject());
        KRUNAV_read_and_report_timer(KRUNAV_TIMER_EXPAND_NODE, member ? member->GetDescriptiveName() : ZEV::UString());
    }
}

void KRUNAVNode::ExpandSubTreeByDetail(TL_tree_list* tree, TL_item_s* item, bool detail) {
    if (!tree || !item) return;
    // Expanding comes first because OnExpand is what creates the children; the loop below would
    // otherwise find none on a node that was not opened before.
    TL_expand_item(tree, item, TL_expand);
    // With detail set, each item reached is selected as well. Testing the state first avoids
    // selecting an item a second time.
    if (detail && !TL_ask_item_state(tree, item, TL_state_selected)) TL_select_item(tree, item, true);
    for (TL_item_s* child : ChildItemsOf(tree, item))
        if (KRUNAVNode* node = NodeOfItem(tree, child)) node->ExpandSubTreeByDetail(tree, child, detail);
}

void KRUNAVNode::CollapseSubTree(TL_tree_list* tree, TL_item_s* item) {
    if (!tree || !item) return;
    KVTL_prevent_redraw(tree);
    // Works from the bottom up: the children are collapsed before their parent, so when the parent
    // is opened later its subtree appears closed.
    for (TL_item_s* child : ChildItemsOf(tree, item))
        if (KRUNAVNode* node = NodeOfItem(tree, child)) node->CollapseSubTree(tree, child);
    TL_expand_item(tree, item, TL_collapse);
}

// ---- selection ----------------------------------------------------------------------------

void KRUNAVNode::OnSelected(TL_tree_list* tree, TL_cell_t cell, bool selected) {
    // Called for gaining and for losing a selection. The navigator's record from AskSelNode
    // decides what has changed, not the tree's own state.
    const bool timed = KRUNAV__is_debug_timing();
    ZEV::UString timedName;
    if (timed) {
        KRUNAV_start_timer();
        if (MemberViewItem* member = ItemOf(AskObject())) timedName = member->GetDescriptiveName();
    }
    SEL_clear_mdyn_selection();
    KVTL_prevent_redraw(tree);
    ZEV::KVTL_tree_list_application* app = tree ? TL_ask_application(tree) : nullptr;
    KRUNAVNavBase* navigator = NavigatorOf(app);
    if (!navigator) return;

    // A search node that loses the selection tells the class search of the current navigator, for
    // folder types 2 and 3. This stands before the early returns below, so it happens whether or
    // not the navigator had recorded this node.
    if (!selected && ZEV::OM::IsSubClass<KRUNAVSearchNode>(this)) {
        auto* folder = ZEV::OM::IsSubClass<MemberViewSearchFolderItem>(AskObject())
                           ? static_cast<MemberViewSearchFolderItem*>(AskObject())
                           : nullptr;
        if (folder && (folder->GetFolderType() == 2 || folder->GetFolderType() == 3))
            if (KRUNAVNav* shown = KRUNAV__get_current_navigator()) {
                ZEV::UIFW_navigator_command* search = shown->GetTreeSearchUicomp();
                if (ZEV::OM::OM_valid_pointer(search) && ZEV::OM::IsSubClass<UICompDxClassSearch>(search))
                    static_cast<UICompDxClassSearch*>(search)->OnSearchFolderDeselected();
            }
    }

    // A node that is already recorded gets no second round of filling and callbacks. Code that
    // wants the member view refilled must therefore first set the record to null, as RefreshNode
    // and KRUNAV__reselect_selected_node do.
    if (navigator->AskSelNode() == this) {
        if (!selected) {
            // Cleared before the callbacks run, so that they find no selected node.
            navigator->SetSelNode(nullptr);
            KRUNAV_call_cbs(KRUNAV_NODE_SELECTED_CB, app);
        }
        return;
    }
    // Losing a selection the navigator never gave this node changes nothing.
    if (!selected) return;

    auto* shown = ZEV::OM::IsSubClass<KRUNAVNav>(navigator) ? static_cast<KRUNAVNav*>(navigator) : nullptr;
    // While a dialog is active and import is not supported, the tree's selected state is taken
    // back and the navigator keeps its earlier record. A selection forced through a KRUNAVNav is
    // let through.
    if (!(shown && shown->IsForcedToSelectNode()) && KRUNAV_is_dialog_active() && !SEL_is_import_supported()) {
        TL_set_item_state(tree, cell.item, TL_state_selected, 0);
        return;
    }
    // FillForNavigator is given just the navigator, so the new node has to be recorded there
    // before the view is filled.
    navigator->SetSelNode(this);

    // The error is carried out of the block so that the working dialog is closed before Report
    // shows it.
    std::optional<ZEV::Error::Severe> failure;
    {
        WorkInProgress dialog;
        try {
            if (UICompMemberView* component = MemberViewComponentOf(navigator)) {
                char* label = AskNameLabel();
                const std::string name = label ? label : "";
                SM_free(label);
                component->FillForNavigator(navigator);
                // The node's name takes the place of %s: with the untranslated format, "Bolts"
                // gives "Member Select - Bolts". A node without a label leaves that place empty.
                const std::string format = LocalizeText("MemberSelectTitle", "Member Select - %s",
                                                        "Reuse Library->Member Select");
                component->SetTitle(KRUNAV__fill_in(format, {name}).c_str());
            }
            KRUNAV_call_cbs(KRUNAV_NODE_SELECTED_CB, app);
        } catch (const std::exception& e) {
            // An exception from filling the view or from a callback stops here and does not run on
            // into the tree list that called this hook.
            failure.emplace(e, kSource, __LINE__);
        }
    }
    if (failure) failure->Report();
    if (timed) KRUNAV_read_and_report_timer(KRUNAV_TIMER_SELECT_NODE, timedName);
}

// ---- labels and icons ---------------------------------------------------------------------

void KRUNAVNode::UpdateIcon() {
    if (GetTree() && GetItem()) TL_set_item_icons(GetTree(), GetItem(), "", "");
}

void KRUNAVNode::UpdateChildrenIcon(TL_tree_list* tree, TL_item_s* item) {
    if (!tree || !item) return;
    for (TL_item_s* child : ChildItemsOf(tree, item))
        if (KRUNAVNode* node = NodeOfItem(tree, child)) node->UpdateIcon();
}

void KRUNAVNode::UpdateNode(TL_tree_list* tree) {
    UpdateIcon();
    KRUNAVNavBase* navigator = NavigatorOf(tree);
    if (!navigator) return;
    ZEV::NAV_column** columns = nullptr;
    const int count = navigator->AskColumnData(&columns);
    // One slot for each column type, null to begin with, so a slot that AskColumnIcon leaves alone
    // leads to an empty icon name.
    char* icons[KRUNAV_n_column_types] = {};
    // AskColumnIcon must write its names into the slots it is given. The loop below reads icons
    // itself, so an array put in its place would go unseen.
    char** iconArray = icons;
    AskColumnIcon(navigator, &iconArray);
    // The index serves both the navigator's columns and the icon slots, so the smaller of the two
    // counts is the limit.
    for (int i = 0; i < count && i < KRUNAV_n_column_types; ++i) {
        ZEV::NAV_column* column = columns[i];
        if (!column) continue;
        if (column->ask_shown()) SetLabel(column);
        if (!column->ask_display_icon()) continue;
        SetBitmap(column, icons[i]);
        // The icon of the last column type is also set on each ancestor, up to the first parent
        // that is no KRUNAVNode.
        if (i == KRUNAV_n_column_types - 1)
            for (KRUNAVNode* up = NodeOf(GetParentNode()); up; up = NodeOf(up->GetParentNode()))
                up->SetBitmap(column, icons[i]);
    }
    // Freed after the loop, since the names are still used for the ancestors there. They must come
    // from the SM allocator.
    for (char* icon : icons) SM_free(icon);
    // The array is freed, not the columns it points to.
    SM_free(columns);
}

void KRUNAVNode::AskColumnIcon(KRUNAVNavBase* /*navigator*/, char*** /*icons*/) {}

void KRUNAVNode::SetBitmap(ZEV::NAV_column* column, const char* icon) {
    // A tree column below 0 means that the column has no cell in the tree at the moment.
    if (!column || !column->ask_display_icon() || !GetTree() || !GetItem() || column->ask_tree_column() < 0) return;
    const char* name = icon ? icon : "";
    TL_set_cell_icons(GetTree(), TL_cell_t{GetItem(), column->ask_tree_column()}, name, name);
}

// The text half of UpdateNode, for a node whose icons need no change. Columns that are not shown
// are skipped.
void KRUNAVNode::UpdateLabel(TL_tree_list* tree) {
    KRUNAVNavBase* navigator = NavigatorOf(tree);
    if (!navigator) return;
    ZEV::NAV_column** columns = nullptr;
    const int count = navigator->AskColumnData(&columns);
    for (int i = 0; i < count; ++i)
        if (columns[i] && columns[i]->ask_shown()) SetLabel(columns[i]);
    SM_free(columns);
}

void KRUNAVNode::SetLabel(ZEV::NAV_column* column) {
    if (!column || !GetTree() || !GetItem() || column->ask_tree_column() < 0) return;
    std::string text;
    ZEV::OM::Object* object = AskObject();
    switch (column->ask_type()) {
    case ZEV::NAV_column_name:
        if (char* label = AskNameLabel()) {
            text = label;
            SM_free(label);
        }
        break;
    case ZEV::NAV_column_id:
    case ZEV::NAV_column_description:
        // Id and description have a text for DX library folders only; with other objects the cell
        // ends up empty.
        if (ZEV::OM::IsSubClass<MemberViewDXLibraryFolderItem>(object)) {
            auto* folder = static_cast<MemberViewDXLibraryFolderItem*>(object);
            text = (column->ask_type() == ZEV::NAV_column_id ? folder->GetPathId() : folder->GetDescription()).str();
        }
        break;
    default:
        break;
    }
    // Reached in each case, also with an empty text, so that a cell does not keep what it showed
    // before. The name goes through ShownName, so the cell can differ from what AskNameLabel
    // returns.
    TL_set_cell_text(GetTree(), TL_cell_t{GetItem(), column->ask_tree_column()}, ShownName(text).c_str());
}

void KRUNAVNode::SetColor(const char* color) {
    if (GetTree() && GetItem()) TL_set_item_color(GetTree(), GetItem(), color);
}

// ---- refresh ------------------------------------------------------------------------------

void KRUNAVNode::RefreshNode(TL_tree_list* tree, TL_item_s* item) {
    // A recording the host ended by itself is written now, once: the name goes with it.
    if (JAM_get_journal_state() != JAM_JOURNAL_RECORDING)
        if (auto* cache = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance()) {
            _cachedJournalFileData_s data = cache->GetCachedJournalFileData();
            // A file name in the cached data means that a recording is still waiting to be
            // written.
            if (!data.fileName.IsEmpty()) {
                KRU_construct_journal_file_text(data.fileName, data.lines, data.text);
                data.fileName = ZEV::UString();
                // data is a local copy, so the emptied name has to be stored back. Otherwise the
                // next refresh would write the same recording again.
                cache->SetCachedJournalFileData(data);
            }
        }
    RefreshNodeWithoutSelect(tree, item);
    KRUNAVNavBase* navigator = NavigatorOf(tree);
    if (!navigator) return;
    // If another node is selected, the selection is left as it is. With this node or none
    // selected, this node is selected afresh below.
    if (KRUNAVNode* selected = navigator->AskSelNode(); selected && selected != this) return;
    // Selecting again refills the member view.
    navigator->SetSelNode(nullptr);
    // The tree's state is cleared as well as the navigator's record. The first makes
    // TL_select_item a real change for the tree, the second keeps OnSelected from returning early.
    if (TL_ask_item_state(tree, item, TL_state_selected)) TL_set_item_state(tree, item, TL_state_selected, 0);
    TL_select_item(tree, item, true);
}

void KRUNAVNode::RefreshNodeWithoutSelect(TL_tree_list* tree, TL_item_s* item) {
    if (!tree || !item) return;
    // Comes before UpdateLabel, whose texts are looked up in the core's translations.
    KRU_initialize_translation_map();
    // Removing a child item leads to its OnRemoveFromTree, which deletes the node and, where
    // permitted, its library object. That is why the library children are collected after this
    // step.
    for (TL_item_s* c : ChildItemsOf(tree, item)) TL_remove_item(tree, c);

    if (ZEV::OM::Set* hidden = GetHiddenSubNodes()) {
        for (ZEV::OM::Object* o : MembersOf(hidden)) {
            // Out of the set first, so that the set does not hold a deleted node between two
            // steps.
            ZEV::OM::OM_delete_from_set(hidden, o);
            // The filter had set the flag to false to keep the node alive while hidden. Now it is
            // to go for good.
            if (KRUNAVNode* node = NodeOf(o)) node->SetDestroyFlag(true);
            ZEV::OM::OM_delete_object(o);
        }
    }
    UpdateLabel(tree);

    if (MemberViewItem* object = ItemOf(AskObject())) {
        auto* cache = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance();
        int count = 0;
        ZEV::OM::Object** children = nullptr;
        object->AskChildren(&count, &children);
        // Held as tags because deleting one child below can take others with it.
        std::vector<tag_t> tags;
        for (int i = 0; i < count; ++i)
            if (children[i] && ZEV::OM::OM_valid_pointer(children[i])) tags.push_back(children[i]->Tag());
        SM_free(children);
        for (tag_t tag : tags) {
            ZEV::OM::Object* child = ZEV::OM::TAG_ask_pointer_of_tag(tag);
            if (!child) continue;   // went with an earlier sibling
            if (MemberViewItem* childItem = ItemOf(child)) {
                MemberViewItem* keyItem = nullptr;
                const ZEV::UString key = CacheKeyOf(childItem, &keyItem);
                // Without the cached entry the child's data has to be fetched anew the next time
                // it is asked for, which is the point of a refresh.
                if (keyItem && cache) cache->RemoveItem(key);
                // A symbol whose entry went has the diagramming application drop its cache too.
                if (ZEV::OM::IsSubClass<MemberViewDiagrammingItem>(keyItem))
                    static_cast<MemberViewDiagrammingItem*>(keyItem)->ClearCacheData();
                // The child's own children go first, while the child that lists them still exists.
                childItem->DeleteAllChildrenItems();
            }
            ZEV::OM::OM_delete_object(child);
        }
        // The entries were deleted just now, so the list is emptied before anyone walks it. The
        // item itself is tested again, as the deletions may have taken it too.
        if (ZEV::OM::OM_valid_pointer(object)) object->SetChildren(0, nullptr);
    }

    // Read before the state bits are cleared below. An item that was open is opened again, a
    // closed one stays closed.
    const bool wasExpanded = TL_ask_item_state(tree, item, TL_state_expanded) != 0;
    // The rules are asked again after the old children are gone, so a node that has lost its last
    // child also loses its expand mark.
    if (!ItemHasChildren()) {
        TL_set_item_has_children(tree, item, false);
        return;
    }
    // Clearing both bits makes the item count as never opened, so that expanding it goes through
    // OnExpand and builds the children again.
    TL_set_item_state(tree, item, TL_state_expanded | TL_state_expanded_before, 0);
    TL_set_item_has_children(tree, item, true);
    if (wasExpanded)
        TL_expand_item(tree, item, TL_expand);
    else if (NodeHasBeenExpanded())
        TL_expand_item(tree, item, TL_collapse);
}

// ---- member filter ------------------------------------------------------------------------

void KRUNAVNode::ApplyFilterToChildNodes(TL_tree_list* tree, TL_item_s* item, bool hideFiltered, bool applyFilter) {
    // Works in two passes. The first goes through the children in the tree and takes out those the
    // filter rejects; the second puts back earlier hidden nodes that now pass. Nodes hidden in the
    // first pass join the hidden set at the very end, so the second pass does not test them again.
    if (!tree || !item) return;
    ZEV::OM::Set* hidden = GetHiddenSubNodes();
    // The set is made the first time a node is filtered and reused from then on.
    if (!hidden) {
        hidden = ZEV::OM::OM_create_set(this);
        SetHiddenSubNodes(hidden);
    }
    KRUNAVNavBase* navigator = NavigatorOf(tree);
    std::vector<tag_t> hiddenNow;
    TL_item_s* next = TL_null_item;
    for (TL_item_s* child = TL_ask_first_child(tree, item, false); child; child = next) {
        // Fetched before the child is looked at, because the child may be removed below and then
        // has no next sibling to ask for.
        next = TL_ask_next_sibling(tree, child);
        KRUNAVNode* node = NodeOfItem(tree, child);
        if (!node) continue;
        MemberViewItem* member = ItemOf(node->AskObject());
        // With applyFilter off, the children in the tree keep the verdict of an earlier run and
        // are only shown or hidden by it.
        if (applyFilter && member) {
            member->ApplyFilter();
            // A class's label counts the objects the filter left.
            if (ZEV::OM::IsSubClass<KRUNAVClassificationNode>(node))
                static_cast<KRUNAVClassificationNode*>(node)->UpdateNodeTextAfterFilter(tree);
        }
        // While filtering, a child that was not opened before is not entered: it has no child
        // nodes yet, and OnExpand can filter them when they are made. Without filtering the
        // descent covers each child.
        const bool descend = !applyFilter || TL_ask_item_state(tree, child, TL_state_expanded_before) != 0;
        if (!member || !member->GetIsFilterOut()) {
            if (descend) node->ApplyFilterToChildNodes(tree, child, hideFiltered, applyFilter);
        } else if (hideFiltered) {
            // Asked before the removal, so that the answer does not depend on what the removal
            // does to the record.
            const bool wasSelected = navigator && navigator->AskSelNode() == node;
            // Must come before TL_remove_item: with the flag still set, OnRemoveFromTree would
            // delete the node instead of just taking it out.
            node->SetDestroyFlag(false);
            TL_remove_item(tree, child);
            hiddenNow.push_back(node->Tag());
            // A hidden node has no tree item, so it must not remain the navigator's selected node.
            if (wasSelected) navigator->SetSelNode(nullptr);
        } else if (descend) {
            node->ApplyFilterToChildNodes(tree, child, false, applyFilter);
        }
    }
    // MembersOf gives a copy, which makes it possible to take nodes out of the set inside the
    // loop.
    for (ZEV::OM::Object* o : MembersOf(hidden)) {
        KRUNAVNode* node = NodeOf(o);
        MemberViewItem* member = node ? ItemOf(node->AskObject()) : nullptr;
        if (member) member->ApplyFilter();
        // A node without a member-view item cannot be rejected by the filter and goes back into
        // the tree.
        if (!node || (member && member->GetIsFilterOut())) continue;
        ZEV::OM::OM_delete_from_set(hidden, node);
        InsertNodeAsChildItem(tree, node);
    }
    // Looked up by tag, because a node hidden above may have been deleted in the meantime.
    for (tag_t tag : hiddenNow)
        if (KRUNAVNode* node = ZEV::OM::TagToTypedPointer<KRUNAVNode>(tag)) ZEV::OM::OM_insert_into_set(hidden, node);
}

void KRUNAVNode::InsertNodeAsChildItem(TL_tree_list* tree, KRUNAVNode* child) {
    if (!tree || !child || !GetItem()) return;
    TL_column_format_s format;
    // The mask limits the question to the sort direction of column 0; no other field of the format
    // is read.
    format.mask = TL_column_sort_direction;
    TL_ask_column_format(tree, 0, &format);
    // Direction 2 turns the comparison round, other values leave it in strcmp order.
    const int direction = format.sort_direction == 2 ? -1 : 1;

    char* name = child->AskNameLabel();
    TL_item_s* previous = TL_null_item;
    bool before = false;
    for (TL_item_s* item = TL_ask_first_child(tree, GetItem(), false); item && !before;
         item = TL_ask_next_sibling(tree, item)) {
        if (KRUNAVNode* other = NodeOfItem(tree, item)) {
            char* otherName = other->AskNameLabel();
            const int order = std::strcmp(name ? name : "", otherName ? otherName : "");
            SM_free(otherName);
            // Stops at the first item the new one must stand before. With B and D in the tree and
            // ascending order, C passes B, which becomes previous, and stops at D, so it goes in
            // after B. A stops at B with no previous and becomes the first; E stops nowhere and
            // becomes the last. A name equal to an existing one goes in front of it.
            if (direction * order <= 0) {
                before = true;
                break;
            }
        }
        // Also set for an item whose node is of another class. Such an item is not compared but
        // still counts as a place to insert after.
        previous = item;
    }
    SM_free(name);
    const TL_after after = before ? (previous ? TL_after(previous) : TL_after::MakeFirst()) : TL_after::MakeLast();
    // Back in the tree, the node goes with its item again.
    if (TL_insert_item(tree, child, TL_parent(GetItem()), after)) child->SetDestroyFlag(true);
}

// ---- context menu and commands ------------------------------------------------------------

TL_menu_entry_s* KRUNAVNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t /*point*/) {
    // Selects the item under the pointer first, so that the menu is built for the node that is
    // then also the selected one.
    if (tree && cell.item && !TL_ask_item_state(tree, cell.item, TL_state_selected)) TL_select_item(tree, cell.item, true);
    // The table is shared by all nodes and constant. Rows are made unavailable in the translated
    // menu built from it, so one node's states do not show up in another's menu.
    static const TL_menu_entry_s kRows[] = {
        {TL_MENU_ITEM, 0, KRUNAV_CMD_BUILD_BY_INDEX_DATA, nullptr, "Build by Index Data", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, KRUNAV_CMD_REFRESH, nullptr, "Refresh", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, KRUNAV_CMD_OPEN_SOURCE_FOLDER, nullptr, "Open Source Folder", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, KRUNAV_CMD_ADD_TO_SAVED_SEARCH, nullptr, "Add to Saved Search", nullptr, nullptr, nullptr},
        {TL_MENU_SEPARATOR, 0, KRUNAV_CMD_SEPARATOR, nullptr, nullptr, nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, KRUNAV_CMD_NEW_FOLDER, nullptr, "New Folder", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, KRUNAV_CMD_RENAME, nullptr, "Rename", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, KRUNAV_CMD_DELETE, nullptr, "Delete", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, KRUNAV_CMD_SEARCH_NODES_BELOW, nullptr, "Search Nodes Below Here...", nullptr, nullptr, nullptr},
        {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    TL_menu_entry_s* menu = NAV_create_translated_menu(kRows);
    if (!menu) return nullptr;

    auto* index = IndexSearchService::GetInstance();
    // A childless node has nothing below it to search, but with index search on the row stays
    // available.
    if (!ItemHasChildren() && !index->GetUseIndexSearch()) KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_SEARCH_NODES_BELOW);
    if (KRUNAV_is_dialog_active()) {
        KRUNAV__set_menu_item_state(menu, KRUNAV_CMD_OPEN_SOURCE_FOLDER, TL_MENU_STATE_UNAVAILABLE | TL_MENU_STATE_128);
        // An open dialog also blocks the rows that search or change the tree; Refresh stays
        // available.
        for (int id : {KRUNAV_CMD_SEARCH_NODES_BELOW, KRUNAV_CMD_NEW_FOLDER, KRUNAV_CMD_RENAME, KRUNAV_CMD_DELETE}) KRUNAV__mark_menu_item_unavailable(menu, id);
    }
    MemberViewItem* member = ItemOf(AskObject());
    // Opening the source needs a folder on disk. Without an active kvmanager that is checked for
    // each node, with it just for native items; other managed items have the row switched off.
    if (!RTENV_ask_kvmanager_active() || (member && member->IsRootNativeItem())) {
        const std::string path = GetPathLabel().GetLocaleText();
        // CFI_ask_directory_exist answers 0 when the directory is there.
        if (path.empty() || CFI_ask_directory_exist(path.c_str()) != 0)
            KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_OPEN_SOURCE_FOLDER);
    } else {
        KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_OPEN_SOURCE_FOLDER);
    }
    if (!member || !member->IsAddItemToFavoriteAvailable()) KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_ADD_TO_SAVED_SEARCH);
    // Only folder nodes act on Build by Index Data; no other node offers a row it ignores.
    if (!ZEV::OM::IsSubClass<KRUNAVFolderNode>(this)) KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_BUILD_BY_INDEX_DATA);
    return menu;
}

void KRUNAVNode::ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* /*data*/) {
    // The test relies on KRUNAV_CMD_NEW_FOLDER being the lowest and KRUNAV_CMD_ADD_TO_SAVED_SEARCH
    // the highest id handled here. A command added outside that range would be dropped without a
    // message.
    if (id < KRUNAV_CMD_NEW_FOLDER || id > KRUNAV_CMD_ADD_TO_SAVED_SEARCH) return;
    KRUNAVNavBase* navigator = NavigatorOf(tree);
    if (!navigator) return;
    switch (id) {
    case KRUNAV_CMD_NEW_FOLDER:
        NewFolder(navigator, tree, item);
        break;
    case KRUNAV_CMD_REFRESH:
        RefreshNode(tree, item);
        break;
    case KRUNAV_CMD_OPEN_SOURCE_FOLDER: {
        if (!UI_PAL_check_safe_to_open_part()) break;
        // The folder is tested again on execution, as it may have gone since the menu was built.
        const std::string path = GetPathLabel().GetLocaleText();
        // The path is handed over as the one file argument, never inside a command text.
        if (!path.empty() && CFI_ask_directory_exist(path.c_str()) == 0)
            SYSS::ShellExecute("explore", path.c_str(), nullptr, nullptr, 5);
        break;
    }
    case KRUNAV_CMD_SEARCH_NODES_BELOW:
        // Has to stand before kvUIbeginSpecial, because KRUNAV_is_dialog_active also counts the
        // special mode as an active dialog.
        if (KRUNAV_is_dialog_active()) break;
        kvUIbeginSpecial();
        if (IndexSearchService::GetInstance()->GetUseIndexSearch())
            ToolingUI_DisplayIndexSearchDialog();
        else
            KVUI_enter_global_da2(UI_APP_event_loop, RunSearchNodeBelowDialog, nullptr, nullptr);
        kvUIendSpecial();
        break;
    case KRUNAV_CMD_PASTE:
        PasteCutMembers(navigator, tree, item);
        break;
    case KRUNAV_CMD_RENAME:
        // This just opens the label for editing. The renaming itself happens in OnEndLabelEdit,
        // once the user has finished typing.
        if (!item) break;
        TL_set_current_cell(tree, TL_cell_t{item, 0}, 2);
        TL_edit_label(tree, TL_cell_t{item, 0});
        break;
    case KRUNAV_CMD_DELETE:
        DeleteWithItem(navigator, tree, item);   // the node may be gone afterwards
        break;
    case KRUNAV_CMD_ADD_TO_SAVED_SEARCH:
        if (MemberViewItem* member = ItemOf(AskObject())) ToolingUI_AddItemToSavedSearch(member);
        break;
    default:
        break;
    }
}

void KRUNAVNode::NewFolder(KRUNAVNavBase* navigator, TL_tree_list* tree, TL_item_s* item) {
    KRUNAVNavRules* rules = RegistryOf(this);
    if (!rules || !item) return;
    // Opens the node first, so that its existing children are in the tree before the new one joins
    // them.
    TL_expand_item(tree, item, TL_expand);
    KRUNAVNode* created = nullptr;
    char* text = nullptr;
    // Both outputs have to be dealt with whatever the result: a node that was not taken in is
    // dropped, and a text is shown and freed even after a success.
    const bool done = rules->NodeOperation(navigator, this, KRUNAV_CMD_NEW_FOLDER, &created, &text);
    if (done && created && ZEV::OM::OM_valid_pointer(created)) {
        MemberViewItem* parentItem = ItemOf(AskObject());
        MemberViewItem* newItem = ItemOf(created->AskObject());
        if (parentItem && newItem) {
            bool listed = false;
            // The operation may already have listed the new item. Adding it again would give the
            // parent the same child twice.
            for (ZEV::OM::Object* child : parentItem->GetChildrenRange()) listed = listed || child == newItem;
            if (!listed) parentItem->AddChild(newItem);
            newItem->SetParent(parentItem);
            navigator->SetSelNode(created);
            // Runs after SetSelNode, because it takes the node to select from the navigator.
            KRUNAV__reselect_selected_node();
            IndexSearchService::GetInstance()->AddNewIndex(newItem, false);
        }
        // Puts the new folder straight into label editing, so that the user can replace the name
        // it was made with.
        if (TL_item_s* newTreeItem = created->GetItem()) {
            TL_set_current_cell(tree, TL_cell_t{newTreeItem, 0}, 2);
            TL_edit_label(tree, TL_cell_t{newTreeItem, 0});
        }
    } else {
        DropStrayNode(created);
    }
    ShowHandedBackText(text);
}

void KRUNAVNode::DeleteWithItem(KRUNAVNavBase* navigator, TL_tree_list* tree, TL_item_s* item) {
    KRUNAVNavRules* rules = RegistryOf(this);
    if (!rules || !item) return;
    auto* index = IndexSearchService::GetInstance();
    // The index notes what it needs from the tree item while the item and its members still exist.
    // The entries are deleted further down, once the operation has succeeded.
    index->WriteDeleteIndexFromTlItemInformation(item);
    KRUNAVNode* created = nullptr;
    char* text = nullptr;
    const bool done = rules->NodeOperation(navigator, this, KRUNAV_CMD_DELETE, &created, &text);
    DropStrayNode(created);
    if (done) {
        if (MemberViewItem* member = ItemOf(AskObject())) {
            index->DeleteIndexFromSavedDocument();
            // Children before the member itself, as the member is what leads to them.
            member->DeleteAllChildrenItems();
            ZEV::OM::OM_delete_object(member);
        }
        // Removing the item deletes this node: nothing of it is used afterwards.
        KRUNAVNode* parent = NodeOf(GetParentNode());
        // Parent and navigator are kept as tags, because removing the item deletes this node and
        // may affect others. From the removal on, only local variables are used.
        const tag_t parentTag = parent ? parent->Tag() : NULL_TAG;
        const tag_t navigatorTag = navigator->Tag();
        TL_remove_item(tree, item);
        if (auto* nav = ZEV::OM::TagToTypedPointer<KRUNAVNavBase>(navigatorTag)) {
            // The parent takes over the selection. If it no longer exists, null is recorded, and
            // the reselect that follows empties the member view when this is the current
            // navigator.
            nav->SetSelNode(ZEV::OM::TagToTypedPointer<KRUNAVNode>(parentTag));
            KRUNAV__reselect_selected_node();
        }
        UNDO_KV_reset_mark_list("Delete Reuse Library Node");
    }
    ShowHandedBackText(text);
}

void KRUNAVNode::PasteCutMembers(KRUNAVNavBase* navigator, TL_tree_list* tree, TL_item_s* item) {
    MemberViewItem* target = ItemOf(AskObject());
    if (!target) return;
    // Remembered before the paste, because the flag is switched off and on again further down.
    const int flag = target->GetMemberViewItemFlag();
    std::vector<std::string> kept;
    const bool pasted = KRUNAV__paste_cut_members(navigator, target, true, &kept);

    if (pasted && ZEV::OM::OM_valid_pointer(target)) {
        const tag_t self = Tag();
        // A target with flag 2 is refreshed with the flag at 0 first, then gets the flag back and
        // is refreshed a second time.
        if (flag == 2) target->SetMemberViewItemFlag(0);
        RefreshNode(tree, item);
        auto* index = IndexSearchService::GetInstance();
        if (index->GetUseIndexSearch()) {
            int count = 0;
            ZEV::OM::Object** children = nullptr;
            target->AskChildren(&count, &children);
            // Finds the pasted members among the refreshed children by name and adds them to the
            // index. The loop ends early once each name has been found.
            for (int i = 0; i < count && !kept.empty(); ++i) {
                MemberViewItem* child = ItemOf(children[i]);
                if (!child) continue;
                auto it = std::find(kept.begin(), kept.end(), KRUNAV__paste_name_of(child));
                if (it == kept.end()) continue;
                index->AddNewIndex(child, false);
                // Each name is used up by one child. With A pasted twice, kept holds A, A, and two
                // children named A are both added.
                kept.erase(it);
            }
            SM_free(children);
        }
        if (flag == 2 && ZEV::OM::OM_valid_pointer(target)) {
            target->SetMemberViewItemFlag(2);
            // The index takes a moment to answer for the new entries.
            SYSS::Sleep(1000);
            // The node may have been deleted by the first refresh. Comparing the looked-up pointer
            // with this reads no member, so it is sound even then; GetItem is called only after it
            // holds.
            if (ZEV::OM::TAG_ask_pointer_of_tag(self) == this && GetItem() == item) RefreshNode(tree, item);
        }
    }
    // The cut list is emptied even when nothing was pasted, so members refused here are not
    // offered to the next paste.
    KRUNAV__clear_cut_list(navigator);
}

// ---- in-place renaming ---------------------------------------------------------------------

ZEV::NAV_column* KRUNAVNode::EditedColumn(KRUNAVNavBase* navigator, TL_cell_t cell) {
    // Considers the first two columns only: the first if it is shown at the cell's position,
    // otherwise the second. Callers go on only when the column found is the name column.
    ZEV::NAV_column** columns = nullptr;
    const int count = navigator ? navigator->AskColumnData(&columns) : 0;
    ZEV::NAV_column* found = nullptr;
    if (count >= 1 && columns[0] && columns[0]->ask_shown() && columns[0]->ask_tree_column() == cell.column)
        found = columns[0];
    else if (count >= 2)
        found = columns[1];
    SM_free(columns);
    // The cell comes from the tree list: a cell without a column description is reported, not fatal.
    if (!found) ERROR_lprintf("KRUNAVNode: column not found for tree-list column %d\n", cell.column);
    return found;
}

TL_begin_edit_answer KRUNAVNode::OnBeginLabelEdit(TL_tree_list* /*tree*/, TL_cell_t cell) {
    KRUNAVNavBase* navigator = NavigatorOf(AskNavigator());
    // Editing starts when three parties agree: the navigator allows it, the cell is in a name
    // column, and AllowLabelEdit accepts this node.
    if (!navigator || !navigator->AllowEditing()) return TL_begin_edit_answer::None();
    ZEV::NAV_column* column = EditedColumn(navigator, cell);
    if (!column || column->ask_type() != ZEV::NAV_column_name) return TL_begin_edit_answer::None();
    char* text = nullptr;
    TL_begin_edit_answer answer = TL_begin_edit_answer::None();
    if (AllowLabelEdit(navigator, cell.column, &text)) answer = TL_begin_edit_answer::Text(text);
    SM_free(text);
    return answer;
}

// Renames in two steps. AcceptLabelEdit checks the text and puts it on the item and the cell, then
// the rules carry out the rename. If they refuse, the old name is put back.
TL_end_edit_answer KRUNAVNode::OnEndLabelEdit(TL_tree_list* /*tree*/, TL_cell_t cell, const char* newText) {
    KRUNAVNavBase* navigator = NavigatorOf(AskNavigator());
    ZEV::NAV_column* column = navigator ? EditedColumn(navigator, cell) : nullptr;
    if (!column || column->ask_type() != ZEV::NAV_column_name) return TL_end_edit_answer::KeepOld();

    // Read before AcceptLabelEdit, which overwrites the item's name. This copy is what the way
    // back relies on.
    char* oldName = AskNameLabel();
    char* finalText = nullptr;
    if (!AcceptLabelEdit(navigator, cell.column, newText, &finalText)) {
        SM_free(finalText);
        SM_free(oldName);
        return TL_end_edit_answer::KeepOld();
    }
    // Lets the failure branch find out whether the node outlived the operation before it touches a
    // member.
    const tag_t self = Tag();
    KRUNAVNavRules* rules = RegistryOf(this);
    KRUNAVNode* created = nullptr;
    char* text = nullptr;
    const bool renamed = rules && rules->NodeOperation(navigator, this, KRUNAV_CMD_RENAME, &created, &text);
    DropStrayNode(created);
    ShowHandedBackText(text);

    TL_end_edit_answer answer = TL_end_edit_answer::KeepOld();
    if (renamed) {
        // newText cannot be null here, because AcceptLabelEdit has already turned away null and
        // empty text. A final text is shown only when it differs from what was typed.
        answer = finalText && std::strcmp(finalText, newText) != 0 ? TL_end_edit_answer::Show(finalText)
                                                                    : TL_end_edit_answer::TakeTyped();
    } else if (ZEV::OM::TAG_ask_pointer_of_tag(self) == this) {
        // Back to the old label. A name that came from disk need not pass the check a new name does.
        const std::string old = oldName ? oldName : "";
        char* ignored = nullptr;
        // The old name is checked here first, because AcceptLabelEdit would show an error box for
        // a name it refuses. In that case item and cell are set directly.
        if (!KRUNAV__is_valid_node_name(old.c_str()) || !AcceptLabelEdit(navigator, cell.column, old.c_str(), &ignored)) {
            if (MemberViewItem* member = ItemOf(AskObject())) member->SetDescriptiveName(ZEV::UString(old));
            if (GetTree() && GetItem()) TL_set_cell_text(GetTree(), TL_cell_t{GetItem(), cell.column}, ShownName(old).c_str());
        }
        SM_free(ignored);
    }
    SM_free(finalText);
    SM_free(oldName);
    return answer;
}

bool KRUNAVNode::AllowLabelEdit(KRUNAVNavBase* /*navigator*/, long /*column*/, char** /*text*/) {
    // The tests run from the general to the particular and the first that applies decides, so
    // their order matters.
    if (ZEV::OM::IsSubClass<KRUNAVRootNode>(this)) return false;
    // What lies directly under these parents keeps its name, whatever access the user has.
    ZEV::NAV_node* parent = GetParentNode();
    if (ZEV::OM::IsSubClass<CustomSymbolRootNode>(parent) || ZEV::OM::IsSubClass<KRUNAVCustomSymbolRootNode>(parent) ||
        ZEV::OM::IsSubClass<FormavexStandardNode>(parent) || ZEV::OM::IsSubClass<FormavexStandardRootNode>(parent) ||
        ZEV::OM::IsSubClass<KRUNAVUdfRootNode>(parent) || ZEV::OM::IsSubClass<ZEV::Layout2dUI::DefinitionRootNode>(parent))
        return false;
    // Stands before the look at the member, so a part symbol can be renamed without any access
    // check.
    if (ZEV::OM::IsSubClass<KRUNAVPartSymbolNode>(this)) return true;
    MemberViewItem* member = ItemOf(AskObject());
    if (!member) return true;
    if (member->GetRuleType() == KRUNAV_ROOT_NODE_CADENAS) return false;
    if (ZEV::OM::IsSubClass<ZEV::Layout2dUI::DefinitionFolderItem>(member))
        return static_cast<ZEV::Layout2dUI::DefinitionFolderItem*>(member)->IsWritable();
    // With the kvmanager active, a managed item answers for its own access. Native items go on to
    // the check on disk below.
    if (RTENV_ask_kvmanager_active() && !member->IsRootNativeItem()) return member->GetObjectAccess();
    // Access value 2 asks for writing, the same test that KRUNAV__paste_cut_members makes on its
    // target folder.
    return CFI_is_access_permitted(member->GetPathId().GetLocaleText().c_str(), 2);
}

// Changes the name on the item and in the cell, no more; the rename operation that OnEndLabelEdit
// runs next does the rest.
bool KRUNAVNode::AcceptLabelEdit(KRUNAVNavBase* /*navigator*/, long column, const char* newText, char** finalText) {
    // Left at null, which tells the caller that the typed text stands unchanged.
    if (finalText) *finalText = nullptr;
    // Empty input is refused without a message, while an invalid name below brings up an error
    // box.
    if (!newText || !*newText) return false;
    if (!KRUNAV__is_valid_node_name(newText)) {
        UI_error_box(kErrorTitle, "Invalid name");
        return false;
    }
    MemberViewItem* member = ItemOf(AskObject());
    // Without an item there is no name to set, but the answer is still yes, so that the rename
    // operation gets its turn.
    if (!member) return true;
    member->SetDescriptiveName(ZEV::UString(newText));
    if (GetTree() && GetItem())
        TL_set_cell_text(GetTree(), TL_cell_t{GetItem(), static_cast<int>(column)}, ShownName(newText).c_str());
    return true;
}

// ---- free functions of the unit -----------------------------------------------------------

std::string KRUNAV__paste_name_of(MemberViewItem* item) {
    if (!item) return {};
    const ZEV::UString path = item->GetPathId();
    // For a file the name without folder and extension, so "lib/bolt.krx" gives "bolt". Leaving
    // out the folder makes the name comparable before and after a move.
    if (KRUNAV_is_native_path(path)) return KRU_get_filename_noext(path).str();
    return item->GetDorvexUid();
}

// Returns true when at least one member was pasted, and adds one name for each of them to
// pastedNames. Clearing the cut list is left to the caller, through KRUNAV__clear_cut_list.
bool KRUNAV__paste_cut_members(KRUNAVNavBase* navigator, MemberViewItem* target, bool eachNeedsAccess,
                               std::vector<std::string>* pastedNames) {
    if (!navigator || !ZEV::OM::OM_valid_pointer(navigator) || !target) return false;
    const bool targetNative = target->IsRootNativeItem();
    const int targetRule = target->GetRuleType();
    const int moveType = navigator->GetMoveItemType();
    std::vector<tag_t> cut;
    for (ZEV::OM::Object* o : navigator->GetCutItemsRange())
        if (o && ZEV::OM::OM_valid_pointer(o)) cut.push_back(o->Tag());
    // Nothing lands outside the target's library on disk (a folder reached through a link).
    if (std::string why; !cut.empty() && KRUNAV__check_folder_change(target, KRUNAV_folder_change::Contents, &why) != 0) {
        UCM_show_message("ReuseLibraryPasteItem", 0,
                         LocalizeText("PasteReuseItem", "Paste", "Reuse Library->Item->Paste").c_str(), why.c_str());
        // Emptying the local list makes the loop below run zero times, so the function returns
        // false while the navigator's own cut list stays as it was.
        cut.clear();
    }
    // Nor into a folder the user may not write.
    if (!cut.empty() && (!RTENV_ask_kvmanager_active() || targetNative) &&
        !CFI_is_access_permitted(target->GetPathId().GetLocaleText().c_str(), 2)) {
        const std::string format = LocalizeText("NoAcccess", "No access to item '%s'", "Reuse library->Item Cut->No Access");
        UCM_show_message("ReuseLibraryPasteItem", 0,
                         LocalizeText("PasteReuseItem", "Paste", "Reuse Library->Item->Paste").c_str(),
                         KRUNAV__fill_in(format, {target->GetPathId().str()}).c_str());
        cut.clear();
    }
    // Concerns move type 1 only. If eachNeedsAccess is false, a single cut member goes through
    // unchecked, while two or more are each checked; if it is true, a single one is checked too.
    const bool checkAccess = moveType == 1 && (eachNeedsAccess || cut.size() > 1);
    bool pasted = false;
    for (tag_t tag : cut) {
        // A paste before may have taken this member with it.
        auto* member = ZEV::OM::TagToTypedPointer<MemberViewItem>(tag);
        if (!member || member->GetPathId().empty()) continue;
        const int type = member->GetPartType();
        // From here to the access check, members that do not fit the target are passed over
        // without a message. Custom symbols are not pasted at all.
        if (type == KRUNAV_FILE_TYPE_CUSTOM_SYMBOL) continue;
        // A UDF library takes in UDF members only.
        if (type != KRUNAV_FILE_TYPE_UDF && targetRule == KRUNAV_ROOT_NODE_UDF) continue;
        // Native and managed members do not mix: both sides must be of the same kind.
        if (member->IsRootNativeItem() != targetNative) continue;
        if (member->IsDeleteItemFromFavoriteAvailable() || member->GetMemberViewItemFlag() == 1) continue;
        if (checkAccess && !MayMove(member)) {
            const std::string title = LocalizeText("CutReuseItem", "Confirm File Cut", "Reuse Library->Item->Cut");
            const std::string format =
                LocalizeText("NoAcccess", "No access to item '%s'", "Reuse library->Item Cut->No Access");
            UCM_show_message("ReuseLibraryCutItem", 0, title.c_str(),
                             KRUNAV__fill_in(format, {member->GetPathId().str()}).c_str());
            // A refusal is shown for this member alone; the loop goes on with the others.
            continue;
        }
        // Noted first: a cut deletes the member.
        const std::string name = KRUNAV__paste_name_of(member);
        // OnPaste answers 0 on success. Only then is the name handed back, so the caller does not
        // look for members that stayed behind.
        if (member->OnPaste(member, target, moveType) == 0) {
            pasted = true;
            if (pastedNames) pastedNames->push_back(name);
        }
    }
    return pasted;
}

void KRUNAV__clear_cut_list(KRUNAVNavBase* navigator) {
    if (!navigator || !ZEV::OM::OM_valid_pointer(navigator)) return;
    // The entries are cleared before the count goes to 0, so that no reference to a cut item is
    // left in a slot beyond the count.
    for (int i = 0; i < navigator->GetNumCutItems(); ++i) navigator->SetNthCutItems(i, nullptr);
    navigator->SetNumCutItems(0);
}

KRUNAVNode* KRUNAV__ask_navigator_node_of_item(ZEV::OM::Object* item) {
    KRUNAVNav* shown = KRUNAV__get_current_navigator();
    if (!item || !shown) return nullptr;
    for (ZEV::OM::Object* o : MembersOf(KRUNAV__ask_module_root()->GetAllNodes())) {
        KRUNAVNode* node = NodeOf(o);
        // The module's set holds the nodes of all navigators, so nodes outside the current one are
        // passed over, as are nodes that are in no tree.
        if (!node || node->AskNavigator() != shown) continue;
        ZEV::OM::Object* object = node->AskObject();
        // Only folder items and Formavex standard items can be found this way. For another kind of
        // item the answer is null, even if a node shows it.
        if ((ZEV::OM::IsSubClass<MemberViewFolderItem>(object) || ZEV::OM::IsSubClass<FormavexStandardMemberViewItem>(object)) &&
            object == item)
            return node;
    }
    return nullptr;
}

void KRUNAV__reselect_selected_node() {
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    if (!navigator) return;
    KRUNAVNode* selected = navigator->AskSelNode();
    TL_tree_list* tree = selected ? selected->GetTree() : nullptr;
    TL_item_s* item = selected ? selected->GetItem() : nullptr;
    if (tree && item) {
        // Selecting the node anew refills the member view.
        navigator->SetSelNode(nullptr);
        // The tree's selection is cleared too, so that selecting the same item again is a change
        // and reaches OnSelected.
        TL_clear_selection(tree);
        // A named object, so that it lasts until the return and covers the selection in the next
        // line. OnSelected lets a forced selection pass even while a dialog is active.
        KRUNAVForcedSelection forced(navigator);
        TL_select_item(tree, item, true);
        return;
    }
    // With no selected node in a tree there is nothing to show, so the member view is emptied.
    if (MemberViewApp* view = navigator->AskMemberView()) view->Clear();
}

MemberViewItem* KRUNAV__ask_local_component_folder(MemberViewItem* item) {
    if (!item) return nullptr;
    // Looks at direct children only and returns the first definition folder whose location is the
    // part.
    for (ZEV::OM::Object* child : item->GetChildrenRange())
        if (ZEV::OM::IsSubClass<ZEV::Layout2dUI::DefinitionFolderItem>(child) &&
            static_cast<ZEV::Layout2dUI::DefinitionFolderItem*>(child)->GetLocation() ==
                JA_LAYOUT2D_DEFINITION_LOCATION_Part)
            return static_cast<MemberViewItem*>(child);
    return nullptr;
}

bool KRUNAV__is_valid_node_name(const char* name) {
    if (!name || !*name) return false;
    // A name is one path component: nothing that leaves the folder it is in.
    if (std::strchr(name, '\\') || std::strchr(name, '/')) return false;
    // "." and ".." contain no separator, so the test above lets them through, though both name a
    // folder other than a new one.
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    // The host's own rules for file names come last: "a/b" and ".." have been refused by now,
    // while "bolt" gets this far and is turned down only if the answer is -1.
    return CFI_validate_file_specification(name) != -1;
}

}  // namespace ZEV::ToolingUI

using ZEV::ToolingUI::MemberViewItem;

// Either an open da2 or the special mode counts. Selection, the context menu and the search
// command all hold back on this answer.
bool KRUNAV_is_dialog_active() { return KVUI_is_da2_open() || kvUIifSpecial(); }

namespace {

// One listener per kind for the process. The pointer is saved for undo before it is
// first set, so that undoing the step that made the listener forgets it again.
template <class Listener, class Factory>
void RegisterObservedItem(Listener*& listener, ZEV::OM::Object* item) {
    if (!item) return;
    // The static pointer may outlast the listener it points to, so validity is tested as well, and
    // a dead listener is replaced by a new one.
    if (!listener || !ZEV::OM::OM_valid_pointer(listener)) {
        // listener is a reference to one of the static pointers below, so the bytes saved are
        // those of the static itself, not of a local copy.
        UNDO_save_bytes(&listener, sizeof(listener));
        listener = Factory::Create();
        // Registered once, when it is made. Later calls only add another item to the same
        // listener.
        ZEV::ToolingUI::ReuseLibrary::EventManager::GetEventManager()->Register(
            static_cast<ZEV::ToolingUI::ReuseLibrary::IListener*>(listener));
    }
    listener->AddObservedItem(item);
}

// Null until the first item of the kind is registered. They need static storage, because the undo
// record refers to their address after the registering call has returned.
ZEV::ToolingUI::ReuseLibrary::LocalComponentNodeListener* s_localComponentListener = nullptr;
ZEV::ToolingUI::ReuseLibrary::PartSymbolNodeListener* s_partSymbolListener = nullptr;
ZEV::ToolingUI::ReuseLibrary::ToolingNodeListener* s_toolingListener = nullptr;

}  // namespace

// This function and the two after it differ only in listener class, factory and static pointer, so
// each kind keeps its own set of observed items.
void KRUNAV_RegisterRefreshLocalComponentFolderOnPartChange(ZEV::OM::Object* item) {
    RegisterObservedItem<ZEV::ToolingUI::ReuseLibrary::LocalComponentNodeListener,
                         ZEV::ToolingUI::ReuseLibrary::LocalComponentNodeListenerFactory>(s_localComponentListener, item);
}

void KRUNAV_register_auto_refresh_node_on_work_part_change(ZEV::OM::Object* item) {
    RegisterObservedItem<ZEV::ToolingUI::ReuseLibrary::PartSymbolNodeListener,
                         ZEV::ToolingUI::ReuseLibrary::PartSymbolNodeListenerFactory>(s_partSymbolListener, item);
}

void KRUNAV_register_auto_refresh_node_on_display_part_change(ZEV::OM::Object* item) {
    RegisterObservedItem<ZEV::ToolingUI::ReuseLibrary::ToolingNodeListener,
                         ZEV::ToolingUI::ReuseLibrary::ToolingNodeListenerFactory>(s_toolingListener, item);
}

// The host's non-modal dialog of UI class "ZEV::ToolingUI::ReuseCriteriaSearch"
// (dialog id 7802) is not modelled: the unit keeps whether it is shown.
namespace {
bool s_indexSearchDialogShown = false;
}

void ToolingUI_DisplayIndexSearchDialog() {
    // Closing first means that asking for a dialog that is already shown starts from the closed
    // state.
    ToolingUI_CloseIndexSearchDialog();
    s_indexSearchDialogShown = true;
}

void ToolingUI_CloseIndexSearchDialog() { s_indexSearchDialogShown = false; }

bool ToolingUI_IsIndexSearchDialogOpen() { return s_indexSearchDialogShown; }
