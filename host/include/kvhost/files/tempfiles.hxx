// Private temporary files: a folder of this process's own inside the host's
// temporary directory (made once, mode 0700), and new files of unique names in it.
#pragma once
#include <string>

// The private folder; empty when it cannot be made.
std::string CFI_ask_private_temp_directory();
// A new empty file of a unique name with the extension of the file type (none for
// an unknown type) in the private folder, made exclusively; empty on failure.
std::string CFI_ask_new_temp_filespec(int type);
