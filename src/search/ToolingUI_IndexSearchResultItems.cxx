/*
 * Turns the hits of a select into member view items, and answers questions about the libraries
 * shown in the navigator tree. One HitBuilder serves a whole result. For each hit it reads the
 * fields, picks the matching attributes, derives the paths and checks that they stay inside the
 * library, and only then makes the parent folders and the item. The kind of a library and the root
 * path of a standard part library are read from the current navigator's tree, so without a
 * navigator they stay at 0 and empty. The caller's title lists are shared by reference through all
 * hits.
 */
#include "search/ToolingUI_IndexSearchResultItems.hxx"

#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "libraries/managed/ToolingUI_MemberViewCadenasItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_types.hxx"
#include "navigator/krunav_utils.hxx"
#include "search/ToolingUI_IndexSearchColumns.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"
#include "search/ToolingUI_IndexValues.hxx"
#include "search/krunav_index_paths.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/search/client.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/treelist.hxx>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using ZEV::OM::Object;
using ZEV::Tooling::IndexSearchResult;
using ZEV::Tooling::SearchResultItem;
using ZEV::Tooling::SearchResultItemField;
using ZEV::ToolingUI::IndexSearchService;
using ZEV::ToolingUI::KRUNAVNavBase;
using ZEV::ToolingUI::KRUNAVNode;
using ZEV::ToolingUI::MemberViewCadenasItem;
using ZEV::ToolingUI::MemberViewClassificationItem;
using ZEV::ToolingUI::MemberViewFolderItem;
using ZEV::ToolingUI::MemberViewFolderItemFactory;
using ZEV::ToolingUI::MemberViewItem;

