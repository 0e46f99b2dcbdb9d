// The fastener assembly configuration library: its root node and menu, the
// configurations listed (with the missing-parts filter), their description,
// icons, menus and commands through the companion design library, and what is
// left when that library is not loaded.
#include "support/files.hxx"
#include "support/reset.hxx"
#include "support/tree.hxx"

#include "libraries/folder/ToolingUI_KRUNAVFastenerAssemRootNode.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFastenerAssemRules.hxx"
#include "libraries/folder/ToolingUI_MemberViewFastenerAssemItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/sketch.hxx>
#include <kvhost/reuse/designlib.hxx>
#include <kvhost/reuse/fastener.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/ui/treelist.hxx>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ZEV::ToolingUI;
using Strings = std::vector<std::string>;

// The label under which the library is added and by which its root row is found again in the tree.
constexpr const char* kLibrary = "Fastener Assembly Configuration Library";
constexpr const char* kPart = "{\"kvhostPart\": 1, \"units\": \"mm\"}";
constexpr const char* kKrx = "<ReuseComponent DisplayName=\"x\"/>";

// Five configurations: two complete, one without top stack, one with a part whose
// description is missing, one with an unnamed component, one without main fastener.
constexpr const char* kConfigurations = R"(<FastenerConfigurations Library="parts">
  <Configuration Name="Full" Standard="ISO 4017" Form="Hex" ScrewType="Bolt" Image="full.png">
    <Attribute Name="Size" Value="M6"/>
    <Main Name="Bolt" Part="bolt.prt"/>
    <Top Name="Washer" Part="washer.prt"/>
    <Top Name="Washer" Part="washer.prt"/>
    <Bottom Name="Washer" Part="washer.prt"/>
    <Bottom Name="Nut" Part="nut.prt"/>
  </Configuration>
  <Configuration Name="NoTop" Standard="DIN 933" Form="Hex" ScrewType="Screw">
    <Main Name="Bolt" Part="bolt.prt"/>
    <Bottom Name="Nut" Part="nut.prt"/>
  </Configuration>
  <Configuration Name="Missing" Standard="ISO" Form="Hex" ScrewType="Bolt">
    <Main Name="Bolt" Part="bolt.prt"/>
    <Bottom Name="Gone" Part="gone.prt"/>
  </Configuration>
  <Configuration Name="Unnamed" Standard="ISO" Form="Hex" ScrewType="Bolt">
    <Main Name="Bolt" Part="bolt.prt"/>
    <Bottom Name="" Part="nut.prt"/>
  </Configuration>
  <Configuration Name="NoMain" Standard="ISO" Form="Flat" ScrewType="Stud">
    <Bottom Name="Nut" Part="nut.prt"/>
  </Configuration>
</FastenerConfigurations>
)";

