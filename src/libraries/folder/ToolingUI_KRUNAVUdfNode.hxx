// Node of a user-defined-feature library.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVUdfNode : public KRUNAVFolderNode {
#include "ToolingUI_KRUNAV/KRUNAVUdfNode.om.inc"
public:
    // The folder icons; a library directly under the UDF root built by index data
    // also shows the index state image.
    void UpdateIcon() override;
};
#include "ToolingUI_KRUNAV/KRUNAVUdfNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
