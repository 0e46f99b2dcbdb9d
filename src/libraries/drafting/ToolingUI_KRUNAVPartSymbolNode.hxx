// Node of custom symbols kept in the part.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVCustomSymbolNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVPartSymbolNode : public KRUNAVCustomSymbolNode {
#include "ToolingUI_KRUNAV/KRUNAVPartSymbolNode.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVPartSymbolNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
