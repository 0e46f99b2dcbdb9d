// The stand-in server's store: fixtures loaded whole or not at all, counts derived
// from the rows through moves and deletions, text kept as written, a file that is
// not ours left alone, the store kept across openings, and named class files
// brought into a folder per class under their base names only.
#include "support/files.hxx"
#include "support/reset.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/model/pdmstore.hxx>
#include <kvhost/reuse/navservice.hxx>
#include <kvhost/search/client.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using ZEV::UString;
using namespace ZEV::Classification;

// The numbers the tests expect come from these rows: TOP has 2 subclasses and 0 objects of its
// own, A has 0 and 2, B has 0 and 1, so a row added here changes expectations throughout the
// suite. Two objects share the identifier X and only the first has a "classifies" value. The files
// of A include one above the fixture's folder and one in a subfolder, and two of the names differ
// only in case.
constexpr const char* kBase = R"({
  "classes": [
    {"id": "TOP", "name": "Top", "type": 0, "parent": ""},
    {"id": "A", "name": "Alpha", "type": 2, "parent": "TOP", "attributes": [1],
     "files": [{"name": "icon", "value": "icon.png"}, {"name": "image", "value": "../up.png"},
               {"name": "Image", "value": "sub/in.png"}]},
    {"id": "B", "name": "Beta", "type": 2, "parent": "TOP", "unitBase": 2}
  ],
  "attributes": [{"id": 1, "shortName": "Size", "metric": {"format": 2}}],
  "objects": [
    {"identifier": "X", "class": "A", "classifies": "I1", "values": {"1": "5"}},
    {"identifier": "X", "class": "A"},
    {"identifier": "Y", "class": "B"}
  ]
})";

// SetUp gives each test a reset host, managed mode switched on, a scratch folder and the kBase
// rows already loaded. Tests then go through the service, and use Load and Counts to see what a
// further fixture did to the store.
class PdmStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::ResetHostAndSystem();
        // Without managed mode there is no classification service, as the end of
        // SearchHitsFindTheClassesAboveThem shows, so this comes before anything that calls
        // Service().
        RTENV_set_kvmanager_active(true);
        m_dir = kvtest::MakeScratchDir("pdm_store");
        // Fixtures are read from f/; a file above it is there too.
        kvtest::WriteFile(m_dir / "f/icon.png", "PNG-A");
        // kBase names this file as "../up.png", relative to f/. The three files must exist before
        // the load, because a fixture whose file cannot be read is refused.
        kvtest::WriteFile(m_dir / "up.png", "UP");
        kvtest::WriteFile(m_dir / "f/sub/in.png", "IN");
        ASSERT_TRUE(Load(kBase).empty());
        // Drops the lines logged during set-up, so that a test searching the log finds only what
        // it caused itself.
        kvhost::log::TakeNewLines();
    }
    void TearDown() override {
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }
    // The error of loading the text as a fixture; empty when it loaded.
    std::string Load(const std::string& text) {
        // Runs on through the tests of one process, so a second Load in the same test gets a file
        // name of its own instead of overwriting the first fixture.
        static int serial = 0;
        const fs::path file = m_dir / "f" / ("fixture" + std::to_string(++serial) + ".json");
        kvtest::WriteFile(file, text);
        std::string error;
        return kvhost::pdmstore::LoadFixture(file.string(), &error) ? std::string() : error;
    }
    // Looked up anew on each call and never kept, because the answer changes with the host's
    // state: it is null when the store is refused.
    static ZEV::DataManagement::Services::IClassificationService* Service() {
        return ZEV::DataManagement::Services::ServiceFactory::GetClassificationService();
    }
    // Gives {subclasses, objects}, fetching the class again each time so that the numbers are
    // current. A class that does not exist gives {-1, -1}, which cannot be mistaken for an empty
    // class, {0, 0}.
    static std::pair<int, int> Counts(const char* id) {
        auto cls = Service()->GetClass(UString(id));
        return cls ? std::make_pair(cls->GetNumberOfSubClasses(), cls->GetNumberOfObjects()) : std::make_pair(-1, -1);
    }
    fs::path m_dir;
};

