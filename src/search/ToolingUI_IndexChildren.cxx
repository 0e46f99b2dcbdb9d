// Libraries shown from the index: the children of a folder one level below it, the
// unit check of children fetched earlier, and the library an item is indexed under.
#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/pal_kru_library.hxx"
#include "navigator/krunav_types.hxx"
#include "navigator/krunav_utils.hxx"
#include "search/ToolingUI_IndexSearchPhrases.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"
#include "search/ToolingUI_IndexValues.hxx"
#include "search/krunav_index_paths.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/search/client.hxx>

#include <string>
#include <vector>

using ZEV::OM::Object;
using ZEV::Tooling::IndexSearchResult;
using ZEV::Tooling::SearchResultItem;
using ZEV::ToolingUI::FormavexStandardMemberViewItem;
using ZEV::ToolingUI::IndexSearchQuery;
using ZEV::ToolingUI::IndexSearchService;
using ZEV::ToolingUI::MemberViewItem;

namespace {

MemberViewItem* ItemOf(Object* object) {
    return ZEV::OM::IsSubClass<MemberViewItem>(object) ? static_cast<MemberViewItem*>(object) : nullptr;
}

void HandOut(const std::vector<Object*>& objects, int* count, Object*** array) {
    const int n = KRUNAV_copy_entities_to_array(objects, array);
    if (count) *count = n;
}

// The shared query is borrowed: whatever happens, it is left reset with the
// caller's rows per select.
class BorrowedQuery {
public:
    explicit BorrowedQuery(IndexSearchQuery* query) : m_query(query), m_rows(query->GetPageNum()) {}
    ~BorrowedQuery() {
        m_query->Reset(true);
        m_query->SetPageNum(m_rows);
    }
    BorrowedQuery(const BorrowedQuery&) = delete;
    BorrowedQuery& operator=(const BorrowedQuery&) = delete;
    IndexSearchQuery* operator->() const { return m_query; }

private:
    IndexSearchQuery* m_query;
    int m_rows;
};

// The key as one term: every character of the query syntax escaped, the bars of the
// removed separators too (a term may start after any of them).
std::string EscapeKey(const std::string& key) {
    std::string out;
    for (const char c : key) {
        // EscapeTerm of a single character escapes it when the syntax needs it.
        if (c == '|' || c == '&' || IndexSearchService::EscapeTerm(std::string(1, c)).size() > 1) out += '\\';
        out += c;
    }
    return out;
}

std::string Text(const SearchResultItem& hit, const char* name) {
    const auto* f = hit.AskFieldByName(ZEV::UString(name));
    return f ? f->Text() : std::string();
}

}  // namespace

