#include <kvhost/search/client.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/search/result.hxx>

#include <curl/curl.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr long kConnectTimeoutMs = 2000;
constexpr long kTransferTimeoutS = 120;
constexpr int kStartTimeoutMs = 20000;

// ---- configuration -------------------------------------------------------------

struct Config {
    enum Kind { StandIn, Remote, Off } kind = StandIn;
    std::string url;
    kvhost::search::StandInOptions standIn;
};

struct State {
    std::optional<std::string> address;   // programmatic
    std::optional<Config> config;          // cached file
    std::unique_ptr<kvhost::search::StandInServer> standIn;
    bool standInFailed = false;
    std::string tempDir;
};

State& S() {
    static auto* s = new State;
    return *s;
}

Config FromAddress(const std::string& address, const std::string& where) {
    Config c;
    if (address == "off") {
        c.kind = Config::Off;
    } else if (address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0) {
        c.kind = Config::Remote;
        c.url = address;
        while (!c.url.empty() && c.url.back() == '/') c.url.pop_back();
    } else {
        ERROR_lprintf("Search server: %s: \"server\" must be \"off\" or an http(s) address; index search is off\n",
                      where.c_str());
        c.kind = Config::Off;
    }
    return c;
}

Config ReadConfig() {
    const std::string file = kvhost::search::ConfigFile();
    std::ifstream in(file);
    if (!in) return Config{};
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        ERROR_lprintf("Search server: %s is not a JSON object; index search is off\n", file.c_str());
        return Config{Config::Off, {}, {}};
    }
    Config c;
    if (doc.contains("server")) {
        if (!doc["server"].is_string()) return FromAddress("", file);
        c = FromAddress(doc["server"].get<std::string>(), file);
    }
    if (doc.contains("standIn") && doc["standIn"].is_object()) {
        const nlohmann::json& o = doc["standIn"];
        auto& opt = c.standIn;
        if (o.contains("post") && o["post"].is_boolean()) opt.post = o["post"].get<bool>();
        if (o.contains("valueField") && o["valueField"].is_boolean()) opt.valueField = o["valueField"].get<bool>();
        if (o.contains("streamRoot") && o["streamRoot"].is_string()) opt.streamRoot = o["streamRoot"].get<std::string>();
        if (o.contains("requestLog") && o["requestLog"].is_string()) opt.requestLog = o["requestLog"].get<std::string>();
    }
    return c;
}

const Config& CurrentConfig() {
    State& s = S();
    if (!s.config) {
        const auto env = kvhost::settings::GetEnv("KVHOST_SEARCH_SERVER");
        s.config = s.address              ? FromAddress(*s.address, "address")
                   : env && !env->empty() ? FromAddress(*env, "KVHOST_SEARCH_SERVER")
                                          : ReadConfig();
    }
    return *s.config;
}

// ---- transport -----------------------------------------------------------------

size_t WriteToFile(char* data, size_t size, size_t n, void* file) {
    return std::fwrite(data, size, n, static_cast<FILE*>(file)) * size;
}
size_t WriteToString(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

// Handles kept between requests, so that their connections stay open. A request
// leases one for its own use: client threads may run requests at once, and a curl
// handle serves one of them at a time.
struct HandlePool {
    std::mutex mutex;
    std::vector<CURL*> idle;
};

HandlePool& Pool() {
    static auto* p = new HandlePool;
    return *p;
}

class Lease {
public:
    Lease() {
        static std::once_flag global;
        std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        {
            std::lock_guard<std::mutex> lock(Pool().mutex);
            if (!Pool().idle.empty()) {
                m_curl = Pool().idle.back();
                Pool().idle.pop_back();
            }
        }
        if (!m_curl) {
            m_curl = curl_easy_init();
            curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
            curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, kTransferTimeoutS);
            curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
        }
        // A GET unless the caller makes it a POST.
        curl_easy_setopt(m_curl, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, nullptr);
    }
    ~Lease() {
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, nullptr);
        std::lock_guard<std::mutex> lock(Pool().mutex);
        Pool().idle.push_back(m_curl);
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    CURL* get() const { return m_curl; }

private:
    CURL* m_curl = nullptr;
};

