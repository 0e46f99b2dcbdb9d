// Member items for objects of the product-data-management server: the file type
// decided from the object (description dataset, material, symbol, design element,
// collaborative design), the name from the description, an item without revision
// under the revision rule, the configuration context put back on every path, and
// the classified item a classification object shows in view option 7.
#include "support/files.hxx"
#include "support/reset.hxx"

#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "libraries/managed/krunav_database_object.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/config.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/model/classification.hxx>
#include <kvhost/model/dbobject.hxx>
#include <kvhost/model/pdmstore.hxx>
#include <kvhost/reuse/diagramming.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ZEV::ToolingUI;
using ZEV::DataManagement::DatabaseIdentifier;
using ZEV::OM::Object;

// I-PUMP has two revisions and just B carries a KRX dataset, so asking by item and asking for
// R-PUMP-A give different file types. I-STEEL points at the same pump.krx as the pump, which shows
// whether a material's name is taken from the description. I-BARE has no revision at all. The
// order under "objects" matters: tests take objects[0] as the one classifying I-PUMP and
// objects[1] as the one classifying I-BARE.
constexpr const char* kFixture = R"({
  "classes": [{"id": "TOP", "name": "Parts", "type": 0, "parent": ""},
              {"id": "PUMP", "name": "Pumps", "type": 2, "parent": "TOP"}],
  "items": [
    {"uid": "I-PUMP", "itemId": "P100", "name": "Pump", "type": "Item",
     "revisions": [{"uid": "R-PUMP-A", "id": "A"},
                   {"uid": "R-PUMP-B", "id": "B", "datasets": [{"kind": "KRX", "name": "Pump data", "file": "pump.krx"}]}]},
    {"uid": "I-BARE", "itemId": "P200", "name": "Bare", "type": "Item", "revisions": []},
    {"uid": "I-STEEL", "itemId": "M1", "name": "Steel", "type": "Mat1Material",
     "revisions": [{"uid": "R-STEEL-A", "id": "A", "datasets": [{"kind": "KRX", "name": "Steel", "file": "pump.krx"}]}]},
    {"uid": "I-PLAIN", "itemId": "P300", "name": "Plain", "type": "Item", "revisions": [{"uid": "R-PLAIN-A", "id": "A"}]},
    {"uid": "I-CD", "itemId": "CD1", "name": "Ship", "type": "CollaborativeDesign", "revisions": []},
    {"uid": "I-DE", "itemId": "DE1", "name": "Deck", "type": "DesignElement", "revisions": []}
  ],
  "objects": [{"identifier": "P-100", "class": "PUMP", "classifies": "I-PUMP"},
              {"identifier": "P-200", "class": "PUMP", "classifies": "I-BARE"}]
})";

// Each test gets the fixture loaded into a reset host and one classification item, m_owner, as
// owner of what is made. Make is the way to KRUNAV_create_database_object: it checks the
// out-parameters and keeps what was made in m_made, so a test never deletes those items itself.
class DatabaseObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        RTENV_set_kvmanager_active(true);
        m_dir = kvtest::MakeScratchDir("database_object");
        kvtest::WriteFile(m_dir / "pump.krx", R"(<ReuseComponent DisplayName="Big pump"/>)");
        kvtest::WriteFile(m_dir / "items.json", kFixture);
        std::string error;
        // A fatal failure here leaves SetUp before the owner exists. googletest then skips the
        // test body but still runs TearDown, which is why that checks m_owner for null.
        ASSERT_TRUE(kvhost::pdmstore::LoadFixture((m_dir / "items.json").string(), &error)) << error;
        m_owner = MemberViewClassificationItemFactory::Create(NULL_TAG);
    }
    void TearDown() override {
        // The made items and then their owner are deleted while the host still holds them; the
        // reset comes after.
        for (Object* o : m_made) ZEV::OM::OM_delete_object(o);
        if (m_owner) ZEV::OM::OM_delete_object(m_owner);
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }
    // The items made for the uid; the answer into *revision.
    std::vector<MemberViewItem*> Make(const std::string& uid, std::string* revision = nullptr) {
        // Both out-parameters start with values the call must replace: a count of -1 and a pointer
        // that is not null. If the call left them alone, the loop below would make no pass and the
        // check after it would fail.
        int count = -1;
        Object** objects = reinterpret_cast<Object**>(this);
        // An empty uid stands for the null identifier, which is default-constructed rather than
        // built from an empty string.
        const ZEV::UString answer =
            KRUNAV_create_database_object(m_owner, uid.empty() ? DatabaseIdentifier() : DatabaseIdentifier(uid),
                                          &count, &objects);
        if (revision) *revision = answer.str();
        std::vector<MemberViewItem*> items;
        for (int i = 0; i < count; ++i) {
            // The array and the items have separate lifetimes: the array is freed at the end of
            // this method, the items stay valid until TearDown.
            m_made.push_back(objects[i]);
            items.push_back(static_cast<MemberViewItem*>(objects[i]));
        }
        // When no item is made the array must be null too, not an empty allocation.
        EXPECT_TRUE(count > 0 || objects == nullptr);
        SM_free(objects);
        return items;
    }
    fs::path m_dir;
    MemberViewClassificationItem* m_owner = nullptr;
    std::vector<Object*> m_made;
};

