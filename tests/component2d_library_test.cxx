// The 2D component library: its root node and folders by location, the members of
// a folder, the menus offered over locations and states, inserting a definition
// into the current drawing view (and every refusal leaving the part as it was),
// publishing, the undo-list resets of external folders and the preview lifecycle.
#include "support/reset.hxx"
#include "libraries/drafting/Layout2dUI_DefinitionFolderItem.hxx"
#include "libraries/drafting/Layout2dUI_DefinitionItem.hxx"
#include "libraries/drafting/Layout2dUI_DefinitionNode.hxx"
#include "libraries/drafting/Layout2dUI_DefinitionRootNode.hxx"
#include "libraries/drafting/Layout2dUI_DefinitionRules.hxx"
#include "libraries/drafting/Layout2dUI_KRUNAVDefinitionUtils.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_types.hxx"
#include "search/ToolingUI_IndexValues.hxx"

#include <kvhost/annot/annot.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/journalled.hxx>
#include <kvhost/model/layout2d.hxx>
#include <kvhost/model/partcontext.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/treelist.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace as = kvhost::assembly;
using namespace ZEV::Layout2dUI;
using ZEV::OM::Object;
using ZEV::ToolingUI::KRUNAVNode;
using ZEV::ToolingUI::MemberViewItem;

// The text is put together without escaping: uid and units must not hold a quote or backslash, and
// instances must itself be a JSON array. Definition("U-EMPTY", false) gives a millimetre part
// whose component2d has uniqueId "U-EMPTY", geometry false and an empty instances list.
std::string Definition(const std::string& uid, bool geometry = true, const std::string& instances = "[]",
                       const std::string& units = "mm") {
    return R"({"kvhostPart": 1, "units": ")" + units + R"(", "component2d": {"uniqueId": ")" + uid +
           R"(", "geometry": )" + (geometry ? "true" : "false") + R"(, "instances": )" + instances + "}}";
}

// A drawing whose current sheet S1 shows the view of the kind given as active.
std::string DrawingPart(const std::string& activeView = "Front", const std::string& units = "mm") {
    // The sheet's two views are fixed and only the name in activeView varies. "Front" picks the
    // drawing view and "Model" the model view, while a name that matches neither, such as "Gone",
    // leaves the sheet without a usable active view, which the refused inserts rely on.
    return R"({"kvhostPart": 1, "units": ")" + units + R"(", "drawing": {"sheet": "S1", "expandMode": false, "sheets": [
        {"name": "S1", "activeView": ")" + activeView + R"(", "views": [
            {"name": "Front", "kind": "drawing", "components2d": []},
            {"name": "Model", "kind": "model", "components2d": []}]}]}})";
}