// SetUp prepares the parts, the configuration file and a registered navigator but does not open
// it. The tests call Open themselves, so they can first change what the navigator will find, for
// example unload the design library or edit the stored settings.
class FastenerLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        m_dir = kvtest::MakeScratchDir("fastener_library");
        // With an empty path the files below would be written relative to the working directory,
        // so the setup ends here instead.
        ASSERT_FALSE(m_dir.empty());
        for (const char* name : {"bolt", "washer", "nut", "gone"}) kvtest::WriteFile(m_dir / "parts" / (std::string(name) + ".prt"), kPart);
        // The part named gone gets no description file. That is what makes the configuration
        // Missing incomplete.
        for (const char* name : {"bolt", "washer", "nut"}) kvtest::WriteFile(m_dir / "parts" / (std::string(name) + ".krx"), kKrx);
        kvtest::WriteFile(m_dir / "full.png", "png bytes");
        kvtest::WriteFile(File(), kConfigurations);
        kvhost::fastener::SetConfigurationFile(File());
        kvhost::designlib::Load();
        // Set on purpose, since some tests turn the filter off. With it on, configurations with
        // missing parts are hidden.
        KRUNAV_set_show_fastener_assembly_filter_status(1);
        KRUNAV_register_navigator();
        // The path need not lead anywhere: the members of this library come from the configuration
        // file set above.
        ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary(kLibrary, "$NO_SUCH_VARIABLE/fasteners"));
    }
    // Undoes the setup from the end: the navigator is closed, then the host is reset, and the
    // directory that the configuration path points into goes last.
    void TearDown() override {
        KRUNAV_close();
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }
    std::string File() const { return (m_dir / "FastenerAssemblyConfiguration.krx").string(); }
    // Selecting the root fills the member view. The transcript is emptied at the end, so Shown
    // reports only what the test itself causes. An ASSERT that fails here leaves this helper only,
    // not the calling test.
    void Open() {
        ASSERT_TRUE(KRUNAV_open());
        Select();
        kvhost::user::ClearTranscript();
    }
    // Needs an open navigator, since its result is used without a check.
    static TL_tree_list* Tree() { return KRUNAV__get_current_navigator()->AskTree(); }
    // Looked up by label at each use and not kept, so a test does not depend on a row surviving a
    // refresh of the tree.
    static TL_item_s* Root() { return kvtest::TreeItemAt(Tree(), kLibrary); }
    static KRUNAVNode* RootNode() { return static_cast<KRUNAVNode*>(TL_ask_node_of_item(Tree(), Root())); }
    // Tests call this again after a command that changes the listing, to see the members anew.
    static void Select() { kvhost::treelist::UserSelect(Tree(), Root()); }
    static MemberViewWidget* Widget() { return kvhost::memberview::CurrentWidget(); }
    // Item numbers start at 1 and the walk ends at the first number without an item. The names
    // keep the order of the view, so the tests check the sorting too. Without a widget the list is
    // empty.
    static Strings Members() {
        Strings names;
        for (int n = 1; Widget() && Widget()->ItemAt(n); ++n) names.push_back(Widget()->Client()->ItemName(Widget()->ItemAt(n)));
        return names;
    }
    // Finds a member by its exact name. The cast is not checked, so the view must be showing the
    // fastener library. An unknown name fails the test and gives null.
    static MemberViewFastenerAssemItem* Item(const std::string& name) {
        for (int n = 1; Widget() && Widget()->ItemAt(n); ++n)
            if (Widget()->Client()->ItemName(Widget()->ItemAt(n)) == name)
                return static_cast<MemberViewFastenerAssemItem*>(ZEV::OM::TAG_ask_pointer_of_tag(Widget()->ItemAt(n)));
        ADD_FAILURE() << name;
        return nullptr;
    }
    // The rows a menu makes available: id -> state; {-1: -1} for no menu.
    static std::map<int, int> Rows(TL_menu_entry_s* menu) {
        // No menu at all must differ from a menu whose rows are all unavailable, which gives an
        // empty map.
        if (!menu) return {{-1, -1}};
        // Rows that share an id fall together into one entry, which holds the state of the last
        // one.
        std::map<int, int> rows;
        for (int i = 0; menu[i].kind != TL_MENU_END; ++i)
            if (!(menu[i].state & TL_MENU_STATE_UNAVAILABLE)) rows[menu[i].id] = menu[i].state;
        // Rows takes over the menu and releases it, so callers must not use the pointer
        // afterwards; ids and states have been copied out by then.
        KRUNAV_free_menu(menu);
        return rows;
    }
    static std::map<int, int> RootMenu() {
        TL_menu_entry_s* menu = RootNode()->GetContextMenu(Tree(), TL_cell_t{Root(), 0}, TL_point_t{});
        return Rows(menu);
    }
    static std::map<int, int> ItemMenu(const std::string& name) {
        return Rows(Item(name)->GetContextMenu(nullptr, MemberView_cell_t{}, MemberView_point_t{}));
    }
    // Empties the transcript as it reads it, so a second call reports only what was shown since
    // the first.
    static Strings Shown() {
        Strings out;
        for (const kvhost::user::Shown& s : kvhost::user::Transcript()) out.push_back(s.key + ": " + s.text);
        kvhost::user::ClearTranscript();
        return out;
    }

    fs::path m_dir;
};

