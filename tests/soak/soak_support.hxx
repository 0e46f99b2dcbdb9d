// What the soak programs share: their arguments, a temporary folder removed at the
// end, a wait with a time limit, and the one closing line of a failure.
#pragma once
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <thread>

#include <unistd.h>

namespace soak {

// --name value pairs of the names given; ok false for any other word or a value
// that is no whole number.
struct Args {
    Args(int argc, char** argv, std::initializer_list<const char*> names) {
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            bool known = false;
            for (const char* n : names) known = known || a == std::string("--") + n;
            if (!known || i + 1 >= argc) {
                ok = false;
                return;
            }
            char* end = nullptr;
            const long v = std::strtol(argv[++i], &end, 10);
            if (*end || v < -1000000000L || v > 1000000000L) {
                ok = false;
                return;
            }
            values[a.substr(2)] = static_cast<int>(v);
        }
    }
    int Int(const std::string& name, int otherwise) const {
        auto it = values.find(name);
        return it == values.end() ? otherwise : it->second;
    }
    bool ok = true;
    std::map<std::string, int> values;
};

inline int Usage(const char* usage) {
    std::fprintf(stderr, "usage: %s\n", usage);
    return 2;
}

inline int Failed(const std::string& what) {
    std::printf("soak failed: %s\n", what.c_str());
    std::fflush(stdout);
    return 1;
}

// $TMPDIR/NAME-XXXXXX, removed with everything in it at the end.
class Scratch {
public:
    explicit Scratch(const char* name) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "-XXXXXX";
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Polls until done answers true or the time is up; false when it is up.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace soak
