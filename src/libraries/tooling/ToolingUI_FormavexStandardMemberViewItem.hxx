// Member item of a tooling standard-part library root, catalog, classification or part.
#pragma once
#include "ToolingUI_FormavexStandardLibrary_om.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::Tooling {
struct SingleStandardPartInformation;
}
namespace ZEV::ToolingUI {
class FormavexStandardMemberViewItem : public MemberViewItem {
#include "ToolingUI_FormavexStandardLibrary/FormavexStandardMemberViewItem.om.inc"
public:
    void InitCreate(tag_t tag);

    const char* GetPaletteTitle() override;
    char* GetPaletteImage(int index) override;
    char* AskItemText(ZEV::NAV_column* column) override;
    ZEV::UString GetIconName() override;
    void OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) override;
    void OnSelected(MemberViewApp* app, MemberView_cell_t cell, bool selected) override;
    TL_menu_entry_s* GetMultiObjectContextMenu() override;
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
    void OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) override;
    bool IsDesiredItem(std::vector<int> fileTypes) override;

    // The catalog (nearest catalog ancestor), classification, and the library's
    // name and path (topmost tooling ancestor).
    virtual ZEV::UString GetCatalogName() const;
    virtual ZEV::UString GetClassificationName() const;
    virtual ZEV::UString GetLibraryName() const;
    virtual ZEV::UString GetLibraryPath() const;
    virtual bool IsAllowSortChildren() { return false; }

    // The root entry's position (from 1), set by the rules on a library root.
    void SetRootObjectSubId(int id) {
        if (!(ZEV::OM::StatusOf(this) & 4)) ZEV::OM::OM__log(this);
        m_rootSubId = id;
    }

private:
    const FormavexStandardMemberViewItem* Top() const;
    bool IsSavedSearchItem() const;
    // The part's record in its library; false when the library or record is missing.
    bool FindRecord(ZEV::Tooling::SingleStandardPartInformation& record) const;
    // The bitmap beside the record's part file, else the part file.
    static std::string ImageBesidePartFile(const ZEV::Tooling::SingleStandardPartInformation& record);
    std::string m_paletteTitle;
};
#include "ToolingUI_FormavexStandardLibrary/FormavexStandardMemberViewItem.om.factory.inc"
}  // namespace ZEV::ToolingUI

// The preview image of a part kept on the managed server; empty outside managed
// mode, for an empty name or when the server has none.
void KRUNAV__ask_managed_standard_part_preview(ZEV::UString& out, const ZEV::UString& partName);
