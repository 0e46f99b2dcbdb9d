// The host's file services (CFI): file-type codes, directory listings, file and
// directory names, and the file operations of the folder libraries.
//
// Paths are UTF-8 byte strings. This machine separates path components with "/":
// code that joins or splits paths takes the separator from CFI_DIRECTORY_SEPARATOR
// and never writes it as a literal, so the same logic serves a host that uses "\\".
//
// Status results are 0 on success, otherwise an errno value (EINVAL for a null or
// empty argument, ENAMETOOLONG past the path limits); CFI_ask_error_text gives the
// text the host shows for one. Symbolic links behave as the operating system makes
// them: tests of a path follow them, removals remove the link, never its target.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The one separator of path components on this machine.
inline constexpr char CFI_DIRECTORY_SEPARATOR[] = "/";
inline constexpr char CFI_DIRECTORY_SEPARATOR_CHAR = '/';

// Longest path the host handles, in bytes and in characters; longest name.
inline constexpr std::size_t CFI_MAX_PATH_BYTES = 3469;
inline constexpr std::size_t CFI_MAX_PATH_CHARS = 1156;
inline constexpr std::size_t CFI_MAX_NAME_BYTES = 255;

// Host file-type codes. One table in cfi.cxx maps each to its extension.
inline constexpr int CFI_TYPE_UNKNOWN = 0;       // no type known to the host (also ".lnk")
inline constexpr int CFI_TYPE_PART = 2;          // ".prt"
inline constexpr int CFI_TYPE_JPEG = 36;         // ".jpeg"
inline constexpr int CFI_TYPE_PNG = 53;          // ".png"
inline constexpr int CFI_TYPE_CATALOG = 69;      // ".cat", a folder's local file of the outside parts catalog
inline constexpr int CFI_TYPE_PREVIEW = 94;      // ".qaf", the host's own preview picture
inline constexpr int CFI_TYPE_DIRECTORY = 100;   // a directory (no extension)
inline constexpr int CFI_TYPE_TGA = 144;         // ".tga"
inline constexpr int CFI_TYPE_BITMAP = 147;      // ".bmp"
inline constexpr int CFI_TYPE_HTM = 161;         // ".htm"
inline constexpr int CFI_TYPE_JPG = 162;         // ".jpg"
inline constexpr int CFI_TYPE_HTML = 172;        // ".html"
inline constexpr int CFI_TYPE_XLS = 174;         // ".xls"
inline constexpr int CFI_TYPE_DIAGRAM = 181;     // ".dgm", a file of the diagramming application
inline constexpr int CFI_TYPE_PART_LIKE = 199;   // ".jt", a lightweight part, kept like a part
inline constexpr int CFI_TYPE_JOURNAL_VB = 200;  // ".vb" journal script
inline constexpr int CFI_TYPE_PDF = 225;         // ".pdf"
inline constexpr int CFI_TYPE_KRX = 226;         // ".krx", reusable-object description
inline constexpr int CFI_TYPE_JOURNAL_CS = 231;  // ".cs" journal script
inline constexpr int CFI_TYPE_XLSX = 254;        // ".xlsx"
inline constexpr int CFI_TYPE_XLSM = 255;        // ".xlsm"
inline constexpr int CFI_TYPE_JOURNAL_PY = 287;  // ".py" journal script
inline constexpr int CFI_TYPE_GIF = 291;         // ".gif"
inline constexpr int CFI_TYPE_TIF = 292;         // ".tif"
inline constexpr int CFI_TYPE_TIFF = 293;        // ".tiff"
inline constexpr int CFI_TYPE_DOC = 295;         // ".doc"
inline constexpr int CFI_TYPE_DOCX = 296;        // ".docx"
inline constexpr int CFI_TYPE_JSON = 374;        // ".json"

