// 2D component folders on the server: the manager over the store's folders by
// path (contents, sub-folders, previews, writability, allowed sets, create,
// rename and delete with their refusals), fixtures the store refuses, and the
// library's tree, menus, folder commands and insert over such a folder.
#include "support/reset.hxx"
#include "libraries/drafting/Layout2dUI_DefinitionFolderItem.hxx"
#include "libraries/drafting/Layout2dUI_DefinitionItem.hxx"
#include "libraries/drafting/Layout2dUI_DefinitionNode.hxx"
#include "libraries/drafting/Layout2dUI_DefinitionRules.hxx"
#include "libraries/drafting/Layout2dUI_KRUNAVDefinitionUtils.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_types.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/layout2d.hxx>
#include <kvhost/model/library.hxx>
#include <kvhost/model/partcontext.hxx>
#include <kvhost/model/pdmstore.hxx>
#include <kvhost/model/placement.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/treelist.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ZEV::Layout2dUI;
using ZEV::OM::Object;
using ZEV::ToolingUI::KRUNAVNode;
using ZEV::ToolingUI::MemberViewItem;
using ZEV::UString;
// The location each manager, definition and menu request of these tests passes, so that they
// address the server's folders. The paths beside it begin with ":C2D", the top folder of the
// fixture below.
constexpr auto L3 = JA_LAYOUT2D_DEFINITION_LOCATION_DxEng;

// :C2D (bolt with a preview, empty), :C2D/Sub (nut), :C2D/Locked read-only (pin),
// :C2D/a_b and :C2D/axb, and :C2D/Plain filled through "folders" (washer; broken
// is no definition).
constexpr const char* kFixture = R"({
  "folders": [{"path": ":C2D/Plain", "datasets": [
      {"name": "washer", "type": "Component2D", "file": "washer.prt"},
      {"name": "broken", "type": "Component2D", "file": "broken.prt"}]}],
  "components2d": [
    {"path": ":C2D", "definitions": [
        {"name": "bolt", "uniqueId": "S-BOLT", "preview": "bolt.png"},
        {"name": "empty", "uniqueId": "S-EMPTY", "geometry": false}]},
    {"path": ":C2D/Sub", "definitions": [{"name": "nut", "uniqueId": "S-NUT"}]},
    {"path": ":C2D/Locked", "writable": false, "definitions": [{"name": "pin", "uniqueId": "S-PIN"}]},
    {"path": ":C2D/a_b"}, {"path": ":C2D/axb/deep"}]})";

// A drawing with one sheet, one view and an empty component list. The insert test relies on that
// empty list: one component read back afterwards can only come from the insert.
std::string DrawingPart() {
    return R"({"kvhostPart": 1, "units": "mm", "drawing": {"sheet": "S1", "expandMode": false, "sheets": [
        {"name": "S1", "activeView": "Front", "views": [{"name": "Front", "kind": "drawing", "components2d": []}]}]}})";
}

