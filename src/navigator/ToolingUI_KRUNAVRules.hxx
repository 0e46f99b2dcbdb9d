// Base of the rules of one library kind.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include <kvhost/nav.hxx>
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVRules : public ZEV::NAV_rules {
#include "ToolingUI_KRUNAV/KRUNAVRules.om.inc"
public:
    // Every library kind supplies these two; the base raises a coded error.
    virtual bool CanApplyRule(ZEV::OM::Object* object, KRUNAVNode* node);
    virtual KRUNAVNode* AskRootNode(KRUNAVNav* navigator, ZEV::OM::Object* object);

    // Set-up of the rules factories.
    void InitObject();
};
#include "ToolingUI_KRUNAV/KRUNAVRules.om.factory.inc"

}  // namespace ZEV::ToolingUI
