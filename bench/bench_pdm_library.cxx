// Costs of the product-data-management libraries: the first page of a hierarchy
// node of 2,000 elements made ready through one bulk operation beside a refresh
// of each element item on its own, and expanding a hierarchy of 1,000 nodes.
#include "libraries/managed/ToolingUI_KRUNAVDXLibraryRules.hxx"
#include "libraries/managed/ToolingUI_MemberViewDXLibraryFolderItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewDXLibraryItem.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/model/library.hxx>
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
using LbrService = ZEV::DataManagement::Services::ILibraryManagementService;

constexpr int kElements = 2000;
constexpr int kNodes = 1000;
// Must not exceed kElements: Page indexes the element list up to this count without a bounds
// check.
constexpr int kPage = 100;

// A store of its own: a node of 2,000 classified elements and a hierarchy of 1,000 nodes.
[[maybe_unused]] const bool s_store = [] {
    // This initialiser runs before main, so the store is in place before any benchmark starts.
    // Removing the folder first keeps files of an earlier run out of this one.
    const fs::path home = fs::temp_directory_path() / "kvhost-bench-pdm-library";
    fs::remove_all(home);
    fs::create_directories(home);
    setenv("KVHOST_HOME", home.c_str(), 1);
    std::ofstream out(home / "fixture.json");
    // The records are tied together by their index. For i = 7, item I7 has the one revision R7,
    // object CO7 classifies I7 with the value "7" for attribute 1, and element E7 names both I7
    // and CO7. Changing one prefix means changing it wherever it is referred to.
    out << R"({"classes": [{"id": "C", "name": "C", "type": 2, "parent": "", "attributes": [1]}],)"
        << R"("attributes": [{"id": 1, "metric": {"format": 2}}], "items": [)";
    // The comma goes before each entry except the first, so the array has no trailing comma, which
    // JSON forbids.
    for (int i = 0; i < kElements; ++i)
        out << (i ? "," : "") << R"({"uid": "I)" << i << R"(", "itemId": "P)" << i << R"(", "name": "Part )" << i
            << R"(", "type": "Item", "revisions": [{"uid": "R)" << i << R"(", "id": "A"}]})";
    out << R"(], "objects": [)";
    for (int i = 0; i < kElements; ++i)
        out << (i ? "," : "") << R"({"identifier": "CO)" << i << R"(", "class": "C", "classifies": "I)" << i
            << R"(", "values": {"1": ")" << i << R"("}})";
    out << R"(], "libraries": [{"id": "L", "hierarchies": [{"id": "H", "name": "Big", "nodes": [{"id": "N", "name": "N", "elements": [)";
    for (int i = 0; i < kElements; ++i)
        out << (i ? "," : "") << R"({"id": "E)" << i << R"(", "name": "Element )" << i << R"(", "object": "I)" << i
            << R"(", "classification": "CO)" << i << R"("})";
    // Closes the elements, node N, its node list and hierarchy H, then opens W as a second
    // hierarchy of the same library L.
    out << R"(]}]}, {"id": "W", "name": "Wide", "nodes": [)";
    for (int i = 0; i < kNodes; ++i)
        out << (i ? "," : "") << R"({"id": "W)" << i << R"(", "name": "Node )" << i << R"("})";
    out << "]}]}]}";
    // The stream is still in scope here, so it has to be closed for its buffered tail to reach the
    // file before LoadFixture reads it.
    out.close();
    RTENV_set_kvmanager_active(true);
    std::string error;
    // Ending the process here keeps the benchmarks from timing a store that was not filled.
    if (!kvhost::pdmstore::LoadFixture((home / "fixture.json").string(), &error)) std::abort();
    ZEV::OM::RegisterSchemas();
    return true;
}();

LbrService* Lbr() { return ZEV::DataManagement::Services::ServiceFactory::GetLibraryManagementService(); }

// Looks in library L, the only one in the fixture. An empty library list makes at(0) throw, and a
// name that matches no hierarchy aborts, so a caller always gets a real hierarchy.
LbrService::Hierarchy HierarchyNamed(const char* name) {
    std::vector<LbrService::Library> libraries;
    Lbr()->FindLibraries("mdl0model_id", "L", libraries);
    std::vector<LbrService::Hierarchy> hierarchies;
    Lbr()->GetHierarchies(libraries.at(0), hierarchies);
    for (const auto& h : hierarchies)
        if (h->GetName() == ZEV::UString(name)) return h;
    std::abort();
}