// The helpers work on state shared by the whole process: the current navigator, the transcript,
// the log, the undo marks and the settings. So a test starts and ends with a reset, and the
// helpers that read the tree need an opened navigator first.
class Component2dTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        static int serial = 0;
        // The process id keeps parallel test processes apart and the serial keeps tests of one
        // process apart, so process 4711 uses c2d-4711-1, then c2d-4711-2. Process ids come round
        // again, hence the folder is emptied before it is made.
        m_root = fs::path(::testing::TempDir()) / ("c2d-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        // The root node needs this setting, and inserting and editing need a layout application.
        // Both are host state, so a test that resets the host inside a loop has to set them again
        // before it opens the navigator.
        kvhost::settings::SetDefaultLogical("KRU_DISPLAY_2D_Component_LIB", true);
        ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_VQ_LAYOUT"));
    }
    void TearDown() override {
        // The navigator is closed first, while the host state and the files it shows still exist.
        // Reset and removal of the folder come after it.
        KRUNAV_close();
        kvtest::ResetHostAndSystem();
        // With an error code the removal does not throw, so a leftover file cannot turn the
        // teardown into a failure of the test.
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    // Makes the missing parent folders, so "Lib/Sub/nut.prt" needs no Dir() call before it. The
    // stream is a temporary and closes at the end of its statement, so the text is on disk when
    // the path is returned. A file already there is overwritten.
    std::string File(const std::string& relative, const std::string& text) const {
        fs::create_directories((m_root / relative).parent_path());
        std::ofstream(m_root / relative) << text;
        return (m_root / relative).string();
    }
    std::string Dir(const std::string& relative) const {
        fs::create_directories(m_root / relative);
        return (m_root / relative).string();
    }
    // The library C2D: Lib/bolt, Lib/empty (no geometry), Lib/Sub/nut.
    std::string Library() {
        // The files are chosen so that a listing has something to tell apart: bolt has an image
        // beside it, empty has no geometry, nut sits one level down, and notes is a valid part
        // that holds no definition.
        const std::string lib = Dir("Lib");
        File("Lib/bolt.prt", Definition("U-BOLT"));
        File("Lib/bolt.png", "png");
        File("Lib/empty.prt", Definition("U-EMPTY", false));
        File("Lib/Sub/nut.prt", Definition("U-NUT"));
        File("Lib/notes.prt", R"({"kvhostPart": 1, "units": "mm"})");
        // An EXPECT, not an ASSERT, because gtest's fatal assertions return without a value and
        // cannot stand in a function that returns one. The same holds for OpenPart. A failure here
        // is recorded and the test goes on.
        EXPECT_TRUE(kvhost::rootentries::AddFolderLibrary("C2D", lib, "", KRUNAV_CATEGORY_2D_COMPONENT));
        return lib;
    }
    // The default name matters to the test of refused inserts, which writes the path of work.prt
    // into a definition before the part is opened. A test with two parts has to give them
    // different names, since File() overwrites.
    tag_t OpenPart(const std::string& text, const std::string& name = "work.prt") {
        std::string error;
        const tag_t part = as::OpenPart(File(name, text), &error);
        EXPECT_NE(NULL_TAG, part) << error;
        return part;
    }
    // Asks for the navigator on each call instead of keeping a pointer, as tests close and reopen
    // it between cases. It must be open, because the answer is used unchecked.
    static TL_tree_list* Tree() { return KRUNAV__get_current_navigator()->AskTree(); }
    // Looks through one level only, the children of parent or the root rows, and returns the first
    // row whose first column equals the label. A null parent means the root rows, so Find("C2D",
    // OpenRoot()) after a missing root searches the top level and gives null there instead of
    // crashing.
    static TL_item_s* Find(const std::string& label, TL_item_s* parent = TL_null_item) {
        TL_tree_list* tree = Tree();
        for (TL_item_s* i = parent ? TL_ask_first_child(tree, parent, true) : TL_ask_first_root_item(tree); i;
             i = TL_ask_next_sibling(tree, i))
            if (TL_ask_cell_text(tree, TL_cell_t{i, 0}) == label) return i;
        return TL_null_item;
    }
    // The cast is unchecked and the item must be a row of the current tree, so callers assert that
    // Find() gave a row before they come here.
    static KRUNAVNode* NodeAt(TL_item_s* item) { return static_cast<KRUNAVNode*>(TL_ask_node_of_item(Tree(), item)); }
    static void Open() {
        KRUNAV_register_navigator();
        KRUNAV_open();
    }
    // Opens the navigator and expands the library root.
    static TL_item_s* OpenRoot() {
        Open();
        TL_item_s* root = Find("2D Component Library");
        // The folders are looked up as children of the root, so it is expanded here once for the
        // tests. Without a root row the null goes back to the caller, who has to check it.
        if (root) kvhost::treelist::UserExpand(Tree(), root, TL_expand);
        return root;
    }
    // For rows of folders only, since the cast is unchecked. The root row's object is read as a
    // plain MemberViewItem where a test needs it.
    static DefinitionFolderItem* FolderAt(TL_item_s* item) {
        return static_cast<DefinitionFolderItem*>(NodeAt(item)->AskObject());
    }
    // The member items of a folder (made as the member view asks for them).
    static std::vector<MemberViewItem*> Members(TL_item_s* item) {
        int n = 0;
        Object** members = nullptr;
        // The call is made for its effect on the folder. The array it hands out belongs to the
        // caller and is freed at once, and the result is then read from the folder's own children,
        // which hold sub-folders as well as definitions.
        KRUNAV__get_current_navigator()->AskRules()->AskChildEntities(FolderAt(item), NodeAt(item), 0, &n, &members);
        SM_free(members);
        std::vector<MemberViewItem*> out;
        for (Object* o : FolderAt(item)->GetChildrenRange()) out.push_back(static_cast<MemberViewItem*>(o));
        return out;
    }
    // Each lookup has the folder listed again, so a null answer reflects the state now and not an
    // earlier listing. The class check passes over a sub-folder of the same name.
    static DefinitionItem* Member(TL_item_s* folder, const std::string& name) {
        for (MemberViewItem* m : Members(folder))
            if (m->GetDescriptiveName().str() == name && ZEV::OM::IsSubClass<DefinitionItem>(m))
                return static_cast<DefinitionItem*>(m);
        return nullptr;
    }
    // The rows a menu offers (state 64 clear), separators left out.
    static std::set<int> Offered(TL_menu_entry_s* menu) {
        // A null menu gives an empty set, the same as a menu whose rows are all unavailable. As
        // the result is a set, neither the order of the rows nor a repeated id is checked.
        std::set<int> out;
        for (TL_menu_entry_s* row = menu; row && row->kind != TL_MENU_END; ++row)
            if (row->kind != TL_MENU_SEPARATOR && !(row->state & TL_MENU_STATE_UNAVAILABLE)) out.insert(row->id);
        return out;
    }
    static std::set<int> OfferedAndFree(TL_menu_entry_s* menu) {
        // The ids are copied out before the menu's contents are freed, so the set stays valid
        // afterwards.
        std::set<int> out = Offered(menu);
        KRUNAV_free_menu_contents(menu);
        return out;
    }
    // Writes one "view:definition@x,y " per component, trailing space included, so a bolt at (5,
    // 6, 0) in Front reads "Front:bolt@5,6 ". Coordinates are cut to whole numbers. An empty
    // string means a drawing with nothing placed, while a part without a drawing gives "no
    // drawing".
    static std::string Placed(tag_t part) {
        kvhost::layout2d::DrawingData d;
        if (!kvhost::layout2d::ReadDrawing(part, &d)) return "no drawing";
        std::string out;
        for (const auto& s : d.sheets)
            for (const auto& v : s.views)
                for (const auto& c : v.components)
                    out += v.name + ":" + c.definition + "@" + std::to_string(static_cast<int>(c.position[0])) + "," +
                           std::to_string(static_cast<int>(c.position[1])) + " ";
        return out;
    }
    static std::vector<std::string> Keys() {
        std::vector<std::string> out;
        for (const kvhost::user::Shown& s : kvhost::user::Transcript()) out.push_back(s.key + ": " + s.text);
        return out;
    }
    // Searches everything shown since the transcript was last cleared. A check that something was
    // not shown therefore has to come before the step that shows it, or after a ClearTranscript().
    static bool Shown(const std::string& key) {
        for (const kvhost::user::Shown& s : kvhost::user::Transcript())
            if (s.key == key) return true;
        return false;
    }

    fs::path m_root;
};

// ---- the root node and the folders ------------------------------------------------------------

TEST_F(Component2dTest, TheRootNeedsAShownCategory13EntryAndTheSettingInTheMainNavigator) {
    struct Case {
        const char* what;
        bool display;
        std::vector<std::pair<const char*, bool>> entries;   // name, hidden
        bool root;
    };
    const Case cases[] = {
        {"one entry", true, {{"C2D", false}}, true},
        {"no entry, local components only", true, {}, false},
        {"only a hidden entry", true, {{"Hidden", true}}, false},
        {"the setting off", false, {{"C2D", false}}, false},
    };
    for (const Case& c : cases) {
        // The reset takes back what SetUp and the previous case arranged, so setting, application
        // and part are set up again for every case.
        kvtest::ResetHostAndSystem();
        kvhost::settings::SetDefaultLogical("KRU_DISPLAY_2D_Component_LIB", c.display);
        ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_VQ_LAYOUT"));
        OpenPart(DrawingPart());
        // A new collection holds just this case's entries, and exporting it writes exactly those
        // to the settings file. The case with no entries still exports, so it runs against an
        // empty collection rather than no file at all.
        ZEV::Tooling::ReuseLibraryRootNodeEntryCollection collection;
        collection.SetXmlFileName(kvhost::rootentries::SettingsFile());
        for (const auto& [name, hidden] : c.entries) {
            ZEV::Tooling::ReuseLibraryRootNodeEntry entry;
            entry.SetLibraryName(name);
            entry.SetLibraryPath(Dir(name));
            entry.SetCategoryType(KRUNAV_CATEGORY_2D_COMPONENT);
            entry.SetHide(hidden);
            entry.AddApplicationTaskName("");
            collection.AddRootNodeEntry(entry);
        }
        // The entries have to be on file before Open(), as the row is looked for right after the
        // navigator opens.
        ASSERT_TRUE(collection.ExportXmlFile(collection.GetXmlFileName()));
        Open();
        TL_item_s* root = Find("2D Component Library");
        EXPECT_EQ(c.root, root != TL_null_item) << c.what;
        if (root) {
            EXPECT_TRUE(ZEV::OM::IsOfClass<DefinitionRootNode>(NodeAt(root))) << c.what;
            EXPECT_EQ("library", kvhost::treelist::LookOf(Tree(), root).icon) << c.what;
            auto* item = static_cast<MemberViewItem*>(NodeAt(root)->AskObject());
            EXPECT_TRUE(item->IsRootItem());
            EXPECT_EQ(KRUNAV_ROOT_NODE_2D_COMPONENT, item->GetRuleType());
            // The service must hand out the very item shown in the tree, found by the row's label.
            // Publishing depends on this registration: a later test removes it and expects the
            // publish to stop.
            EXPECT_EQ(item, KRUNAV_RootNodeService_GetRootNodeItem(ZEV::UString("2D Component Library")));
        }
        // Closed before the next case resets the host, in the same order as TearDown keeps.
        KRUNAV_close();
    }
}

