// Index-search commands: the state of the search server, a search as the host's
// search dialog runs it and its next page, posting an update document, and the
// index documents of navigator nodes and members: add, delete and show them.
#include "shell.hxx"

#include <kvhost/core/sm.hxx>
#include <kvhost/search/result.hxx>
#include <kvhost/ui/treelist.hxx>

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

// The statuses the library's index commands answer instead of a count.
constexpr int kNotIndexed = -1, kNoUpdates = -2, kRefused = -3;

void CheckIndexStatus(int n) {
    if (n == kNoUpdates) throw CommandError("index updates do not reach the search server (see 'search server')");
    if (n == kRefused) throw CommandError("the search server refused the update (see 'log')");
}

// The tag of the node at PATH, or of the shown member N ("member N").
tag_t ObjectAt(const Args& a, const char* usage) {
    if (a.size() == 2 && a[0] == "member") return ShownMemberAt(a[1]);
    if (a.size() != 1 || a[0].empty()) throw CommandError(std::string("usage: ") + usage);
    TL_tree_list* tree = ShownNavigatorTree();
    ZEV::KVTL_node* node = TL_ask_node_of_item(tree, NavigatorNodeAt(tree, a[0]));
    if (!node) throw CommandError("the node '" + a[0] + "' shows no member item");
    return node->Tag();
}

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
    sh.Add("saved", "saved",
           "the saved searches, newest first: position, label, 'criteria' or 'item', its criteria or stored id, its "
           "button name (tab-separated)",
           [](Shell& s, const Args& a) {
               if (!a.empty()) throw CommandError("usage: saved");
               char* text = Entry<char*()>(s, "KRUNAV_saved_search_listing")();
               s.Out() << (text ? text : "");
               SM_free(text);
           });
    sh.Add("recent", "recent", "the recent searches, newest first: position, search string, criteria (tab-separated)",
           [](Shell& s, const Args& a) {
               if (!a.empty()) throw CommandError("usage: recent");
               char* text = Entry<char*()>(s, "KRUNAV_recent_search_listing")();
               s.Out() << (text ? text : "");
               SM_free(text);
           });
    sh.Add("index add", "index add PATH",
           "index the member item of the node at PATH and the children it holds (select it first): 'indexed N', "
           "N the documents the server took; 'not indexed' and the library when its library is not in the index",
           [](Shell& s, const Args& a) {
               if (a.size() != 1) throw CommandError("usage: index add PATH");
               const tag_t object = ObjectAt(a, "index add PATH");
               char* library = nullptr;
               const int n = Entry<int(tag_t, char**)>(s, "KRUNAV_index_command_add")(object, &library);
               const std::string name = library ? library : "";
               SM_free(library);
               if (n == kNotIndexed) {
                   s.Out() << "not indexed\t" << name << '\n';
                   return;
               }
               CheckIndexStatus(n);
               s.Out() << "indexed " << n << '\n';
           });
    sh.Add("index delete", "index delete PATH",
           "delete the documents of the node at PATH and of all below it, as the navigator's Delete does "
           "(the folder stays): 'deleted N', N the ids sent",
           [](Shell& s, const Args& a) {
               if (a.size() != 1 || a[0].empty()) throw CommandError("usage: index delete PATH");
               TL_tree_list* tree = ShownNavigatorTree();
               TL_item_s* item = NavigatorNodeAt(tree, a[0]);
               const int n = Entry<int(TL_item_s*)>(s, "KRUNAV_index_command_delete")(item);
               CheckIndexStatus(n);
               s.Out() << "deleted " << n << '\n';
           });
    sh.Add("index doc", "index doc PATH | index doc member N",
           "the index document the system writes for the node at PATH or the shown member N: one field a line, "
           "name and value (tab-separated), in writing order",
           [](Shell& s, const Args& a) {
               const tag_t object = ObjectAt(a, "index doc PATH | index doc member N");
               char* text = Entry<char*(tag_t)>(s, "KRUNAV_index_command_document")(object);
               if (!text) throw CommandError("the item gets no index document (its part file is missing)");
               s.Out() << text;
               SM_free(text);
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
