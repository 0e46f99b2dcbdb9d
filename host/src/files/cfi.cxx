#include <kvhost/files/cfi.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/ustring.hxx>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

struct CFI_directory_s {
    std::vector<CFI_directory_entry_s> entries;
    std::size_t next = 0;
};

namespace {

// The one table of host file-type codes, ascending by code.
const std::vector<CFI_file_type_s> kTypes = {
    {CFI_TYPE_PART, ".prt", "part"},
    {CFI_TYPE_JPEG, ".jpeg", "JPEG image"},
    {CFI_TYPE_PNG, ".png", "PNG image"},
    {CFI_TYPE_CATALOG, ".cat", "outside parts catalog file"},
    {CFI_TYPE_PREVIEW, ".qaf", "preview picture"},
    {CFI_TYPE_DIRECTORY, "", "directory"},
    {CFI_TYPE_TGA, ".tga", "TGA image"},
    {CFI_TYPE_BITMAP, ".bmp", "bitmap"},
    {CFI_TYPE_HTM, ".htm", "HTML page"},
    {CFI_TYPE_JPG, ".jpg", "JPEG image"},
    {CFI_TYPE_HTML, ".html", "HTML page"},
    {CFI_TYPE_XLS, ".xls", "spreadsheet"},
    {CFI_TYPE_DIAGRAM, ".dgm", "diagramming application file"},
    {CFI_TYPE_PART_LIKE, ".jt", "lightweight part"},
    {CFI_TYPE_JOURNAL_VB, ".vb", "Visual Basic journal"},
    {CFI_TYPE_PDF, ".pdf", "PDF document"},
    {CFI_TYPE_KRX, ".krx", "reusable-object description"},
    {CFI_TYPE_JOURNAL_CS, ".cs", "C# journal"},
    {CFI_TYPE_XLSX, ".xlsx", "spreadsheet"},
    {CFI_TYPE_XLSM, ".xlsm", "spreadsheet with macros"},
    {CFI_TYPE_JOURNAL_PY, ".py", "Python journal"},
    {CFI_TYPE_GIF, ".gif", "GIF image"},
    {CFI_TYPE_TIF, ".tif", "TIFF image"},
    {CFI_TYPE_TIFF, ".tiff", "TIFF image"},
    {CFI_TYPE_DOC, ".doc", "document"},
    {CFI_TYPE_DOCX, ".docx", "document"},
    {CFI_TYPE_JSON, ".json", "JSON document"},
};

std::atomic<bool> g_caseProcessing{true};
std::mutex g_listingsMutex;
std::set<CFI_directory_s*> g_listings;

// What the open status scopes of this thread found: per path, stat's answer (0 or
// an errno) and the kind bits of the mode.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct StatusMemo {
    int depth = 0;
    std::uint64_t generation = 0;
    using Found = std::unordered_map<std::string, std::pair<int, mode_t>, StringHash, std::equal_to<>>;
    Found found;
    // The path asked about last: the readers of one member ask about it in a row.
    const Found::value_type* last = nullptr;
};
thread_local StatusMemo t_memo;
std::atomic<std::uint64_t> g_generations{0};

// stat's answer for path (0 or an errno) and, when 0, its kind bits; taken once a
// scope while one is open.
int KindOf(const char* path, mode_t* kind) {
    StatusMemo& memo = t_memo;
    if (memo.depth > 0) {
        const std::string_view wanted(path);
        if (!memo.last || memo.last->first != wanted) {
            const auto it = memo.found.find(wanted);
            memo.last = it == memo.found.end() ? nullptr : &*it;
        }
        if (memo.last) {
            *kind = memo.last->second.second;
            return memo.last->second.first;
        }
    }
    struct stat st;
    const int rc = stat(path, &st) == 0 ? 0 : errno;
    *kind = rc == 0 ? (st.st_mode & S_IFMT) : 0;
    if (memo.depth > 0) memo.last = &*memo.found.emplace(path, std::make_pair(rc, *kind)).first;
    return rc;
}

