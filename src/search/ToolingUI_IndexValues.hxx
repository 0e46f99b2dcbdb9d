// The index values of a member item: what its index document holds (its paths,
// names, library and depth, type, part values) gathered from the item, and the
// type name stored in the field "type".
#pragma once
#include <kvhost/search/result.hxx>
#include <kvhost/core/ustring.hxx>

#include <utility>
#include <vector>

namespace ZEV::ToolingUI {
class MemberViewItem;
}

using KRUNAV_index_string_pairs_t = std::vector<std::pair<ZEV::UString, ZEV::UString>>;
using KRUNAV_index_int_pairs_t = std::vector<std::pair<ZEV::UString, int>>;
using KRUNAV_index_double_pairs_t = std::vector<std::pair<ZEV::UString, double>>;

// The 41 index values of one library object, in the order the document writer takes
// them, with the starting values of a gathering.
struct KRUNAV_index_values_t {
    ZEV::UString path, parentPath, descriptiveName, descriptiveNameDisplay, fileName, name, className, catalogName;
    int toolingLibraryDataType = 0;
    int wizardType = 0;
    ZEV::UString unit, iconName, imageFile, krxFile, type, itemId, itemName, itemDesc, itemType, itemUID,
        itemRevisionId;
    int fileType = 0;
    int classType = -1;
    ZEV::UString cid, classifiedType, classifiedName, classifiedPathId, library;
    int level = 0;
    KRUNAV_index_string_pairs_t attributeStrings;
    KRUNAV_index_int_pairs_t attributeInts;
    KRUNAV_index_double_pairs_t attributeDoubles;
    KRUNAV_index_string_pairs_t expressionStrings;
    KRUNAV_index_int_pairs_t expressionInts;
    KRUNAV_index_double_pairs_t expressionDoubles;
    KRUNAV_index_string_pairs_t classNameStrings;
    KRUNAV_index_int_pairs_t classNameInts;
    KRUNAV_index_double_pairs_t classNameDoubles;
    KRUNAV_index_string_pairs_t classIdStrings;
    KRUNAV_index_int_pairs_t classIdInts;
    KRUNAV_index_double_pairs_t classIdDoubles;
};

// The item whose values a member's index entry takes: with refresh, an unresolved
// member (part type -1) is refreshed and its new item stands for it; that item, and
// the other members its file made beside it, are deleted with this.
class KRUNAV_index_work_item {
public:
    KRUNAV_index_work_item(ZEV::ToolingUI::MemberViewItem* item, bool refresh);
    ~KRUNAV_index_work_item();
    KRUNAV_index_work_item(const KRUNAV_index_work_item&) = delete;
    KRUNAV_index_work_item& operator=(const KRUNAV_index_work_item&) = delete;
    ZEV::ToolingUI::MemberViewItem* Get() const { return m_refreshed ? m_refreshed : m_item; }

private:
    ZEV::ToolingUI::MemberViewItem* m_item;
    ZEV::ToolingUI::MemberViewItem* m_refreshed = nullptr;
};

// Gathers the index values of a member item of the library of the rule type (with
// libraryBelowRoot the library is the root's child, as for user-defined features and
// custom symbols), overwriting what it finds. False, with nothing gathered, for a null
// item and for a part whose file is missing: such an item gets no document.
bool KRUNAV_get_index_info_from_member_view_item(ZEV::ToolingUI::MemberViewItem* item, int ruleType,
                                                 bool libraryBelowRoot, KRUNAV_index_values_t& values);

// The stored hit of an item favourite made from a member's gathered index values
// (the library kind's rule type; overrides are ignored when empty): the saved-search
// id and the fields in their fixed order.
ZEV::Tooling::SearchResultItem KRUNAV__stored_hit_of_index_values(const KRUNAV_index_values_t& values, int ruleType,
                                                                  const ZEV::UString& libraryName,
                                                                  const ZEV::UString& pathOverride);

// Whether the libraries of the rule type are the children of one common root (user-
// defined features and custom symbols): their items are indexed under the root's child.
bool KRUNAV__is_library_below_root(int ruleType);

// The index type name of the item ("Folder", "Part", ...); empty for none.
ZEV::UString KRUNAV_ask_index_type_of_item(ZEV::ToolingUI::MemberViewItem* item, int ruleType);
