// Item favourites: the stored hit of a member, its saved-search id, adding, updating
// and deleting them, and the bitmaps made for them.
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryUtils.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/krunav_types.hxx"
#include "search/ToolingUI_IndexSearchPhrases.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"
#include "search/ToolingUI_IndexValues.hxx"
#include "search/ToolingUI_MemberViewSearchFolderItem.hxx"
#include "search/ToolingUI_ReuseSearchService.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/files/imageio.hxx>
#include <kvhost/reuse/fastener.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/reuse/reusable.hxx>
#include <kvhost/search/client.hxx>
#include <kvhost/ui/menu.hxx>

#include <cctype>
#include <cstdio>
#include <memory>

using ZEV::Tooling::SearchResultItem;
using ZEV::Tooling::SearchResultItemField;
using ZEV::ToolingUI::IndexSearchService;
using ZEV::ToolingUI::MemberViewItem;
using ZEV::ToolingUI::MemberViewSearchFolderItem;
using ZEV::ToolingUI::ReuseSearchFavorites;
using ZEV::ToolingUI::ReuseSearchFavoritesItem;
using ZEV::ToolingUI::ReuseSearchService;

namespace {

constexpr int kAlreadySavedError = 3860080;
// Items with this flag stand for a saved record. Their id is taken from a member rebuilt for the
// purpose, and an update keeps the path and library stored in the record.
constexpr int kSavedSearchItemFlag = 3;

ReuseSearchFavorites* Favorites() { return ReuseSearchService::GetInstance()->GetSearchFavorites(); }

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void AddText(SearchResultItem& r, const char* name, const ZEV::UString& value) {
    r.AddField(SearchResultItemField(name, value.str()));
}
// The cast selects the integer form of the field, so the value is not stored as text.
void AddInt(SearchResultItem& r, const char* name, int value) {
    r.AddField(SearchResultItemField(name, static_cast<long long>(value)));
}

// The index options that add part attributes and expressions, off while a stored hit
// is gathered and back as they were on every way out.
class IndexOptionsOff {
public:
    // Both settings are read before either is switched off; the destructor could not restore them
    // otherwise.
    IndexOptionsOff() : m_service(IndexSearchService::GetInstance()) {
        m_attributes = m_service->GetCreateIndexForAttribute();
        m_expressions = m_service->GetCreateIndexForExpression();
        m_service->SetCreateIndexForAttribute(false);
        m_service->SetCreateIndexForExpression(false);
    }
    ~IndexOptionsOff() {
        m_service->SetCreateIndexForAttribute(m_attributes);
        m_service->SetCreateIndexForExpression(m_expressions);
    }
    // A copy would restore the options a second time, possibly over a later change, so there may
    // be just one object for each switch-off.
    IndexOptionsOff(const IndexOptionsOff&) = delete;
    IndexOptionsOff& operator=(const IndexOptionsOff&) = delete;

private:
    IndexSearchService* m_service;
    bool m_attributes = false;
    bool m_expressions = false;
};

// CFI_ask_file_exist answers 0 for a file that exists. An empty path is answered without asking.
bool FileExists(const ZEV::UString& path) { return !path.empty() && CFI_ask_file_exist(path.c_str()) == 0; }

}  // namespace

// 2D components always count as coming from a virtual root. UDF and custom symbol items do so only
// if their topmost ancestor bears the name of the respective library root; items of other rule
// types never do.
bool KRUNAV_is_item_from_virtual_root(ZEV::OM::Object* object) {
    if (!object || !ZEV::OM::OM_valid_pointer(object) || !ZEV::OM::IsSubClass<MemberViewItem>(object)) return false;
    auto* item = static_cast<MemberViewItem*>(object);
    const int rule = item->GetRuleType();
    if (rule == KRUNAV_ROOT_NODE_2D_COMPONENT) return true;
    if (rule != KRUNAV_ROOT_NODE_UDF && rule != KRUNAV_ROOT_NODE_CUSTOM_SYMBOL) return false;
    // Climbs until the parent is missing or is no member view item. An item without a parent is
    // its own top.
    MemberViewItem* top = item;
    while (top->GetParent() && ZEV::OM::IsSubClass<MemberViewItem>(top->GetParent()))
        top = static_cast<MemberViewItem*>(top->GetParent());
    // The root has no mark other than its name, so the test uses the localized text: it holds only
    // while the tree's root was named in the same language.
    const ZEV::UString udf =
        ZEV::System::L10N::Localize("ToolingUI_KRUNAVNavBase", "UDFLibraryRootName", "UDF Library",
                                    "Reuse Library->UDF Node Name");
    const std::string name = top->GetDescriptiveName().str();
    return SameNoCase(name, udf.str()) || SameNoCase(name, nat110("Custom Symbol Library"));
}

