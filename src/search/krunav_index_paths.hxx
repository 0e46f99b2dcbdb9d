// Paths that come from the index server are outside input: before the system opens
// or places anything they name, they are made plain (no "." or ".." left) and must
// lie inside the library they claim to belong to.
#pragma once
#include <string>

// The path with "/" and "\" as the host's separator, repeated separators and "."
// components dropped and each ".." taking away the component before it (a ".."
// at the top of a relative path stays; at the top of an absolute one it goes). A
// leading separator is kept; no trailing one is left.
std::string KRUNAV_normalise_index_path(const std::string& path);

// Whether path, once normalised, is the root or lies below it; a relative path is
// taken under an absolute root (under a relative one, a server library's, it is
// compared as it stands). *normalised (may be null) gets the normalised path. False
// for an empty root or path.
bool KRUNAV_index_path_lies_within(const std::string& root, const std::string& path, std::string* normalised);
