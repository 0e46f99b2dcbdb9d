// Folders shown from the index: the children one level below a folder (also of a
// user-defined-feature library built by index data), the query that selects them, what the shared query is left with, the unit check of
// children fetched earlier and the library an item is indexed under.
#include "libraries/folder/ToolingUI_KRUNAVUdfRules.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "navigator/krunav_types.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include "support/files.hxx"
#include "support/items.hxx"
#include "support/search_server.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/search/client.hxx>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using ZEV::OM::Object;
using ZEV::ToolingUI::IndexSearchQuery;
using ZEV::ToolingUI::IndexSearchService;
using ZEV::ToolingUI::MemberViewItem;
namespace fs = std::filesystem;

namespace {

std::string Folder(const std::string& relative, const std::string& parent, int level, const char* library) {
    std::string d = "<doc><field name=\"id\">" + relative + "|" + library + "</field>";
    if (!parent.empty()) d += "<field name=\"path\">" + parent + "</field>";
    std::string key = relative;
    for (std::size_t at; (at = key.find('/')) != std::string::npos;) key.replace(at, 1, "||");
    d += "<field name=\"pathWithoutSeparator\">" + key + "</field>";
    const std::string name = relative.substr(relative.rfind('/') + 1);
    return d + "<field name=\"descriptiveNameDisplay\">" + name + "</field><field name=\"type\">Folder</field>" +
           "<field name=\"type_i\">14</field><field name=\"sortType\">0</field><field name=\"in\">" + library +
           "</field><field name=\"level\">" + std::to_string(level) + "</field></doc>";
}

std::string Member(const std::string& name, const std::string& parent, int level, const char* library,
                   const char* unit = "") {
    std::string d = "<doc><field name=\"id\">" + (parent.empty() ? name : parent + "/" + name) + ".prt|" + library +
                    "</field>";
    if (!parent.empty()) {
        std::string key = parent;
        for (std::size_t at; (at = key.find('/')) != std::string::npos;) key.replace(at, 1, "||");
        d += "<field name=\"path\">" + parent + "</field><field name=\"pathWithoutSeparator\">" + key + "</field>";
    }
    return d + "<field name=\"descriptiveNameDisplay\">" + name + "</field><field name=\"type\">Part</field>" +
           "<field name=\"type_i\">0</field><field name=\"sortType\">2</field><field name=\"unit\">" + unit +
           "</field><field name=\"in\">" + library + "</field><field name=\"level\">" + std::to_string(level) +
           "</field></doc>";
}

std::string Decoded(const std::string& url) {
    std::string out;
    for (std::size_t i = 0; i < url.size(); ++i) {
        if (url[i] == '%' && i + 2 < url.size()) {
            out += static_cast<char>(std::strtol(url.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += url[i];
        }
    }
    return out;
}

struct Children {
    std::vector<std::string> folders, all;
    std::vector<MemberViewItem*> items;
};

Children Ask(MemberViewItem* folder) {
    int folderCount = -1, allCount = -1;
    Object** folders = nullptr;
    Object** all = nullptr;
    KRUNAV_ask_index_object_children(folder, nullptr, &folderCount, &folders, &allCount, &all);
    Children c;
    for (int i = 0; i < folderCount; ++i) c.folders.push_back(static_cast<MemberViewItem*>(folders[i])->GetDescriptiveName().str());
    for (int i = 0; i < allCount; ++i) {
        auto* item = static_cast<MemberViewItem*>(all[i]);
        c.all.push_back(item->GetDescriptiveName().str());
        c.items.push_back(item);
    }
    SM_free(folders);
    SM_free(all);
    return c;
}

class IndexChildrenTest : public kvtest::SearchServerTest {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::SearchServerTest::SetUp();
        m_dir = kvtest::MakeScratchDir("index-children");
        m_service = IndexSearchService::GetInstance();
        m_service->AddRelativeNamePath("My Lib", m_dir.string());
        m_root = Item("My Lib", m_dir, nullptr);
        m_root->SetIsRootItem(true);
    }
    void TearDown() override {
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }
    static MemberViewItem* Item(const std::string& name, const fs::path& path, MemberViewItem* parent) {
        MemberViewItem* item = kvtest::FolderItem(path.c_str());
        item->SetDescriptiveName(ZEV::UString(name));
        item->SetRuleType(2);
        item->SetMemberViewItemFlag(2);
        if (parent) kvtest::AddChild(parent, item);
        return item;
    }
    void Post(const std::string& docs) { ASSERT_TRUE(kvtest::PostUpdate(m_base, "<add>" + docs + "</add>")); }

    fs::path m_dir;
    IndexSearchService* m_service = nullptr;
    MemberViewItem* m_root = nullptr;
};

TEST_F(IndexChildrenTest, AFoldersChildrenAreTheDocumentsWhoseParentItIs) {
    const char* lib = "My Lib";
    Post(Folder("Alpha", "", 1, lib) + Folder("AlphaB", "", 1, lib) + Folder("Gamma", "", 1, lib) +
         Member("r", "", 1, lib) + Folder("Alpha/Sub", "Alpha", 2, lib) + Member("z2", "Alpha", 2, lib) +
         Member("a1", "Alpha", 2, lib) + Folder("AlphaB/Sub", "AlphaB", 2, lib) + Member("b1", "AlphaB", 2, lib) +
         Member("deep", "Alpha/Sub", 3, lib));

    // The library's own children: folders and the member right below it.
    Children top = Ask(m_root);
    EXPECT_EQ((std::vector<std::string>{"Alpha", "AlphaB", "Gamma"}), top.folders);
    EXPECT_EQ((std::vector<std::string>{"Alpha", "AlphaB", "Gamma", "r"}), top.all);

    // Alpha's: not those of AlphaB, whose key begins with Alpha's; in the server's
    // order (folders first, then by name); each a child of Alpha with its rule type.
    MemberViewItem* alpha = Item("Alpha", m_dir / "Alpha", m_root);
    alpha->SetRuleType(19);
    Children c = Ask(alpha);
    EXPECT_EQ((std::vector<std::string>{"Sub"}), c.folders);
    EXPECT_EQ((std::vector<std::string>{"Sub", "a1", "z2"}), c.all);
    for (MemberViewItem* child : c.items) {
        EXPECT_EQ(2, child->GetMemberViewItemFlag());
        EXPECT_EQ(alpha, child->GetParent());
        EXPECT_EQ(19, child->GetRuleType());
    }
    EXPECT_EQ((m_dir / "Alpha/a1.prt").string(), c.items[1]->GetPathId().str());
    EXPECT_EQ((std::vector<std::string>{"deep"}), Ask(Item("Sub", m_dir / "Alpha/Sub", alpha)).all);

    int n = -1, m = -1;
    Object** a = reinterpret_cast<Object**>(1);
    Object** b = reinterpret_cast<Object**>(1);
    KRUNAV_ask_index_object_children(nullptr, nullptr, &n, &a, &m, &b);
    EXPECT_EQ(0, n);
    EXPECT_EQ(0, m);
    EXPECT_EQ(nullptr, a);
    EXPECT_EQ(nullptr, b);
}

TEST_F(IndexChildrenTest, TheQueryEscapesNamesAndTheSharedQueryIsGivenBack) {
    const char* lib = "My Lib";
    Post(Folder("A", "", 1, lib) + Folder("A/B", "A", 2, lib) + Member("m", "A/B", 3, lib) + Member("r", "", 1, lib) +
         Folder("x OR level:1", "", 1, lib));
    IndexSearchQuery* query = m_service->GetQueryInterface();
    query->SetPageNum(7);
    MemberViewItem* a = Item("A", m_dir / "A", m_root);
    MemberViewItem* ab = Item("B", m_dir / "A/B", a);
    EXPECT_EQ((std::vector<std::string>{"m"}), Ask(ab).all);
    const std::string url = Decoded(query->GetURL().str());
    EXPECT_NE(std::string::npos, url.find(R"(q=in:"My Lib" pathWithoutSeparator:A\|\|B* level:3)")) << url;
    EXPECT_EQ(7, query->GetPageNum());
    EXPECT_EQ("*", query->GetSearchString().str());
    EXPECT_TRUE(query->GetItemList().empty());

    // A folder name holding query syntax stays one value: it selects nothing else.
    EXPECT_TRUE(Ask(Item("x OR level:1", m_dir / "x OR level:1", m_root)).all.empty());
    EXPECT_EQ(7, query->GetPageNum());

    // A library name with a quote in it.
    m_service->AddRelativeNamePath("Odd \"Lib", (m_dir / "odd").string());
    MemberViewItem* odd = Item("Odd \"Lib", m_dir / "odd", nullptr);
    Ask(odd);
    EXPECT_NE(std::string::npos, Decoded(query->GetURL().str()).find(R"(q=in:"Odd \"Lib" pathWithoutSeparator:* level:1)"));

    // A server that does not answer: nothing, one log line, the rows given back.
    kvhost::search::SetServerAddress("off");
    kvhost::log::TakeNewLines();
    const Children none = Ask(ab);
    EXPECT_TRUE(none.all.empty());
    EXPECT_TRUE(none.folders.empty());
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("the index server gave no children of"));
    EXPECT_EQ(7, query->GetPageNum());
}

TEST_F(IndexChildrenTest, CachedChildrenAreReadAgainWhenTheirUnitsAreNotTheWorkParts) {
    const fs::path inchPart = m_dir / "work-in.prt", metricPart = m_dir / "work-mm.prt";
    kvtest::WriteFile(inchPart, R"({"kvhostPart": 1, "units": "inch", "attributes": {}})");
    kvtest::WriteFile(metricPart, R"({"kvhostPart": 1, "units": "mm", "attributes": {}})");
    auto folderWith = [&](std::vector<const char*> units, int flag) {
        MemberViewItem* folder = Item("F", m_dir / "F", m_root);
        folder->SetMemberViewItemFlag(flag);
        for (const char* u : units) {
            MemberViewItem* child = ZEV::ToolingUI::MemberViewContainerItemFactory::Create(NULL_TAG);
            child->SetPartUnits(ZEV::UString(u));
            kvtest::AddChild(folder, child);
        }
        return folder;
    };
    struct Case {
        const char* what;
        std::vector<const char*> units;
        int flag;
        bool matchUnits;
        const fs::path* work;
        bool again;
    };
    const Case cases[] = {
        {"metric children, inch work part", {"", "metric"}, 2, true, &inchPart, true},
        {"inch children, inch work part", {"INCH"}, 2, true, &inchPart, false},
        {"children without units", {"", ""}, 2, true, &inchPart, false},
        {"inch children, metric work part", {"inch"}, 2, true, &metricPart, true},
        {"units not matched", {"metric"}, 2, false, &inchPart, false},
        {"no work part", {"metric"}, 2, true, nullptr, false},
        {"a folder on disk", {"metric"}, 0, true, &inchPart, false},
        {"no cached children", {}, 2, true, &inchPart, false},
    };
    for (const Case& c : cases) {
        kvhost::assembly::Reset();
        if (c.work) {
            ASSERT_NE(NULL_TAG, kvhost::assembly::OpenPart(c.work->string())) << c.what;
        }
        m_service->SetMatchUnits(c.matchUnits);
        EXPECT_EQ(c.again, KRUNAV_check_items_units_with_work_part_for_index_tree(folderWith(c.units, c.flag)))
            << c.what;
    }
    // A standard part's children are never read again for units.
    auto* standard = ZEV::ToolingUI::FormavexStandardMemberViewItemFactory::Create(NULL_TAG);
    standard->SetMemberViewItemFlag(2);
    MemberViewItem* child = ZEV::ToolingUI::MemberViewContainerItemFactory::Create(NULL_TAG);
    child->SetPartUnits("metric");
    kvtest::AddChild(standard, child);
    m_service->SetMatchUnits(true);
    EXPECT_FALSE(KRUNAV_check_items_units_with_work_part_for_index_tree(standard));
    EXPECT_FALSE(KRUNAV_check_items_units_with_work_part_for_index_tree(nullptr));
}

TEST_F(IndexChildrenTest, AUdfLibraryBuiltByIndexDataListsItsChildrenFromTheIndexAndAnotherFromDisk) {
    const char* lib = "Shop";
    const fs::path shop = m_dir / "shop";
    kvtest::WriteFile(shop / "disk.prt", R"({"kvhostPart": 1, "units": "mm"})");
    m_service->AddRelativeNamePath(lib, shop.string());
    Post(Folder("Holes", "", 1, lib) + Member("pocket", "", 1, lib) + Member("hole", "Holes", 2, lib) +
         Member("elsewhere", "", 1, "My Lib"));
    // The libraries sit below the one common root, as the UDF rules make them.
    MemberViewItem* udfRoot = Item("UDF Library", m_dir, nullptr);
    udfRoot->SetIsRootItem(true);
    udfRoot->SetRuleType(KRUNAV_ROOT_NODE_UDF);
    udfRoot->SetMemberViewItemFlag(0);
    auto* rules = ZEV::ToolingUI::KRUNAVUdfRulesFactory::Object();
    const auto ask = [&](MemberViewItem* folder) {
        int n = -1;
        Object** folders = nullptr;
        rules->AskChildEntities(folder, nullptr, 0, &n, &folders);
        Children c;
        for (int i = 0; i < n; ++i) c.folders.push_back(static_cast<MemberViewItem*>(folders[i])->GetDescriptiveName().str());
        SM_free(folders);
        for (int i = 0; i < folder->GetNumChildren(); ++i) {
            auto* child = static_cast<MemberViewItem*>(folder->GetNthChild(i));
            c.all.push_back(child->GetDescriptiveName().str());
            c.items.push_back(child);
        }
        return c;
    };
    struct Case {
        int flag;
        std::vector<std::string> folders, all;
    };
    for (const Case& c : {Case{2, {"Holes"}, {"Holes", "pocket"}}, Case{0, {}, {"disk"}}}) {
        MemberViewItem* library = Item(lib, shop, udfRoot);
        library->SetRuleType(KRUNAV_ROOT_NODE_UDF);
        library->SetMemberViewItemFlag(c.flag);
        library->AddStatusFlag(MemberViewItem::LibraryRootItem);
        const Children top = ask(library);
        EXPECT_EQ(c.folders, top.folders) << c.flag;
        EXPECT_EQ(c.all, top.all) << c.flag;
        if (c.flag != 2 || top.items.empty()) continue;
        // A folder from the index is one of the UDF library's, listed from the index in turn.
        MemberViewItem* holes = top.items[0];
        EXPECT_EQ(2, holes->GetMemberViewItemFlag());
        EXPECT_EQ(KRUNAV_ROOT_NODE_UDF, holes->GetRuleType());
        EXPECT_EQ(library, holes->GetParent());
        EXPECT_EQ((shop / "Holes").string(), holes->GetPathId().str());
        EXPECT_EQ((std::vector<std::string>{"hole"}), ask(holes).all);
    }
}

TEST_F(IndexChildrenTest, TheLibraryOfAnItemIsBelowTheCommonRootForItsKinds) {
    MemberViewItem* common = Item("Custom Symbol Library", m_dir, nullptr);
    MemberViewItem* symbols = Item("Symbols", m_dir / "s", common);
    MemberViewItem* folder = Item("Welds", m_dir / "s/w", symbols);
    MemberViewItem* plain = Item("Plain", m_dir / "s/w/p", folder);
    folder->SetRuleType(5);
    EXPECT_EQ("Symbols", KRUNAV_ask_lib_name_for_item(folder).str());
    EXPECT_EQ("Custom Symbol Library", KRUNAV_ask_lib_name_for_item(plain).str());
    common->SetRuleType(5);
    EXPECT_EQ("Custom Symbol Library", KRUNAV_ask_lib_name_for_item(common).str());   // no parent: itself
    EXPECT_EQ("", KRUNAV_ask_lib_name_for_item(nullptr).str());
}

}  // namespace
