// Runs the host shell as a user would, for the shell tests.
#pragma once
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace kvtest {

struct ShellRun {
    std::string out;   // standard output and standard error, in order
    int status;        // the exit status, -1 when it did not exit normally
};

// Runs kvhost with a -c script (in single quotes: the script must hold none).
inline ShellRun Shell(const std::string& commands) {
    std::string cmd = std::string(KVHOST_SHELL) + " -c '" + commands + "' 2>&1";
    ShellRun r{{}, -1};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace kvtest