TEST_F(Component2dTest, FoldersComeFromThePartAndFromDirectoriesByTheStorageSetting) {
    struct Case {
        const char* what;
        bool onServer;
        int runEnvironment;
        bool isDirectory;
        std::string tree;
    };
    // In the expected dumps "-" is an expanded row, "+" a closed row that can be expanded and "."
    // a row without expander. C2D gets its "+" from Lib/Sub, whereas the part's own folder is
    // empty and gets ".". A case that drops the library still keeps the part's folder.
    const Case cases[] = {
        {"a directory", false, 1, true, "- 2D Component Library\n  + C2D\n  . Part 2D Components\n"},
        {"a file is no folder", false, 1, false, "- 2D Component Library\n  . Part 2D Components\n"},
        {"managed storage, native entry", true, 1, true, "- 2D Component Library\n  . Part 2D Components\n"},
        {"managed storage, run environment 3", true, 3, true, "- 2D Component Library\n  + C2D\n  . Part 2D Components\n"},
    };
    for (const Case& c : cases) {
        kvtest::ResetHostAndSystem();
        kvhost::settings::SetDefaultLogical("KRU_DISPLAY_2D_Component_LIB", true);
        kvhost::settings::SetDefaultLogical(kvhost::layout2d::kServerSetting, c.onServer);
        ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_VQ_LAYOUT"));
        const tag_t part = OpenPart(DrawingPart());
        // Library() registers its entry itself, so only the plain file needs the AddFolderLibrary
        // call below. The file is registered like a library, so that it is the path's kind, not a
        // missing entry, that keeps C2D out of the tree.
        std::string path = c.isDirectory ? Library() : File("plain.txt", "x");
        if (!c.isDirectory) {
            ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("C2D", path, "", KRUNAV_CATEGORY_2D_COMPONENT));
        }
        if (c.runEnvironment != 1) {
            // Adding a library offers no run environment, so the saved entries are read back, the
            // first one is changed and the file is written again. This must happen before
            // OpenRoot(), or the tree would be built from the unchanged entry.
            ZEV::Tooling::ReuseLibraryRootNodeEntryCollection collection;
            collection.ReadLibraryData(true);
            collection.GetRootNodeEntry(0)->SetRunEnvironment(c.runEnvironment);
            ASSERT_TRUE(collection.ExportXmlFile(collection.GetXmlFileName()));
        }
        TL_item_s* root = OpenRoot();
        ASSERT_NE(TL_null_item, root) << c.what;
        EXPECT_EQ(c.tree, kvhost::treelist::Dump(Tree())) << c.what;
        // Browsing made the part's local folder.
        EXPECT_NE(nullptr, ZEV::Layout2d::IComponentAPI::GetLocalDefinitionRootFolder(part)) << c.what;
        TL_item_s* local = Find("Part 2D Components", root);
        ASSERT_NE(TL_null_item, local);
        EXPECT_EQ(JA_LAYOUT2D_DEFINITION_LOCATION_Part, FolderAt(local)->GetLocation());
        EXPECT_EQ(JA_LAYOUT2D_DEFINITION_LOCATION_Part, static_cast<DefinitionNode*>(NodeAt(local))->GetLocation());
        // The dump above has already settled whether C2D should be there, so here its absence is
        // no failure and the checks run just for the cases that show it.
        TL_item_s* lib = Find("C2D", root);
        if (lib) {
            EXPECT_EQ(JA_LAYOUT2D_DEFINITION_LOCATION_Folder, FolderAt(lib)->GetLocation());
            EXPECT_EQ(path, FolderAt(lib)->GetPathId().str());
        }
        KRUNAV_close();
    }
}

TEST_F(Component2dTest, AFolderListsItsDefinitionsAndShowsAnExpanderOnlyWithSubFolders) {
    const std::string lib = Library();
    // The uniqueId is a number where the other definitions have text. The file must be left out of
    // the listing and named in the log, without stopping the rest of the folder from being listed.
    File("Lib/broken.prt", R"({"kvhostPart": 1, "component2d": {"uniqueId": 7}})");
    OpenPart(DrawingPart());
    // Takes the lines logged so far out of the way, so that the search for the malformed file
    // below sees only what browsing wrote.
    kvhost::log::TakeNewLines();
    TL_item_s* root = OpenRoot();
    TL_item_s* folder = Find("C2D", root);
    ASSERT_NE(TL_null_item, folder);
    std::vector<std::string> names;
    // Lib now holds four part files and one directory, but three names are expected: Sub, bolt and
    // empty. The item checks run on definitions only, and the cast skips the sub-folder.
    for (MemberViewItem* m : Members(folder)) {
        names.push_back(m->GetDescriptiveName().str());
        if (auto* d = dynamic_cast<DefinitionItem*>(m)) {
            EXPECT_EQ(KRUNAV_FILE_TYPE_2D_COMPONENT, d->GetPartType());
            EXPECT_EQ(KRUNAV_ROOT_NODE_2D_COMPONENT, d->GetRuleType());
            EXPECT_EQ(JA_LAYOUT2D_DEFINITION_LOCATION_Folder, d->GetLocation());
            EXPECT_EQ(FolderAt(folder), d->GetParent());
        }
    }
    // Sub-folders, then definitions; a part file without the member and a malformed one are no definitions.
    EXPECT_EQ((std::vector<std::string>{"Sub", "bolt", "empty"}), names);
    EXPECT_EQ("U-BOLT", Member(folder, "bolt")->GetUniqueId().str());
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find(lib + "/broken.prt: component2d: malformed"));

    // Sub holds definitions only: no expander once its children are known.
    kvhost::treelist::UserExpand(Tree(), folder, TL_expand);
    TL_item_s* sub = Find("Sub", folder);
    ASSERT_NE(TL_null_item, sub);
    // Has Sub list its children first, because the answer tested next is the one given after a
    // listing. Sub holds one definition and no folder, so it has no expander, while C2D has one
    // because of Sub.
    Members(sub);
    auto* rules = KRUNAV__get_current_navigator()->AskRules();
    EXPECT_FALSE(rules->HasChildren(FolderAt(sub), NodeAt(sub), 0));
    EXPECT_TRUE(rules->HasChildren(FolderAt(folder), NodeAt(folder), 0));
    EXPECT_TRUE(rules->HasChildren(NodeAt(root)->AskObject(), NodeAt(root), 0));
}

