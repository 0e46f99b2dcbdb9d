/*
 * Holds the helpers shared by the cloud library code: reading child records, walking up the item
 * tree, keeping local mirror paths within bounds, and turning images into bitmaps. The walks
 * follow GetParent from item to item, and the path check relies on them, since the top item's path
 * id is the mirror's root. Names and joined paths are tested before directories are made, so
 * callers run IsPlainCloudName, then IsInsideCloudMirror, then EnsureCloudDirectory. The image
 * conversion stands apart and changes the caller's path in place.
 */
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryUtils.hxx"

#include "libraries/managed/ToolingUI_MemberViewCloudLibraryItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewCloudLibraryProjectItem.hxx"

#include <kvhost/core/json.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/files/imageio.hxx>

#include <filesystem>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>

// Judges an object by the top objects that refer to it, not by its own class; one cloud library
// item among them is enough.
bool KRUNAV_IsCloudItem(ZEV::OM::Object* object) {
    if (!object || !ZEV::OM::OM_valid_pointer(object)) return false;
    for (ZEV::OM::Object* top : ZEV::OM::OM_ask_referencing_top_objects(object))
        if (ZEV::OM::IsSubClass<ZEV::ToolingUI::MemberViewCloudLibraryItem>(top)) return true;
    return false;
}

namespace ZEV::ToolingUI {

// Fills a local record and copies it out at the end, so on false the caller's record is unchanged.
bool ParseCloudChildJson(const std::string& text, CloudChildJson* out) {
    std::optional<ZEV::Json::JsonValue> doc = ZEV::Json::JsonValue::Parse(text);
    if (!doc || !doc->IsObject()) return false;
    CloudChildJson r;
    // A missing key or a value that is no string leaves the field empty; the record is still
    // accepted.
    auto text_of = [&](const char* key, ZEV::UString* into) {
        const ZEV::Json::JsonValue v = doc->Member(key);
        if (v.IsString()) *into = ZEV::UString(v.GetString());
    };
    // A folder only for a real true: anything else is an object.
    r.isFolder = doc->Member("isFolder").GetBool(false);
    text_of("name", &r.name);
    text_of("urn", &r.urn);
    text_of("preview", &r.preview);
    text_of("reuseType", &r.reuseType);
    r.hasSubFolders = doc->Member("hasSubFolders").GetBool(false);
    // Presence is recorded apart from the text, and the value is kept as serialised JSON, whatever
    // its type.
    if (doc->HasMember("datasets")) {
        r.hasDatasets = true;
        r.datasets = ZEV::UString(doc->Member("datasets").Serialize());
    }
    *out = r;
    return true;
}

// Returns the item itself when it has no usable parent, and null only for null. In a parent cycle
// it gives the item reached after 4096 steps, which is then no real top.
MemberViewItem* FindTopCloudItem(MemberViewItem* item) {
    MemberViewItem* top = item;
    // A guard against a parent cycle in a damaged model.
    for (int guard = 0; top && guard < 4096; ++guard) {
        ZEV::OM::Object* parent = top->GetParent();
        if (!parent || !ZEV::OM::OM_valid_pointer(parent) || !ZEV::OM::IsSubClass<MemberViewItem>(parent)) break;
        top = static_cast<MemberViewItem*>(parent);
    }
    return top;
}

// Tests the item before its parents, so a project is its own nearest project. A chain without a
// project, or a cycle without one, ends in null.
MemberViewCloudLibraryProjectItem* FindNearestCloudProject(MemberViewItem* item) {
    MemberViewItem* at = item;
    for (int guard = 0; at && guard < 4096; ++guard) {
        if (ZEV::OM::IsSubClass<MemberViewCloudLibraryProjectItem>(at))
            return static_cast<MemberViewCloudLibraryProjectItem*>(at);
        ZEV::OM::Object* parent = at->GetParent();
        at = parent && ZEV::OM::OM_valid_pointer(parent) && ZEV::OM::IsSubClass<MemberViewItem>(parent)
                 ? static_cast<MemberViewItem*>(parent)
                 : nullptr;
    }
    return nullptr;
}

ZEV::UString GetNativeFolderOfCloudItem(MemberViewItem* item) {
    if (item && ZEV::OM::IsSubClass<MemberViewCloudLibraryItem>(item)) {
        ZEV::OM::Object* parent = item->GetParent();
        if (parent && ZEV::OM::IsSubClass<MemberViewCloudLibraryFolderItem>(parent))
            return static_cast<MemberViewCloudLibraryFolderItem*>(parent)->GetPathId();
    }
    return ZEV::UString(CFI_ask_temp_directory());
}

bool EnsureCloudDirectory(const ZEV::UString& path) {
    const std::string p = path.GetLocaleText();
    if (p.empty()) return false;
    // An existing directory is accepted without touching it, so repeated calls are harmless.
    if (CFI_is_directory(p.c_str())) return true;
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    if (ec) ERROR_lprintf("Cloud Library: cannot create %s: %s\n", p.c_str(), ec.message().c_str());
    // The directory itself decides the answer, not the error code: one made by another process in
    // the meantime counts as success, a plain file of that name does not.
    return CFI_is_directory(p.c_str());
}

bool IsPlainCloudName(const std::string& name, const char* what) {
    // Both separators are refused on every platform, so a name cannot add a level to the path:
    // Gears passes, a/b and a\b do not.
    const bool plain = !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
                       name.find('\\') == std::string::npos && !std::filesystem::path(name).is_absolute();
    if (!plain) ERROR_lprintf("Cloud Library: %s name \"%s\" is not one plain name; refused\n", what, name.c_str());
    return plain;
}

namespace {
// Compares whole path components after resolving dots, without looking at the disk. For root
// /m/Lib, the path /m/Lib/x is below and so is the root itself; /m/Lib2 is not, though its text
// begins alike, and /m/Lib/../x becomes /m/x and fails.
bool Below(const std::filesystem::path& root, const std::filesystem::path& path) {
    if (root.empty()) return false;
    const std::filesystem::path r = std::filesystem::absolute(root).lexically_normal();
    const std::filesystem::path p = std::filesystem::absolute(path).lexically_normal();
    auto ri = r.begin(), pi = p.begin();
    // A root written with a trailing separator ends in an empty component; stopping there keeps
    // /m/Lib/ equal to /m/Lib.
    for (; ri != r.end() && !ri->empty(); ++ri, ++pi)
        if (pi == p.end() || *ri != *pi) return false;
    return true;
}
}  // namespace

bool IsInsideCloudMirror(MemberViewItem* item, const std::string& path) {
    MemberViewItem* top = FindTopCloudItem(item);
    const std::string mirror = top ? top->GetPathId().GetLocaleText() : std::string();
    // The temporary directory is allowed besides the mirror, since GetNativeFolderOfCloudItem
    // falls back to it. Without a top item the mirror is empty, and Below then rejects it, leaving
    // only the temporary directory.
    if (!path.empty() && (Below(mirror, path) || Below(CFI_ask_temp_directory(), path))) return true;
    ERROR_lprintf("Cloud Library: %s lies outside the library folder %s; refused\n", path.c_str(), mirror.c_str());
    return false;
}

}  // namespace ZEV::ToolingUI

