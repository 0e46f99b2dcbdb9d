// Node of custom symbols kept as product-manufacturing-information symbols.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVCustomSymbolNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVPDSymbolNode : public KRUNAVCustomSymbolNode {
#include "ToolingUI_KRUNAV/KRUNAVPDSymbolNode.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVPDSymbolNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
