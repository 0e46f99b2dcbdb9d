// "tooling_library.json", a mold standard-part library's file, through the tooling
// database's reader and the tooling rules' children in the navigator. Any bytes:
// every record path, part file and register file the database keeps, in both unit
// systems, lies inside the library folder; every catalog, classification and part
// index names a record; every item the rules make that names a file names one
// inside the library folder; nothing is written into the library folder.
#include "support/fuzz_support.hxx"

#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/reuse/tooling.hxx>
#include <kvhost/ui/treelist.hxx>

#include <filesystem>
#include <string>
#include <vector>

using ZEV::OM::Object;
using ZEV::Tooling::StandardPartClientData;
using ZEV::ToolingUI::FormavexStandardMemberViewItem;

namespace {

std::string g_folder;

bool Inside(const std::string& path) { return path.empty() || path.rfind(g_folder + "/", 0) == 0; }

void CheckData(const StandardPartClientData& lib, const std::vector<StandardPartClientData::Catalog>& catalogs,
               const std::vector<ZEV::Tooling::SingleStandardPartInformation>& records) {
    for (const auto& r : records) {
        FUZZ_CHECK(Inside(r.path) || r.path.find('/') == std::string::npos, "record path " + r.path);
        FUZZ_CHECK(Inside(r.partFile) && Inside(r.secondPartFile), r.partFile + " | " + r.secondPartFile);
    }
    for (const auto& c : catalogs) {
        const std::string reg = c.registerFile.substr(0, c.registerFile.find("::"));
        FUZZ_CHECK(reg.empty() || Inside(lib.MergeFileSpecificationWithLibraryPath(ZEV::UString(reg)).str()),
                   "register file " + c.registerFile);
        for (std::size_t i : c.parts) FUZZ_CHECK(i < records.size(), c.name);
        for (const auto& cl : c.classifications)
            for (std::size_t i : cl.parts) FUZZ_CHECK(i < records.size(), c.name + "/" + cl.name);
    }
}

void Walk(ZEV::ToolingUI::KRUNAVNav* nav, FormavexStandardMemberViewItem* item, int depth) {
    // A part's id is its record's path (a file of the library) or its title; the ids
    // of catalogs and classifications name no file.
    const std::string path = item->GetPathId().str();
    if (item->GetNodeType() == 3)
        FUZZ_CHECK(Inside(path) || path.find('/') == std::string::npos, "part path " + path);
    if (depth == 3) return;
    ZEV::ToolingUI::KRUNAVRules* rules = nav->AskRules()->AskRulesByType(item->GetRuleType());
    if (!rules) return;
    int n = 0;
    Object** list = nullptr;
    rules->AskChildEntities(item, nullptr, 0, &n, &list);
    std::vector<Object*> children(list, list + n);
    SM_free(list);
    for (Object* o : children)
        if (ZEV::OM::IsSubClass<FormavexStandardMemberViewItem>(o))
            Walk(nav, static_cast<FormavexStandardMemberViewItem*>(o), depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsup::Reset();
    g_folder = fuzzsup::Scratch() + "/tooling/lib";
    const std::string file = g_folder + "/tooling_library.json";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
    fuzzsup::WriteFile(file, bytes);

    if (auto lib = kvhost::tooling::ReadLibraryFile(g_folder)) {
        CheckData(*lib, lib->catalogs, lib->records);
        CheckData(*lib, lib->otherCatalogs, lib->otherRecords);
        const int unit = lib->GetUnit();
        StandardPartClientData::SwitchLibraryUnit(lib.get());
        FUZZ_CHECK(lib->GetUnit() != unit, "the unit did not switch");
        CheckData(*lib, lib->catalogs, lib->records);
    }

    kvhost::rootentries::LibrarySettings s;
    s.category = 7;
    s.dataType = 3;
    s.applications.push_back("");
    FUZZ_CHECK(kvhost::rootentries::AddLibrary("Mold", g_folder, s), "");
    KRUNAV_register_navigator();
    if (ZEV::ToolingUI::KRUNAVNav* nav = KRUNAV_open()) {
        TL_tree_list* tree = nav->AskTree();
        for (TL_item_s* i = TL_ask_first_root_item(tree); i; i = TL_ask_next_sibling(tree, i)) {
            auto* node = static_cast<ZEV::ToolingUI::KRUNAVNode*>(TL_ask_node_of_item(tree, i));
            Object* o = node ? node->AskObject() : nullptr;
            if (ZEV::OM::IsSubClass<FormavexStandardMemberViewItem>(o))
                Walk(nav, static_cast<FormavexStandardMemberViewItem*>(o), 0);
        }
        KRUNAV_close();
    }
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::recursive_directory_iterator(g_folder, ec)) left.push_back(e.path().string());
    FUZZ_CHECK(left.size() == 1 && fuzzsup::ReadFile(file) == bytes, "the library folder changed");
    return 0;
}
