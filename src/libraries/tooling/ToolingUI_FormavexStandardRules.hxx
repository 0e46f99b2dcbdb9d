// Rules of the mold-design standard-part library.
#pragma once
#include "ToolingUI_FormavexStandardLibrary_om.hxx"
#include "libraries/tooling/ToolingUI_StandardRulesCommon.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {
// Joins the shared standard-rules operations, which a macro expands in the class body, to the
// KRUNAVRules base; one fragment belongs inside the class, the factory fragment after it.
class FormavexStandardRules : public KRUNAVRules {
#include "ToolingUI_FormavexStandardLibrary/FormavexStandardRules.om.inc"
public:
    TOOLING_STANDARD_RULES_OPERATIONS
};
#include "ToolingUI_FormavexStandardLibrary/FormavexStandardRules.om.factory.inc"
}  // namespace ZEV::ToolingUI
