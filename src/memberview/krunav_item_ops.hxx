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
// when none was chosen. The revisions come from the member's server object, which
// this host never holds: always empty (logged).
ZEV::UString KRUNAV_ask_selected_revision(ZEV::ToolingUI::MemberViewItem* item);

// May the part be written: a native part when its file may be written; a managed
// part's revision is the server's to allow, which this host does not model (false).
bool KRUNAV_is_write_access_permitted(const char* path, bool native);

// Asks before a paste overwrites fileName ("Confirm File Replace"); true for yes.
bool KRUNAV_confirm_part_replace(const char* fileName);

// The cut list of the item's navigator becomes the one item (isCut 1 cut, 0 copy).
// Nothing without the item's member view or its navigator.
void KRUNAV_cut_copy_item(ZEV::ToolingUI::MemberViewItem* item, int isCut);

// Pastes a managed part into a server folder; 0 when it was added. The host keeps
// no server folders: -1, logged.
int KRUNAV_paste_part_item_in_DX(ZEV::ToolingUI::MemberViewItem* pasted, ZEV::ToolingUI::MemberViewItem* target,
                                 int mode);

// Takes the item out of its parent item and out of the search index (the
// classification items keep their index documents). Null does nothing.
void KRUNAV_remove_kru_obj_from_parent(ZEV::ToolingUI::MemberViewItem* item);

namespace ZEV::ToolingUI {
class MemberViewApp;
}
// Shows the member in its folder of the navigator. The navigator's expansion to an
// item is not built yet: it is logged and nothing moves.
void KRUNAV_locate_selected_item(ZEV::ToolingUI::MemberViewApp* view, ZEV::ToolingUI::MemberViewItem* item);

// The HTML (".html", else ".htm") and the spreadsheet (".xls", ".xlsx", ".xlsm")
// companion of a part base name and its name at a target base name: the file type
// found, 0 when there is none (both outputs then null; else SM_alloc'd).
int KRUNAV_get_htm_file_name_and_type(const char* sourceBase, const char* targetBase, char** sourceFile,
                                      char** targetFile);
int KRUNAV_get_excel_file_name_and_type(const char* sourceBase, const char* targetBase, char** sourceFile,
                                        char** targetFile);
