// Operations on a library member shared by the item kinds: open and display its
// part, add it to the work part, choose a managed revision, whether its part
// exists and may be written, the cut list, pasting into a server folder, taking an
// item out of its parent, locating it in the navigator and its auxiliary files.
//
// "Managed" means the host runs connected to the product-data-management server
// and the member is not in a native library (native false); a managed path id is
// an encoded part name, decoded before use.
#pragma once
#include <string>
#include <kvhost/core/ustring.hxx>

#include <vector>

namespace ZEV::ToolingUI {
class MemberViewApp;
class MemberViewItem;
}  // namespace ZEV::ToolingUI

// Opens the part as the displayed part. An encrypted part asks for its password
// first and is not opened when the prompt is cancelled or gives no rights (its file
// password is then cleared). A null path does nothing.
void KRUNAV_open_and_display_part(const char* path, bool native);

// Adds the member as a component of the work part through the drop dispatcher,
// after the checks of adding now: 3860056 for a shape design element work part;
// when adding is not safe (and the work part is no subset) the parent's piece-part
// rule, 3860129 for augmented data, nothing more for a revision conflict, else
// 3860050 (Assemblies on) or 3860083. Nothing for a native member in managed mode.
void ToolingUI_AddPartToAssembly(ZEV::ToolingUI::MemberViewItem* item, const char* path);

// Whether the part is a product template that carries a reusable component (and,
// when loaded, is no family instance).
bool ToolingUI_IsQRVTemplateWithReusableComponent(const char* path);

// The revision the user chooses for an encoded part name: the name itself with one
// revision, the name with the chosen revision with several ("Choose Revision"),
// empty with none or when the choice is cancelled.
ZEV::UString KRUNAV_ask_selected_revision(const ZEV::UString& partName);
// The revision chosen for a managed member, from the member's server object; empty
// without one (this host's members hold no server objects).
ZEV::UString KRUNAV_ask_selected_revision(ZEV::ToolingUI::MemberViewItem* item);

// 0 when the server holds the part of that (decoded) name (or its foreign file's
// dataset); a failure of the server on the way is reported and answers -1.
int KRUNAV_check_file_existence_in_DX(const char* partName);

// Does the part exist: on the server for a managed member, else on disk.
bool KRUNAV_check_part_exists(const char* path, bool native);
// The HTML page beside a file: the path without its extension with ".html", else
// ".htm"; empty when neither exists.
std::string KRUNAV__html_companion_of(const std::string& path);
// The same for a member; a member without a path id counts as existing.
bool KRUNAV_check_part_exists(ZEV::ToolingUI::MemberViewItem* item);

// May the part be written: a managed part when its revision is writable, a native
// part when its file may be written.
bool KRUNAV_is_write_access_permitted(const char* path, bool native);

// Asks before a paste overwrites fileName ("Confirm File Replace"); true for yes.
bool KRUNAV_confirm_part_replace(const char* fileName);

// The cut list of the item's navigator becomes the one item (isCut 1 cut, 0 copy).
// Nothing without the item's member view or its navigator.
void KRUNAV_cut_copy_item(ZEV::ToolingUI::MemberViewItem* item, int isCut);
// The cut list becomes the non-null items in order: a copy for command 56361, a cut
// for any other id. Nothing without a view, its navigator, or items.
void KRUNAV_cut_copy_multiple_items(ZEV::ToolingUI::MemberViewApp* view,
                                    std::vector<ZEV::ToolingUI::MemberViewItem*> items, int commandId);

// Pastes a managed part into a server folder (mode 1 cut, 0 copy); 0 when it was
// added. A cut takes the part out of its source folder only when the add succeeded.
// The folder it comes from, or one that holds it already, gets the "already
// exists" error and -1; so does a missing folder or part.
int KRUNAV_paste_part_item_in_DX(ZEV::ToolingUI::MemberViewItem* pasted, ZEV::ToolingUI::MemberViewItem* target,
                                 int mode);
// "Could not paste all clipboard contents": the part number is already in the folder.
void KRUNAV_show_paste_exists_error(const char* partNumber);

// Takes the item out of its parent item and out of the search index (the
// classification items keep their index documents). Null does nothing.
void KRUNAV_remove_kru_obj_from_parent(ZEV::ToolingUI::MemberViewItem* item);

// Shows the member in its folder: the navigator opens the tree to the folder and
// selects it, then the member view pages to the member and selects it. A
// saved-search item locates its pending item. Nothing when the folder is not found.
void KRUNAV_locate_selected_item(ZEV::ToolingUI::MemberViewApp* view, ZEV::ToolingUI::MemberViewItem* item);

// The auxiliary files next to a native part, collected once per item: the files of
// the part's base name with the extensions of the host file types 225, 295, 296,
// 174 and 254, in this order (a path id holding "::" is cut before it).
void ToolingUI_AddNativeAuxiliaryFileForItem(ZEV::ToolingUI::MemberViewItem* item);
void ToolingUI_AddSpecifiedNativeAuxiliaryFileForItem(ZEV::ToolingUI::MemberViewItem* item, int fileType);
// The companion file of the path of that file type when it exists, else empty.
ZEV::UString ToolingUI_GetNativeAuxiliaryFile(ZEV::UString path, int fileType);

// The HTML (".html", else ".htm") and the spreadsheet (".xls", ".xlsx", ".xlsm")
// companion of a part base name and its name at a target base name: the file type
// found, 0 when there is none (both outputs then null; else SM_alloc'd).
int KRUNAV_get_htm_file_name_and_type(const char* sourceBase, const char* targetBase, char** sourceFile,
                                      char** targetFile);
int KRUNAV_get_excel_file_name_and_type(const char* sourceBase, const char* targetBase, char** sourceFile,
                                        char** targetFile);
