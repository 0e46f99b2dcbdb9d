// Base of the rules of one library kind.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include <kvhost/nav.hxx>
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVRules : public ZEV::NAV_rules {
#include "ToolingUI_KRUNAV/KRUNAVRules.om.inc"
public:
    // Set-up of the rules factories.
    void InitObject();
};
#include "ToolingUI_KRUNAV/KRUNAVRules.om.factory.inc"

}  // namespace ZEV::ToolingUI
