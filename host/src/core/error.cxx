/*
 * Formats, logs and throws the host's errors, and keeps the log they are written to.
 * ERROR_internal logs and then throws Internal, ERROR_raise throws Coded without logging, and a
 * failed assertion throws or merely logs depending on the checking level. Log text goes through
 * vformat to kvhost::log::Write, which adds it to the text in memory and to the log file under one
 * mutex. That mutex is not recursive, so code that holds it must not log.
 */
#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {
std::atomic<int> g_checking{1};

std::string vformat(const char* f, va_list ap) {
    if (!f) return {};
    va_list ap2;
    // The first vsnprintf only measures, but it uses up the argument list it is given; it
    // therefore gets a copy, and ap is still fresh for the second pass. A null format, a
    // formatting error and an empty result all give an empty string.
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, f, ap2);
    va_end(ap2);
    if (n <= 0) return {};
    std::string s(static_cast<std::size_t>(n), '\0');
    // For a result of "abc" n is 3 and the string has 3 characters; the size passed is 4, because
    // vsnprintf also writes the terminator, which lands on the string's own.
    std::vsnprintf(s.data(), s.size() + 1, f, ap);
    return s;
}

struct LogState {
    std::mutex mu;
    std::string all;                 // everything written in this run
    std::size_t taken = 0;           // how much of `all` TakeNewLines has handed out
    std::set<std::string> truncated; // log files already started in this process
    std::vector<ZEV::Error::Severe> severes;
};
LogState& L() {
    static LogState* s = new LogState;  // never destroyed: logging may happen in static destructors
    return *s;
}

bool MirrorToStderr() {
    const char* v = std::getenv("KVHOST_LOG_STDERR");
    return v && std::strcmp(v, "1") == 0;
}

const char* Base(const char* file) { return file ? file : ""; }
}  // namespace

