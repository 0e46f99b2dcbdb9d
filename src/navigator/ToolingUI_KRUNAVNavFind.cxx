// Walks of the navigator tree: collapsing and expanding everything, the keyword
// search of nodes and members, and finding an item's node and opening the tree
// down to it.
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"

#include "libraries/managed/ToolingUI_KRUNAVCadenasRootNode.hxx"
#include "libraries/managed/ToolingUI_KRUNAVClassificationRootNode.hxx"
#include "libraries/managed/ToolingUI_KRUNAVDXLibraryRootNode.hxx"
#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewDXLibraryItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderClassificationItem.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVAbort.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_types.hxx"
#include "navigator/krunav_utils.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/uicomp.hxx>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

namespace ZEV::ToolingUI {

namespace {

// Mode 3 searches without touching the tree: every expand and collapse below is skipped for it,
// and so is the selection at the end of the walks.
constexpr int kFindOnly = 3;
// Mode 4 also expands items that were never expanded before, even when their member still reports
// no children.
constexpr int kExpandUnloaded = 4;
// Parent chains come from the rules; a loop in one must not hang the search.
constexpr int kMaxDepth = 256;

// Gives null for a null item and for an item whose object is not a KRUNAVNode, so callers test the
// result instead of checking the item first.
KRUNAVNode* NodeOf(TL_tree_list* tree, TL_item_s* item) {
    ZEV::OM::Object* node = item ? TL_ask_node_of_item(tree, item) : nullptr;
    return ZEV::OM::IsSubClass<KRUNAVNode>(node) ? static_cast<KRUNAVNode*>(node) : nullptr;
}

// The pointer's validity is tested before its class is asked, because objects reached through
// nodes and parents may have been deleted meanwhile.
MemberViewItem* ItemOf(ZEV::OM::Object* object) {
    return object && ZEV::OM::OM_valid_pointer(object) && ZEV::OM::IsSubClass<MemberViewItem>(object)
               ? static_cast<MemberViewItem*>(object)
               : nullptr;
}

// Compares the object behind the node, not the node itself; the mode goes on unchanged to
// KRU_is_items_same_location and decides what counts as the same place.
bool Shows(TL_tree_list* tree, TL_item_s* item, ZEV::OM::Object* target, int mode) {
    KRUNAVNode* node = NodeOf(tree, item);
    return node && KRU_is_items_same_location(node->AskObject(), target, mode);
}

bool Expanded(TL_tree_list* tree, TL_item_s* item) { return TL_ask_item_state(tree, item, TL_state_expanded) != 0; }

// Depth-first search, an item before its children. A branch opened here and found not to hold the
// target is closed again, while the branches leading to a hit stay open. The found pointer is
// written only on success.
bool FindUnder(TL_tree_list* tree, ZEV::OM::Object* target, TL_item_s* item, int mode, TL_item_s** found,
               int depth) {
    if (!item || depth > kMaxDepth) return false;
    if (Shows(tree, item, target, mode)) {
        *found = item;
        return true;
    }
    bool expandedHere = false;
    if (mode != kFindOnly && !Expanded(tree, item))
        if (KRUNAVNode* node = NodeOf(tree, item)) {
            MemberViewItem* member = ItemOf(node->AskObject());
            const int children = member ? member->GetNumChildren() : 0;
            const bool unloaded = TL_ask_item_state(tree, item, TL_state_expanded_before) == 0;
            // The member count decides for most modes; mode 4 does not rely on it for items never
            // expanded. An unloaded item reporting 0 children is expanded in mode 4 but left
            // closed in mode 0.
            if ((mode == kExpandUnloaded && unloaded) || children >= 1)
                expandedHere = TL_expand_item(tree, item, TL_expand);
        }
    for (TL_item_s* child = TL_ask_first_child(tree, item, false); child; child = TL_ask_next_sibling(tree, child))
        if (FindUnder(tree, target, child, mode, found, depth + 1)) return true;
    // Only what this call opened is closed; a branch that was already open when the search came by
    // stays open.
    if (mode != kFindOnly && expandedHere) TL_expand_item(tree, item, TL_collapse);
    return false;
}

// Path ids may use any of these three separators, so a folder boundary is recognised at each of
// them.
bool IsPathSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

// One node's path id is the other's or a folder above it. An empty path id is the
// prefix of no other, and "/lib" not of "/lib2": else the first such root would
// take every lookup.
bool PrefixSame(MemberViewItem* a, MemberViewItem* b) {
    const std::string x = a->GetPathId().str(), y = b->GetPathId().str();
    const std::string& shorter = x.size() <= y.size() ? x : y;
    const std::string& longer = x.size() <= y.size() ? y : x;
    // With equal lengths only equality counts, so two empty ids match each other; the test for an
    // empty id below concerns ids of different length.
    if (shorter.size() == longer.size()) return shorter == longer;
    if (shorter.empty() || longer.compare(0, shorter.size(), shorter) != 0) return false;
    // The prefix must end at a folder boundary. "/lib" against "/lib/sub" passes because character
    // 4 of the longer id is "/"; "/lib/" passes by its own last character; "/lib" against "/lib2"
    // fails because character 4 is "2".
    return IsPathSeparator(shorter.back()) || IsPathSeparator(longer[shorter.size()]);
}

// The first matching top-level item in tree order wins. Mode 2 compares path ids by prefix, so a
// root matches when its path lies above or below the object's; the other modes use the host's
// location test.
TL_item_s* FindRoot(TL_tree_list* tree, MemberViewItem* object, int mode) {
    for (TL_item_s* item = TL_ask_first_root_item(tree); item; item = TL_ask_next_sibling(tree, item)) {
        KRUNAVNode* node = NodeOf(tree, item);
        MemberViewItem* member = node ? ItemOf(node->AskObject()) : nullptr;
        if (!member) continue;
        if (mode == 2 ? PrefixSame(member, object) : KRU_is_items_same_location(member, object, mode)) return item;
    }
    return TL_null_item;
}

// Climbs the parents up to the item that has none, finds that one among the roots, then comes back
// down one level per return, looking only at the direct children of the item found for the level
// above.
TL_item_s* FindByParentChain(TL_tree_list* tree, ZEV::OM::Object* object, int mode, int depth) {
    MemberViewItem* item = ItemOf(object);
    if (!item || depth > kMaxDepth) return TL_null_item;
    TL_item_s* found = TL_null_item;
    if (MemberViewItem* parent = ItemOf(item->GetParent())) {
        TL_item_s* parentItem = FindByParentChain(tree, parent, mode, depth + 1);
        // One level that cannot be found ends the whole lookup; there is no fallback to a wider
        // search.
        if (!parentItem) return TL_null_item;
        for (TL_item_s* child = TL_ask_first_child(tree, parentItem, true); child && !found;
             child = TL_ask_next_sibling(tree, child))
            if (Shows(tree, child, item, mode)) found = child;
        if (!found) return TL_null_item;
        KRUNAVNode* node = NodeOf(tree, found);
        // Each level is opened before the caller looks for the next one among its children, so
        // child items made by expanding can be found. The target itself is opened too when it has
        // children. Mode 3 has to make do with the items already in the tree.
        if (mode != kFindOnly && node && node->ItemHasChildren() && !Expanded(tree, found))
            TL_expand_item(tree, found, TL_expand);
        return found;
    }
    found = FindRoot(tree, item, mode);
    if (found && mode != kFindOnly && !Expanded(tree, found)) TL_expand_item(tree, found, TL_expand);
    return found;
}

// The program selects the node: the navigator is told it is forced to.
void SelectFound(KRUNAVNavBase* navigator, TL_tree_list* tree, TL_item_s* item, bool showCell) {
    if (showCell) TL_show_cell(tree, TL_cell_t{item, 0});
    // Only a KRUNAVNav knows a forced selection; with another navigator, such as the dialog's, the
    // item is simply selected.
    auto* shown = ZEV::OM::IsSubClass<KRUNAVNav>(navigator) ? static_cast<KRUNAVNav*>(navigator) : nullptr;
    if (shown) {
        // The object marks the selection as forced for as long as it lives, so it must stay in the
        // same block as the select call.
        KRUNAVForcedSelection forced(shown);
        TL_select_item(tree, item, true);
    } else {
        TL_select_item(tree, item, true);
    }
}

}  // namespace

// First settles which item stands for the object, then takes one of two ways: an item without a
// parent is searched for from the roots down, any other is reached through its chain of parents.
KRUNAVNode* KRUNAVNavBase::ExpandTreeByRule(ZEV::OM::Object* object, int mode) {
    TL_tree_list* tree = AskTree();
    if (!tree) {
        if (ERROR_ask_checking_level() > 0) ERROR_assertion_failed(__FILE__, __LINE__, "current_tree != NULL");
        return nullptr;
    }
    if (!object || !ZEV::OM::OM_valid_pointer(object)) return nullptr;
    MemberViewItem* target = ItemOf(object);
    // A standard part has no node of its own: the node whose children hold it answers.
    if (target && !ZEV::OM::IsSubClass<MemberViewFolderItem>(target) &&
        (!ZEV::OM::IsSubClass<FormavexStandardMemberViewItem>(target) ||
         static_cast<FormavexStandardMemberViewItem*>(target)->GetNodeType() == 3))
        target = ItemOf(target->GetParent());
    if (!target) return nullptr;

    // Selecting runs handlers that may destroy this navigator. The tag is taken beforehand so that
    // the code can tell afterwards whether it still exists.
    const tag_t self = Tag();
    if (!ItemOf(target->GetParent())) {
        int topMode = mode;
        // Modes 0, 3 and 4 keep their meaning for a parentless item; others are treated as 2. Mode
        // 1, for example, becomes 2, while 4 stays 4 and still opens unloaded branches.
        if (mode != kFindOnly && mode != kExpandUnloaded && mode != 0) topMode = 2;
        // Items with flag 1 are looked for among the top-level items only, without descending into
        // any library.
        if (target->GetMemberViewItemFlag() == 1) {
            for (TL_item_s* item = TL_ask_first_root_item(tree); item; item = TL_ask_next_sibling(tree, item)) {
                if (!Shows(tree, item, target, topMode)) continue;
                // The node is read before the selection, whose handlers may change the tree.
                KRUNAVNode* node = NodeOf(tree, item);
                SelectFound(this, tree, item, false);
                // The tree is touched again only when the tag still leads to this navigator.
                if (ZEV::OM::TAG_ask_pointer_of_tag(self) == this) TL_expand_item(tree, item, TL_expand);
                return node;
            }
            return nullptr;
        }
        TL_item_s* found = TL_null_item;
        // The return value is not needed: a hit fills the found pointer, and that ends the loop
        // over the roots.
        for (TL_item_s* item = TL_ask_first_root_item(tree); item && !found; item = TL_ask_next_sibling(tree, item))
            FindUnder(tree, target, item, topMode, &found, 0);
        if (!found) return nullptr;
        KRUNAVNode* node = NodeOf(tree, found);
        if (mode != kFindOnly) SelectFound(this, tree, found, true);
        return node;
    }
    // Requested before the walk, since following the chain can open several levels one after
    // another.
    KVTL_prevent_redraw(tree);
    TL_item_s* found = FindByParentChain(tree, target, mode, 0);
    if (!found) return nullptr;
    KRUNAVNode* node = NodeOf(tree, found);
    if (mode != kFindOnly) SelectFound(this, tree, found, true);
    return node;
}


// ---- collapse and expand everything ------------------------------------------------------

namespace {

// Climbs until an item has no parent. A null item, or a chain longer than the depth limit, gives
// no item, which callers treat like having no selection.
TL_item_s* TopLevelAbove(TL_tree_list* tree, TL_item_s* item) {
    for (int depth = 0; item && depth <= kMaxDepth; ++depth) {
        TL_item_s* parent = TL_ask_parent_item(tree, item);
        if (!parent) return item;
        item = parent;
    }
    return TL_null_item;
}

// The top-level item above the tree's selected item; none without a selection.
TL_item_s* KRUNAV__ask_selected_root_item(TL_tree_list* tree) {
    TL_item_s* selected = TL_ask_selected_item(tree);
    return selected ? TopLevelAbove(tree, selected) : TL_null_item;
}

// Children first, then the item; an item without children is left alone.
void TreatSubtree(TL_tree_list* tree, TL_item_s* item, int request, bool siblings, int depth) {
    if (depth > kMaxDepth) return;
    // At the top the siblings flag is false, so that only the chosen library is treated; the
    // recursion passes true to cover every child of a level.
    for (TL_item_s* it = item; it; it = siblings ? TL_ask_next_sibling(tree, it) : TL_null_item) {
        TL_item_s* child = TL_ask_first_child(tree, it, true);
        if (!child) continue;
        // The request goes to the inner items as well as the library, so a library opened again
        // after a collapse shows its folders closed.
        TreatSubtree(tree, child, request, true, depth + 1);
        TL_expand_item(tree, it, request);
    }
}

// With a selection only the library above it is treated and the others keep their state; without
// one, each top-level item is treated in turn.
void TreatTree(TL_tree_list* tree, int request) {
    if (TL_item_s* library = KRUNAV__ask_selected_root_item(tree)) {
        KVTL_prevent_redraw(tree);
        TreatSubtree(tree, library, request, false, 0);
        return;
    }
    for (TL_item_s* item = TL_ask_first_root_item(tree); item; item = TL_ask_next_sibling(tree, item)) {
        KVTL_prevent_redraw(tree);
        TreatSubtree(tree, item, request, false, 0);
    }
}

}  // namespace

void KRUNAVNavBase::CollapseTreeAll() {
    // Like expanding, nothing without a tree list.
    if (!m_tree) return;
    TreatTree(m_tree, TL_collapse);
}

void KRUNAVNavBase::ExpandTreeAll() {
    if (!m_tree) {
        if (ERROR_ask_checking_level() > 0) ERROR_assertion_failed(__FILE__, __LINE__, "current_tree != NULL");
        return;
    }
    TreatTree(m_tree, TL_expand);
}

// ---- keyword search ------------------------------------------------------------------------

namespace {

// The answer is kept by the shared KRUNAVAbort instance, so it can be asked between any two steps
// of the search; 1 means stop.
bool StopPressed() { return KRUNAVAbort::GetInstance()->GetStopResponse() == 1; }

// These are the three characters handed to STR_compare_wildcard in the name test; the two places
// must agree, or a pattern would be searched for as plain text.
bool HasWildcard(const std::string& keyword) { return keyword.find_first_of("@*?") != std::string::npos; }

// The hint saves a pass over the list when members are tested in order. It is only trusted after a
// check, since replaced or added members can shift positions; a wrong or missing hint costs a
// linear scan. Gives -1 when the child is not listed.
int IndexOfChild(MemberViewItem* parent, MemberViewItem* child, int hint) {
    const int n = parent->GetNumChildren();
    if (hint >= 0 && hint < n && parent->GetNthChild(hint) == child) return hint;
    for (int i = 0; i < n; ++i)
        if (parent->GetNthChild(i) == child) return i;
    return -1;
}

// Tags are collected instead of pointers because testing a member can replace and delete it; the
// tag of a deleted object resolves to null, where a pointer would dangle.
std::vector<tag_t> ChildTags(MemberViewItem* item) {
    std::vector<tag_t> tags;
    if (!item) return tags;
    for (ZEV::OM::Object* child : item->GetChildrenRange())
        if (child) tags.push_back(child->Tag());
    return tags;
}

// With view option 7 the name to be tested is that of the linked library object or classified
// item. Without a member view, or when nothing valid is linked, the item itself is used.
MemberViewItem* LinkedItem(MemberViewItem* item, MemberViewApp* view) {
    if (!view) return item;
    MemberViewItem* linked = nullptr;
    if (view->GetDxLibraryViewOption() == 7 && ZEV::OM::IsSubClass<MemberViewDXLibraryItem>(item))
        linked = ItemOf(static_cast<MemberViewDXLibraryItem*>(item)->GetLibraryObjectItem());
    else if (view->GetClassificationViewOption() == 7 && ZEV::OM::IsSubClass<MemberViewClassificationItem>(item))
        linked = ItemOf(static_cast<MemberViewClassificationItem*>(item)->GetClassifiedItem());
    return linked ? linked : item;
}

// One search run: it holds the prepared keyword, walks the subtrees it is given and gathers the
// hits of all of them in a single set, which the caller flattens at the end.
class KeywordSearch {
public:
    KeywordSearch(KRUNAVNavBase* navigator, TL_tree_list* tree, MemberViewApp* view, const char* keyword, int flags)
        : m_navigator(navigator), m_tree(tree), m_flags(flags), m_view(view),
          m_results(ZEV::OM::OM_create_set(nullptr)) {
        // A null keyword becomes an empty one, for which the walk returns at once, so the result
        // is empty and not the whole tree.
        m_keyword = keyword ? keyword : "";
        // The keyword is converted once here; each name is converted the same way when it is
        // tested, and both must change together.
        if (!(flags & KRUNAV_SEARCH_MATCH_CASE)) m_keyword = STR_copy_uc(m_keyword.c_str());
        m_wildcard = HasWildcard(m_keyword);
    }
    ~KeywordSearch() {
        if (ZEV::OM::OM_valid_pointer(m_results)) ZEV::OM::OM_delete_object(m_results);
    }
    // The destructor deletes the result set, so a copy would delete it a second time.
    KeywordSearch(const KeywordSearch&) = delete;
    KeywordSearch& operator=(const KeywordSearch&) = delete;

