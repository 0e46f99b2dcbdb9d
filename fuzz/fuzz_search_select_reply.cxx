// A select answer as the index search reads it from the file the select wrote,
// then its hits turned into member items. Any bytes: a read that fails leaves no
// hit of the answer read before it and a count of 0; a read that succeeds counts
// no fewer than zero hits; every item made and every folder above it that names a
// file stays inside the library root its hit names; the items made are deleted
// again and leave no object behind.
#include "support/fuzz_support.hxx"

#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "search/ToolingUI_IndexSearchResultItems.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/search/result.hxx>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using ZEV::OM::Object;
using ZEV::ToolingUI::MemberViewItem;

namespace {

constexpr const char* kEarlier =
    "<response><result name=\"response\" numFound=\"1\" start=\"0\"><doc><str name=\"id\">old.prt|Lib</str>"
    "</doc></result></response>";

MemberViewItem* ItemOf(Object* o) {
    return ZEV::OM::IsSubClass<MemberViewItem>(o) ? static_cast<MemberViewItem*>(o) : nullptr;
}

bool Inside(const std::string& path, const std::string& root) {
    return path == root || path.rfind(root + "/", 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsup::Reset();
    const std::string root = fuzzsup::Scratch() + "/select/lib";
    const std::string file = fuzzsup::Scratch() + "/select/index_search_result.xml";
    fuzzsup::WriteFile(root + "/a.prt", "");
    auto* service = ZEV::ToolingUI::IndexSearchService::GetInstance();
    service->AddRelativeNamePath(ZEV::UString("Lib"), ZEV::UString(root));
    // What the host makes once, on the first folder item, is no hit's.
    ZEV::OM::OM_delete_object(ZEV::ToolingUI::MemberViewFolderItemFactory::Create(NULL_TAG));

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzzsup::WriteFile(file, bytes);
    ZEV::Tooling::IndexSearchResult result;
    FUZZ_CHECK(result.ReadSearchResultText(kEarlier), "");
    if (!result.ReadSearchResultFile(ZEV::UString(file))) {
        FUZZ_CHECK(result.GetResultCount() == 0 && result.GetItemList().empty(), "a failed read kept earlier hits");
        return 0;
    }
    FUZZ_CHECK(result.GetResultCount() >= 0, std::to_string(result.GetResultCount()));
    // Every field a hit holds is found by its name and by its prefix.
    for (const auto& hit : result.GetItemList())
        for (const auto& f : hit.GetFields()) {
            FUZZ_CHECK(hit.AskFieldByName(f.GetFieldName()) != nullptr, f.Name());
            FUZZ_CHECK(!hit.AskFieldVectorByName(f.GetFieldName()).empty(), f.Name());
        }

    const std::size_t before = kvhost::om::LiveObjectCount();
    // Titles the search named, so that the matched attributes are looked up too.
    std::vector<ZEV::UString> attrs{ZEV::UString("MATERIAL"), ZEV::UString("MASS")}, exps{ZEV::UString("p1")},
        classNames{ZEV::UString("Len")}, classIds{ZEV::UString("L")};
    std::vector<Object*> made;
    KRUNAV_create_member_item_from_search_results(result, attrs, exps, classNames, classIds, size % 2 == 0, true,
                                                  made);
    // Items and the folders above them, deepest first, each once.
    std::map<Object*, int> depth;
    for (Object* o : made) {
        for (MemberViewItem* i = ItemOf(o); i; i = ItemOf(i->GetParent())) {
            const std::string path = i->GetPathId().str();
            FUZZ_CHECK(path.empty() || path[0] != '/' || Inside(path, root), "item path " + path + " leaves " + root);
            int d = 0;
            for (MemberViewItem* p = ItemOf(i->GetParent()); p; p = ItemOf(p->GetParent())) ++d;
            depth[i] = d;
        }
    }
    std::vector<std::pair<int, Object*>> order;
    for (const auto& [o, d] : depth) order.emplace_back(d, o);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [d, o] : order) ZEV::OM::OM_delete_object(o);
    FUZZ_CHECK(kvhost::om::LiveObjectCount() == before,
               std::to_string(kvhost::om::LiveObjectCount() - before) + " objects left by the hits");
    return 0;
}
