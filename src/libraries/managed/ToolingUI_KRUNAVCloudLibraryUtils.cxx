#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryUtils.hxx"

#include "libraries/managed/ToolingUI_MemberViewCloudLibraryItem.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/files/imageio.hxx>

#include <filesystem>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>

bool KRUNAV_IsCloudItem(ZEV::OM::Object* object) {
    if (!object || !ZEV::OM::OM_valid_pointer(object)) return false;
    for (ZEV::OM::Object* top : ZEV::OM::OM_ask_referencing_top_objects(object))
        if (ZEV::OM::IsSubClass<ZEV::ToolingUI::MemberViewCloudLibraryItem>(top)) return true;
    return false;
}

// No cloud file service: there is nothing to download the images from.
void RefreshCloudPreviewImages(std::vector<ZEV::ToolingUI::MemberViewItem*> /*items*/) {}

char* KRUNAV_get_palette_image_for_folder(int /*folderType*/) { return SM_string_copy_persistent(""); }

namespace {
bool IsConvertible(int type) {
    switch (type) {
    case CFI_TYPE_PNG: case CFI_TYPE_JPG: case CFI_TYPE_GIF: case CFI_TYPE_TIF: case CFI_TYPE_TIFF:
    case CFI_TYPE_JPEG: case CFI_TYPE_TGA:
        return true;
    default:
        return false;
    }
}
}  // namespace

void KRUNAV_convert_png_file(ZEV::UString& image) { KRUNAV_convert_png_file(image, ZEV::UString()); }

void KRUNAV_convert_png_file(ZEV::UString& image, ZEV::UString directory) {
    const std::string source = image.GetLocaleText();
    int type = CFI_TYPE_UNKNOWN;
    if (source.empty() || CFI_get_file_type(source.c_str(), &type) != 0 || !IsConvertible(type)) return;
    std::string folder = directory.GetLocaleText();
    std::string base = CFI_get_simple_name(source.c_str(), type);
    // A folder that may not be written (a read-only library) takes no bitmap: the
    // temporary directory does.
    if (!folder.empty() && !CFI_is_access_permitted(folder.c_str(), 2)) folder.clear();
    if (folder.empty()) folder = CFI_ask_temp_directory();
    // In a folder shared by images of many folders (two "icon.png" of two classes)
    // the bitmap's name carries the image's own path.
    std::error_code same;
    if (!std::filesystem::equivalent(std::filesystem::path(source).parent_path(), folder, same)) {
        std::ostringstream unique;
        unique << base << '_' << std::hex << std::setw(16) << std::setfill('0')
               << std::hash<std::string>{}(std::filesystem::absolute(source).lexically_normal().string());
        base = unique.str();
    }
    std::string target;
    if (CFI_merge_filespec(folder.c_str(), base.c_str(), CFI_TYPE_BITMAP, &target) != 0) return;
    // A bitmap older than its image is made again: the image was changed since.
    std::error_code ec;
    const bool fresh = CFI_ask_file_exist(target.c_str()) == 0 &&
                       std::filesystem::last_write_time(target, ec) >= std::filesystem::last_write_time(source, ec) && !ec;
    if (!fresh) {
        IMAGE_IO_image_s* read = nullptr;
        if (IMAGE_IO_read_file(source.c_str(), 0, &read) == 0) {
            if (const int r = IMAGE_IO_write_file(target.c_str(), CFI_TYPE_BITMAP, read); r != 0)
                ERROR_lprintf("Reuse Library: %s cannot be written: %s\n", target.c_str(), CFI_ask_error_text(r).c_str());
            IMAGE_IO_free(read);
        } else {
            // No bitmap was made: the image keeps its own path, not that of a file that is not there.
            ERROR_lprintf("Reuse Library: image %s cannot be read\n", source.c_str());
            return;
        }
    }
    image = ZEV::UString(target);
}
