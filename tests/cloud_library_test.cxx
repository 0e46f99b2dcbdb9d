// The cloud library's own logic against the stand-in cloud service: child records,
// the reuse types, associated files, listings and what they make on disk, the cloud
// side of New Folder and Rename, fetching datasets and the page's preview batch.
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryNode.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryRules.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryUtils.hxx"
#include "libraries/managed/ToolingUI_MemberViewCloudLibraryFolderItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewCloudLibraryItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewCloudLibraryProjectItem.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_types.hxx"

#include "support/files.hxx"
#include "support/inprocess_shell.hxx"
#include "support/reset.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/imageio.hxx>
#include <kvhost/reuse/cloud.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace fs = std::filesystem;
using namespace ZEV::ToolingUI;
using ZEV::UString;

namespace {

TEST(CloudChildJson, EachKeyIsTakenOnlyWithItsType) {
    struct Case {
        const char* text;
        bool parsed, isFolder, hasSubFolders, hasDatasets;
        const char *name, *urn, *preview, *reuseType, *datasets;
    };
    const Case cases[] = {
        {R"({"isFolder": true, "name": "Bolts", "urn": "u1", "hasSubFolders": true})", true, true, true, false,
         "Bolts", "u1", "", "", ""},
        {R"({"name": "M6", "urn": "u2", "preview": "http://p/m6.jpg", "reuseType": "Part",
             "datasets": {"Part": {"key": "k", "name": "m6.prt"}}})",
         true, false, false, true, "M6", "u2", "http://p/m6.jpg", "Part", R"({"Part":{"key":"k","name":"m6.prt"}})"},
        // Only a real true makes a folder; keys of another type are ignored; "datasets" of any type is kept.
        {R"({"isFolder": "true", "name": 7, "urn": null, "hasSubFolders": 1, "datasets": [1, "a"]})", true, false,
         false, true, "", "", "", "", R"([1,"a"])"},
        {R"({"isFolder": 1, "reuseType": false})", true, false, false, false, "", "", "", "", ""},
        {R"([{"name": "x"}])", false, false, false, false, "", "", "", "", ""},
        {R"("text")", false, false, false, false, "", "", "", "", ""},
        {"{broken", false, false, false, false, "", "", "", "", ""},
        {"", false, false, false, false, "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CloudChildJson child;
        ASSERT_EQ(ParseCloudChildJson(c.text, &child), c.parsed);
        if (!c.parsed) continue;
        EXPECT_EQ(child.isFolder, c.isFolder);
        EXPECT_EQ(child.hasSubFolders, c.hasSubFolders);
        EXPECT_EQ(child.hasDatasets, c.hasDatasets);
        EXPECT_EQ(child.name.str(), c.name);
        EXPECT_EQ(child.urn.str(), c.urn);
        EXPECT_EQ(child.preview.str(), c.preview);
        EXPECT_EQ(child.reuseType.str(), c.reuseType);
        EXPECT_EQ(child.datasets.str(), c.datasets);
    }
}

class CloudLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        shell = std::make_unique<kvtest::InProcessShell>();
        root = kvtest::MakeScratchDir("cloudlib");
        cloud = root / "cloud";
        mirror = root / "mirror";
        fs::create_directories(mirror);
        kvtest::WriteFile(cloud / "catalogue.json", R"({"projects": [
            {"id": "lib-1", "name": "Fixtures", "members": [], "folders": [
               {"urn": "f1", "name": "Bolts", "folders": [{"urn": "f2", "name": "Long"}], "objects": [
                  {"urn": "o1", "name": "M6", "reuseType": "ReusableComponent",
                   "datasets": {"Part": "m6.prt", "KRX": "m6.krx", "Lengend": "legend.txt",
                                "Spreadsheet": "m6.xls", "Preview": "m6.png"}},
                  {"urn": "o2", "name": "M8", "reuseType": "Part", "preview": "http://pics/m8.jpg",
                   "datasets": {"Part": "m8.prt", "Preview": "m8.png"}, "fail": ["Preview"]},
                  {"urn": "o3", "name": "Odd", "reuseType": "Part",
                   "datasets": {"Part": {"file": "m6.prt", "name": "../odd.prt"}}}]},
               {"urn": "f3", "name": ".."}, {"urn": "f4", "name": "a/b"}, {"urn": "f5", "name": ""}]},
            {"id": "lib-2", "name": "Other"}],
            "urls": {"http://pics/m8.jpg": "m8.jpg"}})");
        for (const char* f : {"m6.prt", "m8.prt", "m6.krx", "legend.txt", "m6.xls", "m6.png", "m8.png", "m8.jpg"})
            kvtest::WriteFile(cloud / f, std::string("data of ") + f);
        ASSERT_TRUE(kvhost::cloud::Use(cloud.string()));
        rules = KRUNAVCloudLibraryRulesFactory::Object();
    }
    void TearDown() override {
        shell.reset();
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(root);
    }

    MemberViewCloudLibraryFolderItem* Root(const std::string& address = "") {
        MemberViewCloudLibraryFolderItem* item = address.empty()
                                                     ? MemberViewCloudLibraryFolderItemFactory::Create(NULL_TAG)
                                                     : MemberViewCloudLibraryProjectItemFactory::Create(NULL_TAG);
        item->SetDescriptiveName(UString("Cloud"));
        item->SetPathId(UString(mirror.string()));
        item->SetIsRootItem(true);
        if (!address.empty()) item->SetLibraryId(UString(address));
        return item;
    }
    std::vector<ZEV::OM::Object*> Children(ZEV::OM::Object* item) {
        int n = 0;
        ZEV::OM::Object** objects = nullptr;
        rules->AskChildEntities(item, nullptr, 0, &n, &objects);
        std::vector<ZEV::OM::Object*> out(objects, objects + n);
        SM_free(objects);
        return out;
    }
    template <class T>
    T* Child(ZEV::OM::Object* item, const std::string& name) {
        for (ZEV::OM::Object* o : Children(item))
            if (auto* m = static_cast<MemberViewItem*>(o); m->GetDescriptiveName().str() == name) return static_cast<T*>(o);
        return nullptr;
    }
    MemberViewCloudLibraryFolderItem* Bolts() {
        auto* fixtures = Child<MemberViewCloudLibraryFolderItem>(Root(), "Fixtures");
        return fixtures ? Child<MemberViewCloudLibraryFolderItem>(fixtures, "Bolts") : nullptr;
    }

    std::unique_ptr<kvtest::InProcessShell> shell;
    fs::path root, cloud, mirror;
    KRUNAVCloudLibraryRules* rules = nullptr;
};

TEST_F(CloudLibraryTest, AReuseTypeGivesThePartTypeAndTheDatasetsFetchedBesidesThePart) {
    struct Case {
        const char* reuseType;
        int partType;
        std::vector<std::string> datasets;
    };
    const std::vector<Case> cases = {
        {"ReusableObject", KRUNAV_FILE_TYPE_REUSABLE_OBJECT, {"Spreadsheet", "Lengend"}},
        {"reusablecomponent", KRUNAV_FILE_TYPE_REUSABLE_COMPONENT, {"KRX", "Lengend", "Spreadsheet"}},
        {"CustomSymbol", KRUNAV_FILE_TYPE_CUSTOM_SYMBOL, {}},
        {"QRV", KRUNAV_FILE_TYPE_PRODUCT_TEMPLATE, {}},
        {"Part", KRUNAV_FILE_TYPE_PART, {}},
        {"AME_SCHEMATIC_SYMBOL", -1, {"XML"}},
        {"Unheard Of", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reuseType);
        const CloudReuseType t = KRUNAV_ask_cloud_reuse_type(UString(c.reuseType));
        EXPECT_EQ(t.partType, c.partType);
        EXPECT_EQ(t.datasets, c.datasets);
    }
    const int id = KRUNAV_register_file_type_token(UString("AME_SCHEMATIC_SYMBOL"));
    EXPECT_EQ(KRUNAV_ask_cloud_reuse_type(UString("AME_SCHEMATIC_SYMBOL")).partType, id);
}

TEST_F(CloudLibraryTest, AssociatedFilesAreMatchedIgnoringCaseAndReplacedInPlace) {
    MemberViewCloudLibraryItem* item = MemberViewCloudLibraryItemFactory::Create(NULL_TAG);
    item->AddAssocFile(UString("XML"), UString("a.xml"));
    item->AddAssocFile(UString("Sheet"), UString("s.xls"));
    item->AddAssocFile(UString("xml"), UString("b.xml"));
    item->AddAssocFile(UString(""), UString("ignored"));
    item->AddAssocFile(UString("Empty"), UString(""));
    EXPECT_EQ(item->GetAssocFileTypeCount(), 2);
    EXPECT_EQ(item->GetAssocFileNameCount(), 2);
    EXPECT_EQ(item->GetAssocFile(UString("Xml")), UString("b.xml"));
    EXPECT_EQ(item->GetAssocFile(UString("sheet")), UString("s.xls"));
    EXPECT_EQ(item->GetAssocFile(UString("none")), UString());
    EXPECT_EQ(item->GetAssocFile(UString()), UString());
    // Past the end by more than one is the object model's error, not a silent growth.
    EXPECT_ANY_THROW(item->SetNthAssocFileType(5, UString("far")));
    // The item that references an object answers for it.
    MemberViewItem* linked = MemberViewItemFactory::Create(NULL_TAG);
    item->SetLinkedItem(linked);
    EXPECT_EQ(KRUNAV_AskCloudAssocFile(linked, UString("XML")), UString("b.xml"));
    EXPECT_EQ(KRUNAV_AskCloudAssocFile(nullptr, UString("XML")), UString());
    EXPECT_TRUE(KRUNAV_IsCloudItem(linked));
}

