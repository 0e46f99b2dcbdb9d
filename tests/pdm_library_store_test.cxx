// The server's library management over the store: libraries, hierarchies and node
// trees as loaded with their derived counts, one live object per id whose weak
// references expire when another user removes it, fixtures loaded whole or not at
// all, element removal and publishing with their codes, server folders by path
// with their datasets, and the two- and three-button question.
#include "support/files.hxx"
#include "support/reset.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/library.hxx>
#include <kvhost/model/pdmstore.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ZEV::UString;
using Service = ZEV::DataManagement::Services::ILibraryManagementService;

// The names and counts expected below, such as LIB1 with two hierarchies, come from this example,
// so editing it changes what these tests must expect.
std::string Example() { return std::string(KVHOST_SOURCE_DIR) + "/examples/pdmlib/lib.json"; }

// Each test starts in managed mode with the example loaded. The helpers walk down the tree, from
// Library to Hierarchies to Top to Elements, each asking the service anew, so their results show
// the store's present state and not an earlier answer.
class PdmLibraryStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::ResetHostAndSystem();
        // The library service exists only in managed mode. Without this line Lbr would answer null
        // and the helpers would call through it.
        RTENV_set_kvmanager_active(true);
        m_dir = kvtest::MakeScratchDir("pdm_library_store");
        std::string error;
        ASSERT_TRUE(kvhost::pdmstore::LoadFixture(Example(), &error)) << error;
    }
    void TearDown() override {
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }
    // Answers an empty string when the fixture was loaded, otherwise the error text without the
    // file name.
    std::string Load(const std::string& text) {
        // Numbers the files so that a second Load in one test does not overwrite the first
        // fixture.
        static int serial = 0;
        const fs::path file = m_dir / ("fixture" + std::to_string(++serial) + ".json");
        kvtest::WriteFile(file, text);
        std::string error;
        // The message begins with the file path and two separator characters. Cutting them off
        // leaves a text such as "libraries[1].id: missing", which does not depend on the scratch
        // folder.
        return kvhost::pdmstore::LoadFixture(file.string(), &error) ? std::string() : error.substr(file.string().size() + 2);
    }
    static Service* Lbr() { return ZEV::DataManagement::Services::ServiceFactory::GetLibraryManagementService(); }
    static Service::Library Library(const char* id) {
        std::vector<Service::Library> all;
        Lbr()->FindLibraries("mdl0model_id", id, all);
        // An unknown id gives null, which the tests use to show that a library does not exist.
        return all.empty() ? nullptr : all.front();
    }
    static std::vector<Service::Hierarchy> Hierarchies(const char* library) {
        std::vector<Service::Hierarchy> out;
        Lbr()->GetHierarchies(Library(library), out);
        return out;
    }
    static std::vector<Service::Node> Top(const Service::Hierarchy& h) {
        std::vector<Service::Node> out;
        Lbr()->GetTopNodes(h, out);
        return out;
    }
    static std::vector<Service::Element> Elements(const Service::Node& n) {
        std::vector<Service::Element> out;
        Lbr()->GetElements(n, out);
        return out;
    }
    fs::path m_dir;
};

