#include "libraries/folder/ToolingUI_KRUNAVFolderRootNode.hxx"

#include "memberview/ToolingUI_MemberViewFolderItem.hxx"

#include <kvhost/ui/treelist.hxx>
#include <kvhost/core/ustring.hxx>

#include <string>

namespace ZEV::ToolingUI {

namespace {
constexpr const char* kDefaultIcon = "library";
constexpr const char* kIndexTreeIcon = "index_tree_library";
constexpr unsigned kIndexTreeStateImage = 1000;
}  // namespace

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
    if (folder->GetMemberViewItemFlag() != 2) {
        if (folder->GetMemberViewItemFlag() != 0) folder->SetMemberViewItemFlag(0);
        return;
    }
    if (STR_compare_i(icon.c_str(), kDefaultIcon) == 0) {
        TL_set_item_icons(tree, item, kIndexTreeIcon, kIndexTreeIcon);
        SetRootNodeIcon(kIndexTreeIcon);
    } else if (STR_compare_i(icon.c_str(), kIndexTreeIcon) != 0) {
        TL_set_item_state(tree, item, TL_state_image, kIndexTreeStateImage);
    }
}

}  // namespace ZEV::ToolingUI
