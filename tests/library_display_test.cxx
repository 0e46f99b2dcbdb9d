// The library display interface on the shown navigator: push, show and pop
// (nested and repeated), libraries added for a while without losing the user's,
// opening a native library down to a file, the view type, and the small helpers.
#include "support/files.hxx"
#include "support/reset.hxx"
#include "support/tree.hxx"

#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/pal_kru.hxx"
#include "memberview/pal_kru_library.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/treelist.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ZEV::Tooling::ReuseLibraryRootNodeEntry;
using ZEV::Tooling::ReuseLibraryRootNodeEntryCollection;
using ZEV::ToolingUI::KRUNAVNav;
using ZEV::ToolingUI::MemberViewItem;
using ZEV::UString;
using Names = std::vector<std::string>;

// Shared by all sample parts; the tests tell the files apart by folder and name, not by content.
constexpr const char* kPart = R"({"kvhostPart": 1, "units": "mm"})";

// SetUp writes the sample parts and a library file naming three folders, then registers the
// navigator without opening it. A test opens it with KRUNAV_open or through the first
// KRUNAV_ShowLibrary. From then on two sets matter: the libraries in effect, and the saved copy
// that a push fills and a show narrows. The helpers read the tree, the selection and both sets as
// plain names.
class LibraryDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        m_dir = kvtest::MakeScratchDir("library_display");
        ASSERT_FALSE(m_dir.empty());
        // Extra gets a part but no entry in the library file below, so it is free to be added
        // later as a library the user does not have.
        for (const char* f : {"Bolts/M8/hex.prt", "Bolts/M8/cap.prt", "Nuts/n.prt", "Pins/p.prt", "Extra/e.prt"})
            kvtest::WriteFile(m_dir / f, kPart);
        // Three folder libraries, Nuts of library data type 5.
        ReuseLibraryRootNodeEntryCollection file;
        // The category is the same for all three and only the data type differs, so category 2
        // alone matches every library while 2 with type 5 matches just Nuts.
        for (const auto& [name, type] : {std::pair{"Bolts", 0}, std::pair{"Nuts", 5}, std::pair{"Pins", 0}}) {
            ReuseLibraryRootNodeEntry entry;
            entry.SetLibraryName(name);
            entry.SetLibraryPath(Path(name));
            entry.SetCategoryType(2);
            entry.SetLibraryDataType(type);
            entry.AddApplicationTaskName(UString(""));   // every application
            file.AddRootNodeEntry(entry);
        }
        // The file has to be in place before the navigator opens, since the libraries it is
        // expected to show come from there.
        ASSERT_TRUE(file.ExportXmlFile(kvhost::rootentries::SettingsFile()));
        KRUNAV_register_navigator();
    }
    void TearDown() override {
        // Closed first, while the host state and the sample folders it shows still exist.
        KRUNAV_close();
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    static KRUNAVNav* Nav() { return KRUNAV__get_current_navigator(); }
    static TL_tree_list* Tree() { return Nav()->AskTree(); }
    // Walks the siblings from the first root item and reads column 0, so the result has the order
    // shown and a comparison checks order as well as content.
    static Names Roots() {
        Names roots;
        for (TL_item_s* i = TL_ask_first_root_item(Tree()); i; i = TL_ask_next_sibling(Tree(), i))
            roots.push_back(TL_ask_cell_text(Tree(), TL_cell_t{i, 0}));
        return roots;
    }
    // A null collection gives an empty list, so an expectation of no names holds both for a
    // missing copy and for an empty one.
    static Names NamesOf(const ReuseLibraryRootNodeEntryCollection* c) {
        Names names;
        for (int i = 0; c && i < c->GetRootNodeEntryCount(); ++i)
            names.push_back(c->GetRootNodeEntry(i)->GetLibraryName().str());
        return names;
    }
    static std::string Selected() {
        TL_item_s* item = TL_ask_selected_item(Tree());
        return item ? TL_ask_cell_text(Tree(), TL_cell_t{item, 0}) : std::string();
    }
    // Without a member view the list is empty, the same as with a view in which nothing is
    // selected.
    static Names SelectedMembers() {
        Names names;
        std::vector<MemberViewItem*> items;
        if (auto* view = KRUNAV_get_member_view_app(Nav())) view->GetSelectedItems(items);
        for (MemberViewItem* item : items) names.push_back(item->GetDescriptiveName().str());
        return names;
    }

    fs::path m_dir;
};

