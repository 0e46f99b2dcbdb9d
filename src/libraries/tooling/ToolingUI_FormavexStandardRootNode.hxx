// Root node of a tooling standard-part library.
#pragma once
#include "ToolingUI_FormavexStandardLibrary_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {
class FormavexStandardRootNode : public KRUNAVRootNode {
#include "ToolingUI_FormavexStandardLibrary/FormavexStandardRootNode.om.inc"
public:
};
#include "ToolingUI_FormavexStandardLibrary/FormavexStandardRootNode.om.factory.inc"
}  // namespace ZEV::ToolingUI