// A null item gives a hit without fields, from which the id lookup below yields an empty id. The
// two overrides may be empty, which means that the item's own library and path are used.
SearchResultItem KRUNAV_FAVORITE_build_search_result_item(MemberViewItem* item, ZEV::UString libraryName,
                                                          ZEV::UString pathOverride) {
    if (!item) return {};
    KRUNAV_index_values_t v;
    {
        // The inner block ends the switch-off as soon as the values are gathered, before the hit
        // is composed from them.
        IndexOptionsOff off;
        KRUNAV_get_index_info_from_member_view_item(item, item->GetRuleType(), KRUNAV_is_item_from_virtual_root(item),
                                                    v);
    }
    return KRUNAV__stored_hit_of_index_values(v, item->GetRuleType(), libraryName, pathOverride);
}

// Composes the fields of a stored hit from gathered values. The "id" is what saved members are
// later found by, so a change to its parts or their order would keep records already in the
// favourites file from matching.
SearchResultItem KRUNAV__stored_hit_of_index_values(const KRUNAV_index_values_t& v, int ruleType,
                                                    const ZEV::UString& libraryName, const ZEV::UString& pathOverride) {
    SearchResultItem result;
    if (ruleType == KRUNAV_ROOT_NODE_CADENAS) {
        AddText(result, "catalogName", v.catalogName);
        AddText(result, "className", v.className);
        AddText(result, "itemName", v.itemName);
    }
    ZEV::UString doc = v.path, path = v.parentPath, image = v.imageFile, krx;
    // A given library name takes the place of the item's own everywhere: in the root that paths
    // are made relative to, in the id and in the "in" field.
    ZEV::UString library = libraryName.empty() ? v.library : libraryName;
    const ZEV::UString root =
        IndexSearchService::GetInstance()->GetRelativePathFromName(library, KRU_index_is_kvmgr_path(doc.c_str()));
    // Without an itemId the member is a plain file, and its paths are stored relative to the
    // library root, so they do not depend on where the library lies. With one, the document part
    // is left as it is. A folder keeps its image path unchanged and gets an empty "krx".
    const bool native = v.itemId.empty();
    if (native) {
        doc = Tooling_Search_ask_relative_path(root, doc);
        if (v.fileType != KRUNAV_FILE_TYPE_FOLDER) {
            if (!image.empty()) image = Tooling_Search_ask_relative_path(root, image);
            if (!v.krxFile.empty()) krx = Tooling_Search_ask_relative_path(root, v.krxFile);
        }
    }
    path = Tooling_Search_ask_relative_path(root, path);
    // A file "bolts\m8.prt" in library "Std" gets the id "bolts\m8.prt|Std". With wizardType above
    // 0, name "M8" and unit "mm" it becomes "bolts\m8.prt|M8|mm|Std", which tells apart members
    // that share one file. A member with an itemId has its parent path in front, as in
    // "bolts|m8|Std". 2D components get just document and library.
    if (v.fileType != KRUNAV_FILE_TYPE_2D_COMPONENT) {
        if (!native) doc = path + ZEV::UString("|") + doc;
        if (v.wizardType > 0) doc = doc + ZEV::UString("|") + v.descriptiveName + ZEV::UString("|") + v.unit;
    }
    doc = doc + ZEV::UString("|") + library;
    AddText(result, "id", doc);
    // Applied only after the id is complete, so an override changes the "path" field but never the
    // id.
    if (!pathOverride.empty()) path = pathOverride;
    AddText(result, "path", path);
    AddText(result, "in", library);
    AddText(result, "krx", krx);
    AddText(result, "descriptiveNameDisplay", v.descriptiveNameDisplay);
    AddInt(result, "type_i", v.fileType);
    AddText(result, "type", v.type);
    AddInt(result, "level", v.level);
    if (v.wizardType > 0) {
        AddText(result, "catalogName", v.catalogName);
        AddText(result, "className", v.className);
        AddInt(result, "wizardType", v.wizardType);
        AddText(result, "unit", v.unit);
        AddInt(result, "toolingLibraryDataType", v.toolingLibraryDataType);
    }
    if (v.fileType == KRUNAV_FILE_TYPE_2D_COMPONENT) AddInt(result, "toolingLibraryDataType", v.toolingLibraryDataType);
    AddText(result, "imageFile", image);
    AddText(result, "itemId", v.itemId);
    AddText(result, "itemUID", v.itemUID);
    return result;
}

