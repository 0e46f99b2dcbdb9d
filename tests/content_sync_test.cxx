// The cloud-to-server mapping: an import kept on the server and found again by a
// fresh start, a mapping dataset that cannot be read left alone, and what an
// import of a cloud object does to its linked item.
#include "libraries/managed/ToolingUI_ContentSync.hxx"
#include "libraries/managed/ToolingUI_MemberViewCloudLibraryFolderItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewCloudLibraryItem.hxx"

#include "support/files.hxx"
#include "support/reset.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/json.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/model/library.hxx>
#include <kvhost/model/pdm.hxx>
#include <kvhost/model/pdmimport.hxx>
#include <kvhost/model/pdmstore.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using ZEV::UString;
using ZEV::ToolingUI::ContentSync;

namespace {

// Every test starts from a reset host, an empty scratch directory and one part file on disk. sync
// points at the single shared ContentSync, which the fixture doesn't own, so a mapping read in one
// test must be dropped by a reset before the next.
class ContentSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        dir = kvtest::MakeScratchDir("contentsync");
        part = (dir / "bolt.prt").string();
        // The ids expected below come from this file: attribute number B-100 and revision C, then
        // the extension prt and the base name bolt, giving "@DX/B-100/C/prt/bolt".
        kvtest::WriteFile(part, R"({"kvhostPart": 1, "units": "mm", "attributes": {
            "DB_PART_NO": {"type": "string", "value": "B-100"}, "DB_PART_REV": {"type": "string", "value": "C"}}})");
        RTENV_set_kvmanager_active(true);
        sync = ContentSync::GetInstance();
    }
    void TearDown() override {
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(dir);
    }
    // The server's folder ":DravolithLibrary", with a mapping dataset of the text when given.
    void Server(const std::string* mapping) {
        // A null mapping gives the folder no dataset at all. A pointer to an empty string still
        // creates the dataset, with no text in it, which is one of the unreadable cases.
        std::string datasets;
        if (mapping) {
            kvtest::WriteFile(dir / "CloudDxItems.json", *mapping);
            datasets = R"({"name": "CloudDxItems", "type": "Text", "file": "CloudDxItems.json"})";
        }
        kvtest::WriteFile(dir / "server.json",
                          R"({"folders": [{"path": ":DravolithLibrary", "datasets": [)" + datasets + "]}]}");
        std::string error;
        // A fatal assertion in a helper leaves only the helper, so the calling test still runs on
        // after a failed load.
        ASSERT_TRUE(kvhost::pdmstore::LoadFixture((dir / "server.json").string(), &error)) << error;
    }
    // The text is built from the byte range, so an embedded NUL survives. A missing dataset and an
    // empty one both come back as an empty string.
    std::string Stored() {
        for (const auto& d : kvhost::pdmlib::FolderDatasets(kvhost::pdmlib::FolderUid(":DravolithLibrary")))
            if (d.name == "CloudDxItems") return std::string(d.bytes.begin(), d.bytes.end());
        return {};
    }

    fs::path dir;
    std::string part;
    ContentSync* sync = nullptr;
};

TEST_F(ContentSyncTest, AnImportIsKeptOnTheServerAndFoundByTheNextRun) {
    Server(nullptr);
    EXPECT_EQ(sync->GetDxItem(UString("urn:a")), UString());
    const UString made = sync->AddDxItem(UString("urn:a"), UString(part), UString());
    // The import returns the long id with type and file name, while the lookup below gives just
    // number and revision, "B-100/C".
    EXPECT_EQ(made, UString("@DX/B-100/C/prt/bolt"));
    EXPECT_EQ(sync->GetDxItem(UString("urn:a")), UString("B-100/C"));
    // The same urn again: the first item stands.
    sync->AddDxItem(UString("urn:a"), UString(part), UString());
    EXPECT_EQ(sync->Mapping().size(), 1u);
    sync->UpdateDxMapping();
    const std::optional<ZEV::Json::JsonValue> doc = ZEV::Json::JsonValue::Parse(Stored());
    // Fatal, because the next lines dereference doc.
    ASSERT_TRUE(doc && doc->Member("imports").IsArray());
    EXPECT_EQ(doc->Member("imports").At(0).Member("designRevUrn").GetString(), "urn:a");
    // The stored id keeps the "@DX/" prefix that the lookup leaves off.
    EXPECT_EQ(doc->Member("imports").At(0).Member("dxId").GetString(), "@DX/B-100/C");

    // A new start knows nothing until it reads the server.
    sync->ResetForTests();
    EXPECT_EQ(sync->GetDxItem(UString("urn:a")), UString("B-100/C"));
    // Outside managed mode the server is not read.
    sync->ResetForTests();
    RTENV_set_kvmanager_active(false);
    EXPECT_EQ(sync->GetDxItem(UString("urn:a")), UString());
}