namespace kvhost::log {
std::string LogFile() { return kvhost::settings::HomeDir() + "/kvhost.log"; }

void Write(const std::string& text) {
    if (text.empty()) return;
    std::string path = LogFile();
    LogState& s = L();
    std::lock_guard lock(s.mu);
    s.all += text;
    // The first write to a path opens the file with "w" and so drops what an earlier run left;
    // later writes append. The set goes by path, so a new home directory starts its own file. When
    // the file cannot be opened, the text is still kept in memory.
    bool first = s.truncated.insert(path).second;
    if (FILE* f = std::fopen(path.c_str(), first ? "w" : "a")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    if (MirrorToStderr()) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
}
std::string TakeNewLines() {
    LogState& s = L();
    std::lock_guard lock(s.mu);
    // With 100 characters in `all` and 60 taken, this returns the last 40 and sets taken to 100;
    // the next call returns nothing until more is written.
    std::string out = s.all.substr(s.taken);
    s.taken = s.all.size();
    return out;
}
std::string All() {
    std::lock_guard lock(L().mu);
    return L().all;
}
std::vector<ZEV::Error::Severe> Severes() {
    std::lock_guard lock(L().mu);
    return L().severes;
}
void ClearSeveres() {
    std::lock_guard lock(L().mu);
    L().severes.clear();
}
void Clear() {
    LogState& s = L();
    std::lock_guard lock(s.mu);
    s.all.clear();
    // taken has to go back to 0 together with the text, since substr throws when its start lies
    // beyond the end. Emptying truncated makes the next write start the file anew.
    s.taken = 0;
    s.truncated.clear();
    s.severes.clear();
}
}  // namespace kvhost::log

namespace ZEV::Error {
Internal::Internal(std::string file, int line, const std::string& msg)
    : std::logic_error(msg), m_file(std::move(file)), m_line(line) {}
Coded::Coded(std::string file, int line, int code, const std::string& msg)
    : std::runtime_error(msg), m_file(std::move(file)), m_line(line), m_code(code) {}
Severe::Severe(const std::exception& e, const char* file, int line)
    : m_message(e.what()), m_file(Base(file)), m_line(line) {
    // Only a Coded exception carries a code; for others m_code keeps its default.
    if (auto* c = dynamic_cast<const Coded*>(&e)) m_code = c->Code();
}
Severe::Severe(const std::string& message, const char* file, int line)
    : m_message(message), m_file(Base(file)), m_line(line) {}
void Severe::Report() const {
    // Logged before the lock is taken, because Write locks the same mutex and would otherwise
    // deadlock.
    ERROR_lprintf("Severe error in %s line %d (code %d): %s\n", m_file.c_str(), m_line, m_code,
                  m_message.c_str());
    std::lock_guard lock(L().mu);
    L().severes.push_back(*this);
}
}  // namespace ZEV::Error

void ERROR_internal(const char* file, int line, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string msg = vformat(format, ap);
    va_end(ap);
    ERROR_lprintf("Internal error in %s line %d: %s\n", Base(file), line, msg.c_str());
    throw ZEV::Error::Internal(Base(file), line, msg);
}
void ERROR_raise(const char* file, int line, int code, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string msg = vformat(format, ap);
    va_end(ap);
    throw ZEV::Error::Coded(Base(file), line, code, msg);
}
void ERROR_assertion_failed(const char* file, int line, const char* condition) {
    std::string cond = condition ? condition : "";
    // Above 0 the assertion throws; at 0 or below it is only logged and control returns to the
    // caller, which goes on with the condition unmet.
    if (g_checking.load() > 0) {
        ERROR_lprintf("Assertion failed in %s line %d: %s\n", Base(file), line, cond.c_str());
        throw ZEV::Error::Internal(Base(file), line, "Assertion failed: " + cond);
    }
    ERROR_lprintf("Assertion failed in %s line %d: %s (checking level 0, ignored)\n", Base(file), line,
                  cond.c_str());
}
int ERROR_ask_checking_level() { return g_checking.load(); }

// Texts that contain %s are returned with the placeholder in them, for the caller to fill. An
// unknown code gives its number, such as "Error 5" for 5.
std::string ERROR_decode(int code) {
    // The few texts the stand-in knows; the others are the host's own.
    if (code == 3860002) return "Failed to export KRX file from Dorvex.";
    if (code == 3860055) return "Objects cannot be inserted into a work part that is a subset.";
    if (code == 3860023) return "Export to TARVEL is available in the Mechanisms application only.";
    if (code == 3860024) return "Import from TARVEL is available in the Modeling application only.";
    if (code == 3860089) return "The library of the object is not shown in the Reuse Library.";
    if (code == 3860090) return "The object was not found in its folder library.";
    if (code == 3860091) return "The object was not found in its classification library.";
    if (code == 941222) return "The classification object %s could not be saved.";
    if (code == 941223) return "%s classifies no object and cannot be copied.";
    if (code == 941224) return "The classification object is already in this class.";
    if (code == 3860152) return "The catalog library directory %s can neither be found nor created.";
    if (code == 3860170) return "The hierarchy node is not on the server.";
    if (code == 3860171) return "The library element is not on this hierarchy node.";
    if (code == 3860172) return "The object to publish is not on the server.";
    if (code == 670419) return "The user defined feature part cannot be found.";
    if (code == 670532) return "User defined features cannot be inserted now.";
    if (code == 414517) return "The 2D component definition was not found.";
    if (code == 414530) return "The 2D component cannot be instanced into this part: it would contain itself.";
    return "Error " + std::to_string(code);
}
void ERROR_set_checking_level(int level) { g_checking.store(level); }

void ERROR_lprintf(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string text = vformat(format, ap);
    va_end(ap);
    kvhost::log::Write(text);
}
void ERROR_lprintf_ts(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string text = vformat(format, ap);
    va_end(ap);
    kvhost::log::Write(text);
}