// Gives each test a reset host, a directory of its own and a freshly loaded store. The helpers
// turn what the manager, the tree and the menus answer into strings and sets, so that a test
// compares a whole folder or menu in one line.
class Component2dServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        // Comes before the settings and the fixture, which are laid on a host that holds nothing
        // from the test before.
        kvtest::ResetHostAndSystem();
        static int serial = 0;
        // The process id keeps test programs running at the same time apart, and the serial keeps
        // the tests of one process apart.
        m_root = fs::path(::testing::TempDir()) / ("c2ds-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        // Process ids come round again, so a directory left by an earlier run that was cut short
        // may bear the same name.
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        kvhost::settings::SetManagedMode(true);
        kvhost::settings::SetDefaultLogical("KRU_DISPLAY_2D_Component_LIB", true);
        kvhost::settings::SetDefaultLogical(kvhost::layout2d::kServerSetting, true);
        // A fatal failure here ends SetUp and the test body is skipped, but TearDown still runs.
        ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_VQ_LAYOUT"));
        // The files the fixture names must exist before it is loaded, for a dataset file that
        // cannot be read makes the load fail. They are named without a directory and lie beside
        // the fixture's own file.
        File("bolt.png", "PNG-BOLT");
        File("washer.prt", R"({"kvhostPart": 1, "units": "mm", "component2d": {"uniqueId": "S-WASHER"}})");
        // The uniqueId is a number where the washer has a string. The store still loads with it;
        // the folder listing is what leaves the entry out.
        File("broken.prt", R"({"kvhostPart": 1, "component2d": {"uniqueId": 7}})");
        ASSERT_EQ("", Load(kFixture));
    }
    void TearDown() override {
        // Runs after tests that never opened the navigator too, and before the reset, while the
        // host state it was opened on is still there.
        KRUNAV_close();
        kvtest::ResetHostAndSystem();
        std::error_code ec;
        // With the error code, a directory that cannot be removed does not throw out of TearDown.
        fs::remove_all(m_root, ec);
    }
    // The stream is a temporary, closed at the end of its statement, so the text is on disk before
    // the path is returned. A second call with the same name replaces the earlier content.
    std::string File(const std::string& name, const std::string& text) const {
        std::ofstream(m_root / name) << text;
        return (m_root / name).string();
    }
    // "" when loaded, else the error after the file name.
    std::string Load(const std::string& text) {
        // A new file name for each load, so the fixture of SetUp is not overwritten by the ones a
        // test loads later.
        static int serial = 0;
        const std::string file = File("fixture" + std::to_string(++serial) + ".json", text);
        std::string error;
        // Cuts the full file path and the two characters after it, leaving for example
        // "components2d[1].path: not a folder path". An error text shorter than that prefix would
        // make substr throw.
        return kvhost::pdmstore::LoadFixture(file, &error) ? std::string() : error.substr(file.size() + 2);
    }
    // Asked for anew at each call, with the core root part of that moment, so checks made after a
    // switch of mode or a reopened store do not lean on an object fetched before.
    static std::shared_ptr<ZEV::Layout2d::IDefinitionLibraryManager> Manager() {
        return ZEV::Layout2d::IComponentAPI::GetIDefinitionLibraryManager(L3, GetCoreRootPartTag());
    }
    // "Sub Locked | bolt=S-BOLT empty=S-EMPTY", or "not there".
    static std::string Contents(const std::string& path) {
        std::vector<ZEV::Layout2d::FolderEntry> folders;
        std::vector<ZEV::Layout2d::DefinitionEntry> definitions;
        // A false answer covers both a path the store does not have and a server that is
        // disconnected.
        if (!Manager()->GetFolderContents(UString(path), &folders, &definitions)) return "not there";
        std::string out;
        // Checks the path id along the way: it must be the folder's path, a slash and the name, as
        // ":C2D/Sub" for "Sub". If not, a "?" follows the name and the comparison with the
        // expected text fails. Each folder ends in a space and each definition begins with one, so
        // a folder with no definitions reads "deep |".
        for (const auto& f : folders) out += f.name.str() + (f.pathId.str() == path + "/" + f.name.str() ? " " : "? ");
        out += "|";
        for (const auto& d : definitions)
            out += " " + d.name.str() + "=" + d.uniqueId.str() + (d.pathId.str() == path + "/" + d.name.str() ? "" : "?");
        return out;
    }
    tag_t OpenPart() {
        std::string error;
        // The error is reported with EXPECT, as the fatal ASSERT forms cannot be used in a
        // function that returns a value. A caller goes on with NULL_TAG if the part did not open.
        const tag_t part = kvhost::assembly::OpenPart(File("work.prt", DrawingPart()), &error);
        EXPECT_NE(NULL_TAG, part) << error;
        return part;
    }
    static TL_tree_list* Tree() { return KRUNAV__get_current_navigator()->AskTree(); }
    // Looks through one level only: the root items when no parent is given, else the direct
    // children of the parent. It compares the text of column 0 and returns the first match, or the
    // null item.
    static TL_item_s* Find(const std::string& label, TL_item_s* parent = TL_null_item) {
        for (TL_item_s* i = parent ? TL_ask_first_child(Tree(), parent, true) : TL_ask_first_root_item(Tree()); i;
             i = TL_ask_next_sibling(Tree(), i))
            if (TL_ask_cell_text(Tree(), TL_cell_t{i, 0}) == label) return i;
        return TL_null_item;
    }
    static KRUNAVNode* NodeAt(TL_item_s* item) { return static_cast<KRUNAVNode*>(TL_ask_node_of_item(Tree(), item)); }
    // The cast is unchecked, so the item must be the row of a folder; a definition's row must not
    // be passed.
    static DefinitionFolderItem* FolderAt(TL_item_s* item) {
        return static_cast<DefinitionFolderItem*>(NodeAt(item)->AskObject());
    }
    // Has the rules fill the folder's children, then reads them from the folder itself. The array
    // handed back is freed at once, but the members in it are not. The returned pointers are good
    // until the folder is refreshed, after which they must be asked for again.
    static std::vector<MemberViewItem*> Members(TL_item_s* item) {
        int n = 0;
        Object** members = nullptr;
        KRUNAV__get_current_navigator()->AskRules()->AskChildEntities(FolderAt(item), NodeAt(item), 0, &n, &members);
        SM_free(members);
        std::vector<MemberViewItem*> out;
        for (Object* o : FolderAt(item)->GetChildrenRange()) out.push_back(static_cast<MemberViewItem*>(o));
        return out;
    }
    // Collects the ids a user could pick, leaving out separators and unavailable rows, up to the
    // end row. A null menu gives an empty set. The menu's contents are freed before returning, so
    // a menu can be passed once; order and repeated ids are lost in the set.
    static std::set<int> OfferedAndFree(TL_menu_entry_s* menu) {
        std::set<int> out;
        for (TL_menu_entry_s* row = menu; row && row->kind != TL_MENU_END; ++row)
            if (row->kind != TL_MENU_SEPARATOR && !(row->state & TL_MENU_STATE_UNAVAILABLE)) out.insert(row->id);
        KRUNAV_free_menu_contents(menu);
        return out;
    }
    fs::path m_root;
};