// A listing entry of a plain file or folder (not a link) tells its kind as stat would.
void NoteListedKind(const std::string& path, unsigned char type) {
    StatusMemo& memo = t_memo;
    if (memo.depth == 0) return;
    if (type == DT_REG) memo.found.emplace(path, std::make_pair(0, static_cast<mode_t>(S_IFREG)));
    else if (type == DT_DIR) memo.found.emplace(path, std::make_pair(0, static_cast<mode_t>(S_IFDIR)));
}

bool IsEmpty(const char* s) { return !s || !*s; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool EndsWithNoCase(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && EqualsNoCase(s.substr(s.size() - tail.size()), tail);
}

bool WithinLimits(std::string_view path) {
    return path.size() <= CFI_MAX_PATH_BYTES && kvhost::utf8::Length(path) <= CFI_MAX_PATH_CHARS;
}

// The last component, trailing separators ignored.
std::string_view LastComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == CFI_DIRECTORY_SEPARATOR_CHAR) path.remove_suffix(1);
    const std::size_t at = path.rfind(CFI_DIRECTORY_SEPARATOR_CHAR);
    return at == std::string_view::npos ? path : path.substr(at + 1);
}

// The extension of the last component with its dot; empty for none or a leading dot.
std::string_view ExtensionOf(std::string_view path) {
    std::string_view name = LastComponent(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot);
}

int TypeByName(std::string_view path) {
    std::string_view ext = ExtensionOf(path);
    if (ext.empty()) return CFI_TYPE_UNKNOWN;
    for (const CFI_file_type_s& t : kTypes)
        if (*t.extension && EqualsNoCase(ext, t.extension)) return t.code;
    return CFI_TYPE_UNKNOWN;
}

// Repeated separators and "." components dropped, no trailing separator.
std::string Normalise(std::string_view path) {
    const bool absolute = !path.empty() && path.front() == CFI_DIRECTORY_SEPARATOR_CHAR;
    std::string out;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t j = path.find(CFI_DIRECTORY_SEPARATOR_CHAR, i);
        if (j == std::string_view::npos) j = path.size();
        std::string_view part = path.substr(i, j - i);
        if (!part.empty() && part != ".") {
            if (!out.empty() || absolute) out += CFI_DIRECTORY_SEPARATOR;
            out.append(part);
        }
        i = j + 1;
    }
    if (out.empty()) return absolute ? std::string(CFI_DIRECTORY_SEPARATOR) : std::string(".");
    return out;
}

bool HasDotDotComponent(std::string_view path) {
    std::size_t i = 0;
    while (i <= path.size()) {
        std::size_t j = path.find(CFI_DIRECTORY_SEPARATOR_CHAR, i);
        if (j == std::string_view::npos) j = path.size();
        if (path.substr(i, j - i) == "..") return true;
        i = j + 1;
    }
    return false;
}

std::string JoinEntry(std::string_view dir, std::string_view name) {
    std::string full(dir);
    if (full.empty() || full.back() != CFI_DIRECTORY_SEPARATOR_CHAR) full += CFI_DIRECTORY_SEPARATOR;
    full.append(name);
    return full;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// rename that never replaces what is at to.
int RenameNoReplace(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: a hard link fails on an existing name.
    struct stat st;
    if (lstat(from, &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) {
        if (lstat(to, &st) == 0) return EEXIST;
        return rename(from, to) == 0 ? 0 : errno;
    }
    if (link(from, to) != 0) return errno;
    unlink(from);
    return 0;
}

int CopyBytes(int in, int out) {
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            done += w;
        }
    }
}

// Copies source into a temporary file beside destination and puts it in place.
int CopyInto(const char* source, const struct stat& sourceStat, const std::string& destination, int mode) {
    std::string dir, name;
    CFI_split_filespec(destination.c_str(), &dir, &name);
    std::string tmpl = JoinEntry(dir.empty() ? "." : dir, "." + name + ".kvtmp-XXXXXX");
    int out = mkstemp(tmpl.data());
    if (out < 0) return errno;
    int in = open(source, O_RDONLY | O_CLOEXEC);
    int rc = in < 0 ? errno : CopyBytes(in, out);
    if (rc == 0 && fchmod(out, sourceStat.st_mode & 07777) != 0) rc = errno;
    if (rc == 0 && (mode & CFI_COPY_KEEP_TIME)) {
        struct timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
        if (futimens(out, times) != 0) rc = errno;
    }
    if (in >= 0) close(in);
    if (close(out) != 0 && rc == 0) rc = errno;
    if (rc == 0) {
        if (mode & CFI_COPY_REPLACE) rc = rename(tmpl.c_str(), destination.c_str()) == 0 ? 0 : errno;
        else rc = RenameNoReplace(tmpl.c_str(), destination.c_str());
    }
    if (rc != 0) unlink(tmpl.c_str());
    return rc;
}

}  // namespace