TEST_F(FastenerLibraryTest, TheLibraryIsOneRootThatDoesNotExpandAndListsTheConfigurationsWithCompleteParts) {
    Open();
    ASSERT_NE(Root(), nullptr);
    EXPECT_TRUE(ZEV::OM::IsOfClass<KRUNAVFastenerAssemRootNode>(RootNode()));
    EXPECT_FALSE(RootNode()->ItemHasChildren());
    // The entry's path is kept as written: nothing of it names a folder to expand.
    EXPECT_EQ(RootNode()->AskObject() ? static_cast<MemberViewItem*>(RootNode()->AskObject())->GetPathId().str() : "",
              "$NO_SUCH_VARIABLE/fasteners");
    // Missing and Unnamed are held back by the filter. NoMain stays, so having no main fastener
    // does not count as a missing part. The order is by name: the file has NoTop before NoMain.
    EXPECT_EQ(Members(), (Strings{"Full", "NoMain", "NoTop"}));
    MemberViewFastenerAssemItem* full = Item("Full");
    ASSERT_NE(full, nullptr);
    // The path id of a member is the bare configuration name, not a file path.
    EXPECT_EQ(full->GetPathId().str(), "Full");
    EXPECT_EQ(full->GetPartType(), 16);
    EXPECT_EQ(full->GetRuleType(), 17);
}

TEST_F(FastenerLibraryTest, TheFilterCommandShowsAndHidesTheConfigurationsWithMissingParts) {
    Open();
    // The mask keeps the two low bits, so other state bits of the row do not disturb the
    // comparison. The call of at throws if the row is not available.
    EXPECT_EQ(RootMenu().at(KRUNAV_CMD_FASTENER_FILTER) & 3, TL_MENU_STATE_TOGGLE_ON);
    ASSERT_TRUE(kvhost::treelist::RunCommand(Tree(), TL_cell_t{Root(), 0}, KRUNAV_CMD_FASTENER_FILTER));
    EXPECT_EQ(KRUNAV_get_show_fastener_assembly_filter_status(), 0);
    // The command only switches the filter; the test selects the root again to read the new
    // listing.
    Select();
    EXPECT_EQ(Members(), (Strings{"Full", "Missing", "NoMain", "NoTop", "Unnamed"}));
    EXPECT_EQ(RootMenu().at(KRUNAV_CMD_FASTENER_FILTER) & 3, TL_MENU_STATE_TOGGLE_OFF);
    // The same command switches back: from 1 to 0 the first time, now from 0 to 1.
    ASSERT_TRUE(kvhost::treelist::RunCommand(Tree(), TL_cell_t{Root(), 0}, KRUNAV_CMD_FASTENER_FILTER));
    Select();
    EXPECT_EQ(Members(), (Strings{"Full", "NoMain", "NoTop"}));
}

TEST_F(FastenerLibraryTest, TheDescriptionListsStandardFormScrewTypeAndTheStacks) {
    Open();
    KRUNAV_set_show_fastener_assembly_filter_status(0);
    // Components are listed one line each without merging, so the two top washers of Full give two
    // lines. The standard appears twice, as a value and as the heading over the main fastener. The
    // name is matched without regard to case, as noTOP shows, and an unknown name gives an empty
    // text.
    const struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"Full", "Standard:ISO 4017\nForm:Hex\nScrewType:Bolt\nFastener Configuration:\nISO 4017:\n   Bolt\n"
                 "Top Stacks:\n   Washer\n   Washer\nBottom Stacks:\n   Washer\n   Nut\n"},
        {"NoTop", "Standard:DIN 933\nForm:Hex\nScrewType:Screw\nFastener Configuration:\nDIN 933:\n   Bolt\n"
                  "Top Stacks:\nBottom Stacks:\n   Nut\n"},
        // No main fastener: the line stays empty instead of reading past the list.
        {"NoMain", "Standard:ISO\nForm:Flat\nScrewType:Stud\nFastener Configuration:\nISO:\n   \n"
                   "Top Stacks:\nBottom Stacks:\n   Nut\n"},
        {"noTOP", "Standard:DIN 933\nForm:Hex\nScrewType:Screw\nFastener Configuration:\nDIN 933:\n   Bolt\n"
                  "Top Stacks:\nBottom Stacks:\n   Nut\n"},
        {"Nothing", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KRUNAV__describe_fastener_configuration(ZEV::UString(c.name)).str(), c.text) << c.name;
    Select();
    // The tooltip must be the very text that the lookup by name gives.
    EXPECT_EQ(Item("Full")->GetToolTipText().str(), cases[0].text);
}

