// The host's image files: reading an image into memory and writing it in another
// file type, and the host's temporary directory where converted images go.
//
// The stand-in converts nothing: an image is the file's bytes, written back as they
// are under the new name. Every write is counted, for tests.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct IMAGE_IO_image_s {
    std::vector<unsigned char> bytes;
};

// Reads the image file (format 0: by its file type); 0 and *image (free it with
// IMAGE_IO_free) on success, else an errno value (*image null).
int IMAGE_IO_read_file(const char* path, int format, IMAGE_IO_image_s** image);
// Writes the image as a file of the host file type; 0 on success, else an errno value.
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
