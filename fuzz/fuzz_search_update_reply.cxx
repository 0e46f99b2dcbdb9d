// The answer to an update of the index, as the index updates judge it. The first
// byte picks the HTTP status, the rest is the body. Any answer: one that is not an
// HTTP 2xx, not XML, or whose header status is not 0 is never taken for success,
// and a refusal always says why.
#include "support/fuzz_support.hxx"

#include <kvhost/search/client.hxx>

#include <pugixml.hpp>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const long kStatus[] = {200, 200, 200, 201, 204, 299, 301, 400, 403, 404, 500, 503, 0, 100};
    const long status = size ? kStatus[data[0] % (sizeof kStatus / sizeof kStatus[0])] : 200;
    const std::string body = size ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();
    std::string why = "unset";
    const bool taken = kvhost::search::ReadUpdateReply(status, body, &why);
    if (!taken) {
        FUZZ_CHECK(!why.empty() && why != "unset", "a refusal without a reason");
        return 0;
    }
    FUZZ_CHECK(status >= 200 && status < 300, "HTTP " + std::to_string(status) + " taken");
    FUZZ_CHECK(why.empty(), why);
    pugi::xml_document doc;
    FUZZ_CHECK(doc.load_buffer(body.data(), body.size()), "taken though not XML:\n" + body);
    const pugi::xpath_node s = doc.select_node("/response/lst[@name='responseHeader']/int[@name='status']");
    FUZZ_CHECK(s && std::string(s.node().text().get()) == "0", "taken without status 0:\n" + body);
    return 0;
}
