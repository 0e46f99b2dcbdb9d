// Navigator node of one folder of 2D component definitions.
#pragma once
#include "Layout2dUI_DefinitionNode_om.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include <kvhost/core/hosttypes.hxx>
#include <kvhost/core/om.hxx>

namespace ZEV::Layout2dUI {
class DefinitionNode : public ZEV::ToolingUI::KRUNAVNode {
#include "Layout2dUI_DefinitionNode/DefinitionNode.om.inc"
public:
};
#include "Layout2dUI_DefinitionNode/DefinitionNode.om.factory.inc"
}  // namespace ZEV::Layout2dUI