// Why the server refused a request: the message of Solr's error answer, else the
// start of the answer's text.
std::string ServerReason(const std::string& answer) {
    pugi::xml_document doc;
    if (doc.load_string(answer.c_str())) {
        const pugi::xml_node msg =
            doc.select_node("/response/lst[@name='error']/str[@name='msg']").node();
        if (msg) return msg.text().get();
    }
    std::string text = answer.substr(0, 200);
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// Runs the prepared request; true on a complete transfer with an HTTP 2xx answer.
// A refusal is logged with the server's reason, read from the answer.
bool Perform(CURL* curl, const char* what, const std::string& url,
             const std::function<std::string()>& answer = {}) {
    char error[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (rc != CURLE_OK) {
        ERROR_lprintf("Search server: %s %s failed: %s\n", what, url.c_str(), *error ? error : curl_easy_strerror(rc));
        return false;
    }
    if (status < 200 || status >= 300) {
        const std::string reason = answer ? ServerReason(answer()) : std::string();
        ERROR_lprintf("Search server: %s %s answered HTTP %ld%s%s\n", what, url.c_str(), status,
                      reason.empty() ? "" : ": ", reason.c_str());
        return false;
    }
    return true;
}

bool GetToString(const std::string& url, std::string* body) {
    if (url.empty()) return false;
    Lease lease;
    CURL* curl = lease.get();
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToString);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, body);
    return Perform(curl, "GET", url, [body] { return *body; });
}

// Ends the kept-alive connections, so that a server being stopped need not wait
// for them to time out.
void CloseConnections() {
    std::lock_guard<std::mutex> lock(Pool().mutex);
    for (CURL* c : Pool().idle) curl_easy_cleanup(c);
    Pool().idle.clear();
}

void AtExit() {
    kvhost::search::StopStandIn();
    State& s = S();
    if (!s.tempDir.empty()) {
        std::error_code ec;
        fs::remove_all(s.tempDir, ec);
    }
    CloseConnections();
}

void RegisterAtExit() {
    static bool registered = [] {
        std::atexit(AtExit);
        return true;
    }();
    (void)registered;
}

bool SafeForUrl(const std::string& path) { return path.find_first_of(" &#+%?") == std::string::npos; }

}  // namespace

// ---- the server's address --------------------------------------------------------

bool Tooling_Search_maintain_search_server(int /*mode*/, ZEV::UString& url, bool start) {
    url = ZEV::UString();
    const Config& c = CurrentConfig();
    if (c.kind == Config::Off) return false;
    if (c.kind == Config::Remote) {
        url = ZEV::UString(c.url);
        return true;
    }
    State& s = S();
    if (s.standIn && s.standIn->Running()) {
        url = ZEV::UString(s.standIn->BaseUrl());
        return true;
    }
    if (!start || s.standInFailed) return false;
    auto server = std::make_unique<kvhost::search::StandInServer>();
    if (!server->Start(c.standIn)) {
        // One try a process: a server that cannot start does not slow every request.
        s.standInFailed = true;
        return false;
    }
    s.standIn = std::move(server);
    url = ZEV::UString(s.standIn->BaseUrl());
    return true;
}

bool Tooling_Search_download_http_file(const ZEV::UString& url, const ZEV::UString& file, bool /*binary*/,
                                       int /*retries*/, const std::vector<ZEV::UString>& /*headers*/) {
    if (url.empty() || file.empty()) return false;
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        ERROR_lprintf("Search server: cannot write %s\n", file.c_str());
        return false;
    }
    Lease lease;
    CURL* curl = lease.get();
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
    bool ok = Perform(curl, "GET", url.str(), [&] {
        std::fflush(out);
        std::ifstream in(file.c_str(), std::ios::binary);
        std::string text(4096, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(in.gcount()));
        return text;
    });
    if (std::fclose(out) != 0) ok = false;
    if (!ok) std::remove(file.c_str());
    return ok;
}

namespace {
std::string g_refusedUpdate;   // the root element of the next update refused (tests)
}  // namespace