TEST_F(PdmStoreTest, ClassesAndObjectsAsLoadedWithCountsFromTheRows) {
    auto top = Service()->GetSubClasses(UString("TOP"));
    ASSERT_EQ(2u, top.size());
    EXPECT_EQ("Alpha", top[0]->GetName().str());
    EXPECT_EQ("Beta", top[1]->GetName().str());
    EXPECT_EQ(2, top[1]->GetUnitBase());
    // Objects are counted for their own class only: TOP shows 0 although the classes below it hold
    // three.
    EXPECT_EQ((std::pair<int, int>{2, 0}), Counts("TOP"));
    EXPECT_EQ((std::pair<int, int>{0, 2}), Counts("A"));
    ObjectList a = Service()->GetObjectsOfClass(UString("A"));
    ASSERT_EQ(2u, a.size());
    ASSERT_NE(nullptr, a[0]->GetClassifiedDatabaseId());
    EXPECT_EQ("I1", a[0]->GetClassifiedDatabaseId()->str());
    // The second X row has no "classifies" member, and that reads back as a null pointer, not as
    // an empty string.
    EXPECT_EQ(nullptr, a[1]->GetClassifiedDatabaseId());
    EXPECT_EQ(2u, Service()->FindObjectsByIdentifier(UString("X")).size());   // identifiers are not unique

    // A move (-600) and a deletion change the counts of both classes.
    a[0]->SetPropertyValues({Service()->MakePropertyValue(kMoveToClassAttribute, UString("B"), UString()),
                             Service()->MakePropertyValue(1, UString("9"), UString())});
    // One save carries both the move and a new value for attribute 1. A goes from 2 objects to 1
    // and B from 1 to 2.
    EXPECT_EQ(0, Service()->SaveObject(a[0]).code);
    EXPECT_EQ((std::pair<int, int>{0, 1}), Counts("A"));
    EXPECT_EQ((std::pair<int, int>{0, 2}), Counts("B"));
    // Loads the object again before reading it, so the next two checks see what the store holds
    // and not what was set on the object above.
    Service()->LoadObjects({a[0]}, 1);
    EXPECT_EQ("B", a[0]->GetClassId().str());
    EXPECT_EQ("9", a[0]->GetAttributeValues().at(1).str());
    EXPECT_EQ(0, Service()->DeleteObjects({a[1]}).code);
    // The deletion also marks the caller's own object as no longer valid; it is not just the row
    // that goes.
    EXPECT_FALSE(a[1]->IsValid());
    EXPECT_EQ((std::pair<int, int>{0, 0}), Counts("A"));
    // A move to a class the server does not hold changes nothing.
    a[0]->SetPropertyValues({Service()->MakePropertyValue(kMoveToClassAttribute, UString("NONE"), UString())});
    EXPECT_NE(0, Service()->SaveObject(a[0]).code);
    EXPECT_EQ((std::pair<int, int>{0, 2}), Counts("B"));
}

// Each case pairs a fixture with the part of the message that locates the fault, written as a path
// such as classes[0].files[0].value. The case with a good class N followed by an object without an
// identifier matters most: had the class been kept when the object failed, TOP would count 3
// subclasses instead of 2.
TEST_F(PdmStoreTest, ABadFixtureNamesItsMemberAndChangesNothing) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"{\"classes\": [", "not JSON"},
        {"{\"klasses\": []}", ": klasses: unknown member"},
        {"{\"classes\": [{\"id\": \"N\", \"colour\": 1}]}", ": classes[0].colour: unknown member"},
        {"{\"classes\": [{\"id\": 5}]}", ": classes[0].id: not a string"},
        {"{\"classes\": [{\"id\": \"N\", \"type\": 7}]}", ": classes[0].type: out of range"},
        {"{\"classes\": [{\"id\": \"N\", \"files\": [{\"name\": \"icon\", \"value\": \"missing.png\"}]}]}",
         ": classes[0].files[0].value: cannot read"},
        {"{\"objects\": [{\"identifier\": \"Z\", \"class\": \"NOPE\"}]}", ": objects[0].class: no class NOPE"},
        {"{\"objects\": [{\"identifier\": \"Z\", \"class\": \"A\", \"values\": {\"x\": \"1\"}}]}",
         ": objects[0].values.x: not an attribute id"},
        {"{\"classes\": [{\"id\": \"N\", \"parent\": \"TOP\"}], \"objects\": [{\"class\": \"A\"}]}",
         ": objects[0].identifier: missing"},
        {"[1, 2]", ": not an object"},
        {"{\"containers\": [{\"name\": \"a:b\"}]}", ": containers[0].name: not a folder name"},
        {"{\"containers\": [{\"name\": \"S\", \"containers\": [{\"name\": \"T\", \"items\": [\"nope\"]}]}]}",
         ": containers[0].containers[0].items[0]: no item nope"},
        {"{\"containers\": [{\"name\": \"S\", \"default\": 1}]}", ": containers[0].default: not a boolean"},
        {"{\"containers\": [{\"uid\": \"c\", \"name\": \"S\", \"containers\": [{\"uid\": \"c\", \"name\": \"T\"}]}]}",
         ": containers[0].containers[0].uid: a folder below itself"},
        {"{\"containers\": [{\"name\": \"S\"}], \"access\": [{\"uid\": \"nope\", \"bits\": 4}]}",
         ": access[0].uid: no folder or item nope"},
    };
    for (const Case& c : cases) {
        const std::string error = Load(c.text);
        EXPECT_NE(std::string::npos, error.find(c.error)) << c.text << " -> " << error;
        // Position 0 means the message starts with the path of the fixture, which lies in the
        // scratch folder; the member path follows it.
        EXPECT_EQ(0u, error.find(m_dir.string())) << "the file comes first: " << error;
        EXPECT_EQ((std::pair<int, int>{2, 0}), Counts("TOP")) << c.text;
        EXPECT_EQ((std::pair<int, int>{0, 2}), Counts("A")) << c.text;
        // Several cases define a class N, so finding it here would mean that part of a refused
        // fixture had been stored.
        EXPECT_EQ(nullptr, Service()->GetClass(UString("N"))) << c.text;
    }
}

