// Root node of a user-defined-feature library.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVUdfRootNode : public KRUNAVRootNode {
#include "ToolingUI_KRUNAV/KRUNAVUdfRootNode.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVUdfRootNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