namespace {

// Compared without case to the hit's library name. A match affects how the library root is asked
// for and which folder a catalog image is resolved against.
constexpr const char* kCadenasLibrary = "CADENAS Library";

bool EqualsNoCase(const std::string& a, const char* b) { return STR_compare_i(a.c_str(), b) == 0; }
bool EqualsNoCase(const std::string& a, const std::string& b) { return STR_compare_i(a.c_str(), b.c_str()) == 0; }

// An empty tail matches nothing. Otherwise an empty localized library name would match every root
// row in KRUNAV_ask_library_kind_of_path.
bool EndsWith(const std::string& s, const std::string& tail) {
    return !tail.empty() && s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

ZEV::UString UdfLibraryName(const char* key) {
    return ZEV::System::L10N::Localize("ToolingUI_KRUNAVNavBase", key, "UDF Library", "Reuse Library->UDF Node Name");
}

// The displayed form of a name, or the name itself when the host has no translation, so a caller
// can compare the result without checking for failure.
std::string Translated(const std::string& name) {
    ZEV::UString translated;
    return !name.empty() && KRU_get_translated_descriptive_name(ZEV::UString(name), &translated) ? translated.str()
                                                                                                 : name;
}

// The reverse of Translated. An empty answer from the host falls back to the given name, so a
// non-empty name never becomes empty.
std::string Untranslated(const std::string& name) {
    if (name.empty()) return name;
    const ZEV::UString untranslated = KRU_get_untranslated_descriptive_name(ZEV::UString(name));
    return untranslated.empty() ? name : untranslated.str();
}

MemberViewItem* ItemOf(Object* object) {
    return ZEV::OM::IsSubClass<MemberViewItem>(object) ? static_cast<MemberViewItem*>(object) : nullptr;
}

// Goes from the row to its node and from there to the node's object, with a class check before
// each cast. Null means the row carries no member item, and the tree walks below skip it.
MemberViewItem* ItemOfRow(TL_tree_list* tree, TL_item_s* row) {
    if (!tree || !row) return nullptr;
    Object* node = TL_ask_node_of_item(tree, row);
    if (!ZEV::OM::IsSubClass<KRUNAVNode>(node)) return nullptr;
    return ItemOf(static_cast<KRUNAVNode*>(node)->AskObject());
}

// The navigator pointer is checked for validity before it is used. Callers take a null tree as
// "nothing is displayed" and return early.
TL_tree_list* NavigatorTree() {
    KRUNAVNavBase* navigator = KRUNAV__get_current_navigator();
    return navigator && ZEV::OM::OM_valid_pointer(navigator) ? navigator->AskTree() : nullptr;
}

// ---- the fields of a hit ----------------------------------------------------------------

// The fields a hit is read for, found in one pass over its fields (the first of
// each name counts).
enum HitField : int {
    kId, kPath, kIn, kKrx, kDisplay, kType, kTypeI, kLevel, kCatalogName, kClassName, kWizardType, kImageFile, kUnit,
    kItemId, kItemName, kItemDesc, kDataType, kItemUID, kItemRevisionId, kClassType, kIconName, kClassifiedName,
    kClassifiedPathId, kClassifiedType, kFileName, kFieldCount
};

// The enumerators above index this array, so both lists must keep the same order, and a new field
// needs an entry at the same place in each. A forgotten name would still compile: it shifts the
// later ones and leaves an empty entry at the end.
constexpr std::string_view kFieldNames[kFieldCount] = {
    "id", "path", "in", "krx", "descriptiveNameDisplay", "type", "type_i", "level", "catalogName", "className",
    "wizardType", "imageFile", "unit", "itemId", "itemName", "itemDesc", "toolingLibraryDataType", "itemUID",
    "itemRevisionId", "classType", "iconName", "classifiedName", "classifiedPathId", "classifiedType", "fileName"};

struct HitFields {
    // Stores pointers to the hit's fields, not copies, so the object may be used only while the
    // hit lives and stays unchanged.
    explicit HitFields(const SearchResultItem& hit) {
        for (const SearchResultItemField& f : hit.GetFields()) {
            const std::string& name = f.Name();
            for (int i = 0; i < kFieldCount; ++i)
                if (!fields[i] && name == kFieldNames[i]) {
                    fields[i] = &f;
                    break;
                }
        }
    }
    // A text field the hit lacks reads as empty.
    std::string Text(HitField which) const { return fields[which] ? fields[which]->Text() : std::string(); }
    // An int field, also when the server kept it as text; false when the hit lacks it.
    bool Int(HitField which, int* value) const {
        // On false *value is left untouched, so a caller must set its default itself.
        const SearchResultItemField* f = fields[which];
        if (!f) return false;
        switch (f->GetType()) {
        case SearchResultItemField::kInt: *value = f->GetIntValue(); return true;
        // The cast cuts off the fraction: 2.9 reads as 2.
        case SearchResultItemField::kDouble: *value = static_cast<int>(f->GetDoubleValue()); return true;
        default: {
            const std::string& t = f->Text();
            char* end = nullptr;
            const long v = std::strtol(t.c_str(), &end, 10);
            // The whole text has to be a number: "12" gives 12, "12 mm" is refused because strtol
            // stops at the blank. Empty text needs its own test, since there the end pointer
            // already stands on the terminator.
            if (t.empty() || (end && *end)) return false;
            *value = static_cast<int>(v);
            return true;
        }
        }
    }
    // Null means the hit lacks the field. The initialiser runs before the constructor's body,
    // whose first-one-counts test relies on it.
    const SearchResultItemField* fields[kFieldCount] = {};
};

struct Pair {
    std::string name, value;
};

// The (name, value) pairs of one family of typed fields, in stored order.
std::vector<Pair> FamilyPairs(const SearchResultItem& hit, const std::string& prefix) {
    // With the prefix "solrExp", a field solrExpInt_p5 holding 8 gives the pair ("p5", "8"). The
    // value's type is chosen by the field's name, not by its stored type.
    std::vector<Pair> out;
    const std::string text = prefix + "String_", whole = prefix + "Int_", real = prefix + "Double_";
    auto after = [](const std::string& name, const std::string& head, std::string* rest) {
        // A case-sensitive "starts with": a name shorter than the head compares as different and
        // is refused.
        if (name.compare(0, head.size(), head) != 0) return false;
        *rest = name.substr(head.size());
        return true;
    };
    for (const SearchResultItemField* f : hit.AskFieldVectorByName(ZEV::UString(prefix))) {
        Pair pair;
        char buf[64];
        if (after(f->Name(), text, &pair.name)) {
            pair.value = f->Text();
            // This word stands for an attribute without a value. The pair is kept with an empty
            // value, so the name can still be matched.
            if (EqualsNoCase(pair.value, "emptyattribute")) pair.value.clear();
        } else if (after(f->Name(), whole, &pair.name)) {
            std::snprintf(buf, sizeof buf, "%d", f->GetIntValue());
            pair.value = buf;
        } else if (after(f->Name(), real, &pair.name)) {
            // "%f" prints six decimals, so 2.5 is shown as "2.500000".
            std::snprintf(buf, sizeof buf, "%f", f->GetDoubleValue());
            pair.value = buf;
        } else {
            // A field with the family's prefix but none of the three typed heads is left out.
            continue;
        }
        out.push_back(std::move(pair));
    }
    return out;
}

// The pairs of the family that the caller's titles name (all of them with
// allAttributes, which makes the titles this hit's names).
std::vector<Pair> MatchedPairs(const SearchResultItem& hit, const char* prefix, std::vector<ZEV::UString>& titles,
                               bool allAttributes) {
    std::vector<Pair> matched;
    // Without titles nothing can match, so the hit's fields need not be read.
    if (titles.empty() && !allAttributes) return matched;
    std::vector<Pair> pairs = FamilyPairs(hit, prefix);
    if (allAttributes) {
        // The titles are filled in the order of the returned pairs, so that both lists run
        // parallel.
        titles.clear();
        for (const Pair& p : pairs) titles.emplace_back(p.name);
        return pairs;
    }
    // The result follows the order of the titles, not the stored order, and takes the first pair
    // that fits each title.
    for (const ZEV::UString& title : titles) {
        const std::string& t = title.str();
        const auto it = std::find_if(pairs.begin(), pairs.end(), [&](const Pair& p) {
            // A title may come with quotes, as the user typed it for an exact search: both Length
            // and "Length" find the name Length, in either case of letters.
            return EqualsNoCase(p.name, t) || EqualsNoCase("\"" + p.name + "\"", t);
        });
        if (it == pairs.end()) continue;
        if (std::none_of(matched.begin(), matched.end(), [&](const Pair& m) { return m.name == t; }))
            matched.push_back(*it);
    }
    return matched;
}

// Keeps names and values parallel: entry i of one belongs to entry i of the other, which MakeOne
// and the store step in Build rely on.
void Split(const std::vector<Pair>& pairs, std::vector<ZEV::UString>& names, std::vector<ZEV::UString>& values) {
    for (const Pair& p : pairs) {
        names.emplace_back(p.name);
        values.emplace_back(p.value);
    }
}

// "a|b|c" cut at '|' gives "a". A text without the character comes back whole.
std::string Before(const std::string& s, char c) {
    const std::size_t at = s.find(c);
    return at == std::string::npos ? s : s.substr(0, at);
}

// "a|b|c" cut at '|' gives "b|c". A text without the character comes back whole.
std::string AfterFirst(const std::string& s, char c) {
    const std::size_t at = s.find(c);
    return at == std::string::npos ? s : s.substr(at + 1);
}

// The absolute path of a relative one under the root; the relative one when the
// host makes none.
std::string Absolute(const std::string& root, const std::string& relative) {
    ZEV::UString path;
    return KRU_get_path_from_relative_path_for_index(ZEV::UString(root), ZEV::UString(relative), &path) ? path.str()
                                                                                                        : relative;
}

// The path made plain when it lies inside the root; false when it leaves it. An
// empty root holds only relative paths that do not climb.
bool KeepInside(const std::string& root, std::string& path) {
    // An empty path is a field the hit lacks, so there is nothing to refuse.
    if (path.empty()) return true;
    if (root.empty()) {
        // Without a root there is nothing to compare with, so absolute paths and climbing ones are
        // refused. "../x" fails, while "..x/y" passes, because two dots climb only when they are a
        // whole path component.
        const std::string plain = KRUNAV_normalise_index_path(path);
        if (plain.empty() || plain.front() == CFI_DIRECTORY_SEPARATOR_CHAR || plain == ".." ||
            plain.rfind("../", 0) == 0)
            return false;
        path = plain;
        return true;
    }
    std::string plain;
    // The path is replaced by its plain form only on success. A refused path keeps its original
    // text.
    if (!KRUNAV_index_path_lies_within(root, path, &plain)) return false;
    path = plain;
    return true;
}

// Cuts the last component off a path: at a slash for a native path, "/lib/a/" giving "/lib", and
// at the last colon otherwise, "lib:a:b" giving "lib:a". A path without a separator is returned
// unchanged, so going up further just repeats it.
std::string ParentDirOf(const std::string& s, bool native) {
    if (s.empty()) return s;
    std::size_t end = s.size();
    std::size_t at = std::string::npos;
    if (native) {
        if (s.back() == '/' || s.back() == '\\') --end;
        // The search begins before a trailing separator, which would otherwise be found instead of
        // the one in front of the last component. For "/" alone end becomes 0, the find at 0 is
        // discarded below, and the path stays "/".
        at = s.rfind('/', end == 0 ? 0 : end - 1);
        // Backslashes are tried only when no usable forward slash was found.
        if (at == std::string::npos || at >= end) at = s.rfind('\\', end == 0 ? 0 : end - 1);
        if (at != std::string::npos && at >= end) at = std::string::npos;
    } else {
        at = s.rfind(':');
    }
    return at == std::string::npos ? s : s.substr(0, at);
}

// Makes the object of one hit or folder through the host and returns the first member item among
// what was made, or null when there is none. The caller then has to keep the item or delete it.
MemberViewItem* MakeOne(Object* parent, const std::string& name, const std::string& path, const std::string& krx,
                        int fileType, int wizardType, int libraryDataType, int nodeType, int classType,
                        const std::string& iconName, const std::string& imageFile, KRUNAV_index_folder_type_t folderType,
                        std::vector<ZEV::UString> attrTitles, std::vector<ZEV::UString> attrValues,
                        std::vector<ZEV::UString> expTitles, std::vector<ZEV::UString> expValues) {
    int count = 0;
    Object** made = nullptr;
    KRUNAV_create_object_item(parent, name.c_str(), path.c_str(), krx.c_str(), fileType, wizardType, libraryDataType,
                              nodeType, classType, ZEV::UString(iconName), ZEV::UString(imageFile), folderType,
                              std::move(attrTitles), std::move(attrValues), std::move(expTitles), std::move(expValues),
                              &count, &made);
    MemberViewItem* first = nullptr;
    for (int i = 0; i < count; ++i) {
        MemberViewItem* item = ItemOf(made[i]);
        if (!first && item) {
            first = item;
            continue;
        }
        // A file holding several objects gives one item per object: a hit stands for
        // one, and the others would be left with nobody to delete them.
        if (made[i] && ZEV::OM::OM_valid_pointer(made[i])) ZEV::OM::OM_delete_object(made[i]);
    }
    // Frees the array only. The item taken from it lives on.
    SM_free(made);
    return first;
}

// Deletes the folders made for a hit that then made no item: the last made first.
void DeleteFolders(std::vector<MemberViewItem*>& folders) {
    // Each folder was made with the one before it as parent, so going backwards deletes children
    // before their parents. The validity test passes over a folder that is already gone.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        if (*it && ZEV::OM::OM_valid_pointer(*it)) ZEV::OM::OM_delete_object(*it);
    // Emptied so that no deleted folder can be reached through the list.
    folders.clear();
}

// Builds the items of one result, one Build call per hit. It holds references to the caller's
// title lists, so these must outlive it, and it keeps the last library kind from hit to hit. The
// managed mode is asked once and taken as fixed for the whole result.
class HitBuilder {
public:
    HitBuilder(std::vector<ZEV::UString>& attributeTitles, std::vector<ZEV::UString>& expressionTitles,
               std::vector<ZEV::UString>& classNameTitles, std::vector<ZEV::UString>& classIdTitles, bool all,
               bool withParents)
        : m_attributeTitles(attributeTitles),
          m_expressionTitles(expressionTitles),
          m_classNameTitles(classNameTitles),
          m_classIdTitles(classIdTitles),
          m_all(all),
          m_withParents(withParents),
          m_service(IndexSearchService::GetInstance()),
          m_managedMode(RTENV_ask_kvmanager_active()) {}

    MemberViewItem* Build(const SearchResultItem& hit);

private:
    // The hits of one result mostly share their library: its kind is asked once.
    int KindOf(const std::string& path) {
        // The kind comes from a walk over the navigator tree that may also expand rows, so
        // repeating it for each hit would be costly. The separate flag is needed because an empty
        // path would equal the initial m_kindPath before anything was asked.
        if (path == m_kindPath && m_kindKnown) return m_kind;
        m_kind = KRUNAV_ask_library_kind_of_path(ZEV::UString(path));
        m_kindPath = path;
        m_kindKnown = true;
        return m_kind;
    }
    std::string m_kindPath;
    int m_kind = 0;
    bool m_kindKnown = false;

    std::vector<ZEV::UString>& m_attributeTitles;
    std::vector<ZEV::UString>& m_expressionTitles;
    std::vector<ZEV::UString>& m_classNameTitles;
    std::vector<ZEV::UString>& m_classIdTitles;
    bool m_all;
    bool m_withParents;
    IndexSearchService* m_service;
    bool m_managedMode;
};

// Answers the item for a hit, or null when a path leaves the library or the host makes no item. No
// object is created before the path checks are over, so a refused hit leaves nothing to clean up.
MemberViewItem* HitBuilder::Build(const SearchResultItem& hit) {
    const HitFields h(hit);
    const std::string id = h.Text(kId), parentField = h.Text(kPath), library0 = h.Text(kIn),
                      display = h.Text(kDisplay), type = h.Text(kType), catalogName = h.Text(kCatalogName),
                      className = h.Text(kClassName), unit = h.Text(kUnit), itemId = h.Text(kItemId),
                      itemName = h.Text(kItemName), itemDesc = h.Text(kItemDesc), itemUID = h.Text(kItemUID),
                      itemRevisionId = h.Text(kItemRevisionId), iconName = h.Text(kIconName),
                      classifiedName = h.Text(kClassifiedName), classifiedPathId = h.Text(kClassifiedPathId),
                      classifiedType = h.Text(kClassifiedType), fileName = h.Text(kFileName);
    std::string krx = h.Text(kKrx), imageFile = h.Text(kImageFile), library = library0;

    // Matched attributes, expressions and classification attributes.
    std::vector<ZEV::UString> attrNames, attrValues, expNames, expValues, classNames, classValues, idNames, idValues;
    Split(MatchedPairs(hit, "solrAttr", m_attributeTitles, m_all), attrNames, attrValues);
    Split(MatchedPairs(hit, "solrExp", m_expressionTitles, m_all), expNames, expValues);
    Split(MatchedPairs(hit, "classAttrName", m_classNameTitles, m_all), classNames, classValues);
    Split(MatchedPairs(hit, "classAttrId", m_classIdTitles, m_all), idNames, idValues);

    // The item path: the id without its library piece, and for a managed object or
    // one with a server uid, its own piece.
    const std::size_t bar = id.rfind('|');
    // With the id "a|b|c" the last piece goes first, leaving "a|b". A hit with an itemId then
    // keeps "b", one with only an itemUID keeps "a", and any other keeps "a|b". An id without a
    // bar gives an empty path.
    std::string p = bar == std::string::npos ? std::string() : id.substr(0, bar);
    if (!itemId.empty())
        p = AfterFirst(p, '|');
    else if (!itemUID.empty())
        p = Before(p, '|');

    int fileType = -1, classType = -1, level = 0, wizardType = -1, libraryDataType = 0;
    // A missing number or -1 falls back to the type's text, of which only "Folder" is known.
    // Anything else stays -1.
    if (!h.Int(kTypeI, &fileType) || fileType == -1) fileType = KRUNAV_file_type_from_index_type(ZEV::UString(type));
    if (!h.Int(kClassType, &classType)) classType = -1;
    if (!h.Int(kLevel, &level)) level = 0;
    int toolingDataType = 0;
    const bool hasDataType = h.Int(kDataType, &toolingDataType);
    // Three cases: a stored wizard type is used as it is, a data type alone gives 0, and neither
    // gives -1. Further down, values from 1 mark a standard part, and lower ones leave the choice
    // to the class type.
    if (h.Int(kWizardType, &wizardType)) {
        p = Before(p, '|');
        libraryDataType = hasDataType ? toolingDataType : 0;
    } else if (hasDataType) {
        wizardType = 0;
        libraryDataType = toolingDataType;
    } else {
        wizardType = -1;
        libraryDataType = 0;
    }

    const bool cadenas = EqualsNoCase(library, kCadenasLibrary);
    const bool managed = (m_managedMode && cadenas) || !itemUID.empty();
    // Asked with the library name as the hit stores it. The name is changed to its untranslated
    // form only further down.
    const std::string root = m_service->GetRelativePathFromName(ZEV::UString(library), managed).str();

    // Absolute paths; each must stay inside the library (catalog images inside the
    // catalog's folder), or the hit makes nothing.
    std::string parentPath = parentField;
    bool inside = true;
    // A hit with an itemId skips the whole block: its path stays as cut from the id and is not
    // resolved against the library's directory.
    if (itemId.empty()) {
        // For class types other than 3 from 0 upwards, p stays relative. It is handed on below as
        // an identifier for finding the parents, not as a file path.
        if (!p.empty() && (classType < 0 || classType == 3)) {
            p = Absolute(root, p);
            // KeepInside stands on the left of &&, so it runs and normalises the path even when an
            // earlier check has already failed.
            inside = KeepInside(root, p) && inside;
        }
        // An id such as "|Lib" has no path of its own. It stands for the library, so the item gets
        // the root.
        if (p.empty()) p = root;
        if (!parentPath.empty()) {
            parentPath = Absolute(root, parentPath);
            inside = KeepInside(root, parentPath) && inside;
        }
        if (!imageFile.empty() && classType < 0) {
            const std::string base =
                level != 0 && cadenas ? CadenasConfiguration::GetInstance()->GetSavePath().str() : root;
            imageFile = Absolute(base, imageFile);
            inside = KeepInside(base, imageFile) && inside;
        }
        if (!krx.empty()) {
            krx = Absolute(root, krx);
            inside = KeepInside(root, krx) && inside;
        }
    }
    // Asked only now, because the answer depends on the finished path, not on the relative one
    // from the id.
    const bool native = KRUNAV_is_native_path(ZEV::UString(p));

    // The parent chain, nearest parent first, the library directory last.
    std::vector<std::string> chain;
    // For "/lib/a/b" at level 2 the chain becomes "/lib/a", "/lib", and q ends on "/lib". At level
    // 0 the chain is empty and q stays p. KindOf needs this last value, so the loop must run even
    // when no folders are wanted.
    std::string q = p;
    for (int k = 0; k < level; ++k) {
        // In managed mode the first parent of a non-native object comes from the hit's path field,
        // since its own path does not lead to the folder. Folders and further steps up are cut
        // from the path.
        if (k == 0 && !EqualsNoCase(type, "Folder") && m_managedMode && !native)
            q = parentPath;
        else
            q = ParentDirOf(q, !m_managedMode || KRUNAV_is_native_path(ZEV::UString(q)));
        chain.push_back(q);
    }
    // A wizard type from 1 wins over a class type, so a hit is never both. A hit that is neither
    // is a plain file or folder, whose parents come from its path.
    const bool classification = wizardType < 1 && classType >= 0;
    const bool standardPart = wizardType >= 1;
    // Parent folders are items of the library too.
    if (inside && m_withParents && !classification && !standardPart && itemId.empty())
        for (std::string& folder : chain)
            if (folder.empty() || !KeepInside(root, folder)) inside = false;
    if (!inside) {
        ERROR_lprintf("Reuse Library: index hit \"%s\" lies outside library \"%s\"; skipped\n", id.c_str(),
                      library.c_str());
        return nullptr;
    }
    const int kind = KindOf(q);

    std::vector<MemberViewItem*> folders;
    // Libraries of these two kinds hang below a common top node, so their folders get one more in
    // front. It is pushed first, which makes it the parent of the library's own folder.
    if (m_withParents && (kind == KRUNAV_ROOT_NODE_UDF || kind == KRUNAV_ROOT_NODE_CUSTOM_SYMBOL)) {
        MemberViewFolderItem* common = MemberViewFolderItemFactory::Create(NULL_TAG);
        const ZEV::UString name = kind == KRUNAV_ROOT_NODE_UDF ? UdfLibraryName("VQUDFLibraryRootName2")
                                                              : ZEV::UString(nat110("Custom Symbol Library"));
        common->SetDescriptiveName(name);
        common->SetPathId(name);
        common->SetMemberViewItemFlag(1);
        common->SetRuleType(kind);
        // This flag is what commonOnly tests for below.
        common->SetIsRootItem(true);
        if (native) common->AddStatusFlag(MemberViewItem::NativeItem);
        folders.push_back(common);
    }
    const KRUNAV_index_folder_type_t folderType =
        kind == KRUNAV_ROOT_NODE_CUSTOM_SYMBOL
            ? (native ? KRUNAV_INDEX_NATIVE_SYMBOL_FOLDER : KRUNAV_INDEX_DORVEX_SYMBOL_FOLDER)
            : KRUNAV_INDEX_FOLDER;

    std::string libraryPath, catalogPath, classPath;
    if (classification) {
        std::vector<ZEV::UString> parents;
        Tooling_search_get_classification_parent_path_id(classType, ZEV::UString(p), ZEV::UString(display), &parents);
        // The library goes in front and the list is then reversed, so the chain keeps its order of
        // nearest first and library last, which the folder loop depends on. The chain built from
        // the path is dropped, as class parents do not follow directories.
        parents.insert(parents.begin(), m_service->GetRelativePathFromName(ZEV::UString(library), false));
        chain.clear();
        for (auto it = parents.rbegin(); it != parents.rend(); ++it) chain.push_back(it->str());
    } else if (standardPart) {
        ZEV::UString rootPath;
        KRUNAV_ask_library_root_path(ZEV::UString(library), rootPath);
        libraryPath = rootPath.str();
        // For a part the folders are put together from its fields: root "/std", unit metric,
        // catalog "Bolts" and class "Hex" give the catalog "/std/metric/Bolts" and the class
        // "/std/metric/Bolts/Hex".
        if (level == 3 || (level == 2 && EqualsNoCase(type, "Standard Part"))) {
            // Takes the separator the root already uses, with '/' before '\\'. A root with neither
            // gets none.
            const std::string sep = libraryPath.find('/') != std::string::npos    ? "/"
                                    : libraryPath.find('\\') != std::string::npos ? "\\"
                                                                                  : "";
            // Any unit other than metric, an empty one included, selects "english".
            const std::string unitText = EqualsNoCase(unit, "metric") ? "metric" : "english";
            catalogPath = libraryPath + sep + unitText + sep + catalogName;
            classPath = catalogPath + sep + className;
        } else if (level == 2) {
            catalogPath = chain.empty() ? std::string() : chain.front();
            classPath = p;
        } else if (level == 1) {
            catalogPath = p;
        }
    }
    // Done only after the lookups above: KRUNAV_ask_library_root_path compares with translated
    // names and would not find the untranslated one. From here on the name serves as an item name.
    library = Untranslated(library);

    if (m_withParents) {
        // A standard part has at most three folders: library, catalog and class. For the others
        // the chain's length is the limit, because class parents need not be as many as the level
        // says, and the index into the chain below must not go under 0.
        const int folderCount = standardPart ? std::min(level, 3) : std::min(level, static_cast<int>(chain.size()));
        for (int k = 0; k < folderCount; ++k) {
            std::string name, path;
            int nodeType = 3;
            if (standardPart) {
                nodeType = k;
                name = k == 0 ? library : k == 1 ? catalogName : className;
                path = k == 0 ? libraryPath : k == 1 ? catalogPath : classPath;
            } else {
                // Reads the chain from its end, so folders are made from the top down: with
                // "/lib/a", "/lib" the first is "/lib" and the second "/lib/a". Only the library
                // takes its name from the hit, not from its path.
                path = chain[chain.size() - 1 - static_cast<std::size_t>(k)];
                name = k == 0 ? library : KRUNAV_ask_last_path_component(ZEV::UString(path)).str();
            }
            // Each folder hangs under the one made just before it, the first under the common top
            // node if there is one.
            Object* parent = folders.empty() ? nullptr : folders.back();
            MemberViewItem* folder = MakeOne(parent, name, path, "", KRUNAV_FILE_TYPE_FOLDER, wizardType, 0, nodeType,
                                             classification ? 2 : -1, iconName, imageFile, folderType, {}, {}, {}, {});
            // Deeper folders would have no proper parent, so the loop stops. The item then goes
            // under the last folder made.
            if (!folder) break;
            folder->SetMemberViewItemFlag(1);
            if (native) folder->AddStatusFlag(MemberViewItem::NativeItem);
            if (classification) folder->SetPathId(ZEV::UString(name));
            if (kind == KRUNAV_ROOT_NODE_UDF || kind == KRUNAV_ROOT_NODE_CUSTOM_SYMBOL) folder->SetRuleType(kind);
            folders.push_back(folder);
        }
    }

    // A level 2 hit without a class name gets node type 3, the one plain folders are given above.
    // Otherwise the level is the node type.
    const int nodeType = level == 2 && className.empty() ? 3 : level;
    const std::string displayName = display.empty() ? display : Untranslated(display);
    // The common root is the parent of the first folder only: alone it holds nothing.
    const bool commonOnly = folders.size() == 1 && folders.front()->IsRootItem() &&
                            (kind == KRUNAV_ROOT_NODE_UDF || kind == KRUNAV_ROOT_NODE_CUSTOM_SYMBOL);
    Object* parent = folders.empty() || commonOnly ? nullptr : folders.back();
    MemberViewItem* item =
        MakeOne(parent, displayName, p, krx, fileType, wizardType, libraryDataType, nodeType, classType, iconName,
                imageFile, folderType, std::move(attrNames), std::move(attrValues), std::move(expNames),
                std::move(expValues));
    // Without a parent the list holds at most the unused common top node, so it is deleted even
    // though the item is kept. When there is a parent, the folders stay alive as the item's
    // ancestors.
    if (!item || !parent) {
        // The folders were made for this item: without it they belong to nobody.
        DeleteFolders(folders);
        if (!item) return nullptr;
    }

    if (fileType == KRUNAV_FILE_TYPE_FOLDER && (kind == KRUNAV_ROOT_NODE_UDF || kind == KRUNAV_ROOT_NODE_CUSTOM_SYMBOL))
        item->SetRuleType(kind);
    // The uid is resolved to a database object only in managed mode. Otherwise the item goes
    // without it.
    if (!itemUID.empty() && m_managedMode) {
        item->SetDorvexUid(itemUID.c_str());
        item->SetDatabaseObjectFromUid(itemUID);
    }
    if (!itemRevisionId.empty()) item->SetItemRevisionId(ZEV::UString(itemRevisionId));
    item->SetMemberViewItemFlag(1);
    if (native) item->AddStatusFlag(MemberViewItem::NativeItem);
    if (!unit.empty()) item->SetPartUnits(ZEV::UString(unit));
    // The class is checked as well as the type, because the host chooses which class of item it
    // makes and the cast needs the right one.
    if (classType == 3 && ZEV::OM::IsSubClass<MemberViewClassificationItem>(item)) {
        auto* object = static_cast<MemberViewClassificationItem*>(item);
        object->SetClassifiedObjectDescriptiveName(ZEV::UString(classifiedName));
        object->SetClassifiedObjectType(ZEV::UString(classifiedType));
        object->SetClassifiedPathId(ZEV::UString(classifiedPathId));
        if (EqualsNoCase(object->GetDescriptiveName().str(), object->GetPathId().str()))
            object->SetPathId(m_service->GetRelativePathFromName(ZEV::UString(library), false));
    }
    if (fileType == KRUNAV_FILE_TYPE_CADENAS_PART && ZEV::OM::IsSubClass<MemberViewCadenasItem>(item)) {
        auto* part = static_cast<MemberViewCadenasItem*>(item);
        part->SetVirtualPath(ZEV::UString(catalogName + ".prj"));
        part->SetRelativePath(ZEV::UString(className + ".prj"));
        part->SetPreviewUrlRelativePath(ZEV::UString(itemName + ".bmp"));
    }
    // The counts of titles and values are set before the entries, which are then stored by index.
    // Attributes and expressions already went in through MakeOne, so only the two classification
    // families are stored here.
    auto store = [](const std::vector<ZEV::UString>& names, const std::vector<ZEV::UString>& values, auto setNum,
                    auto setTitle, auto setValue) {
        const int n = static_cast<int>(names.size());
        setNum(n);
        for (int i = 0; i < n; ++i) {
            setTitle(i, names[static_cast<std::size_t>(i)]);
            setValue(i, values[static_cast<std::size_t>(i)]);
        }
    };
    if (!classNames.empty())
        store(
            classNames, classValues,
            [&](int n) {
                item->SetNumClassAttrNameTitle(n);
                item->SetNumClassAttrNameValue(n);
            },
            [&](int i, const ZEV::UString& t) { item->SetNthClassAttrNameTitle(i, t); },
            [&](int i, const ZEV::UString& v) { item->SetNthClassAttrNameValue(i, v); });
    if (!idNames.empty())
        store(
            idNames, idValues,
            [&](int n) {
                item->SetNumClassAttrIdTitle(n);
                item->SetNumClassAttrIdValue(n);
            },
            [&](int i, const ZEV::UString& t) { item->SetNthClassAttrIdTitle(i, t); },
            [&](int i, const ZEV::UString& v) { item->SetNthClassAttrIdValue(i, v); });
    // With all attributes asked for, the titles already list everything, so the extra ones for
    // matching name fields are left out.
    if (!m_all)
        KRUNAV_add_matched_field_titles(item, ZEV::UString(fileName), ZEV::UString(itemId), ZEV::UString(itemName),
                                        ZEV::UString(itemDesc));
    return item;
}

}  // namespace

void KRUNAV_create_member_item_from_search_results(const IndexSearchResult& result,
                                                   std::vector<ZEV::UString>& attributeTitles,
                                                   std::vector<ZEV::UString>& expressionTitles,
                                                   std::vector<ZEV::UString>& classAttributeNameTitles,
                                                   std::vector<ZEV::UString>& classAttributeIdTitles,
                                                   bool allAttributes, bool withParentFolders,
                                                   std::vector<Object*>& items) {
    // Returns before a builder is made, so an empty result asks neither the service nor the
    // managed mode.
    if (result.GetItemList().empty()) return;
    HitBuilder builder(attributeTitles, expressionTitles, classAttributeNameTitles, classAttributeIdTitles,
                       allAttributes, withParentFolders);
    // Counts the entries already in the list, because new ones are appended. It is an upper limit:
    // a hit that makes no item leaves no gap.
    items.reserve(items.size() + result.GetItemList().size());
    for (const SearchResultItem& hit : result.GetItemList())
        if (MemberViewItem* item = builder.Build(hit)) items.push_back(item);
}

// Whether to cut at slashes or at colons is decided by the path's own form here, while Build also
// considers the managed mode.
ZEV::UString KRUNAV_get_parent_dir_of_library_path(const ZEV::UString& path) {
    if (path.empty()) return path;
    return ZEV::UString(ParentDirOf(path.str(), KRUNAV_is_native_path(path)));
}

// Finds the library of this path among the displayed ones. A root row with the path gives the
// folder kind, and a child of the symbol or UDF row gives that row's kind. The walk goes on to the
// last root, so a later match replaces an earlier one. 0 means not displayed.
int KRUNAV_ask_library_kind_of_path(const ZEV::UString& path) {
    TL_tree_list* tree = NavigatorTree();
    if (!tree) return 0;
    const std::string symbols = nat110("Custom Symbol Library");
    const std::string udf = UdfLibraryName("VQUDFLibraryRootName1").str();
    int kind = 0;
    KVTL_prevent_redraw(tree);
    for (TL_item_s* row = TL_ask_first_root_item(tree); row; row = TL_ask_next_sibling(tree, row)) {
        MemberViewItem* root = ItemOfRow(tree, row);
        if (!root) continue;
        if (KRUNAV__is_same_path(root->GetPathId(), path)) kind = KRUNAV_ROOT_NODE_FOLDER;
        const std::string name = root->GetDescriptiveName().str();
        // These rows are recognised by the end of their localized name, so text in front of it
        // does no harm.
        const bool isSymbols = EndsWith(name, symbols);
        if (!isSymbols && !EndsWith(name, udf)) continue;
        // A row that was never expanded may not have its children yet. Opening and closing it once
        // gets them made and leaves it closed. A row expanded before and still without children is
        // taken as empty.
        if (!TL_ask_first_child(tree, row, false) &&
            !(TL_ask_item_state(tree, row, TL_state_expanded_before) & TL_state_expanded_before)) {
            TL_expand_item(tree, row, TL_expand);
            TL_expand_item(tree, row, TL_collapse);
        }
        for (TL_item_s* child = TL_ask_first_child(tree, row, false); child; child = TL_ask_next_sibling(tree, child)) {
            MemberViewItem* library = ItemOfRow(tree, child);
            if (library && KRUNAV__is_same_path(library->GetPathId(), path)) {
                kind = isSymbols ? KRUNAV_ROOT_NODE_CUSTOM_SYMBOL : KRUNAV_ROOT_NODE_UDF;
                // Leaves only the loop over the children. The next root row is still looked at.
                break;
            }
        }
    }
    return kind;
}

// Compares the given name with the translated names of the root rows, case included. Without a
// tree or a match path keeps its value, so the caller should pass it in empty.
void KRUNAV_ask_library_root_path(const ZEV::UString& library, ZEV::UString& path) {
    TL_tree_list* tree = NavigatorTree();
    if (!tree) return;
    for (TL_item_s* row = TL_ask_first_root_item(tree); row; row = TL_ask_next_sibling(tree, row)) {
        MemberViewItem* root = ItemOfRow(tree, row);
        if (root && Translated(root->GetDescriptiveName().str()) == library.str()) {
            path = root->GetPathId();
            return;
        }
    }
}

namespace {

// Shared by the two questions below. A row without a member item answers an empty text. The work
// item stays in scope until ask has answered, since the item it hands out may be one made for this
// call.
template <class Ask>
ZEV::UString AskTreeItem(TL_tree_list* tree, TL_item_s* row, Ask ask) {
    MemberViewItem* item = ItemOfRow(tree, row);
    if (!item) return {};
    // An unresolved member answers for the item its refresh makes.
    const KRUNAV_index_work_item work(item, true);
    return ask(work.Get());
}

}  // namespace

ZEV::UString KRUNAV_ask_tree_item_name(TL_tree_list* tree, TL_item_s* item) {
    return AskTreeItem(tree, item, [](MemberViewItem* i) { return i->GetDescriptiveName(); });
}

ZEV::UString KRUNAV_ask_tree_item_path_id(TL_tree_list* tree, TL_item_s* item) {
    return AskTreeItem(tree, item, [](MemberViewItem* i) { return i->GetPathId(); });
}

ZEV::UString KRUNAV_ask_last_path_component(const ZEV::UString& path) {
    std::string s = path.str();
    if (s.empty()) return path;
    if (RTENV_ask_kvmanager_active()) {
        // In managed mode the cut is at the first colon: "lib:a:b" gives "a:b". A path without a
        // colon is returned whole.
        const std::size_t at = s.find(':');
        return at == std::string::npos ? path : ZEV::UString(s.substr(at + 1));
    }
    // One trailing separator is dropped first, so "/lib/a/" gives "a" and not an empty name. "/"
    // alone does end up empty.
    if (s.back() == '/' || s.back() == '\\') s.pop_back();
    std::size_t at = s.rfind('/');
    if (at == std::string::npos) at = s.rfind('\\');
    return at == std::string::npos ? ZEV::UString(s) : ZEV::UString(s.substr(at + 1));
}

// The comparison is exact, so "folder" is not recognised. Build takes -1 as "type unknown" and
// passes it on to the host.
int KRUNAV_file_type_from_index_type(const ZEV::UString& type) {
    return type.str() == "Folder" ? KRUNAV_FILE_TYPE_FOLDER : -1;
}
