// Refreshes the local 2D component folders when the work part changes.
#pragma once
#include "ToolingUI_ReuseLibrary_NavNodeListener_om.hxx"
#include "navigator/ToolingUI_ReuseLibrary_NavNodeListener.hxx"
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI::ReuseLibrary {
class LocalComponentNodeListener : public NavNodeListener {
#include "ToolingUI_ReuseLibrary_NavNodeListener/LocalComponentNodeListener.om.inc"
public:
};
#include "ToolingUI_ReuseLibrary_NavNodeListener/LocalComponentNodeListener.om.factory.inc"
}  // namespace ZEV::ToolingUI::ReuseLibrary
