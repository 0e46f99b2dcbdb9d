// Entry points of the host's search dialog (looked up by name).
#pragma once
#include <kvhost/search/result.hxx>

extern "C" {
// The server's base address (host-allocated, SM_free), whether it answers now, the
// update option and whether values are searched.
void KRUNAV_search_dialog_server(char** base, int* up, int* updateOption, int* values);
// Runs what the user typed as the dialog does: over every field, limited to the
// displayed libraries, with the work part's unit filter; answers the server's hit
// count and the page's hits with the offset of the first.
int KRUNAV_search_dialog_run(const char* text, const ZEV::Tooling::IndexSearchResult** result, int* start);
// The next page of the last search.
int KRUNAV_search_dialog_next(const ZEV::Tooling::IndexSearchResult** result, int* start);
}

// The member items of the shared query's hits into the navigator's member view.
void KRUNAV_search_dialog_show_query_items();
