// Rules of the CADENAS parts catalog.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVCadenasRules : public KRUNAVFolderRules {
#include "ToolingUI_KRUNAV/KRUNAVCadenasRules.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVCadenasRules.om.factory.inc"

}  // namespace ZEV::ToolingUI
