// The host shell run inside the test's process, as `kvhost --script` runs it, so
// that a test looks at the object model, the undo marks and the allocator between
// commands. Each session starts from a fresh host and system (ResetHostAndSystem)
// over its own copy of the sample library.
#pragma once
#include "support/files.hxx"
#include "support/reset.hxx"

#include "shell.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/reuse/cloud.hxx>
#include <kvhost/reuse/designlib.hxx>

#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace kvtest {

// The sample library (examples/library, with the folder its shortcut reaches)
// copied into a scratch folder; removed with the object.
class SampleLibraryCopy {
public:
    SampleLibraryCopy() : m_root(MakeScratchDir("sample")) {
        const std::filesystem::path from = std::filesystem::path(KVHOST_SOURCE_DIR) / "examples";
        for (const char* dir : {"library", "shared_parts"})
            std::filesystem::copy(from / dir, m_root / dir,
                                  std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    }
    ~SampleLibraryCopy() { RemoveScratchDir(m_root); }
    SampleLibraryCopy(const SampleLibraryCopy&) = delete;
    SampleLibraryCopy& operator=(const SampleLibraryCopy&) = delete;
    const std::filesystem::path& Root() const { return m_root; }
    std::filesystem::path Library() const { return m_root / "library"; }

private:
    std::filesystem::path m_root;
};

class InProcessShell {
public:
    struct Result {
        std::string out;   // standard output and the error lines, in order
        bool ok = true;    // no command of the line failed
    };

    // A fresh host and system with an empty settings folder (index search off), and
    // the library's start-up calls made as kvhost makes them.
    InProcessShell() {
        ZEV::OM::RegisterSchemas();
        ResetHostAndSystem();
        kvhost::log::Clear();
        const std::filesystem::path home = kvhost::settings::HomeDir();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
        WriteFile(home / "search.json", "{\"server\": \"off\"}\n");
        m_shell = std::make_unique<kvshell::Shell>();
        m_shell->SetLibrary(dlopen(nullptr, RTLD_NOW));
        // The host loads its companion libraries before it starts the Reuse Library.
        kvhost::designlib::Load();
        kvhost::cloud::Load();
        Capture([&] { m_shell->Startup(); });
    }
    ~InProcessShell() { Terminate(); }
    InProcessShell(const InProcessShell&) = delete;
    InProcessShell& operator=(const InProcessShell&) = delete;

    // One line of commands (';' separates them), as one line of a script.
    Result Run(const std::string& line) {
        Result r;
        r.out = Capture([&] { r.ok = m_shell->RunLine(line, ++m_line); });
        return r;
    }

    // The host ends its session: the library is told it terminates (once).
    std::string Terminate() {
        if (m_terminated) return {};
        m_terminated = true;
        return Capture([] { kvhost::session::FireTerminate(); });
    }

    kvshell::Shell& Shell() { return *m_shell; }

private:
    template <class F>
    std::string Capture(F&& f) {
        std::ostringstream text;
        std::streambuf* out = std::cout.rdbuf(text.rdbuf());
        std::streambuf* err = std::cerr.rdbuf(text.rdbuf());
        try {
            f();
        } catch (...) {
            std::cout.rdbuf(out);
            std::cerr.rdbuf(err);
            throw;
        }
        std::cout.rdbuf(out);
        std::cerr.rdbuf(err);
        return text.str();
    }

    std::unique_ptr<kvshell::Shell> m_shell;
    int m_line = 0;
    bool m_terminated = false;
};

}  // namespace kvtest
