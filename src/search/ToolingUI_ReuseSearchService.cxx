/*
 * Keeps the user's saved and recent reuse searches in memory and in an XML file, and answers
 * questions about them for the navigator, the ribbon and the shell. A single ReuseSearchService
 * owns the one ReuseSearchFavorites object that the free functions at the end work on.
 * ToolingUI_ReadFavoriteFile loads the file once, and callers that add or list searches go through
 * it first. Both lists hold the newest entry at index 0, while the file holds the oldest first. A
 * saved record is either a criteria search, with query text, or an item, with empty criteria and
 * the fields of a stored hit.
 */
#include "search/ToolingUI_ReuseSearchService.hxx"

#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "search/ToolingUI_IndexSearchQuery.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/files/imageio.hxx>
#include <kvhost/files/xml.hxx>
#include <kvhost/reuse/fastener.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/menubar.hxx>
#include <kvhost/core/session.hxx>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace {

constexpr const char* kFavoriteFileName = "FavoriteSearch.krx";
constexpr const char* kButtonPrefix = "UI_REUSE_SEARCH_BUTTON";

// Works byte by byte. The casts to unsigned char are needed because std::tolower is undefined for
// negative values other than EOF, which a plain char above 127 can give.
bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
bool SameNoCase(const ZEV::UString& a, const ZEV::UString& b) { return SameNoCase(a.str(), b.str()); }
// ASCII letters only, as the file's own names are.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
// Neither pointer may be null. The loop stops at the end of the shorter string, so the last
// comparison decides: "int" against "integer" ends with the terminator against 'e' and gives
// false.
bool SameNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (AsciiLower(*a) != AsciiLower(*b)) return false;
    return *a == *b;
}

std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    // A string of blanks alone has no first character to keep. Without this return, substr would
    // get npos as its start and throw.
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

bool HasSeparator(const std::string& s) { return s.find('/') != std::string::npos || s.find('\\') != std::string::npos; }

// An element's first text child ("" when none).
std::string FirstText(XML_node_p element) { return XML_ask_element_text(element); }

// A missing attribute and an empty one both come back as "", so callers need no null check.
std::string Attribute(XML_node_p element, const char* name) {
    const char* v = XML_ask_attribute(element, name);
    return v ? v : "";
}

// A missing attribute counts as false, and so does any text other than "true" in any letter case.
bool IndexSearchAttribute(XML_node_p element) {
    const char* v = XML_ask_attribute(element, "IndexSearch");
    return v && SameNoCase(v, "true");
}

}  // namespace

