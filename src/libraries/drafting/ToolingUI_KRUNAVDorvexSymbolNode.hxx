// Node of custom symbols kept on the product-data-management server.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVCustomSymbolNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVDorvexSymbolNode : public KRUNAVCustomSymbolNode {
#include "ToolingUI_KRUNAV/KRUNAVDorvexSymbolNode.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVDorvexSymbolNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
