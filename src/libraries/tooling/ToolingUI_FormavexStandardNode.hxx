// Navigator node of a tooling standard-part catalog or classification.
#pragma once
#include "ToolingUI_FormavexStandardLibrary_om.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {
class FormavexStandardNode : public KRUNAVNode {
#include "ToolingUI_FormavexStandardLibrary/FormavexStandardNode.om.inc"
public:
    void InitObject(tag_t tag);
};
#include "ToolingUI_FormavexStandardLibrary/FormavexStandardNode.om.factory.inc"
}  // namespace ZEV::ToolingUI
