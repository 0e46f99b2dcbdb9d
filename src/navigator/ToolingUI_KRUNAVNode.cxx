#include "navigator/ToolingUI_KRUNAVNode.hxx"

#include "libraries/managed/ToolingUI_MemberViewDXLibraryFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/error.hxx>
#include <kvhost/krucore.hxx>
#include <kvhost/sm.hxx>

#include <string>
#include <vector>

namespace ZEV::ToolingUI {

namespace {

MemberViewItem* ItemOf(ZEV::OM::Object* object) {
    return ZEV::OM::IsSubClass<MemberViewItem>(object) ? static_cast<MemberViewItem*>(object) : nullptr;
}

// An item below a library root (status bit 1 on it or an ancestor) stays.
bool CanRootItemDelete(MemberViewItem* item) {
    for (ZEV::OM::Object* o = item; ZEV::OM::IsSubClass<MemberViewItem>(o);
         o = static_cast<MemberViewItem*>(o)->GetParent())
        if (static_cast<MemberViewItem*>(o)->GetStatusFlag() & 1) return false;
    return true;
}

// The children that are still objects, in order.
std::vector<ZEV::OM::Object*> ChildrenOf(MemberViewItem* item) {
    std::vector<ZEV::OM::Object*> out;
    for (ZEV::OM::Object* child : item->GetChildrenRange())
        if (child && ZEV::OM::OM_valid_pointer(child)) out.push_back(child);
    return out;
}

}  // namespace

void KRUNAVNode::InitObject(tag_t tag) {
    ZEV::OM::OM_insert_into_set(KRUNAV__ask_module_root()->GetAllNodes(), this);
    SetObjectTag(tag);
}

tag_t KRUNAVNode::SetObjectTag(tag_t tag) {
    SetObject(ZEV::OM::TAG_ask_pointer_of_tag(tag));
    ZEV::OM::OM_set_tag(this, m_objectTagAttId, tag);
    return tag;
}

ZEV::OM::Object* KRUNAVNode::AskObject() {
    return m_objectTag != NULL_TAG ? ZEV::OM::TAG_ask_pointer_of_tag(m_objectTag) : m_kruObject;
}

tag_t KRUNAVNode::AskObjectTag() { return m_objectTag; }

char* KRUNAVNode::AskNameLabel() {
    MemberViewItem* item = ItemOf(AskObject());
    return item ? SM_string_copy(item->GetDescriptiveName().GetLocaleText().c_str()) : nullptr;
}

ZEV::UString KRUNAVNode::GetPathLabel() {
    MemberViewItem* item = ItemOf(AskObject());
    return item ? item->GetPathId() : ZEV::UString();
}

ZEV::NAV_rules* KRUNAVNode::AskRules() {
    // The pointer is not a reference the object model clears: check it is still ours.
    KRUNAVNavRules* rules = ZEV::OM::OM_valid_pointer(m_navRules) ? m_navRules : nullptr;
    if (!rules) ERROR_assertion_failed(__FILE__, __LINE__, "rules != NULL");
    return rules;
}

ZEV::KVTL_tree_list_application* KRUNAVNode::AskNavigator() {
    return GetTree() ? TL_ask_application(GetTree()) : nullptr;
}

TL_item_s* KRUNAVNode::AskItem() {
    TL_item_s* item = GetItem();
    if (!item && ERROR_ask_checking_level() >= 1) ERROR_internal(__FILE__, __LINE__, "Tree item is NULL");
    return item;
}

bool KRUNAVNode::NodeHasBeenExpanded() {
    return GetTree() && GetItem() && TL_ask_item_state(GetTree(), GetItem(), TL_state_expanded_before) != 0;
}

bool KRUNAVNode::ItemHasChildren() {
    KRUNAVNavRules* rules = ZEV::OM::OM_valid_pointer(m_navRules) ? m_navRules : nullptr;
    return rules && rules->HasChildren(AskObject(), this, 0);
}

void KRUNAVNode::OnInsertIntoTree(TL_tree_list* tree, TL_item_s* item) {
    NAV_node::OnInsertIntoTree(tree, item);
    UpdateNode(tree);
}

void KRUNAVNode::OnExpand(TL_tree_list* tree, TL_item_s* item) {
    KRUNAVNavRules* rules = ZEV::OM::OM_valid_pointer(m_navRules) ? m_navRules : nullptr;
    if (rules) rules->CreateChildNodes(AskObject(), this, item, tree, 0);
}

void KRUNAVNode::OnRemoveFromTree(TL_tree_list* tree, TL_item_s* item) {
    ZEV::KVTL_tree_list_application* app = AskNavigator();
    KRUNAVNavBase* navigator = ZEV::OM::IsSubClass<KRUNAVNavBase>(app) ? static_cast<KRUNAVNavBase*>(app) : nullptr;
    if (item) NAV_node::OnRemoveFromTree(tree, item);
    if (!m_destroyFlag) return;   // only hidden: the node lives on
    MemberViewItem* object = ItemOf(AskObject());
    if (!object) {
        ZEV::OM::OM_delete_object(this);
        return;
    }
    const bool terminating = KRUNAV__ask_module_root()->IsInTerminateProcess();
    if (terminating || CanRootItemDelete(object)) {
        std::vector<ZEV::OM::Object*> children = ChildrenOf(object);
        object->SetNumChildren(0);
        for (ZEV::OM::Object* child : children) {
            MemberViewItem* childItem = ItemOf(child);
            if (!terminating && childItem && (childItem->GetStatusFlag() & 1)) continue;
            ZEV::OM::OM_delete_object(child);
        }
        if (MemberViewItem* parent = ItemOf(object->GetParent())) {
            std::vector<ZEV::OM::Object*> siblings = ChildrenOf(parent);
            std::erase(siblings, static_cast<ZEV::OM::Object*>(object));
            parent->SetNumChildren(0);
            for (int i = 0; i < static_cast<int>(siblings.size()); ++i) parent->SetNthChild(i, siblings[i]);
        }
        object->SetParent(nullptr);
        ZEV::OM::OM_delete_object(object);
    }
    if (navigator) navigator->RemoveFromNodeMap(m_objectTag, this);
    SetObjectTag(NULL_TAG);
    ZEV::OM::OM_delete_object(this);
}

void KRUNAVNode::RefreshNode(TL_tree_list* tree, TL_item_s* item) {
    RefreshNodeWithoutSelect(tree, item);
    ZEV::KVTL_tree_list_application* app = tree ? TL_ask_application(tree) : nullptr;
    if (!ZEV::OM::IsSubClass<KRUNAVNavBase>(app)) return;
    auto* navigator = static_cast<KRUNAVNavBase*>(app);
    if (KRUNAVNode* selected = navigator->AskSelNode(); selected && selected != this) return;
    // Selecting again refills the member view.
    navigator->SetSelNode(nullptr);
    TL_select_item(tree, item, true);
}

void KRUNAVNode::RefreshNodeWithoutSelect(TL_tree_list* tree, TL_item_s* item) {
    if (!tree || !item) return;
    std::vector<TL_item_s*> childItems;
    for (TL_item_s* c = TL_ask_first_child(tree, item, false); c; c = TL_ask_next_sibling(tree, c))
        childItems.push_back(c);
    for (TL_item_s* c : childItems) TL_remove_item(tree, c);

    if (ZEV::OM::Set* hidden = GetHiddenSubNodes()) {
        std::vector<ZEV::OM::Object*> nodes;
        ZEV::OM::SetIterator it(hidden);
        while (ZEV::OM::Object* o = it.Next()) nodes.push_back(o);
        for (ZEV::OM::Object* o : nodes) {
            ZEV::OM::OM_delete_from_set(hidden, o);
            if (ZEV::OM::IsSubClass<KRUNAVNode>(o)) static_cast<KRUNAVNode*>(o)->SetDestroyFlag(true);
            ZEV::OM::OM_delete_object(o);
        }
    }
    UpdateLabel(tree);

    if (MemberViewItem* object = ItemOf(AskObject())) {
        auto* cache = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance();
        for (ZEV::OM::Object* child : ChildrenOf(object)) {
            if (MemberViewItem* childItem = ItemOf(child)) {
                if (cache) cache->RemoveItem(childItem->GetPathId());
                KRUNAV__delete_children_items(childItem);
            }
            ZEV::OM::OM_delete_object(child);
        }
        object->SetNumChildren(0);
    }

    const bool wasExpanded = TL_ask_item_state(tree, item, TL_state_expanded) != 0;
    if (!ItemHasChildren()) {
        TL_set_item_has_children(tree, item, false);
        return;
    }
    TL_set_item_state(tree, item, TL_state_expanded | TL_state_expanded_before, 0);
    TL_set_item_has_children(tree, item, true);
    if (wasExpanded)
        TL_expand_item(tree, item, TL_expand);
    else if (NodeHasBeenExpanded())
        TL_expand_item(tree, item, TL_collapse);
}

void KRUNAVNode::UpdateIcon() {
    if (GetTree() && GetItem()) TL_set_item_icons(GetTree(), GetItem(), "", "");
}

void KRUNAVNode::UpdateNode(TL_tree_list* tree) {
    UpdateIcon();
    UpdateLabel(tree);
}

void KRUNAVNode::UpdateLabel(TL_tree_list* tree) {
    ZEV::KVTL_tree_list_application* app = tree ? TL_ask_application(tree) : nullptr;
    if (!ZEV::OM::IsSubClass<KRUNAVNavBase>(app)) return;
    ZEV::NAV_column** columns = nullptr;
    const int count = static_cast<KRUNAVNavBase*>(app)->AskColumnData(&columns);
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
        if (ZEV::OM::IsSubClass<MemberViewDXLibraryFolderItem>(object)) {
            auto* folder = static_cast<MemberViewDXLibraryFolderItem*>(object);
            text = (column->ask_type() == ZEV::NAV_column_id ? folder->GetPathId() : folder->GetDescription()).str();
        }
        break;
    default:
        break;
    }
    TL_set_cell_text(GetTree(), TL_cell_t{GetItem(), column->ask_tree_column()}, text.c_str());
}

