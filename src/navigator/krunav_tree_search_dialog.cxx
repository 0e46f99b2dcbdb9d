// What the host's tree-search dialog runs: the keyword search of the members of
// every library shown, and showing the first hit.
#include "navigator/krunav_tree_search_dialog.hxx"

#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVAbort.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_utils.hxx"

#include <kvhost/core/l10n.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/ui/treelist.hxx>

#include <string>
#include <vector>

namespace {

using ZEV::ToolingUI::KRUNAVNav;
using ZEV::ToolingUI::KRUNAVNode;
using ZEV::ToolingUI::MemberViewApp;
using ZEV::ToolingUI::MemberViewItem;

constexpr const char* kContext = "Reuse Library->Reuse Navigator->Search";

MemberViewItem* ItemOf(ZEV::OM::Object* object) {
    return object && ZEV::OM::OM_valid_pointer(object) && ZEV::OM::IsSubClass<MemberViewItem>(object)
               ? static_cast<MemberViewItem*>(object)
               : nullptr;
}

// The tree item made so far whose node shows exactly this member item; null when none.
TL_item_s* ItemShowing(TL_tree_list* tree, TL_item_s* first, ZEV::OM::Object* object, int depth) {
    for (TL_item_s* item = first; item && depth < 64; item = TL_ask_next_sibling(tree, item)) {
        ZEV::KVTL_node* node = TL_ask_node_of_item(tree, item);
        if (node && ZEV::OM::OM_valid_pointer(node) && ZEV::OM::IsSubClass<KRUNAVNode>(node) &&
            static_cast<KRUNAVNode*>(node)->AskObject() == object)
            return item;
        if (TL_item_s* below = ItemShowing(tree, TL_ask_first_child(tree, item, false), object, depth + 1)) return below;
    }
    return TL_null_item;
}

// The labels of the nodes down to the hit's folder, then the hit's name; the
// descriptive names of its parents when its folder has no node. The node that shows
// the folder's own item comes first: two libraries may show one folder on disk (one
// through a shortcut), and each hit is named in its own.
std::string PlaceOf(KRUNAVNav* navigator, TL_tree_list* tree, MemberViewItem* hit) {
    std::vector<std::string> labels;
    MemberViewItem* parent = ItemOf(hit->GetParent());
    TL_item_s* own = parent ? ItemShowing(tree, TL_ask_first_root_item(tree), parent, 0) : TL_null_item;
    KRUNAVNode* folder = own ? static_cast<KRUNAVNode*>(TL_ask_node_of_item(tree, own))
                             : parent ? navigator->ExpandTreeByRule(parent, 3) : nullptr;
    if (folder && folder->GetItem()) {
        for (TL_item_s* item = folder->GetItem(); item; item = TL_ask_parent_item(tree, item))
            labels.insert(labels.begin(), TL_ask_cell_text(tree, TL_cell_t{item, 0}));
    } else if (parent) {
        for (MemberViewItem* up : KRUNAV__ask_item_chain(parent))
            labels.insert(labels.begin(), up->GetDescriptiveName().str());
    }
    std::string place;
    for (const std::string& label : labels) place += label + "/";
    return place + hit->GetDescriptiveName().str();
}

// The folder of the hit selected in the tree, the hit among its members.
void ShowHit(KRUNAVNav* navigator, MemberViewItem* hit) {
    const tag_t hitTag = hit->Tag();
    KRUNAVNode* node = navigator->ExpandTreeByRule(hit, 1);
    hit = ZEV::OM::TagToTypedPointer<MemberViewItem>(hitTag);
    MemberViewApp* view = navigator->AskMemberView();
    if (!node || !hit || !view || node->AskObject() == hit) return;
    const int index = view->GoToItemPage(hit);
    if (index >= 0 && index < view->GetNumMemberItem())
        if (MemberViewItem* shown = ItemOf(view->GetNthMemberItem(index))) view->SelectItem(shown);
}

}  // namespace

extern "C" int KRUNAV_tree_search_dialog_run(const char* text, char*** places) {
    if (places) *places = nullptr;
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    TL_tree_list* tree = navigator ? navigator->AskTree() : nullptr;
    if (!tree || tree != kvhost::treelist::ShownTreeList()) return -1;
    int count = 0;
    ZEV::OM::Object** hits = nullptr;
    {
        // The user may stop a long search; what was found so far is shown.
        ZEV::ToolingUI::KRUNAVAbort progress;
        navigator->SearchTreebyKeyword(text ? text : "", ZEV::ToolingUI::KRUNAV_SEARCH_MEMBERS, &count, &hits);
    }
    // Tags: placing the hits opens nodes, and the member view may settle members.
    std::vector<tag_t> tags;
    for (int i = 0; i < count; ++i)
        if (hits[i]) tags.push_back(hits[i]->Tag());
    SM_free(hits);

    std::vector<std::string> found;
    for (tag_t tag : tags)
        if (MemberViewItem* hit = ZEV::OM::TagToTypedPointer<MemberViewItem>(tag)) found.push_back(PlaceOf(navigator, tree, hit));
    if (found.empty()) {
        const ZEV::UString title =
            ZEV::System::L10N::Localize(__FILE__, "ReuseLibraryTreeSearchTitle", "Search Nodes Below Here", kContext);
        const ZEV::UString format = ZEV::System::L10N::Localize(__FILE__, "ReuseLibraryTreeSearchNoMatch",
                                                                "No member matches \"%s\".", kContext);
        UCM_show_message("ReuseLibraryTreeSearchNoMatch", 0, title.c_str(),
                         KRUNAV__fill_in(format.str(), {text ? text : ""}).c_str());
        return 0;
    }
    if (MemberViewItem* first = ZEV::OM::TagToTypedPointer<MemberViewItem>(tags.front())) ShowHit(navigator, first);
    if (places) {
        *places = static_cast<char**>(SM_alloc(sizeof(char*) * found.size()));
        for (std::size_t i = 0; i < found.size(); ++i) (*places)[i] = SM_string_copy(found[i].c_str());
    }
    return static_cast<int>(found.size());
}
