/*
 * Reads and writes Windows shell link files and turns their stored paths into local ones. Resolve
 * loads a file, Parse checks its sections and copies the strings into a Link, and TargetOf turns
 * those into candidate paths and picks one, looking on disk for it. In the other direction Write
 * takes the bytes from Build and puts them in place by a rename. Parsing goes through Bytes, whose
 * reads are bounds-checked, and a running offset ties the sections together, so each must be
 * passed over by its exact size even when its content is not wanted.
 */
#include <kvhost/files/shelllink.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/ustring.hxx>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace kvhost::shelllink {
namespace {

constexpr std::uint32_t kHeaderSize = 0x4C;
// LinkCLSID 00021401-0000-0000-C000-000000000046 as stored.
constexpr std::array<unsigned char, 16> kLinkClsid = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                      0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr std::uint32_t kVolumeIDAndLocalBasePath = 0x1;
constexpr std::uint32_t kCommonNetworkRelativeLinkAndPathSuffix = 0x2;
constexpr std::uint32_t kFileAttributeDirectory = 0x10;
constexpr std::uint32_t kFileAttributeArchive = 0x20;
// Resolve compares the file size with this before it allocates the buffer.
constexpr std::size_t kMaxLinkFile = 1 << 20;   // real shortcuts are a few KiB

// UTF-16LE code units to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string FromUtf16(const std::vector<char16_t>& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t u = units[i];
        // The i + 1 test comes before the look at the next unit, so a high surrogate at the very
        // end falls to the branch for unpaired ones.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra ++i
            // passes over the low half, which is used up here.
            kvhost::utf8::AppendCodePoint(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            kvhost::utf8::AppendCodePoint(out, 0xFFFD);
        } else {
            kvhost::utf8::AppendCodePoint(out, u);
        }
    }
    return out;
}

