// The one non-modal information dialog that every member kind shares, and the
// listing of the part attributes and expressions a member carries from index data.
// The dialog is the host's; whether it exists and is shown is asked each time.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

#include <vector>

namespace ZEV::ToolingUI {
class MemberViewItem;
}

// False while the dialog was never made; else whether it is shown.
bool ToolingUI_IsInformationDialogOn();
// An open information dialog follows the member selection: it shows the selected
// member's information, is emptied on deselection and closes for none.
void ToolingUI_InformationDialogFollowsSelection(const ZEV::UString& information, bool selected);
// With a dialog: shows it and records the object it is shown for, or hides it.
void ToolingUI_ShowHideInformationDialog(bool show, ZEV::OM::Object* object);
// A non-empty text is the only line; an empty text gives no line.
void ToolingUI_DisplayInformation(const ZEV::UString& title, const ZEV::UString& text, bool flag, bool show);
// Makes the dialog when there is none; with show it is opened first, then it gets
// title, lines and flag.
void ToolingUI_DisplayInformation(const ZEV::UString& title, const std::vector<ZEV::UString>& lines, bool flag,
                                  bool show);
// Makes the dialog when there is none and gives it the comment and the catalog text.
void ToolingUI_DisplayCommentCatalogInformation(const char* comment, const char* catalog);
// The lines of the shown dialog; lines stay as they are without one.
void ToolingUI_GetInformationDialogData(std::vector<ZEV::UString>& lines);
// The comment lines of an existing dialog.
void ToolingUI_SetCommentData(const std::vector<ZEV::UString>& lines);
// Shows or hides the picture area of the shown dialog.
void ToolingUI_ShowHideBitmapWidget(bool show);
// Writes the member's part attributes, then a line break, then its part
// expressions into the listing window, titles padded to one column.
void ToolingUI_DisplayPartIndexInformation(ZEV::ToolingUI::MemberViewItem* item);