TEST_F(LibraryDisplayTest, PushShowAndPopNarrowTheKeptCopyAndBringEverythingBackAsItWas) {
    // Show alone opens the navigator, and with nothing kept yet hides nothing.
    EXPECT_EQ(-1, KRUNAV_ShowLibrary(2, 5));
    ASSERT_TRUE(Nav());
    EXPECT_EQ((Names{"Bolts", "Nuts", "Pins"}), Roots());
    EXPECT_EQ(Names{}, NamesOf(Nav()->GetSavedLibraryEntrySet()));

    // Pins is selected before the push so that the pop has a selection to bring back.
    kvhost::treelist::UserSelect(Tree(), kvtest::TreeItemAt(Tree(), "Pins"));
    KRUNAV_PushLibraryEnvironment();
    EXPECT_EQ((Names{"Bolts", "Nuts", "Pins"}), NamesOf(Nav()->GetSavedLibraryEntrySet()));

    // The entries were written for every application. Switching to another one makes the show add
    // that application to the kept entry, which is counted further down.
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_DRAFTING"));
    EXPECT_EQ(-1, KRUNAV_ShowLibrary(2, 5));
    EXPECT_EQ((Names{"Nuts"}), Roots());
    const ReuseLibraryRootNodeEntry* nuts = Nav()->GetSavedLibraryEntrySet()->GetRootNodeEntry(0);
    EXPECT_FALSE(nuts->IsHide());
    // A second show without a push works on what the first left, and adds the
    // application once.
    EXPECT_EQ(-1, KRUNAV_ShowLibrary(2));
    EXPECT_EQ((Names{"Nuts"}), NamesOf(Nav()->GetSavedLibraryEntrySet()));
    const auto& tasks = Nav()->GetSavedLibraryEntrySet()->GetRootNodeEntry(0)->GetApplicationTaskNames();
    EXPECT_EQ(1, std::count(tasks.begin(), tasks.end(), UString("KV_APP_DRAFTING")));
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_MODELING"));

    // Moves the selection away from Pins; otherwise the check after the pop would hold even if
    // nothing were restored.
    kvhost::treelist::UserSelect(Tree(), kvtest::TreeItemAt(Tree(), "Nuts"));
    KRUNAV_PopLibraryEnvironment();
    EXPECT_EQ((Names{"Bolts", "Nuts", "Pins"}), Roots());
    EXPECT_EQ("Pins", Selected());
    EXPECT_FALSE(Nav()->IsForcedToSelectNode());
    // The kept copy is the pop's to leave alone.
    EXPECT_EQ((Names{"Nuts"}), NamesOf(Nav()->GetSavedLibraryEntrySet()));

    // Nested: a second push keeps what is in effect again.
    KRUNAV_PushLibraryEnvironment();
    EXPECT_EQ((Names{"Bolts", "Nuts", "Pins"}), NamesOf(Nav()->GetSavedLibraryEntrySet()));
}

TEST_F(LibraryDisplayTest, ShowByKeysMatchesNamesOrPathsExactlyAndAnotherMatchKeepsTheCopy) {
    ASSERT_TRUE(KRUNAV_open());
    // Match 0 compares names and 1 compares paths, while 2 leaves the copy whole. The keys Pins,
    // Bolts give Bolts, Pins, because the result keeps the order of the libraries and not that of
    // the keys. A path with an added "/" matches nothing here, although KRUNAV_ExpandNativeLibrary
    // accepts that form.
    const struct {
        int matchBy;
        std::vector<UString> keys;
        Names kept;
    } cases[] = {
        {0, {UString("Pins"), UString("Bolts")}, {"Bolts", "Pins"}},
        {1, {UString(Path("Nuts"))}, {"Nuts"}},
        {1, {UString(Path("Nuts") + "/")}, {}},
        {2, {UString("Pins")}, {"Bolts", "Nuts", "Pins"}},
    };
    for (const auto& c : cases) {
        // Each row needs its own push, since a show only narrows: after the row that matches
        // nothing, the next would otherwise start from an empty copy.
        KRUNAV_PushLibraryEnvironment();
        EXPECT_EQ(-1, KRUNAV_ShowLibrary(2, c.matchBy, c.keys));
        EXPECT_EQ(c.kept, NamesOf(Nav()->GetSavedLibraryEntrySet())) << c.matchBy;
        // The row with an empty copy checks the copy alone and says nothing about what the tree
        // then shows.
        if (!c.kept.empty()) {
            EXPECT_EQ(c.kept, Roots()) << c.matchBy;
        }
        KRUNAV_PopLibraryEnvironment();
    }
}

