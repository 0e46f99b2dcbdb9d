/*
 * Builds the context menu of a folder library's root row, routes the commands picked from it and
 * settles the icon the row shows. Menu and commands are split between KRUNAV_folder_menu_rows,
 * which supplies the folder rows, and KRUNAVRootNode, which supplies the rest. UpdateIcon works
 * from the stored root icon name and the item flag of the bound object, and may write both back.
 */
#include "libraries/folder/ToolingUI_KRUNAVFolderRootNode.hxx"

#include "libraries/folder/ToolingUI_KRUNAVFolderNode.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"

#include <kvhost/ui/treelist.hxx>
#include <kvhost/core/ustring.hxx>

#include <string>

namespace ZEV::ToolingUI {

namespace {
constexpr const char* kDefaultIcon = "library";
constexpr const char* kIndexTreeIcon = "index_tree_library";
constexpr unsigned kIndexTreeStateImage = 1000;
}  // namespace

TL_menu_entry_s* KRUNAVFolderRootNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) {
    if (tree && cell.item && !TL_ask_item_state(tree, cell.item, TL_state_selected)) TL_select_item(tree, cell.item, true);
    using Rows = KRUNAV_folder_menu_rows;
    TL_menu_entry_s* rows = Rows::Build(true);
    const bool writable = Rows::IsWritable(this);
    TL_menu_entry_s* menu = KRUNAVRootNode::GetContextMenu(tree, cell, point);
    if (!menu || !IsPartSafeToOpen()) {
        // The rows are a list of their own, released on both paths; after the insert only the
        // merged menu is used.
        KRUNAV_free_menu(rows);
        return menu;
    }
    menu = KRUNAV_insert_menu_items(menu, rows, -1);
    KRUNAV_free_menu(rows);
    if (writable) {
        Rows::MarkDefineAndPaste(menu, this);
    } else {
        for (int id : {int{KRUNAV_CMD_PASTE}, int{KRUNAV_CMD_NEW_FOLDER}, int{KRUNAV_CMD_DEFINE_REUSABLE_OBJECT}})
            Rows::SetState(menu, id, TL_MENU_STATE_128 | TL_MENU_STATE_16);
    }
    Rows::MarkJournal(menu, this, writable);
    return menu;
}

void KRUNAVFolderRootNode::OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    // Build by index data goes straight to the root node: the short-circuit keeps Run from seeing
    // that id at all.
    if (id == KRUNAV_CMD_BUILD_BY_INDEX_DATA || !KRUNAV_folder_menu_rows::Run(this, tree, item, id, data))
        KRUNAVRootNode::ExecuteCommand(tree, item, id, data);
}

void KRUNAVFolderRootNode::ExecuteCommand(TL_tree_list* tree, TL_item_s*, int id, void*) {
    if (id == KRUNAV_CMD_DEFINE_REUSABLE_OBJECT) KRUNAV_folder_menu_rows::Define(this, tree);
}

void KRUNAVFolderRootNode::UpdateIcon() {
    TL_tree_list* tree = GetTree();
    TL_item_s* item = GetItem();
    if (!tree || !item) return;
    std::string icon = GetRootNodeIcon();
    if (icon.empty()) {
        icon = kDefaultIcon;
        SetRootNodeIcon(icon.c_str());
    }
    TL_set_item_icons(tree, item, icon.c_str(), icon.c_str());

    ZEV::OM::Object* object = AskObject();
    if (!ZEV::OM::IsSubClass<MemberViewFolderItem>(object)) return;
    auto* folder = static_cast<MemberViewFolderItem*>(object);
    // A flag such as 1 is brought back to 0 here, and the icon set above stays.
    if (folder->GetMemberViewItemFlag() != 2) {
        if (folder->GetMemberViewItemFlag() != 0) folder->SetMemberViewItemFlag(0);
        return;
    }
    // The name read before any change decides. "library" is swapped once; the next call reads
    // "index_tree_library" and takes neither branch.
    if (STR_compare_i(icon.c_str(), kDefaultIcon) == 0) {
        TL_set_item_icons(tree, item, kIndexTreeIcon, kIndexTreeIcon);
        SetRootNodeIcon(kIndexTreeIcon);
    } else if (STR_compare_i(icon.c_str(), kIndexTreeIcon) != 0) {
        TL_set_item_state(tree, item, TL_state_image, kIndexTreeStateImage);
    }
}

}  // namespace ZEV::ToolingUI
