// Node of custom symbols kept in a folder on disk.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVCustomSymbolNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVNativeSymbolNode : public KRUNAVCustomSymbolNode {
#include "ToolingUI_KRUNAV/KRUNAVNativeSymbolNode.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVNativeSymbolNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
