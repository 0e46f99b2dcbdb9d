// File operations on a library member shared by the item kinds: open and display
// its part, and whether its part exists.
#pragma once

// Opens the part as the displayed part. In managed mode a member outside a native
// library names its part by an encoded name, decoded first. A null path does nothing.
void KRUNAV_open_and_display_part(const char* path, bool native);

// 0 when the server holds the part of that (decoded) name.
int KRUNAV_check_file_existence_in_DX(const char* partName);

// Does the part exist: on the server for a managed member (native false in managed
// mode), else on disk.
bool KRUNAV_check_part_exists(const char* path, bool native);