TEST_F(Component2dTest, TheIndexValuesOfADefinitionCarryItsLocationAndUniqueId) {
    Library();
    OpenPart(DrawingPart());
    TL_item_s* folder = Find("C2D", OpenRoot());
    DefinitionItem* bolt = Member(folder, "bolt");
    ASSERT_NE(nullptr, bolt);
    KRUNAV_index_values_t values;
    ASSERT_TRUE(KRUNAV_get_index_info_from_member_view_item(bolt, KRUNAV_ROOT_NODE_2D_COMPONENT, true, values));
    EXPECT_EQ(2, values.toolingLibraryDataType);
    // The id comes from the definition's uniqueId, U-BOLT, and not from its name, bolt, so index
    // values stay tied to the definition's own identity.
    EXPECT_EQ("U-BOLT", values.itemId.str());
    EXPECT_EQ(KRUNAV_FILE_TYPE_2D_COMPONENT, values.fileType);
}

TEST_F(Component2dTest, AWorkPartChangeRefreshesTheLocalFolderFromTheNewPart) {
    Library();
    // Both parts use the same folder name and the same uniqueId "L", so the definition's name is
    // the one thing that shows which part a listing came from.
    auto local = [](const std::string& name) {
        return R"({"kvhostPart": 1, "units": "mm", "components2d": {"name": "Part 2D Components", "definitions": [
            {"name": ")" + name + R"(", "uniqueId": "L", "geometry": true}]}})";
    };
    const tag_t a = OpenPart(local("alpha"), "a.prt");
    TL_item_s* root = OpenRoot();
    TL_item_s* folder = Find("Part 2D Components", root);
    ASSERT_NE(TL_null_item, folder);
    // The folder is selected by the user's route before the switch, so the change of part meets a
    // folder whose members are on show.
    kvhost::treelist::UserSelect(Tree(), folder);
    EXPECT_NE(nullptr, Member(folder, "alpha"));
    std::string error;
    // The second part is loaded and then made active as a separate step, so the refresh is put
    // down to ChangeActiveParts and the part is known to have loaded before it.
    const tag_t b = as::LoadPart(File("b.prt", local("beta")), &error);
    ASSERT_NE(NULL_TAG, b) << error;
    kvhost::partcontext::ChangeActiveParts(b, b);
    // The row is looked up afresh instead of reusing the old pointer, so the test does not depend
    // on the row outliving the refresh.
    folder = Find("Part 2D Components", root);
    ASSERT_NE(TL_null_item, folder);
    EXPECT_NE(nullptr, Member(folder, "beta"));
    // The absence of alpha matters as much as the presence of beta: a refresh that only added the
    // new part's definitions would pass the line before and fail here.
    EXPECT_EQ(nullptr, Member(folder, "alpha"));
    (void)a;
}

// ---- menus ----------------------------------------------------------------------------------

TEST_F(Component2dTest, MenusOfferWhatTheManagerAllowsByLocationParentAndState) {
    Library();
    const tag_t part = OpenPart(DrawingPart());
    TL_item_s* root = OpenRoot();
    TL_item_s* lib = Find("C2D", root);
    TL_item_s* local = Find("Part 2D Components", root);
    kvhost::treelist::UserExpand(Tree(), lib, TL_expand);
    TL_item_s* sub = Find("Sub", lib);
    DefinitionItem* bolt = Member(lib, "bolt");
    ASSERT_TRUE(sub && local && bolt);
    using Utils = KRUNAVDefinitionUtils;
    const std::set<int> none;
    EXPECT_EQ(none, OfferedAndFree(Utils::CreateNewMenu(false, true)));
    EXPECT_EQ(none, OfferedAndFree(Utils::CreateNewMenu(false, false)));
    // With the first argument false nothing is offered, whatever the second one is. With it true
    // the count of distinct ids is checked, not which they are.
    EXPECT_EQ(8u, OfferedAndFree(Utils::CreateNewMenu(true, false)).size());

    struct Case {
        const char* what;
        bool state467;
        bool localAllowed;
        MemberViewItem* item;
        JA_LAYOUT2D_DEFINITION_LOCATION location;
        bool folder;
        std::set<int> offered;
    };
    const auto L1 = JA_LAYOUT2D_DEFINITION_LOCATION_Part, L2 = JA_LAYOUT2D_DEFINITION_LOCATION_Folder;
    // Read the rows against each other: for the part's own folder, state 467 takes away 56364 and
    // 56406, and refusing local components takes away 56325 and 56405 as well. The last row passes
    // the same bolt with another location, so the location argument must decide the menu and not
    // the one stored in the item.
    const Case cases[] = {
        // A top-level folder offers Rename and Delete whatever the manager allows.
        {"top-level external", false, true, FolderAt(lib), L2, true,
         {56327, 56325, 56363, 56364, 56405, 56406, 56412, 56328, 56329}},
        {"lower external", false, true, FolderAt(sub), L2, true,
         {56327, 56325, 56363, 56364, 56405, 56406, 56412, 56328, 56329}},
        // The local folder: no Open Source Folder; Publish while it is not published.
        {"local folder", false, true, FolderAt(local), L1, true,
         {56327, 56325, 56363, 56364, 56405, 56406, 56412, 56329}},
        {"state 467, local allowed", true, true, FolderAt(local), L1, true, {56327, 56325, 56363, 56405, 56412, 56329}},
        {"state 467, local refused", true, false, FolderAt(local), L1, true, {56327, 56363, 56412, 56329}},
        {"external definition", false, true, bolt, L2, false, {56407, 56411, 56409, 56408, 56406, 56410}},
        {"external definition, state 467", true, true, bolt, L2, false, {56407, 56409, 56408}},
        {"server definition (read-only)", false, true, bolt, JA_LAYOUT2D_DEFINITION_LOCATION_DxEng, false, {56407}},
    };
    for (const Case& c : cases) {
        // Both switches are host-wide and outlive the case, so every case sets both, even to the
        // value they already have.
        kvhost::session::SetMenuBarState(467, c.state467);
        kvhost::layout2d::SetLocalComponentsAllowed(c.localAllowed);
        EXPECT_EQ(c.offered, OfferedAndFree(Utils::GetContextMenu(c.location, c.folder, c.item))) << c.what;
    }
    // Put back explicitly so that the checks below do not depend on which case stands last in the
    // table.
    kvhost::session::SetMenuBarState(467, false);
    kvhost::layout2d::SetLocalComponentsAllowed(true);

    // A saved-search result offers Insert and Remove only.
    bolt->SetMemberViewItemFlag(3);
    // The flag alone changes the result: the same definition at the same location offered six
    // commands in the table above and offers two here. It is cleared again right after.
    EXPECT_EQ((std::set<int>{56407, 56425}), OfferedAndFree(Utils::GetContextMenu(L2, false, bolt)));
    bolt->SetMemberViewItemFlag(0);
    // No menu without item or while a dialog is open.
    EXPECT_EQ(nullptr, Utils::GetContextMenu(L2, false, nullptr));
    (void)part;
}

