// kvhost: the stand-in host's shell. Loads libtessalor.so, registers its
// object-model schemas and runs commands from a script, from -c or from
// standard input.
#include "shell.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/model/udf.hxx>
#include <kvhost/reuse/cloud.hxx>
#include <kvhost/reuse/designlib.hxx>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

std::string ExeDir() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = '\0';
    return std::filesystem::path(buf).parent_path().string();
}

std::string LibraryPath() {
    if (const char* p = std::getenv("KVHOST_TESSALOR")) return p;
    return ExeDir() + "/../lib/libtessalor.so";
}

int Usage() {
    std::cerr << "usage: kvhost [--script FILE] [-c 'cmd; cmd'] [--no-library]\n"
                 "       with neither, commands are read from standard input\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string script, inline_cmds;
    bool haveScript = false, haveInline = false, loadLibrary = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "--script" || a == "-s") && i + 1 < argc) {
            script = argv[++i];
            haveScript = true;
        } else if (a == "-c" && i + 1 < argc) {
            inline_cmds = argv[++i];
            haveInline = true;
        } else if (a == "--no-library") {
            loadLibrary = false;
        } else if (a == "-h" || a == "--help") {
            Usage();
            return 0;
        } else {
            return Usage();
        }
    }

    kvshell::Shell shell;
    if (loadLibrary) {
        std::string lib = LibraryPath();
        void* handle = dlopen(lib.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (!handle) {
            std::cerr << "error: cannot load " << lib << ": " << dlerror() << "\n";
            return 2;
        }
        shell.SetLibrary(handle);
    }
    try {
        ZEV::OM::RegisterSchemas();
    } catch (const std::exception& e) {
        std::cerr << "error: registering the object-model schemas: " << e.what() << "\n";
        return 2;
    }
    // A session connected to the product-data-management server is one from the start.
    if (const char* managed = std::getenv("KVHOST_MANAGED"); managed && std::string(managed) == "1")
        RTENV_set_kvmanager_active(true);
    // The host loads its companion libraries before it starts the Reuse Library.
    kvhost::designlib::Load();
    kvhost::cloud::Load();
    kvhost::udf::Install();
    shell.Startup();

    if (haveScript) {
        std::ifstream in(script);
        if (!in) {
            std::cerr << "error: cannot read script " << script << "\n";
            return 2;
        }
        shell.RunStream(in);
    }
    if (haveInline) shell.RunInline(inline_cmds);
    if (!haveScript && !haveInline) shell.RunStream(std::cin);
    // The host ends as it ends a session: the loaded library is told it terminates.
    bool terminateFailed = false;
    if (loadLibrary) {
        try {
            kvhost::session::FireTerminate();
        } catch (const std::exception& e) {
            std::cout.flush();
            std::cerr << "error: terminate: " << e.what() << "\n";
            terminateFailed = true;
        }
    }
    std::cout.flush();
    return shell.Failed() || terminateFailed ? 2 : 0;
}