    // The item, and its following siblings too, with everything below them.
    void Subtree(TL_item_s* item, bool siblings, int depth) {
        if (m_keyword.empty() || depth > kMaxDepth) return;
        for (TL_item_s* it = item; it; it = siblings ? TL_ask_next_sibling(m_tree, it) : TL_null_item) {
            // Asked before each item, so a stop takes effect within a library; hits gathered until
            // then are kept.
            if (StopPressed()) return;
            if (KRUNAVNode* node = NodeOf(m_tree, it)) {
                // With this flag the node's own item is not tested, only its members are.
                // Otherwise the item is tested as not listed, which keeps it from being replaced
                // under its node.
                if (m_flags & KRUNAV_SEARCH_MEMBERS) Members(node, it);
                else if (MemberViewItem* object = ItemOf(node->AskObject())) Test(object, false);
            }
            // Listing members can expand, collapse or refresh items, so the item may have left the
            // tree. Neither its children nor its next sibling may be asked for then.
            if (!TL_is_valid_item(m_tree, it)) return;
            Subtree(TL_ask_first_child(m_tree, it, true), true, depth + 1);
        }
    }

    void Flatten(int* count, ZEV::OM::Object*** objects) { ZEV::OM::OM_flatten_set(m_results, count, objects); }

private:
    // The members of the node's item, made first where they were never listed.
    void Members(KRUNAVNode* node, TL_item_s* item) {
        // Kept because the expansion below may destroy the node; it is looked up again by this tag
        // before it is used further.
        const tag_t nodeTag = node->Tag();
        std::vector<tag_t> children = ChildTags(ItemOf(node->AskObject()));
        if (children.empty() && !TL_ask_item_state(m_tree, item, TL_state_expanded_before)) {
            // The rules list the members, as they do for the member view; expanding
            // once then makes the child nodes. A folder of members alone has nothing
            // the tree could expand, which would leave its members unlisted.
            int nodesToMake = 1;
            // Without rules the count stays 1, and the expansion is tried anyway.
            if (KRUNAVNavRules* rules = node->GetNavRules()) {
                ZEV::OM::Object** entities = nullptr;
                rules->AskChildEntities(node->AskObject(), node, 0, &nodesToMake, &entities);
                // Only the count and the listing itself matter here, so the returned array is
                // freed straight away.
                SM_free(entities);
            }
            if (nodesToMake > 0) {
                TL_expand_item(m_tree, item, TL_expand);
                // Collapsing at once leaves the item as closed as the user had it.
                TL_expand_item(m_tree, item, TL_collapse);
            } else {
                // There are no child nodes to make, so the item is no longer marked as having
                // children.
                TL_set_item_has_children(m_tree, item, false);
            }
            node = ZEV::OM::TagToTypedPointer<KRUNAVNode>(nodeTag);
            if (!node) return;
            children = ChildTags(ItemOf(node->AskObject()));
        }
        // Still nothing listed: the last way is to fill the member view for this node, which only
        // certain folders allow.
        if (children.empty()) children = LoadFolderMembers(node, item);
        // The list grows while it is walked, so the size is read anew each time and no iterator is
        // held across the insert. With three members, the second of which brings two more, the
        // list ends with five and the added ones are tested at positions 3 and 4.
        for (std::size_t i = 0; i < children.size(); ++i) {
            MemberViewItem* child = ZEV::OM::TagToTypedPointer<MemberViewItem>(children[i]);
            if (!child) continue;
            std::vector<tag_t> more;
            Test(child, true, static_cast<int>(i), &more);
            children.insert(children.end(), more.begin(), more.end());
        }
    }