// Builds the whole hit just to take its id. That way the id is composed by the same code as the
// stored ones and can be compared with them.
ZEV::UString ToolingUI_GetSearchPathIdFromMemberViewItem(MemberViewItem* item) {
    const SearchResultItem r = KRUNAV_FAVORITE_build_search_result_item(item, {}, {});
    const SearchResultItemField* id = r.AskFieldByName(ZEV::UString("id"));
    return id ? ZEV::UString(id->Text()) : ZEV::UString();
}

// An empty result for a flagged item means that its member could not be rebuilt; the delete
// function below handles that case on its own.
ZEV::UString ToolingUI_GetPathIdForSavedSearch(MemberViewItem* item) {
    if (!item) return {};
    if (item->GetMemberViewItemFlag() != kSavedSearchItemFlag) return ToolingUI_GetSearchPathIdFromMemberViewItem(item);
    ReuseSearchFavorites* f = Favorites();
    // The rebuilt item exists only for this call. Its id has to be taken before
    // DeleteItemForExpand releases it.
    MemberViewItem* rebuilt = f->GetItemForExpand(item->GetDescriptiveName(), item->GetPathId());
    if (!rebuilt) return {};
    const ZEV::UString id = ToolingUI_GetSearchPathIdFromMemberViewItem(rebuilt);
    f->DeleteItemForExpand(rebuilt);
    return id;
}

// Adds without looking for a duplicate, which ToolingUI_AddItemToSavedSearch does before calling
// it. Taking the bitmap may write a new picture file into the favourites' icon directory.
void KRUNAV_FAVORITE_add_item_to_saved_search(MemberViewItem* item) {
    if (!item) return;
    ReuseSearchFavoritesItem r;
    r.SetLabel(item->GetDescriptiveName());
    r.SetBitmap(KRUNAV_get_bmp_from_member_view_item(item));
    r.SetIndexSearch(true);
    r.SetSearchResult(KRUNAV_FAVORITE_build_search_result_item(item, {}, {}));
    ReuseSearchFavorites* f = Favorites();
    f->AddSavedSearch(r);
    f->WriteFavoriteSearchFile();
}

// True means that the item was already saved: the user is shown an error and nothing is added.
// False means that it was added now, or that the item was null.
bool ToolingUI_AddItemToSavedSearch(MemberViewItem* item) {
    if (!item) return false;
    ReuseSearchFavorites* f = Favorites();
    const ZEV::UString id = ToolingUI_GetPathIdForSavedSearch(item);
    bool found = false;
    // A reusable object carries a name inside its file that can differ from the one shown, so it
    // may have been saved under either. The name of the first object in the file is tried here,
    // the shown name after it.
    if (item->GetPartType() == KRUNAV_FILE_TYPE_REUSABLE_OBJECT) {
        std::vector<ZEV::Tooling::ReusableObject> objects;
        if (KRU_read_reusable_objects_info(item->GetPathId().c_str(), &objects) && !objects.empty() &&
            !objects.front().GetDescriptiveName().empty())
            found = f->IsSavedSearchExist(objects.front().GetDescriptiveName(), id, false);
    }
    // The call stands left of the || so that it is made in any case, while a match under the
    // object's own name is kept.
    found = f->IsSavedSearchExist(item->GetDescriptiveName(), id, false) || found;
    if (found) {
        KRU_display_error(kAlreadySavedError);
        return true;
    }
    // A search is stored by its text and criteria, without a hit; a member is stored by its hit,
    // without criteria. Code that reads the records tells the two kinds apart by whether the
    // criteria are empty.
    if (ZEV::OM::IsSubClass<MemberViewSearchFolderItem>(item)) {
        ReuseSearchFavoritesItem r;
        r.SetLabel(item->GetDescriptiveName());
        r.SetBitmap(ZEV::UString("reuse_search"));
        r.SetIndexSearch(true);
        r.SetSearchString(item->GetDescriptiveName());
        r.SetSearchCriteria(item->GetPathId());
        f->AddSavedSearch(r);
        f->WriteFavoriteSearchFile();
    } else {
        KRUNAV_FAVORITE_add_item_to_saved_search(item);
    }
    return false;
}

