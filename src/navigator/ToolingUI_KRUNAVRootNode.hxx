// Base of every library root node: the library's applications, icon, place in the
// library order and its key (library type id, sub id) among the roots.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_types.hxx"
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVRootNode : public KRUNAVNode {
#include "ToolingUI_KRUNAV/KRUNAVRootNode.om.inc"
public:
    // The member item's rule type, 22 (none) above 22 or without member item.
    virtual KRUNAV_root_node_id_t AskRootNodeId();
    // The member folder item's root sub id; 0 for other items.
    virtual int GetRootNodeSubId();

    // Appends the application id unless present.
    void AddApplication(int application);
    // Removes its first occurrence; nothing when absent.
    void RemoveApplication(int application);
};
#include "ToolingUI_KRUNAV/KRUNAVRootNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
