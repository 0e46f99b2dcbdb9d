// Root node of a cloud library.
#pragma once
#include "ToolingUI_CloudLibrary_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {
class KRUNAVCloudLibraryRootNode : public KRUNAVRootNode {
#include "ToolingUI_CloudLibrary/KRUNAVCloudLibraryRootNode.om.inc"
public:
};
#include "ToolingUI_CloudLibrary/KRUNAVCloudLibraryRootNode.om.factory.inc"
}  // namespace ZEV::ToolingUI
