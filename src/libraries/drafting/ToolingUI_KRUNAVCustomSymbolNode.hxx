// Node of a custom symbol library; base of the four symbol storages.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/drafting/ToolingUI_AnnotationNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVCustomSymbolNode : public AnnotationNode {
#include "ToolingUI_KRUNAV/KRUNAVCustomSymbolNode.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVCustomSymbolNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