// The table runs each uid through Make and compares type, name, path and revision. A part's path
// is "@DX/" followed by item id, revision id, item type and item name: I-PUMP without a named
// revision gives P100, B, Item, Pump. Collaborative designs and design elements have just their
// name as path and no revision.
TEST_F(DatabaseObjectTest, TheFileTypeAndNameComeFromTheServerObject) {
    struct Case {
        const char* uid;
        bool customized;
        int type;              // -9: no item
        const char* name;
        const char* path;
        const char* revision;
    };
    // The customized name changes what is shown but not the path: the second row is called "Big
    // pump", from DisplayName in pump.krx, while its path still ends in "Pump". Steel keeps its
    // own name with the setting on, although its dataset is the same file.
    const Case cases[] = {
        {"I-PUMP", false, 2, "Pump", "@DX/P100/B/Item/Pump", "B"},   // the rule's revision has a description
        {"I-PUMP", true, 2, "Big pump", "@DX/P100/B/Item/Pump", "B"},
        {"R-PUMP-A", false, 0, "Pump", "@DX/P100/A/Item/Pump", "A"},   // that revision has none
        {"I-STEEL", true, 13, "Steel", "@DX/M1/A/Mat1Material/Steel", "A"},   // no description asked for
        {"R-STEEL-A", false, 13, "Steel", "@DX/M1/A/Mat1Material/Steel", "A"},
        {"I-PLAIN", false, 0, "Plain", "@DX/P300/A/Item/Plain", "A"},
        {"I-CD", false, 19, "Ship", "Ship", ""},
        {"I-DE", false, 20, "Deck", "Deck", ""},
        {"NO-SUCH", false, -9, "", "", ""},
        {"", false, -9, "", "", ""},   // a null identifier without diagramming application
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.uid) + (c.customized ? " customized" : ""));
        kvhost::settings::SetDefaultLogical("KRU_ENABLE_CUSTOMIZED_DESCRIPTIVE_NAME", c.customized);
        // The rows switch the setting back and forth in one process, so the reset has to follow
        // each change; otherwise an answer kept from an earlier row could decide this one.
        KRUNAV__reset_customized_descriptive_name_for_tests();
        // Starting from true makes both outcomes visible at the end of the loop: a part with a
        // revision must clear the flag (I-PUMP ends false), while I-CD and I-DE must leave it
        // true.
        m_owner->SetIsFilterOut(true);
        std::string revision = "unset";
        const std::vector<MemberViewItem*> items = Make(c.uid, &revision);
        // The returned string is empty whether or not an item was made; the revision id has to be
        // read from the item, as below.
        EXPECT_EQ("", revision);
        if (c.type == -9) {
            EXPECT_TRUE(items.empty());
            continue;
        }
        ASSERT_EQ(1u, items.size());
        MemberViewItem* item = items[0];
        EXPECT_EQ(c.type, item->GetPartType());
        EXPECT_EQ(c.name, item->GetDescriptiveName().str());
        EXPECT_EQ(c.path, item->GetPathId().str());
        EXPECT_EQ(c.revision, item->GetItemRevisionId().str());
        EXPECT_STREQ(c.uid, item->GetDorvexUid());
        ASSERT_TRUE(item->GetDatabaseObjectPtr());
        EXPECT_EQ(c.uid, item->GetDatabaseObjectPtr()->GetUid());
        // Designs and design elements leave the owner's flag alone.
        EXPECT_EQ(c.type == 19 || c.type == 20, m_owner->GetIsFilterOut());
    }
}

