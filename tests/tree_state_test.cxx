// The saved place in the navigator: recorded before and applied after the tree is
// rebuilt, on the shown navigator with folder libraries on disk.
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/ToolingUI_ReuseTreeListState.hxx"
#include "navigator/krunav_startup.hxx"
#include "support/files.hxx"
#include "support/reset.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/uicomp.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ZEV::ToolingUI;

class TreeStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        Clean();
        m_dir = kvtest::MakeScratchDir("tree_state");
        ASSERT_FALSE(m_dir.empty());
        // Two libraries of one name; the second has a folder of five parts.
        for (const char* folder : {"a/Sub", "b/Sub", "b/Other"}) fs::create_directories(m_dir / folder);
        const fs::path part = fs::path(KVHOST_SOURCE_DIR) / "examples/library/Fasteners/washer_m6.prt";
        for (int i = 1; i <= 5; ++i) fs::copy_file(part, m_dir / "b/Sub" / ("p" + std::to_string(i) + ".prt"));
        kvhost::settings::SetDefaultInt("KRU_MemberSelectPageSize", 2);
        ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Parts", (m_dir / "a").string()));
        ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Parts", (m_dir / "b").string()));
        KRUNAV_register_navigator();
        m_nav = KRUNAV_open();
        ASSERT_NE(nullptr, m_nav);
        m_state = ReuseTreeListStateFactory::CreateObject();
    }
    void TearDown() override {
        KRUNAV_close();
        Clean();
        kvtest::RemoveScratchDir(m_dir);
    }
    static void Clean() {
        kvtest::ResetHostAndSystem();
        std::error_code ec;
        fs::remove(kvhost::rootentries::SettingsFile(), ec);
    }

    TL_tree_list* Tree() const { return m_nav->AskTree(); }
    MemberViewApp* View() const { return m_nav->AskMemberView(); }
    // The second root's child of that label, its children made.
    TL_item_s* UnderSecondRoot(const std::string& label) const {
        TL_item_s* root = TL_ask_next_sibling(Tree(), TL_ask_first_root_item(Tree()));
        for (TL_item_s* i = root ? TL_ask_first_child(Tree(), root, true) : TL_null_item; i;
             i = TL_ask_next_sibling(Tree(), i))
            if (TL_ask_cell_text(Tree(), TL_cell_t{i, 0}) == label) return i;
        return TL_null_item;
    }
    // The path id of the selected node's item; empty without a selection.
    std::string SelectedPath() const {
        KRUNAVNode* node = m_nav->AskSelNode();
        auto* item = node ? static_cast<MemberViewItem*>(node->AskObject()) : nullptr;
        return item ? item->GetPathId().str() : std::string();
    }
    // Every root and node made again, as after managing the libraries.
    void Rebuild() { m_nav->UpdateNavAfterManage(); }

    fs::path m_dir;
    KRUNAVNav* m_nav = nullptr;
    ReuseTreeListState* m_state = nullptr;
};

TEST_F(TreeStateTest, TheSelectedNodeAndThePageSurviveARebuild) {
    TL_item_s* sub = UnderSecondRoot("Sub");
    ASSERT_NE(TL_null_item, sub);
    kvhost::treelist::UserSelect(Tree(), sub);
    ASSERT_EQ((m_dir / "b/Sub").string(), SelectedPath());
    ASSERT_TRUE(View()->GoToItemPage(5));
    const int position = View()->GetCurrentNumber();
    ASSERT_GT(position, 1);
    m_state->RecordTreeState(Tree());
    // Equal labels are told apart by their place among the siblings.
    EXPECT_EQ((std::vector<std::string>{"Parts#2", "Sub#1"}), m_state->SelectedItemPath());

    Rebuild();
    EXPECT_EQ("", SelectedPath());
    EXPECT_TRUE(m_state->ApplyTreeState(Tree()));
    EXPECT_EQ((m_dir / "b/Sub").string(), SelectedPath());
    EXPECT_EQ(position, View()->GetCurrentNumber());
    EXPECT_FALSE(m_state->GetDelayRestore());

    // Applied again without a rebuild: the node stays the navigator's selected node.
    EXPECT_TRUE(m_state->ApplyTreeState(Tree()));
    EXPECT_EQ((m_dir / "b/Sub").string(), SelectedPath());

    // Recording with nothing selected keeps the path; a shorter one replaces a longer.
    TL_clear_selection(Tree());
    m_state->RecordTreeState(Tree());
    EXPECT_EQ((std::vector<std::string>{"Parts#2", "Sub#1"}), m_state->SelectedItemPath());
    kvhost::treelist::UserSelect(Tree(), TL_ask_first_root_item(Tree()));
    m_state->RecordTreeState(Tree());
    EXPECT_EQ((std::vector<std::string>{"Parts#1"}), m_state->SelectedItemPath());
}

TEST_F(TreeStateTest, ANodeThatIsGoneClearsTheSelectionAndDelaysTheRestore) {
    kvhost::treelist::UserSelect(Tree(), UnderSecondRoot("Sub"));
    m_state->RecordTreeState(Tree());
    UICompMemberView* component = m_nav->AskMemberViewComponent();
    ASSERT_NE(nullptr, component);
    const int resets = component->WindowResets(), refreshes = component->WindowRefreshes();

    // The second library leaves the navigator; the first is selected meanwhile.
    fs::remove(kvhost::rootentries::SettingsFile());
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Parts", (m_dir / "a").string()));
    Rebuild();
    ASSERT_EQ(TL_null_item, TL_ask_next_sibling(Tree(), TL_ask_first_root_item(Tree()))) << kvhost::treelist::Dump(Tree());
    kvhost::treelist::UserSelect(Tree(), TL_ask_first_root_item(Tree()));
    EXPECT_TRUE(m_state->ApplyTreeState(Tree()));
    TL_item_s* selected = TL_ask_selected_item(Tree());
    EXPECT_EQ(TL_null_item, selected);
    EXPECT_EQ(0, View()->GetNumShowItems());
    EXPECT_EQ(resets + 1, component->WindowResets());
    EXPECT_EQ(refreshes + 1, component->WindowRefreshes());
    EXPECT_TRUE(m_state->GetDelayRestore());

    // Without a navigator nothing is selected and the answer is false.
    KRUNAV_close();
    m_nav = nullptr;
    EXPECT_FALSE(m_state->ApplyTreeState(nullptr));
}

}  // namespace
