// Rules of the stamping-die standard-part library.
#pragma once
#include "ToolingUI_FormavexStandardLibrary_om.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {
// The public section adds no override, so apart from what the included fragments bring in, the
// behaviour is that of KRUNAVRules.
class StampDieStandardRules : public KRUNAVRules {
#include "ToolingUI_FormavexStandardLibrary/StampDieStandardRules.om.inc"
public:
};
#include "ToolingUI_FormavexStandardLibrary/StampDieStandardRules.om.factory.inc"
}  // namespace ZEV::ToolingUI
