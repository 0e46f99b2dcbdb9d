// The host's shell-link service: reads Windows shortcut files (".lnk", the Shell
// Link binary format) and writes minimal ones. A shortcut is outside input, so the
// reader checks every size and offset against the bytes it has and answers nothing
// for a file it cannot read as a shortcut.
//
// Targets are answered with "\" turned into "/"; a relative target is resolved
// against the shortcut's folder. A target in the form of another machine
// ("C:\...", "\\server\share\...") is answered as it is written and reported as
// not found: it cannot name a file here (the file services agree, see cfi.hxx).
// Strings that are not UTF-16 are read as this machine's locale text (UTF-8).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kvhost::shelllink {

// LinkFlags bits the service reads or writes.
inline constexpr std::uint32_t kHasLinkTargetIDList = 0x1;
inline constexpr std::uint32_t kHasLinkInfo = 0x2;
inline constexpr std::uint32_t kHasName = 0x4;
inline constexpr std::uint32_t kHasRelativePath = 0x8;
inline constexpr std::uint32_t kHasWorkingDir = 0x10;
inline constexpr std::uint32_t kHasArguments = 0x20;
inline constexpr std::uint32_t kHasIconLocation = 0x40;
inline constexpr std::uint32_t kIsUnicode = 0x80;
inline constexpr std::uint32_t kForceNoLinkInfo = 0x100;

// What a shortcut file holds, strings as UTF-8 and as written (separators unchanged).
struct Link {
    std::uint32_t flags = 0;
    std::uint32_t fileAttributes = 0;   // 0x10: the target is a directory
    std::string localBasePath;          // LinkInfo (its Unicode form when present)
    std::string commonPathSuffix;
    std::string netName;                // LinkInfo's network share, when there is one
    std::string name, relativePath, workingDir, arguments, iconLocation;
};

// Reads the bytes of a shortcut; nullopt with *error (when given) saying what is
// wrong for bytes that are not a shell link or are cut short.
std::optional<Link> Parse(std::span<const unsigned char> bytes, std::string* error = nullptr);

struct Target {
    std::string path;      // empty when the shortcut names no target
    bool exists = false;   // path names a file or directory on this machine
    bool foreign = false;  // path is in the form of another machine
};
// The target of a Link read from a shortcut in folder linkDir. Of the relative
// path, the LinkInfo path and the network path the first that exists wins; else
// the first that could be on this machine; else the first foreign one.
Target TargetOf(const Link& link, const std::string& linkDir);

// Reads and resolves a shortcut file. A file that cannot be read, is not a
// shortcut or names no target answers an empty path with one log line.
Target Resolve(const std::string& linkFile);
// Resolve(linkFile).path.
std::string ResolvePath(const std::string& linkFile);

// A minimal shortcut to target ("/" separators, written as "\"): a relative target
// is stored as the relative path only (it stays valid when the tree moves); an
// absolute one as the LinkInfo local base path (ANSI and Unicode). unicode writes
// the string data as UTF-16, otherwise as locale bytes. directory sets the target's
// directory attribute.
struct LinkSpec {
    std::string target;
    bool directory = true;
    bool unicode = true;
};
std::vector<unsigned char> Build(const LinkSpec& spec);
// Writes Build(spec) to linkFile (replacing it whole); false with *error when it cannot.
bool Write(const std::string& linkFile, const LinkSpec& spec, std::string* error = nullptr);

}  // namespace kvhost::shelllink
