// Rules of the classification libraries.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVClassificationRules : public KRUNAVRules {
#include "ToolingUI_KRUNAV/KRUNAVClassificationRules.om.inc"
public:
    // This kind shows no libraries yet: it applies to no object and has no root node.
    bool CanApplyRule(ZEV::OM::Object* /*object*/, KRUNAVNode* /*node*/) override { return false; }
    KRUNAVNode* AskRootNode(KRUNAVNav* /*navigator*/, ZEV::OM::Object* /*object*/) override {
        return nullptr;
    }
    // Shows or hides the navigator's classification libraries: hidden ones come
    // back; without any kept, the rules would make them (none here yet).
    static void ShowClassificationNodes(KRUNAVNavBase* navigator, bool show);
};
#include "ToolingUI_KRUNAV/KRUNAVClassificationRules.om.factory.inc"

}  // namespace ZEV::ToolingUI
