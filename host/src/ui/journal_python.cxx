// Python replay: the machine's python3 as a child process. It is started with an
// argument vector (posix_spawn, no shell), in a process group of its own, reads
// the script from a private temporary copy, and talks to the host over a pipe
// pair that the host serves while it waits (kvhost::journal::ServeRequest).
#include <kvhost/ui/journal.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/files/imageio.hxx>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef KVHOST_SOURCE_DIR
#define KVHOST_SOURCE_DIR "."
#endif

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The child's side of the journal channel, by descriptor.
constexpr int kRequestsFd = 3;   // the script writes its steps
constexpr int kRepliesFd = 4;    // and reads the host's answers
constexpr std::size_t kMaxLogLine = 4096;
constexpr std::size_t kMaxRequest = 1u << 20;

struct PythonState {
    std::optional<std::string> interpreter;
    double timeout = 0;
};
PythonState& P() {
    static auto* s = new PythonState;
    return *s;
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string Resolve() {
    const std::optional<std::string> configured = kvhost::settings::GetEnv("KVHOST_PYTHON");
    const std::string name = configured && !configured->empty() ? *configured : "python3";
    if (name.find('/') != std::string::npos) {
        if (IsExecutableFile(name)) return name;
        ERROR_lprintf("journal: KVHOST_PYTHON=%s is no executable file\n", name.c_str());
        return {};
    }
    // Only absolute entries: an empty or relative one would run whatever lies in
    // the current folder.
    const std::string path = kvhost::settings::GetEnv("PATH").value_or("");
    for (std::size_t from = 0; from <= path.size();) {
        std::size_t to = path.find(':', from);
        if (to == std::string::npos) to = path.size();
        const std::string dir = path.substr(from, to - from);
        if (!dir.empty() && dir[0] == '/' && IsExecutableFile(dir + "/" + name)) return dir + "/" + name;
        from = to + 1;
    }
    ERROR_lprintf("journal: no %s on PATH\n", name.c_str());
    return {};
}

// A descriptor closed on every way out.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { Close(); }
    void Close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// A pipe whose child end lies above the descriptors the child is given, so that
// moving it into place always clears its close-on-exec flag.
bool MakePipe(Fd& parent, Fd& child, bool childReads) {
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) return false;
    Fd r(p[0]), w(p[1]);
    Fd& childEnd = childReads ? r : w;
    const int high = ::fcntl(childEnd.fd, F_DUPFD_CLOEXEC, 10);
    if (high < 0) return false;
    child.fd = high;
    childEnd.Close();
    Fd& parentEnd = childReads ? w : r;
    parent.fd = parentEnd.fd;
    parentEnd.fd = -1;
    return true;
}

// The script's text in a file only this user may read, gone afterwards.
struct TemporaryScript {
    std::string path;
    int error = 0;
    explicit TemporaryScript(const std::string& text) {
        std::string name = CFI_ask_temp_directory() + "/kvjournal-XXXXXX";
        std::vector<char> buffer(name.begin(), name.end());
        buffer.push_back('\0');
        Fd fd(::mkstemp(buffer.data()));   // 0600
        if (fd.fd < 0) {
            error = errno;
            return;
        }
        path = buffer.data();
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(fd.fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = n < 0 ? errno : EIO;
                return;
            }
            done += static_cast<std::size_t>(n);
        }
        if (::close(fd.fd) != 0) error = errno;
        fd.fd = -1;
    }
    ~TemporaryScript() {
        if (!path.empty()) ::unlink(path.c_str());
    }
};