    // Classification folders list their members only through the member view.
    std::vector<tag_t> LoadFolderMembers(KRUNAVNode* node, TL_item_s* item) {
        MemberViewItem* member = ItemOf(node->AskObject());
        if (!member || (member->GetRuleType() != KRUNAV_ROOT_NODE_CLASSIFICATION &&
                        member->GetRuleType() != KRUNAV_ROOT_NODE_PDM_LIBRARY))
            return {};
        if (!ZEV::OM::IsSubClass<MemberViewFolderClassificationItem>(member)) return {};
        auto* folder = static_cast<MemberViewFolderClassificationItem*>(member);
        // A top-level folder is accepted whatever its classification type; below the top only type
        // 2 is.
        if (TL_ask_parent_item(m_tree, item) && folder->GetClassificationType() != 2) return {};
        UICompMemberView* component = m_navigator->AskMemberViewComponent();
        // The selection is remembered as a tag, because filling the view may destroy the selected
        // node.
        const tag_t previous = m_navigator->AskSelNode() ? m_navigator->AskSelNode()->Tag() : NULL_TAG;
        // The member view is filled for the navigator's selected node, so this node takes that
        // role for a moment.
        m_navigator->SetSelNode(node);
        if (component) component->FillForNavigator(m_navigator);
        // Taken before the view is cleared below.
        std::vector<tag_t> children = ChildTags(member);
        // The members listed are results now: clearing the view must not delete them,
        // and the view shows the node the user selected again.
        if (m_view) {
            const bool deleteOnClear = m_view->GetDeleteOnClear();
            m_view->SetDeleteOnClear(false);
            m_view->Clear();
            // The previous setting is restored right after the one clear that had to spare the
            // members.
            m_view->SetDeleteOnClear(deleteOnClear);
        }
        KRUNAVNode* before = ZEV::OM::TagToTypedPointer<KRUNAVNode>(previous);
        // Null when nothing was selected or the node has gone; the navigator then has no selected
        // node and the view is not filled again.
        m_navigator->SetSelNode(before);
        if (before && component) component->FillForNavigator(m_navigator);
        return children;
    }

