// Rules of the custom symbol libraries.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVCustomSymbolRules : public KRUNAVFolderRules {
#include "ToolingUI_KRUNAV/KRUNAVCustomSymbolRules.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVCustomSymbolRules.om.factory.inc"

}  // namespace ZEV::ToolingUI
