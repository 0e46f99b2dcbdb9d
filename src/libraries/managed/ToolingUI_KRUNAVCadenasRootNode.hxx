// Root node of the CADENAS parts catalog.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVCadenasRootNode : public KRUNAVRootNode {
#include "ToolingUI_KRUNAV/KRUNAVCadenasRootNode.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVCadenasRootNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