struct CFI_file_type_s {
    int code;
    const char* extension;    // with its dot; "" for the directory
    const char* description;
};
// Every code the host knows, in ascending order.
const std::vector<CFI_file_type_s>& CFI_file_type_table();
// The extension of a code (".prt"), null for 0, 100 and codes the host does not know.
const char* CFI_ask_type_extension(int type);

// The code of a path: 100 for a directory (links followed); otherwise by the
// extension of the last component, ignoring letter case, 0 when the host knows
// none. A ".lnk" shortcut is 0: its target's code comes from resolving it. The
// file need not exist. Fails, leaving *type unchanged, for a null or empty path,
// a path past the limits, a path in the form of another machine ("C:\..." or
// "\\server\...", ENOENT: it cannot name a file here) and a lookup error other
// than the path not being there.
int CFI_get_file_type(const char* path, int* type);

bool CFI_is_directory(const char* path);          // an existing directory (links followed)
bool CFI_is_file(const char* path);               // an existing regular file (links followed)
int CFI_ask_directory_exist(const char* path);    // 0 when it is an existing directory, else 1
int CFI_ask_file_exist(const char* path);         // 0 when it exists and is no directory, else 1

// Names. None of these touches the disk.
// The last component; with the code of an extension the name ends with (any case)
// that extension is removed; other codes (0, 100, -1) keep the name whole.
std::string CFI_get_simple_name(const char* path, int type);
// The path without the extension of its last component (a leading dot is no
// extension); with a code >= 0 only that code's extension is removed.
std::string CFI_remove_extension(const char* path, int type = -1);
// The path with the code's extension; kept as it is when it already ends with it
// (any case). EINVAL for an empty path or a code without extension.
int CFI_add_extension(const char* path, int type, std::string* out);
// dir, the separator and name, plus the code's extension when name lacks it; with
// a null or empty name the directory alone. The directory is normalised: repeated
// separators and "." components go, a trailing separator goes. EINVAL for an
// empty directory, an absolute name or a name with a ".." component;
// ENAMETOOLONG past the limits.
int CFI_merge_filespec(const char* dir, const char* name, int type, std::string* out);
// The directory part (no trailing separator, "" when there is none, the separator
// itself for the root) and the last component. EINVAL for an empty path.
int CFI_split_filespec(const char* path, std::string* dir, std::string* name);
// 0 for a name the host accepts for a file or directory, -1 otherwise: empty, "."
// or "..", a path separator of either kind, a character reserved on any host
// (< > : " | ? * and control characters), invalid UTF-8, or longer than
// CFI_MAX_NAME_BYTES.
int CFI_validate_file_specification(const char* name);

// Directory listings. A listing reads the whole directory when it is opened and
// hands out its entries sorted by name: byte order while upper/lower-case
// processing is off, ignoring letter case (then byte order) while it is on (the
// host's default). "." and ".." are never listed. Entries whose full path would
// exceed CFI_MAX_PATH_BYTES or CFI_MAX_PATH_CHARS, or whose name is not valid
// UTF-8, are left out with a log line. Every mode lists files and directories
// alike; its bits only say what each entry tells besides its name (other bits
// are ignored).
inline constexpr int CFI_LIST_WITH_KIND = 1024;     // isDirectory and isLink are filled
inline constexpr int CFI_LIST_WITH_DETAILS = 8192;  // size and modified are filled

struct CFI_directory_entry_s {
    std::string name;             // the entry's name
    std::string path;             // the directory, the separator and the name
    bool isDirectory = false;     // links followed
    bool isLink = false;          // the entry itself is a symbolic link
    std::int64_t size = -1;       // bytes; -1 when not asked or unknown
    std::int64_t modified = 0;    // seconds since the epoch
};
typedef struct CFI_directory_s* CFI_directory_p;

// Opens a listing of dir; *handle is null on failure.
int CFI_open_directory(const char* dir, int mode, CFI_directory_p* handle);
// The next entry; false at the end (and for a null or closed handle).
bool CFI_read_directory(CFI_directory_p handle, CFI_directory_entry_s* entry);
// Ends the listing; null and closed handles are ignored.
void CFI_close_directory(CFI_directory_p handle);
// The upper/lower-case processing of listings opened from now on.
void CFI_set_case_processing(bool on);
bool CFI_ask_case_processing();

