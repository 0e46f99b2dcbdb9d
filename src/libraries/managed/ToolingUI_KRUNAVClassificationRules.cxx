#include "libraries/managed/ToolingUI_KRUNAVClassificationRules.hxx"

#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include "navigator/krunav_types.hxx"

namespace ZEV::ToolingUI {

void KRUNAVClassificationRules::ShowClassificationNodes(KRUNAVNavBase* navigator, bool show) {
    if (!navigator) return;
    if (!show || navigator->ShowClassificationNodes(true)) {
        if (!show) navigator->ShowClassificationNodes(false);
        return;
    }
    // None was kept out of the tree: the rules make the libraries' roots.
    KRUNAVNavRules* registry = navigator->AskRules();
    KRUNAVRules* rules = registry ? registry->AskRulesByType(KRUNAV_ROOT_NODE_CLASSIFICATION) : nullptr;
    auto* shown = ZEV::OM::IsSubClass<KRUNAVNav>(navigator) ? static_cast<KRUNAVNav*>(navigator) : nullptr;
    if (!ZEV::OM::IsSubClass<KRUNAVClassificationRules>(rules) || !shown) return;
    KRUNAVNode* node = rules->AskRootNode(shown, nullptr);
    if (!node) return;
    auto* root = ZEV::OM::IsSubClass<KRUNAVRootNode>(node) ? static_cast<KRUNAVRootNode*>(node) : nullptr;
    if (!root || !navigator->InsertNode(nullptr, navigator->GetInsertAfterNode(root), node))
        ZEV::OM::OM_delete_object(node);
}

}  // namespace ZEV::ToolingUI
