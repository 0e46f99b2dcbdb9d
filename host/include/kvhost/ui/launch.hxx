// Opening a file with its application and a web page in the browser. Headless:
// nothing is started; the host records what it was asked to open.
#pragma once
#include <string>
#include <vector>

// Opens the file with the application of its kind (verb "open"). 0 when the file
// exists and was handed over, else -1 (nothing recorded).
int SYSS_ShellExecute_open(const char* path);
// Shows a folder in the file browser (verb "explore"); recorded, never run. 0 when
// the folder exists, else -1.
int SYSS_ShellExecute_explore(const char* folder);
// Shows the address in the web browser; a null or empty address is ignored.
void HELP_launch_browser(const char* url);

namespace kvhost::launch {
std::vector<std::string> OpenedFiles();
std::vector<std::string> BrowsedUrls();
std::vector<std::string> ExploredFolders();
void Reset();
}  // namespace kvhost::launch
