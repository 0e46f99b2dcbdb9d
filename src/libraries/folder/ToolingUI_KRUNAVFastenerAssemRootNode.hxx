// Root node of the fastener assembly library.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVFastenerAssemRootNode : public KRUNAVRootNode {
#include "ToolingUI_KRUNAV/KRUNAVFastenerAssemRootNode.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVFastenerAssemRootNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
