// The cloud-to-server mapping dataset ("CloudDxItems.json") as the next run reads it
// from the server. Any bytes: a mapping that cannot be read says so in the log and
// its dataset is never replaced; every file that is not a JSON object with an array
// "imports" is such a one (its lines joined, as the reader takes them); one read is
// written back and read again by a fresh start, which gives back the same mapping.
#include "support/fuzz_support.hxx"

#include "libraries/managed/ToolingUI_ContentSync.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/model/library.hxx>
#include <kvhost/model/pdmstore.hxx>

#include <kvhost/core/ustring.hxx>

#include <nlohmann/json.hpp>

#include <map>
#include <string>

using ZEV::UString;
using ZEV::ToolingUI::ContentSync;

namespace {

std::string Stored() {
    for (const auto& d : kvhost::pdmlib::FolderDatasets(kvhost::pdmlib::FolderUid(":DravolithLibrary")))
        if (d.name == "CloudDxItems") return std::string(d.bytes.begin(), d.bytes.end());
    return {};
}

// Whether the reader should take the bytes: its lines, each made valid UTF-8, joined,
// are a JSON object with an array "imports".
bool Readable(const std::string& bytes) {
    std::string text;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        text += kvhost::utf8::Sanitize(std::string_view(bytes).substr(at, end - at));
        at = end + 1;
    }
    const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text, nullptr, false);
    return !text.empty() && !doc.is_discarded() && doc.is_object() && doc.contains("imports") &&
           doc["imports"].is_array();
}

std::string Show(const std::map<std::string, std::string>& m) {
    std::string s;
    for (const auto& [urn, item] : m) s += "[" + urn + "]=[" + item + "] ";
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsup::Reset();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string dir = fuzzsup::Scratch() + "/server";
    fuzzsup::WriteFile(dir + "/CloudDxItems.json", bytes);
    fuzzsup::WriteFile(dir + "/server.json", R"({"folders": [{"path": ":DravolithLibrary", "datasets": [)"
                                             R"({"name": "CloudDxItems", "type": "Text", "file": "CloudDxItems.json"}]}]})");
    std::string error;
    FUZZ_CHECK(kvhost::pdmstore::LoadFixture(dir + "/server.json", &error), error);
    FUZZ_CHECK(Stored() == bytes, "the fixture did not store the dataset as given");
    RTENV_set_kvmanager_active(true);
    ContentSync* sync = ContentSync::GetInstance();
    sync->ResetForTests();

    kvhost::log::TakeNewLines();
    sync->GetDxItem(UString("urn:fuzz-none"));
    const bool unreadable = kvhost::log::TakeNewLines().find("cannot be read") != std::string::npos;
    const std::map<std::string, std::string> first = sync->Mapping();
    FUZZ_CHECK(unreadable != Readable(bytes), unreadable ? "a readable mapping was refused" : "a broken mapping was taken");
    if (unreadable) {
        FUZZ_CHECK(first.empty(), "an unreadable mapping gave " + Show(first));
        sync->UpdateDxMapping();
        FUZZ_CHECK(Stored() == bytes, "an unreadable mapping was replaced");
        return 0;
    }
    for (const auto& [urn, item] : first) FUZZ_CHECK(!urn.empty(), "an empty urn was taken");
    sync->UpdateDxMapping();
    sync->ResetForTests();
    kvhost::log::TakeNewLines();
    sync->GetDxItem(UString("urn:fuzz-none"));
    const std::string log = kvhost::log::TakeNewLines();
    FUZZ_CHECK(log.find("cannot be read") == std::string::npos,
               "the written mapping could not be read: " + Stored());
    FUZZ_CHECK(sync->Mapping() == first,
               "read " + Show(first) + " then, after the round trip, " + Show(sync->Mapping()));
    sync->ResetForTests();
    return 0;
}
