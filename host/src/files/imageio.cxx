#include <kvhost/files/imageio.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
int g_writes = 0;
}  // namespace

int IMAGE_IO_read_file(const char* path, int, IMAGE_IO_image_s** image) {
    if (image) *image = nullptr;
    if (!path || !*path || !image) return EINVAL;
    std::ifstream in(path, std::ios::binary);
    if (!in) return ENOENT;
    auto* read = new IMAGE_IO_image_s;
    read->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    *image = read;
    return 0;
}

int IMAGE_IO_write_file(const char* path, int, const IMAGE_IO_image_s* image) {
    if (!path || !*path || !image) return EINVAL;
    // Written whole beside the target first: a reader never sees half an image.
    const std::string temporary = std::string(path) + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image->bytes.data()), static_cast<std::streamsize>(image->bytes.size()));
        if (!out.flush()) {
            std::error_code ec;
            std::filesystem::remove(temporary, ec);
            return EIO;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return EIO;
    }
    ++g_writes;
    return 0;
}

void IMAGE_IO_free(IMAGE_IO_image_s* image) { delete image; }

std::string CFI_ask_temp_directory() {
    const std::filesystem::path dir = std::filesystem::path(kvhost::settings::HomeDir()) / "tmp";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) ERROR_lprintf("temporary directory %s: %s\n", dir.c_str(), ec.message().c_str());
    return dir.string();
}

namespace kvhost::imageio {
int Writes() { return g_writes; }
void Reset() { g_writes = 0; }
}  // namespace kvhost::imageio
