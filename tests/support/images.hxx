// Small real pictures for tests: one colour, written through the host's image
// writer, and the colour read back from a converted file.
#pragma once
#include <kvhost/files/cfi.hxx>
#include <kvhost/files/imageio.hxx>

#include <array>
#include <filesystem>
#include <string>

namespace kvtest {

// A width x height picture of one colour as a file of the host file type (BMP or
// PNG); true when written. It counts as one of the host's writes.
inline bool WritePicture(const std::filesystem::path& path, int fileType, std::array<unsigned char, 3> colour,
                         int width = 3, int height = 2) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    IMAGE_IO_image_s image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i) image.rgb.insert(image.rgb.end(), colour.begin(), colour.end());
    return IMAGE_IO_write_file(path.string().c_str(), fileType, &image) == 0;
}

// The size and the colour of the first pixel of a picture file; all -1 when it is no picture.
struct PictureInfo {
    int width = -1, height = -1;
    std::array<int, 3> first{-1, -1, -1};
};
inline PictureInfo ReadPicture(const std::string& path) {
    PictureInfo info;
    IMAGE_IO_image_s* image = nullptr;
    if (IMAGE_IO_read_file(path.c_str(), 0, &image) != 0) return info;
    info.width = image->width;
    info.height = image->height;
    info.first = {image->rgb[0], image->rgb[1], image->rgb[2]};
    IMAGE_IO_free(image);
    return info;
}

}  // namespace kvtest
