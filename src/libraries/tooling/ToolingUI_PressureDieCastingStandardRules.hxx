// Rules of the pressure-die-casting standard-part library.
#pragma once
#include "ToolingUI_FormavexStandardLibrary_om.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {
class PressureDieCastingStandardRules : public KRUNAVRules {
#include "ToolingUI_FormavexStandardLibrary/PressureDieCastingStandardRules.om.inc"
public:
};
#include "ToolingUI_FormavexStandardLibrary/PressureDieCastingStandardRules.om.factory.inc"
}  // namespace ZEV::ToolingUI