TEST_F(CloudLibraryTest, ARootWithoutAnAddressListsTheProjectsOnceEachInAFolderOfItsOwn) {
    MemberViewCloudLibraryFolderItem* top = Root();
    const std::vector<ZEV::OM::Object*> projects = Children(top);
    ASSERT_EQ(projects.size(), 2u);
    auto* first = static_cast<MemberViewCloudLibraryProjectItem*>(projects[0]);
    ASSERT_TRUE(ZEV::OM::IsSubClass<MemberViewCloudLibraryProjectItem>(first));
    EXPECT_EQ(first->GetDescriptiveName(), UString("Fixtures"));
    EXPECT_EQ(first->GetLibraryId(), UString("lib-1"));
    EXPECT_TRUE(first->HasSubFolders());
    EXPECT_EQ(first->GetPathId(), UString((mirror / "Fixtures").string()));
    EXPECT_EQ(Children(top).size(), 2u);
    EXPECT_EQ(kvhost::cloud::CallCount("ListProjects"), 1);
    // A names list one short: the last project has no name and no folder, nothing is read past the end.
    kvhost::cloud::ShortenProjectNames(true);
    const std::vector<ZEV::OM::Object*> again = Children(Root());
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(static_cast<MemberViewItem*>(again[1])->GetDescriptiveName(), UString());
    EXPECT_EQ(static_cast<MemberViewItem*>(again[1])->GetPathId(), UString());
}

TEST_F(CloudLibraryTest, AFolderListsFoldersAndObjectsAndRefusesNamesThatLeaveTheMirror) {
    kvhost::cloud::AddChildRecord("[\"not an object\"]");
    kvhost::log::TakeNewLines();
    MemberViewCloudLibraryFolderItem* bolts = Bolts();
    ASSERT_NE(bolts, nullptr);
    EXPECT_EQ(bolts->GetUrn(), UString("f1"));
    EXPECT_EQ(bolts->GetPathId(), UString((mirror / "Fixtures/Bolts").string()));
    const std::vector<ZEV::OM::Object*> children = Children(bolts);
    ASSERT_EQ(children.size(), 4u);
    auto* folder = static_cast<MemberViewCloudLibraryFolderItem*>(children[0]);
    EXPECT_EQ(folder->GetDescriptiveName(), UString("Long"));
    EXPECT_TRUE(fs::is_directory(mirror / "Fixtures/Bolts/Long"));
    auto* m6 = static_cast<MemberViewCloudLibraryItem*>(children[1]);
    EXPECT_EQ(m6->GetUrn(), UString("o1"));
    EXPECT_EQ(m6->GetReuseType(), UString("ReusableComponent"));
    EXPECT_FALSE(m6->IsFolder());
    EXPECT_NE(m6->GetDatasetJsonStr().str().find("\"o1#KRX\""), std::string::npos);
    EXPECT_EQ(std::string(static_cast<MemberViewCloudLibraryItem*>(children[2])->GetImageFile()), "http://pics/m8.jpg");
    const std::string log = kvhost::log::TakeNewLines();
    EXPECT_NE(log.find("is no JSON object"), std::string::npos) << log;
    // "..", "a/b" and "" are not listed and make nothing anywhere.
    auto* fixtures = static_cast<MemberViewItem*>(bolts->GetParent());
    EXPECT_EQ(Children(fixtures).size(), 1u);
    EXPECT_FALSE(fs::exists(mirror / "Fixtures/a"));
    EXPECT_FALSE(fs::exists(mirror / "a"));
    std::set<std::string> top;
    for (const auto& e : fs::directory_iterator(mirror)) top.insert(e.path().filename().string());
    EXPECT_EQ(top, (std::set<std::string>{"Fixtures", "Other"}));
    // Listed once until the node is refreshed.
    const int listings = kvhost::cloud::CallCount("ListFolderChildren");
    Children(bolts);
    EXPECT_EQ(kvhost::cloud::CallCount("ListFolderChildren"), listings);
    // The server folder path of a folder: the names from the top down.
    EXPECT_EQ(MemberViewCloudLibraryFolderItem::GetDxFolderPath(folder), UString(":Cloud:Fixtures:Bolts:Long"));
    EXPECT_EQ(MemberViewCloudLibraryFolderItem::GetDxFolderPath(nullptr), UString());
    EXPECT_EQ(Tooling_GetCollabContainterId(m6), UString("lib-1"));
    EXPECT_EQ(GetNativeFolderOfCloudItem(m6), bolts->GetPathId());
}