TEST_F(LibraryDisplayTest, APushWhoseUndoMarkFailsKeepsNothing) {
    ASSERT_TRUE(KRUNAV_open());
    // The mark fails inside the push, and the exception must reach the caller with no copy left
    // behind, or a later show would narrow a copy from a push that never completed.
    kvhost::om::FailNextMark();
    EXPECT_THROW(KRUNAV_PushLibraryEnvironment(), ZEV::Error::Internal);
    EXPECT_EQ(Names{}, NamesOf(Nav()->GetSavedLibraryEntrySet()));
}

TEST_F(LibraryDisplayTest, AddedLibrariesShowForAWhileAndTheUsersLibrariesStayInEffectAndInTheFile) {
    ASSERT_TRUE(KRUNAV_open());
    KRUNAV_PushLibraryEnvironment();
    // Narrowing to Bolts first makes the copy differ from the user's three libraries, so a mix-up
    // of the two sets would show in the checks below.
    KRUNAV_ShowLibrary(2, 0, {UString("Bolts")});
    // Names and paths belong together by index. Of the four pairs the second lacks a path, the
    // third lacks a name and the fourth repeats the first, which leaves one library to add.
    const std::vector<UString> names{UString("Extra"), UString("NoPath"), UString(""), UString("Extra")};
    const std::vector<UString> paths{UString(Path("Extra")), UString(""), UString(Path("Pins")), UString(Path("Extra"))};
    EXPECT_EQ(-1, KRUNAV_AddAndShowLibrary(2, names, paths));
    // Only the added library shows, once; pairs without a name or path are skipped.
    EXPECT_EQ((Names{"Extra"}), Roots());
    // The libraries in effect are the user's, not the narrowed copy.
    EXPECT_EQ((Names{"Bolts", "Nuts", "Pins"}), NamesOf(Nav()->GetLibraryEntrySet()));

    KRUNAV_PopLibraryEnvironment();
    EXPECT_EQ((Names{"Bolts", "Nuts", "Pins"}), Roots());
    // Written out as Remove Library or Library Management write it, nothing is lost.
    ASSERT_TRUE(Nav()->GetLibraryEntrySet()->ExportXmlFile(kvhost::rootentries::SettingsFile()));
    // Read into a fresh collection, so the check is on the file and not on the set still in
    // memory.
    ReuseLibraryRootNodeEntryCollection reread;
    ASSERT_TRUE(ZEV::Tooling::ReadLibraryData(&reread, true));
    EXPECT_EQ((Names{"Bolts", "Nuts", "Pins"}), NamesOf(&reread));
}

TEST_F(LibraryDisplayTest, ANativeLibraryOpensDownToTheFilesFolderAndBringsTheFileIntoView) {
    ASSERT_TRUE(KRUNAV_open());
    // The library is Bolts and the file lies one folder deeper, so the tree has to open to M8
    // before the member view can select "hex".
    const std::string file = Path("Bolts/M8/hex.prt");
    // The library's path with a trailing separator is the same library.
    KRUNAV_ExpandNativeLibrary(UString(Path("Bolts") + "/"), UString(file), true, 1);
    EXPECT_EQ("M8", Selected());
    EXPECT_EQ((Names{"hex"}), SelectedMembers());
    EXPECT_FALSE(Nav()->IsForcedToSelectNode());

    // A folder opens the tree to it and leaves the member view alone.
    kvhost::treelist::UserSelect(Tree(), kvtest::TreeItemAt(Tree(), "Pins"));
    KRUNAV_ExpandNativeLibrary(UString(Path("Bolts")), UString(Path("Bolts/M8")), true, 1);
    EXPECT_EQ("M8", Selected());
    EXPECT_TRUE(SelectedMembers().empty());

    // Outside the library, in managed mode, or empty: nothing changes.
    kvhost::treelist::UserSelect(Tree(), kvtest::TreeItemAt(Tree(), "Pins"));
    KRUNAV_ExpandNativeLibrary(UString(Path("Bolts")), UString(Path("Nuts/n.prt")), true, 1);
    KRUNAV_ExpandNativeLibrary(UString(Path("Bolts")), UString(Path("Bolts/none/x.prt")), true, 1);
    KRUNAV_ExpandNativeLibrary(UString(), UString(file), true, 1);
    // Library and file are the valid pair from the first call, so managed mode is the only reason
    // left for this call to do nothing.
    kvhost::settings::SetManagedMode(true);
    KRUNAV_ExpandNativeLibrary(UString(Path("Bolts")), UString(file), true, 1);
    kvhost::settings::SetManagedMode(false);
    // One check covers the four calls above, as a call that took effect would have moved the
    // selection away from Pins.
    EXPECT_EQ("Pins", Selected());
}

