// Costs of the classification library: the first page of a storage class of 2,000
// objects made ready through one bulk operation beside a refresh of each item on
// its own, and the children of a class of 500 sub-classes.
#include "libraries/managed/ToolingUI_KRUNAVClassificationRules.hxx"
#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderClassificationItem.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/model/pdmstore.hxx>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace ZEV::ToolingUI;

namespace {

namespace fs = std::filesystem;

constexpr int kObjects = 2000;
constexpr int kSubClasses = 500;
constexpr int kPage = 100;

// A store of its own: a class of 2,000 objects and one of 500 sub-classes.
[[maybe_unused]] const bool s_store = [] {
    const fs::path home = fs::temp_directory_path() / "kvhost-bench-classification";
    fs::remove_all(home);
    fs::create_directories(home);
    setenv("KVHOST_HOME", home.c_str(), 1);
    std::ofstream out(home / "fixture.json");
    out << "{\"classes\": [{\"id\": \"BIG\", \"name\": \"Big\", \"type\": 2, \"parent\": \"\", \"attributes\": [1, 2]},"
        << "{\"id\": \"WIDE\", \"name\": \"Wide\", \"type\": 1, \"parent\": \"\"}";
    for (int i = 0; i < kSubClasses; ++i)
        out << ",{\"id\": \"S" << i << "\", \"name\": \"Sub " << i << "\", \"type\": 2, \"parent\": \"WIDE\"}";
    out << "], \"attributes\": [{\"id\": 1, \"metric\": {\"format\": 2}}, {\"id\": 2, \"metric\": {\"format\": 1}}],"
        << "\"objects\": [";
    for (int i = 0; i < kObjects; ++i)
        out << (i ? "," : "") << "{\"identifier\": \"O-" << i << "\", \"class\": \"BIG\", \"classifies\": \"I" << i
            << "\", \"values\": {\"1\": \"" << i << "\", \"2\": \"text " << i << "\"}}";
    out << "]}";
    out.close();
    RTENV_set_kvmanager_active(true);
    std::string error;
    if (!kvhost::pdmstore::LoadFixture((home / "fixture.json").string(), &error)) std::abort();
    ZEV::OM::RegisterSchemas();
    return true;
}();

ZEV::DataManagement::Services::IClassificationService* Service() {
    return ZEV::DataManagement::Services::ServiceFactory::GetClassificationService();
}

// The first page's items, each given a fresh (not yet loaded) object of the class.
struct Page {
    std::vector<MemberViewClassificationItem*> items;
    std::vector<MemberViewItem*> members;
    Page() {
        for (int i = 0; i < kPage; ++i) {
            items.push_back(MemberViewClassificationItemFactory::Create(NULL_TAG));
            members.push_back(items.back());
        }
    }
    ~Page() {
        for (auto* item : items) ZEV::OM::OM_delete_object(item);
    }
    void Fresh(const ZEV::Classification::ObjectList& objects) {
        for (int i = 0; i < kPage; ++i) items[static_cast<std::size_t>(i)]->SetClassificationObjectPtr(objects[static_cast<std::size_t>(i)]);
    }
};

void BM_FirstPageInBulk(benchmark::State& state) {
    Page page;
    for (auto _ : state) {
        state.PauseTiming();
        page.Fresh(Service()->GetObjectsOfClass(ZEV::UString("BIG")));
        state.ResumeTiming();
        page.items.front()->OperationInBulk(page.members);
    }
}
BENCHMARK(BM_FirstPageInBulk)->Unit(benchmark::kMillisecond);

void BM_FirstPageItemByItem(benchmark::State& state) {
    Page page;
    for (auto _ : state) {
        state.PauseTiming();
        page.Fresh(Service()->GetObjectsOfClass(ZEV::UString("BIG")));
        state.ResumeTiming();
        for (auto* item : page.items) item->Refresh();
    }
}
BENCHMARK(BM_FirstPageItemByItem)->Unit(benchmark::kMillisecond);

void BM_ChildrenOfAClassOf500SubClasses(benchmark::State& state) {
    auto* rules = KRUNAVClassificationRulesFactory::Object();
    for (auto _ : state) {
        state.PauseTiming();
        auto* item = MemberViewFolderClassificationItemFactory::Create(NULL_TAG);
        item->SetPathId(ZEV::UString("WIDE"));
        state.ResumeTiming();
        int n = 0;
        ZEV::OM::Object** children = nullptr;
        rules->AskChildEntities(item, nullptr, 0, &n, &children);
        benchmark::DoNotOptimize(n);
        state.PauseTiming();
        SM_free(children);
        item->DeleteAllChildrenItems();
        ZEV::OM::OM_delete_object(item);
        state.ResumeTiming();
    }
    ZEV::OM::OM_delete_object(rules);
}
BENCHMARK(BM_ChildrenOfAClassOf500SubClasses)->Unit(benchmark::kMillisecond);

}  // namespace
