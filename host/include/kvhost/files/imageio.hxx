// The host's image files: reading an image into memory and writing it in another
// file type, and the host's temporary directory where converted images go.
//
// The stand-in converts nothing: an image is the file's bytes, written back as they
// are under the new name. Every write is counted, for tests.
#pragma once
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

namespace kvhost::imageio {
int Writes();
void Reset();
}  // namespace kvhost::imageio
