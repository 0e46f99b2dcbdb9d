// kvsearchd: the stand-in host's search server. It speaks the part of the Solr
// HTTP protocol the reuse library uses (select with XML answers, XML updates) for
// one core, "reuse", over a CLucene index, and listens on 127.0.0.1 only.
//
//   kvsearchd --index DIR [--port N] [--watch-stdin] [--no-post]
//             [--stream-root DIR] [--no-value-field] [--request-log FILE]
//
// Once listening it writes the port on a line of its own to standard output.
// With --watch-stdin it ends when its standard input closes (its parent ended).
#include "searchd_server.hxx"

#include <httplib.h>
#include <pugixml.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace {

using kvsearchd::Options;
using kvsearchd::Server;

// The server the stop threads may end; null once it no longer listens.
std::mutex g_stopMutex;
httplib::Server* g_server = nullptr;

void StopServer() {
    std::lock_guard<std::mutex> lock(g_stopMutex);
    if (g_server) g_server->stop();
}

}  // namespace

// CLucene keeps a few blocks it never frees (of escaped query terms, of segments
// written after a delete); leak checks of this program look at its own code only.
extern "C" const char* __lsan_default_suppressions() { return "leak:libclucene-core.so\nleak:libclucene-shared.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace {

int Usage() {
    std::cerr << "usage: kvsearchd --index DIR [--port N] [--watch-stdin] [--no-post] [--stream-root DIR]\n"
                 "                 [--no-value-field] [--request-log FILE]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--index") o.indexDir = value();
        else if (a == "--port") o.port = std::atoi(value().c_str());
        else if (a == "--watch-stdin") o.watchStdin = true;
        else if (a == "--no-post") o.post = false;
        else if (a == "--stream-root") o.streamRoot = value();
        else if (a == "--no-value-field") o.valueField = false;
        else if (a == "--request-log") o.requestLog = value();
        else return Usage();
    }
    if (o.indexDir.empty()) return Usage();

    // Signals are taken by one thread, so that the server ends cleanly.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::error_code ec;
    std::filesystem::create_directories(o.indexDir, ec);
    const std::string lockFile = o.indexDir + "/kvsearchd.lock";
    int lockFd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd < 0 || flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        std::cerr << "kvsearchd: the index " << o.indexDir << " is locked by another server\n";
        return 3;
    }

    int rc = 0;
    try {
        kvsearchd::Index index(o.indexDir, o.valueField);
        httplib::Server svr;
        Server server(o, index);
        server.Install(svr);
        int port = o.port > 0 ? (svr.bind_to_port("127.0.0.1", o.port) ? o.port : -1)
                              : svr.bind_to_any_port("127.0.0.1");
        if (port <= 0) {
            std::cerr << "kvsearchd: cannot listen on 127.0.0.1:" << o.port << "\n";
            return 4;
        }
        {
            std::lock_guard<std::mutex> lock(g_stopMutex);
            g_server = &svr;
        }
        std::cout << port << std::endl;

        std::thread([stops] {
            int sig = 0;
            sigwait(&stops, &sig);
            StopServer();
        }).detach();
        if (o.watchStdin) {
            std::thread([] {
                char buf[256];
                while (read(0, buf, sizeof buf) > 0) {
                }
                StopServer();
            }).detach();
        }
        svr.listen_after_bind();
        {
            std::lock_guard<std::mutex> lock(g_stopMutex);
            g_server = nullptr;
        }
        index.Commit();
    } catch (const std::exception& e) {
        std::cerr << "kvsearchd: " << e.what() << "\n";
        rc = 1;
    }
    kvsearchd::Index::Shutdown();
    return rc;
}