namespace ZEV::ToolingUI {

// Gives integer and string fields one common text form, so an integer 7 and a string "7" both read
// as "7". A field of another type gives empty text.
ZEV::UString ReuseSearch_field_text(const ZEV::Tooling::SearchResultItemField& field) {
    if (field.GetType() == ZEV::Tooling::SearchResultItemField::kInt)
        return ZEV::UString(std::to_string(field.GetIntValue()));
    if (field.GetType() == ZEV::Tooling::SearchResultItemField::kString) return ZEV::UString(field.Text());
    return {};
}

// A missing field and a field with empty text look the same to the caller: both give an empty
// string.
ZEV::UString ReuseSearchFavoritesItem::GetFieldValue(const ZEV::UString& name) const {
    const ZEV::Tooling::SearchResultItemField* f = m_result.AskFieldByName(name);   // first of the name
    return f ? ReuseSearch_field_text(*f) : ZEV::UString();
}

// ---- the lists

void ReuseSearchFavorites::AskDefaultFavoriteFile() {
    // A path that is already set is kept. It also tells ToolingUI_ReadFavoriteFile that loading
    // has been tried.
    if (!m_file.empty()) return;
    const std::string dir = KRU_ask_user_profile_dir();
    // With no profile directory the path stays empty. WriteFavoriteSearchFile then returns false,
    // and the next ToolingUI_ReadFavoriteFile tries again.
    if (dir.empty()) return;
    m_file = KRU_get_path_from_relative_path(ZEV::UString(dir), ZEV::UString(kFavoriteFileName));
}

void ReuseSearchFavorites::AddSavedSearch(const ReuseSearchFavoritesItem& item) {
    // Loading must come before the insert. The reader puts the records of the file in front of the
    // list, so a later load would push this new item below them.
    ToolingUI_ReadFavoriteFile();
    m_saved.insert(m_saved.begin(), item);
}

void ReuseSearchFavorites::AddRecentSearch(const ReuseSearchFavoritesItem& item) {
    // The oldest entry sits at the back and makes room first, so the list never grows past
    // kMaxRecent through this method.
    if (m_recent.size() == kMaxRecent) m_recent.pop_back();
    m_recent.insert(m_recent.begin(), item);
}

ReuseSearchFavoritesItem ReuseSearchFavorites::GetSavedSearch(int index) const {
    // An index out of range gives an empty item instead of an error. The lookup by label relies on
    // this, since FindSaved returns -1 for no match.
    if (index < 0 || index >= GetSavedSearchNum()) return {};
    return m_saved[static_cast<std::size_t>(index)];
}

ReuseSearchFavoritesItem ReuseSearchFavorites::GetRecentSearch(int index) const {
    if (index < 0 || index >= GetRecentSearchNum()) return {};
    return m_recent[static_cast<std::size_t>(index)];
}

// The one matching rule behind the lookups by label. With criteria true, only criteria records
// count and pathId is ignored; with criteria false, only item records count, and an empty pathId
// accepts any of them. The first match from the front wins, so the newest of several equal records
// is found.
int ReuseSearchFavorites::FindSaved(const ZEV::UString& label, const ZEV::UString& pathId, bool criteria) const {
    for (std::size_t i = 0; i < m_saved.size(); ++i) {
        const ReuseSearchFavoritesItem& r = m_saved[i];
        if (!SameNoCase(r.GetLabel(), label)) continue;
        if (!(criteria || pathId.empty() || SameNoCase(GetPathIdFromSavedSearch(r), pathId))) continue;
        // Skips the wrong kind of record: an empty criteria text while a criteria search is
        // wanted, or a filled one while an item is wanted.
        if (r.GetSearchCriteria().empty() == criteria) continue;
        return static_cast<int>(i);
    }
    return -1;
}

ReuseSearchFavoritesItem ReuseSearchFavorites::GetSavedSearch(ZEV::UString label, ZEV::UString pathId,
                                                              bool criteria) const {
    // When nothing matches, the index is -1 and the result is an empty item, so GetBitmap and
    // similar callers get empty text.
    return GetSavedSearch(FindSaved(label, pathId, criteria));
}

bool ReuseSearchFavorites::IsSavedSearchExist(ZEV::UString label, ZEV::UString pathId, bool criteria) const {
    return FindSaved(label, pathId, criteria) >= 0;
}

ZEV::UString ReuseSearchFavorites::GetBitmap(ZEV::UString label, ZEV::UString pathId, bool criteria) const {
    return GetSavedSearch(label, pathId, criteria).GetBitmap();
}

ZEV::UString ReuseSearchFavorites::GetPathIdFromSavedSearch(const ReuseSearchFavoritesItem& item) const {
    // The id is not stored on its own but taken from the fields of the stored hit. A criteria
    // record has no such fields and gives an empty id.
    return item.GetFieldValue(ZEV::UString("id"));
}

namespace {
void EliminateKnownButton(const ZEV::UString& name) {
    // Only a button that the main menubar knows is removed. Records that never got a button have
    // an empty name and are passed over.
    if (!name.empty() && MB_ask_button_by_name(MB_ask_main_menubar(), name.c_str()) != 0)
        KRUNAV_DeleteDynamicButton(name);
}
}  // namespace

bool ReuseSearchFavorites::EraseSavedSearch(ZEV::UString label, ZEV::UString pathId, bool criteria) {
    const int at = FindSaved(label, pathId, criteria);
    if (at < 0) return false;
    // The name is copied out before the erase, because the record that holds it is gone
    // afterwards.
    const ZEV::UString button = m_saved[static_cast<std::size_t>(at)].GetRibbonBarButtonName();
    // Changes the list in memory only. The file keeps the record until WriteFavoriteSearchFile
    // runs.
    m_saved.erase(m_saved.begin() + at);
    EliminateKnownButton(button);
    return true;
}

// Tells apart criteria searches that share a label, where FindSaved would take the first one. The
// label is compared without case but the criteria text exactly, so "Pump" with "d=5" is not
// removed by a call for "d=6".
bool ReuseSearchFavorites::EraseSavedCriteriaSearch(const ZEV::UString& label, const ZEV::UString& criteria) {
    for (std::size_t i = 0; i < m_saved.size(); ++i) {
        const ReuseSearchFavoritesItem& r = m_saved[i];
        if (r.GetSearchCriteria().empty() || !SameNoCase(r.GetLabel(), label) || r.GetSearchCriteria() != criteria)
            continue;
        const ZEV::UString button = r.GetRibbonBarButtonName();
        m_saved.erase(m_saved.begin() + static_cast<std::ptrdiff_t>(i));
        EliminateKnownButton(button);
        return true;
    }
    return false;
}

// Removes the first match only. The result tells KRUNAV_record_recent_search whether the search
// was already listed, and so whether its old row must go.
bool ReuseSearchFavorites::EraseRecentSearch(ZEV::UString criteria) {
    for (auto it = m_recent.begin(); it != m_recent.end(); ++it)
        if (SameNoCase(it->GetSearchCriteria(), criteria)) {
            m_recent.erase(it);
            return true;
        }
    return false;
}

bool ReuseSearchFavorites::IsRecentSearchExist(ZEV::UString criteria) const {
    // Blanks around the text and letter case are ignored, so " M8 bolt" and "m8 BOLT" count as the
    // same search.
    const std::string wanted = Trimmed(criteria.str());
    for (const ReuseSearchFavoritesItem& r : m_recent)
        if (SameNoCase(Trimmed(r.GetSearchCriteria().str()), wanted)) return true;
    return false;
}

void ReuseSearchFavorites::UpdateSavedSearchItem(ZEV::UString label, const ReuseSearchFavoritesItem& item,
                                                 bool criteria) {
    // The record to replace is found by the given label and the id inside the new item. The label
    // in the item itself may differ, which renames the record. Without a match nothing changes.
    const int at = FindSaved(label, GetPathIdFromSavedSearch(item), criteria);
    if (at >= 0) m_saved[static_cast<std::size_t>(at)] = item;
}

void ReuseSearchFavorites::SetRibbonBarButtonName(ZEV::UString label, ZEV::UString pathId, ZEV::UString buttonName,
                                                  bool criteria) {
    const int at = FindSaved(label, pathId, criteria);
    if (at >= 0) m_saved[static_cast<std::size_t>(at)].SetRibbonBarButtonName(buttonName);
}

// Not a plain getter: a record without a button name gets a new one here, and the file is written
// at once so that the name is still there in the next session.
ZEV::UString ReuseSearchFavorites::GetRibbonBarButtonName(ZEV::UString label, ZEV::UString pathId, bool criteria) {
    ZEV::UString name = GetSavedSearch(label, pathId, criteria).GetRibbonBarButtonName();
    if (!name.empty()) return name;
    name = GetUniqueButtonName();
    SetRibbonBarButtonName(label, pathId, name, criteria);
    WriteFavoriteSearchFile();
    return name;
}

bool ReuseSearchFavorites::IsButtonNameExists(ZEV::UString name) const {
    for (const ReuseSearchFavoritesItem& r : m_saved)
        if (SameNoCase(r.GetRibbonBarButtonName(), name)) return true;
    return false;
}

ZEV::UString ReuseSearchFavorites::GetUniqueButtonName() {
    // Takes the lowest free number. If a saved record uses suffix _0 and the menubar has a button
    // with _1, the answer ends in _2. Both places are checked, since a record can name a button
    // that is not on the menubar now.
    for (int n = 0;; ++n) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "_%d", n);
        const ZEV::UString name(std::string(kButtonPrefix) + suffix);
        if (IsButtonNameExists(name) || MB_ask_button_by_name(MB_ask_main_menubar(), name.c_str()) != 0) continue;
        // A button left from an earlier saved search goes from the ribbon.
        KRUNAV_DeleteDynamicButton(name);
        return name;
    }
}