    // The refreshed copy takes the old item's place where nothing else points at
    // the old item: a member listed by its parent (through the member view when
    // there is one). Otherwise the old item stays (a node's own item, a result) and
    // the copy goes with the members it brought along. More members the copy
    // brought (one per reusable object of a part) are handed out to be tested too.
    MemberViewItem* Refreshed(MemberViewItem* item, bool listed, int hint, std::vector<tag_t>* more) {
        MemberViewItem* fresh = item->Refresh();
        // No copy, or the item itself, means there is nothing to exchange.
        if (!fresh || fresh == item) return item;
        const std::vector<MemberViewItem*> siblings = KRUNAV__take_settled_siblings(fresh);
        MemberViewItem* parent = ItemOf(item->GetParent());
        const int at = parent ? IndexOfChild(parent, item, hint) : -1;
        // A member that is already a result is not replaced, because the result set points at it
        // and deleting it would leave a dangling entry.
        if (listed && at >= 0 && !ZEV::OM::OM_is_member_of_set(m_results, item)) {
            if (m_view && item->GetMemberViewApp() == m_view) {
                m_view->ReplaceMemberItem(item, fresh);
            } else {
                // Not in the member view: only its parent's list holds it, and the copy
                // takes its place there (a list edited member by member costs a pass
                // over the list for each).
                if (const char* uid = item->GetDorvexUid(); uid && *uid) fresh->SetDorvexUid(uid);
                // The copy takes over the context, like the UID before it, only where the old item
                // has one; an empty value does not overwrite what the copy brought.
                if (const ZEV::UString context = item->GetConfigurationContext(); !context.empty())
                    fresh->SetConfigurationContext(context);
                fresh->SetParent(parent);
                parent->SetNthChild(at, fresh);
                // The old item is detached before it is deleted, since its place in the parent's
                // list now belongs to the copy.
                item->SetParent(nullptr);
            }
            ZEV::OM::OM_delete_object(item);
            // Handed out as tags; the caller appends them to the list it is walking.
            for (MemberViewItem* sibling : siblings)
                if (more) more->push_back(sibling->Tag());
            return fresh;
        }
        // The old item stays, so it takes over the refreshed name, which is what the search goes
        // on to test.
        item->SetDescriptiveName(fresh->GetDescriptiveName());
        for (MemberViewItem* sibling : siblings)
            if (ZEV::OM::OM_valid_pointer(sibling)) ZEV::OM::OM_delete_object(sibling);
        ZEV::OM::OM_delete_object(fresh);
        return item;
    }

