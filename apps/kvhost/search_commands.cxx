// Index-search commands: the state of the search server, a search as the host's
// search dialog runs it and its next page, and posting an update document.
#include "shell.hxx"

#include <kvhost/core/sm.hxx>
#include <kvhost/search/result.hxx>

#include <ostream>
#include <string>

namespace kvshell {

namespace {

using ZEV::Tooling::IndexSearchResult;
using ZEV::Tooling::SearchResultItem;

template <class F>
F* Entry(Shell& s, const char* name) {
    auto* fn = reinterpret_cast<F*>(s.Symbol(name));
    if (!fn) throw CommandError("no library is loaded");
    return fn;
}

std::string Text(const SearchResultItem& hit, const char* field) {
    const auto* f = hit.AskFieldByName(ZEV::UString(field));
    return f ? f->Text() : std::string();
}

void PrintHits(Shell& s, int hits, const IndexSearchResult* result, int start) {
    s.Out() << "hits " << hits << '\n';
    if (!result) return;
    int position = start;
    for (const SearchResultItem& hit : result->GetItemList())
        s.Out() << ++position << '\t' << Text(hit, "id") << '\t' << Text(hit, "descriptiveNameDisplay") << '\t'
                << Text(hit, "type") << '\t' << Text(hit, "in") << '\n';
}

using RunFn = int(const char*, const IndexSearchResult**, int*);
using NextFn = int(const IndexSearchResult**, int*);

}  // namespace

void AddSearchCommands(Shell& sh) {
    sh.Add("search server", "search server",
           "the search server: base address, up or down, update option, whether values are searched (tab-separated)",
           [](Shell& s, const Args& a) {
               if (!a.empty()) throw CommandError("usage: search server");
               auto* status = Entry<void(char**, int*, int*, int*)>(s, "KRUNAV_search_dialog_server");
               char* base = nullptr;
               int up = 0, update = 0, values = 0;
               status(&base, &up, &update, &values);
               s.Out() << (base ? base : "") << '\t' << (up ? "up" : "down") << "\tupdate " << update << "\tvalues "
                       << values << '\n';
               SM_free(base);
           });
    sh.Add("search next", "search next", "the next page of the last search", [](Shell& s, const Args& a) {
        if (!a.empty()) throw CommandError("usage: search next");
        const IndexSearchResult* result = nullptr;
        int start = 0;
        const int hits = Entry<NextFn>(s, "KRUNAV_search_dialog_next")(&result, &start);
        PrintHits(s, hits, result, start);
    });
    sh.Add("search", "search TEXT",
           "search the displayed libraries as the search dialog does (TEXT is the rest of the line, \\\" for a quote): "
           "'hits N', then position, id, name, type and library of each hit of the page",
           [](Shell& s, const Args& a) {
               if (a.empty()) throw CommandError("usage: search TEXT");
               std::string text;
               for (const std::string& w : a) text += (text.empty() ? "" : " ") + w;
               const IndexSearchResult* result = nullptr;
               int start = 0;
               const int hits = Entry<RunFn>(s, "KRUNAV_search_dialog_run")(text.c_str(), &result, &start);
               PrintHits(s, hits, result, start);
           });
    sh.Add("index post", "index post FILE", "post the XML update document in FILE to the search server",
           [](Shell& s, const Args& a) {
               if (a.size() != 1 || a[0].empty()) throw CommandError("usage: index post FILE");
               auto* post = Entry<bool(const char*)>(s, "Tooling_Search_run_post_command_with_file");
               if (!post(a[0].c_str())) throw CommandError("the search server did not take " + a[0] + " (see 'log')");
               s.Out() << "posted " << a[0] << '\n';
           });
}

}  // namespace kvshell
