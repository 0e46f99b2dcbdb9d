// Index hits as member items: the item of each kind of hit with its paths and
// parent folders, the attributes a search matched, the path helpers, hits whose
// paths leave their library, and what a hit leaves behind when it makes nothing.
#include "libraries/managed/ToolingUI_MemberViewCadenasItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderClassificationItem.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_startup.hxx"
#include "search/ToolingUI_IndexSearchResultItems.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include "support/files.hxx"
#include "support/reset.hxx"
#include "support/tree.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/sm.hxx>
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include <kvhost/core/settings.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/treelist.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using ZEV::OM::Object;
using ZEV::Tooling::IndexSearchResult;
using ZEV::Tooling::SearchResultItem;
using ZEV::Tooling::SearchResultItemField;
using ZEV::ToolingUI::IndexSearchService;
using ZEV::ToolingUI::MemberViewItem;
namespace fs = std::filesystem;

namespace {

// Takes the value as std::string, so a literal or a const char* from a case table becomes a text
// field. The name must not be null, as a std::string is built from it.
SearchResultItemField S(const char* name, const std::string& value) {
    return SearchResultItemField(std::string(name), value);
}
SearchResultItemField I(const char* name, long long value) { return SearchResultItemField(std::string(name), value); }
SearchResultItemField D(const char* name, double value) { return SearchResultItemField(std::string(name), value); }

// Adds the fields in the order they are listed. A field that a case leaves out is absent from the
// hit, which is not the same as a field with an empty text.
SearchResultItem Hit(std::initializer_list<SearchResultItemField> fields) {
    SearchResultItem hit;
    for (const SearchResultItemField& f : fields) hit.AddField(f);
    return hit;
}

// Checks the class before the cast and gives null for an object that is no member item. The walks
// up the parents end on that null, also when they pass in the null parent of the topmost item.
MemberViewItem* ItemOf(Object* o) {
    return ZEV::OM::IsSubClass<MemberViewItem>(o) ? static_cast<MemberViewItem*>(o) : nullptr;
}

// "name <path>" of the item and each parent, the item first.
std::vector<std::string> Chain(MemberViewItem* item) {
    std::vector<std::string> out;
    // Stops at the first parent that is null or no member item, so a comparison with the result
    // checks the number of parents as well as their names and paths. A null item gives an empty
    // list.
    for (MemberViewItem* i = item; i; i = ItemOf(i->GetParent()))
        out.push_back(i->GetDescriptiveName().str() + " <" + i->GetPathId().str() + ">");
    return out;
}

// Gives each test a scratch directory with one library folder, known to the search service as
// "Lib". A hit whose id ends in "|Lib" is resolved against that folder.
class SearchResultItemsTest : public ::testing::Test {
protected:
    // The schemas are registered and the host reset before anything is made, and the library
    // folder exists before its name is given to the service. Only the folder is created: most hits
    // below name files that are not on disk.
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        m_dir = kvtest::MakeScratchDir("result-items");
        m_lib = (m_dir / "lib").string();
        fs::create_directories(m_lib);
        m_service = IndexSearchService::GetInstance();
        m_service->AddRelativeNamePath("Lib", m_lib);
        // Drops the log lines written so far, so a test that reads the log sees only what came
        // after the setup.
        kvhost::log::TakeNewLines();
    }
    // The navigator is closed while the host state and the directory it was opened on still exist.
    // After that the host is reset and the directory removed.
    void TearDown() override {
        if (m_open) KRUNAV_close();
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }
    // Folder libraries a test needs in the tree are added before this call. The assertion leaves
    // only this helper, not the calling test, and m_open then stays false, so TearDown closes
    // nothing.
    void OpenNavigator() {
        KRUNAV_register_navigator();
        ASSERT_NE(nullptr, KRUNAV_open());
        m_open = true;
    }
    // Sends the hits through the conversion in one call and returns the items made, which can be
    // fewer than the hits. Nothing is deleted here: a test that counts objects has to delete the
    // items and their parents itself.
    std::vector<MemberViewItem*> Make(const std::vector<SearchResultItem>& hits, bool parents, bool all = false) {
        IndexSearchResult result;
        for (const SearchResultItem& h : hits) result.AddToItemList(h);
        std::vector<Object*> made;
        // The four name lists are members handed over for reading and writing. With all false they
        // choose the attributes to match; with all true the call overwrites them.
        KRUNAV_create_member_item_from_search_results(result, m_attrs, m_exps, m_classNames, m_classIds, all, parents,
                                                      made);
        std::vector<MemberViewItem*> out;
        for (Object* o : made) out.push_back(ItemOf(o));
        return out;
    }
    // What the host makes once, on the first folder item, is no hit's.
    static void WarmUp() { ZEV::OM::OM_delete_object(ZEV::ToolingUI::MemberViewFolderItemFactory::Create(NULL_TAG)); }
    // Gives the library folder without a trailing slash when rest is empty, so it compares equal
    // to the path of the library item. Lib("Alpha/a1.prt") is m_lib followed by "/Alpha/a1.prt".
    std::string Lib(const std::string& rest = "") const { return rest.empty() ? m_lib : m_lib + "/" + rest; }