TEST_F(Component2dServerTest, FoldersListTheirSubFoldersAndDefinitionsWithWritabilityAndAllowedSets) {
    // The library's own folder has all operations but 1 and 2. A read-only folder keeps 5, 6 and
    // 7, and a path that is not there gets the same three.
    const std::set<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8}, readOnly{5, 6, 7}, top{0, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* path;
        std::string contents;
        bool subFolders, writable;
        std::set<int> folderOps;
    };
    // Names are expected in byte order, not in fixture order: capitals come before small letters,
    // and "a_b" before "axb" because the underscore sorts below "x". A listing goes one level
    // deep, so "deep" shows under ":C2D/axb" and not under ":C2D".
    const Case cases[] = {
        {":C2D", "Locked Plain Sub a_b axb | bolt=S-BOLT empty=S-EMPTY", true, true, top},
        {":C2D/Sub", "| nut=S-NUT", false, true, all},
        {":C2D/Locked", "| pin=S-PIN", false, false, readOnly},
        // Filled through "folders": a dataset that is no definition is left out.
        {":C2D/Plain", "| washer=S-WASHER", false, true, all},
        // Made as the parent of a deeper one.
        {":C2D/axb", "deep |", true, true, all},
        {":C2D/Nope", "not there", false, false, readOnly},
        {"", "not there", false, false, readOnly},
    };
    // Empties the log, so the malformed line looked for after the loop must have been written
    // while the folders were read, not while the fixture was loaded.
    kvhost::log::TakeNewLines();
    for (const Case& c : cases) {
        EXPECT_EQ(c.contents, Contents(c.path)) << c.path;
        EXPECT_EQ(c.subFolders, Manager()->HasSubFolders(UString(c.path))) << c.path;
        EXPECT_EQ(c.writable, Manager()->IsWritable(UString(c.path))) << c.path;
        EXPECT_EQ(c.folderOps, Manager()->AllowedFolderOperations(UString(c.path))) << c.path;
    }
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find(":C2D/Plain/broken: component2d: malformed"));
    EXPECT_EQ((std::set<int>{100, 101, 102, 103, 104, 105}), Manager()->AllowedDefinitionOperations(UString(":C2D/bolt")));
    // What may be done with a definition depends on its folder: in the read-only one, 101 alone is
    // left of the six.
    EXPECT_EQ((std::set<int>{101}), Manager()->AllowedDefinitionOperations(UString(":C2D/Locked/pin")));

    // Disconnected, the server answers nothing.
    kvhost::settings::SetManagedMode(false);
    EXPECT_EQ("not there", Contents(":C2D"));
    EXPECT_FALSE(Manager()->IsWritable(UString(":C2D/Sub")));
    EXPECT_EQ("", KRU_AskUidOfFolderPath(UString(":C2D")).str());
    kvhost::settings::SetManagedMode(true);
    EXPECT_EQ(kvhost::pdmlib::FolderUid(":C2D"), KRU_AskUidOfFolderPath(UString(":C2D")).str());
    // The comparison above would also hold if both sides were empty, so this makes sure there is a
    // uid at all.
    EXPECT_NE("", KRU_AskUidOfFolderPath(UString(":C2D")).str());
}

