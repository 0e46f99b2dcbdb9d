/*
 * Reads image files into packed 8-bit RGB and writes such buffers back as BMP or PNG.
 * IMAGE_IO_read_file loads the whole file, picks a decoder by its leading bytes and not by its
 * name, and hands the caller an image to release with IMAGE_IO_free. IMAGE_IO_write_file checks
 * the buffer, then has an encoder fill a temporary file that WriteWhole renames over the target.
 * The JPEG decoder also serves UI_PREV_read_preview_image, which loads the .jpg lying beside a
 * part.
 */
#include <kvhost/files/imageio.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/files/cfi.hxx>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <jpeglib.h>
#include <png.h>
#include <stb/stb_image.h>

namespace {
// Counts the renames that succeeded in WriteWhole; failed writes and direct calls of
// BMP_write_image_buffer do not change it.
int g_writes = 0;

bool IsPng(const std::vector<unsigned char>& b) { return b.size() >= 8 && png_sig_cmp(b.data(), 0, 8) == 0; }
bool IsJpeg(const std::vector<unsigned char>& b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

// PNG by libpng: alpha is laid over white, as the host's icons show it.
bool DecodePng(const std::vector<unsigned char>& bytes, IMAGE_IO_image_s* out, std::string* why) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        *why = image.message;
        return false;
    }
    // Set between the two libpng calls: the first fills in the file's own format, and this
    // replaces it, so the size below is 3 bytes a pixel. A 10 x 4 image needs 120 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    png_color white{255, 255, 255};
    if (!png_image_finish_read(&image, &white, rgb.data(), 0, nullptr)) {
        *why = image.message;
        png_image_free(&image);
        return false;
    }
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->rgb = std::move(rgb);
    return true;
}

// BMP, GIF and TGA, which neither libpng nor libjpeg reads.
bool DecodeOther(const std::vector<unsigned char>& bytes, IMAGE_IO_image_s* out, std::string* why) {
    // stb_image takes the length as an int, so a longer buffer is refused before the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        *why = "too large";
        return false;
    }
    int width = 0, height = 0, channels = 0;
    // The last argument forces 3 channels, so the copy below can count on width * height * 3
    // bytes; channels receives the file's own count and is not used.
    unsigned char* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 3);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        *why = reason ? reason : "not an image";
        return false;
    }
    out->width = width;
    out->height = height;
    out->rgb.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    stbi_image_free(pixels);
    return true;
}

// Written whole beside the target first: a reader never sees half an image.
template <typename Write>
int WriteWhole(const char* path, Write write) {
    const std::string temporary = std::string(path) + ".part";
    // write gets the temporary name and tells whether the file is complete. On failure the
    // leftover is removed and a file already at path stays untouched.
    if (!write(temporary)) {
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        return EIO;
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
}  // namespace

int IMAGE_IO_read_file(const char* path, int, IMAGE_IO_image_s** image) {
    // Cleared before the checks, so that an error return leaves the caller with null and not a
    // stale pointer.
    if (image) *image = nullptr;
    if (!path || !*path || !image) return EINVAL;
    std::ifstream in(path, std::ios::binary);
    if (!in) return ENOENT;
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto* read = new IMAGE_IO_image_s;
    std::string why;
    bool ok = false;
    // An empty file matches neither signature and ends in DecodeOther. JPEG_convert_to_rgb logs
    // its own message, so why stays empty for a JPEG and the log line below ends without a reason.
    if (IsPng(bytes)) ok = DecodePng(bytes, read, &why);
    else if (IsJpeg(bytes)) ok = JPEG_convert_to_rgb(bytes.data(), bytes.size(), &read->rgb, &read->width, &read->height) == 0;
    else ok = DecodeOther(bytes, read, &why);
    if (!ok || read->width <= 0 || read->height <= 0) {
        ERROR_lprintf("image %s cannot be read%s%s\n", path, why.empty() ? "" : ": ", why.c_str());
        delete read;
        return EILSEQ;
    }
    *image = read;
    return 0;
}

int IMAGE_IO_write_file(const char* path, int fileType, const IMAGE_IO_image_s* image) {
    // libpng is given no buffer length, so the size must be proved here: 100 x 50 needs at least
    // 15000 bytes. A longer buffer is accepted.
    if (!path || !*path || !image || image->width <= 0 || image->height <= 0 ||
        image->rgb.size() < static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 3)
        return EINVAL;
    if (fileType == CFI_TYPE_BITMAP)
        return WriteWhole(path, [image](const std::string& file) {
            return BMP_write_image_buffer(file.c_str(), image->rgb, image->width, image->height) == 0;
        });
    if (fileType == CFI_TYPE_PNG)
        return WriteWhole(path, [image](const std::string& file) {
            png_image out{};
            out.version = PNG_IMAGE_VERSION;
            out.width = static_cast<png_uint_32>(image->width);
            out.height = static_cast<png_uint_32>(image->height);
            out.format = PNG_FORMAT_RGB;
            // The row stride of 0 tells libpng that rows follow each other without padding.
            const bool written = png_image_write_to_file(&out, file.c_str(), 0, image->rgb.data(), 0, nullptr) != 0;
            if (!written) ERROR_lprintf("image %s cannot be written: %s\n", file.c_str(), out.message);
            png_image_free(&out);
            return written;
        });
    return ENOTSUP;
}

void IMAGE_IO_free(IMAGE_IO_image_s* image) { delete image; }

std::string CFI_ask_temp_directory() {
    const std::filesystem::path dir = std::filesystem::path(kvhost::settings::HomeDir()) / "tmp";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A failure is only logged; the path is returned either way.
    if (ec) ERROR_lprintf("temporary directory %s: %s\n", dir.c_str(), ec.message().c_str());
    return dir.string();
}

namespace kvhost::imageio {
int Writes() { return g_writes; }
void Reset() { g_writes = 0; }
}  // namespace kvhost::imageio

// ---- JPEG and BMP

namespace {
// base must stay the first member: libjpeg hands back a pointer to it, which JpegFail casts to the
// whole JpegError to reach jump.
struct JpegError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};
// Takes the place of libjpeg's default handler, which exits the process. libjpeg does not expect
// error_exit to return, so this jumps back to the setjmp in JPEG_convert_to_rgb.
[[noreturn]] void JpegFail(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    ERROR_lprintf("JPEG_convert_to_rgb: %s\n", text);
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
void Put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, unsigned long v) {
    Put16(out, static_cast<unsigned>(v & 0xFFFF));
    Put16(out, static_cast<unsigned>((v >> 16) & 0xFFFF));
}
}  // namespace

