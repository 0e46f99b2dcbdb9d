// The host's string: UTF-8 bytes held by value.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ZEV {
class UString {
public:
    UString() = default;
    UString(const char* utf8) : m_s(utf8 ? utf8 : "") {}
    UString(std::string utf8) : m_s(std::move(utf8)) {}
    UString(std::string_view utf8) : m_s(utf8) {}

    const char* GetUtf8Text() const { return m_s.c_str(); }
    const char* c_str() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }
    bool IsEmpty() const { return m_s.empty(); }
    bool empty() const { return m_s.empty(); }
    std::size_t ByteLength() const { return m_s.size(); }
    std::size_t Length() const;   // characters (code points); an invalid byte counts as one
    std::string GetLocaleText() const;  // bytes in the process locale (UTF-8; invalid sequences replaced)
    // At most maxChars characters and maxBytes bytes, never splitting a character.
    UString Truncated(std::size_t maxChars, std::size_t maxBytes = std::string::npos) const;

    static UString FromLocale(const char* text);  // null gives empty; invalid sequences replaced
    // The host's 32-bit hash of the bytes (FNV-1a): the same text hashes the same in every run.
    static std::uint32_t hash_value(const UString& text);

    bool operator==(const UString& o) const = default;
    auto operator<=>(const UString& o) const = default;
    UString operator+(const UString& o) const { return UString(m_s + o.m_s); }
    UString& operator+=(const UString& o) { m_s += o.m_s; return *this; }

private:
    std::string m_s;
};
}  // namespace ZEV

namespace kvhost::utf8 {
// Whether the bytes are well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool IsValid(std::string_view s);
// The bytes with every ill-formed byte replaced by U+FFFD.
std::string Sanitize(std::string_view s);
// Characters in s; each ill-formed byte counts as one.
std::size_t Length(std::string_view s);
// The longest prefix of Sanitize(s) with at most maxChars characters and at most
// maxBytes bytes; a character never is split.
std::string Truncate(std::string_view s, std::size_t maxChars, std::size_t maxBytes = std::string::npos);
// Bounded copy into a fixed field of fieldSize bytes (terminator included): at most
// maxChars characters, never a split character, always terminated when fieldSize > 0.
// Answers the bytes written without the terminator.
std::size_t CopyToField(char* field, std::size_t fieldSize, std::string_view s,
                        std::size_t maxChars = std::string::npos);
// Appends the UTF-8 bytes of a code point (one at most U+10FFFF, no surrogate).
inline void AppendCodePoint(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
}  // namespace kvhost::utf8

// Compares two byte strings ignoring ASCII letter case: negative, 0 or positive.
// Null counts as "".
int STR_compare_i(const char* a, const char* b);

// A copy with the ASCII letters upper-cased (other characters as they are), the
// host's case folding for comparisons; null gives "".
std::string STR_copy_uc(const char* text);

// Whether text matches pattern as a whole. In the pattern `anyRun` stands for any
// run of characters (also none), `one` for exactly one character and
// `alphanumeric` for exactly one ASCII letter or digit; every other character
// stands for itself (bytes compared as they are). Characters are UTF-8 code
// points (an ill-formed byte counts as one). Null counts as "".
bool STR_compare_wildcard(char alphanumeric, char anyRun, char one, const char* pattern, const char* text);
// Whether the first character of the UTF-8 text is a letter (of any script); false
// for an empty text or an ill-formed first character.
bool TEXT_isalpha(const char* text);