    fs::path m_dir;
    std::string m_lib;
    IndexSearchService* m_service = nullptr;
    // True only while a navigator is open. A test that closes it itself must clear this, or
    // TearDown would close it a second time.
    bool m_open = false;
    // Empty at the start of each test, so no attribute is matched unless the test names some.
    std::vector<ZEV::UString> m_attrs, m_exps, m_classNames, m_classIds;
};

// Runs each hit alone and compares its whole parent chain, then looks at the fields that only some
// kinds of item carry.
TEST_F(SearchResultItemsTest, EachKindOfHitBecomesItsItemWithItsPathAndParents) {
    m_service->AddRelativeNamePath("Srv", "@DX/srv");   // a library on the server
    struct Case {
        const char* what;
        SearchResultItem hit;
        bool parents;
        int classId;                       // 0: no item
        std::vector<std::string> chain;    // item first
    };
    // The text after the last "|" of an id names the library and the text before the first is the
    // path in it: "Alpha/a2.prt|UID9|Srv" gives "@DX/srv/Alpha/a2.prt". With an itemId the middle
    // part is the path instead, here "0001/A". At level 2 the part a1 gets two parents, while the
    // classification object gets only its library, whose path is the name "Lib". The checks after
    // the loop pick rows 0 and 3 by index, so new rows belong at the end.
    const Case cases[] = {
        {"native relative id",
         Hit({S("id", "Alpha/a1.prt|Lib"), S("path", "Alpha"), S("in", "Lib"), S("type", "Part"), I("type_i", 0),
              I("level", 2), S("descriptiveNameDisplay", "a1"), S("krx", "Alpha/a1.krx"), S("unit", "metric")}),
         true, ZEV::ToolingUI::MemberViewContainerItem::ThisClassId,
         {"a1 <" + Lib("Alpha/a1.prt") + ">", "Alpha <" + Lib("Alpha") + ">", "Lib <" + Lib() + ">"}},
        {"managed object with its item id",
         Hit({S("id", "Alpha|0001/A|Lib"), S("itemId", "0001"), S("in", "Lib"), S("type", "Part"), I("type_i", 0),
              I("level", 1), S("descriptiveNameDisplay", "Bracket")}),
         false, ZEV::ToolingUI::MemberViewContainerItem::ThisClassId, {"Bracket <0001/A>"}},
        {"server uid without item id",
         Hit({S("id", "Alpha/a2.prt|UID9|Srv"), S("itemUID", "UID9"), S("in", "Srv"), S("type", "Part"),
              I("type_i", 0), I("level", 2), S("descriptiveNameDisplay", "a2")}),
         false, ZEV::ToolingUI::MemberViewContainerItem::ThisClassId, {"a2 <@DX/srv/Alpha/a2.prt>"}},
        {"classification object under its library",
         Hit({S("id", "C1/Obj|Lib"), S("in", "Lib"), I("classType", 3), S("type", "Classification Object"),
              I("level", 2), S("descriptiveNameDisplay", "Obj"), S("classifiedName", "Bolt"),
              S("classifiedPathId", "/parts/bolt.prt")}),
         true, ZEV::ToolingUI::MemberViewClassificationItem::ThisClassId,
         {"Obj <" + Lib("C1/Obj") + ">", "Lib <Lib>"}},
        {"no id: the library directory",
         Hit({S("in", "Lib"), S("type", "Folder"), I("type_i", 14), I("level", 0), S("descriptiveNameDisplay", "Lib")}),
         true, ZEV::ToolingUI::MemberViewFolderItem::ThisClassId, {"Lib <" + Lib() + ">"}},
        {"no item kind: a standard part without its wizard",
         Hit({S("id", "Alpha/s.prt|Lib"), S("path", "Alpha"), S("in", "Lib"), S("type", "Standard Part"),
              I("type_i", 11), I("level", 2), S("descriptiveNameDisplay", "s")}),
         true, 0, {}},
    };
    for (const Case& c : cases) {
        const std::vector<MemberViewItem*> items = Make({c.hit}, c.parents);
        // A class id of 0 stands for a hit that makes no item. The loop must go on here, because
        // the lines below read items[0].
        if (!c.classId) {
            EXPECT_TRUE(items.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(1u, items.size()) << c.what;
        MemberViewItem* item = items[0];
        EXPECT_TRUE(item->IsOfClass(c.classId)) << c.what << ": " << item->ClassName();
        EXPECT_EQ(c.chain, Chain(item)) << c.what;
        // The flag is set on the parents made for the hit as well as on the item itself.
        for (MemberViewItem* i = item; i; i = ItemOf(i->GetParent())) EXPECT_EQ(1, i->GetMemberViewItemFlag()) << c.what;
    }

    // What the first hit's item carries beside its path.
    MemberViewItem* a1 = Make({cases[0].hit}, false)[0];
    // The krx field is relative to the library, like the id, and comes back as a full path.
    EXPECT_EQ(Lib("Alpha/a1.krx"), a1->GetKrxFile().str());
    EXPECT_EQ("metric", a1->GetPartUnits().str());
    EXPECT_TRUE(a1->GetStatusFlag() & MemberViewItem::NativeItem);
    // Without the parents switch the item stands alone, although the same hit got two folders in
    // the loop above.
    EXPECT_EQ(nullptr, a1->GetParent());
    // The cast relies on row 3 being the classification object, whose class the loop has checked.
    auto* object = static_cast<ZEV::ToolingUI::MemberViewClassificationItem*>(Make({cases[3].hit}, false)[0]);
    EXPECT_EQ("Bolt", object->GetClassifiedObjectDescriptiveName().str());
    EXPECT_EQ("/parts/bolt.prt", object->GetClassifiedPathId().str());
}

// Builds the same bolt once in each unit and follows it up through classification and catalog to
// the library. The library must be a root of the navigator as well as a name known to the search
// service.
TEST_F(SearchResultItemsTest, StandardPartsGetTheirLibraryCatalogAndClassificationFolders) {
    const std::string mold = (m_dir / "mold").string();
    fs::create_directories(mold);
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Mold Lib", mold));
    OpenNavigator();
    m_service->AddRelativeNamePath("Mold Lib", mold);
    for (const char* unit : {"metric", "inch"}) {
        // The folder for parts in inch is called "english", so the unit text of the hit cannot be
        // used as the folder name directly.
        const std::string unitText = std::string(unit) == "metric" ? "metric" : "english";
        const std::vector<MemberViewItem*> items = Make(
            {Hit({S("id", std::string("m8.prt|M8 Bolt|") + unit + "|Mold Lib"), S("in", "Mold Lib"),
                  S("type", "Standard Part"), I("type_i", 11), I("wizardType", 1), I("toolingLibraryDataType", 3),
                  I("level", 3), S("catalogName", "DME"), S("className", "Bolts"), S("unit", unit),
                  S("descriptiveNameDisplay", "M8 Bolt")})},
            true);
        ASSERT_EQ(1u, items.size()) << unit;
        // For the metric bolt this is mold + "/metric/DME", and its classification folder adds
        // "/Bolts". The part itself stays at mold + "/m8.prt", because its own path comes from the
        // id, which holds no unit folder.
        const std::string catalog = mold + "/" + unitText + "/DME";
        EXPECT_EQ((std::vector<std::string>{"M8 Bolt <" + mold + "/m8.prt>", "Bolts <" + catalog + "/Bolts>",
                                            "DME <" + catalog + ">", "Mold Lib <" + mold + ">"}),
                  Chain(items[0]))
            << unit;
        // Counts down in step with the walk: 3 for the part, 2 for the classification, 1 for the
        // catalog and 0 for the library.
        int nodeType = 3;
        for (MemberViewItem* i = items[0]; i; i = ItemOf(i->GetParent()), --nodeType) {
            ASSERT_TRUE(ZEV::OM::IsSubClass<ZEV::ToolingUI::FormavexStandardMemberViewItem>(i)) << i->ClassName();
            auto* standard = static_cast<ZEV::ToolingUI::FormavexStandardMemberViewItem*>(i);
            EXPECT_EQ(nodeType, standard->GetNodeType());
            EXPECT_EQ(1, standard->GetWizardType());
            // The rule type goes with the wizardType of the hit: 1 gives the mold rule here, and 6
            // gives the die-casting rule in the next test.
            EXPECT_EQ(KRUNAV_ROOT_NODE_MOLD_STANDARD, standard->GetRuleType());
        }
        EXPECT_EQ(3, static_cast<ZEV::ToolingUI::FormavexStandardMemberViewItem*>(items[0])->GetLibraryDataType());
        // The item keeps the unit as the hit wrote it, so "inch" stays "inch" even though its
        // folders lie under "english".
        EXPECT_EQ(unit, items[0]->GetPartUnits().str());
    }
}

// The level says how many folders lie above the hit, and the table shows which folders are left
// out when the hit has no classification.
TEST_F(SearchResultItemsTest, StandardPartHitsOfEachLevelGetTheFoldersOfTheirPlace) {
    // A catalog (level 1), a classification (level 2), a part of a catalog without
    // classifications (level 2) and a part of a classification (level 3), of a
    // die-casting library in either unit.
    const std::string cast = (m_dir / "cast").string();
    fs::create_directories(cast);
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Cast", cast));
    OpenNavigator();
    m_service->AddRelativeNamePath("Cast", cast);
    struct Case {
        const char* id;
        const char* type;
        int fileType, level;
        const char* className;
        const char* unit;
        std::vector<std::string> chain;   // the item first, then its folders
        // Expected node types from the item upwards. A part without a classification gives 3, 1,
        // 0: the 2 is skipped and the others are not renumbered.
        std::vector<int> nodeTypes;
    };
    // Only the folders above a part contain the unit. The catalog and classification hits take
    // their path from the id, so "DME|Cast" gives cast + "/DME" with no unit folder.
    const std::string metric = cast + "/metric/DME";
    const std::string english = cast + "/english/DME";
    // The last row writes its unit as "METRIC" and still gets the "metric" folder, so letter case
    // does not matter when the folder is chosen.
    const Case cases[] = {
        {"DME|Cast", "Folder", 14, 1, "", "metric", {"DME <" + cast + "/DME>", "Cast <" + cast + ">"}, {1, 0}},
        {"DME/Bolts|Cast", "Folder", 14, 2, "Bolts", "inch",
         {"Bolts <" + cast + "/DME/Bolts>", "DME <" + cast + "/DME>", "Cast <" + cast + ">"}, {2, 1, 0}},
        {"m6.prt|M6|inch|Cast", "Standard Part", 11, 2, "", "inch",
         {"M6 <" + cast + "/m6.prt>", "DME <" + english + ">", "Cast <" + cast + ">"}, {3, 1, 0}},
        {"m8.prt|M8|metric|Cast", "Standard Part", 11, 3, "Bolts", "METRIC",
         {"M8 <" + cast + "/m8.prt>", "Bolts <" + metric + "/Bolts>", "DME <" + metric + ">", "Cast <" + cast + ">"},
         {3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        // The display name is the text before the first blank of the expected item: "M6 <...>"
        // gives "M6". Names in this table must therefore contain no blank.
        const std::string name = c.chain[0].substr(0, c.chain[0].find(' '));
        const std::vector<MemberViewItem*> items = Make(
            {Hit({S("id", c.id), S("in", "Cast"), S("type", c.type), I("type_i", c.fileType),
                  I("wizardType", 6), I("toolingLibraryDataType", 46), I("level", c.level), S("catalogName", "DME"),
                  S("className", c.className), S("unit", c.unit), S("descriptiveNameDisplay", name),
                  S("path", c.level == 1 ? "" : "DME")})},
            true);
        ASSERT_EQ(1u, items.size()) << c.id;
        EXPECT_EQ(c.chain, Chain(items[0])) << c.id;
        std::vector<int> nodeTypes;
        for (MemberViewItem* i = items[0]; i; i = ItemOf(i->GetParent())) {
            // Asserted before the cast below, since the calls on standard would be undefined on an
            // item of another class.
            ASSERT_TRUE(ZEV::OM::IsSubClass<ZEV::ToolingUI::FormavexStandardMemberViewItem>(i)) << c.id;
            auto* standard = static_cast<ZEV::ToolingUI::FormavexStandardMemberViewItem*>(i);
            nodeTypes.push_back(standard->GetNodeType());
            EXPECT_EQ(6, standard->GetWizardType()) << c.id;
            EXPECT_EQ(KRUNAV_ROOT_NODE_PRESSURE_DIE_CASTING, standard->GetRuleType()) << c.id;
        }
        EXPECT_EQ(c.nodeTypes, nodeTypes) << c.id;
    }
}

// Covers first how a path is assigned to a library of the tree, then a hit in a library that is
// itself a subfolder of the common UDF root.
TEST_F(SearchResultItemsTest, AHitOfAUserDefinedFeatureLibraryHangsBelowTheCommonRoot) {
    const std::string udf = (m_dir / "udf").string();
    // The Bolts folder has to exist on disk before the navigator lists the children of the root.
    fs::create_directories(udf + "/Bolts");
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("UDF Library", udf));
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Lib", m_lib));
    OpenNavigator();
    TL_tree_list* tree = KRUNAV__get_current_navigator()->AskTree();
    TL_item_s* root = kvtest::TreeItemAt(tree, "UDF Library");
    ASSERT_TRUE(root);
    // The library kind of a path: a library root, or a library of the roots whose
    // children are made for the question when they never were.
    EXPECT_EQ(nullptr, TL_ask_first_child(tree, root, false));
    EXPECT_EQ(2, KRUNAV_ask_library_kind_of_path(ZEV::UString(m_lib)));
    // This question makes the missing children of the root, which is why the tree item has a first
    // child on the next line and had none before. Asking it earlier would spoil the check for an
    // empty root.
    EXPECT_EQ(3, KRUNAV_ask_library_kind_of_path(ZEV::UString(udf + "/Bolts")));
    EXPECT_NE(nullptr, TL_ask_first_child(tree, root, false));
    // The scratch directory contains both libraries but belongs to neither, so it has no kind.
    EXPECT_EQ(0, KRUNAV_ask_library_kind_of_path(ZEV::UString(m_dir.string())));

    // The service knows the subfolder by its own name. The hit is at level 1 and gets Bolts as its
    // library, and the common root is added above that.
    m_service->AddRelativeNamePath("Bolts", udf + "/Bolts");
    const std::vector<MemberViewItem*> items =
        Make({Hit({S("id", "u1.prt|Bolts"), S("in", "Bolts"), S("type", "UDF"), I("type_i", 3), I("level", 1),
                   S("descriptiveNameDisplay", "u1")})},
             true);
    ASSERT_EQ(1u, items.size());
    // The common root has its name as its path, not the directory udf.
    EXPECT_EQ((std::vector<std::string>{"u1 <" + udf + "/Bolts/u1.prt>", "Bolts <" + udf + "/Bolts>",
                                        "UDF Library <UDF Library>"}),
              Chain(items[0]));
    MemberViewItem* library = ItemOf(items[0]->GetParent());
    MemberViewItem* common = ItemOf(library->GetParent());
    EXPECT_EQ(KRUNAV_ROOT_NODE_UDF, library->GetRuleType());
    EXPECT_EQ(KRUNAV_ROOT_NODE_UDF, common->GetRuleType());
    EXPECT_TRUE(common->IsRootItem());
    KRUNAV_close();
    // Tells TearDown that the navigator is already closed.
    m_open = false;
    EXPECT_EQ(0, KRUNAV_ask_library_kind_of_path(ZEV::UString(m_lib)));   // no navigator
}

// Field names carry a prefix for their group and value type, as in solrAttrInt_Count, and the
// title is what follows the underscore. Each group is matched against its own list only.
TEST_F(SearchResultItemsTest, OnlyTheAttributesTheSearchNamedAreMatched) {
    const SearchResultItem hit = Hit({S("id", "p.prt|Lib"), S("in", "Lib"), S("type", "Part"), I("type_i", 0),
                                      S("descriptiveNameDisplay", "p"), S("solrAttrString_Material", "Steel"),
                                      I("solrAttrInt_Count", 4), D("solrAttrDouble_Len", 2.5),
                                      S("solrAttrString_Note", "EmptyAttribute"), D("solrExpDouble_d", 6),
                                      S("classAttrNameString_Finish", "zinc"), I("classAttrIdInt_1001", 7)});
    // Letter case, the quoted form, a title named twice, a title no field has.
    m_attrs = {"material", "\"Count\"", "Material", "NOTE", "len", "absent"};
    // Only the class attribute names get a title to look for. The expression and class id lists
    // stay empty, so those fields of the hit are passed over.
    m_classNames = {"FINISH"};
    MemberViewItem* item = Make({hit}, false)[0];
    std::vector<std::string> attrs;
    for (int i = 0; i < item->GetNumPartAttrTitle(); ++i)
        attrs.push_back(item->GetNthPartAttrTitle(i).str() + "=" + item->GetNthPartAttrValue(i).str());
    // The order is that of the search's list, not of the hit: Note comes before Len although the
    // hit holds them the other way round. The titles are spelled as in the hit, "Material" named
    // twice counts once, and "absent" adds nothing. The value "EmptyAttribute" becomes an empty
    // text, and 2.5 is written with six decimals.
    EXPECT_EQ((std::vector<std::string>{"Material=Steel", "Count=4", "Note=", "Len=2.500000"}), attrs);
    EXPECT_EQ(0, item->GetNumPartExpTitle());   // no expression was named
    ASSERT_EQ(1, item->GetNumClassAttrNameTitle());
    EXPECT_EQ("Finish", item->GetNthClassAttrNameTitle(0).str());
    EXPECT_EQ("zinc", item->GetNthClassAttrNameValue(0).str());
    EXPECT_EQ(0, item->GetNumClassAttrIdTitle());
    EXPECT_EQ(6u, m_attrs.size());   // only read

    // Every attribute: the caller's lists end holding the last hit's names.
    const SearchResultItem other = Hit({S("id", "q.prt|Lib"), S("in", "Lib"), S("type", "Part"), I("type_i", 0),
                                        S("descriptiveNameDisplay", "q"), S("solrAttrString_Colour", "red")});
    // With every attribute asked for, the lists are filled anew for each hit. The first hit names
    // four attributes and the expression d; the second leaves only "Colour" and an empty
    // expression list.
    const std::vector<MemberViewItem*> all = Make({hit, other}, false, true);
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ(4, all[0]->GetNumPartAttrTitle());
    EXPECT_EQ("d", all[0]->GetNthPartExpTitle(0).str());
    EXPECT_EQ("1001", all[0]->GetNthClassAttrIdTitle(0).str());
    EXPECT_EQ("7", all[0]->GetNthClassAttrIdValue(0).str());
    EXPECT_EQ((std::vector<ZEV::UString>{"Colour"}), m_attrs);
    EXPECT_TRUE(m_exps.empty());
    EXPECT_TRUE(m_classNames.empty());
}

// Each row takes one field out of the library while the others stay plain, so a failure points at
// the field concerned.
TEST_F(SearchResultItemsTest, HitsWhosePathsLeaveTheLibraryMakeNothing) {
    struct Case {
        const char* what;
        SearchResultItem hit;
    };
    // The last row has no path that climbs. Its id lies directly in the library, so level 1 would
    // end at Lib, and level 3 asks for two more folders above it.
    const Case cases[] = {
        {"id climbing out", Hit({S("id", "../../outside/evil.prt|Lib"), S("path", "Alpha"), S("in", "Lib"),
                                 S("type", "Part"), I("type_i", 0), I("level", 2)})},
        {"absolute id elsewhere", Hit({S("id", "/etc/passwd|Lib"), S("in", "Lib"), S("type", "Part"), I("type_i", 0),
                                       I("level", 1)})},
        {"description file", Hit({S("id", "a.prt|Lib"), S("krx", "../x.krx"), S("in", "Lib"), S("type", "Part"),
                                  I("type_i", 0), I("level", 1)})},
        {"image file", Hit({S("id", "a.prt|Lib"), S("imageFile", "../../i.bmp"), S("in", "Lib"), S("type", "Part"),
                            I("type_i", 0), I("level", 1)})},
        {"parent path", Hit({S("id", "a.prt|Lib"), S("path", "../.."), S("in", "Lib"), S("type", "Part"),
                             I("type_i", 0), I("level", 1)})},
        {"parent folders above the library", Hit({S("id", "a.prt|Lib"), S("in", "Lib"), S("type", "Part"),
                                                  I("type_i", 0), I("level", 3)})},
    };
    // Must come before the first count, or the objects the host makes only once would be counted
    // against the first row.
    WarmUp();
    for (const Case& c : cases) {
        const std::size_t before = kvhost::om::LiveObjectCount();
        // Parents are asked for, because the rows on the parent path and on the level concern the
        // folders above the item.
        EXPECT_TRUE(Make({c.hit}, true).empty()) << c.what;
        EXPECT_EQ(before, kvhost::om::LiveObjectCount()) << c.what;
        // Taken in each round, so a row cannot pass on the message of the row before it.
        const std::string log = kvhost::log::TakeNewLines();
        EXPECT_NE(std::string::npos, log.find("Reuse Library: index hit \"")) << c.what << ": " << log;
        EXPECT_NE(std::string::npos, log.find("lies outside library \"Lib\"; skipped")) << c.what;
    }
    // Inside, with "." and ".." that stay in: the plain path.
    const std::vector<MemberViewItem*> kept = Make(
        {Hit({S("id", "Alpha/./x/../a.prt|Lib"), S("in", "Lib"), S("type", "Part"), I("type_i", 0), I("level", 2)})},
        false);
    ASSERT_EQ(1u, kept.size());
    // The "." is dropped and "x/.." cancels out, which leaves Alpha/a.prt. The check applies to
    // the resolved path, so an id may contain ".." as long as it ends inside the library.
    EXPECT_EQ(Lib("Alpha/a.prt"), kept[0]->GetPathId().str());
}

// Compares the number of live objects before and after, first for a hit that makes nothing and
// then for one that makes an item and its library.
TEST_F(SearchResultItemsTest, AHitLeavesNoObjectsBehindBeyondItsItem) {
    WarmUp();
    // Folders made for a hit that then makes no item go again.
    std::size_t before = kvhost::om::LiveObjectCount();
    // The hit has no wizardType and so makes no item, but at level 2 with parents asked for it
    // still needs folders on the way.
    EXPECT_TRUE(Make({Hit({S("id", "Alpha/s.prt|Lib"), S("in", "Lib"), S("type", "Standard Part"), I("type_i", 11),
                           I("level", 2)})},
                     true)
                    .empty());
    EXPECT_EQ(before, kvhost::om::LiveObjectCount());

    // A part storing two reusable objects: the hit is one item, the other is not left.
    kvtest::WriteFile(fs::path(Lib("t.prt")),
                      R"j({"kvhostPart": 1, "units": "mm", "attributes": {}, "features": [
                           {"name": "HOLE(2)", "type": "HOLE"}, {"name": "POCKET(5)", "type": "POCKET"}],
                          "reusableObjects": [{"group": "g1", "name": "Hole", "objects": ["HOLE(2)"]},
                                              {"group": "g2", "name": "Pocket", "objects": ["POCKET(5)"]}]})j");
    {
        // The records the host keeps of a part once read are not the hit's.
        int n = 0;
        Object** made = nullptr;
        // Reads the part once ahead of the count, so the records the host then keeps are already
        // included in it. Both reusable objects come back although the name "Hole" is given.
        KRUNAV_create_object_item(nullptr, "Hole", Lib("t.prt").c_str(), "", KRUNAV_FILE_TYPE_REUSABLE_OBJECT, &n,
                                  &made);
        ASSERT_EQ(2, n);
        for (int i = 0; i < n; ++i) ZEV::OM::OM_delete_object(made[i]);
        // The array is released separately from the objects in it, which were deleted one by one
        // above.
        SM_free(made);
    }
    // Taken again here, since the read above may have raised the number of live objects.
    before = kvhost::om::LiveObjectCount();
    const std::vector<MemberViewItem*> items =
        Make({Hit({S("id", "t.prt|Lib"), S("in", "Lib"), S("type", "Reusable Object"), I("type_i", 6), I("level", 1),
                   S("descriptiveNameDisplay", "Hole")})},
             true);
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ("Hole", items[0]->GetDescriptiveName().str());
    // The library must be fetched before the item is deleted, because afterwards there is no item
    // left to ask for its parent.
    MemberViewItem* library = ItemOf(items[0]->GetParent());
    ASSERT_TRUE(library);
    ZEV::OM::OM_delete_object(items[0]);
    // Deleting the item does not delete its parent, so the library needs its own call for the
    // count to return to its start. A leftover "Pocket" object would show up as a difference of
    // one.
    ZEV::OM::OM_delete_object(library);
    EXPECT_EQ(before, kvhost::om::LiveObjectCount());
}

// A new folder item is not marked as root, so the mark alone separates the first two checks. Null
// is a permitted argument and gives false.
TEST_F(SearchResultItemsTest, OnlyAMemberItemMarkedAsRootIsARootLevelNode) {
    MemberViewItem* root = ZEV::ToolingUI::MemberViewFolderItemFactory::Create(NULL_TAG);
    root->SetIsRootItem(true);
    MemberViewItem* folder = ZEV::ToolingUI::MemberViewFolderItemFactory::Create(NULL_TAG);
    EXPECT_TRUE(KRUNAV_is_root_level_node(root));
    EXPECT_FALSE(KRUNAV_is_root_level_node(folder));
    EXPECT_FALSE(KRUNAV_is_root_level_node(nullptr));
    EXPECT_FALSE(KRUNAV_is_root_level_node(ZEV::ToolingUI::MemberViewAppFactory::Create(nullptr)));
}

TEST_F(SearchResultItemsTest, ParentDirectoryAndLastComponentInBothModes) {
    struct Case {
        bool managed;
        const char* path;
        const char* parent;
        const char* last;
    };
    // In native mode a trailing slash is ignored, both kinds of slash separate, and a name without
    // any is its own parent and last part. In managed mode the colon separates, and the two
    // functions cut at different places: for "@DX:Lib:Alpha" the parent ends before the last
    // colon, while the last component starts after the first.
    const Case cases[] = {
        {false, "/lib/a/b.prt", "/lib/a", "b.prt"},
        {false, "/lib/a/", "/lib", "a"},
        {false, "C:\\lib\\a", "C:\\lib", "a"},
        {false, "name", "name", "name"},
        {false, "", "", ""},
        {true, "@DX:Lib:Alpha", "@DX:Lib", "Lib:Alpha"},
        {true, "Lib", "Lib", "Lib"},
    };
    for (const Case& c : cases) {
        // The mode is a setting of the whole host, so each row sets its own before asking.
        kvhost::settings::SetManagedMode(c.managed);
        EXPECT_EQ(c.parent, KRUNAV_get_parent_dir_of_library_path(ZEV::UString(c.path)).str()) << c.path;
        EXPECT_EQ(c.last, KRUNAV_ask_last_path_component(ZEV::UString(c.path)).str()) << c.path;
    }
    // Puts the host back into native mode after the managed rows.
    kvhost::settings::SetManagedMode(false);
    EXPECT_EQ(14, KRUNAV_file_type_from_index_type("Folder"));
    // Index types are matched with their letter case, and -1 means the type is unknown.
    EXPECT_EQ(-1, KRUNAV_file_type_from_index_type("folder"));
}

}  // namespace
