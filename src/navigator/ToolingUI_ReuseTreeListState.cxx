#include "navigator/ToolingUI_ReuseTreeListState.hxx"

#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/sm.hxx>
#include <kvhost/ui/uicomp.hxx>

#include <algorithm>
#include <map>

namespace ZEV::ToolingUI {

namespace {

struct SelectedItems {
    int count = 0;
    TL_item_s** items = nullptr;
    explicit SelectedItems(TL_tree_list* tree) {
        if (tree) TL_ask_selected_items(tree, &count, &items);
    }
    ~SelectedItems() { SM_free(items); }
    SelectedItems(const SelectedItems&) = delete;
    SelectedItems& operator=(const SelectedItems&) = delete;
};

// The member view of the current navigator's member-view component, with the component.
MemberViewApp* CurrentMemberView(KRUNAVNav* navigator, UICompMemberView** component) {
    *component = navigator ? navigator->AskMemberViewComponent() : nullptr;
    return *component ? (*component)->AskMemberViewApp() : nullptr;
}

}  // namespace

// A new state records nothing until it is filled from a tree.
void ReuseTreeListState::InitCreateObject() {}

std::vector<std::pair<TL_item_s*, std::string>> ReuseTreeListState::UniqueIdentifiersOfChildren(
    TL_tree_list* tree, TL_item_s* parent, bool load) const {
    std::vector<std::pair<TL_item_s*, std::string>> out;
    std::map<std::string, int> seen;
    for (TL_item_s* item = parent ? TL_ask_first_child(tree, parent, load) : TL_ask_first_root_item(tree); item;
         item = TL_ask_next_sibling(tree, item)) {
        const std::string id = GetIdentifierForChildItem(tree, item);
        out.emplace_back(item, id + "#" + std::to_string(++seen[id]));
    }
    return out;
}

TL_item_s* ReuseTreeListState::FindChildItemForUniqueIdentifier(TL_tree_list* tree, TL_item_s* parent,
                                                                const std::string& identifier) const {
    // Children are made on demand: an item recorded below a collapsed one is still found.
    for (const auto& [item, id] : UniqueIdentifiersOfChildren(tree, parent, true))
        if (id == identifier) return item;
    return TL_null_item;
}

void ReuseTreeListState::RecordTreeState(TL_tree_list* tree) {
    ZEV::UITools::TreeListState::RecordTreeState(tree);
    const SelectedItems selected(tree);
    if (selected.count > 0 && selected.items) {
        std::vector<TL_item_s*> chain;
        for (TL_item_s* item = selected.items[0]; item; item = TL_ask_parent_item(tree, item)) chain.push_back(item);
        std::reverse(chain.begin(), chain.end());
        // The length first: a longer path recorded before is cut to this one.
        SetNumSelectedItemPathIdentifiers(static_cast<int>(chain.size()));
        for (std::size_t i = 0; i < chain.size(); ++i) {
            TL_item_s* parent = i == 0 ? TL_null_item : chain[i - 1];
            for (const auto& [item, id] : UniqueIdentifiersOfChildren(tree, parent, false))
                if (item == chain[i]) SetNthSelectedItemPathIdentifier(static_cast<int>(i), ZEV::UString(id));
        }
    }
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    UICompMemberView* component = nullptr;
    MemberViewApp* view = CurrentMemberView(navigator, &component);
    if (!view) return;
    SetDeleteOnClear(view->GetDeleteOnClear());
    SetCurrentPageNumber(view->GetCurrentNumber());
    if (!m_deleteOnClear) return;
    std::vector<MemberViewItem*> shown;
    for (MemberViewItem* item : view->GetShownItemsRange()) shown.push_back(item);
    SetNumShownItems(static_cast<int>(shown.size()));
    ZEV::OM::TagSet* saved = navigator->GetSavedShownItemSet();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const tag_t tag = shown[i] ? shown[i]->Tag() : NULL_TAG;
        SetNthShownItems(static_cast<int>(i), tag);
        if (saved && tag != NULL_TAG) saved->Insert(tag);
    }
}

bool ReuseTreeListState::ApplyTreeState(TL_tree_list* tree) const {
    ZEV::UITools::TreeListState::ApplyTreeState(tree);
    // Applying marks a restore that found nothing, so it writes (undo-logged).
    auto* self = const_cast<ReuseTreeListState*>(this);
    TL_item_s* found = TL_null_item;
    if (tree)
        for (const std::string& id : SelectedItemPath()) found = FindChildItemForUniqueIdentifier(tree, found, id);
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    if (!navigator) return false;
    UICompMemberView* component = nullptr;
    MemberViewApp* view = CurrentMemberView(navigator, &component);
    if (found) {
        navigator->SetSelNode(nullptr);
        // Selected already (no rebuild in between): taken out first, so that the
        // selection runs again and the navigator knows its node once more.
        if (TL_ask_item_state(tree, found, TL_state_selected)) TL_select_item(tree, found, false);
        TL_select_item(tree, found, true);
    } else {
        if (tree) {
            const SelectedItems selected(tree);
            const std::vector<TL_item_s*> items(selected.items, selected.items + selected.count);
            for (TL_item_s* item : items) TL_select_item(tree, item, false);
        }
        if (view) {
            view->Clear();
            component->ResetWindow();
            component->RefreshWindow();
        }
        self->SetDelayRestore(true);
    }
    // After the selection, which filled the member view the page is of.
    if (!m_deleteOnClear && view) view->GoToItemPage(m_currentPageNumber);
    return true;
}

// The shown items are kept for the navigator's saved set only.
void ReuseTreeListState::GetSavedShownItems(std::vector<MemberViewItem*>& /*items*/) {}

std::vector<std::string> ReuseTreeListState::SelectedItemPath() const {
    std::vector<std::string> out;
    const int n = GetNumSelectedItemPathIdentifiers();
    for (int i = 0; i < n; ++i) out.push_back(m_selectedItemIdentifiers->GetUString(i).str());
    return out;
}

void ReuseTreeListState::implement_destroy() {
    SetNumSelectedItemPathIdentifiers(0);
    SetNumShownItems(0);
    SetMemberSelectObjectAdapter(nullptr);
}

}  // namespace ZEV::ToolingUI
