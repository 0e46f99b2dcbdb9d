// Member item of one reusable object stored in the cloud. It shows the cloud's
// preview, fetches the object's files into the local mirror folder when the user
// turns to it, and hands texts, drags, menus and commands to its linked item: the
// ordinary member item made for the downloaded file.
#pragma once
#include "ToolingUI_CloudLibrary_om.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "libraries/managed/ToolingUI_FileDownloader.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

#include <string>
#include <unordered_map>
#include <vector>

namespace ZEV::ToolingUI {

// The dataset kinds asked of the cloud service.
namespace CloudDatasetKind {
inline constexpr const char* Part = "Part";
inline constexpr const char* Preview = "Preview";
inline constexpr const char* Spreadsheet = "Spreadsheet";
inline constexpr const char* Legend = "Lengend";
inline constexpr const char* KRX = "KRX";
inline constexpr const char* XML = "XML";
}  // namespace CloudDatasetKind

// What a reuse type (case ignored) makes of an object: the linked item's part type
// and the datasets fetched besides the part.
struct CloudReuseType {
    int partType = 0;
    std::vector<std::string> datasets;
};
CloudReuseType KRUNAV_ask_cloud_reuse_type(const ZEV::UString& reuseType);

class MemberViewCloudLibraryItem : public MemberViewContainerItem {
#include "ToolingUI_CloudLibrary/MemberViewCloudLibraryItem.om.inc"
public:
    const char* GetPaletteTitle() override;   // "Cloud Item"
    // An "http" image file is fetched into a new temporary file first.
    char* GetPaletteImage(int size) override;
    char* AskItemText(ZEV::NAV_column* column) override;
    // The linked item's; "itemrev_tracelink" without one.
    ZEV::UString GetIconName() override;
    void OnSelected(MemberViewApp* app, MemberView_cell_t cell, bool selected) override;
    DDM_droptype_t OnDragStart(MemberView_cell_t cell, int* count, char*** formats, int** sizes,
                               void*** data) override;
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
    void OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) override;
    // Makes the linked item while there is none; answers null.
    MemberViewItem* Refresh() override;

    // Fetches the object's files into its mirror folder and points the linked item at them.
    void SyncWithCloud(const ZEV::UString& unused = ZEV::UString());
    // Imports the part into the server (managed mode); answers 0.
    int UploadToDX();
    void AddAssocFile(const ZEV::UString& type, const ZEV::UString& name);
    ZEV::UString GetAssocFile(const ZEV::UString& type);
};
#include "ToolingUI_CloudLibrary/MemberViewCloudLibraryItem.om.factory.inc"

// The path of the object's dataset of the kind in the folder, downloaded when no
// file is there yet; empty when the service has no such dataset, its name is no
// plain file name, or the download failed.
ZEV::UString FetchCloudDataset(MemberViewItem* owner, const ZEV::UString& datasetJson, const ZEV::UString& kind,
                               const ZEV::UString& folder);
// Downloads the missing previews of the cloud objects among the items, four at a time.
void RefreshCloudPreviewImages(std::vector<MemberViewItem*> items);
// Gives the cloud objects of the current member view page their downloaded previews.
void RefreshNavigatorDownloadPreview(const FileDownloadManager::KeyFileMap& files);

}  // namespace ZEV::ToolingUI

// The associated file of the type of the cloud object referencing the object.
ZEV::UString KRUNAV_AskCloudAssocFile(ZEV::OM::Object* object, const ZEV::UString& type);