// ---- folder commands --------------------------------------------------------------------------

TEST_F(Component2dTest, FolderDeleteAndNewFolderChangeTheTreeAndResetTheUndoListOnlyOutsideThePart) {
    const std::string lib = Library();
    OpenPart(DrawingPart());
    TL_item_s* root = OpenRoot();
    TL_item_s* folder = Find("C2D", root);
    kvhost::treelist::UserExpand(Tree(), folder, TL_expand);
    TL_item_s* sub = Find("Sub", folder);
    ASSERT_NE(TL_null_item, sub);

    // Declined: nothing goes.
    UNDO_KV_set_mark("before", UNDO_visible);
    // No answer is queued, and an unanswered question counts as declined. The mark set before it
    // gives the accepted delete below something to clear, so that the count of 0 there means a
    // reset.
    NodeAt(sub)->OnMenuCommand(Tree(), sub, 56364, nullptr);
    EXPECT_TRUE(fs::exists(lib + "/Sub"));
    EXPECT_TRUE(Shown("DeleteFolder2DComponentWaring"));

    // Accepted: the directory and its node go, the undo list is reset.
    kvhost::user::QueueAnswer("DeleteFolder2DComponentWaring", "yes");
    NodeAt(sub)->OnMenuCommand(Tree(), sub, 56364, nullptr);
    EXPECT_FALSE(fs::exists(lib + "/Sub"));
    EXPECT_EQ(TL_null_item, Find("Sub", folder));
    EXPECT_EQ(0, kvhost::om::MarkCount());

    // The library's own folder is refused by the manager, though the menu offers Delete.
    kvhost::user::QueueAnswer("DeleteFolder2DComponentWaring", "yes");
    // The answer is yes here too, so the directory surviving shows that the manager refused and
    // not that the question was declined.
    NodeAt(folder)->OnMenuCommand(Tree(), folder, 56364, nullptr);
    EXPECT_TRUE(fs::exists(lib));

    // New Folder in the part: shown at once, the undo list kept.
    TL_item_s* local = Find("Part 2D Components", root);
    // The reset before left no marks, so this one makes the count exactly 1. The same mark then
    // serves both halves: it must survive the new folder in the part and be gone after the one on
    // disk.
    UNDO_KV_set_mark("kept", UNDO_visible);
    KRUNAV__get_current_navigator()->AskRules()->NodeOperation(KRUNAV__get_current_navigator(), NodeAt(local),
                                                                KRUNAV_CMD_NEW_FOLDER, nullptr, nullptr);
    EXPECT_NE(TL_null_item, Find("New Folder", local)) << kvhost::treelist::Dump(Tree());
    EXPECT_EQ(1, kvhost::om::MarkCount());
    // New Folder outside the part resets it.
    KRUNAV__get_current_navigator()->AskRules()->NodeOperation(KRUNAV__get_current_navigator(), NodeAt(folder),
                                                                KRUNAV_CMD_NEW_FOLDER, nullptr, nullptr);
    EXPECT_TRUE(fs::is_directory(lib + "/New Folder"));
    EXPECT_NE(TL_null_item, Find("New Folder", folder)) << kvhost::treelist::Dump(Tree());
    EXPECT_EQ(0, kvhost::om::MarkCount());
}

TEST_F(Component2dTest, RenamingAFolderAsksForAFullDirectoryAndTheFolderFollowsItsNewPath) {
    const std::string lib = Library();
    Dir("Lib/Hollow");
    OpenPart(DrawingPart());
    TL_item_s* folder = Find("C2D", OpenRoot());
    kvhost::treelist::UserExpand(Tree(), folder, TL_expand);
    // Mimics a label edit: the new name is put on the item first, and the rename command then
    // works from it. The answer tells whether the rename was done. The row is found by its present
    // label, so from must be what the tree shows now.
    auto rename = [&](const std::string& from, const std::string& to) {
        TL_item_s* item = Find(from, folder);
        FolderAt(item)->SetDescriptiveName(ZEV::UString(to));
        return KRUNAV__get_current_navigator()->AskRules()->NodeOperation(KRUNAV__get_current_navigator(),
                                                                          NodeAt(item), KRUNAV_CMD_RENAME, nullptr, nullptr);
    };
    // Empty: no question.
    EXPECT_TRUE(rename("Hollow", "Empty"));
    // This check has to stay ahead of the rename of Sub, because the question's key remains in the
    // transcript once it has been shown.
    EXPECT_FALSE(Shown("RenameFolder2DComponentWaring"));
    EXPECT_TRUE(fs::is_directory(lib + "/Empty"));
    // Full: asked; declined keeps it, accepted renames it.
    EXPECT_FALSE(rename("Sub", "Nuts"));
    EXPECT_TRUE(Shown("RenameFolder2DComponentWaring"));
    EXPECT_TRUE(fs::is_directory(lib + "/Sub"));
    // The lambda had set the name to "Nuts" before the rename was declined, so it is set back to
    // "Sub" for the second try to start from the same state as the first.
    FolderAt(Find("Sub", folder))->SetDescriptiveName(ZEV::UString("Sub"));
    kvhost::user::QueueAnswer("RenameFolder2DComponentWaring", "yes");
    EXPECT_TRUE(rename("Sub", "Nuts"));
    TL_item_s* nuts = Find("Nuts", folder);
    ASSERT_NE(TL_null_item, nuts);
    // The folder item must carry the new path, not just the new label. Listing nut through it on
    // the last of these lines fails if the item still points at Lib/Sub.
    EXPECT_EQ(lib + "/Nuts", FolderAt(nuts)->GetPathId().str());
    EXPECT_NE(nullptr, Member(nuts, "nut"));
    // Names that leave the folder are refused by the manager.
    for (const char* bad : {"..", ".", "a/b"}) {
        // A yes is queued for each bad name, so a refusal cannot be mistaken for a declined
        // question.
        kvhost::user::QueueAnswer("RenameFolder2DComponentWaring", "yes");
        EXPECT_FALSE(rename("Nuts", bad)) << bad;
        // After the refusal the row may carry the bad name or still the old one, so either is
        // accepted. The name is put back so that the next round finds "Nuts" again.
        FolderAt(Find(bad, folder) ? Find(bad, folder) : nuts)->SetDescriptiveName(ZEV::UString("Nuts"));
    }
    EXPECT_TRUE(fs::is_directory(lib + "/Nuts"));
}

// ---- inserting ----------------------------------------------------------------------------------