// Writes all of it; false when the reader is gone. A closed pipe must not end the
// host with SIGPIPE: the signal is held back for the write and dropped.
bool WriteAll(int fd, const std::string& data) {
    sigset_t pipe, old;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    bool ok = true, raised = false;
    for (std::size_t done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, -1);
            continue;
        }
        if (n <= 0) {
            raised = n < 0 && errno == EPIPE;
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (raised) {
        const timespec none{0, 0};
        while (sigtimedwait(&pipe, nullptr, &none) == SIGPIPE) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return ok;
}

// One of the child's output streams, read line by line.
struct Stream {
    Fd fd;
    std::string pending;
    bool open = true;
    bool skipping = false;   // the rest of an overlong request line is dropped

    // Reads what is there; false at the end of the stream.
    bool ReadAvailable() {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(fd.fd, buf, sizeof buf);
            if (n > 0) {
                pending.append(buf, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) return true;
            open = false;
            return false;
        }
    }
    // The next whole line, without its line end.
    bool NextLine(std::string* line) {
        const std::size_t end = pending.find('\n');
        if (end == std::string::npos) return false;
        line->assign(pending, 0, end);
        pending.erase(0, end + 1);
        if (!line->empty() && line->back() == '\r') line->pop_back();
        return true;
    }
};

// The child, ended and reaped on every way out (its whole group, unless it ended).
struct Child {
    pid_t pid = -1;
    int status = 0;
    bool reaped = false;

    bool Reap(std::optional<Clock::time_point> deadline) {
        for (;;) {
            const pid_t r = ::waitpid(pid, &status, deadline ? WNOHANG : 0);
            if (r == pid) return reaped = true;
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) {
                status = 0;
                return reaped = true;   // nothing to wait for
            }
            if (Clock::now() >= *deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void Kill() {
        if (pid <= 0 || reaped) return;
        ::kill(-pid, SIGKILL);
        Reap(std::nullopt);
    }
    ~Child() { Kill(); }
};

void LogLine(const char* stream, std::string line) {
    if (line.size() > kMaxLogLine) line = line.substr(0, kMaxLogLine) + "...";
    ERROR_lprintf("journal %s: %s\n", stream, line.c_str());
}

std::string Environment(const char* name, const std::string& value) { return std::string(name) + "=" + value; }

}  // namespace

namespace kvhost::journal {

void ResetPythonState() { P() = PythonState(); }

std::string PythonInterpreter() {
    if (!P().interpreter) P().interpreter = Resolve();
    return *P().interpreter;
}

std::string ModuleDir() {
    const std::optional<std::string> dir = kvhost::settings::GetEnv("KVHOST_JOURNAL_MODULES");
    return dir && !dir->empty() ? *dir : KVHOST_SOURCE_DIR "/host/python";
}

void SetPythonTimeout(double seconds) { P().timeout = std::isfinite(seconds) && seconds > 0 ? seconds : 0; }

void PlayPython(const std::string& text, const std::vector<std::string>& argv, JAM_execute_error_info_s* info) {
    const std::string journal = argv.empty() ? std::string() : argv[0];
    const std::string where = journal.empty() ? "<journal>" : journal;
    const std::string python = PythonInterpreter();
    if (python.empty()) {
        SetError(info, JAM_ERROR_INTERPRETER, "python3 not available");
        return;
    }
    TemporaryScript script(text);
    if (script.error) {
        SetError(info, JAM_ERROR_SCRIPT, where + ": cannot make a copy to run: " + std::strerror(script.error));
        return;
    }

    Stream out, err, requests;
    Fd outChild, errChild, requestsChild, replies, repliesChild;
    if (!MakePipe(out.fd, outChild, false) || !MakePipe(err.fd, errChild, false) ||
        !MakePipe(requests.fd, requestsChild, false) || !MakePipe(replies, repliesChild, true)) {
        SetError(info, JAM_ERROR_SCRIPT, where + ": cannot make the journal channel: " + std::strerror(errno));
        return;
    }
    for (Stream* s : {&out, &err, &requests}) ::fcntl(s->fd.fd, F_SETFL, O_NONBLOCK);

    // python3 -B -u RUNNER COPY JOURNAL ARGUMENTS...: no bytecode beside our module,
    // output unbuffered so that it reaches the log in the script's order.
    const std::string modules = ModuleDir();
    std::vector<std::string> args = {python, "-B", "-u", modules + "/kvjournal_run.py", script.path, journal};
    args.insert(args.end(), argv.begin() + (argv.empty() ? 0 : 1), argv.end());
    std::vector<std::string> env;
    std::string pythonPath = modules;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("PYTHONPATH=", 0) == 0) {
            if (entry.size() > 11) pythonPath += ":" + entry.substr(11);
        } else if (entry.rfind("KVJOURNAL_", 0) != 0 && entry.rfind("PYTHONUTF8=", 0) != 0) {
            env.push_back(entry);
        }
    }
    env.push_back(Environment("PYTHONPATH", pythonPath));
    env.push_back(Environment("PYTHONUTF8", "1"));
    env.push_back(Environment("KVJOURNAL_REQUESTS", std::to_string(kRequestsFd)));
    env.push_back(Environment("KVJOURNAL_REPLIES", std::to_string(kRepliesFd)));
    std::vector<char*> argvC, envC;
    for (std::string& a : args) argvC.push_back(a.data());
    argvC.push_back(nullptr);
    for (std::string& e : env) envC.push_back(e.data());
    envC.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outChild.fd, 1);
    posix_spawn_file_actions_adddup2(&actions, errChild.fd, 2);
    posix_spawn_file_actions_adddup2(&actions, requestsChild.fd, kRequestsFd);
    posix_spawn_file_actions_adddup2(&actions, repliesChild.fd, kRepliesFd);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, kRepliesFd + 1);