TEST_F(PdmLibraryStoreTest, TheTreeAsLoadedWithKindsAndCountsFromTheRows) {
    ASSERT_NE(nullptr, Lbr());
    std::vector<Service::Library> all;
    Lbr()->FindLibraries("mdl0model_id", "*", all);
    ASSERT_EQ(1u, all.size());
    EXPECT_EQ("Company parts", all[0]->GetDescription().str());
    std::vector<Service::Library> none;
    // The search pattern is the same as before, but with "name" as the attribute it finds nothing,
    // not even with "*".
    Lbr()->FindLibraries("name", "*", none);
    EXPECT_TRUE(none.empty());

    const auto hierarchies = Hierarchies("LIB1");
    ASSERT_EQ(2u, hierarchies.size());
    EXPECT_EQ("Main", hierarchies[0]->GetName().str());
    EXPECT_EQ("H-ALT", hierarchies[1]->GetId().str());
    const auto nodes = Top(hierarchies[0]);
    struct Row {
        const char* name;
        const char* classId;
        bool abstract;
        int children, instances;
    };
    // The counts must agree with the rows beneath each node: Bolts has 3 instances and Elements
    // returns 3 for it, Washer stock has 2 and returns 2. The order of the rows is checked too.
    const Row expected[] = {{"Bolts", "", false, 1, 3}, {"Standard", "LC-STD", true, 1, 0}, {"Washer stock", "LC-WSH", false, 0, 2}};
    ASSERT_EQ(3u, nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(expected[i].name, nodes[i]->GetName().str());
        EXPECT_EQ(expected[i].classId, nodes[i]->GetReferencedClassId().str());
        EXPECT_EQ(expected[i].abstract, nodes[i]->IsClassAbstract());
        EXPECT_EQ(expected[i].children, nodes[i]->GetChildCount());
        EXPECT_EQ(expected[i].instances, nodes[i]->GetInstanceCount());
    }
    const auto elements = Elements(nodes[0]);
    ASSERT_EQ(3u, elements.size());
    EXPECT_EQ("I-B8", elements[0]->GetReferencedObject().Uid());
    // The example's three elements cover three cases: an object without classification, where the
    // pointer itself is null, an object classified by CO-B10, and an element with no object at
    // all. The last is still listed and counted.
    EXPECT_EQ(nullptr, elements[0]->GetClassificationObjectId());
    ASSERT_NE(nullptr, elements[1]->GetClassificationObjectId());
    EXPECT_EQ("CO-B10", elements[1]->GetClassificationObjectId()->str());
    EXPECT_TRUE(elements[2]->GetReferencedObject().IsNull());
    const auto layouts = Elements(nodes[2]);
    ASSERT_EQ(2u, layouts.size());
    EXPECT_EQ(75, KVMGR_ask_object_class_type(layouts[0]->GetReferencedObject()));
    EXPECT_EQ(57, KVMGR_ask_object_class_type(layouts[1]->GetReferencedObject()));
    EXPECT_EQ(116, KVMGR_ask_object_class_type(elements[0]->GetReferencedObject()));
    EXPECT_EQ(117, KVMGR_ask_object_class_type(ZEV::DataManagement::DatabaseIdentifier("R-B8A")));
    // A null reference answers type 0.
    EXPECT_EQ(0, KVMGR_ask_object_class_type(elements[2]->GetReferencedObject()));

    // Outside managed mode the host has no such service.
    RTENV_set_kvmanager_active(false);
    EXPECT_EQ(nullptr, Lbr());
}

