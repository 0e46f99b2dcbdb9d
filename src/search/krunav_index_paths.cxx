#include "search/krunav_index_paths.hxx"

#include <kvhost/files/cfi.hxx>

#include <vector>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Whether the path is plain already: "/" separators only, no empty, "." or ".."
// component, no trailing separator (most paths of an index are).
bool IsPlain(const std::string& path) {
    const std::size_t n = path.size();
    std::size_t start = 0;   // of the current component
    for (std::size_t i = 0; i <= n; ++i) {
        const char c = i < n ? path[i] : '/';
        if (c == '\\') return false;
        if (c != '/') continue;
        const std::size_t len = i - start;
        if (len == 0 && i > 0 && !(i == n && n == 1)) return false;   // "//" or a trailing separator
        if (path.compare(start, len, ".", 1) == 0 && len == 1) return false;
        if (len == 2 && path[start] == '.' && path[start + 1] == '.') return false;
        start = i + 1;
    }
    return true;
}

}  // namespace

std::string KRUNAV_normalise_index_path(const std::string& path) {
    if (IsPlain(path)) return path;
    const bool absolute = !path.empty() && IsSeparator(path.front());
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && IsSeparator(path[i])) ++i;
        std::size_t end = i;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        if (end == i) break;
        std::string part = path.substr(i, end - i);
        i = end;
        if (part == ".") continue;
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
            continue;
        }
        parts.push_back(std::move(part));
    }
    std::string out = absolute ? std::string(CFI_DIRECTORY_SEPARATOR) : std::string();
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) out += CFI_DIRECTORY_SEPARATOR;
        out += parts[k];
    }
    return out;
}

bool KRUNAV_index_path_lies_within(const std::string& root, const std::string& path, std::string* normalised) {
    if (normalised) normalised->clear();
    if (root.empty() || path.empty()) return false;
    std::string plainRoot;
    const std::string& base = IsPlain(root) ? root : (plainRoot = KRUNAV_normalise_index_path(root));
    // Under a relative root (a server library's) a path is compared as it stands.
    const bool relative = !IsSeparator(path.front()) && IsSeparator(root.front());
    std::string full = KRUNAV_normalise_index_path(relative ? root + CFI_DIRECTORY_SEPARATOR + path : path);
    bool inside = false;
    if (full == base) {
        inside = true;
    } else if (base == CFI_DIRECTORY_SEPARATOR) {
        inside = !full.empty() && IsSeparator(full.front());
    } else if (!(base == ".." || base.rfind("../", 0) == 0)) {
        // A relative root with a ".." left at its top cannot hold anything for sure.
        inside = full.size() > base.size() && full.compare(0, base.size(), base) == 0 &&
                 full[base.size()] == CFI_DIRECTORY_SEPARATOR_CHAR;
    }
    if (normalised) *normalised = std::move(full);
    return inside;
}
