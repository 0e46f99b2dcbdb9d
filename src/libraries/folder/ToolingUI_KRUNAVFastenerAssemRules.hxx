// Rules of the fastener assembly library.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVFastenerAssemRules : public KRUNAVRules {
#include "ToolingUI_KRUNAV/KRUNAVFastenerAssemRules.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVFastenerAssemRules.om.factory.inc"

}  // namespace ZEV::ToolingUI
