// Root node of a classification library.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVClassificationRootNode : public KRUNAVRootNode {
#include "ToolingUI_KRUNAV/KRUNAVClassificationRootNode.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVClassificationRootNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