TEST_F(DatabaseObjectTest, ALongPartNameIsCutToTheHostsBufferAndKeptWholeInTheAnswer) {
    // The full name is the 14 characters of "@DX/L1/A/Item/" plus 4000, so 4014 in all. The cut is
    // exercised only while KRU_CLI_NAME_BUFFER is at most 4014.
    const std::string name(4000, 'n');
    kvtest::WriteFile(m_dir / "long.json", R"({"items": [{"uid": "I-LONG", "itemId": "L1", "name": ")" + name +
                                               R"(", "type": "Item", "revisions": [{"uid": "R-LONG", "id": "A"}]}]})");
    std::string error;
    ASSERT_TRUE(kvhost::pdmstore::LoadFixture((m_dir / "long.json").string(), &error)) << error;
    // The 16 extra characters are a guard zone. They hold 'x', which the name does not contain, so
    // a write beyond the buffer's size shows up.
    std::vector<char> buffer(KRU_CLI_NAME_BUFFER + 16, 'x');
    char* answer = KRU_get_cli_name_from_database_object(DatabaseIdentifier("R-LONG"), nullptr, buffer.data(), nullptr,
                                                         nullptr, nullptr, nullptr);
    ASSERT_TRUE(answer);
    EXPECT_EQ("@DX/L1/A/Item/" + name, std::string(answer));
    // The returned string is a separate allocation that the caller frees; it holds the whole name,
    // unlike the buffer.
    SM_free(answer);
    EXPECT_EQ(KRU_CLI_NAME_BUFFER - 1, std::string(buffer.data()).size());
    EXPECT_EQ('x', buffer[KRU_CLI_NAME_BUFFER]);   // nothing written past the buffer
    // The item made for the same revision must carry the uncut path, so it cannot have been built
    // from the buffer's content.
    const std::vector<MemberViewItem*> items = Make("R-LONG");
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ("@DX/L1/A/Item/" + name, items[0]->GetPathId().str());
}

TEST_F(DatabaseObjectTest, AnItemWithoutRevisionFiltersItsOwnerOutAndTheContextComesBack) {
    auto* config = ZEV::DataManagement::Services::ServiceFactory::GetConfigurationService();
    ASSERT_TRUE(config);
    // This context names another rule than the one set on the classification service below, so the
    // recorded lookup tells which of the two was in force.
    const auto before = std::make_shared<ZEV::DataManagement::ConfigurationContext>("Latest Released");
    config->SetCurrentConfigurationContext(before);
    ZEV::DataManagement::Services::ServiceFactory::GetClassificationService()->SetRevisionRule("Precise Only");
    for (const char* uid : {"I-BARE", "I-PUMP"}) {
        SCOPED_TRACE(uid);
        // The flag starts as the opposite of what is expected: false for I-BARE, which must set
        // it, and true for I-PUMP, which must clear it. A call that did not touch it would fail
        // for both.
        m_owner->SetIsFilterOut(uid == std::string("I-PUMP"));
        std::string revision = "unset";
        const std::vector<MemberViewItem*> items = Make(uid, &revision);
        EXPECT_EQ(uid == std::string("I-BARE"), items.empty());
        EXPECT_EQ(uid == std::string("I-BARE"), m_owner->GetIsFilterOut());
        EXPECT_EQ("", revision);
        // The revision was looked up under the classification's rule, and the
        // context in force before is in force again.
        ASSERT_FALSE(kvhost::dbobject::RuleLookups().empty());
        EXPECT_EQ("Precise Only", kvhost::dbobject::RuleLookups().back());
        // Shared pointers compare by address, so the very same context object must be back, not an
        // equal copy. I-BARE checks this on the path that makes no item, I-PUMP on the one that
        // does.
        EXPECT_EQ(before, config->GetCurrentConfigurationContext());
    }
}