TEST_F(Component2dServerTest, CreateRenameAndDeleteChangeTheStoreAndRefuseWhatIsNotAllowed) {
    auto m = Manager();
    UString name, path;
    // The caller gives just the parent; the name and the full path come back. When "New Folder" is
    // taken, the next one gets " (2)".
    ASSERT_TRUE(m->CreateFolder(UString(":C2D/Sub"), &name, &path));
    EXPECT_EQ("New Folder", name.str());
    EXPECT_EQ(":C2D/Sub/New Folder", path.str());
    ASSERT_TRUE(m->CreateFolder(UString(":C2D/Sub"), &name, &path));
    EXPECT_EQ("New Folder (2)", name.str());
    EXPECT_FALSE(m->CreateFolder(UString(":C2D/Locked"), &name, &path));
    EXPECT_FALSE(m->CreateFolder(UString(":C2D/Nope"), &name, &path));

    // A rename moves the folder with everything below it; its uid stays.
    const std::string uid = kvhost::pdmlib::FolderUid(":C2D/Sub");
    ASSERT_TRUE(m->RenameFolder(UString(":C2D/Sub"), UString("Nuts")));
    EXPECT_EQ("New Folder New Folder (2) | nut=S-NUT", Contents(":C2D/Nuts"));
    EXPECT_EQ(uid, kvhost::pdmlib::FolderUid(":C2D/Nuts"));
    EXPECT_EQ("not there", Contents(":C2D/Sub"));
    // Quotes are a name like any other (every value is bound).
    ASSERT_TRUE(m->RenameFolder(UString(":C2D/Nuts/New Folder"), UString("it's'; DROP TABLE server_folders; --")));
    EXPECT_EQ("New Folder (2) it's'; DROP TABLE server_folders; -- | nut=S-NUT", Contents(":C2D/Nuts"));

    struct Refusal {
        const char* path;
        const char* name;
    };
    // A name must be a single step of a path, so an empty one, the two dot names and those with a
    // slash or backslash are refused. The listing after the loop shows that no refused rename left
    // a trace.
    const Refusal refusals[] = {
        {":C2D/Nuts", ".."}, {":C2D/Nuts", "."}, {":C2D/Nuts", "a/b"}, {":C2D/Nuts", "a\\b"}, {":C2D/Nuts", ""},
        {":C2D/Nuts", "Locked"},   // taken
        {":C2D/Locked", "Open"},   // read-only
        {":C2D", "Other"},         // the library's own folder
        {":C2D/Nope", "Other"},
    };
    for (const Refusal& r : refusals) EXPECT_FALSE(m->RenameFolder(UString(r.path), UString(r.name))) << r.path << " " << r.name;
    EXPECT_EQ("Locked Nuts Plain a_b axb | bolt=S-BOLT empty=S-EMPTY", Contents(":C2D"));

    // Delete takes the folder, what is below it and its datasets, and nothing beside it.
    EXPECT_FALSE(m->DeleteFolder(UString(":C2D/Locked")));
    EXPECT_FALSE(m->DeleteFolder(UString(":C2D")));
    // In an SQL LIKE pattern an underscore matches any one character, so a delete that took "a_b"
    // as a pattern would take "axb" and its "deep" as well. Both are checked below.
    ASSERT_TRUE(m->DeleteFolder(UString(":C2D/a_b")));
    ASSERT_TRUE(m->DeleteFolder(UString(":C2D/Nuts")));
    EXPECT_EQ("Locked Plain axb | bolt=S-BOLT empty=S-EMPTY", Contents(":C2D"));
    EXPECT_EQ("deep |", Contents(":C2D/axb"));
    EXPECT_TRUE(kvhost::pdmlib::FolderDatasets(uid).empty());
    EXPECT_EQ("", kvhost::pdmlib::FolderUid(":C2D/Nuts/New Folder (2)"));

    // A definition goes with its preview, from its own folder only, where writable.
    EXPECT_FALSE(m->DeleteDefinition(UString(":C2D/bolt"), UString(":C2D/Plain")));
    EXPECT_FALSE(m->DeleteDefinition(UString(":C2D/Locked/pin"), UString(":C2D/Locked")));
    EXPECT_FALSE(m->DeleteDefinition(UString(":C2D/nope"), UString(":C2D")));
    ASSERT_TRUE(m->DeleteDefinition(UString(":C2D/bolt"), UString(":C2D")));
    EXPECT_EQ("Locked Plain axb | empty=S-EMPTY", Contents(":C2D"));
    // One dataset is left, that of "empty". Had bolt's preview stayed behind, there would be two.
    EXPECT_TRUE(kvhost::pdmlib::FolderDatasets(kvhost::pdmlib::FolderUid(":C2D")).size() == 1u);

    // The store keeps it all once closed and opened again.
    kvhost::pdmstore::Reset();
    EXPECT_EQ("Locked Plain axb | empty=S-EMPTY", Contents(":C2D"));
    EXPECT_FALSE(Manager()->IsWritable(UString(":C2D/Locked")));
}