TEST_F(CloudLibraryTest, WithoutAServiceNothingIsListedAndOneLineIsLogged) {
    kvhost::cloud::Unload();
    kvhost::log::TakeNewLines();
    EXPECT_TRUE(Children(Root()).empty());
    EXPECT_NE(kvhost::log::TakeNewLines().find("no cloud file service"), std::string::npos);
}

TEST_F(CloudLibraryTest, ANewFolderIsMadeInTheCloudAtItsFirstNameAndNeverAgain) {
    MemberViewCloudLibraryFolderItem* bolts = Bolts();
    ASSERT_NE(bolts, nullptr);
    KRUNAVNode* node = KRUNAVCloudLibraryNodeFactory::Object(bolts->Tag());
    KRUNAVNode* made = nullptr;
    ASSERT_TRUE(rules->OnNodeOperation(nullptr, node, KRUNAV_CMD_NEW_FOLDER, &made, nullptr));
    ASSERT_NE(made, nullptr);
    auto* folder = static_cast<MemberViewCloudLibraryFolderItem*>(made->AskObject());
    EXPECT_EQ(folder->GetDescriptiveName(), UString("New Folder"));
    EXPECT_FALSE(ZEV::OM::IsSubClass<MemberViewCloudLibraryProjectItem>(folder));
    EXPECT_EQ(kvhost::cloud::CallCount("CreateFolder"), 0);
    // Not yet in the cloud: it has nothing there to list.
    folder->SetParent(bolts);
    EXPECT_TRUE(Children(folder).empty());

    struct Step {
        const char* name;
        bool refuse;
        bool answer;
        int creates;
    };
    const Step steps[] = {
        {"Refused", true, false, 1},   // an empty answer: false, the folder stays uncreated
        {"Plates", false, true, 2},
        {"Again", false, false, 2},    // a folder with a urn keeps its cloud name
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        kvhost::cloud::RefuseCreates(s.refuse);
        folder->SetDescriptiveName(UString(s.name));
        EXPECT_EQ(rules->OnNodeOperation(nullptr, made, KRUNAV_CMD_RENAME, nullptr, nullptr), s.answer);
        EXPECT_EQ(kvhost::cloud::CallCount("CreateFolder"), s.creates);
    }
    EXPECT_FALSE(folder->GetUrn().str().empty());
    EXPECT_EQ(folder->GetPathId(), UString((mirror / "Fixtures/Bolts/Plates").string()));
    EXPECT_NE(kvhost::cloud::Calls().back().find("CreateFolder lib-1 f1 Plates"), std::string::npos);
    // A listed project has its library: renaming it sends nothing.
    auto* fixtures = static_cast<MemberViewItem*>(bolts->GetParent());
    KRUNAVNode* projectNode = KRUNAVCloudLibraryNodeFactory::Object(fixtures->Tag());
    fixtures->SetDescriptiveName(UString("Renamed"));
    EXPECT_FALSE(rules->OnNodeOperation(nullptr, projectNode, KRUNAV_CMD_RENAME, nullptr, nullptr));
    EXPECT_EQ(kvhost::cloud::CallCount("CreateLibrary"), 0);
}

