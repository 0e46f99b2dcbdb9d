// Rebuilding the index of tooling standard-part libraries: every catalog,
// classification and part of a library file is written in each unit system, with
// the application of its library type, and the library ends in the unit it had.
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_startup.hxx"
#include "search/ToolingUI_IndexSearchQuery.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"
#include "support/files.hxx"
#include "support/reset.hxx"
#include "support/search_server.hxx"
#include <kvhost/core/om.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/reuse/tooling.hxx>
#include <kvhost/ui/treelist.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

using ZEV::ToolingUI::IndexSearchQuery;
using ZEV::ToolingUI::IndexSearchService;
namespace fs = std::filesystem;

namespace {

// A classification and a catalog without classifications in metric, one catalog in inch.
const char* kLibrary = R"({"kvhostTooling": 1, "unit": "metric",
 "metric": {"catalogs": [
   {"name": "SLIDE", "classifications": [{"name": "ANGLE", "parts": [{"title": "AL-20", "path": "al20.prt"}]}]},
   {"name": "SCREWS", "parts": [{"title": "M6", "path": "m6.prt"}]}]},
 "inch": {"catalogs": [{"name": "SLIDE_IN", "parts": [{"title": "AL-1", "path": "al1.prt"}]}]}})";

// id -> (field -> value) of every document held.
std::map<std::string, std::map<std::string, std::string>> Held() {
    IndexSearchQuery query;
    query.FetchEveryHit(ZEV::UString("*:*"));
    std::map<std::string, std::map<std::string, std::string>> out;
    for (const auto& hit : query.GetItemList()) {
        auto& fields = out[hit.AskFieldByName(ZEV::UString("id"))->Text()];
        for (const auto& f : hit.GetFields()) fields.emplace(f.Name(), f.Text());
    }
    return out;
}

class ToolingIndexTest : public kvtest::SearchServerTest {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::SearchServerTest::SetUp();
        m_dir = kvtest::MakeScratchDir("tooling-index");
        KRUNAV_register_navigator();
        ASSERT_NE(nullptr, KRUNAV_open());
        m_service = IndexSearchService::GetInstance();
        m_service->SetUpdateIndexOption(2);
        m_service->SetValueBeSearched(false);
    }
    void TearDown() override {
        KRUNAV_close();
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }
    std::string Library(const std::string& name) {
        kvtest::WriteFile(m_dir / name / "tooling_library.json", kLibrary);
        m_service->AddRelativeNamePath(ZEV::UString(name), ZEV::UString((m_dir / name).string()));
        return (m_dir / name).string();
    }

    fs::path m_dir;
    IndexSearchService* m_service = nullptr;
};

TEST_F(ToolingIndexTest, ARebuildWritesEveryLibraryInBothUnitsWithItsApplication) {
    const std::string mold = Library("Mold");
    const std::string prog = Library("Prog");
    const std::string tree = kvhost::treelist::Dump(KRUNAV__get_current_navigator()->AskTree());
    // A mold library and a progressive-die one (library type 12: wizard type 2).
    m_service->CreateIndexForLibrary({ZEV::UString("Mold"), ZEV::UString("Prog")},
                                     {ZEV::UString(mold), ZEV::UString(prog)}, {8, 12}, {3, 11});
    const auto held = Held();
    std::map<std::string, std::vector<std::string>> byLibrary;
    for (const auto& [id, fields] : held) byLibrary[fields.at("in")].push_back(id);
    for (const auto& [name, wizard] : {std::pair<std::string, std::string>{"Mold", "1"}, {"Prog", "2"}}) {
        const std::string dir = (m_dir / name).string();
        // The root once per unit, then catalogs, the classification and parts of both units.
        EXPECT_EQ((std::vector<std::string>{"SCREWS|SCREWS|metric|" + name, "SLIDE/ANGLE|ANGLE|metric|" + name,
                                            "SLIDE_IN|SLIDE_IN|inch|" + name, "SLIDE|SLIDE|metric|" + name,
                                            "al1.prt|AL-1|inch|" + name, "al20.prt|AL-20|metric|" + name,
                                            "m6.prt|M6|metric|" + name, "|" + name + "|inch|" + name,
                                            "|" + name + "|metric|" + name}),
                  byLibrary[name])
            << name;
        for (const std::string& id : byLibrary[name]) {
            EXPECT_EQ(wizard, held.at(id).at("wizardType")) << id;
            EXPECT_EQ(name == "Mold" ? "3" : "11", held.at(id).at("toolingLibraryDataType")) << id;
        }
        const auto& part = held.at("al20.prt|AL-20|metric|" + name);
        EXPECT_EQ("Standard Part", part.at("type"));
        EXPECT_EQ("SLIDE", part.at("catalogName"));
        EXPECT_EQ("ANGLE", part.at("className"));
        EXPECT_EQ("inch", held.at("al1.prt|AL-1|inch|" + name).at("unit"));
        // Switched to inch and back again.
        EXPECT_EQ(0, ZEV::Tooling::ToolingDataBaseCollection::GetLibrary(name == "Mold" ? 1 : 2, name == "Mold" ? 3 : 11,
                                                                          ZEV::UString(name), ZEV::UString(dir))
                         ->GetUnit());
    }
    EXPECT_EQ(4, kvhost::tooling::UnitSwitches());
    // The temporary roots are gone again.
    EXPECT_EQ(tree, kvhost::treelist::Dump(KRUNAV__get_current_navigator()->AskTree()));
}

}  // namespace
