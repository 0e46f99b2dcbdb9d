// A navigator column that can show a classification attribute.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVColumn : public ZEV::NAV_column {
#include "ToolingUI_KRUNAV/KRUNAVColumn.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVColumn.om.factory.inc"

}  // namespace ZEV::ToolingUI