TEST_F(Component2dServerTest, PreviewsAndDefinitionsComeFromTheirDatasets) {
    auto m = Manager();
    // The holder and the file it names are released apart: the test removes the file, and
    // FreeTemporaryFile gives back the holder.
    ZEV::Layout2d::TemporaryFile* holder = ZEV::Layout2d::NewTemporaryFile();
    m->GetPreviewImage(UString(":C2D/bolt"), holder);
    ASSERT_FALSE(holder->path.empty());
    std::ifstream in(holder->path, std::ios::binary);
    EXPECT_EQ("PNG-BOLT", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    fs::remove(holder->path);
    // The same holder is used again on purpose. It still has the path of bolt's image, so an empty
    // path shows that a definition with no preview clears it.
    m->GetPreviewImage(UString(":C2D/empty"), holder);
    EXPECT_EQ("", holder->path);
    ZEV::Layout2d::FreeTemporaryFile(holder);

    const tag_t part = OpenPart();
    auto definitions = ZEV::Layout2d::IComponentAPI::GetComponentAPI()->GetDefinitions(L3, part);
    ZEV::Layout2d::ComponentDefinition found;
    ASSERT_TRUE(definitions->Find(UString(":C2D/empty"), &found));
    EXPECT_EQ("empty", found.GetName().str());
    EXPECT_EQ("S-EMPTY", found.m_uniqueId.str());
    // The fixture gives this definition no geometry: it loads and has a part, but its content has
    // no extent.
    EXPECT_FALSE(found.GetContent()->HasExtent());
    EXPECT_NE(NULL_TAG, found.GetPart());
    // A name that is not there, a folder, a path with a dot step and a name with no folder in
    // front all give null.
    for (const char* missing : {":C2D/nope", ":C2D/Sub", ":C2D/../bolt", "bolt"})
        EXPECT_EQ(nullptr, definitions->Load(UString(missing))) << missing;
    // The failed loads above must not leave a definition alive either.
    EXPECT_EQ(1, kvhost::layout2d::LiveDefinitions());   // only `found`
}

TEST_F(Component2dServerTest, FixturesWithBadFoldersOrDefinitionsLoadNothing) {
    struct Case {
        std::string member, error;
    };
    // The index is 1 in each expected error, because the loop puts the good folder ":New" in front
    // as entry 0.
    const Case cases[] = {
        {R"({"path": "C2D"})", "components2d[1].path: not a folder path"},
        {R"({"path": ":C2D/../x"})", "components2d[1].path: not a folder path"},
        {R"({"path": ":C2D//x"})", "components2d[1].path: not a folder path"},
        {R"({"path": ":C2D", "writable": "yes"})", "components2d[1].writable: not a boolean"},
        {R"({"path": ":C2D", "definitions": [{"name": "a/b"}]})", "components2d[1].definitions[0].name: not a plain name"},
        {R"({"path": ":C2D", "definitions": [{"name": "x", "geometry": 1}]})", "components2d[1].definitions[0].geometry: not a boolean"},
        {R"({"path": ":C2D", "definitions": [{"name": "x", "instances": [{"name": "i"}]}]})",
         "components2d[1].definitions[0].instances[0].part: missing"},
        {R"({"path": ":C2D", "definitions": [{"name": "x", "file": "none.prt"}]})", "components2d[1].definitions[0].file: cannot read"},
        {R"({"path": ":C2D", "colour": 1})", "components2d[1].colour: unknown member"},
    };
    for (const Case& c : cases) {
        // A good folder before the bad one: the whole file is refused.
        const std::string error = Load(R"({"components2d": [{"path": ":New"}, )" + c.member + "]}");
        // The expected text must stand at the start of the error; more may follow it.
        EXPECT_EQ(0u, error.find(c.error)) << error;
        EXPECT_EQ("", kvhost::pdmlib::FolderUid(":New")) << c.member;
    }
    // Several of the refused files name ":C2D" itself, yet the folder still has what SetUp loaded.
    EXPECT_EQ("Locked Plain Sub a_b axb | bolt=S-BOLT empty=S-EMPTY", Contents(":C2D"));
}

TEST_F(Component2dServerTest, TheLibraryShowsAServerFolderWithItsMenusCommandsAndInsert) {
    // The library entry and the part are in place before the navigator opens, so its tree is built
    // with both.
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("C2D", ":C2D", "", KRUNAV_CATEGORY_2D_COMPONENT));
    const tag_t part = OpenPart();
    KRUNAV_register_navigator();
    KRUNAV_open();
    TL_item_s* root = Find("2D Component Library");
    ASSERT_NE(TL_null_item, root);
    kvhost::treelist::UserExpand(Tree(), root, TL_expand);
    TL_item_s* lib = Find("C2D", root);
    ASSERT_NE(TL_null_item, lib) << kvhost::treelist::Dump(Tree());
    EXPECT_EQ(L3, FolderAt(lib)->GetLocation());
    EXPECT_EQ(":C2D", FolderAt(lib)->GetPathId().str());
    EXPECT_EQ(L3, static_cast<DefinitionNode*>(NodeAt(lib))->GetLocation());
    std::vector<std::string> names;
    DefinitionItem* bolt = nullptr;
    for (MemberViewItem* m : Members(lib)) {
        names.push_back(m->GetDescriptiveName().str());
        // The cast picks out the definitions; other members are checked by name only. In the
        // expected list, sub-folders come first and definitions after them, both in order.
        if (auto* d = dynamic_cast<DefinitionItem*>(m)) {
            EXPECT_EQ(L3, d->GetLocation());
            if (d->GetDescriptiveName().str() == "bolt") bolt = d;
        }
    }
    EXPECT_EQ((std::vector<std::string>{"Locked", "Plain", "Sub", "a_b", "axb", "bolt", "empty"}), names);
    ASSERT_NE(nullptr, bolt);
    EXPECT_EQ("S-BOLT", bolt->GetUniqueId().str());
    // The string belongs to the caller, who frees it with SM_free. It names an image file that
    // must exist at this point.
    char* image = bolt->GetPaletteImage(0);
    ASSERT_NE(nullptr, image);
    EXPECT_TRUE(fs::exists(image));
    SM_free(image);

    kvhost::treelist::UserExpand(Tree(), lib, TL_expand);
    TL_item_s* sub = Find("Sub", lib);
    TL_item_s* locked = Find("Locked", lib);
    ASSERT_TRUE(sub && locked);
    using Utils = KRUNAVDefinitionUtils;
    // The ids a writable folder offers. The read-only one keeps just 56327, 56328 and 56329 of
    // them.
    const std::set<int> writable{56327, 56325, 56363, 56364, 56405, 56406, 56412, 56328, 56329};
    EXPECT_EQ(writable, OfferedAndFree(Utils::GetContextMenu(L3, true, FolderAt(sub))));
    EXPECT_EQ((std::set<int>{56327, 56328, 56329}), OfferedAndFree(Utils::GetContextMenu(L3, true, FolderAt(locked))));
    EXPECT_EQ((std::set<int>{56407, 56411, 56409, 56408, 56406, 56410}), OfferedAndFree(Utils::GetContextMenu(L3, false, bolt)));

    // New Folder shows the folder at once; a rename of a full server folder asks nothing.
    auto* nav = KRUNAV__get_current_navigator();
    // The tree and the server are checked apart: the new row under "Sub", then the folder in the
    // store.
    nav->AskRules()->NodeOperation(nav, NodeAt(sub), KRUNAV_CMD_NEW_FOLDER, nullptr, nullptr);
    kvhost::treelist::UserExpand(Tree(), sub, TL_expand);
    EXPECT_NE(TL_null_item, Find("New Folder", sub)) << kvhost::treelist::Dump(Tree());
    EXPECT_EQ("New Folder | nut=S-NUT", Contents(":C2D/Sub"));
    // The command has no argument for the new name, so the name is set on the item first and the
    // command then carries it to the server.
    FolderAt(sub)->SetDescriptiveName(UString("Nuts"));
    EXPECT_TRUE(nav->AskRules()->NodeOperation(nav, NodeAt(sub), KRUNAV_CMD_RENAME, nullptr, nullptr));
    EXPECT_EQ("New Folder | nut=S-NUT", Contents(":C2D/Nuts"));
    // The row is looked up by its new name before use, and its path id must have followed the
    // rename.
    TL_item_s* nuts = Find("Nuts", lib);
    ASSERT_NE(TL_null_item, nuts);
    EXPECT_EQ(":C2D/Nuts", FolderAt(nuts)->GetPathId().str());
    // The folder held a definition and a sub-folder when it was renamed, and still no rename
    // question may have been shown.
    for (const kvhost::user::Shown& s : kvhost::user::Transcript()) EXPECT_NE("RenameFolder2DComponentWaring", s.key);

    // Delete answered yes takes the folder off the server and the tree.
    kvhost::user::QueueAnswer("DeleteFolder2DComponentWaring", "yes");
    NodeAt(nuts)->OnMenuCommand(Tree(), nuts, 56364, nullptr);
    EXPECT_EQ("not there", Contents(":C2D/Nuts"));
    EXPECT_EQ(TL_null_item, Find("Nuts", lib));

    // A server definition is inserted as any other (the refresh made its item anew).
    bolt = nullptr;
    for (MemberViewItem* m : Members(lib))
        if (m->GetDescriptiveName().str() == "bolt") bolt = dynamic_cast<DefinitionItem*>(m);
    ASSERT_NE(nullptr, bolt);
    // The insert also asks while it runs, so its "ok" has to be waiting.
    kvhost::user::QueueAnswer(kvhost::layout2d::kInsertCommand, "ok");
    EXPECT_TRUE(KRUNAVDefinitionUtils::KRUNAVInsertDefinition(bolt, ZEV::Math::Point3{2, 3, 0}));
    kvhost::layout2d::DrawingData d;
    ASSERT_TRUE(kvhost::layout2d::ReadDrawing(part, &d));
    // The view began with no components, so exactly one means the insert reached the part once.
    // The drawing records the definition by its name, not by its server path.
    ASSERT_EQ(1u, d.sheets[0].views[0].components.size());
    EXPECT_EQ("bolt", d.sheets[0].views[0].components[0].definition);
}

}  // namespace