// Builds the navigator item of each stored hit with this label until one has the wanted path id.
// The item returned is left to the caller, and DeleteItemForExpand is the matching way to remove
// it.
MemberViewItem* ReuseSearchFavorites::GetItemForExpand(ZEV::UString label, ZEV::UString pathId) {
    IndexSearchQuery* query = IndexSearchService::GetInstance()->GetQueryInterface();
    // Building items may change the list: it is asked by index each time.
    for (std::size_t i = 0; i < m_saved.size(); ++i) {
        if (!SameNoCase(m_saved[i].GetLabel(), label) || !m_saved[i].GetSearchCriteria().empty()) continue;
        query->AddSearchResult(m_saved[i].GetSearchResult());
        std::vector<ZEV::UString> a, b, c, d;
        std::vector<ZEV::OM::Object*> items;
        query->GetSearchItems(a, b, c, d, false, true, items);
        // Empties the query's own list after each round, so that the next stored hit is not built
        // together with this one.
        query->Items().clear();
        if (items.empty()) continue;
        ZEV::OM::Object* first = items.front();
        if (!ZEV::OM::OM_valid_pointer(first) || !ZEV::OM::IsSubClass<MemberViewItem>(first)) continue;
        auto* member = static_cast<MemberViewItem*>(first);
        if (SameNoCase(member->GetPathId(), pathId)) return member;
        // An item with another path id was built only for this comparison, so it is removed with
        // its parents before the next record is tried.
        DeleteItemForExpand(member);
    }
    return nullptr;
}

