// The outside parts catalog's fixture through its client. Any bytes: a refused
// fixture says why and leaves the client as it was; a fixture taken is walked from
// its vendors down through every folder, which ends (no loop is taken); every node
// list handed out is freed; every local path the client makes of the catalog's
// paths (path ids, project folders, catalog files, preview copies) lies inside the
// library directory; vendor flags saved are read back by the next use.
#include "support/fuzz_support.hxx"

#include <kvhost/reuse/cadenas.hxx>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using ZEV::Tooling::CadenasManager;
using ZEV::Tooling::CadenasNode;

namespace {

std::string g_library;

void CheckLocal(const ZEV::UString& path, const std::string& what) {
    const std::string p = path.str();
    FUZZ_CHECK(p.empty() || p == g_library || p.rfind(g_library + "/", 0) == 0, what + ": " + p);
    if (!p.empty()) {
        const std::string normal = std::filesystem::path(p).lexically_normal().string();
        FUZZ_CHECK(normal.rfind(g_library, 0) == 0, what + ": " + p + " is " + normal);
    }
}

std::string Flags(CadenasManager* m) {
    std::string s;
    for (auto* v : m->GetVendors(0)) s += v->m_path + (v->m_isShow ? " shown" : " hidden") + (v->m_isDownload ? " downloaded\n" : "\n");
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsup::Reset();
    const std::string dir = fuzzsup::Scratch() + "/catalog";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    const std::string file = dir + "/fixture.json";
    fuzzsup::WriteFile(file, std::string(reinterpret_cast<const char*>(data), size));
    fuzzsup::WriteFile(dir + "/img/p.png", "png");
    std::string error;
    if (!kvhost::cadenas::Use(file, &error)) {
        FUZZ_CHECK(!error.empty(), "refused without saying why");
        FUZZ_CHECK(CadenasManager::GetInstance() == nullptr, "a refused fixture made a client");
        return 0;
    }
    CadenasManager* m = CadenasManager::GetInstance();
    FUZZ_CHECK(m != nullptr, "");
    auto* config = ZEV::Tooling::CadenasConfiguration::GetInstance();
    g_library = config->GetLibraryDirectroy().str();
    // Only a library directory inside the scratch folder is written to.
    const bool writable = g_library.rfind(dir + "/", 0) == 0 &&
                          std::filesystem::path(g_library).lexically_normal().string() == g_library;

    std::vector<CadenasNode*> top;
    m->InitVendorAndGetNodes(top);
    std::vector<std::pair<std::string, int>> work;   // virtual path, depth
    for (CadenasNode* n : top) work.emplace_back(n->GetVirtPath().str(), 0);
    DeleteCadenasNodeVector(top);
    std::set<std::string> expanded;
    while (!work.empty()) {
        auto [path, depth] = work.back();
        work.pop_back();
        CheckLocal(config->GetPathIdByVirtPath(ZEV::UString(path)), "path id");
        CheckLocal(config->GetPrjSaveDiretory(ZEV::UString(path)), "project folder");
        for (const ZEV::UString& f : config->GetFileLocalPath({ZEV::UString(path)}, 1)) CheckLocal(f, "catalog file");
        // A folder reached twice is listed once; a path met again below itself is a loop.
        if (!expanded.insert(path).second) continue;
        FUZZ_CHECK(depth < 10000, "the walk does not end below " + path);
        std::vector<CadenasNode*> nodes = m->GetNodes(ZEV::UString(path));
        std::vector<ZEV::UString> paths;
        for (CadenasNode* n : nodes) {
            paths.push_back(n->GetVirtPath());
            if (n->GetType() == 1) work.emplace_back(n->GetVirtPath().str(), depth + 1);
        }
        DeleteCadenasNodeVector(nodes);
        if (writable && !paths.empty())
            for (const ZEV::UString& copy : m->DownloadPreviewImages(ZEV::UString(path), paths, {}, {}, {}))
                CheckLocal(copy, "preview copy");
        m->ClearError();
    }
    FUZZ_CHECK(kvhost::cadenas::NodeListsMade() == kvhost::cadenas::NodeListsFreed(), "node lists not freed");

    if (!writable) return 0;
    std::vector<ZEV::Tooling::CadenasVendor*> vendors = m->GetVendors(0);
    for (std::size_t i = 0; i < vendors.size(); ++i) {
        vendors[i]->m_isShow = i % 2 == 1;
        vendors[i]->m_isDownload = i % 3 == 0;
    }
    const std::string flags = Flags(m);
    std::filesystem::create_directories(g_library, ec);
    if (!m->SaveVendors()) return 0;
    FUZZ_CHECK(kvhost::cadenas::Use(file, &error), error);
    m = CadenasManager::GetInstance();
    // Vendors of one path share the saved flags of the last of them.
    std::set<std::string> seen;
    bool unique = true;
    for (auto* v : m->GetVendors(0)) unique = unique && seen.insert(v->m_path).second;
    if (unique) FUZZ_CHECK(Flags(m) == flags, "saved\n" + flags + "read back\n" + Flags(m));
    return 0;
}
