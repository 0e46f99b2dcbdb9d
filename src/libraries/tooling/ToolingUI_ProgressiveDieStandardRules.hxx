// Rules of the progressive-die standard-part library.
#pragma once
#include "ToolingUI_FormavexStandardLibrary_om.hxx"
#include "libraries/tooling/ToolingUI_StandardRulesCommon.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {
class ProgressiveDieStandardRules : public KRUNAVRules {
#include "ToolingUI_FormavexStandardLibrary/ProgressiveDieStandardRules.om.inc"
public:
    // Declares the same set of overrides the sibling rules classes use. Only OnNodeOperation gets
    // a body here, answering false; the others must be defined in a source file.
    TOOLING_STANDARD_RULES_OPERATIONS
};
#include "ToolingUI_FormavexStandardLibrary/ProgressiveDieStandardRules.om.factory.inc"
}  // namespace ZEV::ToolingUI
