// Rules of the folder libraries; base of the catalog, cloud, search and managed rules.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVFolderRules : public KRUNAVRules {
#include "ToolingUI_KRUNAV/KRUNAVFolderRules.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVFolderRules.om.factory.inc"

}  // namespace ZEV::ToolingUI
