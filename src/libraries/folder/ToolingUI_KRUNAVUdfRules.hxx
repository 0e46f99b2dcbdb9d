// Rules of the user-defined-feature libraries.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVUdfRules : public KRUNAVFolderRules {
#include "ToolingUI_KRUNAV/KRUNAVUdfRules.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVUdfRules.om.factory.inc"

}  // namespace ZEV::ToolingUI
