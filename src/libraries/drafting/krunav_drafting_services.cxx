/*
 * Refreshes the navigator node of a local 2D component folder, trying the inner local folder
 * first, and then restores the selected node.
 */
#include "libraries/drafting/krunav_drafting_services.hxx"

#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/model/layout2d.hxx>

// The part-symbol refresh is the custom symbol library's (ToolingUI_KRUNAVPartSymbolNode.cxx).

bool KRUNAV__refresh_local_component_node(ZEV::ToolingUI::MemberViewItem* item, tag_t part) {
    using namespace ZEV::ToolingUI;
    if (!ZEV::OM::IsSubClass<MemberViewFolderItem>(item)) return false;
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    if (!navigator) return false;
    ZEV::OM::Object* shown = item;
    // Without a part the local folder is looked up too; only a part that disallows local
    // components skips the lookup.
    if (part == NULL_TAG || ZEV::Layout2d::IComponentAPI::AreLocalComponentsAllowed(part))
        if (MemberViewItem* local = KRUNAV__ask_local_component_folder(item)) shown = local;
    KRUNAVNode* node = KRUNAV__ask_navigator_node_of_item(shown);
    // The local folder may have no node of its own; the node of the given folder is refreshed
    // instead.
    if (!node && shown != item) node = KRUNAV__ask_navigator_node_of_item(item);
    if (!node || !node->GetItem()) return false;
    node->RefreshNodeWithoutSelect(navigator->AskTree(), node->GetItem());
    KRUNAV__reselect_selected_node();
    return true;
}
