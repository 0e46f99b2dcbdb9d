#include <kvhost/core/ustring.hxx>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstring>
#include <cwctype>
#include <vector>

#include <locale.h>
#include <wctype.h>

namespace {
// Length of the well-formed sequence starting at s[i], or 0 when the byte there is ill-formed.
std::size_t SeqLen(std::string_view s, std::size_t i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c == 0xE0) { n = 3; lo = 0xA0; }
    else if (c >= 0xE1 && c <= 0xEC) n = 3;
    else if (c == 0xED) { n = 3; hi = 0x9F; }       // no surrogates
    else if (c >= 0xEE && c <= 0xEF) n = 3;
    else if (c == 0xF0) { n = 4; lo = 0x90; }
    else if (c >= 0xF1 && c <= 0xF3) n = 4;
    else if (c == 0xF4) { n = 4; hi = 0x8F; }       // not past U+10FFFF
    else return 0;
    if (i + n > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    return n;
}
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
}  // namespace

namespace kvhost::utf8 {
bool IsValid(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = SeqLen(s, i);
        if (!n) return false;
        i += n;
    }
    return true;
}
std::string Sanitize(std::string_view s) {
    if (IsValid(s)) return std::string(s);
    std::string out;
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = SeqLen(s, i);
        if (n) { out.append(s.substr(i, n)); i += n; }
        else { out.append(kReplacement); ++i; }
    }
    return out;
}
std::size_t Length(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++count) {
        std::size_t n = SeqLen(s, i);
        i += n ? n : 1;
    }
    return count;
}
std::string Truncate(std::string_view s, std::size_t maxChars, std::size_t maxBytes) {
    std::string clean = Sanitize(s);
    std::size_t bytes = 0, chars = 0;
    while (bytes < clean.size() && chars < maxChars) {
        std::size_t n = SeqLen(clean, bytes);  // clean is well-formed, n >= 1
        if (bytes + n > maxBytes) break;
        bytes += n;
        ++chars;
    }
    clean.resize(bytes);
    return clean;
}
std::size_t CopyToField(char* field, std::size_t fieldSize, std::string_view s, std::size_t maxChars) {
    if (!field || fieldSize == 0) return 0;
    std::string t = Truncate(s, maxChars, fieldSize - 1);
    std::memcpy(field, t.data(), t.size());
    field[t.size()] = '\0';
    return t.size();
}
}  // namespace kvhost::utf8

namespace ZEV {
std::size_t UString::Length() const { return kvhost::utf8::Length(m_s); }
std::string UString::GetLocaleText() const { return kvhost::utf8::Sanitize(m_s); }
UString UString::Truncated(std::size_t maxChars, std::size_t maxBytes) const {
    return UString(kvhost::utf8::Truncate(m_s, maxChars, maxBytes));
}
UString UString::FromLocale(const char* text) {
    if (!text) return UString();
    return UString(kvhost::utf8::Sanitize(text));
}
}  // namespace ZEV

int STR_compare_i(const char* a, const char* b) {
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a ? a : "");
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b ? b : "");
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; };
    for (;; ++x, ++y) {
        const int d = lower(*x) - lower(*y);
        if (d != 0 || *x == 0) return d;
    }
}

bool TEXT_isalpha(const char* text) {
    if (!text || !*text) return false;
    const std::string_view s(text);
    const std::size_t n = SeqLen(s, 0);
    if (n == 0) return false;
    const auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[k])); };
    char32_t cp = n == 1 ? b(0) : n == 2 ? b(0) & 0x1F : n == 3 ? b(0) & 0x0F : b(0) & 0x07;
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (b(k) & 0x3F);
    // The C library's character classes of UTF-8, whatever the process locale is.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (!utf8) return cp < 0x80 && std::isalpha(static_cast<int>(cp));
    return iswalpha_l(static_cast<wint_t>(cp), utf8) != 0;
}

std::string STR_copy_uc(const char* text) {
    std::string out = text ? text : "";
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

namespace {
// The characters of s, each a view of its bytes (an ill-formed byte alone).
std::vector<std::string_view> Characters(std::string_view s) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = std::max<std::size_t>(1, SeqLen(s, i));
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}
}  // namespace

bool STR_compare_wildcard(char alphanumeric, char anyRun, char one, const char* pattern, const char* text) {
    const std::vector<std::string_view> p = Characters(pattern ? pattern : "");
    const std::vector<std::string_view> t = Characters(text ? text : "");
    auto is = [](std::string_view c, char special) { return c.size() == 1 && c[0] == special; };
    auto matchesOne = [&](std::string_view pc, std::string_view tc) {
        if (is(pc, one)) return true;
        if (is(pc, alphanumeric))
            return tc.size() == 1 && std::isalnum(static_cast<unsigned char>(tc[0])) != 0;
        return pc == tc;
    };
    // Greedy, going back to the last run only: each run can take over what a later
    // one would, so no earlier choice needs revisiting.
    std::size_t i = 0, j = 0, runAt = std::string::npos, runText = 0;
    while (j < t.size()) {
        if (i < p.size() && is(p[i], anyRun)) {
            runAt = i++;
            runText = j;
        } else if (i < p.size() && matchesOne(p[i], t[j])) {
            ++i;
            ++j;
        } else if (runAt != std::string::npos) {
            i = runAt + 1;
            j = ++runText;
        } else {
            return false;
        }
    }
    while (i < p.size() && is(p[i], anyRun)) ++i;
    return i == p.size();
}

std::uint32_t ZEV::UString::hash_value(const UString& text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text.m_s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}