TEST_F(FastenerLibraryTest, TheIconAndImageComeFromTheConfigurationElseTheDefaults) {
    Open();
    MemberViewFastenerAssemItem* full = Item("Full");
    MemberViewFastenerAssemItem* noTop = Item("NoTop");
    ASSERT_TRUE(full && noTop);
    char* image = full->GetPaletteImage(0);
    // The file says only full.png; the result is the full path beside the configuration file. A
    // null result is replaced by an empty text, as std::string must not be built from a null
    // pointer.
    EXPECT_EQ(std::string(image ? image : ""), (m_dir / "full.png").string());
    // The image path is the caller's to release, so it is copied into a string and compared before
    // this call.
    SM_free(image);
    EXPECT_NE(full->GetIconName().str().find("full"), std::string::npos);
    // NoTop has no Image attribute, so icon and image both fall back to the defaults.
    EXPECT_EQ(noTop->GetIconName().str(), "fastener_configuration.2l");
    image = noTop->GetPaletteImage(0);
    EXPECT_EQ(std::string(image ? image : ""),
              kvhost::settings::BaseDir() + "/vqparts/Reuse Library/Configure/fastener_configuration.bmp");
    SM_free(image);
    char* type = full->AskItemText(nullptr);
    EXPECT_STREQ(type, "Full");
    SM_free(type);
}

TEST_F(FastenerLibraryTest, TheRootMenuHidesOrGreysNewConfigurationByTheSessionAndTheFile) {
    Open();
    const std::map<int, int> all = RootMenu();
    // The int{...} wrapping gives the list one element type, which a range-for over a braced list
    // needs.
    for (int id : {int{KRUNAV_CMD_REFRESH}, int{KRUNAV_CMD_SEARCH_NODES_BELOW}, int{KRUNAV_CMD_REMOVE_LIBRARY},
                   KRUNAV_CMD_FASTENER_FILTER, int{KRUNAV_CMD_SEPARATOR}, KRUNAV_CMD_NEW_FASTENER_CONFIGURATION})
        EXPECT_TRUE(all.count(id)) << id;
    // Together with the loop above this means exactly these six rows and no others.
    EXPECT_EQ(all.size(), 6u);
    EXPECT_EQ(all.at(KRUNAV_CMD_NEW_FASTENER_CONFIGURATION) & TL_MENU_STATE_16, 0);

    kvhost::fastener::SetUseDxeFile(true);
    kvhost::fastener::SetDxeFilePermitted(false);
    // A file that is in use but not permitted leaves the row in the menu and sets this state bit
    // on it.
    EXPECT_NE(RootMenu().at(KRUNAV_CMD_NEW_FASTENER_CONFIGURATION) & TL_MENU_STATE_16, 0);
    // Taken back first, so the row's absence in the next check is due to the application alone.
    kvhost::fastener::SetUseDxeFile(false);
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_NOPART"));
    EXPECT_FALSE(RootMenu().count(KRUNAV_CMD_NEW_FASTENER_CONFIGURATION));
}

TEST_F(FastenerLibraryTest, TheItemMenuFollowsTheApplicationTheFileAndTheSavedSearch) {
    Open();
    using M = std::map<int, int>;
    // The comparison covers ids and states, so a further row or a set state bit would fail it.
    EXPECT_EQ(ItemMenu("Full"), (M{{KRUNAV_CMD_ADD_FASTENER_ASSEMBLY, 0}, {KRUNAV_CMD_FASTENER_EDIT, 0},
                                   {KRUNAV_CMD_FASTENER_DELETE, 0}}));
    kvhost::fastener::SetUseDxeFile(true);
    kvhost::fastener::SetDxeFilePermitted(false);
    // Without permission for the file Edit and Delete go, as both would change it. Adding the
    // assembly only reads the configuration and stays.
    EXPECT_EQ(ItemMenu("Full"), (M{{KRUNAV_CMD_ADD_FASTENER_ASSEMBLY, 0}}));
    // The permission is still false but no longer matters once the file is not in use: Delete is
    // offered again below.
    kvhost::fastener::SetUseDxeFile(false);
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_NOPART"));
    EXPECT_EQ(ItemMenu("Full"), (M{{KRUNAV_CMD_FASTENER_DELETE, 0}}));
    // A search result never offers its own Delete.
    Item("Full")->SetMemberViewItemFlag(1);
    // Delete was the last row left. The empty map means a menu without available rows; no menu
    // would read {-1: -1}.
    EXPECT_EQ(ItemMenu("Full"), (M{}));
}

