// One stand-in search server for a whole test program: started before the first
// test, ended after the last; each test points the host at it and empties its index.
#pragma once
#include "support/reset.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/search/client.hxx>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kvtest {

class SearchServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        Server() = std::make_unique<kvhost::search::StandInServer>();
        ASSERT_TRUE(Server()->Start({})) << "kvsearchd did not start";
    }
    void TearDown() override { Server().reset(); }
    static std::unique_ptr<kvhost::search::StandInServer>& Server() {
        static std::unique_ptr<kvhost::search::StandInServer> server;
        return server;
    }
};

// The program's server; registered once by the first call.
inline kvhost::search::StandInServer& SharedSearchServer() { return *SearchServerEnvironment::Server(); }

// Points the host at the shared server (after a reset of the host).
inline void UseSharedSearchServer() { kvhost::search::SetServerAddress(SharedSearchServer().BaseUrl()); }

// POSTs an update document with commit; true when the server took it.
bool PostUpdate(const std::string& base, const std::string& xml);
bool EmptyIndex(const std::string& base);

// A test on the shared server: a fresh host pointed at it, its index empty.
class SearchServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHostAndSystem();
        UseSharedSearchServer();
        m_base = SharedSearchServer().BaseUrl();
        ASSERT_TRUE(EmptyIndex(m_base));
        kvhost::log::TakeNewLines();
    }
    std::string m_base;
};

inline bool PostUpdate(const std::string& base, const std::string& xml) {
    return Tooling_Search_post_fields(ZEV::UString(base + "/update?commit=true"), ZEV::UString(xml));
}

inline bool EmptyIndex(const std::string& base) { return PostUpdate(base, "<delete><query>*:*</query></delete>"); }

// One "doc" of an add document from (field, value) pairs.
inline std::string Doc(std::initializer_list<std::pair<const char*, std::string>> fields) {
    std::string out = "<doc>";
    for (const auto& [name, value] : fields) {
        std::string v;
        for (char c : value) v += c == '<' ? "&lt;" : c == '&' ? "&amp;" : std::string(1, c);
        out += std::string("<field name=\"") + name + "\">" + v + "</field>";
    }
    return out + "</doc>";
}

}  // namespace kvtest

// A program that includes this header gets the server.
inline ::testing::Environment* const kvtest_search_server_environment =
    ::testing::AddGlobalTestEnvironment(new kvtest::SearchServerEnvironment);