TEST_F(PdmStoreTest, TextIsKeptAsWrittenAndAStoredIdIsReplaced) {
    // The quote would end an SQL string literal if the name were pasted into a statement. The
    // class id Q' below puts the same question to the id column, both when storing and when
    // looking up.
    const std::string odd = "Q'); DROP TABLE classes; --";
    ASSERT_EQ("", Load("{\"classes\": [{\"id\": \"" + std::string("Q'") + "\", \"name\": \"" + odd +
                       "\", \"parent\": \"TOP\"}, {\"id\": \"B\", \"name\": \"Beta two\", \"parent\": \"\"}]}"));
    ASSERT_NE(nullptr, Service()->GetClass(UString("Q'")));
    EXPECT_EQ(odd, Service()->GetClass(UString("Q'"))->GetName().str());
    // B was already in the store, so this load replaces its row. TOP loses B and gains Q', 2 - 1 +
    // 1 = 2.
    EXPECT_EQ("Beta two", Service()->GetClass(UString("B"))->GetName().str());
    EXPECT_EQ((std::pair<int, int>{2, 0}), Counts("TOP"));   // B moved to the top, Q' came in
    EXPECT_EQ((std::pair<int, int>{0, 1}), Counts("B"));     // its objects stay with it
}

TEST_F(PdmStoreTest, TheStoreIsKeptAcrossOpenings) {
    kvhost::pdmstore::Reset();   // closes it; the next use opens the file again
    // The count proves that rows of both kinds came back: a lost class would give {-1, -1}, and
    // lost objects {0, 0}.
    EXPECT_EQ((std::pair<int, int>{0, 2}), Counts("A"));
}

// Round 0 puts plain text where the store belongs, round 1 a real store with a higher format
// version. In both the host must refuse the file, offer no service and leave the bytes as they
// were.
TEST_F(PdmStoreTest, AFileThatIsNotOursIsLeftUntouchedAndTheServiceIsAbsent) {
    const std::string file = kvhost::pdmstore::StoreFile();
    const std::string cases[] = {std::string("not a database at all\n"), std::string()};
    for (int round = 0; round < 2; ++round) {
        // Closes the store before its file is replaced, so that the next use has to open and check
        // what is there then.
        kvhost::pdmstore::Reset();
        if (round == 0) {
            kvtest::WriteFile(file, cases[0]);
        } else {
            // A store of a newer host: its format version is above ours.
            std::error_code ec;
            fs::remove(file, ec);
            // The plain text of round 0 has just been removed, so this makes a fresh, valid store
            // for the script to alter.
            ASSERT_TRUE(kvhost::pdmstore::Available());
            // Closes the store again, so that the script is not changing a file the host holds
            // open.
            kvhost::pdmstore::Reset();
            // The version is changed from outside with Python's sqlite3 module, so the test needs
            // python3 on the path. The commit is required: that module opens a transaction for an
            // UPDATE and drops it if the connection closes uncommitted.
            const std::string bump = "python3 -c \"import sqlite3, sys; c = sqlite3.connect(sys.argv[1]); "
                                     "c.execute('UPDATE meta SET value = ? WHERE key = ?', ('99', 'version')); "
                                     "c.commit()\" '" + file + "'";
            ASSERT_EQ(0, std::system(bump.c_str()));
            kvhost::pdmstore::Reset();
        }
        // The bytes are read after the preparation is finished and before the host tries the file,
        // so a difference later can only come from the refused opening.
        std::ifstream before(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
        kvhost::log::TakeNewLines();
        EXPECT_FALSE(kvhost::pdmstore::Available()) << round;
        EXPECT_EQ(nullptr, Service()) << round;
        std::string error;
        // Loading a fixture is a way to write to the store, so it has to fail as well.
        EXPECT_FALSE(kvhost::pdmstore::LoadFixture((m_dir / "f/fixture1.json").string(), &error));
        const std::string log = kvhost::log::TakeNewLines();
        EXPECT_NE(std::string::npos, log.find("is not a store of this host")) << log;
        std::ifstream after(file, std::ios::binary);
        EXPECT_EQ(bytes, std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()));
    }
}