void KRUNAVNode::CleanUp() {
    // Set membership and references to the node are dropped by the object model.
    // Filtered-out children have no tree item that would delete them: they go here.
    if (ZEV::OM::Set* hidden = GetHiddenSubNodes()) {
        std::vector<ZEV::OM::Object*> nodes;
        ZEV::OM::SetIterator it(hidden);
        while (ZEV::OM::Object* o = it.Next()) nodes.push_back(o);
        SetHiddenSubNodes(nullptr);
        ZEV::OM::OM_delete_object(hidden);
        for (ZEV::OM::Object* o : nodes) ZEV::OM::OM_delete_object(o);
    }
}

void KRUNAVNode::implement_destroy() { CleanUp(); }

// A node has one teardown, whether deleted or unloaded.
void KRUNAVNode::implement_unload() { implement_destroy(); }

}  // namespace ZEV::ToolingUI

// The host's non-modal dialog of UI class "ZEV::ToolingUI::ReuseCriteriaSearch"
// (dialog id 7802) is not modelled: the unit keeps whether it is shown.
namespace {
bool s_indexSearchDialogShown = false;
}

void ToolingUI_DisplayIndexSearchDialog() {
    ToolingUI_CloseIndexSearchDialog();
    s_indexSearchDialogShown = true;
}

void ToolingUI_CloseIndexSearchDialog() { s_indexSearchDialogShown = false; }

bool ToolingUI_IsIndexSearchDialogOpen() { return s_indexSearchDialogShown; }