TEST_F(PdmLibraryStoreTest, OneLiveObjectPerIdWhoseWeakReferencesExpireWhenRemoved) {
    // main and bolts are strong references and stay held across the removal; everything else below
    // is watched through weak references only.
    auto main = Hierarchies("LIB1")[0];
    auto bolts = Top(main)[0];
    // Compares addresses, not ids: asking twice must give the same object.
    EXPECT_EQ(bolts.get(), Top(main)[0].get());
    std::weak_ptr<ZEV::DataManagement::Model::LibraryManagement::ILbrHierarchy> weakMain = main;
    std::weak_ptr<ZEV::DataManagement::Model::LibraryManagement::ILbrHierarchyNode> weakBolts = bolts;
    std::weak_ptr<ZEV::DataManagement::Model::LibraryManagement::ILbrLibraryElement> weakElement = Elements(bolts)[0];
    std::weak_ptr<ZEV::DataManagement::Model::LibraryManagement::ILbrLibrary> weakLibrary = Library("LIB1");
    // The vector that delivered this element is already gone, so the element is alive only because
    // the store holds it.
    EXPECT_FALSE(weakElement.expired());

    EXPECT_FALSE(kvhost::pdmlib::Remove("NO-SUCH-ID"));
    ASSERT_TRUE(kvhost::pdmlib::Remove("H-MAIN"));
    // Only what a caller still holds lives on.
    EXPECT_TRUE(weakElement.expired());
    EXPECT_FALSE(weakBolts.expired());
    // Nothing of the hierarchy is left in the store; the library stays.
    EXPECT_TRUE(Top(main).empty());
    // The held objects are still usable after the removal, but they answer from the store and so
    // return empty lists.
    EXPECT_TRUE(Elements(bolts).empty());
    ASSERT_EQ(1u, Hierarchies("LIB1").size());
    EXPECT_FALSE(weakLibrary.expired());
    // These were the last strong references. If either object survived the resets, something else
    // would still be keeping a removed object alive.
    main.reset();
    bolts.reset();
    EXPECT_TRUE(weakMain.expired());
    EXPECT_TRUE(weakBolts.expired());
    EXPECT_FALSE(kvhost::pdmlib::Remove("E-B8"));

    // The removal is kept for the next run.
    kvhost::pdmstore::Reset();
    // The reset drops the live objects but not the stored rows. This must be asked before the next
    // Hierarchies call, which creates objects again.
    EXPECT_EQ(0u, kvhost::pdmlib::LiveObjects());
    ASSERT_EQ(1u, Hierarchies("LIB1").size());
    EXPECT_EQ("Alternate", Hierarchies("LIB1")[0]->GetName().str());
}

TEST_F(PdmLibraryStoreTest, AFixtureTheStoreRefusesNamesItsMemberAndChangesNothing) {
    // Watches the live object itself, because a failed load must not even replace it by an equal
    // one.
    std::weak_ptr<ZEV::DataManagement::Model::LibraryManagement::ILbrHierarchy> weakMain = Hierarchies("LIB1")[0];
    struct Case {
        const char* fixture;
        // Null means that the message is only searched for its fixed part, because the rest of it
        // can vary with the file.
        const char* error;
    };
    // Most first replace LIB1 by an empty library: a load that fails must roll that back.
    const Case cases[] = {
        {R"({"libraries": [{"id": "L2", "hierarchies": [{"id": "N-BOLTS"}]}]})",
         "libraries[0].hierarchies[0].id: already the id of another library object: N-BOLTS"},
        {R"({"libraries": [{"id": "LIB1"}, {"id": "L2", "hierarchies": [{"id": "H2", "nodes": [{"id": "X", "class": "NONE"}]}]}]})",
         "libraries[1].hierarchies[0].nodes[0].class: no class NONE"},
        {R"({"libraries": [{"id": "LIB1"}, {"id": "L2", "hierarchies": [{"id": "H2", "nodes": [{"id": "X", "elements": [{"id": "E", "object": "I-NONE"}]}]}]}]})",
         "libraries[1].hierarchies[0].nodes[0].elements[0].object: no item or revision I-NONE"},
        {R"({"libraries": [{"id": "LIB1"}, {"id": "L2", "hierarchies": [{"id": "H2"}, {"id": "H2"}]}]})",
         "libraries[1].hierarchies[1].id: used twice: H2"},
        {R"({"libraries": [{"id": "LIB1"}, {"description": "no id"}]})", "libraries[1].id: missing"},
        {R"({"libraries": [{"id": "LIB1"}, {"id": "L2", "owner": "me"}]})", "libraries[1].owner: unknown member"},
        {R"({"libraries": [{"id": "LIB1"}], "folders": [{"path": "DravolithLibrary"}]})",
         "folders[0].path: not a folder path (\":NAME\")"},
        {R"({"libraries": [{"id": "LIB1"}], "folders": [{"path": ":F", "datasets": [{"name": "D", "file": "missing.json"}]}]})",
         nullptr},
    };
    // The first case leaves LIB1 in place because it needs N-BOLTS, a node of that library, to
    // still exist when the same id is used for a hierarchy. The other cases fail after LIB1 has
    // been named as an empty library.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string error = Load(c.fixture);
        if (c.error) EXPECT_EQ(c.error, error);
        else EXPECT_NE(std::string::npos, error.find("folders[0].datasets[0].file: cannot read")) << error;
        // A rollback that missed the emptied LIB1 would give 0 here instead of 2, and one that
        // missed the new library would leave L2 to be found.
        EXPECT_EQ(2u, Hierarchies("LIB1").size());
        EXPECT_EQ(nullptr, Library("L2"));
        EXPECT_FALSE(weakMain.expired());
    }
    // A library loaded again is replaced with everything it held.
    EXPECT_EQ("", Load(R"({"libraries": [{"id": "LIB1", "description": "New", "hierarchies": [{"id": "H-NEW", "name": "New"}]}]})"));
    // LIB1 had two hierarchies and the new fixture names one, so 1 shows replacement; merging
    // would give 3.
    ASSERT_EQ(1u, Hierarchies("LIB1").size());
    EXPECT_EQ("New", Library("LIB1")->GetDescription().str());
    // The old node went with its library, so its id is no longer known.
    EXPECT_FALSE(kvhost::pdmlib::Remove("N-BOLTS"));
}

