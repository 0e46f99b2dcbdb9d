// The cloud stand-in's catalogue ("catalogue.json") and the child records the cloud
// library reads from it. Any bytes: a refused catalogue says why; one taken is
// walked through every project and folder (the walk ends); every child record is a
// JSON object whose keys have the types the library reads ("isFolder" a boolean,
// "datasets" an object of {"key", "name"}); every dataset's file name is a bare
// name, so that the mirror folder it is joined to holds it; a download writes only
// that file, never a file outside the served folder is read. The cloud library's
// own walk of the same catalogue (its reader of the child records) gives every
// folder a mirror folder inside the library's root, and makes nothing outside it.
#include "support/fuzz_support.hxx"

#include <kvhost/reuse/cloud.hxx>

#include "libraries/managed/ToolingUI_CloudFileService.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryRules.hxx"
#include "libraries/managed/ToolingUI_MemberViewCloudLibraryFolderItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewCloudLibraryItem.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/core/sm.hxx>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using ZEV::UString;
using namespace ZEV::ToolingUI;
namespace fs = std::filesystem;

namespace {

bool Inside(const std::string& dir, const std::string& path) {
    const std::string root = fs::path(dir).lexically_normal().string();
    const std::string p = fs::path(path).lexically_normal().string();
    return p.size() > root.size() + 1 && p.compare(0, root.size() + 1, root + "/") == 0;
}

// Every path in the scratch folder but those in the mirror and the host's home (its log).
std::set<std::string> OutsideMirror(const std::string& mirror) {
    std::set<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(fuzzsup::Scratch(), ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        const std::string p = it->path().string();
        if (p == mirror || Inside(mirror, p) || Inside(fuzzsup::Scratch() + "/home", p)) continue;
        out.insert(p);
    }
    return out;
}

// Walks the library as the navigator would, a bounded number of folders.
void WalkRules(const std::string& mirror) {
    KRUNAVCloudLibraryRules* rules = KRUNAVCloudLibraryRulesFactory::Object();
    MemberViewCloudLibraryFolderItem* root = MemberViewCloudLibraryFolderItemFactory::Create(NULL_TAG);
    root->SetDescriptiveName(UString("Cloud"));
    root->SetPathId(UString(mirror));
    root->SetIsRootItem(true);
    std::vector<ZEV::OM::Object*> todo{root};
    std::set<std::string> seen;
    for (int walked = 0; !todo.empty() && walked < 50; ++walked) {
        ZEV::OM::Object* item = todo.back();
        todo.pop_back();
        int n = 0;
        ZEV::OM::Object** objects = nullptr;
        rules->AskChildEntities(item, nullptr, 0, &n, &objects);
        for (int i = 0; i < n; ++i) {
            if (!ZEV::OM::IsSubClass<MemberViewCloudLibraryFolderItem>(objects[i])) continue;
            auto* folder = static_cast<MemberViewCloudLibraryFolderItem*>(objects[i]);
            const std::string path = folder->GetPathId().GetLocaleText();
            // A project whose name is no plain folder name has no mirror: nothing below it is made.
            if (path.empty()) continue;
            FUZZ_CHECK(Inside(mirror, path), "mirror folder " + path + " of " + folder->GetDescriptiveName().str());
            if (seen.insert(path + "\n" + folder->GetUrn().str() + "\n" + folder->GetLibraryId().str()).second)
                todo.push_back(folder);
        }
        SM_free(objects);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsup::Reset();
    const std::string dir = fuzzsup::Scratch() + "/cloud";
    const std::string mirror = fuzzsup::Scratch() + "/mirror";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::remove_all(mirror, ec);
    fuzzsup::WriteFile(dir + "/catalogue.json", std::string(reinterpret_cast<const char*>(data), size));
    fuzzsup::WriteFile(dir + "/files/a.png", "image a");
    fuzzsup::WriteFile(fuzzsup::Scratch() + "/secret.txt", "outside");
    fs::create_directories(mirror, ec);
    std::string why;
    if (!kvhost::cloud::Use(dir, &why)) {
        FUZZ_CHECK(!why.empty(), "refused without saying why");
        return 0;
    }
    kvhost::cloud::Load();
    ZEV::Tooling::ICloudFileService* service = ZEV::ToolingUI::GetCloudFileService("fuzz");
    FUZZ_CHECK(service != nullptr, "no cloud service");

    std::vector<UString> ids, names;
    service->ListProjects(ids, names);
    FUZZ_CHECK(ids.size() == names.size(), "more project ids than names");
    int downloads = 0;
    for (std::size_t p = 0; p < ids.size(); ++p) {
        std::vector<std::string> folders{""};
        std::set<std::string> seen;
        while (!folders.empty()) {
            const std::string urn = folders.back();
            folders.pop_back();
            // Urns may repeat in a catalogue: each is listed once.
            if (!seen.insert(urn).second) continue;
            std::vector<std::string> children;
            service->ListFolderChildren(children, ids[p], names[p], UString(urn));
            for (const std::string& text : children) {
                const nlohmann::json r = nlohmann::json::parse(text, nullptr, false);
                FUZZ_CHECK(!r.is_discarded() && r.is_object(), text);
                if (r.contains("isFolder")) {
                    FUZZ_CHECK(r["isFolder"].is_boolean() && r["isFolder"].get<bool>(), text);
                    FUZZ_CHECK(r.contains("hasSubFolders") && r["hasSubFolders"].is_boolean(), text);
                    if (r.contains("urn") && r["urn"].is_string()) folders.push_back(r["urn"].get<std::string>());
                    continue;
                }
                FUZZ_CHECK(r.contains("datasets") && r["datasets"].is_object(), text);
                for (const auto& [kind, entry] : r["datasets"].items()) {
                    UString key, name;
                    service->GetDatasetFile(UString(r["datasets"].dump()), UString(kind), key, name);
                    const std::string n = name.str();
                    FUZZ_CHECK(!n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos,
                               "dataset file name " + n + " of " + text);
                    if (downloads >= 20) continue;
                    ++downloads;
                    const std::string destination = mirror + "/" + n;
                    if (!service->DownloadFile(key, UString(destination))) continue;
                    const std::string got = fuzzsup::ReadFile(destination);
                    FUZZ_CHECK(got != "outside", "a file outside the served folder was read for " + key.str());
                    fs::remove(destination, ec);
                }
            }
        }
    }
    // Nothing else is left in the mirror (no temporary file of a download).
    FUZZ_CHECK(fs::is_empty(mirror, ec), "the mirror folder holds more than the downloads");

    const std::set<std::string> before = OutsideMirror(mirror);
    WalkRules(mirror);
    std::string made;
    for (const std::string& p : OutsideMirror(mirror))
        if (!before.count(p)) made += p + " ";
    FUZZ_CHECK(made.empty(), "the library's walk made " + made);
    kvhost::cloud::Unload();
    return 0;
}