void ToolingUI_DeleteItemFromSavedSearch(MemberViewItem* item) {
    if (!item) return;
    ReuseSearchFavorites* f = Favorites();
    const ZEV::UString label = item->GetDescriptiveName();
    const ZEV::UString id = ToolingUI_GetPathIdForSavedSearch(item);
    if (id.empty()) {
        // The member can no longer be rebuilt: an empty id matches every favourite of
        // the label, so only a favourite that is alone with its label may go.
        int sameLabel = 0;
        // Counts member favourites only, since searches have criteria. With two members called
        // "Bolt" the count is 2 and nothing is removed; with one, the erase below goes ahead with
        // the empty id and can only hit that one.
        for (int i = 0; i < f->GetSavedSearchNum(); ++i) {
            const ReuseSearchFavoritesItem r = f->GetSavedSearch(i);
            if (r.GetSearchCriteria().empty() && SameNoCase(r.GetLabel().str(), label.str())) ++sameLabel;
        }
        if (sameLabel > 1) {
            ERROR_lprintf("Reuse Library: \"%s\" not removed from the saved searches: its member cannot be found "
                          "and %d saved members carry that name\n",
                          label.c_str(), sameLabel);
            return;
        }
    }
    // The file is written only if a record was really removed.
    if (f->EraseSavedSearch(label, id, false)) f->WriteFavoriteSearchFile();
}

// Replaces the record of an item that may have been renamed: the old label finds the record, and
// the item supplies the new label, bitmap and hit.
void KRUNAV_FAVORITE_update_item_to_saved_search(ZEV::UString oldLabel, MemberViewItem* item) {
    if (!item) return;
    ReuseSearchFavorites* f = Favorites();
    const ZEV::UString id = ToolingUI_GetSearchPathIdFromMemberViewItem(item);
    ZEV::UString libraryOverride, pathOverride;
    // Copied before anything is replaced, because the button name, the level and, for flagged
    // items, path and library are carried over from it.
    const ReuseSearchFavoritesItem old = f->GetSavedSearch(oldLabel, id, false);
    // A field missing from the old record gives an empty override, and the builder then falls back
    // on the item's own value.
    if (item->GetMemberViewItemFlag() == kSavedSearchItemFlag) {
        pathOverride = old.GetFieldValue(ZEV::UString("path"));
        libraryOverride = old.GetFieldValue(ZEV::UString("in"));
    }
    SearchResultItem built = KRUNAV_FAVORITE_build_search_result_item(item, libraryOverride, pathOverride);
    ReuseSearchFavoritesItem r;
    // A ribbon button finds its record by this name alone, so losing it would cut the existing
    // button off from the updated favourite.
    r.SetRibbonBarButtonName(old.GetRibbonBarButtonName());
    const ZEV::UString oldLevel = old.GetFieldValue(ZEV::UString("level"));
    // The hit is copied field by field with only "level" exchanged, so the order and all other
    // fields stay as built. The old level goes back in as text, no longer as an integer.
    if (!oldLevel.empty()) {
        SearchResultItem kept;
        for (const SearchResultItemField& field : built.GetFields())
            kept.AddField(field.Name() == "level" ? SearchResultItemField("level", oldLevel.str()) : field);
        built = kept;
    }
    r.SetLabel(item->GetDescriptiveName());
    r.SetBitmap(KRUNAV_get_bmp_from_member_view_item(item));
    r.SetIndexSearch(true);
    r.SetSearchResult(built);
    // The old label is passed since the list still holds the record under it; the new one is
    // inside r.
    f->UpdateSavedSearchItem(oldLabel, r, false);
    f->WriteFavoriteSearchFile();
}

// ---- bitmaps

bool KRUNAV_is_qaf_file(const ZEV::UString& path) { return path.str().find(".qaf") != std::string::npos; }

namespace {
// Only makes up a path; the picture is written by the caller. If either step fails the result is
// empty, which callers must test before writing.
ZEV::UString UniqueBitmapIn(const ZEV::UString& directory) {
    std::string name;
    if (CFI_create_unique_filename(&name) != 0) return {};
    std::string merged;
    if (CFI_merge_filespec(directory.c_str(), (name + ".bmp").c_str(), 0, &merged) != 0) return {};
    return ZEV::UString(merged);
}
}  // namespace

