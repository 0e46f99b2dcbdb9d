/*
 * Gives a cloud library's root row its icon and context menu, and shows the parts catalog a second
 * time below a cloud root. The menu adds a link command with an id private to this code;
 * OnMenuCommand catches that id and passes its own node to LinkCatalogUnderCloudLibrary, while
 * other ids go on to the base class. The link routine walks the root rows of the current
 * navigator's tree and inserts nothing until it has found both the catalog root and the cloud root
 * of the fixed name.
 */
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryRootNode.hxx"

#include "libraries/managed/ToolingUI_KRUNAVCadenasRootNode.hxx"
#include "libraries/managed/ToolingUI_MemberViewCloudLibraryProjectItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_types.hxx"

#include <kvhost/core/ustring.hxx>
#include <kvhost/ui/treelist.hxx>

namespace ZEV::ToolingUI {

namespace {
constexpr int kLinkHere = 1;
// Must match the library name of the root's entry, which CreateRootNodes stores as the item's
// descriptive name; otherwise no cloud root is found and no link is made.
constexpr const char* kDravolithRoot = "Dravolith Library(Cloud)";
}  // namespace

void KRUNAVCloudLibraryRootNode::UpdateIcon() {
    // A node not yet placed in a tree has no row to carry an icon.
    if (GetTree() && GetItem()) TL_set_item_icons(GetTree(), GetItem(), "studio_materials_in_part", "studio_materials_in_part");
}

TL_menu_entry_s* KRUNAVCloudLibraryRootNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) {
    // The clicked row is selected before the base class builds its rows, so the menu is made for a
    // selected row.
    if (tree && cell.item && !TL_ask_item_state(tree, cell.item, TL_state_selected)) TL_select_item(tree, cell.item, true);
    // A root with a cloud address is a project and takes folders; one without an address lists
    // projects, so its new child is a library.
    const bool project = ZEV::OM::IsSubClass<MemberViewCloudLibraryProjectItem>(AskObject());
    const TL_menu_entry_s own[] = {
        TL_menu_entry_s{TL_MENU_ITEM, 0, KRUNAV_CMD_NEW_FOLDER, nullptr, project ? "New Folder" : "New Library",
                        nullptr, nullptr, nullptr},
        TL_menu_entry_s{TL_MENU_ITEM, 0, kLinkHere, nullptr, "Link here", nullptr, nullptr, nullptr},
        TL_menu_entry_s{TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    TL_menu_entry_s* base = KRUNAVRootNode::GetContextMenu(tree, cell, point);
    // Appended to the root rows, or a table of their own (built, so the caller may free it).
    return KRUNAV_insert_menu_items(base, own, -1);
}

void KRUNAVCloudLibraryRootNode::OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    if (id == kLinkHere) {
        LinkCatalogUnderCloudLibrary(this);
        return;
    }
    KRUNAVRootNode::OnMenuCommand(tree, item, id, data);
}

void LinkCatalogUnderCloudLibrary(KRUNAVNode* parent) {
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    TL_tree_list* tree = navigator ? navigator->AskTree() : nullptr;
    if (!tree) return;
    // Drawing stays off while rows are searched and inserted; a return added between here and the
    // last line would leave the tree without redraw.
    TL_set_redraw(tree, false);
    KRUNAVNode* catalog = nullptr;
    KRUNAVNode* cloud = nullptr;
    // Visits root rows only, with no early stop: if two rows match, the later one is used.
    for (TL_item_s* at = TL_ask_first_root_item(tree); at; at = TL_ask_next_sibling(tree, at)) {
        ZEV::KVTL_node* shown = TL_ask_node_of_item(tree, at);
        if (!shown || !ZEV::OM::IsSubClass<KRUNAVNode>(shown)) continue;
        auto* node = static_cast<KRUNAVNode*>(shown);
        ZEV::OM::Object* object = node->AskObject();
        if (!object || !ZEV::OM::IsSubClass<MemberViewItem>(object)) continue;
        auto* item = static_cast<MemberViewItem*>(object);
        if (item->GetRuleType() == KRUNAV_ROOT_NODE_CADENAS) catalog = node;
        if (STR_compare_i(item->GetDescriptiveName().c_str(), kDravolithRoot) == 0) cloud = node;
    }
    if (catalog && cloud) {
        // Both nodes show the one item: neither may delete it with itself.
        catalog->SetDestroyFlag(false);
        // The new node is built on the catalog's own object tag, so no second item is created.
        KRUNAVNode* link = KRUNAVCadenasRootNodeFactory::Object(ZEV::OM::OM_ask_object_tag(catalog->AskObject()));
        if (link) {
            link->SetNavRules(catalog->GetNavRules());
            link->SetDestroyFlag(false);
            if (ZEV::OM::IsSubClass<KRUNAVRootNode>(catalog))
                static_cast<KRUNAVRootNode*>(link)->SetRootNodeIcon(static_cast<KRUNAVRootNode*>(catalog)->GetRootNodeIcon());
            navigator->InsertNode(parent ? parent : cloud, KRUNAVInsertPosition::MakeLast(), link);
        }
    }
    TL_set_redraw(tree, true);
}

}  // namespace ZEV::ToolingUI
