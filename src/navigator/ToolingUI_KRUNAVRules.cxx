#include "navigator/ToolingUI_KRUNAVRules.hxx"

#include <kvhost/error.hxx>

namespace ZEV::ToolingUI {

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

void KRUNAVRules::InitObject() {}

}  // namespace ZEV::ToolingUI