bool Tooling_Search_post_fields(const ZEV::UString& url, const ZEV::UString& body) {
    if (url.empty()) return false;
    if (!g_refusedUpdate.empty() && body.str().compare(0, g_refusedUpdate.size() + 1, "<" + g_refusedUpdate) == 0) {
        ERROR_lprintf("Search server: POST %s refused (the test refuses the next <%s>)\n", url.c_str(),
                      g_refusedUpdate.c_str());
        g_refusedUpdate.clear();
        return false;
    }
    Lease lease;
    CURL* curl = lease.get();
    std::string answer;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/xml; charset=utf-8");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.ByteLength()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToString);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    bool ok = Perform(curl, "POST", url.str(), [&answer] { return answer; });
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    std::string why;
    if (ok && !kvhost::search::ReadUpdateReply(200, answer, &why)) {
        // An answer of 200 that is no success still refused the batch.
        ERROR_lprintf("Search server: POST %s not taken: %s\n", url.c_str(), why.c_str());
        ok = false;
    }
    return ok;
}

ZEV::UString Tooling_Search_ask_temporary_directory_for_index() {
    State& s = S();
    if (s.tempDir.empty()) {
        std::error_code ec;
        // Every select is written here and read back: memory when there is some.
        std::string base;
        if (auto tmp = kvhost::settings::GetEnv("TMPDIR"); tmp && !tmp->empty() && SafeForUrl(*tmp)) base = *tmp;
        else if (access("/dev/shm", W_OK) == 0 && fs::is_directory("/dev/shm", ec)) base = "/dev/shm";
        else base = "/tmp";
        std::string dir = base + "/kvhost-index-" + std::to_string(getpid());
        fs::create_directories(dir, ec);
        if (ec) ERROR_lprintf("Search server: cannot make the folder %s: %s\n", dir.c_str(), ec.message().c_str());
        s.tempDir = dir;
        RegisterAtExit();
    }
    return ZEV::UString(s.tempDir);
}

ZEV::UString Tooling_Search_ask_solr_temp_xml_file(bool forDelete) {
    return ZEV::UString(Tooling_Search_ask_temporary_directory_for_index().str() +
                        (forDelete ? "/solr_delete.xml" : "/solr_add.xml"));
}

bool Tooling_Search_get_frequent_terms(const char* query, const char* /*secondQuery*/, int count,
                                       const char* /*text*/, const std::vector<ZEV::UString>& fields,
                                       std::vector<ZEV::UString>& terms) {
    terms.clear();
    if (fields.empty() || count <= 0) return false;
    ZEV::UString base;
    if (!Tooling_Search_maintain_search_server(0, base, true)) return false;
    const std::string q = query && *query ? query : "*:*";
    const std::string field = fields.front().str();
    const std::string url = base.str() + "/select?q=" + Tooling_Search_convert_url_string(q).str() +
                            "&rows=0&facet=true&facet.field=" + Tooling_Search_convert_url_string(field).str() +
                            "&facet.limit=" + std::to_string(count) + "&facet.mincount=1&wt=xml";
    std::string body;
    if (!GetToString(url, &body)) return false;
    std::vector<std::pair<std::string, int>> counts;
    if (!kvhost::search::ReadFacetCounts(body, field, &counts)) {
        ERROR_lprintf("Search server: the frequent terms of %s are no facet answer\n", field.c_str());
        return false;
    }
    for (const auto& [term, n] : counts) {
        if (static_cast<int>(terms.size()) >= count) break;
        terms.emplace_back(term);
    }
    return true;
}

ZEV::UString Tooling_Search_convert_url_string(const ZEV::UString& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.ByteLength() * 3);
    for (unsigned char c : text.str()) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return ZEV::UString(std::move(out));
}

// ---- the stand-in server -------------------------------------------------------

namespace kvhost::search {

bool ReadUpdateReply(long httpStatus, const std::string& body, std::string* why) {
    auto refuse = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (httpStatus < 200 || httpStatus >= 300) return refuse("HTTP " + std::to_string(httpStatus));
    if (body.find_first_not_of(" \t\r\n") == std::string::npos) return refuse("empty answer");
    pugi::xml_document doc;
    if (!doc.load_buffer(body.data(), body.size(), pugi::parse_default, pugi::encoding_utf8))
        return refuse("not XML");
    const pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "response") != 0) return refuse("not a response");
    const pugi::xml_node status = root.find_child_by_attribute("lst", "name", "responseHeader")
                                      .find_child_by_attribute("int", "name", "status");
    if (!status) return refuse("no status in the answer");
    const std::string text = status.text().get();
    if (text != "0") return refuse("status " + text.substr(0, 40));
    if (why) why->clear();
    return true;
}

