/*
 * Gives the nodes of a product-data-management library their menus, commands, icons and drag
 * answer. Menu choices arrive in OnMenuCommand, which passes positive ids to ExecuteCommand; the
 * level node handles Refresh and Publish itself, while the root node hands its commands to
 * KRUNAVRootNode. What a level node offers depends on the library node type of its folder item,
 * which FetchDXLibraryChildren sets. Publishing runs a host dialog and then refreshes the node, so
 * that the tree is read again.
 */
#include "libraries/managed/ToolingUI_KRUNAVDXLibraryNode.hxx"

#include "libraries/managed/ToolingUI_KRUNAVDXLibraryRootNode.hxx"
#include "libraries/managed/ToolingUI_MemberViewDXLibraryFolderItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"

#include <kvhost/core/l10n.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/working.hxx>

#include <cstring>

namespace ZEV::ToolingUI {

namespace {

using ZEV::OM::Object;

constexpr int kRefresh = KRUNAV_CMD_REFRESH;
constexpr int kPublish = 56413;

// Null for a null or no longer valid object and for one of another class, so callers need a single
// null check.
MemberViewDXLibraryFolderItem* FolderOf(Object* object) {
    return object && ZEV::OM::OM_valid_pointer(object) && ZEV::OM::IsSubClass<MemberViewDXLibraryFolderItem>(object)
               ? static_cast<MemberViewDXLibraryFolderItem*>(object)
               : nullptr;
}

KRUNAVNode* NodeAt(TL_tree_list* tree, TL_item_s* item) {
    ZEV::KVTL_node* node = tree && item ? TL_ask_node_of_item(tree, item) : nullptr;
    return ZEV::OM::IsSubClass<KRUNAVNode>(node) ? static_cast<KRUNAVNode*>(node) : nullptr;
}

// An item that is already selected is left alone, so a right click inside a selection does not
// select it again.
void SelectClicked(TL_tree_list* tree, TL_cell_t cell) {
    if (tree && cell.item && !TL_ask_item_state(tree, cell.item, TL_state_selected)) TL_select_item(tree, cell.item, true);
}

}  // namespace

// The command gets the address of the local record, which lives until the command has returned.
// The End guard closes the special state on leaving the function, after the result has been taken.
int KRUNAV__run_publish_dialog(Object* item) {
    struct {
        unsigned char* block;
        Object* object;
        unsigned char flag;
    } record{nullptr, item, 0};
    kvUIbeginSpecial();
    struct End {
        ~End() { kvUIendSpecial(); }
    } end;
    (void)end;
    return UIFW_create_command("ZEV::ToolingUI::UICompClassifyPart", nullptr, &record);
}

TL_menu_entry_s* KRUNAVDXLibraryNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t) {
    if (KRUNAV_is_dialog_active()) return nullptr;
    SelectClicked(tree, cell);
    static const TL_menu_entry_s kRows[] = {
        {TL_MENU_ITEM, 0, kRefresh, nullptr, "Refresh", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, kPublish, nullptr, "Publish Library Element", nullptr, nullptr, nullptr},
        {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    TL_menu_entry_s* menu = NAV_create_translated_menu(kRows);
    // The type is read from the clicked cell's node, not from this object. Types 1 and 3 keep
    // Publish; a hierarchy (0) or a node of an abstract class (2) has it marked unavailable.
    // Without a folder item behind the cell the row stays as built.
    KRUNAVNode* clicked = NodeAt(tree, cell.item);
    // Only plain nodes and storage-class nodes take published elements.
    if (MemberViewDXLibraryFolderItem* folder = FolderOf(clicked ? clicked->AskObject() : nullptr)) {
        const int kind = folder->GetLibraryNodeType();
        if (kind != 1 && kind != 3) KRUNAV__mark_menu_item_unavailable(menu, kPublish);
    }
    return menu;
}

void KRUNAVDXLibraryNode::FreeMenu(TL_menu_entry_s* menu) {
    // The rows were built for this menu alone: they go with it (an empty FreeMenu
    // would leak every menu shown).
    KRUNAV_free_menu_contents(menu);
}

void KRUNAVDXLibraryNode::OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    if (id > 0) ExecuteCommand(tree, item, id, data);
}

// Ids other than Refresh and Publish are ignored here and not passed to the base class.
void KRUNAVDXLibraryNode::ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void*) {
    if (id == kRefresh) {
        RefreshNode(tree, item);
        return;
    }
    if (id != kPublish) return;
    // A result of -3 leaves the tree and the undo marks untouched. With another result the node is
    // refreshed first, then the undo mark list is reset under the localized dialog title.
    if (KRUNAV__run_publish_dialog(FolderOf(AskObject())) == -3) return;
    RefreshNode(tree, item);
    UNDO_KV_reset_mark_list(ZEV::System::L10N::Localize("ToolingUI_KRUNAVDXLibraryNode", "PublishLibraryElementDialogTitle",
                                                       "Publish Library Element",
                                                       "Reuse Library->Publish Library Element->Dialog Title")
                                .c_str());
}

int KRUNAVDXLibraryNode::IsDragAllowed(TL_tree_list* tree, TL_cell_t) {
    // Only outside code that sets the classification type to 2 makes a node draggable.
    MemberViewDXLibraryFolderItem* folder = FolderOf(AskObject());
    return tree && GetItem() && folder && folder->GetClassificationType() == 2 ? 1 : 0;
}

// Does nothing until the node has both a tree and an item. A node without a folder item gets the
// icon of type 0, the one hierarchies use.
void KRUNAVDXLibraryNode::UpdateIcon() {
    TL_tree_list* tree = GetTree();
    TL_item_s* item = GetItem();
    if (!tree || !item) return;
    MemberViewDXLibraryFolderItem* folder = FolderOf(AskObject());
    const char* icon = KRUNAV__dx_library_kind_icon(folder ? folder->GetLibraryNodeType() : 0);
    TL_set_item_icons(tree, item, icon, icon);
}

char* KRUNAVDXLibraryNode::AskNameLabel() { return KRUNAVNode::AskNameLabel(); }

// ---- the root node ------------------------------------------------------------------

TL_menu_entry_s* KRUNAVDXLibraryRootNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t) {
    if (KRUNAV_is_dialog_active()) return nullptr;
    SelectClicked(tree, cell);
    static const TL_menu_entry_s kRows[] = {
        {TL_MENU_ITEM, 0, kRefresh, nullptr, "Refresh", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, KRUNAV_CMD_REMOVE_LIBRARY, nullptr, "Remove Library", nullptr, nullptr, nullptr},
        {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    return NAV_create_translated_menu(kRows);
}

void KRUNAVDXLibraryRootNode::OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    if (id > 0) ExecuteCommand(tree, item, id, data);
}

void KRUNAVDXLibraryRootNode::ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    KRUNAVRootNode::ExecuteCommand(tree, item, id, data);
}

// The default icon name is stored on the node even when it is not in a tree yet, and an icon name
// set earlier is kept. The tree item is updated only once both tree and item exist.
void KRUNAVDXLibraryRootNode::UpdateIcon() {
    const char* own = GetRootNodeIcon();
    if (!own || !*own) SetRootNodeIcon("dx_library");
    TL_tree_list* tree = GetTree();
    TL_item_s* item = GetItem();
    if (tree && item) TL_set_item_icons(tree, item, GetRootNodeIcon(), GetRootNodeIcon());
}

}  // namespace ZEV::ToolingUI
