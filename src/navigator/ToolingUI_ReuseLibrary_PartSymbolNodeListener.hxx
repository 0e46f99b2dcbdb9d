// Refreshes the part-symbol nodes when the work part changes.
#pragma once
#include "ToolingUI_ReuseLibrary_NavNodeListener_om.hxx"
#include "navigator/ToolingUI_ReuseLibrary_NavNodeListener.hxx"
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI::ReuseLibrary {
class PartSymbolNodeListener : public NavNodeListener {
#include "ToolingUI_ReuseLibrary_NavNodeListener/PartSymbolNodeListener.om.inc"
public:
};
#include "ToolingUI_ReuseLibrary_NavNodeListener/PartSymbolNodeListener.om.factory.inc"
}  // namespace ZEV::ToolingUI::ReuseLibrary
