// Soak of the stand-in search server: the host starts it as it does for index
// search (127.0.0.1, a port of its own, an index in a temporary folder), and client
// threads use the host's HTTP client to mix selects of escaped random user text with
// adds, deletes and commits. Every answer must be a well-formed response; a document
// added is found by the very next select of its id; at the end the documents counted
// equal those added less those deleted. The server is then stopped with clients
// still busy.
//
//   soak_search_server --clients C --requests N --seconds S [--seed X]
//
// N requests per client. Ends with "soak ok: requests R, errors 0, documents D", or
// "soak failed: WHAT" (also when S seconds pass first: it stops its threads itself).
#include "search/ToolingUI_IndexSearchService.hxx"

#include "soak_support.hxx"

#include <kvhost/core/settings.hxx>
#include <kvhost/search/client.hxx>
#include <kvhost/search/result.hxx>

#include <pugixml.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using ZEV::ToolingUI::IndexSearchService;

namespace {

struct Totals {
    std::atomic<long> requests{0}, errors{0}, added{0}, deleted{0};
    std::mutex mutex;
    std::string firstError;
    void Error(const std::string& what) {
        ++errors;
        std::lock_guard<std::mutex> lock(mutex);
        if (firstError.empty()) firstError = what;
    }
};

// User text: words, query syntax, quotes, backslashes, non-ASCII.
std::string UserText(std::mt19937& rng) {
    static const char* const kPieces[] = {"bolt", "M6", "hex nut", "\"", "\\", "*", "?", ":", "(", ")", "[", "]",
                                          "AND", "OR", "NOT", "&&", "||", "!", "~", "^2", "{", "}", "/", "-", "+",
                                          " ", "é", "größe", "日本", "id:doc", "name:*", "\t"};
    std::string s;
    for (int n = std::uniform_int_distribution<int>(1, 5)(rng); n > 0; --n)
        s += kPieces[std::uniform_int_distribution<std::size_t>(0, std::size(kPieces) - 1)(rng)];
    return s;
}

std::string Xml(const std::string& root, const std::vector<std::pair<std::string, std::string>>& fields,
                const char* element) {
    pugi::xml_document doc;
    pugi::xml_node r = doc.append_child(root.c_str());
    pugi::xml_node parent = root == "add" ? r.append_child("doc") : r;
    for (const auto& [name, value] : fields) {
        pugi::xml_node f = parent.append_child(element);
        if (!name.empty()) f.append_attribute("name") = name.c_str();
        f.text() = value.c_str();
    }
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

class Client {
public:
    Client(int number, std::string base, std::string scratch, unsigned seed, Totals& totals,
           const std::atomic<bool>& stop)
        : m_number(number), m_base(std::move(base)), m_file(scratch + "/answer-" + std::to_string(number) + ".xml"),
          m_rng(seed), m_totals(totals), m_stop(stop) {}

    void Run(int requests, bool counted) {
        for (int i = 0; i < requests && !m_stop; ++i) {
            const int pick = std::uniform_int_distribution<int>(0, 9)(m_rng);
            if (pick < 4) Select(counted);
            else if (pick < 7) Add(counted);
            else if (pick < 9) Delete(counted);
            else Commit(counted);
        }
    }

private:
    // A select answer read as the index search reads it; -1 when there is none.
    int Get(const std::string& q, bool counted) {
        if (counted) ++m_totals.requests;
        const std::string url = m_base + "/select?q=" + Tooling_Search_convert_url_string(ZEV::UString(q)).str() +
                                "&q.op=AND&df=name&start=0&rows=5&wt=xml";
        ZEV::Tooling::IndexSearchResult result;
        if (!Tooling_Search_download_http_file(ZEV::UString(url), ZEV::UString(m_file), false, 0, {})) {
            if (counted) m_totals.Error("select " + q + " failed");
            return -1;
        }
        if (!result.ReadSearchResultFile(ZEV::UString(m_file))) {
            if (counted) m_totals.Error("select " + q + " answered no result");
            return -1;
        }
        if (result.GetResultCount() < static_cast<int>(result.GetItemList().size()) || result.GetItemList().size() > 5) {
            if (counted) m_totals.Error("select " + q + " listed more than it counted or asked");
            return -1;
        }
        return result.GetResultCount();
    }

    void Select(bool counted) {
        const std::string text = UserText(m_rng);
        // The two ways the index search quotes user text: a phrase of a field, one plain term.
        const std::string q = m_rng() % 2 ? IndexSearchService::FieldQuery("name", text.c_str())
                                          : "name:" + IndexSearchService::EscapeTerm(text);
        Get(q, counted);
    }

    bool Post(const std::string& body, bool counted) {
        if (counted) ++m_totals.requests;
        if (Tooling_Search_post_fields(ZEV::UString(m_base + "/update?commit=true"), ZEV::UString(body))) return true;
        if (counted) m_totals.Error("update failed: " + body);
        return false;
    }

    void Add(bool counted) {
        const std::string id = "c" + std::to_string(m_number) + "-" + std::to_string(m_next++) + UserText(m_rng);
        if (!Post(Xml("add", {{"id", id}, {"name", UserText(m_rng)}, {"level", std::to_string(m_rng() % 5)}}, "field"),
                  counted))
            return;
        m_own.push_back(id);
        if (counted) ++m_totals.added;
        // A commit is seen by the very next select.
        const int n = Get(IndexSearchService::FieldQuery("id", id.c_str()), counted);
        if (counted && n != 1) m_totals.Error("the document " + id + " just added is found " + std::to_string(n) + " times");
    }

    void Delete(bool counted) {
        if (m_own.empty()) return;
        const std::size_t at = m_rng() % m_own.size();
        const std::string id = m_own[at];
        if (!Post(Xml("delete", {{"", id}}, "id"), counted)) return;
        m_own.erase(m_own.begin() + static_cast<std::ptrdiff_t>(at));
        if (counted) ++m_totals.deleted;
    }

    void Commit(bool counted) {
        if (counted) ++m_totals.requests;
        if (!Tooling_Search_download_http_file(ZEV::UString(m_base + "/update?commit=true"), ZEV::UString(m_file), false,
                                               0, {})) {
            if (counted) m_totals.Error("commit failed");
            return;
        }
        std::ifstream in(m_file, std::ios::binary);
        std::ostringstream body;
        body << in.rdbuf();
        std::string why;
        if (!kvhost::search::ReadUpdateReply(200, body.str(), &why) && counted) m_totals.Error("commit: " + why);
    }

    int m_number;
    std::string m_base, m_file;
    std::mt19937 m_rng;
    Totals& m_totals;
    const std::atomic<bool>& m_stop;
    std::vector<std::string> m_own;
    long m_next = 0;
};

}  // namespace

int main(int argc, char** argv) {
    soak::Args args(argc, argv, {"clients", "requests", "seconds", "seed"});
    const int clients = args.Int("clients", 4), requests = args.Int("requests", 200);
    const int seconds = args.Int("seconds", 60);
    const unsigned seed = static_cast<unsigned>(args.Int("seed", 1));
    if (!args.ok || clients < 1 || requests < 0 || seconds < 1)
        return soak::Usage("soak_search_server --clients C --requests N --seconds S [--seed X]");
    soak::Scratch scratch("soak-search");
    kvhost::settings::SetEnv("KVHOST_HOME", (scratch.Path() + "/home").c_str());

    kvhost::search::StandInServer server;
    kvhost::search::StandInOptions options;
    options.indexDir = scratch.Path() + "/index";
    if (!server.Start(options)) return soak::Failed("the search server did not start");
    const std::string base = server.BaseUrl();

    Totals totals;
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    std::atomic<int> done{0};
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            Client(c, base, scratch.Path(), seed * 7919u + static_cast<unsigned>(c), totals, stop).Run(requests, true);
            ++done;
        });
    const bool inTime = soak::WaitFor([&] { return done == clients; }, std::chrono::seconds(seconds));
    if (!inTime) {
        // Ending the server ends every request still waiting on it.
        stop = true;
        server.Stop();
    }
    for (std::thread& t : threads) t.join();
    if (!inTime) return soak::Failed("not done after " + std::to_string(seconds) + " seconds");

    // Every document added and not deleted, counted by a committed, reopened reader.
    ZEV::Tooling::IndexSearchResult all;
    const std::string file = scratch.Path() + "/count.xml";
    const bool counted =
        Tooling_Search_download_http_file(ZEV::UString(base + "/select?q=*%3A*&rows=0&wt=xml"), ZEV::UString(file), false,
                                          0, {}) &&
        all.ReadSearchResultFile(ZEV::UString(file));
    const long expected = totals.added - totals.deleted;

    // The server is stopped while clients are still busy: neither may hang or crash.
    std::atomic<bool> busyStop{false};
    std::vector<std::thread> busy;
    for (int c = 0; c < clients; ++c)
        busy.emplace_back([&, c] {
            Client(clients + c, base, scratch.Path(), seed + 104729u * static_cast<unsigned>(c + 1), totals, busyStop)
                .Run(1000000, false);
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    server.Stop();
    busyStop = true;
    for (std::thread& t : busy) t.join();

    if (totals.errors > 0)
        return soak::Failed(std::to_string(totals.errors.load()) + " errors, the first: " + totals.firstError);
    if (!counted) return soak::Failed("the documents could not be counted");
    if (all.GetResultCount() != expected)
        return soak::Failed("counted " + std::to_string(all.GetResultCount()) + " documents, added less deleted " +
                            std::to_string(expected));
    std::printf("soak ok: requests %ld, errors 0, documents %d\n", totals.requests.load(), all.GetResultCount());
    return 0;
}
