// Root-node class of annotation libraries; registered, never created by the navigator.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class AnnotationRootNode : public KRUNAVRootNode {
#include "ToolingUI_KRUNAV/AnnotationRootNode.om.inc"
};
#include "ToolingUI_KRUNAV/AnnotationRootNode.om.factory.inc"

}  // namespace ZEV::ToolingUI