TEST_F(ContentSyncTest, AMappingThatCannotBeReadStaysEmptyAndIsNeverReplaced) {
    // In order: broken JSON, imports as an object instead of an array, an array at the top level,
    // no text, and a NUL in the middle.
    const std::string cases[] = {
        "{broken", R"({"imports": {"urn": "x"}})", R"(["imports"])", "",
        // Whole only up to the NUL byte.
        std::string(R"({"imports": [])") + '\0' + R"(, {"designRevUrn": "urn:kept"})" + "\n}",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        kvtest::ResetHostAndSystem();
        RTENV_set_kvmanager_active(true);
        Server(&text);
        // Empties the log, so the message found below was written by this lookup and not by an
        // earlier case.
        kvhost::log::TakeNewLines();
        EXPECT_EQ(sync->GetDxItem(UString("urn:a")), UString());
        EXPECT_NE(kvhost::log::TakeNewLines().find("cannot be read"), std::string::npos);
        // An import followed by an update is what writes the mapping in the first test. Here the
        // stored bytes must stay equal to the text, NUL included.
        sync->AddDxItem(UString("urn:b"), UString(part), UString());
        sync->UpdateDxMapping();
        EXPECT_EQ(Stored(), text);
    }
    // Entries of the wrong type or with an empty urn are left out, the others read.
    kvtest::ResetHostAndSystem();
    RTENV_set_kvmanager_active(true);
    // Of the three entries only urn:g has a non-empty string as its urn, hence a mapping of size
    // 1.
    const std::string mixed =
        R"({"imports": [{"designRevUrn": "", "dxId": "@DX/E/A"}, {"designRevUrn": 5, "dxId": "@DX/F/A"},
                        {"designRevUrn": "urn:g", "dxId": "@DX/G/B"}]})";
    Server(&mixed);
    EXPECT_EQ(sync->GetDxItem(UString("urn:g")), UString("G/B"));
    EXPECT_EQ(sync->Mapping().size(), 1u);
}

TEST_F(ContentSyncTest, ImportingACloudObjectPointsItsLinkedItemAtTheServerItemOnce) {
    Server(nullptr);
    kvhost::pdm::AddFolder("Cloud");
    using namespace ZEV::ToolingUI;
    MemberViewCloudLibraryFolderItem* folder = MemberViewCloudLibraryFolderItemFactory::Create(NULL_TAG);
    folder->SetDescriptiveName(UString("Cloud"));
    MemberViewCloudLibraryItem* item = MemberViewCloudLibraryItemFactory::Create(NULL_TAG);
    item->SetUrn(UString("urn:bolt"));
    item->SetParent(folder);
    MemberViewItem* linked = MemberViewItemFactory::Create(NULL_TAG);
    // The linked item starts as a native file path with the NativeItem flag. The upload must
    // replace the path and clear the flag together.
    linked->SetPathId(UString(part));
    linked->AddStatusFlag(MemberViewItem::NativeItem);
    item->SetLinkedItem(linked);
    EXPECT_EQ(item->UploadToDX(), 0);
    EXPECT_EQ(linked->GetPathId(), UString("@DX/B-100/C/prt/bolt"));
    EXPECT_FALSE(linked->HasStatusFlag(MemberViewItem::NativeItem));
    // The test never calls UpdateDxMapping here: the upload stores the mapping itself.
    EXPECT_NE(Stored().find("urn:bolt"), std::string::npos);
    // Imported before: nothing again.
    item->UploadToDX();
    EXPECT_EQ(kvhost::pdmimport::Imported().size(), 1u);
}

}  // namespace