void ReuseSearchFavorites::DeleteItemForExpand(void* item) {
    auto* object = static_cast<ZEV::OM::Object*>(item);
    // Items of stored results hang only below each other; a library root item (status
    // bit 1) belongs to the navigator and is never deleted here.
    while (object && ZEV::OM::OM_valid_pointer(object)) {
        // An object that is not a MemberViewItem has no parent to follow here, so it is deleted
        // and the loop ends.
        ZEV::OM::Object* parent = nullptr;
        if (ZEV::OM::IsSubClass<MemberViewItem>(object)) {
            auto* member = static_cast<MemberViewItem*>(object);
            if (member->GetStatusFlag() & 1) return;
            // The parent must be read before the deletion below, as the object cannot be asked
            // afterwards.
            parent = member->GetParent();
        }
        ZEV::OM::OM_delete_object(object);
        object = parent;
    }
}

// Drops item records whose library is not in the given list, comparing names with exact case.
// Criteria records stay, as they are not tied to a library. An empty list therefore removes every
// item record in m_saved.
void ReuseSearchFavorites::RemoveInvalidSavedSearch(const std::vector<ZEV::UString>& libraryNames) {
    bool removed = false;
    for (std::size_t i = 0; i < m_saved.size();) {
        const ReuseSearchFavoritesItem& r = m_saved[i];
        if (r.GetSearchCriteria().empty()) {
            // The record's own library, not that of another record of its label.
            const ZEV::UString library = r.GetFieldValue(ZEV::UString("in"));
            bool known = false;
            for (const ZEV::UString& n : libraryNames) known = known || n == library;
            if (!known) {
                m_saved.erase(m_saved.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
                // The index stays put after an erase, because the next record has moved into this
                // place. Adding one here would skip it.
                continue;
            }
        }
        ++i;
    }
    if (removed) WriteFavoriteSearchFile();
}

// Puts back the state of a new object, so the path, both lists, the held-back records and the mark
// of a failed read go together.
void ReuseSearchFavorites::Reset() { *this = ReuseSearchFavorites(); }

// ---- the file

void ReuseSearchFavorites::ReadFavoriteSearchFile() {
    if (m_file.empty()) return;
    XML_initialize();
    XML_document_p doc = XML_create_document("utf-8");
    if (!doc) return;
    if (XML_parse_file(doc, m_file.c_str()) != 0) {
        // This mark makes WriteFavoriteSearchFile refuse to write. Without it, the next save would
        // replace the user's unreadable file with nearly empty lists.
        m_readFailed = true;
        ERROR_lprintf("Reuse Library: %s cannot be read (see the line before): the saved and recent searches "
                      "start empty and the file is left as it is\n",
                      m_file.c_str());
        XML_release_document(doc);
        return;
    }
    XML_node_p root = XML_ask_document_element(doc);
    if (!root) {
        m_readFailed = true;
        ERROR_lprintf("Reuse Library: %s holds no element: the saved and recent searches start empty and the file "
                      "is left as it is\n",
                      m_file.c_str());
        XML_release_document(doc);
        return;
    }
    const bool managed = RTENV_ask_kvmanager_active();
    // Each record goes in at index 0, as AddSavedSearch puts it: gathered in file
    // order and put in front once, newest (last in the file) first.
    std::vector<ReuseSearchFavoritesItem> read;
    std::size_t elements = 0;
    for (XML_node_p n = XML_ask_first_element(root); n; n = XML_ask_next_element(n)) ++elements;
    // The count includes recent searches too, so it is an upper bound and the vector does not have
    // to grow while records are gathered.
    read.reserve(elements);
    for (XML_node_p n = XML_ask_first_element(root); n; n = XML_ask_next_element(n)) {
        const char* name = XML_ask_name(n);
        if (std::strcmp(name, "RecentSearch") == 0) {
            ReuseSearchFavoritesItem r;
            r.SetSearchString(ZEV::UString(Attribute(n, "SearchString")));
            r.SetIndexSearch(IndexSearchAttribute(n));
            r.SetSearchCriteria(ZEV::UString(FirstText(n)));
            // The file lists the oldest recent search first, and each one goes in at the front, so
            // the newest ends at index 0. If the file holds more than kMaxRecent, the oldest ones
            // fall out.
            AddRecentSearch(r);
            continue;
        }
        if (std::strcmp(name, "SavedSearch") != 0) continue;
        ReuseSearchFavoritesItem& r = read.emplace_back();
        r.SetLabel(ZEV::UString(Attribute(n, "Label")));
        r.SetSearchString(ZEV::UString(Attribute(n, "SearchString")));
        r.SetRibbonBarButtonName(ZEV::UString(Attribute(n, "ButtonName")));
        r.SetIndexSearch(IndexSearchAttribute(n));
        r.SetSearchCriteria(ZEV::UString(FirstText(n)));
        const std::string bitmap = Attribute(n, "Bitmap");
        // Three cases follow. A bare name is kept as it is, and so is a path to an existing file.
        // For a path whose file is gone, such as icons/pump.bmp, pump.bmp is looked for in the
        // favorites icon directory; if it is not there either, the record has no bitmap.
        if (!bitmap.empty() && !HasSeparator(bitmap)) {
            // An icon name, not a file.
            r.SetBitmap(ZEV::UString(bitmap));
        } else if (!bitmap.empty() && CFI_ask_file_exist(bitmap.c_str()) == 0) {
            r.SetBitmap(ZEV::UString(bitmap));
        } else if (!bitmap.empty()) {
            std::string dir, file, merged;
            CFI_split_filespec(bitmap.c_str(), &dir, &file);
            if (!file.empty() &&
                CFI_merge_filespec(KRUNAV_ask_directory_for_favorites_icon().c_str(), file.c_str(), 0, &merged) == 0 &&
                CFI_ask_file_exist(merged.c_str()) == 0)
                r.SetBitmap(ZEV::UString(merged));
        }
        ZEV::Tooling::SearchResultItem result;
        bool hasUid = false;
        for (XML_node_p f = XML_ask_first_element(n); f; f = XML_ask_next_element(f)) {
            const char* kind = XML_ask_name(f);
            const bool text = SameNoCase(kind, "str");
            if (!text && !SameNoCase(kind, "int")) continue;
            std::string fieldName = Attribute(f, "name");
            if (text) {
                // Remembered for the managed mode check at the end of the loop, which decides
                // whether this record is shown in this session.
                if (SameNoCase(fieldName.c_str(), "itemUID")) hasUid = true;
                result.AddField(ZEV::Tooling::SearchResultItemField(std::move(fieldName), FirstText(f)));
            } else {
                const std::string digits = FirstText(f);
                long long value = 0;
                if (!digits.empty()) {
                    // strtoll reports overflow only through errno and does not clear it on
                    // success, so an old value would make a good number look bad.
                    errno = 0;
                    char* end = nullptr;
                    value = std::strtoll(digits.c_str(), &end, 10);
                    // The whole text must be a number in the range of int. "12x" stops before the
                    // end and "3000000000" exceeds INT_MAX, so both are logged and read as 0. An
                    // empty text gives 0 without a message.
                    if (errno != 0 || !end || *end != '\0' || value < INT_MIN || value > INT_MAX) {
                        ERROR_lprintf("Reuse Library: %s: the field \"%.80s\" of \"%.80s\" is no integer: read as 0\n",
                                      m_file.c_str(), fieldName.c_str(), r.GetLabel().c_str());
                        value = 0;
                    }
                }
                result.AddField(ZEV::Tooling::SearchResultItemField(std::move(fieldName), value));
            }
        }
        // Fields win over text. The text of an item record is just the line breaks and tabs that
        // AppendSaved puts between the fields, and it must be cleared, because empty criteria is
        // what marks a record as an item.
        if (!result.GetFields().empty()) {
            r.SetSearchResult(std::move(result));
            r.SetSearchCriteria({});
        } else if (Trimmed(r.GetSearchCriteria().str()).empty()) {
            // Neither a query nor a stored hit: nothing to run again.
            ERROR_lprintf("Reuse Library: %s: the saved search \"%.80s\" holds neither criteria nor fields: skipped\n",
                          m_file.c_str(), r.GetLabel().c_str());
            read.pop_back();
            continue;
        }
        // Outside managed mode, a record with an itemUID goes to m_heldBack. It appears in no
        // list, but WriteFavoriteSearchFile puts it back into the file, so saving in this mode
        // does not lose it.
        if (hasUid && !managed) {
            // Kept for the next run in managed mode.
            m_heldBack.push_back(std::move(r));
            // Removes the moved-from shell, so that no empty record reaches m_saved. The reference
            // r must not be used after this.
            read.pop_back();
        }
    }
    XML_release_document(doc);
    // The reverse iterators turn file order into list order: records A, B, C in the file become C,
    // B, A in m_saved. One insert also avoids shifting the list for each record.
    m_saved.insert(m_saved.begin(), std::make_move_iterator(read.rbegin()), std::make_move_iterator(read.rend()));
}

namespace {
void AppendAttribute(XML_node_p element, const char* name, const ZEV::UString& value) {
    // An empty value is left out of the file. Attribute returns "" for a missing one, so the
    // record reads back the same.
    if (!value.empty()) XML_set_attribute(element, name, value.c_str());
}

// Writes one saved record in the form ReadFavoriteSearchFile expects: criteria as the element's
// text, or one child element for each field of a stored hit.
void AppendSaved(XML_node_p root, const ZEV::ToolingUI::ReuseSearchFavoritesItem& r) {
    const ZEV::UString criteria = r.GetSearchCriteria();
    const bool item = criteria.empty();
    XML_append_text(root, "\n");
    if (item) XML_append_text(root, "\n");
    XML_node_p e = XML_append_element(root, "SavedSearch");
    AppendAttribute(e, "Label", r.GetLabel());
    AppendAttribute(e, "Bitmap", r.GetBitmap());
    AppendAttribute(e, "SearchString", r.GetSearchString());
    AppendAttribute(e, "ButtonName", r.GetRibbonBarButtonName());
    XML_set_attribute(e, "IndexSearch", r.GetIndexSearch() ? "true" : "false");
    if (!item) {
        XML_append_text(e, criteria.c_str());
        return;
    }
    for (const ZEV::Tooling::SearchResultItemField& f : r.SearchResult().GetFields()) {
        const bool text = f.GetType() == ZEV::Tooling::SearchResultItemField::kString;
        // Integer fields are turned into text and written as "str" like the others. An integer 7
        // comes back as the string "7", and GetFieldValue gives the same answer for both.
        const ZEV::UString number = text ? ZEV::UString() : ZEV::ToolingUI::ReuseSearch_field_text(f);
        const std::string& value = text ? f.Text() : number.str();
        // Fields without text are left out. Asking for one later gives an empty string, just as
        // the empty field did.
        if (value.empty()) continue;
        XML_append_text(e, "\n\t");
        XML_node_p s = XML_append_element(e, "str");
        XML_set_attribute(s, "name", f.Name().c_str());
        XML_append_text(s, value.c_str());
    }
    XML_append_text(e, "\n");
}
}  // namespace

bool ReuseSearchFavorites::WriteFavoriteSearchFile() {
    if (m_file.empty()) return false;
    // After a failed read the lists in memory lack what the file holds, so writing stays blocked
    // as long as the mark is set.
    if (m_readFailed) {
        ERROR_lprintf("Reuse Library: %s not written: it could not be read at start and is kept as it is\n",
                      m_file.c_str());
        return false;
    }
    XML_initialize();
    XML_document_p doc = XML_create_document("utf-8");
    if (!doc) return false;
    XML_node_p root = XML_create_document_element(doc, "Favorites");
    // Held-back records go first, in their old file order. When a managed session reads them
    // again, they land below all the records written after them.
    for (const ReuseSearchFavoritesItem& r : m_heldBack) AppendSaved(root, r);
    // Runs backwards so that the newest record is last in the file, which the reader turns round
    // again. The loop for the recent searches does the same.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) AppendSaved(root, *it);
    for (auto it = m_recent.rbegin(); it != m_recent.rend(); ++it) {
        XML_append_text(root, "\n");
        XML_node_p e = XML_append_element(root, "RecentSearch");
        if (!it->GetSearchString().empty()) XML_set_attribute(e, "SearchString", it->GetSearchString().c_str());
        XML_set_attribute(e, "IndexSearch", it->GetIndexSearch() ? "true" : "false");
        XML_append_text(e, it->GetSearchCriteria().c_str());
    }
    // Written through a temporary file moved over the old one.
    const bool ok = XML_save_file(doc, m_file.c_str(), "utf-8") == 0;
    XML_release_document(doc);
    if (!ok) ERROR_lprintf("Reuse Library: the saved searches could not be written to %s\n", m_file.c_str());
    return ok;
}

// ---- the service

ReuseSearchService::ReuseSearchService() : m_favorites(new ReuseSearchFavorites) {}
ReuseSearchService::~ReuseSearchService() { delete m_favorites; }

// Created at the first call and not deleted, so the lists stay usable until the process ends. A
// new instance starts with empty lists; the file is read only through ToolingUI_ReadFavoriteFile.
ReuseSearchService* ReuseSearchService::GetInstance() {
    static ReuseSearchService* instance = new ReuseSearchService;
    return instance;
}

}  // namespace ZEV::ToolingUI