const std::vector<CFI_file_type_s>& CFI_file_type_table() { return kTypes; }

const char* CFI_ask_type_extension(int type) {
    for (const CFI_file_type_s& t : kTypes)
        if (t.code == type) return *t.extension ? t.extension : nullptr;
    return nullptr;
}

int CFI_get_file_type(const char* path, int* type) {
    if (IsEmpty(path) || !type) return EINVAL;
    std::string_view p(path);
    if (!WithinLimits(p)) return ENAMETOOLONG;
    if (kvhost::cfi::IsForeignPath(p)) return ENOENT;
    mode_t kind = 0;
    const int rc = KindOf(path, &kind);
    if (rc == 0) {
        *type = S_ISDIR(kind) ? CFI_TYPE_DIRECTORY : TypeByName(p);
        return 0;
    }
    if (rc != ENOENT && rc != ENOTDIR) return rc;
    *type = TypeByName(p);
    return 0;
}

bool CFI_is_directory(const char* path) {
    mode_t kind = 0;
    return !IsEmpty(path) && KindOf(path, &kind) == 0 && S_ISDIR(kind);
}

bool CFI_is_file(const char* path) {
    mode_t kind = 0;
    return !IsEmpty(path) && KindOf(path, &kind) == 0 && S_ISREG(kind);
}

int CFI_ask_directory_exist(const char* path) { return CFI_is_directory(path) ? 0 : 1; }

int CFI_ask_file_exist(const char* path) {
    mode_t kind = 0;
    return !IsEmpty(path) && KindOf(path, &kind) == 0 && !S_ISDIR(kind) ? 0 : 1;
}

std::string CFI_get_simple_name(const char* path, int type) {
    if (IsEmpty(path)) return {};
    std::string_view name = LastComponent(path);
    const char* ext = type >= 0 ? CFI_ask_type_extension(type) : nullptr;
    if (ext && name.size() > std::char_traits<char>::length(ext) && EndsWithNoCase(name, ext))
        name.remove_suffix(std::char_traits<char>::length(ext));
    return std::string(name);
}

std::string CFI_remove_extension(const char* path, int type) {
    if (IsEmpty(path)) return {};
    std::string_view p(path);
    std::string_view name = LastComponent(p);
    std::size_t cut = 0;
    if (type < 0) {
        cut = ExtensionOf(p).size();
    } else if (const char* ext = CFI_ask_type_extension(type)) {
        const std::size_t n = std::char_traits<char>::length(ext);
        if (name.size() > n && EndsWithNoCase(name, ext)) cut = n;
    }
    if (!cut) return std::string(p);
    const std::size_t end = static_cast<std::size_t>(name.data() - p.data()) + name.size() - cut;
    return std::string(p.substr(0, end));
}

int CFI_add_extension(const char* path, int type, std::string* out) {
    const char* ext = CFI_ask_type_extension(type);
    if (IsEmpty(path) || !ext || !out) return EINVAL;
    std::string result(path);
    if (!EndsWithNoCase(LastComponent(result), ext) || LastComponent(result).size() == std::char_traits<char>::length(ext))
        result += ext;
    if (!WithinLimits(result)) return ENAMETOOLONG;
    *out = std::move(result);
    return 0;
}

