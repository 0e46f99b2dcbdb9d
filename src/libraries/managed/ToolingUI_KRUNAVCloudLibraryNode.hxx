// Navigator node of a cloud folder.
#pragma once
#include "ToolingUI_CloudLibrary_om.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {
class KRUNAVCloudLibraryNode : public KRUNAVFolderNode {
#include "ToolingUI_CloudLibrary/KRUNAVCloudLibraryNode.om.inc"
public:
};
#include "ToolingUI_CloudLibrary/KRUNAVCloudLibraryNode.om.factory.inc"
}  // namespace ZEV::ToolingUI
