/*
 * Gives catalog folders their text, icon, preview image and open command. The preview is found in
 * steps: a stored image file wins, and only without one is the catalog client asked. A path the
 * client returns is stored on the item, so later calls end at the first step.
 */
#include "libraries/managed/ToolingUI_MemberViewFolderCadenasItem.hxx"

#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/krunav_commands.hxx"

#include <kvhost/core/sm.hxx>
#include <kvhost/reuse/cadenas.hxx>
#include <kvhost/ui/nav.hxx>

#include <string>
#include <vector>

namespace ZEV::ToolingUI {

char* MemberViewFolderCadenasItem::AskItemText(ZEV::NAV_column* column) {
    // Without a column there is no text at all, whereas a design element item answers with its
    // name.
    if (!column) return nullptr;
    switch (column->ask_type()) {
    case 0: return SM_string_copy(GetDescriptiveName().GetLocaleText().c_str());
    case 1: {
        const char* title = GetPaletteTitle();
        return SM_string_copy(title ? title : "");
    }
    default: return nullptr;
    }
}

ZEV::UString MemberViewFolderCadenasItem::GetIconName() {
    const std::string icon = GetIconFile();
    return icon.empty() ? ZEV::UString("folder") : ZEV::UString(icon);
}

char* MemberViewFolderCadenasItem::GetPaletteImage(int size) { return GetCadenasPaletteImage(size, true); }

void MemberViewFolderCadenasItem::OnMenuCommand(MemberViewApp* app, MemberView_cell_t, int id, void*) {
    if (id != KRUNAV_CMD_OPEN) return;
    // A stale view pointer is treated like a missing one: the item's own view takes over, and its
    // navigator is checked as well before it is used.
    if (app && !ZEV::OM::OM_valid_pointer(app)) app = nullptr;
    if (!app) app = GetMemberViewApp();
    KRUNAVNavBase* navigator = app ? app->GetHierarchyViewApp() : nullptr;
    if (navigator && ZEV::OM::OM_valid_pointer(navigator)) navigator->ExpandTreeByRule(this, 0);
}

char* MemberViewFolderCadenasItem::GetCadenasPaletteImage(int, bool download) {
    if (const std::string image = GetImageFile(); !image.empty()) return SM_string_copy(image.c_str());
    auto* client = ZEV::Tooling::CadenasManager::GetInstance();
    // These refusals store nothing, so a later call can still obtain the image once the catalog is
    // ready.
    if (!client || client->GetCurrentEvent() == 2 || client->GetStopResponse()) return nullptr;
    const ZEV::UString url = GetPreviewUrlRelativePath();
    if (url.IsEmpty()) return nullptr;
    const ZEV::UString parent = client->GetParentPath(GetVirtualPath());
    // Paths and addresses are parallel lists with one entry here, which is why only the front of
    // the answer is read.
    const std::vector<ZEV::UString> paths{GetRelativePath()}, urls{url};
    const std::vector<ZEV::UString> images =
        download ? client->DownloadPreviewImages(parent, paths, urls, {ZEV::UString()}, ZEV::UString())
                 : client->AskPreviewImages(parent, paths, urls, ZEV::UString());
    if (images.empty() || images.front().IsEmpty()) return nullptr;
    // Only a non-empty path is stored; after a failed request the image file stays empty and the
    // next call asks again.
    SetImageFile(images.front().c_str());
    return SM_string_copy(images.front().c_str());
}

}  // namespace ZEV::ToolingUI
