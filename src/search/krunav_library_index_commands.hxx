// Entry points of the host shell's library-management commands that reach the whole
// index (looked up by name): Create Index of named libraries, and renaming a library
// as the library-management dialog does.
#pragma once

extern "C" {
// What these commands answer instead of success.
enum KRUNAV_library_command_status {
    KRUNAV_LIBRARY_OK = 0,
    KRUNAV_LIBRARY_UNKNOWN = -1,        // no library of that name is listed (*name tells which)
    KRUNAV_LIBRARY_NO_UPDATES = -2,     // no server answers, or updates cannot reach it
    KRUNAV_LIBRARY_NAME_TAKEN = -3,     // a library of the new name is listed already
    KRUNAV_LIBRARY_NOT_WRITTEN = -4,    // the library entries could not be written (see the log)
    KRUNAV_LIBRARY_NO_NAVIGATOR = -5,   // the navigator was never built
};
// Builds the index of the libraries of the names (their paths, library types and data
// types from their root entries) as Create Index does; *report (SM_alloc) gets one
// "NAME\tN\n" line per library, N the documents the index holds of it afterwards.
// An unknown name builds nothing (*report is that name).
int KRUNAV_index_command_build(int count, const char* const* names, char** report);
// Renames the library's root entry, then its index documents and key attributes.
int KRUNAV_library_command_rename(const char* oldName, const char* newName);
}
