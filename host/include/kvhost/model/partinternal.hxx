// Internal folders of a part file: the part document's optional member "internal",
// an object from a folder name (such as "images/preview") to the name of a file
// beside the part that holds the folder's data.
#pragma once
#include <string>

// Opens the folder of the part file in the mode (only "R", read-only, is known) and
// reads its data. False when the part cannot be read, has no such folder, names a
// file that is not one plain name beside the part, or that file cannot be read.
bool PART_read_internal_folder(const char* partFile, const char* folder, const char* mode, std::string* data);
