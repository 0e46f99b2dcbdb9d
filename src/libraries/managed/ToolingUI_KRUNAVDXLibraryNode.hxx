// Node of a product-data-management library.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVDXLibraryNode : public KRUNAVNode {
#include "ToolingUI_KRUNAV/KRUNAVDXLibraryNode.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVDXLibraryNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