TEST_F(Component2dTest, InsertPlacesTheDefinitionInTheActiveViewUnderItsOwnMark) {
    Library();
    const tag_t part = OpenPart(DrawingPart());
    TL_item_s* folder = Find("C2D", OpenRoot());
    DefinitionItem* bolt = Member(folder, "bolt");
    ASSERT_NE(nullptr, bolt);
    kvhost::user::QueueAnswer(kvhost::layout2d::kInsertCommand, "ok");
    EXPECT_TRUE(KRUNAVDefinitionUtils::KRUNAVInsertDefinition(bolt, ZEV::Math::Point3{5, 6, 0}));
    EXPECT_EQ("Front:bolt@5,6 ", Placed(part));
    // The whole list of calls is compared, so an insert outside its begin and end, a second insert
    // or a changed point fails the test.
    EXPECT_EQ((std::vector<std::string>{"begin", "insert 2 " + bolt->GetPathId().str() + " (5, 6, 0)", "end"}),
              kvhost::layout2d::Calls());
    // A single step back must remove the whole placement, which holds only if the insert put all
    // its changes under one mark.
    UNDO_KV_undo_to_last_mark();
    EXPECT_EQ("", Placed(part));

    // A cancelled insert command leaves the loaded definition, but places nothing.
    kvhost::user::QueueAnswer(kvhost::layout2d::kInsertCommand, "cancel");
    EXPECT_FALSE(KRUNAVDefinitionUtils::KRUNAVInsertDefinition(bolt, ZEV::Math::Point3{}));
    EXPECT_EQ("", Placed(part));

    // Outside the layout applications nothing happens.
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_MODELING"));
    // The command would be answered with ok, so the refusal can come only from the application
    // being the wrong one.
    kvhost::user::QueueAnswer(kvhost::layout2d::kInsertCommand, "ok");
    EXPECT_FALSE(KRUNAVDefinitionUtils::KRUNAVInsertDefinition(bolt, ZEV::Math::Point3{}));
    EXPECT_EQ("", Placed(part));
}

TEST_F(Component2dTest, EveryRefusedInsertLeavesThePartAsItWasAndNoMark) {
    Library();
    // Must match the path that OpenPart() gives its default part. loop.prt holds an instance
    // "inner" of that same file, so placing loop into it would make the part contain itself.
    const std::string self = (m_root / "work.prt").string();
    File("Lib/loop.prt", Definition("U-LOOP", true, R"([{"name": "inner", "part": ")" + self + R"("}])"));
    File("Lib/inch.prt", Definition("U-INCH", true, "[]", "inch"));
    struct Case {
        const char* what;
        std::string part;
        std::string definition;
        bool deleteFile;
        std::string message;   // the error box's text; empty: none shown
    };
    const Case cases[] = {
        {"no drawing", R"({"kvhostPart": 1, "units": "mm"})", "bolt", false, ""},
        {"no active view", DrawingPart("Gone"), "bolt", false, ""},
        {"a model view", DrawingPart("Model"), "bolt", false, "2D components can be inserted only into Drawing views."},
        {"the definition went", DrawingPart(), "bolt", true, "The 2D component definition was not found."},
        {"it would hold itself", DrawingPart(), "loop", false,
         "The 2D component cannot be instanced into this part: it would contain itself.\n\nThe affected instances are "
         "named \"inner\" involving part file \"" + self + "\"."},
        {"units differ", DrawingPart(), "inch", false,
         "The selected 2D components cannot be instanced due to mismatched units."},
    };
    for (const Case& c : cases) {
        kvtest::ResetHostAndSystem();
        kvhost::settings::SetDefaultLogical("KRU_DISPLAY_2D_Component_LIB", true);
        ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_VQ_LAYOUT"));
        // Only the entry is registered again. The files were made before the loop and stay, and
        // Library() would write them a second time.
        ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("C2D", (m_root / "Lib").string(), "",
                                                          KRUNAV_CATEGORY_2D_COMPONENT));
        const tag_t part = OpenPart(c.part);
        TL_item_s* folder = Find("C2D", OpenRoot());
        // Listed while the file still exists, so that in the deleted-file case the insert starts
        // from an item whose file has gone in the meantime.
        DefinitionItem* item = Member(folder, c.definition);
        ASSERT_NE(nullptr, item) << c.what;
        fs::path gone = m_root / "Lib" / (c.definition + ".prt");
        std::string kept;
        if (c.deleteFile) {
            std::ifstream in(gone);
            // The text is kept so that the file can be written back at the end of the case,
            // leaving the library folder complete for the next one. The empty braces stand for the
            // end-of-stream iterator.
            kept.assign(std::istreambuf_iterator<char>(in), {});
            fs::remove(gone);
        }
        // Cleared here so that the error box found below belongs to the insert and not to opening
        // the navigator or the part.
        kvhost::user::ClearTranscript();
        const int marks = kvhost::om::MarkCount();
        // The dump covers all of the part's extra data in one string, so any change to it shows,
        // not only a placed component.
        const std::string before = as::Find(part)->data.extra.dump();
        // The insert command itself would be confirmed in every case, which leaves the case's own
        // condition as the reason for the refusal.
        kvhost::user::QueueAnswer(kvhost::layout2d::kInsertCommand, "ok");
        EXPECT_FALSE(KRUNAVDefinitionUtils::KRUNAVInsertDefinition(item, ZEV::Math::Point3{1, 2, 0})) << c.what;
        EXPECT_EQ(before, as::Find(part)->data.extra.dump()) << c.what;
        EXPECT_EQ(marks, kvhost::om::MarkCount()) << c.what;
        // Some refusals may come after the definition was loaded, so it is also checked that no
        // loaded definition is left behind.
        EXPECT_EQ(0, kvhost::layout2d::LiveDefinitions()) << c.what;
        std::string shown;
        // The last error box wins. The first two cases expect an empty text, meaning that the
        // insert is refused without telling the user.
        for (const kvhost::user::Shown& s : kvhost::user::Transcript())
            if (s.key == "UI_error_box") shown = s.text;
        EXPECT_EQ(c.message, shown) << c.what;
        if (c.deleteFile) std::ofstream(gone) << kept;
        KRUNAV_close();
    }
}