int CFI_merge_filespec(const char* dir, const char* name, int type, std::string* out) {
    if (IsEmpty(dir) || !out) return EINVAL;
    std::string result = Normalise(dir);
    if (!IsEmpty(name)) {
        std::string_view n(name);
        if (n.front() == CFI_DIRECTORY_SEPARATOR_CHAR || HasDotDotComponent(n)) return EINVAL;
        std::string tail = Normalise(n);
        if (tail != ".") {
            if (const char* ext = type >= 0 ? CFI_ask_type_extension(type) : nullptr;
                ext && !EndsWithNoCase(LastComponent(tail), ext))
                tail += ext;
            result = JoinEntry(result, tail);
        }
    }
    if (!WithinLimits(result)) return ENAMETOOLONG;
    *out = std::move(result);
    return 0;
}

int CFI_split_filespec(const char* path, std::string* dir, std::string* name) {
    if (IsEmpty(path)) return EINVAL;
    std::string_view p(path);
    while (p.size() > 1 && p.back() == CFI_DIRECTORY_SEPARATOR_CHAR) p.remove_suffix(1);
    const std::size_t at = p.rfind(CFI_DIRECTORY_SEPARATOR_CHAR);
    std::string_view head, tail = p;
    if (at != std::string_view::npos) {
        tail = p.substr(at + 1);
        head = p.substr(0, at);
        while (!head.empty() && head.back() == CFI_DIRECTORY_SEPARATOR_CHAR) head.remove_suffix(1);
        if (head.empty()) head = CFI_DIRECTORY_SEPARATOR;
    }
    if (p == CFI_DIRECTORY_SEPARATOR) {
        head = CFI_DIRECTORY_SEPARATOR;
        tail = {};
    }
    std::string d(head), n(tail);
    if (dir) *dir = std::move(d);
    if (name) *name = std::move(n);
    return 0;
}

int CFI_validate_file_specification(const char* name) {
    if (IsEmpty(name)) return -1;
    std::string_view n(name);
    if (n == "." || n == ".." || n.size() > CFI_MAX_NAME_BYTES || !kvhost::utf8::IsValid(n)) return -1;
    for (unsigned char c : n) {
        if (c < 0x20 || c == 0x7F) return -1;
        if (std::string_view("/\\<>:\"|?*").find(static_cast<char>(c)) != std::string_view::npos) return -1;
    }
    return 0;
}

int CFI_open_directory(const char* dir, int mode, CFI_directory_p* handle) {
    if (handle) *handle = nullptr;
    if (IsEmpty(dir) || !handle) return EINVAL;
    DIR* d = opendir(dir);
    if (!d) return errno;
    auto* listing = new CFI_directory_s;
    int rc = 0;
    for (;;) {
        errno = 0;
        struct dirent* e = readdir(d);
        if (!e) {
            rc = errno;
            break;
        }
        std::string_view name(e->d_name);
        if (name == "." || name == "..") continue;
        std::string full = JoinEntry(dir, name);
        if (!WithinLimits(full)) {
            ERROR_lprintf(" Skipped directory entry %s: the path is longer than %zu bytes or %zu characters.\n",
                          full.c_str(), CFI_MAX_PATH_BYTES, CFI_MAX_PATH_CHARS);
            continue;
        }
        if (!kvhost::utf8::IsValid(name)) {
            ERROR_lprintf(" Skipped directory entry %s: the name is not valid UTF-8.\n",
                          kvhost::utf8::Sanitize(full).c_str());
            continue;
        }
        NoteListedKind(full, e->d_type);
        CFI_directory_entry_s entry;
        entry.name = name;
        entry.path = std::move(full);
        if (mode & CFI_LIST_WITH_KIND) {
            if (e->d_type == DT_DIR) {
                entry.isDirectory = true;
            } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
                struct stat st;
                if (lstat(entry.path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) entry.isLink = true;
                entry.isDirectory = CFI_is_directory(entry.path.c_str());
            }
        }
        if (mode & CFI_LIST_WITH_DETAILS) {
            struct stat st;
            if (stat(entry.path.c_str(), &st) == 0 || lstat(entry.path.c_str(), &st) == 0) {
                entry.size = static_cast<std::int64_t>(st.st_size);
                entry.modified = static_cast<std::int64_t>(st.st_mtime);
            }
        }
        listing->entries.push_back(std::move(entry));
    }
    closedir(d);
    if (rc != 0) {
        delete listing;
        return rc;
    }
    const bool caseProcessing = g_caseProcessing.load();
    std::sort(listing->entries.begin(), listing->entries.end(),
              [caseProcessing](const CFI_directory_entry_s& a, const CFI_directory_entry_s& b) {
                  if (caseProcessing) {
                      const int c = STR_compare_i(a.name.c_str(), b.name.c_str());
                      if (c != 0) return c < 0;
                  }
                  return a.name < b.name;
              });
    {
        std::lock_guard<std::mutex> lock(g_listingsMutex);
        g_listings.insert(listing);
    }
    *handle = listing;
    return 0;
}