TEST_F(PdmLibraryStoreTest, RemovingElementsAnswersCodesAndTakesClassificationObjectsOnlyWhenAsked) {
    const auto nodes = Top(Hierarchies("LIB1")[0]);
    // A copy of the list taken before any removal. bolts[1] is the element classified by CO-B10.
    const auto bolts = Elements(nodes[0]);
    auto* classification = ZEV::DataManagement::Services::ServiceFactory::GetClassificationService();
    ASSERT_EQ(1u, classification->FindObjectsByIdentifier("CO-B10").size());

    // Elements of another node: nothing is removed.
    EXPECT_EQ(LBR_ERROR_NOT_ON_NODE, Lbr()->RemoveElements(nodes[2], {bolts[0]}, false, true));
    EXPECT_EQ(LBR_ERROR_NO_NODE, Lbr()->RemoveElements(nullptr, {bolts[0]}, false, true));
    // The injected code is answered by one call, which then removes nothing. The next removal
    // works normally, so no clean-up is needed.
    kvhost::pdmlib::InjectCode("remove", 941222);
    EXPECT_EQ(941222, Lbr()->RemoveElements(nodes[0], {bolts[0]}, false, true));
    EXPECT_EQ(3u, Elements(nodes[0]).size());

    EXPECT_EQ(0, Lbr()->RemoveElements(nodes[0], {bolts[1]}, false, true));
    // The third argument was false, so the classification object outlives the element that
    // referred to it.
    EXPECT_EQ(1u, classification->FindObjectsByIdentifier("CO-B10").size());
    EXPECT_EQ(2u, Elements(nodes[0]).size());
    // The node is fetched again and its count follows the rows: 3 less 1 is 2.
    EXPECT_EQ(2, Top(Hierarchies("LIB1")[0])[0]->GetInstanceCount());

    ASSERT_EQ("", Load(R"({"libraries": [{"id": "L2", "hierarchies": [{"id": "H2", "nodes": [{"id": "N2",
        "elements": [{"id": "E2", "name": "Bolt", "object": "I-B10", "classification": "CO-B10"}]}]}]}]})"));
    // The example's own element for CO-B10 is already removed, so the new library supplies another
    // one that refers to the same classification object.
    std::vector<Service::Hierarchy> h2;
    Lbr()->GetHierarchies(Library("L2"), h2);
    const auto n2 = Top(h2[0])[0];
    // With the third argument true the classification object is removed together with the element.
    EXPECT_EQ(0, Lbr()->RemoveElements(n2, Elements(n2), true, true));
    EXPECT_TRUE(classification->FindObjectsByIdentifier("CO-B10").empty());
    EXPECT_STREQ("The library element is not on this hierarchy node.", ERROR_decode(LBR_ERROR_NOT_ON_NODE).c_str());
}