// The first page's element items of the big node.
struct Page {
    LbrService::Node node;
    // Holds the node's whole element list, though only the first kPage entries get an item.
    std::vector<LbrService::Element> elements;
    std::vector<MemberViewDXLibraryItem*> items;
    // The same pointers as in items, typed as the base class because OperationInBulk is handed
    // this vector. It owns nothing.
    std::vector<MemberViewItem*> members;
    Page() {
        std::vector<LbrService::Node> nodes;
        Lbr()->GetTopNodes(HierarchyNamed("Big"), nodes);
        node = nodes.at(0);
        Lbr()->GetElements(node, elements);
        for (int i = 0; i < kPage; ++i) {
            items.push_back(MemberViewDXLibraryItemFactory::Create(NULL_TAG));
            items.back()->SetLibraryElementPtr(elements[static_cast<std::size_t>(i)]);
            items.back()->SetHierarchyNodePtr(node);
            members.push_back(items.back());
        }
    }
    // Deletes through items alone, since members points to the same objects. A copied Page would
    // delete them a second time, so pass it by reference.
    ~Page() {
        for (auto* item : items) ZEV::OM::OM_delete_object(item);
    }
};

// The store answers each look-up with objects not yet loaded: every iteration loads afresh.
void BM_FirstPageInBulk(benchmark::State& state) {
    Page page;
    // Read after the page is built, so that loads made while building it are not counted.
    const int loads = kvhost::pdmstore::Calls("load");
    // One call on the first item handles the whole page, as all the members are passed to it.
    for (auto _ : state) page.items.front()->OperationInBulk(page.members);
    // The rise in the load count is spread over the iterations: a rise of 300 over 3 iterations
    // would report 100 per page.
    state.counters["loads_per_page"] =
        static_cast<double>(kvhost::pdmstore::Calls("load") - loads) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FirstPageInBulk)->Unit(benchmark::kMillisecond);

// An iteration refreshes all kPage items, so its time and loads_per_page compare directly with
// those of the bulk case.
void BM_FirstPageItemByItem(benchmark::State& state) {
    Page page;
    const int loads = kvhost::pdmstore::Calls("load");
    for (auto _ : state)
        for (auto* item : page.items) item->Refresh();
    state.counters["loads_per_page"] =
        static_cast<double>(kvhost::pdmstore::Calls("load") - loads) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FirstPageItemByItem)->Unit(benchmark::kMillisecond);

void BM_ExpandAHierarchyOf1000Nodes(benchmark::State& state) {
    auto* rules = KRUNAVDXLibraryRulesFactory::Object();
    const LbrService::Hierarchy wide = HierarchyNamed("Wide");
    for (auto _ : state) {
        // Each iteration expands a new folder item, so no children from the previous round are
        // there to be reused. Building it is left out of the time.
        state.PauseTiming();
        auto* item = MemberViewDXLibraryFolderItemFactory::Create(NULL_TAG);
        item->SetPathId(ZEV::UString("W"));
        item->SetHierarchyPtr(wide);
        item->SetLibraryNodeType(0);
        state.ResumeTiming();
        int n = 0;
        ZEV::OM::Object** children = nullptr;
        rules->AskChildEntities(item, nullptr, 0, &n, &children);
        // A wrong count ends the run, so a partial expansion is never reported as a fast one.
        if (n != kNodes) std::abort();
        state.PauseTiming();
        // The returned array and the child items are released separately, the children through
        // their folder item and therefore before it is deleted.
        SM_free(children);
        item->DeleteAllChildrenItems();
        ZEV::OM::OM_delete_object(item);
        // The timer has to be running again when the iteration ends, because the next one starts
        // by pausing it.
        state.ResumeTiming();
    }
    ZEV::OM::OM_delete_object(rules);
}
BENCHMARK(BM_ExpandAHierarchyOf1000Nodes)->Unit(benchmark::kMillisecond);

}  // namespace
