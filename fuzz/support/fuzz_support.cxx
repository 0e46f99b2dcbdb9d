#include "support/fuzz_support.hxx"

#include "support/reset.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/settings.hxx>

#include "shell.hxx"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <streambuf>

namespace fs = std::filesystem;

namespace fuzzsup {

namespace {

std::string g_scratch;
std::string g_library;
std::string g_libraryPrint;

// Swallows what the shell and the system print: a fuzzer's terminal is for its reports.
// Never destroyed: the standard streams still flush into it at exit.
struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
};
NullBuffer& g_null = *new NullBuffer;

void RemoveScratch() {
    std::error_code ec;
    if (!g_scratch.empty()) fs::remove_all(g_scratch, ec);
}

// Names, sizes and times of everything under a folder: enough to see that a run changed it.
std::string Fingerprint(const std::string& dir) {
    std::ostringstream out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code e2;
        out << it->path().string() << '\t' << static_cast<int>(it->symlink_status(e2).type());
        if (it->is_regular_file(e2)) out << '\t' << it->file_size(e2) << '\t'
                                         << it->last_write_time(e2).time_since_epoch().count();
        out << '\n';
    }
    return out.str();
}

void CopySample() {
    std::error_code ec;
    fs::remove_all(g_scratch + "/sample", ec);
    fs::create_directories(g_scratch + "/sample", ec);
    const fs::path from = fs::path(KVHOST_SOURCE_DIR) / "examples";
    for (const char* dir : {"library", "shared_parts"})
        fs::copy(from / dir, fs::path(g_scratch) / "sample" / dir,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    g_libraryPrint = Fingerprint(g_scratch + "/sample");
}

}  // namespace

void Init() {
    if (!g_scratch.empty()) return;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tess-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) Fail("mkdtemp", pattern);
    g_scratch = pattern;
    std::atexit(RemoveScratch);
    kvhost::settings::SetEnv("KVHOST_HOME", (g_scratch + "/home").c_str());
    kvhost::settings::SetEnv("KVHOST_LOG_STDERR", nullptr);
    kvhost::settings::SetEnv("KVHOST_SEARCH_SERVER", nullptr);   // search.json of the home decides
    std::cout.rdbuf(&g_null);
    std::cerr.rdbuf(&g_null);
    ZEV::OM::RegisterSchemas();
}

const std::string& Scratch() {
    if (g_scratch.empty()) Init();
    return g_scratch;
}

void Reset() {
    Init();
    kvtest::ResetHostAndSystem();
    kvhost::log::Clear();
    // A fresh settings folder: no registry, defaults, parts or log of an earlier input.
    // Index search is off there: no input starts a search server.
    std::error_code ec;
    fs::remove_all(g_scratch + "/home", ec);
    WriteFile(g_scratch + "/home/search.json", "{\"server\": \"off\"}\n");
    if (!g_library.empty() && Fingerprint(g_scratch + "/sample") != g_libraryPrint) CopySample();
}

std::string ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& file, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(fs::path(file).parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail("cannot write", file);
}

bool Exists(const std::string& file) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(file, ec));
}

std::string SampleLibrary() {
    if (g_library.empty()) {
        CopySample();
        g_library = g_scratch + "/sample/library";
    }
    return g_library;
}

bool Shell(const std::string& script) {
    static void* self = dlopen(nullptr, RTLD_NOW);
    kvshell::Shell shell;
    shell.SetLibrary(self);
    shell.Startup();
    std::istringstream in(script);
    shell.RunStream(in);
    return !shell.Failed();
}

namespace {
void Prune(pugi::xml_node n, const std::function<bool(pugi::xml_node)>& drop) {
    for (pugi::xml_node c = n.first_child(); c;) {
        const pugi::xml_node next = c.next_sibling();
        Prune(c, drop);
        c = next;
    }
    if (n.type() == pugi::node_pcdata) {
        // Texts that meet where an element went merge with their layout: whitespace is no content here.
        std::string v = n.value();
        v.erase(std::remove_if(v.begin(), v.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }),
                v.end());
        if (v.empty()) {
            n.parent().remove_child(n);
            return;
        }
        n.set_value(v.c_str());
    }
    if (n.type() == pugi::node_declaration || (n.type() != pugi::node_document && drop(n))) n.parent().remove_child(n);
}
}  // namespace

std::string XmlOutline(const std::string& bytes, const std::function<bool(pugi::xml_node)>& drop) {
    pugi::xml_document d;
    if (!d.load_buffer(bytes.data(), bytes.size(), pugi::parse_full | pugi::parse_ws_pcdata, pugi::encoding_utf8))
        return "(not XML)";
    Prune(d, drop);
    std::ostringstream out;
    d.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

namespace {
std::string g_replaying;   // the file the replay form runs; empty under libFuzzer
}  // namespace

void SetReplayInput(const std::string& file) { g_replaying = file; }

void Fail(const char* what, const std::string& detail) {
    if (!g_replaying.empty()) {
        // The replay form's report: one line per failed input, then the detail.
        std::fprintf(stderr, "failed %s: %s\n%s\n", g_replaying.c_str(), what, detail.c_str());
        std::fflush(stderr);
        std::exit(1);
    }
    std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzzsup

// libFuzzer calls it once before the first input, for every target.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsup::Init();
    return 0;
}