TEST_F(FastenerLibraryTest, CommandsGoToTheDesignLibraryAndADeletionRefreshesTheMembers) {
    Open();
    std::string error;
    // The components are placed into the work part, so a new part has to be there before the
    // command runs.
    ASSERT_NE(kvhost::assembly::NewPart("asm", m_dir.string(), &error), NULL_TAG) << error;
    MemberViewFastenerAssemItem* full = Item("Full");
    ASSERT_NE(full, nullptr);
    full->OnMenuCommand(nullptr, MemberView_cell_t{}, KRUNAV_CMD_ADD_FASTENER_ASSEMBLY, nullptr);
    // One bolt, two top washers, one bottom washer and one nut make five: repeated entries are
    // placed separately.
    EXPECT_EQ(kvhost::assembly::Components(CONTEXT_ask_work_part()).size(), 5u);
    full->OnMenuCommand(nullptr, MemberView_cell_t{}, KRUNAV_CMD_FASTENER_EDIT, nullptr);

    // The answer has to be queued before the command, which asks the question while it runs.
    kvhost::user::QueueAnswer("DeleteFastenerConfiguration", "no");
    Item("NoTop")->OnMenuCommand(nullptr, MemberView_cell_t{}, KRUNAV_CMD_FASTENER_DELETE, nullptr);
    EXPECT_EQ(Members(), (Strings{"Full", "NoMain", "NoTop"}));
    kvhost::user::QueueAnswer("DeleteFastenerConfiguration", "yes");
    Item("NoTop")->OnMenuCommand(nullptr, MemberView_cell_t{}, KRUNAV_CMD_FASTENER_DELETE, nullptr);
    // Nothing is selected again here: the deletion itself has to refresh the member view.
    EXPECT_EQ(Members(), (Strings{"Full", "NoMain"}));
    EXPECT_EQ(kvtest::ReadFile(File()).find("NoTop"), std::string::npos);
    // The deletion cannot be undone: the undo history was let go.
    EXPECT_EQ(kvhost::om::MarkCount(), 0);
    // The refused deletion is in the list too, so the command reaches the design library before
    // the answer decides.
    EXPECT_EQ(kvhost::designlib::Calls(),
              (Strings{"add Full", "edit Full", "delete NoTop", "delete NoTop"}));

    kvhost::user::QueueAnswer("DeleteFastenerConfiguration", "yes");
    // The command goes to one item with the whole selection, which includes that item. Afterwards
    // the view is empty although Missing and Unnamed remain in the file, because the filter hides
    // them.
    Item("Full")->OnMultiMenuCommand(KRUNAV_CMD_FASTENER_DELETE, {Item("Full"), Item("NoMain")});
    EXPECT_EQ(Members(), Strings{});
}

TEST_F(FastenerLibraryTest, NewConfigurationAddsTheNamedOneAndRefreshesTheLibrary) {
    Open();
    // The queued answer is the name of the new configuration.
    kvhost::user::QueueAnswer("NewFastenerConfiguration", "Stud M8");
    ASSERT_TRUE(kvhost::treelist::RunCommand(Tree(), TL_cell_t{Root(), 0}, KRUNAV_CMD_NEW_FASTENER_CONFIGURATION));
    Select();
    // The new configuration is listed with the filter still on and takes its place by name.
    EXPECT_EQ(Members(), (Strings{"Full", "NoMain", "NoTop", "Stud M8"}));
    // Checks only that the root accepts this command.
    ASSERT_TRUE(kvhost::treelist::RunCommand(Tree(), TL_cell_t{Root(), 0}, KRUNAV_CMD_OPEN_SOURCE_FOLDER));
}

