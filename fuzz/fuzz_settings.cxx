// The settings files of the settings folder: the per-user registry, the customer
// defaults and the localisation catalog. Any bytes: every lookup answers a value or
// nothing; a value the file holds is the value answered. The registry also writes:
// what is stored is answered next, the file's other keys survive, and a file it
// cannot read is kept byte for byte beside it before it starts afresh. Catalog texts
// are formats of the system's labels: none may reach printf.
#include "support/fuzz_support.hxx"

#include "navigator/krunav_utils.hxx"

#include <kvhost/core/l10n.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/ustring.hxx>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace ks = kvhost::settings;
using nlohmann::json;

namespace {

std::optional<json> Object(const std::string& text) {
    try {
        json j = json::parse(text);
        if (j.is_object()) return j;
    } catch (const json::exception&) {
    }
    return std::nullopt;
}

void Registry(const std::string& bytes, const std::string& value) {
    const std::string file = ks::RegistryFile();
    fuzzsup::WriteFile(file, bytes);
    const std::optional<json> before = Object(bytes);
    if (before)
        for (auto& [key, names] : before->items()) {
            if (!names.is_object()) continue;
            for (auto& [name, v] : names.items()) {
                const std::optional<std::string> s = ks::AskRegistryString(key, name);
                FUZZ_CHECK(s.has_value() == v.is_string(), key + "/" + name);
                if (s) FUZZ_CHECK(*s == v.get<std::string>(), key + "/" + name);
                ks::AskRegistryInt(key, name);
            }
        }
    const std::string key = "Software\\###\\@@@@\\Fuzz";
    FUZZ_CHECK(ks::StoreString(key, "value", value), "cannot store " + value);
    FUZZ_CHECK(ks::StoreInt(key, "count", 7), "");
    const std::optional<std::string> back = ks::AskRegistryString(key, "value");
    FUZZ_CHECK(back.has_value(), value);
    FUZZ_CHECK(*back == kvhost::utf8::Sanitize(value), value + " came back as " + *back);
    FUZZ_CHECK(ks::AskRegistryInt(key, "count") == 7, "");
    ks::ResetRegistryCache();
    FUZZ_CHECK(ks::AskRegistryString(key, "value") == back, "the stored value is not in the file");
    const std::optional<json> after = Object(fuzzsup::ReadFile(file));
    FUZZ_CHECK(after.has_value(), fuzzsup::ReadFile(file));
    if (!before) {
        FUZZ_CHECK(fuzzsup::ReadFile(file + ".bad") == bytes, "the unreadable registry file was not kept");
        return;
    }
    const std::string expanded = ks::ExpandRegistryKey(key);
    for (auto& [k, names] : before->items()) {
        if (k == expanded) continue;
        FUZZ_CHECK(after->contains(k) && (*after)[k] == names, "lost " + k);
    }
}

void Defaults(const std::string& bytes) {
    fuzzsup::WriteFile(ks::HomeDir() + "/customer_defaults.json", bytes);
    const std::optional<json> file = Object(bytes);
    if (!file) {
        FUZZ_CHECK(!ks::AskString("KRU_MemberSelectPageSize"), "");
        return;
    }
    for (auto& [name, v] : file->items()) {
        const std::optional<std::string> s = ks::AskString(name);
        if (v.is_string()) FUZZ_CHECK(s == v.get<std::string>(), name);
        ks::AskInt(name);
        ks::AskLogical(name);
        KRU_ask_string_default(name.c_str(), "");
    }
}

void Catalog(const std::string& bytes, const std::string& link) {
    fuzzsup::WriteFile(ks::HomeDir() + "/l10n/libtessalor.json", bytes);
    const std::optional<json> file = Object(bytes);
    if (file)
        for (auto& [key, v] : file->items()) {
            const std::string text = ZEV::System::L10N::LocalizeText(key.c_str(), "\x01");
            if (v.is_string() && !key.empty()) FUZZ_CHECK(text == v.get<std::string>(), key);
        }
    // Labels the system fills from catalog formats.
    KRUNAV__link_label(3, link);
    KRUNAV__fill_in(ZEV::System::L10N::LocalizeText("MemberSelectTitle", "Member Select - %s"), {link});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    fuzzsup::Reset();
    const std::size_t split = std::min<std::size_t>(data[1], size - 2);
    const std::string value(reinterpret_cast<const char*>(data + 2), split);
    const std::string bytes(reinterpret_cast<const char*>(data + 2 + split), size - 2 - split);
    switch (data[0] % 3) {
        case 0: Registry(bytes, value); break;
        case 1: Defaults(bytes); break;
        default: Catalog(bytes, value);
    }
    return 0;
}
