// Root node of a product-data-management library.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVDXLibraryRootNode : public KRUNAVRootNode {
#include "ToolingUI_KRUNAV/KRUNAVDXLibraryRootNode.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVDXLibraryRootNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
