// The navigator utilities: same-location tests, application names, paths of items,
// the diagnostic timers and the build-by-index flag of library entries.
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/krunav_utils.hxx"
#include "support/files.hxx"
#include "support/items.hxx"
#include "support/reset.hxx"

#include <kvhost/core/clock.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/search/client.hxx>
#include <kvhost/ui/listing.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace ZEV::ToolingUI;

class UtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        Clean();
    }
    void TearDown() override { Clean(); }
    static void Clean() {
        kvtest::ResetHostAndSystem();
        std::error_code ec;
        std::filesystem::remove(kvhost::rootentries::SettingsFile(), ec);
    }

    static MemberViewItem* Item(const char* path, const char* name = "", int ruleType = -1) {
        MemberViewItem* item = kvtest::FolderItem(path);
        item->SetDescriptiveName(ZEV::UString(name));
        item->SetRuleType(ruleType);
        return item;
    }
};

TEST_F(UtilsTest, SameLocationByIdentityTagUidAndPathInThatOrder) {
    struct Case {
        const char* name;
        const char *pathA, *pathB;
        int mode;
        int flagA;          // member-view item flag of a (1: a search result)
        int tagA, tagB;     // product-data-management tags
        const char *uidA, *uidB;
        bool same;
    };
    const Case cases[] = {
        {"mode 0 asks for the same item", "/l/a", "/l/a", 0, 0, 0, 0, "", "", false},
        {"mode 0 with a search result compares", "/l/a", "/l/a", 0, 1, 0, 0, "", "", true},
        {"equal tags", "/x", "/y", 1, 0, 7, 7, "", "", true},
        {"different tags, same path", "/l/a", "/l/a", 1, 0, 7, 8, "", "", true},
        {"equal uids held apart", "/x", "/y", 1, 0, 0, 0, "U1", "U1", true},
        {"a's uid empty", "/x", "/y", 1, 0, 0, 0, "", "", false},
        {"path case", "/Lib/A", "/lib/a", 1, 0, 0, 0, "", "", true},
        {"one trailing separator on b", "/lib/a/", "/lib/a", 1, 0, 0, 0, "", "", true},
        {"one trailing separator on a", "/lib/a", "/lib/a/", 1, 0, 0, 0, "", "", true},
        {"a prefix is no match", "/lib/a", "/lib/ab", 1, 0, 0, 0, "", "", false},
        {"two separators are no match", "/lib/a", "/lib/a//", 1, 0, 0, 0, "", "", false},
        {"empty paths without index search", "", "", 1, 0, 0, 0, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemberViewItem* a = Item(c.pathA);
        MemberViewItem* b = Item(c.pathB);
        a->SetMemberViewItemFlag(c.flagA);
        a->SetDorvexTag(c.tagA);
        b->SetDorvexTag(c.tagB);
        a->SetDorvexUid(c.uidA);
        b->SetDorvexUid(c.uidB);
        EXPECT_EQ(c.same, KRU_is_items_same_location(a, b, c.mode));
    }
    MemberViewItem* a = Item("/l/a");
    EXPECT_TRUE(KRU_is_items_same_location(a, a, 0));
    EXPECT_FALSE(KRU_is_items_same_location(a, nullptr, 1));
}

TEST_F(UtilsTest, ToolingTogglesGiveTheFirstTheLastAndAllApplicationNames) {
    kvhost::session::SetToggleState(12319, true);   // KV_APP_ZORPAL
    kvhost::session::SetToggleState(12323, true);   // KV_APP_DIEDESIGN
    bool tooling = false;
    EXPECT_EQ(ZEV::UString("KV_APP_ZORPAL"), KRUNAV_get_current_application_name(&tooling));
    EXPECT_TRUE(tooling);
    EXPECT_EQ(ZEV::UString("KV_APP_DIEDESIGN"), KRUNAV__ask_current_application_name());
    EXPECT_EQ((std::vector<ZEV::UString>{"KV_APP_MODELING", "KV_APP_ZORPAL", "KV_APP_DIEDESIGN"}),
              KRUNAV__ask_current_application_names());
    // Only inside the base applications 40 and 48.
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_DRAFTING"));
    EXPECT_EQ(ZEV::UString("KV_APP_DRAFTING"), KRUNAV_get_current_application_name(&tooling));
    EXPECT_FALSE(tooling);
    EXPECT_EQ(std::vector<ZEV::UString>{"KV_APP_DRAFTING"}, KRUNAV__ask_current_application_names());
}

TEST_F(UtilsTest, PathOfAnItemCountsParentStepsAndEndsOnALoop) {
    MemberViewItem* root = Item("/lib", "Lib");
    MemberViewItem* udf = Item("/lib/udf", "Udf");
    MemberViewItem* leaf = Item("/lib/udf/x", "x");
    kvtest::AddChild(root, udf);
    kvtest::AddChild(udf, leaf);
    struct Case {
        MemberViewItem* item;
        bool belowRoot;
        const char* name;
        int depth;
    };
    const Case cases[] = {
        {leaf, false, "Lib", 2}, {leaf, true, "Udf", 1}, {udf, true, "Udf", 0}, {root, true, "Lib", -1},
        {root, false, "Lib", 0},
    };
    for (const Case& c : cases) {
        ZEV::UString name;
        int depth = 99;
        KRUNAV_ask_path_of_object(c.item, c.belowRoot, name, &depth);
        EXPECT_EQ(ZEV::UString(c.name), name) << c.item->GetPathId().str() << " " << c.belowRoot;
        EXPECT_EQ(c.depth, depth) << c.item->GetPathId().str() << " " << c.belowRoot;
    }
    // A parent chain that comes back to itself ends the walk.
    root->SetParent(leaf);
    ZEV::UString name;
    int depth = 0;
    KRUNAV_ask_path_of_object(leaf, false, name, &depth);
    EXPECT_EQ(2, depth);
    ZEV::UString untouched("kept");
    KRUNAV_ask_path_of_object(nullptr, false, untouched, &depth);
    EXPECT_EQ(0, depth);
    EXPECT_EQ(ZEV::UString("kept"), untouched);
}

TEST_F(UtilsTest, TimersReportToTheListingOnlyWhileRunningAndNeverWithAPassword) {
    double now = 1.0;
    kvhost::clock::SetSource([&now] { return kvhost::clock::Now{now, now * 2}; });
    KRUNAV_read_and_report_timer(KRUNAV_TIMER_SELECT_ITEM, ZEV::UString("never started"));
    EXPECT_EQ("", kvhost::listing::Text());

    KRUNAV_start_timer();
    now = 1.5;
    KRUNAV_read_and_report_timer(KRUNAV_TIMER_EXPAND_NODE, ZEV::UString("Fasteners"));
    KRUNAV_read_and_report_timer(KRUNAV_TIMER_EXPAND_NODE, ZEV::UString("again"));   // stopped already
    KRUNAV_start_timer();
    KRUNAV_read_and_report_timer(static_cast<KRUNAV_TIMER_type>(-1), ZEV::UString("Open Reuse Navigator"));
    kvhost::search::SetServerAddress("http://indexer:secret@search.example:8080/index/");
    KRUNAV_start_index_timer();
    now = 3.0;
    KRUNAV_read_and_report_index_timer();
    EXPECT_EQ("Expand Node:\n"
              "  Descriptive Name :Fasteners\n"
              "  Total Time       :-  cpu    0.500, real    1.000\n"
              "  Descriptive Name :Open Reuse Navigator\n"
              "  Total Time       :-  cpu    0.000, real    0.000\n"
              "Create index with: http://search.example:8080/index\n"
              "  Total Time       :-  cpu    1.500, real    3.000\n",
              kvhost::listing::Text());
    EXPECT_TRUE(kvhost::listing::IsOpen());
    EXPECT_EQ(2, kvhost::clock::LiveTimers());   // a restarted timer replaces its kind's last one

    const std::pair<const char*, const char*> urls[] = {
        {"http://host/x", "http://host/x"}, {"https://u@host/", "https://host/"},
        {"http://host/a@b", "http://host/a@b"}, {"u:p@host", "host"}, {"", ""},
    };
    for (auto [in, out] : urls) EXPECT_EQ(out, KRUNAV__url_without_credentials(in)) << in;
}

TEST_F(UtilsTest, BuildByIndexFlagGoesToTheMatchingEntryOnly) {
    const std::string file = kvhost::rootentries::SettingsFile();
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Parts", "/libs/parts"));
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection entries;
    ASSERT_TRUE(entries.ReadLibraryData(true));
    MemberViewItem* item = Item("/LIBS/parts", "parts");
    item->SetMemberViewItemFlag(2);
    KRUNAV_update_node_entry(item, &entries);
    EXPECT_TRUE(entries.GetRootNodeEntry(0)->GetBuildByIndexData());
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection back;
    ASSERT_TRUE(back.ReadLibraryData(true));
    EXPECT_TRUE(back.GetRootNodeEntry(0)->GetBuildByIndexData());

    item->SetMemberViewItemFlag(0);
    KRUNAV_update_node_entry(item, &entries);
    EXPECT_FALSE(entries.GetRootNodeEntry(0)->GetBuildByIndexData());
    // No entry of the item: the file is not written.
    const std::string before = kvtest::ReadFile(file);
    KRUNAV_update_node_entry(Item("/elsewhere", "parts"), &entries);
    EXPECT_EQ(before, kvtest::ReadFile(file));
}

}  // namespace
