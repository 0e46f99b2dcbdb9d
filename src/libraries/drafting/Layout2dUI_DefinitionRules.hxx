// Rules of the 2D component library.
#pragma once
#include "Layout2dUI_DefinitionRules_om.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::Layout2dUI {
class DefinitionRules : public ZEV::ToolingUI::KRUNAVRules {
#include "Layout2dUI_DefinitionRules/DefinitionRules.om.inc"
public:
    // This kind shows no libraries yet: it applies to no object and has no root node.
    bool CanApplyRule(ZEV::OM::Object* /*object*/, ZEV::ToolingUI::KRUNAVNode* /*node*/) override {
        return false;
    }
    ZEV::ToolingUI::KRUNAVNode* AskRootNode(ZEV::ToolingUI::KRUNAVNav* /*navigator*/, ZEV::OM::Object* /*object*/) override {
        return nullptr;
    }
};
#include "Layout2dUI_DefinitionRules/DefinitionRules.om.factory.inc"
}  // namespace ZEV::Layout2dUI