using ZEV::ToolingUI::MemberViewItem;
using ZEV::ToolingUI::ReuseSearchFavorites;
using ZEV::ToolingUI::ReuseSearchFavoritesItem;
using ZEV::ToolingUI::ReuseSearchService;

namespace {
ReuseSearchFavorites* Favorites() { return ReuseSearchService::GetInstance()->GetSearchFavorites(); }
}  // namespace

void ToolingUI_ReadFavoriteFile() {
    ReuseSearchFavorites* f = Favorites();
    // A path that is set means loading was already tried, so the file is not read twice and its
    // records are not added again. This also holds after a failed read.
    if (!f->GetFavoriteFile().empty()) return;
    f->AskDefaultFavoriteFile();
    // CFI_ask_file_exist gives 0 for a file that exists. A missing file is no error: the path
    // stays set, and the first write creates the file.
    if (!f->GetFavoriteFile().empty() && CFI_ask_file_exist(f->GetFavoriteFile().c_str()) == 0)
        f->ReadFavoriteSearchFile();
}

// Looks through the current navigator's library entries for one of category type 11 named
// "favorites" and takes the first that expands to a path that is not empty.
ZEV::UString KRUNAV_ask_directory_for_favorites_icon() {
    std::string answer;
    if (auto* navigator = static_cast<ZEV::ToolingUI::KRUNAVNavBase*>(KRUNAV__get_current_navigator()))
        if (const ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* entries = navigator->GetLibraryEntrySet())
            for (int i = 0; i < entries->GetRootNodeEntryCount() && answer.empty(); ++i) {
                const ZEV::Tooling::ReuseLibraryRootNodeEntry* e = entries->GetRootNodeEntry(i);
                if (e->GetCategoryType() == 11 && SameNoCase(e->GetLibraryName().str(), "favorites"))
                    answer = KRU_expand_library_path(e->GetLibraryPath()).str();
            }
    // Falls back to the temp directory when there is no navigator, no fitting entry, or when the
    // path found is not an existing directory. Callers thus get a directory even without a
    // favorites library.
    if (answer.empty() || CFI_ask_directory_exist(answer.c_str()) != 0) answer = CFI_ask_temp_directory();
    return ZEV::UString(answer);
}

