#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"

namespace ZEV::ToolingUI {

// A new entry is a standard part (component type 2) until its kind is known.
void FormavexStandardMemberViewItem::InitCreate(tag_t tag) {
    MemberViewItem::InitCreate(tag);
    SetNodeType(0);
    SetWizardType(0);
    SetComponentType(2);
}

}  // namespace ZEV::ToolingUI
