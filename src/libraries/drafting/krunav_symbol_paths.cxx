/*
 * Decides whether a path may be changed on behalf of a symbol item, and deletes folder entries
 * under that rule. The item's library folder is found by climbing its parents, both paths are
 * resolved to real ones, and the comparison fails closed: an unresolved path is an empty string
 * and is refused.
 */
#include "libraries/drafting/krunav_symbol_paths.hxx"

#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/files/cfi.hxx>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace ZEV::ToolingUI {

namespace {
MemberViewItem* ItemOf(ZEV::OM::Object* o) {
    return ZEV::OM::IsSubClass<MemberViewItem>(o) ? static_cast<MemberViewItem*>(o) : nullptr;
}
// The path need not exist yet: weakly_canonical resolves the part that does. An error gives an
// empty string, which callers take as a refusal.
std::string Real(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(path, ec);
    return ec ? std::string() : p.lexically_normal().string();
}
// The entry itself: its folder resolved, its own name kept (a link stays the link).
std::string EntryReal(const std::string& path) {
    fs::path p(path);
    while (!p.empty() && p.filename().empty()) p = p.parent_path();
    const std::string parent = Real(p.parent_path().string());
    return parent.empty() ? std::string() : (fs::path(parent) / p.filename()).lexically_normal().string();
}
// The added slash makes the match end at a folder boundary: with folder /lib, /lib/a matches and
// /lib2/a does not.
bool SameOrBelow(const std::string& path, const std::string& folder) {
    if (path == folder) return true;
    std::string lead = folder;
    if (lead.empty() || lead.back() != '/') lead += '/';
    return path.compare(0, lead.size(), lead) == 0;
}
}  // namespace

MemberViewItem* KRUNAV__symbol_library_of(MemberViewItem* item) {
    int guard = 0;
    // The bound ends the climb if the parent chain ever loops. The root itself has no library and
    // gives null.
    while (item && ++guard < 4096) {
        MemberViewItem* parent = ItemOf(item->GetParent());
        if (!parent) return nullptr;
        if (parent->IsRootItem()) return item;
        item = parent;
    }
    return nullptr;
}

bool KRUNAV__symbol_path_inside_library(MemberViewItem* item, const std::string& path, bool contents) {
    MemberViewItem* library = KRUNAV__symbol_library_of(item);
    const std::string libraryPath = library ? library->GetPathId().GetLocaleText() : std::string();
    const std::string libraryReal = libraryPath.empty() ? std::string() : Real(libraryPath);
    const std::string real = contents ? Real(path) : EntryReal(path);
    const bool inside = !libraryReal.empty() && !real.empty() && SameOrBelow(real, libraryReal) &&
                        (contents || real != libraryReal);
    if (!inside)
        ERROR_lprintf("Reuse Library: %s lies outside the symbol library %s: not changed\n", path.c_str(),
                      libraryPath.c_str());
    return inside;
}

bool KRUNAV__symbol_is_link(const std::string& path) {
    std::error_code ec;
    fs::path p(path);
    while (!p.empty() && p.filename().empty()) p = p.parent_path();
    // symlink_status looks at the link and not its target; an error there counts as no link.
    return fs::is_symlink(fs::symlink_status(p, ec));
}

bool KRUNAV__symbol_same_ignoring_case(const std::string& a, const std::string& b) {
    return STR_copy_uc(a.c_str()) == STR_copy_uc(b.c_str());
}

int KRUNAV__symbol_delete_folder_entry(MemberViewItem* item) {
    if (!item) return EINVAL;
    bool throughShortcut = false;
    const std::string entry = KRUNAV__ask_entry_path(item, &throughShortcut);
    if (entry.empty()) return ENOENT;
    if (!KRUNAV__symbol_path_inside_library(item, entry, false)) return EPERM;
    // A link must go as a single file, since a recursive delete is meant for a real directory
    // only.
    if (throughShortcut || KRUNAV__symbol_is_link(entry)) return CFI_delete_file(entry.c_str());
    return CFI_delete_directory_recursively(entry.c_str());
}

}  // namespace ZEV::ToolingUI
