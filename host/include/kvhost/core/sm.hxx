// Host allocator: plain results handed across the boundary are allocated here
// and freed by the receiver with SM_free.
#pragma once
#include <cstddef>
#include <string>

void* SM_alloc(std::size_t size);                  // never null; size 0 gives a 1-byte block
void* SM_realloc(void* ptr, std::size_t size);     // null ptr allocates; an unknown ptr answers null
void SM_free(void* ptr);                           // null is a no-op; an unknown ptr is not passed to free()
char* SM_string_copy(const char* text);            // null stays null
char* SM_string_copy_persistent(const char* text); // outlives the current operation
// A new text printed from the format (printf rules); the receiver frees it.
char* SM_sprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace kvhost::sm {
// Tracking mode: tests switch it on to see leaks and double frees.
void SetTracking(bool on);
bool IsTracking();
std::size_t LiveBlocks();            // blocks allocated while tracking and not yet freed (persistent copies excluded)
std::size_t DoubleFrees();           // frees of blocks already freed (or never allocated) while tracking
std::string Report();                // one line per live block
void ResetTracking();                // forget everything counted so far

std::size_t PersistentBlocks();      // live persistent copies made while tracking
std::size_t UnknownFrees();          // frees of unknown pointers in this process, tracking or not (never freed)
}
