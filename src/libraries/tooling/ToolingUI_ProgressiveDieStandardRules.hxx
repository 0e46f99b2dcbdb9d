// Rules of the progressive-die standard-part library.
#pragma once
#include "ToolingUI_FormavexStandardLibrary_om.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {
class ProgressiveDieStandardRules : public KRUNAVRules {
#include "ToolingUI_FormavexStandardLibrary/ProgressiveDieStandardRules.om.inc"
public:
};
#include "ToolingUI_FormavexStandardLibrary/ProgressiveDieStandardRules.om.factory.inc"
}  // namespace ZEV::ToolingUI
