// Operations every member kind shares, as far as the drops use them.
#pragma once
#include <kvhost/ustring.hxx>

namespace ZEV::ToolingUI {
class MemberViewItem;
}

// The revision the user chooses for a managed member (encoded part name); empty
// when none was chosen. Not built yet: a managed drop that needs the choice is
// answered "not handled".
ZEV::UString KRUNAV_ask_selected_revision(ZEV::ToolingUI::MemberViewItem* item);
