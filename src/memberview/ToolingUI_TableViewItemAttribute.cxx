/*
 * Sets up a new column set by storing its path ID.
 */
#include "memberview/ToolingUI_TableViewItemAttribute.hxx"

namespace ZEV::ToolingUI {

void TableViewItemAttribute::InitCreate(const ZEV::UString& pathId) { SetPathID(pathId); }

}  // namespace ZEV::ToolingUI
