// The saved place in the navigator, re-applied after the tree is rebuilt.
#pragma once
#include "ToolingUI_ReuseTreeListState_om.hxx"
#include <kvhost/ui/uitools.hxx>
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {
class ReuseTreeListState : public ZEV::UITools::TreeListState {
#include "ToolingUI_ReuseTreeListState/ReuseTreeListState.om.inc"
public:
    void InitCreateObject();
};
#include "ToolingUI_ReuseTreeListState/ReuseTreeListState.om.factory.inc"
}  // namespace ZEV::ToolingUI
