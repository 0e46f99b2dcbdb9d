#include "navigator/ToolingUI_KRUNAVRootNode.hxx"

#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"

#include <vector>

namespace ZEV::ToolingUI {

KRUNAV_root_node_id_t KRUNAVRootNode::AskRootNodeId() {
    ZEV::OM::Object* object = AskObject();
    if (!ZEV::OM::IsSubClass<MemberViewItem>(object)) return KRUNAV_ROOT_NODE_NONE;
    const int type = static_cast<MemberViewItem*>(object)->GetRuleType();
    return type <= KRUNAV_ROOT_NODE_NONE ? static_cast<KRUNAV_root_node_id_t>(type) : KRUNAV_ROOT_NODE_NONE;
}

int KRUNAVRootNode::GetRootNodeSubId() {
    ZEV::OM::Object* object = AskObject();
    return ZEV::OM::IsSubClass<MemberViewFolderItem>(object)
               ? static_cast<MemberViewFolderItem*>(object)->GetRootObjectSubId()
               : 0;
}

void KRUNAVRootNode::AddApplication(int application) {
    for (int id : GetApplicationsRange())
        if (id == application) return;
    SetApplication(GetApplicationCount(), application);
}

void KRUNAVRootNode::RemoveApplication(int application) {
    std::vector<int> ids(GetApplicationsRange().begin(), GetApplicationsRange().end());
    for (auto it = ids.begin(); it != ids.end(); ++it) {
        if (*it != application) continue;
        ids.erase(it);
        SetApplicationCount(static_cast<int>(ids.size()));
        for (int i = 0; i < static_cast<int>(ids.size()); ++i) SetApplication(i, ids[i]);
        return;
    }
}

}  // namespace ZEV::ToolingUI
