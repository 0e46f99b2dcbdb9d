// The navigator application: tree list, columns, rules registry and library root nodes.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include <kvhost/callback.hxx>
#include <kvhost/hosttypes.hxx>
#include <kvhost/nav.hxx>
#include <kvhost/om.hxx>
#include <kvhost/treelist.hxx>
#include <kvhost/uitools.hxx>
#include <kvhost/ustring.hxx>
#include <utility>
#include <vector>

namespace ZEV::ToolingUI {

class KRUNAVNavBase : public ZEV::KVTL_tree_list_application {
#include "ToolingUI_KRUNAV/KRUNAVNavBase.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVNavBase.om.factory.inc"

}  // namespace ZEV::ToolingUI