TEST_F(PdmStoreTest, InjectedStatusesAnswerWithoutChangingTheStore) {
    // The status waits for the next "delete". Fetching the objects in between is another operation
    // and does not use it up.
    kvhost::pdmstore::InjectStatus("delete", 941300, "The server is busy.");
    ObjectList a = Service()->GetObjectsOfClass(UString("A"));
    const Status status = Service()->DeleteObjects(a);
    EXPECT_EQ(941300, status.code);
    EXPECT_EQ("The server is busy.", status.text.str());
    EXPECT_EQ((std::pair<int, int>{0, 2}), Counts("A"));
    // The same list can be deleted now because the injected failure left the rows in place; A
    // drops from 2 objects to 0.
    EXPECT_EQ(0, Service()->DeleteObjects(a).code);   // once only
    EXPECT_EQ((std::pair<int, int>{0, 0}), Counts("A"));
}

TEST_F(PdmStoreTest, NamedFilesGoIntoAFolderPerClassUnderTheirBaseNamesOnly) {
    auto* navigator = ZEV::Tooling::ReuseLibraryNavigatorService::GetInstance();
    ASSERT_NE(nullptr, navigator);
    const std::string folder = (m_dir / "cache").string();
    // The three names are files that class A really has and that were readable at load, so the two
    // that are missing from the result were refused for their names and not for want of content.
    const auto paths =
        navigator->DownloadNamedFiles(UString("A"), {UString("icon.png"), UString("../up.png"), UString("sub/in.png")},
                                      folder);
    ASSERT_EQ(1u, paths.size());
    EXPECT_EQ(folder + "/A/icon.png", paths[0].str());
    std::ifstream in(paths[0].str());
    EXPECT_EQ("PNG-A", std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    // This is where "../up.png" would land if it were simply appended to the folder of class A.
    EXPECT_FALSE(fs::exists(folder + "/up.png"));
    EXPECT_FALSE(fs::exists(folder + "/A/sub"));
    const std::string log = kvhost::log::TakeNewLines();
    EXPECT_NE(std::string::npos, log.find("'../up.png' of class A refused")) << log;
    EXPECT_NE(std::string::npos, log.find("'sub/in.png' of class A refused")) << log;
    // A class id that would name another folder fetches nothing.
    EXPECT_TRUE(navigator->DownloadNamedFiles(UString(".."), {UString("icon.png")}, folder).empty());
    kvhost::navservice::ThrowOnNextDownload();
    EXPECT_THROW(navigator->DownloadNamedFiles(UString("A"), {UString("icon.png")}, folder), std::runtime_error);
}

TEST_F(PdmStoreTest, SearchHitsFindTheClassesAboveThem) {
    // Types 0 and 2 are class records, as in kBase, and type 3 is an object's. When an object's id
    // names a class, the result holds the classes above that one, so "A" gives TOP. When it does
    // not, the class is found through the identifier and is part of the result: "P1" with X gives
    // TOP, then A. The outermost class comes first.
    struct Case {
        int classType;
        const char* id;
        const char* name;
        std::vector<std::string> parents;
    } cases[] = {
        {2, "A", "Alpha", {"TOP"}},
        {3, "A", "X", {"TOP"}},          // an object's record names its class
        {3, "P1", "X", {"TOP", "A"}},    // or only its identifier
        {0, "TOP", "Top", {}},
        {3, "P1", "NONE", {}},
    };
    for (const Case& c : cases) {
        // Starts with an entry already in the list, to show that the function empties it, even
        // when it finds nothing and returns false.
        std::vector<UString> parents{UString("left over")};
        EXPECT_EQ(!c.parents.empty(),
                  Tooling_search_get_classification_parent_path_id(c.classType, UString(c.id), UString(c.name), &parents))
            << c.id;
        std::vector<std::string> got;
        for (const UString& p : parents) got.push_back(p.str());
        EXPECT_EQ(c.parents, got) << c.id;
    }
    RTENV_set_kvmanager_active(false);   // no service: no classes above anything
    std::vector<UString> parents;
    EXPECT_FALSE(Tooling_search_get_classification_parent_path_id(2, UString("A"), UString("Alpha"), &parents));
}

}  // namespace
