// Finding a member's node in the navigator tree and opening the tree down to it.
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"

#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_utils.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/ui/treelist.hxx>

#include <algorithm>
#include <unordered_set>

namespace ZEV::ToolingUI {

namespace {

constexpr int kFindOnly = 3;
constexpr int kExpandUnloaded = 4;
// Parent chains come from the rules; a loop in one must not hang the search.
constexpr int kMaxDepth = 256;

KRUNAVNode* NodeOf(TL_tree_list* tree, TL_item_s* item) {
    ZEV::OM::Object* node = item ? TL_ask_node_of_item(tree, item) : nullptr;
    return ZEV::OM::IsSubClass<KRUNAVNode>(node) ? static_cast<KRUNAVNode*>(node) : nullptr;
}

MemberViewItem* ItemOf(ZEV::OM::Object* object) {
    return object && ZEV::OM::OM_valid_pointer(object) && ZEV::OM::IsSubClass<MemberViewItem>(object)
               ? static_cast<MemberViewItem*>(object)
               : nullptr;
}

bool Shows(TL_tree_list* tree, TL_item_s* item, ZEV::OM::Object* target, int mode) {
    KRUNAVNode* node = NodeOf(tree, item);
    return node && KRU_is_items_same_location(node->AskObject(), target, mode);
}

bool Expanded(TL_tree_list* tree, TL_item_s* item) { return TL_ask_item_state(tree, item, TL_state_expanded) != 0; }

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
            if ((mode == kExpandUnloaded && unloaded) || children >= 1)
                expandedHere = TL_expand_item(tree, item, TL_expand);
        }
    for (TL_item_s* child = TL_ask_first_child(tree, item, false); child; child = TL_ask_next_sibling(tree, child))
        if (FindUnder(tree, target, child, mode, found, depth + 1)) return true;
    if (mode != kFindOnly && expandedHere) TL_expand_item(tree, item, TL_collapse);
    return false;
}

// One node's path id is a prefix of the other's, over the shorter length.
bool PrefixSame(MemberViewItem* a, MemberViewItem* b) {
    const std::string x = a->GetPathId().str(), y = b->GetPathId().str();
    const std::size_t n = std::min(x.size(), y.size());
    return x.compare(0, n, y, 0, n) == 0;
}

TL_item_s* FindRoot(TL_tree_list* tree, MemberViewItem* object, int mode) {
    for (TL_item_s* item = TL_ask_first_root_item(tree); item; item = TL_ask_next_sibling(tree, item)) {
        KRUNAVNode* node = NodeOf(tree, item);
        MemberViewItem* member = node ? ItemOf(node->AskObject()) : nullptr;
        if (!member) continue;
        if (mode == 2 ? PrefixSame(member, object) : KRU_is_items_same_location(member, object, mode)) return item;
    }
    return TL_null_item;
}

TL_item_s* FindByParentChain(TL_tree_list* tree, ZEV::OM::Object* object, int mode, int depth) {
    MemberViewItem* item = ItemOf(object);
    if (!item || depth > kMaxDepth) return TL_null_item;
    TL_item_s* found = TL_null_item;
    if (MemberViewItem* parent = ItemOf(item->GetParent())) {
        TL_item_s* parentItem = FindByParentChain(tree, parent, mode, depth + 1);
        if (!parentItem) return TL_null_item;
        for (TL_item_s* child = TL_ask_first_child(tree, parentItem, true); child && !found;
             child = TL_ask_next_sibling(tree, child))
            if (Shows(tree, child, item, mode)) found = child;
        if (!found) return TL_null_item;
        KRUNAVNode* node = NodeOf(tree, found);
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
    auto* shown = ZEV::OM::IsSubClass<KRUNAVNav>(navigator) ? static_cast<KRUNAVNav*>(navigator) : nullptr;
    if (shown) {
        KRUNAVForcedSelection forced(shown);
        TL_select_item(tree, item, true);
    } else {
        TL_select_item(tree, item, true);
    }
}

}  // namespace

KRUNAVNode* KRUNAVNavBase::ExpandTreeByRule(ZEV::OM::Object* object, int mode) {
    TL_tree_list* tree = AskTree();
    if (!tree) {
        if (ERROR_ask_checking_level() > 0) ERROR_assertion_failed(__FILE__, __LINE__, "current_tree != NULL");
        return nullptr;
    }
    if (!object || !ZEV::OM::OM_valid_pointer(object)) return nullptr;
    MemberViewItem* target = ItemOf(object);
    if (target && !ZEV::OM::IsSubClass<MemberViewFolderItem>(target) &&
        !ZEV::OM::IsSubClass<FormavexStandardMemberViewItem>(target))
        target = ItemOf(target->GetParent());
    if (!target) return nullptr;

    const tag_t self = Tag();
    if (!ItemOf(target->GetParent())) {
        int topMode = mode;
        if (mode != kFindOnly && mode != kExpandUnloaded && mode != 0) topMode = 2;
        if (target->GetMemberViewItemFlag() == 1) {
            for (TL_item_s* item = TL_ask_first_root_item(tree); item; item = TL_ask_next_sibling(tree, item)) {
                if (!Shows(tree, item, target, topMode)) continue;
                KRUNAVNode* node = NodeOf(tree, item);
                SelectFound(this, tree, item, false);
                if (ZEV::OM::TAG_ask_pointer_of_tag(self) == this) TL_expand_item(tree, item, TL_expand);
                return node;
            }
            return nullptr;
        }
        TL_item_s* found = TL_null_item;
        for (TL_item_s* item = TL_ask_first_root_item(tree); item && !found; item = TL_ask_next_sibling(tree, item))
            FindUnder(tree, target, item, topMode, &found, 0);
        if (!found) return nullptr;
        KRUNAVNode* node = NodeOf(tree, found);
        if (mode != kFindOnly) SelectFound(this, tree, found, true);
        return node;
    }
    KVTL_prevent_redraw(tree);
    TL_item_s* found = FindByParentChain(tree, target, mode, 0);
    if (!found) return nullptr;
    KRUNAVNode* node = NodeOf(tree, found);
    if (mode != kFindOnly) SelectFound(this, tree, found, true);
    return node;
}

}  // namespace ZEV::ToolingUI
