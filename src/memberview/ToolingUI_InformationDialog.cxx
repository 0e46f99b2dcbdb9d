/*
 * Fills and shows the shared information dialog and writes a member's index data to the listing
 * window. No pointer to the dialog is kept: every use looks it up by class name through Existing.
 * The functions that deliver information or a comment go through Made and may create the dialog,
 * while those that query, hide or adjust it do nothing when there is none.
 */
#include "memberview/ToolingUI_InformationDialog.hxx"

#include "memberview/ToolingUI_MemberViewItem.hxx"

#include <kvhost/ui/infodialog.hxx>
#include <kvhost/ui/listing.hxx>

#include <algorithm>
#include <string>
#include <utility>

namespace {

using ZEV::ToolingUI::InformationViewDialog;

constexpr const char* kDialogClass = "ZEV::ToolingUI::InformationViewDialog";
constexpr int kDialogId = 7801;

// The type is checked before the cast, so a component of another class found under this name
// counts as no dialog.
InformationViewDialog* Existing() {
    ZEV::UICOMP* component = UIFW_find_uifw(kDialogClass);
    return ZEV::OM::IsSubClass<InformationViewDialog>(component) ? static_cast<InformationViewDialog*>(component)
                                                                 : nullptr;
}

// The dialog, made when there is none; null when it cannot be made.
InformationViewDialog* Made() {
    if (InformationViewDialog* dialog = Existing()) return dialog;
    MT_dialog_attributes_s attributes;
    MT_init_attributes(kDialogId, &attributes);
    ZEV::UICOMP* component = UIFW_create_uifw(kDialogClass, &attributes);
    return ZEV::OM::IsSubClass<InformationViewDialog>(component) ? static_cast<InformationViewDialog*>(component)
                                                                 : nullptr;
}

// Titles and values are parallel arrays from index data: only the pairs both hold.
using Pairs = std::vector<std::pair<ZEV::UString, ZEV::UString>>;

// The smaller count bounds the loop: 3 titles with 2 values give 2 pairs, and the third title is
// dropped.
Pairs AttributePairs(ZEV::ToolingUI::MemberViewItem* item) {
    Pairs out;
    const int n = std::min(item->GetNumPartAttrTitle(), item->GetNumPartAttrValue());
    for (int i = 0; i < n; ++i) out.emplace_back(item->GetNthPartAttrTitle(i), item->GetNthPartAttrValue(i));
    return out;
}

Pairs ExpressionPairs(ZEV::ToolingUI::MemberViewItem* item) {
    Pairs out;
    const int n = std::min(item->GetNumPartExpTitle(), item->GetNumPartExpValue());
    for (int i = 0; i < n; ++i) out.emplace_back(item->GetNthPartExpTitle(i), item->GetNthPartExpValue(i));
    return out;
}

// The width is the longest title of both sections, not of this one, so that attributes and
// expressions share a value column. An empty section writes not even its heading.
void WriteSection(const char* heading, const Pairs& pairs, std::size_t width) {
    if (pairs.empty()) return;
    listUIwrite(heading);
    listUIwrite("\n");
    for (const auto& [title, value] : pairs) {
        // Padded by characters, so values line up under titles of any script.
        std::string line = title.str();
        // With a longest title of 10 and this one of 4, 15 - 4 = 11 spaces follow and the value
        // starts after 15 characters. The min keeps the unsigned subtraction from wrapping if a
        // title were longer than width + 5.
        line.append(width + 5 - std::min(width + 5, title.Length()), ' ');
        line += value.str();
        line += "\n";
        listUIwrite(line.c_str());
    }
}

// An empty list gives 0, so it has no influence on the common width.
std::size_t LongestTitle(const Pairs& pairs) {
    std::size_t w = 0;
    for (const auto& pair : pairs) w = std::max(w, pair.first.Length());
    return w;
}

}  // namespace

bool ToolingUI_IsInformationDialogOn() {
    InformationViewDialog* dialog = Existing();
    return dialog && dialog->IsShown();
}

void ToolingUI_ShowHideInformationDialog(bool show, ZEV::OM::Object* object) {
    InformationViewDialog* dialog = Existing();
    // A request to show is dropped when there is no dialog; this function does not make one.
    if (!dialog) return;
    if (!show) {
        dialog->Hide();
        return;
    }
    dialog->Show();
    dialog->SetObject(object);
}

void ToolingUI_DisplayInformation(const ZEV::UString& title, const ZEV::UString& text, bool flag, bool show) {
    std::vector<ZEV::UString> lines;
    if (!text.IsEmpty()) lines.push_back(text);
    ToolingUI_DisplayInformation(title, lines, flag, show);
}

void ToolingUI_DisplayInformation(const ZEV::UString& title, const std::vector<ZEV::UString>& lines, bool flag,
                                  bool show) {
    InformationViewDialog* dialog = Made();
    if (!dialog) return;
    // With show false the dialog is not opened here: it gets its content in whatever state it is.
    if (show) dialog->Show();
    dialog->SetInformation(title, lines, flag);
}

void ToolingUI_DisplayCommentCatalogInformation(const char* comment, const char* catalog) {
    if (InformationViewDialog* dialog = Made()) dialog->SetCommentAndCatalog(comment, catalog);
}

void ToolingUI_GetInformationDialogData(std::vector<ZEV::UString>& lines) {
    InformationViewDialog* dialog = Existing();
    if (dialog && dialog->IsShown()) dialog->GetLines(lines);
}

void ToolingUI_SetCommentData(const std::vector<ZEV::UString>& lines) {
    if (InformationViewDialog* dialog = Existing()) dialog->SetCommentLines(lines);
}

void ToolingUI_ShowHideBitmapWidget(bool show) {
    InformationViewDialog* dialog = Existing();
    if (dialog && dialog->IsShown()) dialog->ShowPicture(show);
}

void ToolingUI_DisplayPartIndexInformation(ZEV::ToolingUI::MemberViewItem* item) {
    if (!item || !ZEV::OM::OM_valid_pointer(item)) return;
    // When the host manages the listing, opening and clearing the window are left to it.
    if (!UI_ask_listing_managed_by_host()) {
        listUIinit();
        listUIopen();
        listUIcleanText();
    }
    const Pairs attributes = AttributePairs(item), expressions = ExpressionPairs(item);
    const std::size_t w = std::max(LongestTitle(attributes), LongestTitle(expressions));
    WriteSection("Part Attributes:", attributes, w);
    listUIwrite("\n");
    WriteSection("Part Expressions:", expressions, w);
}

// Empty information hides the dialog whether or not the member is selected. Both other calls pass
// show as false, since they are reached only when the dialog is already on screen; selecting a
// member therefore never opens it.
void ToolingUI_InformationDialogFollowsSelection(const ZEV::UString& information, bool selected) {
    if (information.IsEmpty()) {
        ToolingUI_ShowHideInformationDialog(false, nullptr);
    } else if (ToolingUI_IsInformationDialogOn()) {
        if (selected)
            ToolingUI_DisplayInformation(ZEV::UString(), information, true, false);
        else
            ToolingUI_DisplayInformation(ZEV::UString(), std::vector<ZEV::UString>(), false, false);
    }
}
