#include <kvhost/ui/launch.hxx>

#include <kvhost/files/cfi.hxx>
#include <kvhost/core/error.hxx>

namespace {
std::vector<std::string> g_opened;
std::vector<std::string> g_browsed;
std::vector<std::string> g_explored;
}  // namespace

int SYSS_ShellExecute_open(const char* path) {
    if (!path || !CFI_is_file(path)) return -1;
    g_opened.emplace_back(path);
    ERROR_lprintf("open file: %s\n", path);
    return 0;
}

int SYSS_ShellExecute_explore(const char* folder) {
    if (!folder || !CFI_is_directory(folder)) return -1;
    g_explored.emplace_back(folder);
    ERROR_lprintf("explore folder: %s\n", folder);
    return 0;
}

void HELP_launch_browser(const char* url) {
    if (!url || !*url) return;
    g_browsed.emplace_back(url);
    ERROR_lprintf("launch browser: %s\n", url);
}

namespace kvhost::launch {
std::vector<std::string> OpenedFiles() { return g_opened; }
std::vector<std::string> BrowsedUrls() { return g_browsed; }
std::vector<std::string> ExploredFolders() { return g_explored; }
void Reset() {
    g_opened.clear();
    g_browsed.clear();
    g_explored.clear();
}
}  // namespace kvhost::launch