void KRUNAV_ask_index_object_children(Object* object, ZEV::NAV_node* /*node*/, int* folderCount, Object*** folders,
                                      int* allCount, Object*** all) {
    HandOut({}, folderCount, folders);
    HandOut({}, allCount, all);
    MemberViewItem* item = ItemOf(object);
    if (!item) return;

    const std::vector<MemberViewItem*> chain = KRUNAV__ask_item_chain(item);
    const bool belowRoot = KRUNAV__is_library_below_root(chain.back()->GetRuleType());
    ZEV::UString library;
    int depth = 0;
    KRUNAV_ask_path_of_object(item, belowRoot, library, &depth);

    IndexSearchService* service = IndexSearchService::GetInstance();
    const ZEV::UString pathId = item->GetPathId();
    const bool managed = KRU_index_is_kvmgr_path(pathId.c_str());
    ZEV::UString dir = service->GetRelativePathFromName(library, managed);
    if (dir.empty()) dir = service->GetRelativePathFromName(library, !managed);
    const std::string rel = Tooling_Search_ask_relative_path(dir, pathId).str();
    const std::string key = rel.empty() ? std::string() : Tooling_Search_remove_separator(ZEV::UString(rel)).str();

    ZEV::UString translated;
    if (!KRU_get_translated_descriptive_name(library, &translated)) translated = library;
    // Names on disk and on the server go in as values: a name holding query syntax
    // must not change what is selected.
    const std::string query = "in:\"" + IndexSearchService::EscapeQuoted(translated.str()) + "\"" +
                              " pathWithoutSeparator:" + EscapeKey(key) + "*" +
                              " level:" + std::to_string(depth + 1);
    ZEV::UString phrase = Tooling_Search_update_search_phrase_for_tooling(query.c_str());

    BorrowedQuery shared(service->GetQueryInterface());
    shared->Reset(true);
    shared->SetFilterType({23});
    const int n = shared->DoSearch(phrase);
    if (shared->LastSearchFailed()) {
        ERROR_lprintf("Reuse Library: the index server gave no children of \"%s\"\n", pathId.c_str());
        return;
    }
    if (n <= 0) return;
    shared->Reset(false);
    shared->SetPageNum(n);
    if (!ZEV::OM::IsSubClass<FormavexStandardMemberViewItem>(item)) phrase = KRUNAV_update_search_word_with_units(phrase);
    shared->DoSearch(phrase);
    if (shared->LastSearchFailed()) {
        ERROR_lprintf("Reuse Library: the index server gave no children of \"%s\"\n", pathId.c_str());
        return;
    }

    // The key has no separators, so it also selects the children of folders whose
    // names begin with this one's ("Alpha*" holds "AlphaB"): only documents whose
    // stored parent is this folder are its children.
    const std::string own = KRUNAV_normalise_index_path(rel);
    IndexSearchResult children;
    for (const SearchResultItem& hit : shared->GetItemList())
        if (KRUNAV_normalise_index_path(Text(hit, "path")) == own) children.AddToItemList(hit);

    std::vector<ZEV::UString> none1, none2, none3, none4;
    std::vector<Object*> made;
    KRUNAV_create_member_item_from_search_results(children, none1, none2, none3, none4, true, false, made);

    std::vector<Object*> folderItems, allItems;
    allItems.reserve(made.size());
    for (Object* o : made) {
        MemberViewItem* child = ItemOf(o);
        if (!child) continue;
        child->SetMemberViewItemFlag(2);
        child->SetParent(item);
        child->SetRuleType(item->GetRuleType());
        allItems.push_back(child);
        if (child->GetPartType() == KRUNAV_FILE_TYPE_FOLDER) folderItems.push_back(child);
    }
    HandOut(folderItems, folderCount, folders);
    HandOut(allItems, allCount, all);
}

bool KRUNAV_check_items_units_with_work_part_for_index_tree(MemberViewItem* item) {
    if (!item || ZEV::OM::IsSubClass<FormavexStandardMemberViewItem>(item)) return false;
    int n = 0;
    Object** children = nullptr;
    item->AskChildren(&n, &children);
    std::vector<Object*> cached(children, children + (children ? n : 0));
    SM_free(children);
    if (item->GetMemberViewItemFlag() != 2 || cached.empty()) return false;
    if (!IndexSearchService::GetInstance()->GetMatchUnits()) return false;
    const tag_t part = CONTEXT_ask_work_part();
    if (part == NULL_TAG) return false;
    const int code = PART_ask_units(part);
    const char* units = code == 0 ? "metric" : code == 1 ? "inch" : "";
    for (Object* o : cached) {
        MemberViewItem* child = ItemOf(o);
        if (!child) continue;
        const ZEV::UString childUnits = child->GetPartUnits();
        if (!childUnits.empty() && STR_compare_i(childUnits.c_str(), units) != 0) return true;
    }
    return false;
}

ZEV::UString KRUNAV_ask_lib_name_for_item(MemberViewItem* item) {
    if (!item) return {};
    const std::vector<MemberViewItem*> chain = KRUNAV__ask_item_chain(item);
    if (KRUNAV__is_library_below_root(item->GetRuleType()) && chain.size() >= 2)
        return chain[chain.size() - 2]->GetDescriptiveName();
    return chain.back()->GetDescriptiveName();
}
