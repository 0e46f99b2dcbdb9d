// The host's image files: reading an image into memory and writing it in another
// file type, and the host's temporary directory where converted images go.
//
// Images are decoded to 8-bit RGB: PNG by libpng (alpha laid over white), JPEG by
// libjpeg, BMP, GIF and TGA by stb_image; the file's content decides, not its
// name. They are written as BMP or PNG. Every write is counted, for tests.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct IMAGE_IO_image_s {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;   // rows top first, 3 bytes a pixel
};

// Reads the image file (the format argument is the host's and ignored); 0 and
// *image (free it with IMAGE_IO_free) on success, else an errno value (*image
// null): ENOENT for a missing file, EILSEQ for one that is no image read here
// (TIFF among them), with a log line.
int IMAGE_IO_read_file(const char* path, int format, IMAGE_IO_image_s** image);
// Writes the image as a file of the host file type (147 BMP, 53 PNG; ENOTSUP for
// others), whole or not at all; 0 on success, else an errno value.
int IMAGE_IO_write_file(const char* path, int fileType, const IMAGE_IO_image_s* image);
void IMAGE_IO_free(IMAGE_IO_image_s* image);

// The host's temporary directory for this user ($KVHOST_HOME/tmp), made on first ask.
std::string CFI_ask_temp_directory();

// JPEG bytes decoded into 8-bit RGB rows (top row first); 0 on success, else 1
// with one log line (nothing is read past size).
int JPEG_convert_to_rgb(const unsigned char* bytes, std::size_t size, std::vector<unsigned char>* rgb, int* width,
                        int* height);
// Writes 8-bit RGB rows (top row first) as a 24-bit BMP file; 0 on success.
int BMP_write_image_buffer(const char* path, const std::vector<unsigned char>& rgb, int width, int height);
// The preview picture of a part: the JPEG file beside it with the part's name and
// ".jpg" (the image name is the part's own place for it, kept for the callers),
// decoded to RGB; 0 on success, else 1.
int UI_PREV_read_preview_image(const char* part, const char* imageName, std::vector<unsigned char>* rgb, int* width,
                               int* height);

namespace kvhost::imageio {
int Writes();
void Reset();
}  // namespace kvhost::imageio
