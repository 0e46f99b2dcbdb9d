// Root node of a search library.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVSearchRootNode : public KRUNAVRootNode {
#include "ToolingUI_KRUNAV/KRUNAVSearchRootNode.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVSearchRootNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
