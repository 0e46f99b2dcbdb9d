// Root node of the 2D component library.
#pragma once
#include "Layout2dUI_DefinitionRootNode_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::Layout2dUI {
class DefinitionRootNode : public ZEV::ToolingUI::KRUNAVRootNode {
#include "Layout2dUI_DefinitionRootNode/DefinitionRootNode.om.inc"
public:
};
#include "Layout2dUI_DefinitionRootNode/DefinitionRootNode.om.factory.inc"
}  // namespace ZEV::Layout2dUI
