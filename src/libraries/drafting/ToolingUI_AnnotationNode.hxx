// Node of an annotation library.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class AnnotationNode : public KRUNAVNode {
#include "ToolingUI_KRUNAV/AnnotationNode.om.inc"
};
#include "ToolingUI_KRUNAV/AnnotationNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
