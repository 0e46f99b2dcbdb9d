// The HTTP face of kvsearchd: the routes of the one core, "reuse", and their
// handling, also callable without a socket (Handle), as the fuzz target calls it.
#pragma once
#include "searchd_index.hxx"

#include <httplib.h>

#include <mutex>
#include <string>

namespace kvsearchd {

struct Options {
    std::string indexDir;
    int port = 0;
    bool watchStdin = false;
    bool post = true;
    std::string streamRoot;   // empty: remote streaming off
    bool valueField = true;
    std::string requestLog;
};

class Server {
public:
    Server(const Options& o, Index& index) : m_options(o), m_index(index) {}

    // The routes and limits on a listening server.
    void Install(httplib::Server& svr);
    // One request as the installed routes answer it (method, path, params and body
    // of q); an unknown route is 404. Never throws.
    void Handle(const httplib::Request& q, httplib::Response& r);

private:
    template <class F>
    void Guard(const httplib::Request& q, httplib::Response& r, F f);
    void Log(const httplib::Request& q, int status);
    void Select(const httplib::Request& q, httplib::Response& r);
    void PostUpdate(const httplib::Request& q, httplib::Response& r);
    void GetUpdate(const httplib::Request& q, httplib::Response& r);

    const Options& m_options;
    Index& m_index;
    std::mutex m_logMutex;
};

}  // namespace kvsearchd