TEST_F(CloudLibraryTest, DatasetsAreFetchedIntoTheMirrorAndAFailureAnswersNoFile) {
    MemberViewCloudLibraryFolderItem* bolts = Bolts();
    ASSERT_NE(bolts, nullptr);
    const std::vector<ZEV::OM::Object*> children = Children(bolts);
    auto* m6 = static_cast<MemberViewCloudLibraryItem*>(children[1]);
    const UString folder = bolts->GetPathId();
    const UString part = FetchCloudDataset(m6, m6->GetDatasetJsonStr(), UString("Part"), folder);
    EXPECT_EQ(part, UString((mirror / "Fixtures/Bolts/m6.prt").string()));
    EXPECT_EQ(kvtest::ReadFile(part.str()), "data of m6.prt");
    // Unknown kind: no key, no path.
    EXPECT_EQ(FetchCloudDataset(m6, m6->GetDatasetJsonStr(), UString("XML"), folder), UString());
    // A refused download is no file.
    kvhost::cloud::FailKey("o1#Spreadsheet");
    EXPECT_EQ(FetchCloudDataset(m6, m6->GetDatasetJsonStr(), UString("Spreadsheet"), folder), UString());
    // A name that is no plain file name is not fetched, whatever the service answers.
    for (const char* name : {"../odd.prt", "/tmp/odd.prt", "..", "a/odd.prt"}) {
        const std::string json = std::string(R"({"Part": {"key": "o1#Part", "name": ")") + name + "\"}}";
        EXPECT_EQ(FetchCloudDataset(m6, UString(json), UString("Part"), folder), UString()) << name;
    }
    EXPECT_FALSE(fs::exists(mirror / "Fixtures/odd.prt"));
    EXPECT_FALSE(fs::exists(mirror / "Fixtures/Bolts/a"));

    // The linked item gets the part and the description file.
    m6->Refresh();
    MemberViewItem* linked = m6->GetLinkedItem();
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->GetPathId(), UString());
    kvhost::cloud::ReleaseAll();
    m6->SyncWithCloud();
    EXPECT_EQ(linked->GetPathId(), part);
    EXPECT_EQ(linked->GetKrxFile(), UString((mirror / "Fixtures/Bolts/m6.krx").string()));
    EXPECT_TRUE(fs::exists(mirror / "Fixtures/Bolts/legend.txt"));
}

TEST_F(CloudLibraryTest, APagesPreviewsComeInOneBatchAndAFailedOneKeepsWhatTheItemShowed) {
    MemberViewCloudLibraryFolderItem* bolts = Bolts();
    ASSERT_NE(bolts, nullptr);
    std::vector<MemberViewItem*> page;
    for (ZEV::OM::Object* o : Children(bolts)) page.push_back(static_cast<MemberViewItem*>(o));
    RefreshCloudPreviewImages(page);
    auto* m6 = static_cast<MemberViewCloudLibraryItem*>(page[1]);
    auto* m8 = static_cast<MemberViewCloudLibraryItem*>(page[2]);
    EXPECT_EQ(std::string(m6->GetImageFile()), (mirror / "Fixtures/Bolts/m6.png").string());
    // m8's preview fails: its address stays, and is fetched when the palette asks.
    EXPECT_EQ(std::string(m8->GetImageFile()), "http://pics/m8.jpg");
    EXPECT_EQ(kvhost::cloud::CallCount("DownloadFile"), 2);
    char* image = m8->GetPaletteImage(0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(kvtest::ReadFile(image), "data of m8.jpg");
    EXPECT_EQ(std::string(image).rfind(CFI_ask_temp_directory(), 0), 0u);
    SM_free(image);
    // Previews already there are not fetched again.
    kvhost::cloud::ClearCalls();
    RefreshCloudPreviewImages(page);
    EXPECT_EQ(kvhost::cloud::CallCount("DownloadFile"), 0);
}

TEST_F(CloudLibraryTest, ThePartsPreviewIsWrittenToAPrivateTemporaryFile) {
    const fs::path parts = root / "parts";
    kvtest::WriteFile(parts / "with.prt", R"({"kvhostPart": 1, "units": "mm", "internal": {"images/preview": "with.pic"}})");
    kvtest::WriteFile(parts / "with.pic", "preview bytes");
    kvtest::WriteFile(parts / "with.png", "the user's own image");
    kvtest::WriteFile(parts / "without.prt", R"({"kvhostPart": 1, "units": "mm"})");
    kvtest::WriteFile(parts / "outside.prt", R"({"kvhostPart": 1, "units": "mm", "internal": {"images/preview": "../x"}})");
    const UString preview = ExtractPartPreviewImage(UString((parts / "with.prt").string()));
    ASSERT_FALSE(preview.str().empty());
    EXPECT_EQ(kvtest::ReadFile(preview.str()), "preview bytes");
    EXPECT_EQ(fs::path(preview.str()).extension(), ".png");
    EXPECT_EQ(kvtest::ReadFile(parts / "with.png"), "the user's own image");
    for (const char* none : {"without.prt", "outside.prt", "missing.prt", ""})
        EXPECT_EQ(ExtractPartPreviewImage(UString(none[0] ? (parts / none).string() : std::string())), UString()) << none;
}

}  // namespace
