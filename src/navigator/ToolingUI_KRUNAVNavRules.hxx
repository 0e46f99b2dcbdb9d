// The registry of the rules objects of one navigator.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include <kvhost/nav.hxx>
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVNavRules : public ZEV::NAV_rules {
#include "ToolingUI_KRUNAV/KRUNAVNavRules.om.inc"
public:
    void InitObject();
};
#include "ToolingUI_KRUNAV/KRUNAVNavRules.om.factory.inc"

}  // namespace ZEV::ToolingUI