TEST_F(DatabaseObjectTest, ADiagrammingSymbolStandsForItsClassificationObject) {
    auto* service = ZEV::DataManagement::Services::ServiceFactory::GetClassificationService();
    const auto objects = service->GetObjectsOfClass(ZEV::UString("PUMP"));
    ASSERT_EQ(2u, objects.size());
    // The owner's object classifies I-PUMP while the symbol's classifies R-PLAIN-A. The P300 paths
    // below therefore prove that the symbol's object decides the part, not the owner's.
    m_owner->SetClassificationObjectPtr(objects[0]);
    kvhost::diagramming::RecordingApplication app;
    auto symbol = std::make_shared<ZEV::Classification::IClassificationObject>();
    symbol->identifier = ZEV::UString("SYM-7");
    symbol->classifiedUid = ZEV::UString("R-PLAIN-A");
    app.symbolObject = symbol;
    kvhost::diagramming::SetCurrentApplication(&app);
    // A null identifier: the symbol's item, named by the symbol object.
    std::vector<MemberViewItem*> items = Make("");
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(21, items[0]->GetPartType());
    EXPECT_EQ("SYM-7", items[0]->GetDescriptiveName().str());
    EXPECT_EQ("@DX/P300/A/Item/Plain", items[0]->GetPathId().str());
    // An object of its own: typed as the symbol, the part the symbol's object classifies.
    items = Make("I-PUMP");
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(21, items[0]->GetPartType());
    EXPECT_EQ("@DX/P300/A/Item/Plain", items[0]->GetPathId().str());
    // The application lives on this test's stack and was registered by address, so it is withdrawn
    // before it goes out of scope.
    kvhost::diagramming::SetCurrentApplication(nullptr);
}

TEST_F(DatabaseObjectTest, OptionSevenShowsTheClassifiedItemAndADragNamesTheServerPart) {
    auto* service = ZEV::DataManagement::Services::ServiceFactory::GetClassificationService();
    const auto objects = service->GetObjectsOfClass(ZEV::UString("PUMP"));
    ASSERT_EQ(2u, objects.size());
    // The option is set before the first Refresh, since that is the call after which the
    // classified item is expected to exist.
    kvhost::settings::SetDefaultInt("KRU_Classification_Member_View_Option", 7);
    m_owner->SetClassificationObjectPtr(objects[0]);
    m_owner->Refresh();
    MemberViewItem* classified = m_owner->GetClassifiedItem();
    ASSERT_TRUE(classified);
    // Its part loaded from the server now: its files and forms made ready, once.
    using Lists = std::vector<std::vector<std::string>>;
    // The outer list has one entry per call and the inner one the uids passed in it, so this means
    // one call for I-PUMP alone.
    EXPECT_EQ((Lists{{"I-PUMP"}}), kvhost::dbobject::ResolvedPartFiles());
    EXPECT_EQ((Lists{{"I-PUMP"}}), kvhost::dbobject::AskedPartForms());
    m_owner->Refresh();
    EXPECT_EQ(1u, kvhost::dbobject::ResolvedPartFiles().size());
    EXPECT_EQ(classified, m_owner->GetClassifiedItem());   // looked for once
    EXPECT_TRUE(m_owner->GetHasRefreshed());
    EXPECT_EQ("@DX/P100/B/Item/Pump", classified->GetPathId().str());
    EXPECT_EQ("Pump", classified->GetDescriptiveName().str());
    // The owner takes its title and icon from the classified item, so the two must agree whatever
    // the values are.
    EXPECT_STREQ(classified->GetPaletteTitle(), m_owner->GetPaletteTitle());
    EXPECT_EQ(classified->GetIconName().str(), m_owner->GetIconName().str());
    ASSERT_TRUE(classified->GetItemRevisionPtrBySetting());
    EXPECT_EQ("R-PUMP-B", classified->GetItemRevisionPtrBySetting()->GetUid());

    // The drag record of a classification object names the server part it classifies.
    auto* other = MemberViewClassificationItemFactory::Create(NULL_TAG);
    // Made directly rather than through Make, this item has to be added by hand for TearDown to
    // delete it.
    m_made.push_back(other);
    other->SetPathId(ZEV::UString("PUMP"));
    other->SetClassificationObjectPtr(objects[0]);
    KRUNAV_drag_data_s record{};
    KRUNAV_get_drag_data(other, &record);
    EXPECT_STREQ("@DX/P100/B/Item/Pump", record.managed_name);
    // One that classifies an item without revision names nothing.
    other->SetClassificationObjectPtr(objects[1]);
    // The record is reused on purpose: it still holds the pump's name from the call before, so an
    // empty name proves that the call clears it when there is no part to name.
    KRUNAV_get_drag_data(other, &record);
    EXPECT_STREQ("", record.managed_name);
}

}  // namespace