TEST_F(PdmLibraryStoreTest, PublishingAddsAnElementNamedByTheItemAndRecordsTheCall) {
    const auto bolts = Top(Hierarchies("LIB1")[0])[0];
    Service::Element made;
    EXPECT_EQ(0, Lbr()->Publish(bolts, ZEV::DataManagement::DatabaseIdentifier("I-B10"), {}, "d", "LC-WSH", true,
                                {{UString("2001"), {UString("12")}}}, &made));
    ASSERT_NE(nullptr, made);
    // The name is taken from the item I-B10; the "d" passed to the call does not become the name.
    EXPECT_EQ("Bolt M10", made->GetName().str());
    EXPECT_EQ(4u, Elements(bolts).size());
    // The new element is appended at the end, and the object handed back is the same one the list
    // returns.
    EXPECT_EQ(made.get(), Elements(bolts).back().get());
    EXPECT_EQ(LBR_ERROR_NO_OBJECT, Lbr()->Publish(bolts, ZEV::DataManagement::DatabaseIdentifier("I-NONE"), {}, {}, {},
                                                  false, {}, &made));
    // made still held the element from the first call, so null shows that a refused publish clears
    // the result.
    EXPECT_EQ(nullptr, made);
    kvhost::pdmlib::InjectCode("publish", 5);
    EXPECT_EQ(5, Lbr()->Publish(bolts, ZEV::DataManagement::DatabaseIdentifier("I-B8"), "x", {}, {}, false, {}, nullptr));
    const auto calls = kvhost::pdmlib::PublishCalls();
    // Refused calls are recorded too: one success, one unknown object and one injected code make
    // three.
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ("N-BOLTS", calls[0].nodeId);
    EXPECT_EQ("LC-WSH", calls[0].classId);
    EXPECT_TRUE(calls[0].classify);
    EXPECT_EQ(1u, calls[0].values);
    // Of the three calls only the first added an element, 3 plus 1.
    EXPECT_EQ(4u, Elements(bolts).size());
}

TEST_F(PdmLibraryStoreTest, ServerFoldersByPathKeepTheirDatasets) {
    const std::string folder = kvhost::pdmlib::FolderUid(":DravolithLibrary");
    ASSERT_FALSE(folder.empty());
    // An unknown folder path gives an empty id, not an error.
    EXPECT_EQ("", kvhost::pdmlib::FolderUid(":Elsewhere"));
    const auto datasets = kvhost::pdmlib::FolderDatasets(folder);
    ASSERT_EQ(1u, datasets.size());
    EXPECT_EQ("CloudDxItems.json", datasets[0].fileName);
    // The dataset is chosen by name and type together, and the path of the written file comes
    // back. Asking for the same name as "Binary" finds nothing and gives an empty path.
    const std::string exported = kvhost::pdmlib::ExportFolderDataset(folder, "CloudDxItems", "Text", m_dir.string());
    EXPECT_EQ(kvtest::ReadFile(exported), R"({"imports":[]})");
    EXPECT_EQ("", kvhost::pdmlib::ExportFolderDataset(folder, "CloudDxItems", "Binary", m_dir.string()));

    const fs::path local = m_dir / "new.json";
    kvtest::WriteFile(local, R"({"imports":[{"designRevUrn":"u","dxId":"d"}]})");
    // The folder already has a dataset of this name and type, so storing replaces it; the count
    // after the reset is still 1.
    ASSERT_TRUE(kvhost::pdmlib::StoreFolderDataset(folder, "CloudDxItems", "CloudDxItems.json", local.string(), "Text"));
    // An unknown folder and an unreadable local file are both refused, and neither may leave a
    // dataset X behind.
    EXPECT_FALSE(kvhost::pdmlib::StoreFolderDataset("folder:none", "X", "x", local.string(), "Text"));
    EXPECT_FALSE(kvhost::pdmlib::StoreFolderDataset(folder, "X", "x", (m_dir / "missing").string(), "Text"));
    // Drops what is held in memory, so the datasets read next must come from what was stored.
    kvhost::pdmstore::Reset();
    const auto kept = kvhost::pdmlib::FolderDatasets(folder);
    ASSERT_EQ(1u, kept.size());
    EXPECT_EQ(R"({"imports":[{"designRevUrn":"u","dxId":"d"}]})", std::string(kept[0].bytes.begin(), kept[0].bytes.end()));
}

