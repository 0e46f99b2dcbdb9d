#include "libraries/folder/ToolingUI_KRUNAVFolderNode.hxx"

#include <kvhost/ui/treelist.hxx>

namespace ZEV::ToolingUI {

void KRUNAVFolderNode::UpdateIcon() {
    TL_tree_list* tree = GetTree();
    TL_item_s* item = GetItem();
    if (!tree || !item) return;
    const char* icon = TL_ask_item_state(tree, item, TL_state_expanded) ? "folder" : "folder_closed";
    TL_set_item_icons(tree, item, icon, icon);
}

}  // namespace ZEV::ToolingUI