std::string ConfigFile() { return kvhost::settings::HomeDir() + "/search.json"; }

void SetServerAddress(std::optional<std::string> address) {
    S().address = std::move(address);
    S().config.reset();
}

std::string StandInProgram() {
    if (auto p = kvhost::settings::GetEnv("KVHOST_SEARCHD"); p && !p->empty()) return *p;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Tooling_Search_maintain_search_server), &info) && info.dli_fname) {
        fs::path lib = fs::absolute(info.dli_fname).parent_path();
        return (lib.parent_path() / "bin" / "kvsearchd").string();
    }
    return "kvsearchd";
}

namespace {
// Asks the server to end and reaps it; one that does not end within a few seconds
// is killed, so nothing waits on it. Answers its wait status.
int EndProcess(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return status;
}
}  // namespace

std::string StandInServer::BaseUrl() const {
    return m_pid > 0 ? "http://127.0.0.1:" + std::to_string(m_port) + "/solr/reuse" : std::string();
}

bool StandInServer::Start(const StandInOptions& options) {
    Stop();
    RegisterAtExit();
    const std::string program = StandInProgram();
    if (access(program.c_str(), X_OK) != 0) {
        const int error = errno;
        if (error == ENOENT)
            ERROR_lprintf("Search server: the program %s is missing; index search is off\n", program.c_str());
        else
            ERROR_lprintf("Search server: the program %s cannot be run (%s); index search is off\n",
                          program.c_str(), std::strerror(error));
        return false;
    }
    std::string indexDir = options.indexDir.empty() ? kvhost::settings::HomeDir() + "/search-index" : options.indexDir;
    std::vector<std::string> args = {program, "--index", indexDir, "--watch-stdin"};
    if (!options.post) args.push_back("--no-post");
    if (!options.valueField) args.push_back("--no-value-field");
    if (!options.streamRoot.empty()) args.insert(args.end(), {"--stream-root", options.streamRoot});
    if (!options.requestLog.empty()) args.insert(args.end(), {"--request-log", options.requestLog});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Its standard input is our lifeline (it ends when we do); it reports its port
    // on its standard output.
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        ERROR_lprintf("Search server: cannot start %s: %s; index search is off\n", program.c_str(), std::strerror(rc));
        return false;
    }

    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    // Reads its first line, or with `drain` all it writes (kept nowhere), until its
    // output closes or the start time is up.
    const auto read = [&](bool drain) {
        while (drain || line.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return;
            pollfd p{out[0], POLLIN, 0};
            const int ready = poll(&p, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return;
            char buf[64];
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            if (!drain) line.append(buf, static_cast<std::size_t>(n));
        }
    };
    read(false);
    const int port = std::atoi(line.c_str());
    // A program that said something else may be ending on its own (closing the
    // lifeline asks it to): its output closes as it exits, and only once it has is
    // its own exit status the cause to report rather than our ending it.
    if (port <= 0) {
        close(in[1]);
        read(true);
    }
    close(out[0]);
    if (port <= 0) {
        const int status = EndProcess(pid);
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ERROR_lprintf("Search server: %s did not start (%s); index search is off\n", program.c_str(),
                      code == 3   ? ("the index " + indexDir + " is locked by another server").c_str()
                      : code == 4 ? "it cannot listen on 127.0.0.1"
                      : code < 0  ? "it reported no port and was ended"
                                  : ("exit status " + std::to_string(code)).c_str());
        return false;
    }
    m_pid = pid;
    m_port = port;
    m_lifeline = in[1];
    return true;
}

void StandInServer::Stop() {
    if (m_pid <= 0) return;
    CloseConnections();
    close(m_lifeline);
    EndProcess(m_pid);
    m_pid = -1;
    m_port = 0;
    m_lifeline = -1;
}

StandInServer* StartedStandIn() { return S().standIn && S().standIn->Running() ? S().standIn.get() : nullptr; }

void StopStandIn() {
    if (S().standIn) S().standIn->Stop();
    S().standIn.reset();
    S().standInFailed = false;
}

void Reset() {
    S().address.reset();
    S().config.reset();
    g_refusedUpdate.clear();
}

void RefuseNextUpdate(const std::string& rootName) { g_refusedUpdate = rootName; }

}  // namespace kvhost::search
