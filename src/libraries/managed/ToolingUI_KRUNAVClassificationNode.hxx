// Node of a classification library.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVClassificationNode : public KRUNAVNode {
#include "ToolingUI_KRUNAV/KRUNAVClassificationNode.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVClassificationNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
