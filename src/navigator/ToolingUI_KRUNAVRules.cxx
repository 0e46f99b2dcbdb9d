#include "navigator/ToolingUI_KRUNAVRules.hxx"

#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/error.hxx>

namespace ZEV::ToolingUI {

void KRUNAVRules::InitObject() {
    m_ruleType = 0;   // set-up of a new object: not a change undo has to see
    NAV_rules::InitCreate(KRUNAV__ask_module_root());
}

void KRUNAVRules::CreateChildNodes(ZEV::OM::Object* /*object*/, ZEV::NAV_node* /*node*/, TL_item_s* /*item*/,
                                   TL_tree_list* /*tree*/, unsigned char /*flag*/) {
    if (ERROR_ask_checking_level() >= 1) ERROR_internal(__FILE__, __LINE__, "This should never be called!\n");
}

// Library kinds must override these; the stubs report the schema's registration
// unit as their source.
bool KRUNAVRules::CanApplyRule(ZEV::OM::Object* /*object*/, KRUNAVNode* /*node*/) {
    ERROR_raise("ToolingUI_KRUNAV_SchemaRegistrant", __LINE__, 580203,
                "Attempt to invoke abstract method KRUNAVRules::CanApplyRule on &%p of class %s",
                static_cast<void*>(this), ZEV::OM::OM_ask_class_name(this));
}

KRUNAVNode* KRUNAVRules::AskRootNode(KRUNAVNav* /*navigator*/, ZEV::OM::Object* /*object*/) {
    ERROR_raise("ToolingUI_KRUNAV_SchemaRegistrant", __LINE__, 580203,
                "Attempt to invoke abstract method KRUNAVRules::AskRootNode on &%p of class %s",
                static_cast<void*>(this), ZEV::OM::OM_ask_class_name(this));
}

KRUNAVNode* KRUNAVRules::AddRootNode(int /*option*/, ZEV::OM::Set* /*rootNodes*/, ZEV::OM::Object* /*object*/) {
    return nullptr;
}

void KRUNAVRules::AskParentObjects(KRUNAVNav* /*navigator*/, ZEV::OM::Object* /*object*/, int* count,
                                   ZEV::OM::Object*** parents) {
    if (count) *count = 0;
    if (parents) *parents = nullptr;
}

KRUNAVNode* KRUNAVRules::CreateObjectNode(ZEV::OM::Object* /*object*/, int /*option*/) { return nullptr; }

KRUNAVNode* KRUNAVRules::CreateRootNode(ZEV::OM::Object* /*object*/, int /*option*/, ZEV::OM::Set* /*rootNodes*/) {
    return nullptr;
}

void KRUNAVRules::CreateRootNodes(int /*option*/, ZEV::OM::Set* /*rootNodes*/) {}

int KRUNAVRules::SortNodes(KRUNAVNode* /*a*/, KRUNAVNode* /*b*/) { return 0; }

int KRUNAVRules::AskRuleType() { return m_ruleType; }

void KRUNAVRules::SetRuleType(int type) { ZEV::OM::OM_set_int(this, m_ruleTypeAttId, type); }

bool KRUNAVRules::OnNodeOperation(KRUNAVNavBase* /*navigator*/, KRUNAVNode* /*node*/, int /*operation*/,
                                  KRUNAVNode** /*newNode*/, char** /*text*/) {
    return false;
}

KRUNAVNavBase* KRUNAVRules::GetNavigator() const { return static_cast<KRUNAVNavBase*>(m_navigator); }

}  // namespace ZEV::ToolingUI
