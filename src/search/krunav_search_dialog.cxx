// What the host's search dialog runs: the state of the search server, a search of
// what the user typed over the displayed libraries, and its next page.
#include "search/krunav_search_dialog.hxx"

#include "search/ToolingUI_IndexSearchPhrases.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/sm.hxx>
#include <kvhost/search/client.hxx>

using ZEV::ToolingUI::IndexSearchQuery;
using ZEV::ToolingUI::IndexSearchService;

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
    query->SetDefaultField(ZEV::UString("all"));
    query->Reset(true);
    const int hits = query->DoSearch(phrase);
    if (result) *result = &query->GetResult();
    if (start) *start = query->GetStart();
    return hits;
}

int KRUNAV_search_dialog_next(const ZEV::Tooling::IndexSearchResult** result, int* start) {
    IndexSearchQuery* query = IndexSearchService::GetInstance()->GetQueryInterface();
    const int hits = query->NextPage();
    if (result) *result = &query->GetResult();
    if (start) *start = query->GetStart();
    return hits;
}

}  // extern "C"