// UTF-8 (ill-formed bytes replaced first) to UTF-16 code units.
std::vector<char16_t> ToUtf16(std::string_view text) {
    // The loop below trusts each lead byte for the length and reads s[i + k] without a bounds
    // check, so it depends on well-formed input.
    const std::string s = kvhost::utf8::Sanitize(text);
    std::vector<char16_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        std::size_t n;
        if (c < 0x80) { cp = c; n = 1; }
        else if (c < 0xE0) { cp = c & 0x1F; n = 2; }
        else if (c < 0xF0) { cp = c & 0x0F; n = 3; }
        else { cp = c & 0x07; n = 4; }
        // Each continuation byte adds 6 bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            // The reverse of the pairing in FromUtf16: 0x1F600 leaves 0xF600, whose upper bits
            // give D83D and lower ten bits DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// Little-endian reads inside [0, size) of the bytes; every read is checked.
class Bytes {
public:
    // Holds a view and no copy, so the caller's bytes must outlive this object.
    explicit Bytes(std::span<const unsigned char> b) : m_b(b) {}
    std::size_t Size() const { return m_b.size(); }
    bool U16(std::size_t at, std::uint16_t* v) const {
        // at is compared with the size first, so the subtraction cannot wrap around. On failure *v
        // keeps its old value.
        if (at > m_b.size() || m_b.size() - at < 2) return false;
        *v = static_cast<std::uint16_t>(m_b[at] | (m_b[at + 1] << 8));
        return true;
    }
    bool U32(std::size_t at, std::uint32_t* v) const {
        if (at > m_b.size() || m_b.size() - at < 4) return false;
        *v = static_cast<std::uint32_t>(m_b[at]) | (static_cast<std::uint32_t>(m_b[at + 1]) << 8) |
             (static_cast<std::uint32_t>(m_b[at + 2]) << 16) | (static_cast<std::uint32_t>(m_b[at + 3]) << 24);
        return true;
    }
    // A NUL-terminated byte string starting at `at`, ending before `end`.
    bool CString(std::size_t at, std::size_t end, std::string* out) const {
        // An end beyond the data is cut back to it. If at is not below end, the loop does not run
        // and the result is false, as it is when no NUL turns up.
        end = std::min(end, m_b.size());
        for (std::size_t i = at; i < end; ++i)
            if (m_b[i] == 0) {
                *out = kvhost::utf8::Sanitize(
                    std::string_view(reinterpret_cast<const char*>(m_b.data() + at), i - at));
                return true;
            }
        return false;
    }
    // A NUL-terminated UTF-16LE string starting at `at`, ending before `end`.
    bool WString(std::size_t at, std::size_t end, std::string* out) const {
        end = std::min(end, m_b.size());
        std::vector<char16_t> units;
        // Testing i + 1 keeps both bytes of a unit inside the range; a single byte left over at
        // the end is ignored.
        for (std::size_t i = at; i + 1 < end; i += 2) {
            const char16_t u = static_cast<char16_t>(m_b[i] | (m_b[i + 1] << 8));
            if (u == 0) {
                *out = FromUtf16(units);
                return true;
            }
            units.push_back(u);
        }
        return false;
    }
    bool Equals(std::size_t at, std::span<const unsigned char> what) const {
        return at <= m_b.size() && m_b.size() - at >= what.size() &&
               std::equal(what.begin(), what.end(), m_b.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // A counted StringData string at *at (advanced past it).
    bool Counted(std::size_t* at, bool unicode, std::string* out) const {
        std::uint16_t count = 0;
        if (!U16(*at, &count)) return false;
        const std::size_t start = *at + 2;
        // The count is in characters, not bytes: 5 means 10 bytes when the strings are UTF-16 and
        // 5 otherwise.
        const std::size_t bytes = unicode ? 2u * count : count;
        if (start > m_b.size() || m_b.size() - start < bytes) return false;
        if (unicode) {
            std::vector<char16_t> units;
            for (std::size_t i = 0; i < count; ++i) {
                const char16_t u = static_cast<char16_t>(m_b[start + 2 * i] | (m_b[start + 2 * i + 1] << 8));
                // Only the text stops here. *at still moves past all the counted bytes, or the
                // next string would be read from the wrong place.
                if (u == 0) break;   // a path ends at its first NUL
                units.push_back(u);
            }
            *out = FromUtf16(units);
        } else {
            std::string_view s(reinterpret_cast<const char*>(m_b.data() + start), bytes);
            *out = kvhost::utf8::Sanitize(s.substr(0, s.find('\0')));
        }
        *at = start + bytes;
        return true;
    }

private:
    std::span<const unsigned char> m_b;
};

// Returns false in every case, so that a caller can store the message and leave in one statement;
// error may be null.
bool Fail(std::string* error, const char* what) {
    if (error) *error = what;
    return false;
}

// Reads the link information block at base. Offsets in the block count from base, except those
// inside the network link, which count from that structure's start. On success *size is the whole
// block's length, which Parse uses to step over it.
bool ParseLinkInfo(const Bytes& b, std::size_t base, Link* link, std::size_t* size, std::string* error) {
    std::uint32_t total = 0, header = 0, flags = 0, volumeOffset = 0, localOffset = 0, networkOffset = 0,
                  suffixOffset = 0;
    if (!b.U32(base, &total) || !b.U32(base + 4, &header) || !b.U32(base + 8, &flags) ||
        !b.U32(base + 12, &volumeOffset) || !b.U32(base + 16, &localOffset) ||
        !b.U32(base + 20, &networkOffset) || !b.U32(base + 24, &suffixOffset))
        return Fail(error, "the link information is cut short");
    // The reads above succeeded, so base lies inside the data and the subtraction cannot wrap.
    // Past this point total is a limit the other offsets can be held against.
    if (total < 0x1C || b.Size() - base < total) return Fail(error, "the link information runs past the file");
    // A header is either the short form of 0x1C bytes or at least 0x24, which adds the two offsets
    // of the Unicode strings.
    if (header != 0x1C && (header < 0x24 || header > total)) return Fail(error, "the link information header is malformed");
    const std::size_t end = base + total;
    std::uint32_t localUnicode = 0, suffixUnicode = 0;
    if (header >= 0x24 && (!b.U32(base + 28, &localUnicode) || !b.U32(base + 32, &suffixUnicode)))
        return Fail(error, "the link information header is cut short");
    // An offset must point behind the fixed 0x1C header bytes and before the end of the block.
    auto offsetOk = [&](std::uint32_t offset) { return offset >= 0x1C && offset < total; };
    if (flags & kVolumeIDAndLocalBasePath) {
        // Both offsets must be in range even if the Unicode path is taken below. The volume data
        // itself is not read.
        if (!offsetOk(volumeOffset) || !offsetOk(localOffset)) return Fail(error, "a link information offset is out of range");
        // The Unicode copy is preferred when the long header names one; an offset of 0 means there
        // is none.
        if (header >= 0x24 && localUnicode != 0) {
            if (!offsetOk(localUnicode) || !b.WString(base + localUnicode, end, &link->localBasePath))
                return Fail(error, "the local base path runs past the link information");
        } else if (!b.CString(base + localOffset, end, &link->localBasePath)) {
            return Fail(error, "the local base path runs past the link information");
        }
    }
    if (flags & kCommonNetworkRelativeLinkAndPathSuffix) {
        if (!offsetOk(networkOffset)) return Fail(error, "a link information offset is out of range");
        const std::size_t net = base + networkOffset;
        std::uint32_t netSize = 0, netNameOffset = 0;
        // net is below end because networkOffset passed offsetOk, so end - net cannot wrap. The
        // structure must hold its own 0x14 fixed bytes and fit in the block.
        if (!b.U32(net, &netSize) || !b.U32(net + 8, &netNameOffset) || netSize < 0x14 || netSize > end - net ||
            netNameOffset < 0x14 || netNameOffset >= netSize)
            return Fail(error, "the network link is malformed");
        std::uint32_t netNameUnicode = 0;
        // A name offset above 0x14 shows that there is room for the optional Unicode offset at
        // 0x14. If that offset is out of range, the byte string is used and the link is not
        // rejected.
        if (netNameOffset > 0x14 && b.U32(net + 0x14, &netNameUnicode) && netNameUnicode >= 0x14 &&
            netNameUnicode < netSize) {
            if (!b.WString(net + netNameUnicode, net + netSize, &link->netName))
                return Fail(error, "the network name runs past its structure");
        } else if (!b.CString(net + netNameOffset, net + netSize, &link->netName)) {
            return Fail(error, "the network name runs past its structure");
        }
    }
    // The suffix belongs to the local and the network form alike, so it is read once if either
    // flag is set.
    if (flags & (kVolumeIDAndLocalBasePath | kCommonNetworkRelativeLinkAndPathSuffix)) {
        if (header >= 0x24 && suffixUnicode != 0) {
            if (!offsetOk(suffixUnicode) || !b.WString(base + suffixUnicode, end, &link->commonPathSuffix))
                return Fail(error, "the path suffix runs past the link information");
        } else if (!offsetOk(suffixOffset) || !b.CString(base + suffixOffset, end, &link->commonPathSuffix)) {
            return Fail(error, "the path suffix runs past the link information");
        }
    }
    *size = total;
    return true;
}

std::string Slashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

std::string Backslashes(std::string s) {
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

// Works on the text alone, without following symbolic links: "x/b/.." becomes "x/", then "x". The
// size test keeps the root "/" from being stripped to nothing.
std::string Normal(const std::string& p) {
    std::string out = fs::path(p).lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out.empty() ? std::string(".") : out;
}

bool Exists(const std::string& p) {
    struct stat st;
    // stat follows symbolic links, so a dangling one counts as missing, as does a path that cannot
    // be reached for lack of permission.
    return stat(p.c_str(), &st) == 0;
}

void PutU16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
void PutU32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
}
// Overwrites four bytes that must already be there; Build uses it to fill in offsets it learns
// only later.
void SetU32(std::vector<unsigned char>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}
void PutUtf16z(std::vector<unsigned char>& out, const std::vector<char16_t>& units) {
    for (char16_t u : units) PutU16(out, u);
    PutU16(out, 0);
}

}  // namespace

// Returns nullopt on malformed input, with the reason in error if that is not null. The sections
// are taken in file order, with at pointing to the next one.
std::optional<Link> Parse(std::span<const unsigned char> bytes, std::string* error) {
    const Bytes b(bytes);
    std::uint32_t headerSize = 0;
    if (!b.U32(0, &headerSize) || b.Size() < kHeaderSize) {
        Fail(error, "the file is shorter than a shell link header");
        return std::nullopt;
    }
    if (headerSize != kHeaderSize || !b.Equals(4, kLinkClsid)) {
        Fail(error, "the file is not a shell link");
        return std::nullopt;
    }
    Link link;
    // These two reads cannot fail, because the file is known to hold the whole header.
    b.U32(0x14, &link.flags);
    b.U32(0x18, &link.fileAttributes);
    std::size_t at = kHeaderSize;
    if (link.flags & kHasLinkTargetIDList) {
        std::uint16_t idListSize = 0;
        // U16 succeeded, so at + 2 is within the file and the subtraction cannot wrap.
        if (!b.U16(at, &idListSize) || b.Size() - at - 2 < idListSize) {
            Fail(error, "the target id list runs past the file");
            return std::nullopt;
        }
        // The list is stepped over, not interpreted. With a size of 0x30, at goes from 0x4C to
        // 0x7E, the 2 bytes of the size field included.
        at += 2u + idListSize;
    }
    if (link.flags & kHasLinkInfo) {
        // Parsed into a separate Link, so that kForceNoLinkInfo can drop the paths while the block
        // is still checked and its size still added to at.
        Link info;
        std::size_t size = 0;
        if (!ParseLinkInfo(b, at, &info, &size, error)) return std::nullopt;
        if (!(link.flags & kForceNoLinkInfo)) {
            link.localBasePath = std::move(info.localBasePath);
            link.commonPathSuffix = std::move(info.commonPathSuffix);
            link.netName = std::move(info.netName);
        }
        at += size;
    }
    const bool unicode = link.flags & kIsUnicode;
    // The order is that of the file. A string is stored only if its flag is set, so nothing is
    // read or passed over for a clear flag.
    const std::pair<std::uint32_t, std::string*> strings[] = {
        {kHasName, &link.name},
        {kHasRelativePath, &link.relativePath},
        {kHasWorkingDir, &link.workingDir},
        {kHasArguments, &link.arguments},
        {kHasIconLocation, &link.iconLocation},
    };
    for (const auto& [flag, out] : strings) {
        if ((link.flags & flag) && !b.Counted(&at, unicode, out)) {
            Fail(error, "a string of the shortcut runs past the file");
            return std::nullopt;
        }
    }
    return link;
}

Target TargetOf(const Link& link, const std::string& linkDir) {
    std::vector<Target> candidates;
    auto add = [&](const std::string& written, bool relative) {
        if (written.empty()) return;
        Target t;
        // Tested on the path as written, before its separators are changed. Such a path is kept
        // unaltered and not looked for on disk.
        if (kvhost::cfi::IsForeignPath(written)) {
            t.path = written;
            t.foreign = true;
        } else {
            std::string p = Slashes(written);
            // With linkDir "/home/u/links", the stored "..\parts\a" ends up as "/home/u/parts/a".
            // If linkDir is empty, the path stays relative to the current directory.
            if (relative && p.front() != '/' && !linkDir.empty()) p = linkDir + "/" + p;
            t.path = Normal(p);
            t.exists = Exists(t.path);
        }
        candidates.push_back(std::move(t));
    };
    // The order of the add calls is the order of preference: relative path, local path, then
    // network path.
    add(link.relativePath, true);
    if (!link.localBasePath.empty()) {
        std::string full = link.localBasePath;
        // A separator is added only where the base path lacks one, so the suffix neither merges
        // with the last name nor gets a doubled separator.
        if (!link.commonPathSuffix.empty() && full.back() != '\\' && full.back() != '/') full += '\\';
        add(full + link.commonPathSuffix, false);
    }
    if (!link.netName.empty())
        add(link.commonPathSuffix.empty() ? link.netName : link.netName + "\\" + link.commonPathSuffix, false);
    // The first candidate that exists wins, then the first that is not foreign, then the first of
    // all. A result can thus have exists false; without candidates its path is empty.
    for (const Target& t : candidates)
        if (t.exists) return t;
    for (const Target& t : candidates)
        if (!t.foreign) return t;
    return candidates.empty() ? Target{} : candidates.front();
}

Target Resolve(const std::string& linkFile) {
    auto fail = [&](const std::string& why) {
        ERROR_lprintf(" Cannot resolve shortcut %s: %s.\n", linkFile.c_str(), why.c_str());
        return Target{};
    };
    std::error_code ec;
    const auto size = fs::file_size(linkFile, ec);
    if (ec) return fail(ec.message());
    if (size > kMaxLinkFile) return fail("the file is too large for a shell link");
    std::ifstream in(linkFile, std::ios::binary);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    // An empty file passes this read of 0 bytes and is turned down by Parse as too short.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return fail("the file cannot be read");
    std::string error;
    std::optional<Link> link = Parse(bytes, &error);
    if (!link) return fail(error);
    // For a bare file name this is empty, and TargetOf then leaves relative targets as they are.
    std::string dir = fs::path(linkFile).parent_path().string();
    Target t = TargetOf(*link, dir);
    if (t.path.empty()) return fail("the shortcut names no target path");
    return t;
}

// Gives an empty string when Resolve fails, since the Target returned then has no path.
std::string ResolvePath(const std::string& linkFile) { return Resolve(linkFile).path; }

// Returns the complete file image, or an empty vector if the target is empty or too long; Write
// reports that as an error.
std::vector<unsigned char> Build(const LinkSpec& spec) {
    if (spec.target.empty()) return {};
    const bool relative = spec.target.front() != '/';
    const std::string written = Backslashes(spec.target);
    const std::vector<char16_t> wide = ToUtf16(written);
    // The count before a relative path is a 16-bit field; absolute paths are held to the same
    // limit.
    if (wide.size() > 0xFFFF || written.size() > 0xFFFF) return {};

    std::vector<unsigned char> out;
    out.reserve(kHeaderSize);
    // A relative target is stored as a counted string, an absolute one in a link information
    // block, and the flag tells Parse which section follows.
    std::uint32_t flags = relative ? kHasRelativePath : kHasLinkInfo;
    if (spec.unicode) flags |= kIsUnicode;
    PutU32(out, kHeaderSize);
    out.insert(out.end(), kLinkClsid.begin(), kLinkClsid.end());
    PutU32(out, flags);
    PutU32(out, spec.directory ? kFileAttributeDirectory : kFileAttributeArchive);
    out.resize(out.size() + 24, 0);   // creation, access and write times
    PutU32(out, 0);                   // file size
    PutU32(out, 0);                   // icon index
    PutU32(out, 1);                   // show normally
    PutU16(out, 0);                   // hot key
    // 66 bytes are written by now, so this adds 10 zeros to reach 0x4C. The sections must start
    // exactly there.
    out.resize(kHeaderSize, 0);       // reserved

    if (!relative) {
        const std::size_t base = out.size();
        const std::uint32_t header = spec.unicode ? 0x24 : 0x1C;
        // Leaves the block's header zeroed for now; its fields are set once the positions of the
        // parts are known.
        out.resize(base + header, 0);
        const std::size_t volume = out.size() - base;
        // 16 bytes of fields plus the 1-byte empty label.
        PutU32(out, 0x11);   // VolumeIDSize
        PutU32(out, 3);      // a fixed drive
        PutU32(out, 0);      // serial number
        PutU32(out, 0x10);   // label offset
        out.push_back(0);    // empty label
        const std::size_t local = out.size() - base;
        const std::string ansi = kvhost::utf8::Sanitize(written);
        out.insert(out.end(), ansi.begin(), ansi.end());
        out.push_back(0);
        // The empty suffix still needs its NUL, because ParseLinkInfo reads a suffix whenever a
        // local path is present.
        const std::size_t suffix = out.size() - base;
        out.push_back(0);
        std::size_t localUnicode = 0, suffixUnicode = 0;
        if (spec.unicode) {
            localUnicode = out.size() - base;
            PutUtf16z(out, wide);
            suffixUnicode = out.size() - base;
            PutU16(out, 0);
        }
        // For the target "/a" without Unicode, the volume data is at 0x1C, the path at 0x2D, the
        // suffix at 0x30, and the total is 0x31.
        SetU32(out, base, static_cast<std::uint32_t>(out.size() - base));
        SetU32(out, base + 4, header);
        SetU32(out, base + 8, kVolumeIDAndLocalBasePath);
        SetU32(out, base + 12, static_cast<std::uint32_t>(volume));
        SetU32(out, base + 16, static_cast<std::uint32_t>(local));
        SetU32(out, base + 20, 0);
        SetU32(out, base + 24, static_cast<std::uint32_t>(suffix));
        if (spec.unicode) {
            SetU32(out, base + 28, static_cast<std::uint32_t>(localUnicode));
            SetU32(out, base + 32, static_cast<std::uint32_t>(suffixUnicode));
        }
    } else if (spec.unicode) {
        // The count is in UTF-16 units and no NUL follows, which is the form Counted reads.
        PutU16(out, static_cast<std::uint16_t>(wide.size()));
        for (char16_t u : wide) PutU16(out, u);
    } else {
        const std::string ansi = kvhost::utf8::Sanitize(written);
        PutU16(out, static_cast<std::uint16_t>(ansi.size()));
        out.insert(out.end(), ansi.begin(), ansi.end());
    }
    PutU32(out, 0);   // terminal block of the extra data
    return out;
}

bool Write(const std::string& linkFile, const LinkSpec& spec, std::string* error) {
    const std::vector<unsigned char> bytes = Build(spec);
    if (bytes.empty()) {
        if (error) *error = "no target, or a target too long for a shortcut";
        return false;
    }
    // Written beside it and renamed, so a failure leaves the old file as it was.
    const std::string tmp = linkFile + ".kvtmp";
    {
        // The inner block closes the stream before the rename below. The explicit flush brings out
        // write errors while they can still be reported.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) ||
            !out.flush()) {
            if (error) *error = "cannot write " + tmp + ": " + std::strerror(errno);
            std::error_code ec;
            fs::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, linkFile, ec);
    if (ec) {
        // The message is put together first, because the remove below reuses ec and would
        // overwrite the reason for the failed rename.
        if (error) *error = "cannot write " + linkFile + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace kvhost::shelllink
