// Rules of the electrode standard-part library.
#pragma once
#include "ToolingUI_FormavexStandardLibrary_om.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {
// Adds no members of its own here to KRUNAVRules; the two included .inc files supply the class
// internals and its factory.
class ElectrodeStandardRules : public KRUNAVRules {
#include "ToolingUI_FormavexStandardLibrary/ElectrodeStandardRules.om.inc"
public:
};
#include "ToolingUI_FormavexStandardLibrary/ElectrodeStandardRules.om.factory.inc"
}  // namespace ZEV::ToolingUI
