// Rules of the product-data-management libraries.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVDXLibraryRules : public KRUNAVFolderRules {
#include "ToolingUI_KRUNAV/KRUNAVDXLibraryRules.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVDXLibraryRules.om.factory.inc"

}  // namespace ZEV::ToolingUI
