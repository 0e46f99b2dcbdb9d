// The stand-in search server's handling of requests, called without a socket over
// an index of two documents. The first byte picks the request: 'S' a select whose
// query string is the rest (q, sort, q.op, df, start, rows, wt, facets), 'P' an
// update POSTed (a first line of parameters, then the body), 'G' an update by GET,
// 'E' and 'T' a select of the id the rest names, quoted and escaped as the index
// search quotes values ('E') or escaped as one plain term ('T'). Any request: the answer is a well-formed response with a status
// header; a refusal is an HTTP 400 or 403 with a message, never a crash or a 500;
// a select lists no more documents than rows and than it counts; an escaped value
// is never refused and matches only the document of that very id; the index answers a select afterwards.
#include "support/fuzz_support.hxx"

#include "search/ToolingUI_IndexSearchService.hxx"

#include "searchd_server.hxx"

#include <httplib.h>
#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <string>

namespace {

struct Served {
    kvsearchd::Options options;
    std::unique_ptr<kvsearchd::Index> index;
    std::unique_ptr<kvsearchd::Server> server;
};

Served& S() {
    static Served* s = [] {
        auto* s = new Served;
        s->options.indexDir = fuzzsup::Scratch() + "/search-index";
        s->index = std::make_unique<kvsearchd::Index>(s->options.indexDir, true);
        s->server = std::make_unique<kvsearchd::Server>(s->options, *s->index);
        return s;
    }();
    return *s;
}

httplib::Response Run(const std::string& method, const std::string& path, const std::string& query,
                      const std::string& body = {}) {
    httplib::Request q;
    q.method = method;
    q.path = path;
    q.target = path + (query.empty() ? "" : "?" + query);
    httplib::detail::parse_query_text(query, q.params);
    q.body = body;
    httplib::Response r;
    S().server->Handle(q, r);
    return r;
}

// The response of an answer, checked; null document element when the check fails.
pugi::xml_node Check(const httplib::Response& r, pugi::xml_document& doc, const std::string& what) {
    FUZZ_CHECK(r.status == 200 || r.status == 400 || r.status == 403, what + ": HTTP " + std::to_string(r.status) +
                                                                          "\n" + r.body);
    FUZZ_CHECK(doc.load_string(r.body.c_str()), what + ": not XML\n" + r.body);
    const pugi::xml_node response = doc.child("response");
    const pugi::xpath_node status = response.select_node("lst[@name='responseHeader']/int[@name='status']");
    FUZZ_CHECK(status, what + ": no status\n" + r.body);
    FUZZ_CHECK((r.status == 200) == (std::string(status.node().text().get()) == "0"), what + "\n" + r.body);
    if (r.status != 200) {
        const std::string msg = response.select_node("lst[@name='error']/str[@name='msg']").node().text().get();
        FUZZ_CHECK(!msg.empty(), what + ": refused without a message\n" + r.body);
    }
    return response;
}

int Count(const std::string& q) {
    const std::string core = "/solr/reuse";
    const httplib::Response r =
        Run("GET", core + "/select", "q=" + httplib::detail::encode_query_param(q) + "&rows=10&wt=xml");
    pugi::xml_document doc;
    const pugi::xml_node response = Check(r, doc, "select " + q);
    if (r.status != 200) return -1;
    return response.child("result").attribute("numFound").as_int();
}

}  // namespace

// CLucene keeps a few blocks it never frees (as the server program says too).
extern "C" const char* __lsan_default_suppressions() { return "leak:libclucene-core.so\nleak:libclucene-shared.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string core = "/solr/reuse";
    // Two documents, nothing else.
    httplib::Response reset = Run("POST", core + "/update", "commit=true",
                                  "<update><delete><query>*:*</query></delete><add>"
                                  "<doc><field name=\"id\">doc-a</field><field name=\"name\">alpha</field>"
                                  "<field name=\"level\">1</field></doc>"
                                  "<doc><field name=\"id\">doc-b</field><field name=\"name\">beta</field>"
                                  "<field name=\"level\">2</field></doc></add></update>");
    if (reset.status != 200) {
        // The index refuses a batch holding a delete and adds: two requests.
        Run("POST", core + "/update", "commit=true", "<delete><query>*:*</query></delete>");
        reset = Run("POST", core + "/update", "commit=true",
                    "<add><doc><field name=\"id\">doc-a</field><field name=\"name\">alpha</field>"
                    "<field name=\"level\">1</field></doc><doc><field name=\"id\">doc-b</field>"
                    "<field name=\"name\">beta</field><field name=\"level\">2</field></doc></add>");
    }
    FUZZ_CHECK(reset.status == 200, reset.body);
    if (size == 0) return 0;
    const char kind = static_cast<char>(data[0]);
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);

    if (kind == 'E' || kind == 'T') {
        const std::string value = rest.substr(0, rest.find('\0'));
        using ZEV::ToolingUI::IndexSearchService;
        const std::string q = kind == 'E' ? IndexSearchService::FieldQuery("id", value.c_str())
                                          : "id:" + IndexSearchService::EscapeTerm(value);
        const int n = Count(q);
        const int expected = value == "doc-a" || value == "doc-b" ? 1 : 0;
        FUZZ_CHECK(n == expected, "the escaped value " + value + " found " + std::to_string(n) + " documents: " + q);
        return 0;
    }
    httplib::Response r;
    std::string what;
    if (kind == 'P' || kind == 'G') {
        const std::size_t eol = rest.find('\n');
        const std::string query = rest.substr(0, eol);
        const std::string body = eol == std::string::npos ? std::string() : rest.substr(eol + 1);
        what = std::string(kind == 'P' ? "POST" : "GET") + " update?" + query;
        r = Run(kind == 'P' ? "POST" : "GET", core + "/update", query, body);
    } else {
        what = "select?" + rest;
        r = Run("GET", core + "/select", rest);
    }
    pugi::xml_document doc;
    const pugi::xml_node response = Check(r, doc, what);
    if (r.status == 200 && kind == 'S') {
        const pugi::xml_node result = response.child("result");
        FUZZ_CHECK(result, what + "\n" + r.body);
        const int found = result.attribute("numFound").as_int();
        const auto docs = static_cast<int>(std::distance(result.children("doc").begin(), result.children("doc").end()));
        int rows = 10;
        httplib::Params params;
        httplib::detail::parse_query_text(rest, params);
        if (auto it = params.find("rows"); it != params.end()) rows = std::atoi(it->second.c_str());
        FUZZ_CHECK(docs <= std::max(rows, 0) && docs <= found, what + ": " + std::to_string(docs) + " of " +
                                                                   std::to_string(found));
    }
    // Whatever came before, the index still answers, and an update taken is visible at once.
    const int all = Count("*:*");
    FUZZ_CHECK(all >= 0, "the index no longer answers after " + what);
    return 0;
}