// File operations.
// 0 when path is a directory that can be made now: it does not exist, its name
// passes CFI_validate_file_specification, its parent is an existing writable
// directory; *toCreate is then the normalised path to create.
int CFI_ask_directory_creatable(const char* path, std::string* toCreate);
// Makes one directory (its parent must exist); EEXIST when something is there.
int CFI_create_directory(const char* path);
// Renames a file or directory. Never replaces another: EEXIST when to names an
// existing entry that is not from itself (a change of letter case only on a
// file system that ignores case is allowed).
int CFI_rename_file(const char* from, const char* to);
// Deletes a file (a link itself, never its target); EISDIR for a directory. With a
// code >= 0 the file must be of that code (EINVAL otherwise).
int CFI_delete_file(const char* path, int type = -1);
// Deletes a directory and everything in it without following links: a link inside
// is removed, never what it points to; when path itself is a link only the link
// goes. EINVAL for the file-system root or a path ending in "." or "..";
// ENOTDIR for a path that is neither a directory nor a link.
int CFI_delete_directory_recursively(const char* path);
// Copy modes (bits).
inline constexpr int CFI_COPY_REPLACE = 1;     // an existing destination is replaced
inline constexpr int CFI_COPY_KEEP_TIME = 2;   // the copy keeps the source's modification time
inline constexpr int CFI_COPY_MOVE = 32;       // the source goes once the copy is in place
// Copies a regular file; the destination appears whole or not at all. With a code
// >= 0 for a side, that file must be of that code (EINVAL). EEXIST for an existing
// destination without CFI_COPY_REPLACE; EINVAL when both name the same file.
// *status (when given) receives the answer too.
int CFI_copy_file(const char* source, const char* destination, int mode, int sourceType,
                  int destinationType, int* status);
// Access bits as the host passes them: 4 read, 2 write, 1 execute, 0 existence.
// False for a missing path; *error (when given) gets the reason, 0 when permitted.
bool CFI_is_access_permitted(const char* path, int access, int* error = nullptr);

// The host's text for an error answered by one of these services.
std::string CFI_ask_error_text(int error);

// A file name no other call of this host gives: letters and digits only (safe in a
// URL and in a query term). 0 on success.
int CFI_create_unique_filename(std::string* name);

namespace kvhost::cfi {
// While a scope lives on a thread (scopes nest), the file system is asked about
// each path once: CFI_get_file_type, CFI_is_file, CFI_is_directory and the
// existence tests answer from what was found first, a listing tells the kind of
// the files and folders it lists, and part files are read once
// (model/partfile.hxx). A fill of the member view asks about each member's file
// several times. The file operations above forget everything found so far, as
// does the end of the outermost scope.
class StatusScope {
public:
    StatusScope();
    ~StatusScope();
    StatusScope(const StatusScope&) = delete;
    StatusScope& operator=(const StatusScope&) = delete;
};
// Nonzero while a scope is open on this thread; a new value after each forget.
std::uint64_t StatusGeneration();
// stat's answer for the path (0 or an errno; once per path within a scope) and,
// when 0, whether it is a directory and whether a regular file.
int AskStatus(const char* path, bool* directory, bool* regularFile);
// Forgets what the open scope found (files were changed).
void ForgetStatus();

// Whether a path is in the form of a Windows machine ("C:\...", "C:/...", "\\server\...").
bool IsForeignPath(std::string_view path);
// Listings still open (tests check that every listing was closed).
std::size_t OpenListings();
// The access test answers EACCES for writing the path (a user without the right,
// also where the process may write everything); the path as given.
void DenyWriteAccess(const std::string& path);
// Case processing and access back to the defaults.
void Reset();
}  // namespace kvhost::cfi
