/*
 * Supplies the member view with the texts, icons and palette images of cloud folders and projects,
 * and builds the colon-separated path that names a folder on the server. Icons fall back to a
 * fixed name when the item has no icon file, and a drag answers drop type 0 without touching its
 * output arguments.
 */
#include "libraries/managed/ToolingUI_MemberViewCloudLibraryFolderItem.hxx"

#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryUtils.hxx"
#include "libraries/managed/ToolingUI_MemberViewCloudLibraryProjectItem.hxx"

#include <kvhost/core/sm.hxx>

namespace ZEV::ToolingUI {

char* MemberViewCloudLibraryFolderItem::AskItemText(ZEV::NAV_column* column) {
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

ZEV::UString MemberViewCloudLibraryFolderItem::GetIconName() {
    const std::string icon = GetIconFile();
    return icon.empty() ? ZEV::UString("folder") : ZEV::UString(icon);
}

char* MemberViewCloudLibraryFolderItem::GetPaletteImage(int size) { return KRUNAV_get_palette_image_for_folder(size); }

DDM_droptype_t MemberViewCloudLibraryFolderItem::OnDragStart(MemberView_cell_t, int*, char***, int**, void***) {
    return static_cast<DDM_droptype_t>(0);
}

bool MemberViewCloudLibraryFolderItem::ApplyFilter() { return false; }

ZEV::UString MemberViewCloudLibraryFolderItem::GetDxFolderPath(MemberViewCloudLibraryFolderItem* folder) {
    std::string path;
    // Climbs from the folder towards the top and puts each name in front of what is already there,
    // so folder B inside A gives ":A:B". The walk ends at the first parent that is not a cloud
    // folder, and the limit of 4096 steps ends it even if the parents form a ring.
    ZEV::OM::Object* at = folder;
    for (int guard = 0; at && guard < 4096 && ZEV::OM::OM_valid_pointer(at) &&
                        ZEV::OM::IsSubClass<MemberViewCloudLibraryFolderItem>(at);
         ++guard) {
        auto* item = static_cast<MemberViewCloudLibraryFolderItem*>(at);
        path = ":" + item->GetDescriptiveName().str() + path;
        at = item->GetParent();
    }
    return ZEV::UString(path);
}

ZEV::UString MemberViewCloudLibraryProjectItem::GetIconName() {
    const std::string icon = GetIconFile();
    return icon.empty() ? ZEV::UString("project") : ZEV::UString(icon);
}

const char* MemberViewCloudLibraryProjectItem::GetPaletteTitle() { return "Project"; }

char* MemberViewCloudLibraryProjectItem::GetPaletteImage(int) { return SM_string_copy("project"); }

}  // namespace ZEV::ToolingUI