TEST_F(Component2dTest, InsertGoesThroughTheJournalAndAFailingStepLeavesNothing) {
    Library();
    const tag_t part = OpenPart(DrawingPart());
    DefinitionItem* bolt = Member(Find("C2D", OpenRoot()), "bolt");
    ASSERT_NE(nullptr, bolt);
    const std::string before = as::Find(part)->data.extra.dump();
    const int marks = kvhost::om::MarkCount();
    // In the journal the mark is set before the definition is loaded, so a failure at Load comes
    // when a mark already exists and must be taken back, while a failure at SetUndoMark comes
    // before anything was done.
    for (const char* step : {"ComponentDefinitionCollection.Load", "Session.SetUndoMark"}) {
        kvhost::journalled::ThrowAt(step);
        kvhost::user::QueueAnswer(kvhost::layout2d::kInsertCommand, "ok");
        EXPECT_FALSE(KRUNAVDefinitionUtils::KRUNAVInsertDefinition(bolt, ZEV::Math::Point3{}));
        EXPECT_EQ(before, as::Find(part)->data.extra.dump()) << step;
        EXPECT_EQ(marks, kvhost::om::MarkCount()) << step;
        // A step that throws before the insert command asks leaves the queued ok unused. Dropping
        // it keeps it from answering a later question.
        kvhost::user::DropAnswers(kvhost::layout2d::kInsertCommand);
    }
    // Clears the arranged failure and the recorded steps, and the layout calls after it, so the
    // successful insert below starts from a clean record.
    kvhost::journalled::Reset();
    kvhost::layout2d::Reset();
    kvhost::user::QueueAnswer(kvhost::layout2d::kInsertCommand, "ok");
    EXPECT_TRUE(KRUNAVDefinitionUtils::KRUNAVInsertDefinition(bolt, ZEV::Math::Point3{}));
    std::vector<std::string> steps;
    // Keeps the steps of two families, chosen by prefix, since rfind with position 0 matches only
    // at the start. Other journal steps may come in between without upsetting the check.
    for (const std::string& s : kvhost::journalled::Steps())
        if (s.rfind("Session.", 0) == 0 || s.rfind("ComponentDefinitionCollection.", 0) == 0) steps.push_back(s);
    // Guards the indexing below: with fewer than three steps, size() - 3 would wrap round to a
    // huge index. The last three must be mark, load and delete mark, the latter two compared by
    // their beginning only.
    ASSERT_LE(3u, steps.size());
    EXPECT_EQ("Session.SetUndoMark 1 Insert 2D Component", steps[steps.size() - 3]);
    EXPECT_EQ(0u, steps[steps.size() - 2].rfind("ComponentDefinitionCollection.Load", 0));
    EXPECT_EQ(0u, steps.back().rfind("Session.DeleteUndoMark", 0));
}

TEST_F(Component2dTest, AValidatorThatAnswersFalseWithoutCodeStillRefuses) {
    // Without the validator's answer there is nothing to pass the insert on.
    Library();
    const tag_t part = OpenPart(DrawingPart());
    DefinitionItem* bolt = Member(Find("C2D", OpenRoot()), "bolt");
    // The definition and the drawing are those of the successful insert, so the missing validator
    // is the only difference and must by itself lead to an error box and no placement.
    kvhost::layout2d::SetValidatorPresent(false);
    kvhost::user::QueueAnswer(kvhost::layout2d::kInsertCommand, "ok");
    EXPECT_FALSE(KRUNAVDefinitionUtils::KRUNAVInsertDefinition(bolt, ZEV::Math::Point3{}));
    EXPECT_EQ("", Placed(part));
    EXPECT_TRUE(Shown("UI_error_box"));
}

TEST_F(Component2dTest, AnEmptyComponentGoesToTheSheetOriginAfterItsWarning) {
    Library();
    const tag_t part = OpenPart(DrawingPart());
    DefinitionItem* empty = Member(Find("C2D", OpenRoot()), "empty");
    ASSERT_NE(nullptr, empty);
    // The point asked for is (9, 9, 0), but the component must land at (0, 0). No answer is queued
    // for the insert command, because this route places the definition without asking for it, as
    // the check on the transcript confirms.
    EXPECT_TRUE(KRUNAVDefinitionUtils::KRUNAVInsertDefinition(empty, ZEV::Math::Point3{9, 9, 0}));
    EXPECT_EQ("Front:empty@0,0 ", Placed(part));
    EXPECT_TRUE(Shown("InsertEmpty2DComponentWarning"));
    EXPECT_FALSE(Shown(kvhost::layout2d::kInsertCommand));

    // Without the layout UI's operations it is logged and nothing is placed.
    UNDO_KV_undo_to_last_mark();
    kvhost::layout2d::SetUIComponentOperationsPresent(false);
    kvhost::log::TakeNewLines();
    EXPECT_FALSE(KRUNAVDefinitionUtils::KRUNAVInsertDefinition(empty, ZEV::Math::Point3{}));
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("publishes no component operations"));
    // Editing needs the same operations, so without them it must return quietly and leave the
    // drawing empty too.
    KRUNAVDefinitionUtils::KRUNAVEditComponent(empty);
    EXPECT_EQ("", Placed(part));
}

// ---- other commands -----------------------------------------------------------------------------

TEST_F(Component2dTest, PublishWithOnlyTheLocalFolderWarnsAndStartsNothing) {
    OpenPart(DrawingPart());
    // The entry is what makes the root appear, but its directory does not exist, so no library
    // folder comes of it. That leaves the part's own folder as the only one, the situation the
    // warning is for.
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Gone", (m_root / "none").string(), "",
                                                      KRUNAV_CATEGORY_2D_COMPONENT));
    TL_item_s* root = OpenRoot();
    TL_item_s* local = Find("Part 2D Components", root);
    ASSERT_NE(TL_null_item, local);
    // -3 is the answer for a command that was not started, here and in the null and not-ready
    // calls below. A command that started and was cancelled answers -1, as the next test shows.
    EXPECT_EQ(-3, KRUNAVDefinitionUtils::KRUNAVPublishComponent(FolderAt(local)));
    EXPECT_TRUE(Shown("Publish2DComponentWarningMessage"));
    EXPECT_FALSE(Shown("ZEV::Layout2dUI::UICompPublishComponent"));
    EXPECT_EQ(-3, KRUNAVDefinitionUtils::KRUNAVPublishComponent(nullptr));
    // Without the library's root item nothing is published, and the log says why.
    kvhost::log::TakeNewLines();
    // Takes away the registration that publishing looks up while the row stays in the tree, so
    // local can still be passed on.
    KRUNAV_RootNodeService_RemoveRootNodeItem(ZEV::UString("2D Component Library"),
                                              KRUNAV_RootNodeService_GetRootNodeItem(ZEV::UString("2D Component Library")));
    kvhost::user::ClearTranscript();
    EXPECT_EQ(-3, KRUNAVDefinitionUtils::KRUNAVPublishComponent(FolderAt(local)));
    EXPECT_FALSE(Shown("ZEV::Layout2dUI::UICompPublishComponent"));
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("root item is not there"));
    EXPECT_EQ(-3, KRUNAVDefinitionUtils::KRUNAVDefineComponent(nullptr));
    EXPECT_EQ(-3, KRUNAVDefinitionUtils::KRUNAVImportBlocks(nullptr));
    kvhost::annot::SetImportReady(false);
    EXPECT_EQ(-3, KRUNAVDefinitionUtils::KRUNAVImportBlocks(FolderAt(local)));
}