void KRUNAV_DeleteDynamicButton(const ZEV::UString& buttonName) {
    ZEV::UITools::MB::DynamicButton::EliminateButton(buttonName.str());
}

namespace {
// Shared by the getters below. It looks at item records only and does not load the file itself, so
// before ToolingUI_ReadFavoriteFile has run it finds nothing. An unknown record and a missing
// field both give empty text.
ZEV::UString FavoriteField(const ZEV::UString& label, const ZEV::UString& pathId, const char* field) {
    return Favorites()->GetSavedSearch(label, pathId, false).GetFieldValue(ZEV::UString(field));
}
}  // namespace

ZEV::UString KRUNAV_get_catalog_name_for_favorite_item(ZEV::UString label, ZEV::UString pathId) {
    return FavoriteField(label, pathId, "catalogName");
}
ZEV::UString KRUNAV_get_classification_name_for_catalog_item(ZEV::UString label, ZEV::UString pathId) {
    return FavoriteField(label, pathId, "className");
}
ZEV::UString KRUNAV_get_library_name_for_favorite_item(ZEV::UString label, ZEV::UString pathId) {
    return FavoriteField(label, pathId, "in");
}
ZEV::UString KRUNAV_get_parent_path_for_favorite_item(ZEV::UString label, ZEV::UString pathId) {
    return FavoriteField(label, pathId, "path");
}
int KRUNAV_get_type_i_for_favorite_item(ZEV::UString label, ZEV::UString pathId) {
    const std::string text = FavoriteField(label, pathId, "type_i").str();
    // The field is read as text because it may be stored as an integer or a string. The result 0
    // can mean a stored 0, no such field or no such record.
    return text.empty() ? 0 : std::atoi(text.c_str());
}
ZEV::UString KRUNAV_get_library_path_for_favorite_item(ZEV::UString label, ZEV::UString pathId) {
    const ZEV::UString library = KRUNAV_get_library_name_for_favorite_item(label, pathId);
    if (library.empty()) return {};
    // A stored hit that has an itemId counts as managed, and this choice is passed on to the
    // search for the library's path.
    const bool managed = !FavoriteField(label, pathId, "itemId").empty();
    return ZEV::ToolingUI::IndexSearchService::GetInstance()->GetRelativePathFromName(library, managed);
}
bool KRUNAV_FAVORITE_is_item_in_saved_search(ZEV::UString label, ZEV::UString pathId) {
    // A lookup without a match returns an empty item, so an empty label is taken as the sign that
    // no record was found.
    return !Favorites()->GetSavedSearch(label, pathId, false).GetLabel().empty();
}

