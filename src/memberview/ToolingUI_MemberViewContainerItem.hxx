// Member item of one reusable part file.
#pragma once
#include "navigator/krunav_commands.hxx"
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/core/om.hxx>

#include <string>
#include <vector>

namespace ZEV::ToolingUI {

class MemberViewContainerItem : public MemberViewItem {
#include "ToolingUI_MemberViewApp/MemberViewContainerItem.om.inc"
public:
    const char* GetPaletteTitle() override;
    char* GetPaletteImage(int index) override;
    char* AskItemText(ZEV::NAV_column* column) override;
    ZEV::UString GetIconName() override;
    void OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) override;
    void OnSelected(MemberViewApp* app, MemberView_cell_t cell, bool selected) override;
    int OnPaste(MemberViewItem* pasted, MemberViewItem* target, int mode) override;
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
    TL_menu_entry_s* GetMultiObjectContextMenu() override;
    void OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) override;
    bool IsDesiredItem(std::vector<int> filterTypes) override;
    MemberViewItem* Refresh() override;

private:
    // Add Component: a reusable component goes to the drop dispatcher, a part to the
    // host's Add Component dialog preset with it.
    void AddComponent();
    // After Create KRX file: a member whose description now exists becomes a reusable component.
    void SettleDescription();
};
#include "ToolingUI_MemberViewApp/MemberViewContainerItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

// The "Auxiliary file" row of a member's menu, from the member's auxiliary links:
// unavailable without links, a plain row with one (it opens link 0), a cascade of
// the links with more (a file shows its simple name, any other link
// "Link%d: %s" numbered among the links that are no files). The row points into
// this object, which must live until the menu is translated.
class KRUNAV_auxiliary_file_row {
public:
    explicit KRUNAV_auxiliary_file_row(ZEV::ToolingUI::MemberViewItem* item);
    KRUNAV_auxiliary_file_row(const KRUNAV_auxiliary_file_row&) = delete;
    KRUNAV_auxiliary_file_row& operator=(const KRUNAV_auxiliary_file_row&) = delete;
    TL_menu_entry_s Entry() const { return m_row; }

private:
    std::vector<std::string> m_labels;
    std::vector<TL_menu_entry_s> m_sub;
    TL_menu_entry_s m_row{};
};

// The other members a Refresh made for the same file beside the one it answered
// (a part storing several reusable objects gives one member each); they are
// children of the parent already. Handed out once.
std::vector<ZEV::ToolingUI::MemberViewItem*> KRUNAV__take_settled_siblings(ZEV::ToolingUI::MemberViewItem* item);

// The translated context menu of a container item, row "Auxiliary file" set up
// from its auxiliary files; the caller frees it with KRUNAV_free_menu.
TL_menu_entry_s* KRUNAV_build_container_item_menu(ZEV::ToolingUI::MemberViewItem* item);
// The translated multi-selection menu of members kept as files of their own kind:
// Cut, Copy, Delete (56400), Add to Saved Search, Delete from the saved search; the
// caller frees it with KRUNAV_free_menu.
TL_menu_entry_s* KRUNAV_build_member_multi_menu();
// Fills the information text from the description file: 0 when one was read, 1 otherwise.
int KRUNAV_read_krx_brief_information(ZEV::ToolingUI::MemberViewItem* item);
// Opens an auxiliary entry: an existing file with its application, anything else
// as a web address ("http://" put in front unless it starts with "http").
void KRU_excute_link(const char* link);
