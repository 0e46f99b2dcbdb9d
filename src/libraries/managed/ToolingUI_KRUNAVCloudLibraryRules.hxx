// Rules of the cloud libraries.
#pragma once
#include "ToolingUI_CloudLibrary_om.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {
class KRUNAVCloudLibraryRules : public KRUNAVFolderRules {
#include "ToolingUI_CloudLibrary/KRUNAVCloudLibraryRules.om.inc"
public:
};
#include "ToolingUI_CloudLibrary/KRUNAVCloudLibraryRules.om.factory.inc"
}  // namespace ZEV::ToolingUI
