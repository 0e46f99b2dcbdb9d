// What the navigator core uses of the cloud library, the operations its nodes and
// items share, and the preview images of the managed libraries.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

#include <vector>

#include <string>

namespace ZEV::ToolingUI {
class MemberViewItem;
class MemberViewCloudLibraryFolderItem;
class MemberViewCloudLibraryProjectItem;

// One child record of a cloud folder listing: each key only when it has its type.
struct CloudChildJson {
    bool isFolder = false;
    ZEV::UString name, urn, preview, reuseType, datasets;
    bool hasSubFolders = false;
    bool hasDatasets = false;
};
// False for a text whose root is no JSON object.
bool ParseCloudChildJson(const std::string& text, CloudChildJson* out);

// The root-most item through the parent links (the item itself without a parent).
MemberViewItem* FindTopCloudItem(MemberViewItem* item);
// The item itself when it is a project, else its nearest project ancestor, else null.
MemberViewCloudLibraryProjectItem* FindNearestCloudProject(MemberViewItem* item);
// A cloud object's local folder: its cloud folder parent's path id; else the temporary directory.
ZEV::UString GetNativeFolderOfCloudItem(MemberViewItem* item);
// Creates the directory when it does not exist; false when it is not there afterwards.
bool EnsureCloudDirectory(const ZEV::UString& path);
// Whether a name from the cloud is one plain path component: not "", ".", "..",
// absolute or holding a separator. A refused name is logged with what it was for.
bool IsPlainCloudName(const std::string& name, const char* what);
// Whether the path lies inside the local folder of the item's cloud root, or inside
// the temporary directory (lexically, after normalising); logs a refusal.
bool IsInsideCloudMirror(MemberViewItem* item, const std::string& path);
}  // namespace ZEV::ToolingUI

// The library id of the nearest cloud project of the item; empty without one.
ZEV::UString Tooling_GetCollabContainterId(ZEV::ToolingUI::MemberViewItem* item);

// Whether an object referencing the object is a cloud-library member item; false for null.
bool KRUNAV_IsCloudItem(ZEV::OM::Object* object);
// A new empty text (persistent allocation; the caller frees it with SM_free).
char* KRUNAV_get_palette_image_for_folder(int folderType);
// Converts an image (".png", ".jpg", ".gif", ".tif", ".tiff", ".jpeg", ".tga") to a
// bitmap of its base name in the directory (none given, or one that may not be
// written: the host's temporary directory) and points image at it, also when the
// write failed; a bitmap there that is not older than the image is kept. An image
// that cannot be read, and other files, leave image as it is.
void KRUNAV_convert_png_file(ZEV::UString& image);
void KRUNAV_convert_png_file(ZEV::UString& image, ZEV::UString directory);