#endif
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so a time limit ends whatever the script started too;
    // the host's blocked and ignored signals are not the script's.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, s);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    Child child;
    const int spawned = ::posix_spawn(&child.pid, python.c_str(), &actions, &attributes, argvC.data(), envC.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        child.pid = -1;
        ERROR_lprintf("journal: cannot start %s: %s\n", python.c_str(), std::strerror(spawned));
        SetError(info, JAM_ERROR_INTERPRETER, "python3 not available");
        return;
    }
    for (Fd* f : {&outChild, &errChild, &requestsChild, &repliesChild}) f->Close();

    std::optional<Clock::time_point> deadline;
    if (P().timeout > 0)
        deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(P().timeout));
    std::string lastError, line;
    bool timedOut = false;
    auto drainOutput = [&] {
        for (Stream* s : {&out, &err}) {
            if (!s->open) continue;
            s->ReadAvailable();
            while (s->NextLine(&line)) {
                if (s == &err && !line.empty()) lastError = line;
                LogLine(s == &out ? "stdout" : "stderr", line);
            }
            if (s->pending.size() > kMaxLogLine || (!s->open && !s->pending.empty())) {
                if (s == &err) lastError = s->pending;
                LogLine(s == &out ? "stdout" : "stderr", s->pending);
                s->pending.clear();
            }
        }
    };
    while (out.open || err.open || requests.open) {
        int wait = -1;
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            if (left <= 0) {
                timedOut = true;
                break;
            }
            wait = static_cast<int>(std::min<long long>(left, 60000));
        }
        std::vector<pollfd> polled;
        for (Stream* s : {&out, &err, &requests})
            if (s->open) polled.push_back({s->fd.fd, POLLIN, 0});
        if (::poll(polled.data(), polled.size(), wait) < 0 && errno != EINTR) {
            ERROR_lprintf("journal: cannot wait for %s: %s\n", where.c_str(), std::strerror(errno));
            child.Kill();   // nothing would read its output any more
            break;
        }
        // What the script printed before a step is logged before the step runs.
        drainOutput();
        if (!requests.open) continue;
        requests.ReadAvailable();
        while (requests.NextLine(&line)) {
            if (requests.skipping) {
                requests.skipping = false;
                continue;
            }
            const std::string reply = ServeRequest(line);
            if (replies.fd >= 0 && !WriteAll(replies.fd, reply + "\n")) replies.Close();
            drainOutput();
        }
        if (requests.pending.size() > kMaxRequest) {
            requests.pending.clear();
            if (!requests.skipping && replies.fd >= 0 &&
                !WriteAll(replies.fd, R"({"ok": false, "error": "bad request: longer than 1 MiB"})" "\n"))
                replies.Close();
            requests.skipping = true;
        }
    }
    replies.Close();
    if (!timedOut && !child.Reap(deadline)) timedOut = true;
    if (timedOut) {
        child.Kill();
        drainOutput();
    }

    const std::string tail = lastError.empty() ? "" : "; last error output: " + lastError;
    if (timedOut) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", P().timeout);
        SetError(info, JAM_ERROR_SCRIPT, where + ": stopped after " + seconds + " s" + tail);
    } else if (WIFSIGNALED(child.status)) {
        const int s = WTERMSIG(child.status);
        SetError(info, JAM_ERROR_SCRIPT,
                 where + ": python3 ended by signal " + std::to_string(s) + " (" + strsignal(s) + ")" + tail);
    } else if (WIFEXITED(child.status) && WEXITSTATUS(child.status) != 0) {
        SetError(info, JAM_ERROR_SCRIPT,
                 lastError.empty() ? where + ": python3 exited with status " + std::to_string(WEXITSTATUS(child.status))
                                   : lastError);
    } else {
        JAM_execute_error_info_free(info);
    }
}

}  // namespace kvhost::journal
