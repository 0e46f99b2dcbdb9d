// The palette's table view, a tree list whose rows wrap member items.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/ui/treelist.hxx>

namespace ZEV::ToolingUI {

class KRUNAVTableView : public ZEV::KVTL_tree_list_application {
#include "ToolingUI_KRUNAV/KRUNAVTableView.om.inc"
public:
    void InitCreate(KRUNAVPalette* palette, TL_tree_list* tree);
};
#include "ToolingUI_KRUNAV/KRUNAVTableView.om.factory.inc"

}  // namespace ZEV::ToolingUI
