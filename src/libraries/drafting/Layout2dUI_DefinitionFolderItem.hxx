// Member item of one folder of 2D component definitions.
#pragma once
#include "Layout2dUI_DefinitionFolderItem_om.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include <kvhost/core/hosttypes.hxx>
#include <kvhost/core/om.hxx>

namespace ZEV::Layout2dUI {
class DefinitionFolderItem : public ZEV::ToolingUI::MemberViewFolderItem {
#include "Layout2dUI_DefinitionFolderItem/DefinitionFolderItem.om.inc"
public:
    // The location's manager, asked with the work part.
    bool IsWritable();
};
#include "Layout2dUI_DefinitionFolderItem/DefinitionFolderItem.om.factory.inc"
}  // namespace ZEV::Layout2dUI
