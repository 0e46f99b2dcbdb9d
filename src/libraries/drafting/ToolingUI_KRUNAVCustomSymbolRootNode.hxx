// Root node of the custom symbol library.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVCustomSymbolRootNode : public KRUNAVRootNode {
#include "ToolingUI_KRUNAV/KRUNAVCustomSymbolRootNode.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVCustomSymbolRootNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