// ---- recent searches recorded by the search dialog, and the shell's listings

void KRUNAV_record_recent_search(const ZEV::UString& searchString, const ZEV::UString& criteria) {
    ReuseSearchFavorites* f = Favorites();
    // While the recent list is locked, the search is neither stored nor written, and the displayed
    // rows stay as they are.
    if (f->GetLockRecent()) return;
    // The stored searches must be in memory before the list is changed and written. Otherwise the
    // write below would replace the file without them.
    ToolingUI_ReadFavoriteFile();
    const bool moved = f->EraseRecentSearch(criteria);
    // Must be worked out before the add, which changes the list. A new search on a full list
    // pushes out the last entry, so its row has to go. A repeated search has just freed a place,
    // so nothing drops off.
    const bool dropLast = !moved && f->GetRecentSearchNum() == ReuseSearchFavorites::kMaxRecent;
    ReuseSearchFavoritesItem r;
    r.SetSearchString(searchString);
    r.SetSearchCriteria(criteria);
    r.SetIndexSearch(true);
    f->AddRecentSearch(r);
    f->WriteFavoriteSearchFile();
    // A search run again leaves its old row for the new one at the top.
    if (moved) KRUNAV_remove_recent_search_row(criteria);
    KRUNAV_refresh_recent_search(dropLast, searchString, criteria);
}

