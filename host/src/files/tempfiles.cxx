#include <kvhost/files/tempfiles.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/files/imageio.hxx>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace {
std::mutex g_mu;
std::string g_dir;
std::atomic<unsigned long> g_serial{0};
}  // namespace

std::string CFI_ask_private_temp_directory() {
    std::lock_guard lock(g_mu);
    if (!g_dir.empty() && CFI_is_directory(g_dir.c_str())) return g_dir;
    std::string pattern = CFI_ask_temp_directory() + "/private-" + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        ERROR_lprintf_ts("Temporary files: cannot make a private folder in %s\n", CFI_ask_temp_directory().c_str());
        return std::string();
    }
    g_dir = pattern;
    return g_dir;
}

std::string CFI_ask_new_temp_filespec(int type) {
    const std::string dir = CFI_ask_private_temp_directory();
    if (dir.empty()) return std::string();
    std::string extension;
    std::string withExt;
    if (CFI_add_extension("x", type, &withExt) == 0) extension = withExt.substr(1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = dir + "/t" + std::to_string(g_serial.fetch_add(1)) + extension;
        const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        if (fd >= 0) {
            close(fd);
            return path;
        }
    }
    ERROR_lprintf_ts("Temporary files: no new file in %s\n", dir.c_str());
    return std::string();
}
