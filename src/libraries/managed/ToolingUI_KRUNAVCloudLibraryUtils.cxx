#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryUtils.hxx"

#include "libraries/managed/ToolingUI_MemberViewCloudLibraryItem.hxx"

#include <kvhost/core/sm.hxx>

bool KRUNAV_IsCloudItem(ZEV::OM::Object* object) {
    if (!object || !ZEV::OM::OM_valid_pointer(object)) return false;
    for (ZEV::OM::Object* top : ZEV::OM::OM_ask_referencing_top_objects(object))
        if (ZEV::OM::IsSubClass<ZEV::ToolingUI::MemberViewCloudLibraryItem>(top)) return true;
    return false;
}

// No cloud file service: there is nothing to download the images from.
void RefreshCloudPreviewImages(std::vector<ZEV::ToolingUI::MemberViewItem*> /*items*/) {}

char* KRUNAV_get_palette_image_for_folder(int /*folderType*/) { return SM_string_copy_persistent(""); }

void KRUNAV_convert_png_file(ZEV::UString& /*image*/) {}

void KRUNAV_convert_png_file(ZEV::UString& /*image*/, ZEV::UString /*directory*/) {}
