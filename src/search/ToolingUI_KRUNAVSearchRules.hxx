// Rules of the search libraries.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVSearchRules : public KRUNAVFolderRules {
#include "ToolingUI_KRUNAV/KRUNAVSearchRules.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVSearchRules.om.factory.inc"

}  // namespace ZEV::ToolingUI