bool CFI_read_directory(CFI_directory_p handle, CFI_directory_entry_s* entry) {
    if (!handle || !entry) return false;
    {
        std::lock_guard<std::mutex> lock(g_listingsMutex);
        if (!g_listings.count(handle)) return false;
    }
    if (handle->next >= handle->entries.size()) return false;
    *entry = handle->entries[handle->next++];
    return true;
}

void CFI_close_directory(CFI_directory_p handle) {
    if (!handle) return;
    {
        std::lock_guard<std::mutex> lock(g_listingsMutex);
        if (!g_listings.erase(handle)) return;
    }
    delete handle;
}

void CFI_set_case_processing(bool on) { g_caseProcessing = on; }
bool CFI_ask_case_processing() { return g_caseProcessing; }

int CFI_ask_directory_creatable(const char* path, std::string* toCreate) {
    if (IsEmpty(path)) return EINVAL;
    if (!WithinLimits(path)) return ENAMETOOLONG;
    std::string dir, name;
    CFI_split_filespec(path, &dir, &name);
    if (CFI_validate_file_specification(name.c_str()) != 0) return EINVAL;
    struct stat st;
    if (lstat(path, &st) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    const std::string parent = dir.empty() ? "." : dir;
    if (stat(parent.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    if (access(parent.c_str(), W_OK | X_OK) != 0) return errno;
    if (toCreate) *toCreate = Normalise(path);
    return 0;
}

int CFI_create_directory(const char* path) {
    kvhost::cfi::ForgetStatus();
    if (IsEmpty(path)) return EINVAL;
    if (!WithinLimits(path)) return ENAMETOOLONG;
    return mkdir(path, 0777) == 0 ? 0 : errno;
}

int CFI_rename_file(const char* from, const char* to) {
    kvhost::cfi::ForgetStatus();
    if (IsEmpty(from) || IsEmpty(to)) return EINVAL;
    if (!WithinLimits(from) || !WithinLimits(to)) return ENAMETOOLONG;
    struct stat a, b;
    if (lstat(from, &a) != 0) return errno;
    if (lstat(to, &b) == 0) {
        if (!SameFile(a, b)) return EEXIST;
        if (std::string_view(from) == to) return 0;
        return rename(from, to) == 0 ? 0 : errno;   // only the letter case changes
    }
    return RenameNoReplace(from, to);
}

int CFI_delete_file(const char* path, int type) {
    kvhost::cfi::ForgetStatus();
    if (IsEmpty(path)) return EINVAL;
    struct stat st;
    if (lstat(path, &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (type >= 0 && TypeByName(path) != type) return EINVAL;
    return unlink(path) == 0 ? 0 : errno;
}

int CFI_delete_directory_recursively(const char* path) {
    kvhost::cfi::ForgetStatus();
    if (IsEmpty(path)) return EINVAL;
    std::string_view last = LastComponent(path);
    if (Normalise(path) == CFI_DIRECTORY_SEPARATOR || last == "." || last == "..") return EINVAL;
    struct stat st;
    if (lstat(path, &st) != 0) return errno;
    if (S_ISLNK(st.st_mode)) return unlink(path) == 0 ? 0 : errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    std::error_code ec;
    fs::remove_all(fs::path(path), ec);   // never follows links
    return ec ? ec.value() : 0;
}

int CFI_copy_file(const char* source, const char* destination, int mode, int sourceType,
                  int destinationType, int* status) {
    kvhost::cfi::ForgetStatus();
    auto answer = [status](int rc) {
        if (status) *status = rc;
        return rc;
    };
    if (IsEmpty(source) || IsEmpty(destination)) return answer(EINVAL);
    if (!WithinLimits(source) || !WithinLimits(destination)) return answer(ENAMETOOLONG);
    if ((sourceType >= 0 && TypeByName(source) != sourceType) ||
        (destinationType >= 0 && TypeByName(destination) != destinationType))
        return answer(EINVAL);
    struct stat src, dst;
    if (stat(source, &src) != 0) return answer(errno);
    if (S_ISDIR(src.st_mode)) return answer(EISDIR);
    if (!S_ISREG(src.st_mode)) return answer(EINVAL);
    if (stat(destination, &dst) == 0) {
        if (SameFile(src, dst)) return answer(EINVAL);
        if (S_ISDIR(dst.st_mode)) return answer(EISDIR);
        if (!(mode & CFI_COPY_REPLACE)) return answer(EEXIST);
    }
    if (mode & CFI_COPY_MOVE) {
        int rc = (mode & CFI_COPY_REPLACE) ? (rename(source, destination) == 0 ? 0 : errno)
                                           : RenameNoReplace(source, destination);
        if (rc != EXDEV) return answer(rc);
    }
    int rc = CopyInto(source, src, destination, mode);
    if (rc == 0 && (mode & CFI_COPY_MOVE) && unlink(source) != 0) rc = errno;
    return answer(rc);
}

namespace {
std::set<std::string>& DeniedWrites() {
    static std::set<std::string> denied;
    return denied;
}
}  // namespace

bool CFI_is_access_permitted(const char* path, int access, int* error) {
    int bits = F_OK;
    if (access & 4) bits |= R_OK;
    if (access & 2) bits |= W_OK;
    if (access & 1) bits |= X_OK;
    int rc = IsEmpty(path) ? EINVAL : (::access(path, bits) == 0 ? 0 : errno);
    if (rc == 0 && (access & 2) && DeniedWrites().count(path)) rc = EACCES;
    if (error) *error = rc;
    return rc == 0;
}

std::string CFI_ask_error_text(int error) {
    if (error == 0) return "No error";
    return std::error_code(error, std::generic_category()).message();
}

int CFI_create_unique_filename(std::string* name) {
    if (!name) return EINVAL;
    static std::mutex mu;
    static std::mt19937_64 random{std::random_device{}()};
    static unsigned counter = 0;
    std::lock_guard lock(mu);
    char buf[64];
    std::snprintf(buf, sizeof buf, "kv%08x%016llx%04x", static_cast<unsigned>(getpid()),
                  static_cast<unsigned long long>(random()), (counter++) & 0xFFFFu);
    *name = buf;
    return 0;
}

namespace kvhost::cfi {
bool IsForeignPath(std::string_view p) {
    const bool letter = p.size() >= 2 && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
    if (letter && p[1] == ':' && (p.size() == 2 || p[2] == '\\' || p[2] == '/')) return true;
    return p.size() >= 2 && p[0] == '\\' && p[1] == '\\';
}
std::size_t OpenListings() {
    std::lock_guard<std::mutex> lock(g_listingsMutex);
    return g_listings.size();
}
void DenyWriteAccess(const std::string& path) { DeniedWrites().insert(path); }
void Reset() {
    g_caseProcessing = true;
    DeniedWrites().clear();
}

StatusScope::StatusScope() {
    if (t_memo.depth++ == 0) t_memo.generation = ++g_generations;
}
StatusScope::~StatusScope() {
    if (--t_memo.depth > 0) return;
    t_memo.generation = 0;
    t_memo.last = nullptr;
    decltype(t_memo.found)().swap(t_memo.found);
}
std::uint64_t StatusGeneration() { return t_memo.depth > 0 ? t_memo.generation : 0; }
int AskStatus(const char* path, bool* directory, bool* regularFile) {
    mode_t kind = 0;
    const int rc = IsEmpty(path) ? EINVAL : KindOf(path, &kind);
    if (directory) *directory = rc == 0 && S_ISDIR(kind);
    if (regularFile) *regularFile = rc == 0 && S_ISREG(kind);
    return rc;
}
void ForgetStatus() {
    if (t_memo.depth == 0) return;
    t_memo.last = nullptr;
    t_memo.found.clear();
    t_memo.generation = ++g_generations;
}
}  // namespace kvhost::cfi
