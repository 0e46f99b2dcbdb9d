// Rules of the classification libraries.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVClassificationRules : public KRUNAVRules {
#include "ToolingUI_KRUNAV/KRUNAVClassificationRules.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVClassificationRules.om.factory.inc"

}  // namespace ZEV::ToolingUI
