// What the navigator core uses of the cloud library and the preview images of the
// managed libraries. The host of this build has no cloud file service: nothing is
// downloaded.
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
// Converts an image (".png", ".jpg", ".gif", ".tif", ".tiff", ".jpeg", ".tga") to a
// bitmap of its base name in the directory (none given, or one that may not be
// written: the host's temporary directory) and points image at it, also when the
// write failed; a bitmap there that is not older than the image is kept. An image
// that cannot be read, and other files, leave image as it is.
void KRUNAV_convert_png_file(ZEV::UString& image);
void KRUNAV_convert_png_file(ZEV::UString& image, ZEV::UString directory);