TEST_F(FastenerLibraryTest, WithoutTheDesignLibraryNothingIsListedAndNothingIsPlaced) {
    // Unloaded before the navigator opens, so the first listing already has to do without it.
    kvhost::designlib::Unload();
    Open();
    EXPECT_EQ(Members(), Strings{});
    // The row is still offered and the command still counts as handled, yet the check of the calls
    // at the end shows that nothing was passed on.
    EXPECT_NE(RootMenu().count(KRUNAV_CMD_NEW_FASTENER_CONFIGURATION), 0u);
    ASSERT_TRUE(kvhost::treelist::RunCommand(Tree(), TL_cell_t{Root(), 0}, KRUNAV_CMD_NEW_FASTENER_CONFIGURATION));
    EXPECT_EQ(KRUNAV__describe_fastener_configuration(ZEV::UString("Full")).str(), "");
    std::map<ZEV::UString, ZEV::UString, ZEV::Tooling::CaseInsensitiveLess> attributes;
    ToolingUI_GetFastenerExternalAttributes(ZEV::UString("Full"), attributes);
    EXPECT_TRUE(attributes.empty());

    // The empty braces set all the other fields to zero; only the name is filled in.
    KRUNAV_drag_data_s record{};
    std::strcpy(record.part_name, "Full");
    double at[3] = {0, 0, 0};
    // The drop reports false, so the caller can tell that nothing was placed.
    EXPECT_FALSE(KRUNAV_fastener_assembly_item_drop(&record, NULL_TAG, at, NULL_TAG));
    EXPECT_TRUE(kvhost::designlib::Calls().empty());
}

TEST_F(FastenerLibraryTest, ExternalAttributesAreCopiedByNameIgnoringCase) {
    // The map compares its keys without regard to case, so the attribute stored as Size is found
    // as size. The configuration name fULL is matched the same way.
    std::map<ZEV::UString, ZEV::UString, ZEV::Tooling::CaseInsensitiveLess> attributes;
    ToolingUI_GetFastenerExternalAttributes(ZEV::UString("fULL"), attributes);
    // Checked before the lookup below, because operator[] would add an empty entry for a key that
    // is not there.
    ASSERT_EQ(attributes.size(), 1u);
    EXPECT_EQ(attributes[ZEV::UString("size")].str(), "M6");
    attributes.clear();
    // Neither an empty name nor a configuration without attributes may add an entry, so one check
    // after both calls is enough.
    ToolingUI_GetFastenerExternalAttributes(ZEV::UString(""), attributes);
    ToolingUI_GetFastenerExternalAttributes(ZEV::UString("NoTop"), attributes);
    EXPECT_TRUE(attributes.empty());
}

TEST_F(FastenerLibraryTest, TheDefaultActionAddsTheAssemblyOnlyInTheAssembliesApplication) {
    Open();
    std::string error;
    // The part exists in both halves of the test, so the toggle is the only difference between
    // them.
    ASSERT_NE(kvhost::assembly::NewPart("asm", m_dir.string(), &error), NULL_TAG) << error;
    kvhost::session::SetToggleState(12312, false);
    Item("Full")->OnDefaultAction(nullptr, MemberView_cell_t{});
    // With the toggle off the action ends in this one message and does not reach the design
    // library.
    EXPECT_EQ(Shown(), Strings{"KRU_display_error: Error 3860083"});
    EXPECT_TRUE(kvhost::designlib::Calls().empty());
    kvhost::session::SetToggleState(12312, true);
    Item("Full")->OnDefaultAction(nullptr, MemberView_cell_t{});
    EXPECT_EQ(kvhost::designlib::Calls(), Strings{"add Full"});
}

TEST_F(FastenerLibraryTest, AHiddenLibraryEntryMakesNoRootNode) {
    std::string settings = kvtest::ReadFile(kvhost::rootentries::SettingsFile());
    // Works on the settings as stored after SetUp added the library and changes the first Hide
    // attribute found. If there is none, the failure prints the whole text.
    const std::size_t at = settings.find("Hide=\"false\"");
    ASSERT_NE(at, std::string::npos) << settings;
    // Hide="false" is 12 characters long, so exactly the attribute is replaced.
    settings.replace(at, 12, "Hide=\"true\"");
    kvtest::WriteFile(kvhost::rootentries::SettingsFile(), settings);
    // Opened directly and not through Open, which would go on to select a root row that must not
    // exist here.
    ASSERT_TRUE(KRUNAV_open());
    for (TL_item_s* item = TL_ask_first_root_item(Tree()); item; item = TL_ask_next_sibling(Tree(), item))
        EXPECT_NE(TL_ask_cell_text(Tree(), TL_cell_t{item, 0}), kLibrary);
}

}  // namespace