// Gives an empty id both when no project lies above the item and when the project has no library
// id yet.
ZEV::UString Tooling_GetCollabContainterId(ZEV::ToolingUI::MemberViewItem* item) {
    ZEV::ToolingUI::MemberViewCloudLibraryProjectItem* project = ZEV::ToolingUI::FindNearestCloudProject(item);
    return project ? project->GetLibraryId() : ZEV::UString();
}

char* KRUNAV_get_palette_image_for_folder(int /*folderType*/) { return SM_string_copy_persistent(""); }

namespace {
// The bitmap type is not in the list, so an image already converted passes through unchanged.
bool IsConvertible(int type) {
    switch (type) {
    case CFI_TYPE_PNG: case CFI_TYPE_JPG: case CFI_TYPE_GIF: case CFI_TYPE_TIF: case CFI_TYPE_TIFF:
    case CFI_TYPE_JPEG: case CFI_TYPE_TGA:
        return true;
    default:
        return false;
    }
}
}  // namespace

// The empty directory sends the bitmap to the temporary directory.
void KRUNAV_convert_png_file(ZEV::UString& image) { KRUNAV_convert_png_file(image, ZEV::UString()); }

void KRUNAV_convert_png_file(ZEV::UString& image, ZEV::UString directory) {
    const std::string source = image.GetLocaleText();
    int type = CFI_TYPE_UNKNOWN;
    // An empty path, an unknown type or a type outside the list leaves the caller's image as it
    // was.
    if (source.empty() || CFI_get_file_type(source.c_str(), &type) != 0 || !IsConvertible(type)) return;
    std::string folder = directory.GetLocaleText();
    std::string base = CFI_get_simple_name(source.c_str(), type);
    // A folder that may not be written (a read-only library) takes no bitmap: the
    // temporary directory does.
    if (!folder.empty() && !CFI_is_access_permitted(folder.c_str(), 2)) folder.clear();
    if (folder.empty()) folder = CFI_ask_temp_directory();
    // In a folder shared by images of many folders (two "icon.png" of two classes)
    // the bitmap's name carries the image's own path.
    std::error_code same;
    // An icon.png converted into its own folder keeps the base icon; elsewhere it becomes icon_
    // followed by 16 hex digits hashed from its full path. A failed comparison counts as a
    // different folder, which gives the longer name.
    if (!std::filesystem::equivalent(std::filesystem::path(source).parent_path(), folder, same)) {
        std::ostringstream unique;
        unique << base << '_' << std::hex << std::setw(16) << std::setfill('0')
               << std::hash<std::string>{}(std::filesystem::absolute(source).lexically_normal().string());
        base = unique.str();
    }
    std::string target;
    if (CFI_merge_filespec(folder.c_str(), base.c_str(), CFI_TYPE_BITMAP, &target) != 0) return;
    // A bitmap older than its image is made again: the image was changed since.
    std::error_code ec;
    // Equal times count as fresh; a missing bitmap or an unreadable time leads to a new
    // conversion.
    const bool fresh = CFI_ask_file_exist(target.c_str()) == 0 &&
                       std::filesystem::last_write_time(target, ec) >= std::filesystem::last_write_time(source, ec) && !ec;
    if (!fresh) {
        IMAGE_IO_image_s* read = nullptr;
        if (IMAGE_IO_read_file(source.c_str(), 0, &read) == 0) {
            if (const int r = IMAGE_IO_write_file(target.c_str(), CFI_TYPE_BITMAP, read); r != 0)
                ERROR_lprintf("Reuse Library: %s cannot be written: %s\n", target.c_str(), CFI_ask_error_text(r).c_str());
            IMAGE_IO_free(read);
        } else {
            // No bitmap was made: the image keeps its own path, not that of a file that is not there.
            ERROR_lprintf("Reuse Library: image %s cannot be read\n", source.c_str());
            return;
        }
    }
    image = ZEV::UString(target);
}