TEST_F(Component2dTest, PublishAndEditInIsolationHandTheDefinitionToTheLayoutCommands) {
    Library();
    OpenPart(DrawingPart());
    TL_item_s* root = OpenRoot();
    DefinitionItem* bolt = Member(Find("C2D", root), "bolt");
    ASSERT_NE(nullptr, bolt);
    // With a published library beside the local folder the command runs (here: cancelled).
    EXPECT_EQ(-1, KRUNAVDefinitionUtils::KRUNAVPublishComponent(bolt));
    EXPECT_TRUE(Shown("ZEV::Layout2dUI::UICompPublishComponent"));
    KRUNAVDefinitionUtils::KRUNAVEditComponent(bolt);
    // The list holds the edit alone, so the cancelled publish before it must not have reached the
    // layout calls.
    EXPECT_EQ((std::vector<std::string>{"edit external " + bolt->GetPathId().str()}), kvhost::layout2d::Calls());
    // Edit in Isolation belongs to the layout applications.
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_MODELING"));
    KRUNAVDefinitionUtils::KRUNAVEditComponent(bolt);
    // The count is still 1 from the first edit, so the second one, made outside the layout
    // applications, was not passed on.
    EXPECT_EQ(1u, kvhost::layout2d::Calls().size());
}

TEST_F(Component2dTest, EditPreviewResetsTheUndoListOnlyOutsideThePart) {
    Library();
    const tag_t part = OpenPart(DrawingPart());
    TL_item_s* root = OpenRoot();
    DefinitionItem* bolt = Member(Find("C2D", root), "bolt");
    ASSERT_NE(nullptr, bolt);
    UNDO_KV_set_mark("mine", UNDO_visible);
    bolt->OnMenuCommand(nullptr, MemberView_cell_t{}, 56408, nullptr);
    EXPECT_EQ(0, kvhost::om::MarkCount());

    // A definition of the part: its undo list stays.
    kvhost::assembly::LoadedPart* loaded = as::Find(part);
    // Written straight into the loaded part after the navigator has opened. This works because
    // Member() has the folder listed again, so no reopening is needed for "own" to turn up.
    loaded->data.extra["components2d"]["definitions"] = nlohmann::ordered_json::parse(R"([{"name": "own"}])");
    TL_item_s* local = Find("Part 2D Components", root);
    DefinitionItem* own = Member(local, "own");
    ASSERT_NE(nullptr, own);
    UNDO_KV_set_mark("mine", UNDO_visible);
    own->OnMenuCommand(nullptr, MemberView_cell_t{}, 56408, nullptr);
    // The first half left no marks, so 1 means that the mark set just before the command is still
    // there.
    EXPECT_EQ(1, kvhost::om::MarkCount());
}

TEST_F(Component2dTest, APreviewIsACopyThatLivesUntilTheItemIsUpdatedOrDestroyed) {
    const std::string lib = Library();
    OpenPart(DrawingPart());
    DefinitionItem* bolt = Member(Find("C2D", OpenRoot()), "bolt");
    ASSERT_NE(nullptr, bolt);
    // The returned path is the caller's to free with SM_free, so each one is copied into a string
    // before it is freed if it is needed later.
    char* first = bolt->GetPaletteImage(0);
    ASSERT_NE(nullptr, first);
    const std::string copy = first;
    SM_free(first);
    EXPECT_NE(lib + "/bolt.png", copy);
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(1, kvhost::layout2d::LiveTemporaryFiles());
    // The same file while it is there; fetched again once it went, the old holder freed.
    char* again = bolt->GetPaletteImage(0);
    // An equal path shows that the second request reused the copy. A new temporary file per
    // request would give another name.
    EXPECT_EQ(copy, std::string(again));
    SM_free(again);
    fs::remove(copy);
    char* fresh = bolt->GetPaletteImage(0);
    ASSERT_NE(nullptr, fresh);
    EXPECT_TRUE(fs::exists(fresh));
    // The count stays at 1 after the copy was fetched again, so the new holder replaced the old
    // one instead of joining it.
    EXPECT_EQ(1, kvhost::layout2d::LiveTemporaryFiles());
    const std::string freshPath = fresh;
    SM_free(fresh);
    bolt->UpdateItem(nullptr);
    EXPECT_FALSE(fs::exists(freshPath));
    EXPECT_EQ(0, kvhost::layout2d::LiveTemporaryFiles());
    // Dropping the preview must remove the temporary copy only. The library's own image is the
    // source for the next one.
    EXPECT_TRUE(fs::exists(lib + "/bolt.png"));
    // A definition without image gives none and keeps no holder.
    DefinitionItem* empty = Member(Find("C2D", Find("2D Component Library")), "empty");
    // Finding this item listed the folder again, and bolt is used once more below, so a listing
    // must keep the items it already has.
    EXPECT_EQ(nullptr, empty->GetPaletteImage(0));
    EXPECT_EQ(0, kvhost::layout2d::LiveTemporaryFiles());
    char* last = bolt->GetPaletteImage(0);
    SM_free(last);
    ZEV::OM::OM_delete_object(bolt);
    // The count is checked only after the undo history is cleared too, so the test claims nothing
    // about the holder between the delete and the reset.
    kvhost::om::ResetUndo();
    EXPECT_EQ(0, kvhost::layout2d::LiveTemporaryFiles());
}

TEST_F(Component2dTest, DeletingADefinitionTakesItOutOfItsFolder) {
    const std::string lib = Library();
    OpenPart(DrawingPart());
    TL_item_s* folder = Find("C2D", OpenRoot());
    DefinitionItem* bolt = Member(folder, "bolt");
    ASSERT_NE(nullptr, bolt);
    kvhost::user::QueueAnswer("DeleteDefinition2DComponentWaring", "yes");
    bolt->OnMenuCommand(nullptr, MemberView_cell_t{}, 56410, nullptr);
    EXPECT_FALSE(fs::exists(lib + "/bolt.prt"));
    // The image beside the definition goes with it, although the command was given for the
    // definition alone.
    EXPECT_FALSE(fs::exists(lib + "/bolt.png"));
    EXPECT_EQ(nullptr, Member(folder, "bolt"));
}

TEST_F(Component2dTest, TheAffectedInstancesFormatTakesExactlyTwoTexts) {
    struct Case {
        const char* format;
        std::string want;
    };
    const std::string standard = "\n\nThe affected instances are named \"i\" involving part file \"p\".";
    // Only a format with exactly two %s is used as given: "%s in %s" with "i" and "p" gives "i in
    // p". One %s, three of them, a %d, or a lone percent sign as in "100% %s %s" all fall back to
    // the standard sentence, so a bad translation cannot drop a text or read an argument that is
    // not there.
    const Case cases[] = {
        {"%s in %s", "i in p"},
        {"only %s", standard},
        {"%s %s %s", standard},
        {"%d and %s", standard},
        {"100% %s %s", standard},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, KRUNAV__format_affected_instances(ZEV::UString(c.format), ZEV::UString("i"),
                                                            ZEV::UString("p"))
                              .str())
            << c.format;
}

}  // namespace
