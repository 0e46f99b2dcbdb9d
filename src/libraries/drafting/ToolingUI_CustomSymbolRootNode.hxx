// Root-node class of custom symbols; registered, never created by the navigator.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/drafting/ToolingUI_AnnotationRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class CustomSymbolRootNode : public AnnotationRootNode {
#include "ToolingUI_KRUNAV/CustomSymbolRootNode.om.inc"
};
#include "ToolingUI_KRUNAV/CustomSymbolRootNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