TEST_F(LibraryDisplayTest, ViewTypesOutsideOneToFiveAreIgnored) {
    ASSERT_TRUE(KRUNAV_open());
    auto* view = KRUNAV_get_member_view_app(Nav());
    ASSERT_TRUE(view);
    KRUNAV_SetMemberSelectViewType(2);
    const int shown = view->GetViewType();
    EXPECT_EQ(2, shown);
    // 0 and 6 are the nearest values on either side of the valid range, and -1 covers the negative
    // ones. The view stays at 2 instead of falling back to some default.
    for (int ignored : {0, 6, -1}) {
        KRUNAV_SetMemberSelectViewType(ignored);
        EXPECT_EQ(shown, view->GetViewType());
    }
}

TEST_F(LibraryDisplayTest, EntryApplicationsAndEntityArrays) {
    ReuseLibraryRootNodeEntryCollection entries;
    ReuseLibraryRootNodeEntry hidden, other;
    hidden.SetLibraryName("Hidden");
    hidden.SetCategoryType(2);
    hidden.SetHide(true);
    hidden.AddApplicationTaskName(UString("KV_APP_MODELING"));
    other.SetLibraryName("Other");
    other.SetCategoryType(2);
    other.AddApplicationTaskName(UString("KV_APP_DRAFTING"));
    other.AddApplicationTaskName(UString("NO_SUCH_APPLICATION"));
    entries.AddRootNodeEntry(other);
    entries.AddRootNodeEntry(hidden);
    std::vector<int> ids;
    // An entry that is found but hidden gives false and no ids, even though it names an
    // application.
    EXPECT_FALSE(KRUNAV_ask_root_entry_applications(&entries, 2, UString("Hidden"), ids));
    EXPECT_TRUE(ids.empty());
    // A name that no entry has still succeeds within category 2. Only one id comes back, although
    // the two entries name three applications between them.
    EXPECT_TRUE(KRUNAV_ask_root_entry_applications(&entries, 2, UString("Missing"), ids));
    EXPECT_EQ((std::vector<int>{16}), ids);
    // No entry has category 9, so there is nothing to take applications from and the result is
    // false.
    EXPECT_FALSE(KRUNAV_ask_root_entry_applications(&entries, 9, UString("Missing"), ids));

    // The pointer starts out non-null on purpose, so the null found after copying an empty list
    // must have been written by the call. The made-up address is never read.
    ZEV::OM::Object** array = reinterpret_cast<ZEV::OM::Object**>(&ids);
    EXPECT_EQ(0, KRUNAV_copy_entities_to_array({}, &array));
    EXPECT_EQ(nullptr, array);
    // Two integers merely lend distinct addresses. The copy must handle the pointers as values,
    // because there is no object behind them to follow.
    int a = 0, b = 0;
    const std::vector<ZEV::OM::Object*> objects{reinterpret_cast<ZEV::OM::Object*>(&a),
                                                reinterpret_cast<ZEV::OM::Object*>(&b)};
    // Without an output array the call still reports the count.
    EXPECT_EQ(2, KRUNAV_copy_entities_to_array(objects, nullptr));
    // Fatal on a wrong count, since the next line reads two elements from the array.
    ASSERT_EQ(2, KRUNAV_copy_entities_to_array(objects, &array));
    EXPECT_EQ(objects, std::vector<ZEV::OM::Object*>(array, array + 2));
    // The returned array belongs to the caller and goes back through the host's own SM_free.
    SM_free(array);
}

}  // namespace
