// Rules of the 2D component library.
#pragma once
#include "Layout2dUI_DefinitionRules_om.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include <kvhost/om.hxx>

namespace ZEV::Layout2dUI {
class DefinitionRules : public ZEV::ToolingUI::KRUNAVRules {
#include "Layout2dUI_DefinitionRules/DefinitionRules.om.inc"
public:
};
#include "Layout2dUI_DefinitionRules/DefinitionRules.om.factory.inc"
}  // namespace ZEV::Layout2dUI
