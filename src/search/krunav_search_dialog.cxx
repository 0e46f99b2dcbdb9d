// What the host's search dialog runs: the state of the search server, a search of
// what the user typed over the displayed libraries, and its next page. The hits of
// the page become member items in the navigator's member view.
#include "search/krunav_search_dialog.hxx"

#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_startup.hxx"
#include "search/ToolingUI_IndexSearchColumns.hxx"
#include "search/ToolingUI_IndexSearchPhrases.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/sm.hxx>
#include <kvhost/search/client.hxx>
#include <kvhost/ui/memberview.hxx>

#include <algorithm>

using ZEV::ToolingUI::IndexSearchQuery;
using ZEV::ToolingUI::IndexSearchService;
using ZEV::ToolingUI::MemberViewApp;
using ZEV::ToolingUI::MemberViewItem;

namespace {

MemberViewApp* NavigatorView() {
    ZEV::ToolingUI::KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    if (!navigator || !ZEV::OM::OM_valid_pointer(navigator)) return nullptr;
    MemberViewApp* view = navigator->AskMemberView();
    return view && ZEV::OM::OM_valid_pointer(view) ? view : nullptr;
}

// The member items of the query's hits into the view, as the search dialog puts
// them there: in hit order, with the columns of a search over every field.
void ShowResults(MemberViewApp* view, IndexSearchQuery* query) {
    std::vector<ZEV::UString> attributes, expressions, classNames, classIds;
    Tooling_Search_get_attribute_expression_titles_for_search(query->GetDefaultField(), query->GetSearchString(),
                                                              attributes, expressions, classNames, classIds);
    std::vector<ZEV::OM::Object*> items;
    query->GetSearchItems(attributes, expressions, classNames, classIds, false, true, items);
    view->SetSearchResultView(true);
    view->SetCurrentHierarchyNode(nullptr);
    for (ZEV::OM::Object* o : items)
        if (ZEV::OM::IsSubClass<MemberViewItem>(o)) view->AddToItemsMap(static_cast<MemberViewItem*>(o));
    if (ZEV::ToolingUI::MemberViewWidget* widget = view->Widget()) {
        widget->SetParentItem(NULL_TAG);
        if (ZEV::ToolingUI::MemberViewPagingState* paging = widget->PagingState()) {
            paging->SetPageLength(view->GetNumberPerPage());
            paging->SetFirstPosition(1, 0);
        }
    }
    view->SetCurrentNumber(1);
    std::vector<int> types = view->GetFilterTypes();
    view->ShowCurrentPage(types);
    std::vector<MemberViewItem*> shown;
    for (int i = 0; i < view->GetNumShowItems(); ++i)
        if (MemberViewItem* item = view->GetNthShowItems(i)) shown.push_back(item);
    KRUNAV_show_hide_column_for_combined_index_search(view, &shown);
    if (ZEV::ToolingUI::MemberViewWidget* widget = view->Widget()) widget->ShowNewMembers();
}

}  // namespace

extern "C" {

void KRUNAV_search_dialog_server(char** base, int* up, int* updateOption, int* values) {
    IndexSearchService* service = IndexSearchService::GetInstance();
    ZEV::UString url;
    Tooling_Search_maintain_search_server(0, url, true);
    if (base) *base = SM_string_copy(url.c_str());
    if (up) *up = service->IsIndexSearchServerRunning() ? 1 : 0;
    if (updateOption) *updateOption = service->GetUpdateIndexOption();
    if (values) *values = service->GetValueBeSearched() ? 1 : 0;
}

int KRUNAV_search_dialog_run(const char* text, const ZEV::Tooling::IndexSearchResult** result, int* start) {
    const ZEV::UString typed = Tooling_Search_update_search_string_for_attribute_expression_search(
        ZEV::UString(text ? text : ""), ZEV::UString("all"));
    const ZEV::UString libraries = KRUNAV_get_display_library_filter_for_index_search();
    const ZEV::UString phrase = KRUNAV_update_search_word_with_units(libraries + typed);
    IndexSearchQuery* query = IndexSearchService::GetInstance()->GetQueryInterface();
    // The items of the last search go with the view's old contents.
    MemberViewApp* view = NavigatorView();
    if (view) view->Clear();
    query->SetDefaultField(ZEV::UString("all"));
    query->Reset(true);
    const int hits = query->DoSearch(phrase);
    if (view) ShowResults(view, query);
    if (result) *result = &query->GetResult();
    if (start) *start = query->GetStart();
    return hits;
}

int KRUNAV_search_dialog_next(const ZEV::Tooling::IndexSearchResult** result, int* start) {
    IndexSearchQuery* query = IndexSearchService::GetInstance()->GetQueryInterface();
    MemberViewApp* view = NavigatorView();
    if (view) {
        // Clearing the view starts the query over: the search and its place are kept.
        const ZEV::UString text = query->GetSearchString();
        const int at = query->GetStart();
        const int count = query->GetResult().GetResultCount();
        const bool paged = query->GetPageNum() > 0;
        view->Clear();
        query->SetSearchString(text);
        query->SetStart(paged ? at : std::max(at, count));
    }
    const int hits = query->NextPage();
    if (view) ShowResults(view, query);
    if (result) *result = &query->GetResult();
    if (start) *start = query->GetStart();
    return hits;
}

}  // extern "C"
