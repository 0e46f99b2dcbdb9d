// Operations on a library member shared by the item kinds: open and display its
// part, whether its part exists, the revision chosen for it.
#pragma once
#include <kvhost/core/ustring.hxx>

namespace ZEV::ToolingUI {
class MemberViewItem;
}

// Opens the part as the displayed part. In managed mode a member outside a native
// library names its part by an encoded name, decoded first. A null path does nothing.
void KRUNAV_open_and_display_part(const char* path, bool native);

// 0 when the server holds the part of that (decoded) name.
int KRUNAV_check_file_existence_in_DX(const char* partName);

// Does the part exist: on the server for a managed member (native false in managed
// mode), else on disk.
bool KRUNAV_check_part_exists(const char* path, bool native);

// The revision the user chooses for a managed member (encoded part name); empty
// when none was chosen. Not built yet: a managed drop that needs the choice is
// answered "not handled".
ZEV::UString KRUNAV_ask_selected_revision(ZEV::ToolingUI::MemberViewItem* item);