int JPEG_convert_to_rgb(const unsigned char* bytes, std::size_t size, std::vector<unsigned char>* rgb, int* width,
                        int* height) {
    // Returns 0 on success and 1 on failure. The three outputs are assigned only after the last
    // row is decoded.
    if (!bytes || size == 0 || !rgb || !width || !height) return 1;
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = JpegFail;
    std::vector<unsigned char> out;
    // Set before the first decoder call, because any of them may fail and land here. info starts
    // zeroed, so it can be destroyed however far the work got.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return 1;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Must follow jpeg_read_header, which chooses a default colour space, and precede
    // jpeg_start_decompress, which acts on the choice and computes the output size used below.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * 3;
    out.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    *width = static_cast<int>(info.output_width);
    *height = static_cast<int>(info.output_height);
    jpeg_destroy_decompress(&info);
    *rgb = std::move(out);
    return 0;
}

int BMP_write_image_buffer(const char* path, const std::vector<unsigned char>& rgb, int width, int height) {
    if (!path || width <= 0 || height <= 0 ||
        rgb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
        return 1;
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, stored as 16,
    // while a width of 4 gives 12 and stays 12.
    const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
    const std::size_t pixels = row * static_cast<std::size_t>(height);
    std::string out = "BM";
    // The pixels start at 54, after a 14-byte file header and a 40-byte info header.
    Put32(out, 54 + pixels);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<unsigned long>(width));
    Put32(out, static_cast<unsigned long>(height));
    Put16(out, 1);
    Put16(out, 24);
    for (int i = 0; i < 6; ++i) Put32(out, 0);
    // A positive height means the bottom row comes first, so the rows are walked backwards. Each
    // pixel is stored blue, green, red, hence the swapped indexes.
    for (int y = height - 1; y >= 0; --y) {
        const unsigned char* src = rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
        std::string line(row, '\0');
        for (int x = 0; x < width; ++x) {
            line[static_cast<std::size_t>(x) * 3] = static_cast<char>(src[x * 3 + 2]);
            line[static_cast<std::size_t>(x) * 3 + 1] = static_cast<char>(src[x * 3 + 1]);
            line[static_cast<std::size_t>(x) * 3 + 2] = static_cast<char>(src[x * 3]);
        }
        out += line;
    }
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return 1;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose comes first so that the file is closed after a short write too; it also flushes, so a
    // late write error shows up here.
    return std::fclose(f) == 0 && ok ? 0 : 1;
}

int UI_PREV_read_preview_image(const char* part, const char* /*imageName*/, std::vector<unsigned char>* rgb,
                               int* width, int* height) {
    if (!part) return 1;
    std::string file = part;
    const std::size_t dot = file.find_last_of('.');
    const std::size_t slash = file.find_last_of('/');
    // A dot counts as an extension only after the last slash: "x/part.abc" becomes "x/part.jpg",
    // but "a.b/part" becomes "a.b/part.jpg".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) file.erase(dot);
    file += ".jpg";
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return 1;
    std::vector<unsigned char> bytes;
    unsigned char buf[8192];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    return JPEG_convert_to_rgb(bytes.data(), bytes.size(), rgb, width, height);
}
