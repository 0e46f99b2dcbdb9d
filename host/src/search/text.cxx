// The search-server client's text rules: field renames, path keys, merging the
// words of a search text and telling bare terms, and relative paths for the index.
#include <kvhost/search/client.hxx>

#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>

#include <cstring>

namespace {

bool Escaped(const std::string& s, std::size_t i) {
    std::size_t backslashes = 0;
    while (i > backslashes && s[i - 1 - backslashes] == '\\') ++backslashes;
    return backslashes % 2 == 1;
}

int UnescapedQuotes(const std::string& s) {
    int n = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '"' && !Escaped(s, i)) ++n;
    return n;
}

bool TermStart(const std::string& s, std::size_t i) {
    if (i == 0) return true;
    const char c = s[i - 1];
    return c == ' ' || c == '(' || c == '!' || c == '+' || c == '-';
}

}  // namespace

ZEV::UString Tooling_Search_update_string_by_field_name(const ZEV::UString& text, const char* newName,
                                                        const char* oldName) {
    if (!newName || !oldName || !*oldName) return text;
    const std::string from = std::string(oldName) + ":", to = std::string(newName) + ":";
    const std::string& s = text.str();
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (s.compare(i, from.size(), from) == 0 && TermStart(s, i)) {
            out += to;
            i += from.size();
        } else {
            out += s[i++];
        }
    }
    return ZEV::UString(std::move(out));
}

ZEV::UString Tooling_Search_update_key_string(const ZEV::UString& text) { return text; }
ZEV::UString Tooling_Search_update_name_to_hierarchy_name(const ZEV::UString& text) { return text; }
ZEV::UString Tooling_Search_replace_string_for_index(const ZEV::UString& text) { return text; }

ZEV::UString Tooling_Search_remove_separator(const ZEV::UString& path) {
    std::string out;
    for (char c : path.str()) {
        if (c == '/' || c == '\\') out += "||";
        else if (c == ' ') out += '|';
        else out += c;
    }
    return ZEV::UString(std::move(out));
}

void Tooling_Search_merge_vector_for_quotation(std::vector<ZEV::UString>& words) {
    std::vector<ZEV::UString> out;
    bool open = false;
    for (const ZEV::UString& w : words) {
        if (open) out.back() = ZEV::UString(out.back().str() + " " + w.str());
        else out.push_back(w);
        if (UnescapedQuotes(w.str()) % 2 == 1) open = !open;
    }
    words = std::move(out);
}

void Tooling_Search_merge_vector_for_space_in_attr(std::vector<ZEV::UString>& words) {
    std::vector<ZEV::UString> out;
    bool open = false;
    for (const ZEV::UString& w : words) {
        const std::string& s = w.str();
        if (open) {
            out.back() = ZEV::UString(out.back().str() + " " + s);
        } else {
            out.push_back(w);
            const std::size_t colon = s.find(':');
            open = colon != std::string::npos && colon + 1 < s.size() && (s[colon + 1] == '[' || s[colon + 1] == '{');
        }
        if (open && !s.empty() && (s.back() == ']' || s.back() == '}')) open = false;
    }
    words = std::move(out);
}

bool Tooling_Search_is_string_for_all_type(const ZEV::UString& word) {
    std::string s = word.str();
    if (!s.empty() && s[0] == '!') s.erase(0, 1);
    if (s.empty()) return false;
    if (s == "AND" || s == "OR" || s == "NOT" || s == "&&" || s == "||" || s == "TO") return false;
    if (std::strchr("()[]{}+-", s[0])) return false;
    if (s.find('"') != std::string::npos) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == ':' && !Escaped(s, i)) return false;
    return true;
}

void KRU_replace_ustring(ZEV::UString& text, const char* from, const char* to) {
    if (!from || !*from) return;
    const std::string f = from, t = to ? to : "";
    std::string s = text.str(), out;
    std::size_t pos = 0;
    for (std::size_t hit; (hit = s.find(f, pos)) != std::string::npos; pos = hit + f.size()) out += s.substr(pos, hit - pos) + t;
    out += s.substr(pos);
    text = ZEV::UString(std::move(out));
}

char* KRU_ask_relative_path_to_lib_for_index(const char* directory, const char* path) {
    std::string dir = directory ? directory : "", p = path ? path : "";
    while (dir.size() > 1 && dir.back() == CFI_DIRECTORY_SEPARATOR_CHAR) dir.pop_back();
    if (dir.empty()) return SM_string_copy(p.c_str());
    if (p == dir) return SM_string_copy("");
    if (p.size() > dir.size() && p.compare(0, dir.size(), dir) == 0 && p[dir.size()] == CFI_DIRECTORY_SEPARATOR_CHAR)
        return SM_string_copy(p.c_str() + dir.size() + 1);
    return SM_string_copy(p.c_str());
}

bool KRU_index_is_kvmgr_path(const char* path) { return path && path[0] == '@'; }
