// Rules of the mold-design standard-part library.
#pragma once
#include "ToolingUI_FormavexStandardLibrary_om.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {
class FormavexStandardRules : public KRUNAVRules {
#include "ToolingUI_FormavexStandardLibrary/FormavexStandardRules.om.inc"
public:
};
#include "ToolingUI_FormavexStandardLibrary/FormavexStandardRules.om.factory.inc"
}  // namespace ZEV::ToolingUI