TEST_F(PdmLibraryStoreTest, NullEntriesCanBeInjectedIntoTheListsAnswered) {
    // The null is put in front of the next list only: 2 hierarchies become 3 entries, and the
    // following call answers 2 again.
    kvhost::pdmlib::InjectNullEntry("hierarchies");
    const auto hierarchies = Hierarchies("LIB1");
    ASSERT_EQ(3u, hierarchies.size());
    EXPECT_EQ(nullptr, hierarchies[0]);
    EXPECT_EQ(2u, Hierarchies("LIB1").size());
    // Both calls above are counted, including the one that carried the injected entry.
    EXPECT_EQ(2, kvhost::pdmlib::Calls("hierarchies"));
}

TEST_F(PdmLibraryStoreTest, ManyIdentifiersAreLookedUpInOneCallInTheOrderGiven) {
    auto* classification = ZEV::DataManagement::Services::ServiceFactory::GetClassificationService();
    // The example already has one CO-B10, so this load makes it two. The other identifier holds a
    // quote and comment marks and must be matched as plain text, not end a quoted value in a
    // query.
    ASSERT_EQ("", Load(R"({"objects": [{"identifier": "CO-B10", "class": "LC-WSH"}, {"identifier": "X'); --", "class": "LC-WSH"}]})"));
    // Taken after the load and just before the lookup, so the difference covers that lookup alone:
    // one call for three identifiers.
    const int calls = kvhost::pdmstore::Calls("identifiers");
    const auto found = classification->FindObjectsByIdentifiers({"NONE", "X'); --", "CO-B10"});
    EXPECT_EQ(calls + 1, kvhost::pdmstore::Calls("identifiers"));
    ASSERT_EQ(3u, found.size());
    // An identifier without a match keeps its place as an empty list, so each result can be paired
    // with its identifier by index.
    EXPECT_TRUE(found[0].empty());
    ASSERT_EQ(1u, found[1].size());
    ASSERT_EQ(2u, found[2].size());   // identifiers are not unique
    EXPECT_EQ("10", found[2][0]->GetAttributeValues().at(2001).str());
    // The attribute value can be read although the object does not count as fully loaded.
    EXPECT_FALSE(found[2][0]->IsFullyLoaded());
    EXPECT_TRUE(classification->FindObjectsByIdentifiers({}).empty());
}

// Runs without the fixture, so it resets the host itself before and after.
TEST(PdmLibraryQuestion, TwoAndThreeButtonAnswers) {
    kvtest::ResetHostAndSystem();
    struct Case {
        std::vector<std::string> buttons;
        const char* answer;   // null: unanswered
        int code;
    };
    const std::vector<std::string> two = {"&Yes", "&No"}, three = {"&Yes", "&No", "&Cancel"};
    // The code for "no" depends on the number of buttons: -3 with two, but -1 with three, where -3
    // belongs to cancel. Answers match a label whatever the letter case and with or without "&".
    // An answer that fits no button, or none at all, gives -3.
    const Case cases[] = {{two, "yes", -2}, {two, "no", -3}, {two, nullptr, -3},     {three, "yes", -2},
                          {three, "No", -1}, {three, "&cancel", -3}, {three, "maybe", -3}, {three, nullptr, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer ? c.answer : "(none)") + " of " + std::to_string(c.buttons.size()));
        // Each queued answer must be used up by its own call; a "yes" left over from the first
        // case would turn the second into -2.
        if (c.answer) kvhost::user::QueueAnswer("K", c.answer);
        EXPECT_EQ(c.code, UCM_show_message_with_buttons("K", "Confirm Delete", "Sure?", c.buttons));
    }
    kvtest::ResetHostAndSystem();
}

}  // namespace
