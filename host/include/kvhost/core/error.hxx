// Host errors and the system log.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace ZEV::Error {
// A fatal broken invariant (ERROR_internal, failed assertions).
class Internal : public std::logic_error {
public:
    Internal(std::string file, int line, const std::string& msg);
    const std::string& File() const { return m_file; }
    int Line() const { return m_line; }
private:
    std::string m_file;
    int m_line;
};
// A coded host error (ERROR_raise).
class Coded : public std::runtime_error {
public:
    Coded(std::string file, int line, int code, const std::string& msg);
    int Code() const { return m_code; }
    const std::string& File() const { return m_file; }
    int Line() const { return m_line; }
    // Whether a caller that showed the error passes it on (true unless the raiser said not).
    bool Propagate() const { return m_propagate; }
    void SetPropagate(bool on) { m_propagate = on; }
private:
    std::string m_file;
    int m_line;
    int m_code;
    bool m_propagate = true;
};
// A standard exception converted to the host's severe error, with where it happened.
// Built from a Coded error it keeps that error's code; otherwise the code is 0.
class Severe {
public:
    Severe(const std::exception& e, const char* file, int line);
    Severe(const std::string& message, const char* file, int line);
    void Report() const;   // writes it to the system log and the report list
    const std::string& Message() const { return m_message; }
    const std::string& File() const { return m_file; }
    int Line() const { return m_line; }
    int Code() const { return m_code; }
private:
    std::string m_message, m_file;
    int m_line = 0;
    int m_code = 0;
};
}  // namespace ZEV::Error

[[noreturn]] void ERROR_internal(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
[[noreturn]] void ERROR_raise(const char* file, int line, int code, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// The host's text of an error code ("Error N" for a code the stand-in has no text of).
std::string ERROR_decode(int code);

// Throws an Internal error when the checking level is above 0; else returns.
void ERROR_assertion_failed(const char* file, int line, const char* condition);
int ERROR_ask_checking_level();
void ERROR_set_checking_level(int level);

// Append to the system log ($KVHOST_HOME/kvhost.log, truncated at the first write of
// the process; mirrored to stderr only when KVHOST_LOG_STDERR=1). Both serialise.
void ERROR_lprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ERROR_lprintf_ts(const char* format, ...) __attribute__((format(printf, 1, 2)));  // thread-safe

namespace kvhost::log {
std::string LogFile();                 // where the system log is written
std::string TakeNewLines();            // text written since the last call
std::string All();                     // the whole log of this run
void Write(const std::string& text);   // append text as it is
std::vector<ZEV::Error::Severe> Severes();  // every Severe::Report() of this run, in order
void ClearSeveres();
// Forgets the text of this run and starts the log file afresh at the next write
// (a long run in one process, such as a fuzzer's, keeps no text of its own).
void Clear();
}
