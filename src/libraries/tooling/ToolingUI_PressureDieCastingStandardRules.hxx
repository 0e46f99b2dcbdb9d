// Rules of the pressure-die-casting standard-part library.
#pragma once
#include "ToolingUI_FormavexStandardLibrary_om.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {
class PressureDieCastingStandardRules : public KRUNAVRules {
#include "ToolingUI_FormavexStandardLibrary/PressureDieCastingStandardRules.om.inc"
public:
    // This kind shows no libraries yet: it applies to no object and has no root node.
    bool CanApplyRule(ZEV::OM::Object* /*object*/, KRUNAVNode* /*node*/) override { return false; }
    KRUNAVNode* AskRootNode(KRUNAVNav* /*navigator*/, ZEV::OM::Object* /*object*/) override {
        return nullptr;
    }
};
#include "ToolingUI_FormavexStandardLibrary/PressureDieCastingStandardRules.om.factory.inc"
}  // namespace ZEV::ToolingUI
