// The shown navigator's member view, for tests that fill it by selecting a folder.
#pragma once
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/uicomp.hxx>

#include <string>

namespace kvtest {

// The child of parent (a root item for null) whose first cell reads label; children
// are made as the tree list loads them.
inline TL_item_s* FindTreeItem(TL_tree_list* tree, const std::string& label, TL_item_s* parent) {
    for (TL_item_s* i = parent ? TL_ask_first_child(tree, parent, true) : TL_ask_first_root_item(tree); i;
         i = TL_ask_next_sibling(tree, i))
        if (TL_ask_cell_text(tree, TL_cell_t{i, 0}) == label) return i;
    return TL_null_item;
}

// The current navigator's member-view widget; null without one.
inline ZEV::ToolingUI::MemberViewWidget* MemberWidget() {
    ZEV::ToolingUI::UICompMemberView* component = KRUNAV__get_current_navigator()->AskMemberViewComponent();
    return component ? component->AskWidget() : nullptr;
}

// Selects the folder below the library root in the shown navigator as a click does;
// false when either is not there.
inline bool SelectFolder(const std::string& library, const std::string& folder) {
    TL_tree_list* tree = KRUNAV__get_current_navigator()->AskTree();
    TL_item_s* root = FindTreeItem(tree, library, TL_null_item);
    TL_item_s* item = root ? FindTreeItem(tree, folder, root) : TL_null_item;
    return item && kvhost::treelist::UserSelect(tree, item);
}

// The shown member of that descriptive name; null when none.
inline ZEV::ToolingUI::MemberViewItem* ShownMember(const std::string& name) {
    for (tag_t tag : MemberWidget()->ShownItems())
        if (auto* item = ZEV::OM::TagToTypedPointer<ZEV::ToolingUI::MemberViewItem>(tag);
            item && item->GetDescriptiveName().str() == name)
            return item;
    return nullptr;
}

}  // namespace kvtest