ZEV::UString KRUNAV_save_qaf_to_unique_bmp(const ZEV::UString& partFile, const ZEV::UString& directory) {
    // The file holds a length and then that many bytes of a JPEG picture; the length
    // is the file's word, so it is held to what the file can hold.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(partFile.c_str(), "rb"), &std::fclose);
    if (!in) return {};
    if (std::fseek(in.get(), 0, SEEK_END) != 0) return {};
    const long length = std::ftell(in.get());
    // Fewer than 4 bytes cannot hold the length field, and the subtraction of 4 further down
    // relies on this check.
    if (length < 4 || std::fseek(in.get(), 0, SEEK_SET) != 0) return {};
    unsigned char header[4];
    if (std::fread(header, 1, 4, in.get()) != 4) return {};
    // The length is stored with its lowest byte first and put together byte by byte, so the host's
    // byte order does not matter. The bytes 10 27 00 00 (hex) give 16 + 39 * 256 = 10000.
    const unsigned long size = static_cast<unsigned long>(header[0]) | (static_cast<unsigned long>(header[1]) << 8) |
                               (static_cast<unsigned long>(header[2]) << 16) |
                               (static_cast<unsigned long>(header[3]) << 24);
    // Tested before the buffer is allocated, so a wrong length cannot ask for up to 4 GB. In a
    // file of 104 bytes the picture may have at most 100.
    if (size == 0 || size > static_cast<unsigned long>(length - 4)) {
        ERROR_lprintf("Reuse Library: %s: the preview claims %lu bytes of %ld: no bitmap made\n", partFile.c_str(),
                      size, length - 4);
        return {};
    }
    std::vector<unsigned char> jpeg(size);
    if (std::fread(jpeg.data(), 1, size, in.get()) != size) return {};
    // The file is not needed any more and is closed before the picture is decoded and written.
    in.reset();
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    if (JPEG_convert_to_rgb(jpeg.data(), jpeg.size(), &rgb, &width, &height) != 0) return {};
    const ZEV::UString target = UniqueBitmapIn(directory);
    if (target.empty() || BMP_write_image_buffer(target.c_str(), rgb, width, height) != 0) return {};
    return target;
}

// For callers without a directory of their own: the bitmap goes to the temporary directory, and
// nothing here deletes it.
ZEV::UString KRUNAV_save_qaf_to_unique_bmp(const ZEV::UString& partFile) {
    return KRUNAV_save_qaf_to_unique_bmp(partFile, ZEV::UString(CFI_ask_temp_directory()));
}

// Turns the item's palette picture into a file that a favourite can refer to. The way depends on
// the file's type, and the answer is either an existing file or empty.
ZEV::UString KRUNAV_get_bmp_from_member_view_item(MemberViewItem* item) {
    if (!item) return {};
    const ZEV::UString directory = KRUNAV_ask_directory_for_favorites_icon();
    // The palette string belongs to this function, so path is made from it before it is freed. A
    // null palette becomes an empty path and ends the function below.
    char* palette = item->GetPaletteImage(0);
    const ZEV::UString path(palette ? palette : "");
    SM_free(palette);
    if (path.empty()) return {};
    int type = CFI_TYPE_UNKNOWN;
    CFI_get_file_type(path.c_str(), &type);
    ZEV::UString answer;
    // A part file is no picture itself, so its embedded preview is written to a new bitmap. If
    // reading or writing fails, the answer stays empty.
    if (type == CFI_TYPE_PART) {
        std::vector<unsigned char> rgb;
        int width = 0, height = 0;
        if (UI_PREV_read_preview_image(path.c_str(), "images/preview", &rgb, &width, &height) == 0) {
            const ZEV::UString target = UniqueBitmapIn(directory);
            if (!target.empty() && BMP_write_image_buffer(target.c_str(), rgb, width, height) == 0) answer = target;
        }
    } else if (type == CFI_TYPE_BITMAP) {
        // A bitmap is used where it lies and is not copied, so the favourite depends on that file
        // staying there.
        answer = path;
    } else if (type == CFI_TYPE_PNG || type == CFI_TYPE_JPG || type == CFI_TYPE_GIF) {
        // A picture that cannot be read keeps its own path, which the tree shows without image.
        answer = path;
        KRUNAV_convert_png_file(answer, directory);
    } else if (KRUNAV_is_qaf_file(path)) {
        // Reached only if the file type was none of those above; this format is recognised by
        // ".qaf" in the path alone.
        answer = KRUNAV_save_qaf_to_unique_bmp(path, directory);
    }
    // Covers all branches at once: a path whose file is missing, whether converted or taken over,
    // is never stored.
    return FileExists(answer) ? answer : ZEV::UString();
}

// Only a successful lookup is remembered. While the file is missing each call looks again, so a
// file added during the session is still picked up; once found, the path is not checked again.
ZEV::UString KRUNAV_ask_search_bmp_file() {
    static ZEV::UString found;
    if (!found.empty()) return found;
    const ZEV::UString base(kvhost::settings::BaseDir());
    const ZEV::UString path =
        KRU_get_path_from_relative_path(base, ZEV::UString("vqparts\\Reuse Library\\Configure\\search.bmp"));
    if (FileExists(path)) found = path;
    return found;
}
