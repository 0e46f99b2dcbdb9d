// What the navigator core uses of the cloud library and the preview images of the
// managed libraries. The host of this build has no cloud file service and no image
// reader: nothing is downloaded and no image is converted.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

#include <vector>

namespace ZEV::ToolingUI {
class MemberViewItem;
}

// Whether an object referencing the object is a cloud-library member item; false for null.
bool KRUNAV_IsCloudItem(ZEV::OM::Object* object);
// Downloads the missing preview images of the cloud members among the items.
void RefreshCloudPreviewImages(std::vector<ZEV::ToolingUI::MemberViewItem*> items);
// A new empty text (persistent allocation; the caller frees it with SM_free).
char* KRUNAV_get_palette_image_for_folder(int folderType);
// Converts a preview image to a bitmap and points image at it. Without an image
// reader the image is left as it is (the caller keeps an existing file).
void KRUNAV_convert_png_file(ZEV::UString& image);
void KRUNAV_convert_png_file(ZEV::UString& image, ZEV::UString directory);