extern "C" {
// One line for each saved search, split by tabs: index, label, kind, then the criteria text or the
// path id, and the button name. The index is the one GetSavedSearch takes and holds only until the
// list changes.
char* KRUNAV_saved_search_listing() {
    ToolingUI_ReadFavoriteFile();
    ReuseSearchFavorites* f = Favorites();
    std::ostringstream out;
    for (int i = 0; i < f->GetSavedSearchNum(); ++i) {
        const ReuseSearchFavoritesItem r = f->GetSavedSearch(i);
        const bool criteria = !r.GetSearchCriteria().empty();
        out << i << '\t' << r.GetLabel().str() << '\t' << (criteria ? "criteria" : "item") << '\t'
            << (criteria ? r.GetSearchCriteria().str() : f->GetPathIdFromSavedSearch(r).str()) << '\t'
            << r.GetRibbonBarButtonName().str() << '\n';
    }
    // The text is copied because the string from the stream is a temporary that ends with this
    // statement.
    return SM_string_copy(out.str().c_str());
}

// One line for each recent search, newest first, with index, search string and criteria split by
// tabs. An empty list gives an empty string, not null input to the copy.
char* KRUNAV_recent_search_listing() {
    ToolingUI_ReadFavoriteFile();
    ReuseSearchFavorites* f = Favorites();
    std::ostringstream out;
    for (int i = 0; i < f->GetRecentSearchNum(); ++i) {
        const ReuseSearchFavoritesItem r = f->GetRecentSearch(i);
        out << i << '\t' << r.GetSearchString().str() << '\t' << r.GetSearchCriteria().str() << '\n';
    }
    return SM_string_copy(out.str().c_str());
}
}  // extern "C"
