/*
 * Hands out one shared address text, set by SetBaseUrl or else taken from the environment at the
 * first request and then kept until Reset.
 */
#include <kvhost/reuse/searchserver.hxx>
#include <kvhost/core/settings.hxx>

#include <optional>

namespace {
std::optional<std::string>& Url() {
    static std::optional<std::string> url;
    return url;
}
}  // namespace

int Tooling_Search_maintain_search_server(int operation, ZEV::UString& text, bool /*quiet*/) {
    if (operation != 0) return 1;
    // An unset variable is kept as empty text, so it is not asked again.
    if (!Url()) Url() = kvhost::settings::GetEnv("KVHOST_SEARCH_SERVER").value_or("");
    text = ZEV::UString(*Url());
    return 0;
}

namespace kvhost::searchserver {
void SetBaseUrl(const std::string& url) { Url() = url; }
void Reset() { Url().reset(); }
}  // namespace kvhost::searchserver