    // hint: where the item is listed by its parent, when known.
    void Test(MemberViewItem* item, bool listed, int hint = -1, std::vector<tag_t>* more = nullptr) {
        // From here on the returned pointer must be used: the item passed in may have been
        // deleted, and the copy is what goes into the results.
        item = Refreshed(item, listed, hint, more);
        ZEV::UString text = LinkedItem(item, m_view)->GetDescriptiveName();
        ZEV::UString translated;
        // The translated name replaces the original one only when the host has a translation.
        if (KRU_get_translated_descriptive_name(text, &translated)) text = translated;
        const std::string tested =
            (m_flags & KRUNAV_SEARCH_MATCH_CASE) ? text.str() : STR_copy_uc(text.c_str());
        // Without a wildcard the keyword may stand anywhere in the name: "bolt" without match case
        // becomes "BOLT" and is found in "HEX BOLT". A keyword such as "M6*" goes to the wildcard
        // comparison instead.
        const bool matches = m_wildcard ? STR_compare_wildcard('@', '*', '?', m_keyword.c_str(), tested.c_str())
                                        : tested.find(m_keyword) != std::string::npos;
        if (matches) ZEV::OM::OM_insert_into_set(m_results, item);
    }

    KRUNAVNavBase* m_navigator;
    TL_tree_list* m_tree;
    int m_flags;
    // May be null when there is no member view; each use checks for it.
    MemberViewApp* m_view;
    // Owned by the search and deleted with it.
    ZEV::OM::Set* m_results;
    // In upper case unless the search matches case.
    std::string m_keyword;
    bool m_wildcard = false;
};

}  // namespace

void KRUNAVNavBase::SearchTreebyKeyword(const char* keyword, int flags, int* count, ZEV::OM::Object*** objects) {
    // Both outputs are set before anything can return early, so a caller always finds 0 and null
    // on failure.
    if (count) *count = 0;
    if (objects) *objects = nullptr;
    if (!m_tree) {
        if (ERROR_ask_checking_level() > 0) ERROR_assertion_failed(__FILE__, __LINE__, "current_tree != NULL");
        return;
    }
    KeywordSearch search(this, m_tree, AskMemberView(), keyword, flags);
    TL_item_s* start = TL_null_item;
    // The library flag wins when both are set. With either flag but no selection there is no start
    // item, and the search covers all libraries.
    if (flags & KRUNAV_SEARCH_BELOW_LIBRARY) start = KRUNAV__ask_selected_root_item(m_tree);
    else if (flags & KRUNAV_SEARCH_BELOW_SELECTED) start = TL_ask_selected_item(m_tree);
    if (start) {
        KVTL_prevent_redraw(m_tree);
        search.Subtree(start, false, 0);
    } else {
        for (TL_item_s* item = TL_ask_first_root_item(m_tree); item; item = TL_ask_next_sibling(m_tree, item)) {
            // This kind of library is left out of a search over all libraries; a search started
            // from a selection does not make this exception.
            if (ZEV::OM::IsSubClass<KRUNAVCadenasRootNode>(NodeOf(m_tree, item))) continue;
            KVTL_prevent_redraw(m_tree);
            search.Subtree(item, false, 0);
            // The walk has only left the current library; without this check the loop would go on
            // to the next one.
            if (StopPressed()) break;
        }
    }
    int n = 0;
    ZEV::OM::Object** found = nullptr;
    search.Flatten(&n, &found);
    if (count) *count = n;
    // The array goes to the caller when it is wanted and is freed otherwise.
    if (objects) *objects = found;
    else SM_free(found);
}

// ---- classification folders ----------------------------------------------------------------

namespace {

// Compares path ids without regard to case, the item before its children, and opens branches as it
// goes. The ancestors of a hit stay open, so the result can be shown.
TL_item_s* FindByPathId(TL_tree_list* tree, const ZEV::UString& pathId, TL_item_s* item, int depth) {
    if (!item || depth > kMaxDepth) return TL_null_item;
    if (KRUNAVNode* node = NodeOf(tree, item))
        if (MemberViewItem* member = ItemOf(node->AskObject()))
            if (STR_compare_i(member->GetPathId().c_str(), pathId.c_str()) == 0) return item;
    // True only when the item was closed, the expansion succeeded and the item is really open now,
    // so that the collapse below undoes nothing the user had opened.
    const bool expandedHere = !Expanded(tree, item) && TL_expand_item(tree, item, TL_expand) && Expanded(tree, item);
    for (TL_item_s* child = TL_ask_first_child(tree, item, true); child; child = TL_ask_next_sibling(tree, child))
        if (TL_item_s* found = FindByPathId(tree, pathId, child, depth + 1)) return found;
    if (expandedHere) TL_expand_item(tree, item, TL_collapse);
    return TL_null_item;
}

}  // namespace

TL_item_s* KRUNAVNavBase::ExpandClassificationTree(ZEV::OM::Object* object) {
    // The object passes through the validity and class checks here, which the cast on the next
    // line relies on.
    if (!ZEV::OM::IsSubClass<MemberViewFolderClassificationItem>(ItemOf(object)) || !m_tree) return TL_null_item;
    auto* folder = static_cast<MemberViewFolderClassificationItem*>(object);
    const ZEV::UString pathId = folder->GetPathId();
    ZEV::UString library;
    int depth = 0;
    KRUNAV_ask_path_of_object(folder, false, library, &depth);
    KVTL_prevent_redraw(m_tree);
    TL_item_s* found = TL_null_item;
    for (TL_item_s* item = TL_ask_first_root_item(m_tree); item && !found; item = TL_ask_next_sibling(m_tree, item)) {
        KRUNAVNode* node = NodeOf(m_tree, item);
        if (!ZEV::OM::IsSubClass<KRUNAVClassificationRootNode>(node) && !ZEV::OM::IsSubClass<KRUNAVDXLibraryRootNode>(node))
            continue;
        MemberViewItem* root = ItemOf(node->AskObject());
        // Only roots named like the folder's own library are searched, which avoids opening
        // branches of unrelated libraries. Several roots of that name are tried in turn until one
        // holds the folder.
        if (!root || STR_compare_i(root->GetDescriptiveName().c_str(), library.c_str()) != 0) continue;
        found = FindByPathId(m_tree, pathId, item, 0);
    }
    if (found) SelectFound(this, m_tree, found, true);
    return found;
}

// ---- finding a library item from its description ---------------------------------------------

namespace {

// Empty parts are kept: "a//b" split at "/" gives "a", "" and "b", and an empty text gives one
// empty part. The result therefore has at least one entry, and positions in two split texts stay
// aligned.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// A missing UID becomes an empty string, so it can be compared without a null check.
std::string UidOf(MemberViewItem* item) {
    const char* uid = item->GetDorvexUid();
    return uid ? uid : "";
}

}  // namespace

int KRUNAVNavBase::FindReuseItemInNavigatorTree(int kind, ZEV::UString libraryKey, ZEV::UString path,
                                                ZEV::UString uidPath, ZEV::UString itemName) {
    if (libraryKey.empty()) return KRUNAV_FIND_NO_LIBRARY;
    if (!m_tree) {
        if (ERROR_ask_checking_level() > 0) ERROR_assertion_failed(__FILE__, __LINE__, "current_tree != NULL");
        return KRUNAV_FIND_NO_LIBRARY;
    }
    // Only folder and classification libraries are found this way: any other kind
    // would report success for what it never found.
    if (kind != KRUNAV_ROOT_NODE_FOLDER && kind != KRUNAV_ROOT_NODE_CLASSIFICATION) return KRUNAV_FIND_NO_LIBRARY;
    const bool managed = RTENV_ask_kvmanager_active();
    TL_item_s* library = TL_null_item;
    MemberViewItem* root = nullptr;
    for (TL_item_s* item = TL_ask_first_root_item(m_tree); item && !library; item = TL_ask_next_sibling(m_tree, item)) {
        KRUNAVNode* node = NodeOf(m_tree, item);
        MemberViewItem* member = node ? ItemOf(node->AskObject()) : nullptr;
        if (!member || member->GetRuleType() != kind) continue;
        // A folder library is known by its name or, with the manager active, by its UID as well; a
        // classification library only by its path id. The first match in the tree is taken.
        const bool matches = kind == KRUNAV_ROOT_NODE_FOLDER
                                 ? member->GetDescriptiveName() == libraryKey || (managed && UidOf(member) == libraryKey.str())
                                 : member->GetPathId() == libraryKey;
        if (matches) {
            library = item;
            root = member;
        }
    }
    if (!library) return KRUNAV_FIND_NO_LIBRARY;
    // Expanded before the walk, which looks for the first path part among its child items.
    TL_expand_item(m_tree, library, TL_expand);
    const bool native = root->IsRootNativeItem();

    TL_item_s* reached = library;
    if (!path.empty()) {
        std::vector<std::string> parts = SplitAt(path.str(), native ? '/' : ':');
        const std::vector<std::string> uids = native ? std::vector<std::string>() : SplitAt(uidPath.str(), ':');
        std::string file;
        if (native) {
            // In a native path the last part is the file, not a folder: "gears/spur/g1.prt" walks
            // the folders "gears" and "spur" and keeps "g1.prt" for the member.
            file = parts.back();
            parts.pop_back();
        }
        for (std::size_t i = 0; i < parts.size() && reached; ++i) {
            if (native && parts[i].empty()) continue;   // "a//b" or a leading "/"
            // Names and UIDs are paired by position: "Bolts:Hex" beside "u1:u2" looks for "Bolts"
            // with UID "u1", then "Hex" with "u2". Where the UID path is shorter or has an empty
            // part, the name alone decides.
            const std::string uid = i < uids.size() ? uids[i] : std::string();
            TL_item_s* match = TL_null_item;
            for (TL_item_s* child = TL_ask_first_child(m_tree, reached, true); child && !match;
                 child = TL_ask_next_sibling(m_tree, child)) {
                KRUNAVNode* node = NodeOf(m_tree, child);
                MemberViewItem* member = node ? ItemOf(node->AskObject()) : nullptr;
                if (!member) continue;
                if (kind == KRUNAV_ROOT_NODE_FOLDER) {
                    if (member->GetDescriptiveName().str() == parts[i] && (native || uid.empty() || UidOf(member) == uid))
                        match = child;
                } else if (member->GetPathId().str() == parts[i]) {
                    match = child;
                }
            }
            if (match) TL_expand_item(m_tree, match, TL_expand);
            // A part without a match leaves no item here, which ends the loop and leads to the
            // not-found code.
            reached = match;
        }
        // The file name without its extension replaces the item name passed in; an empty one, from
        // a path ending in "/", leaves it as it was.
        if (reached && native && !file.empty()) itemName = ZEV::UString(CFI_remove_extension(file.c_str()));
    }

    bool found = false;
    KRUNAVNode* node = reached ? NodeOf(m_tree, reached) : nullptr;
    // Without an item name the folder node itself is what was looked for.
    if (node && itemName.empty()) {
        if (ZEV::OM::IsSubClass<KRUNAVNav>(this)) SelectFound(this, m_tree, reached, true);
        found = node->GetItem() != TL_null_item;
    } else if (node) {
        found = SelectFolderNodeAndItem(kind, node, itemName);
    }
    if (found) return 0;
    return kind == KRUNAV_ROOT_NODE_FOLDER ? KRUNAV_FIND_NOT_IN_FOLDER_LIBRARY : KRUNAV_FIND_NOT_IN_CLASSIFICATION_LIBRARY;
}

bool KRUNAVNavBase::SelectFolderNodeAndItem(int kind, KRUNAVNode* node, ZEV::UString itemName) {
    if (!node || !ZEV::OM::OM_valid_pointer(node) || itemName.empty()) return false;
    // Selecting the node runs handlers that may destroy it, so it is looked up again by tag before
    // its members are read.
    const tag_t nodeTag = node->Tag();
    if (node->GetTree() && node->GetItem()) SelectFound(this, node->GetTree(), node->GetItem(), true);
    node = ZEV::OM::TagToTypedPointer<KRUNAVNode>(nodeTag);
    MemberViewApp* view = AskMemberView();
    MemberViewItem* member = node ? ItemOf(node->AskObject()) : nullptr;
    if (!view || !member) return false;

    std::string expected;
    const bool native = member->IsRootNativeItem();
    // Native members are compared by their full path, built from the folder's path id and the item
    // name; managed ones by UID, which the item name then holds.
    if (native) CFI_merge_filespec(member->GetPathId().c_str(), itemName.c_str(), 2, &expected);
    MemberViewItem* match = nullptr;
    for (ZEV::OM::Object* object : member->GetChildrenRange()) {
        MemberViewItem* child = ItemOf(object);
        if (!child) continue;
        if (kind == KRUNAV_ROOT_NODE_FOLDER) {
            if (native ? child->GetPathId().str() == expected : UidOf(child) == itemName.str()) match = child;
        } else if (kind == KRUNAV_ROOT_NODE_CLASSIFICATION && ZEV::OM::IsSubClass<MemberViewClassificationItem>(child)) {
            // Classification objects carry no id in this host, so none matches yet.
            (void)child;
        }
        if (match) break;
    }
    if (!match) return false;

    MemberViewWidget* widget = view->Widget();
    const std::vector<tag_t> shown = widget ? widget->ShownItems() : std::vector<tag_t>();
    // A member already shown is selected directly, without changing the filters or the page.
    if (std::find(shown.begin(), shown.end(), match->Tag()) != shown.end()) {
        view->SelectItem(match);
        return true;
    }
    // The filter is reset only when it does not already show everything, since it could be hiding
    // the member.
    const std::vector<int> filters = view->GetFilterTypes();
    if (widget && std::find(filters.begin(), filters.end(), KRUNAV_FILTER_TYPE_VIEW_ALL) == filters.end())
        widget->ResetItemFilter();
    // A member the view does not list (filtered out, not shown at all) is not found:
    // there is no page to select it on.
    const int index = view->GoToItemPage(match);
    if (index < 0 || index >= view->GetNumMemberItem()) return false;
    // The item is read back from the view at that index, so that what gets selected is the entry
    // the view itself holds.
    MemberViewItem* atIndex = ItemOf(view->GetNthMemberItem(index));
    if (!atIndex) return false;
    view->SelectItem(atIndex);
    return true;
}

}  // namespace ZEV::ToolingUI
