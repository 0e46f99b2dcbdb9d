// Root node of the user-defined-feature libraries ("UDF Library").
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVUdfRootNode : public KRUNAVRootNode {
#include "ToolingUI_KRUNAV/KRUNAVUdfRootNode.om.inc"
public:
    // "library", expanded or not.
    void UpdateIcon() override;
};
#include "ToolingUI_KRUNAV/KRUNAVUdfRootNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
