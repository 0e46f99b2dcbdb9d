// Folder libraries on disk: the directory scan into member items, shortcuts,
// expandability, the member-item factory, the folder operations New Folder,
// Rename and Delete with their messages and undo, and a folder library in the
// shown navigator. Every test works on a small folder tree of its own.
#include "support/reset.hxx"
#include "libraries/drafting/ToolingUI_MemberViewNativeFolderItem.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderNode.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFastenerAssemRootNode.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRootNode.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "libraries/folder/ToolingUI_MemberViewFastenerAssemItem.hxx"
#include "libraries/folder/ToolingUI_MemberViewJaItem.hxx"
#include "libraries/folder/ToolingUI_MemberViewMaterialItem.hxx"
#include "libraries/folder/ToolingUI_MemberViewUdfItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewCadenasItem.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/files/cfi.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/files/shelllink.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/core/user.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ZEV::ToolingUI;
using ZEV::OM::Object;

// ---- a folder tree of the test's own ---------------------------------------------------

class FolderTree {
public:
    // The process id keeps test programs running side by side apart, and the counter keeps trees
    // apart within one process, so a test can hold its own tree and make more in a loop. The
    // removal first clears what an earlier process with the same id may have left.
    FolderTree() {
        static int serial = 0;
        m_root = fs::path(::testing::TempDir()) /
                 ("folderlib-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    // The overload taking an error code is needed here: the throwing one would end the program if
    // a file could not be removed, because destructors may not let exceptions out.
    ~FolderTree() {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    // The empty case is handled apart because joining an empty path with "/" would add a trailing
    // separator, and these strings are compared with and prefixed to others.
    std::string Path(const std::string& relative = "") const {
        return relative.empty() ? m_root.string() : (m_root / relative).string();
    }
    // Missing parents are made too, and a directory that is there already is no error, so calls
    // may overlap ("lib", then "lib/b_folder").
    std::string Dir(const std::string& relative) const {
        fs::create_directories(m_root / relative);
        return Path(relative);
    }
    // Makes the parent folders first, so a test can name a deep file without building its folders.
    // The stream is a temporary that closes at the end of its statement: the text is on disk
    // before the path is returned. An existing file is overwritten.
    std::string File(const std::string& relative, const std::string& text = "x") const {
        fs::create_directories((m_root / relative).parent_path());
        std::ofstream(m_root / relative) << text;
        return Path(relative);
    }
    // A Windows shortcut at `relative` to `target` (absolute, or relative to the shortcut's folder).
    std::string Shortcut(const std::string& relative, const std::string& target, bool directory = true) const {
        // Unlike File(), this makes no parent folders, so the folder that takes the shortcut must
        // exist first. The target is not checked here, which lets tests write shortcuts that lead
        // nowhere.
        kvhost::shelllink::LinkSpec spec;
        spec.target = target;
        spec.directory = directory;
        EXPECT_TRUE(kvhost::shelllink::Write(Path(relative), spec));
        return Path(relative);
    }

private:
    fs::path m_root;
};

// Reduces full paths to their last part and keeps the order, so that listing order can be compared
// without the temporary root.
std::vector<std::string> Names(const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    for (const std::string& p : paths) out.push_back(fs::path(p).filename().string());
    return out;
}

// An unchecked cast: the caller must know that the object is a member item, from a scan, a factory
// or a class check before it.
MemberViewItem* Item(Object* o) { return static_cast<MemberViewItem*>(o); }

// Takes over an array that an interface function handed out: the pointers are copied before the
// array is freed, while the objects themselves stay alive. A count of 0 with a null array gives an
// empty vector.
std::vector<Object*> Take(int count, Object** array) {
    std::vector<Object*> out(array, array + count);
    SM_free(array);
    return out;
}

// A native library root item for the directory, as the folder rules make it.
MemberViewFolderItem* LibraryItem(const std::string& path, const std::string& name = "Lib") {
    // A library is marked twice, by the root property and by the LibraryRootItem status flag.
    // Tests of rename, delete and expandability count on such an item being treated as a library
    // and not as an ordinary folder.
    MemberViewFolderItem* item = MemberViewFolderItemFactory::Create(NULL_TAG);
    item->SetDescriptiveName(name);
    item->SetPathId(path);
    item->SetRuleType(KRUNAV_ROOT_NODE_FOLDER);
    item->SetIsRootItem(true);
    item->AddStatusFlag(MemberViewItem::LibraryRootItem);
    item->AddStatusFlag(MemberViewItem::NativeItem);
    return item;
}

// A sub-folder item below the parent, as the scan makes it.
MemberViewFolderItem* SubFolderItem(MemberViewItem* parent, const std::string& path) {
    // The parent link matters to the folder operations: following it upwards leads to the library
    // item whose limits apply. For a deeper folder the chain is built one call at a time from the
    // library down.
    MemberViewFolderItem* item = MemberViewFolderItemFactory::Create(NULL_TAG);
    item->SetDescriptiveName(fs::path(path).filename().string());
    item->SetPathId(path);
    item->SetRuleType(KRUNAV_ROOT_NODE_FOLDER);
    item->SetParent(parent);
    return item;
}

// Entries keep the order of the transcript, so a test that shows one dialog twice reads the second
// as element 1. Loops that expect exactly one message clear the transcript at the start of each
// round.
std::vector<kvhost::user::Shown> ShownWithKey(const std::string& key) {
    std::vector<kvhost::user::Shown> out;
    for (const kvhost::user::Shown& s : kvhost::user::Transcript())
        if (s.key == key) out.push_back(s);
    return out;
}

class FolderLibraryTest : public ::testing::Test {
protected:
    // The token table is filled after the reset, and the rules object is fetched anew for each
    // test. Taking the log lines last drops those written during set-up, so that later searches
    // see only lines of the test.
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        KRUNAV__register_rules_and_filters();   // the "Journal_Script" token among them
        m_rules = KRUNAVFolderRulesFactory::Object();
        m_rules->SetRuleType(KRUNAV_ROOT_NODE_FOLDER);
        kvhost::log::TakeNewLines();
    }
    void TearDown() override {
        // Both checks look at the state the test left, before the reset touches the host. They run
        // after each test of this fixture, so a scan that returns early without closing its
        // listing or restoring case processing fails here, whatever the test was about.
        EXPECT_EQ(0u, kvhost::cfi::OpenListings());
        EXPECT_TRUE(CFI_ask_case_processing()) << "case processing must come back on";
        kvtest::ResetHostAndSystem();
    }

    // Scans the item as the member view does: folder children answered, all children stored.
    std::vector<Object*> Scan(MemberViewItem* item) {
        // What comes back depends on whether the item was scanned before. The first call answers
        // with the sub-folders while storing all children; a later call answers with all of the
        // stored ones. With 2 folders and 6 files that is 2 objects and then 8, so a walk over
        // folders must scan each item once.
        int n = 0;
        Object** folders = nullptr;
        m_rules->AskChildEntities(item, nullptr, 0, &n, &folders);
        return Take(n, folders);
    }
    // Reads the stored children, members included, so it is meaningful only after Scan() has
    // filled them.
    static std::vector<std::string> ChildNames(MemberViewItem* item) {
        std::vector<std::string> out;
        for (Object* c : item->GetChildrenRange()) out.push_back(Item(c)->GetDescriptiveName().str());
        return out;
    }
    // A folder node showing the item, outside any tree.
    static KRUNAVFolderNode* NodeOf(MemberViewItem* item) {
        return KRUNAVFolderNodeFactory::Object(ZEV::OM::OM_ask_object_tag(item));
    }
    // Runs one folder operation as the rules get it from a node, without a navigator. Both outputs
    // start as null, so an operation that makes no node or hands back no text gives null and ""
    // here. The text belongs to the caller: it is copied, then freed.
    bool Operate(MemberViewItem* item, int operation, KRUNAVNode** newNode = nullptr, std::string* text = nullptr) {
        KRUNAVNode* created = nullptr;
        char* handed = nullptr;
        const bool done = m_rules->OnNodeOperation(nullptr, NodeOf(item), operation, &created, &handed);
        if (text) *text = handed ? handed : "";
        SM_free(handed);
        if (newNode) *newNode = created;
        return done;
    }

    // As a member the tree is built before SetUp() and removed after TearDown(), so its paths are
    // valid throughout a test, and the host is reset before the folders go.
    FolderTree m_tree;
    KRUNAVFolderRules* m_rules = nullptr;
};

// ---- the directory scan ------------------------------------------------------------------

TEST_F(FolderLibraryTest, ScanGivesSubFoldersThenMemberFilesEachInListingOrder) {
    const std::string lib = m_tree.Dir("lib");
    // The folders are made in the opposite of the expected order and in mixed case, so that a
    // result in order of creation, or one that ignores case, would fail.
    m_tree.Dir("lib/b_folder");
    m_tree.Dir("lib/A_folder");
    // Kept by host file-type code: parts (2), lightweight parts (199), journal scripts (287, 200, 231).
    for (const char* kept : {"z_bolt.prt", "a_script.py", "m_light.jt", "n_macro.vb", "o_tool.cs", "B_nut.PRT"})
        m_tree.File(std::string("lib/") + kept);
    // Skipped: bitmaps, description files, diagrams without a diagramming application, unknown kinds.
    for (const char* skipped : {"preview.bmp", "desc.krx", "symbol.dgm", "notes.txt", "manual.pdf", "noext"})
        m_tree.File(std::string("lib/") + skipped);

    // The listing is checked on its own before the items built from it. Capitals come before small
    // letters, which puts "B_nut.PRT" ahead of "a_script.py", and the capital extension is
    // accepted like ".prt".
    KRUNAV_folder_entries_s entries;
    KRUNAV__list_folder_entries(lib.c_str(), &entries);
    EXPECT_EQ((std::vector<std::string>{"A_folder", "b_folder"}), Names(entries.subFolders));
    EXPECT_EQ((std::vector<std::string>{"B_nut.PRT", "a_script.py", "m_light.jt", "n_macro.vb", "o_tool.cs",
                                        "z_bolt.prt"}),
              Names(entries.files));

    // From here the same folder goes through the rules. Member names lose their extension
    // ("z_bolt.prt" becomes "z_bolt"), folders come first, and the path ids keep the full file
    // name.
    MemberViewFolderItem* root = LibraryItem(lib);
    std::vector<Object*> folders = Scan(root);
    ASSERT_EQ(2u, folders.size());
    EXPECT_EQ((std::vector<std::string>{"A_folder", "b_folder", "B_nut", "a_script", "m_light", "n_macro", "o_tool",
                                        "z_bolt"}),
              ChildNames(root));
    for (Object* f : folders) {
        ASSERT_TRUE(ZEV::OM::IsOfClass<MemberViewFolderItem>(f));
        EXPECT_EQ(KRUNAV_ROOT_NODE_FOLDER, Item(f)->GetRuleType());
        EXPECT_EQ(root, Item(f)->GetParent());
    }
    EXPECT_EQ(lib + "/A_folder", Item(folders[0])->GetPathId().str());
    // Children 0 and 1 are the two folders, so members start at index 2. The scan leaves their
    // part type at not recognised, even for a ".prt" file: code that needs the kind cannot take it
    // from a fresh scan.
    for (int i = 2; i < root->GetNumChildren(); ++i) {
        MemberViewItem* member = Item(root->GetNthChild(i));
        EXPECT_TRUE(ZEV::OM::IsOfClass<MemberViewContainerItem>(member));
        EXPECT_EQ(KRUNAV_FILE_TYPE_NOT_RECOGNISED, member->GetPartType());
        EXPECT_EQ(root, member->GetParent());
    }
    // Index 7 is the last child: two folders and then the sixth file in listing order.
    EXPECT_EQ(lib + "/z_bolt.prt", Item(root->GetNthChild(7))->GetPathId().str());

    // Asked again, the cached children answer: the same items.
    std::vector<Object*> again = Scan(root);
    // The second answer holds all 8 children, not the 2 folders of the first, and begins with the
    // very same object, so nothing was built anew.
    EXPECT_EQ(static_cast<std::size_t>(root->GetNumChildren()), again.size());
    EXPECT_EQ(folders[0], again[0]);
}

TEST_F(FolderLibraryTest, ShortcutsBecomeWhatTheyLeadToOrAreSkipped) {
    const std::string lib = m_tree.Dir("lib");
    const std::string shared = m_tree.Dir("shared");
    const std::string part = m_tree.File("parts/bracket.prt");
    m_tree.File("parts/picture.bmp");
    // A relative target counts from the folder of the shortcut, so "../shared" in lib is the
    // shared folder beside lib.
    m_tree.Shortcut("lib/Shared.lnk", "../shared");
    m_tree.Shortcut("lib/Bracket.lnk", part, false);
    m_tree.Shortcut("lib/Picture.lnk", m_tree.Path("parts/picture.bmp"), false);   // unsupported kind
    m_tree.Shortcut("lib/Gone.lnk", m_tree.Path("missing_dir"));                   // target not there
    m_tree.Shortcut("lib/Windows.lnk", "C:\\Parts\\Library");                       // another machine's
    m_tree.File("lib/Garbage.lnk", "this is no shortcut");

    KRUNAV_folder_entries_s entries;
    KRUNAV__list_folder_entries(lib.c_str(), &entries);
    // Of the six shortcuts two survive, one as a folder and one as a file. The other four must
    // drop out without ending the scan for the rest.
    ASSERT_EQ(1u, entries.subFolders.size());
    // Compared in canonical form because a path resolved from "../shared" may be spelled
    // differently from the plain one while meaning the same directory. The part below was given as
    // an absolute path, so its text can be compared as it is.
    EXPECT_EQ(fs::canonical(shared), fs::canonical(entries.subFolders[0]));
    ASSERT_EQ(1u, entries.files.size());
    EXPECT_EQ(part, entries.files[0]);

    // A folder item of a shortcut carries the target's name and path.
    MemberViewFolderItem* root = LibraryItem(lib);
    std::vector<Object*> folders = Scan(root);
    ASSERT_EQ(1u, folders.size());
    // The shortcut is called "Shared.lnk" and the directory "shared": the small letter proves that
    // the name comes from the target. The member "bracket" likewise drops the capital of
    // "Bracket.lnk".
    EXPECT_EQ("shared", Item(folders[0])->GetDescriptiveName().str());
    EXPECT_EQ((std::vector<std::string>{"shared", "bracket"}), ChildNames(root));
}

TEST_F(FolderLibraryTest, LinkedPathIsAskedOnlyOfUnknownShortcutsAndGivesTheTargetsType) {
    const std::string dir = m_tree.Dir("target");
    const std::string link = m_tree.Shortcut("to_target.lnk", dir);
    struct Case {
        std::string path;
        int typeIn;
        std::string expectedPath;
        int expectedType;
    };
    // The files are created while this table is being filled, so they exist before the loop runs.
    // In each row that is not resolved, both the path and the type must come back as they went in.
    const Case cases[] = {
        {link, CFI_TYPE_UNKNOWN, dir, CFI_TYPE_DIRECTORY},
        {link, CFI_TYPE_PART, link, CFI_TYPE_PART},                          // a known code is not resolved
        {m_tree.File("not_a_link.txt"), CFI_TYPE_UNKNOWN, m_tree.Path("not_a_link.txt"), CFI_TYPE_UNKNOWN},
        {m_tree.File("broken.lnk", "garbage"), CFI_TYPE_UNKNOWN, m_tree.Path("broken.lnk"), CFI_TYPE_UNKNOWN},
    };
    for (const Case& c : cases) {
        // The type is read and written by the call, so each case works on a copy. It goes in as
        // what the caller knows and comes out as the target's type only if the shortcut was
        // resolved.
        int type = c.typeIn;
        EXPECT_EQ(c.expectedPath, KRUNAV_get_linked_path_from_shortcut(c.path.c_str(), &type).str()) << c.path;
        EXPECT_EQ(c.expectedType, type) << c.path;
    }
}

TEST_F(FolderLibraryTest, EntriesPastThePathLimitsAreSkipped) {
    // Characters: a directory of about 1100 characters holds a short and a long name.
    std::string deep;
    // One name this long would go past the usual limit of 255 bytes for a file name, so the length
    // is spread over five folders: 5 times 219 characters and 4 separators make 1099.
    for (int i = 0; i < 5; ++i) deep += (i ? "/" : "") + std::string(219, static_cast<char>('a' + i));
    const std::string dir = m_tree.Dir("c/" + deep);
    // The 1 is the separator between directory and name. The upper bound asserted below keeps the
    // file names under the limit for a single name, and the lower bound keeps room - 4 positive.
    const std::size_t room = CFI_MAX_PATH_CHARS - dir.size() - 1;   // characters left for a name
    ASSERT_GT(room, 5u);
    ASSERT_LT(room, 200u);
    // With room for 50 characters, say, this name would have 54 and the next one 46 + 4 = 50. So
    // one path is over by the four characters of ".prt" and the other ends exactly on the limit,
    // which is still allowed.
    m_tree.File("c/" + deep + "/" + std::string(room, 'k') + ".prt");        // too long by the extension
    m_tree.File("c/" + deep + "/" + std::string(room - 4, 'f') + ".prt");    // exactly at the limit
    KRUNAV_folder_entries_s entries;
    KRUNAV__list_folder_entries(dir.c_str(), &entries);
    ASSERT_EQ(1u, entries.files.size());
    // The length shows that the kept entry is the one at the limit and that it was not shortened
    // to fit.
    EXPECT_EQ(CFI_MAX_PATH_CHARS, entries.files[0].size());
}

TEST_F(FolderLibraryTest, AMissingOrUnreadableDirectoryLogsAndGivesNothing) {
    const std::string file = m_tree.File("plain.prt");
    // Two ways in which opening fails for any user: a path that does not exist and one that names
    // a plain file.
    std::vector<std::string> dirs = {m_tree.Path("missing"), file};
    // Permissions do not keep the superuser out.
    const std::string locked = m_tree.Dir("locked");
    m_tree.File("locked/inside.prt");
    if (geteuid() != 0) {
        fs::permissions(locked, fs::perms::none);
        dirs.push_back(locked);
    }
    // The new log lines are taken in every round, so each message has to come from the directory
    // of that round. No children may be stored on a failure either.
    for (const std::string& dir : dirs) {
        MemberViewFolderItem* root = LibraryItem(dir);
        EXPECT_TRUE(Scan(root).empty());
        EXPECT_EQ(0, root->GetNumChildren());
        EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find(" Failed to open directory: " + dir + ".\n"))
            << dir;
    }
    // Given back so that the tree can be removed when the test ends: a directory without
    // permissions could not be emptied by an ordinary user. The loop above uses EXPECT and not
    // ASSERT, so this line is reached after a mismatch too.
    fs::permissions(locked, fs::perms::owner_all);
}

TEST_F(FolderLibraryTest, HasChildrenOnlyWithASubFolderButAlwaysForALibrary) {
    // The folders differ only in what lies directly inside: a file, a sub-folder, a shortcut to a
    // folder, a shortcut to a file. "elsewhere" is itself empty, since one folder is enough to
    // make its holder expandable.
    const std::string lib = m_tree.Dir("lib");
    m_tree.File("lib/files_only/a.prt");
    m_tree.Dir("lib/with_sub/inner");
    m_tree.Dir("elsewhere");
    m_tree.Dir("lib/via_shortcut");
    m_tree.Shortcut("lib/via_shortcut/Elsewhere.lnk", m_tree.Path("elsewhere"));
    m_tree.Dir("lib/file_shortcut");
    m_tree.Shortcut("lib/file_shortcut/a.lnk", m_tree.Path("lib/files_only/a.prt"), false);

    MemberViewFolderItem* root = LibraryItem(lib);
    struct Case {
        std::string folder;
        bool expected;
    };
    const Case cases[] = {{"files_only", false},   {"with_sub", true},   {"via_shortcut", true},
                          {"file_shortcut", false}, {"not_there", false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, m_rules->HasChildren(SubFolderItem(root, lib + "/" + c.folder), nullptr, 0)) << c.folder;
    // A library root can always be opened, even when its directory is gone.
    EXPECT_TRUE(m_rules->HasChildren(LibraryItem(m_tree.Path("gone")), nullptr, 0));
    // An item that is not a folder has nothing to expand, whatever rules are asked.
    EXPECT_FALSE(m_rules->HasChildren(MemberViewContainerItemFactory::Create(NULL_TAG), nullptr, 0));
}

TEST_F(FolderLibraryTest, FoldersLeadingBackUpDoNotMakeAWalkEndless) {
    const std::string lib = m_tree.Dir("lib");
    // B holds three ways back up: a shortcut to the library, a shortcut to its own parent A ("..",
    // counted from B), and a symbolic link on disk. Each would start an endless walk if it were
    // shown as a child.
    m_tree.Dir("lib/A/B");
    m_tree.Shortcut("lib/A/B/ToLibrary.lnk", lib);
    m_tree.Shortcut("lib/A/B/ToA.lnk", "..");
    fs::create_directory_symlink(lib, m_tree.Path("lib/A/B/link_to_lib"));
    m_tree.Dir("lib/Other");
    m_tree.Shortcut("lib/A/ToOther.lnk", m_tree.Path("lib/Other"));   // a sibling is no way back

    // Walk the whole tree down as an Expand All or an index build does.
    MemberViewFolderItem* root = LibraryItem(lib);
    std::vector<std::string> visited;
    // A std::function because the lambda calls itself by name. The depth limit ends a runaway walk
    // as a failed test instead of a hang; the ASSERT leaves only the current call, which is enough
    // to stop that branch.
    std::function<void(MemberViewItem*, int)> walk = [&](MemberViewItem* item, int depth) {
        ASSERT_LT(depth, 10) << "the walk does not end";
        visited.push_back(item->GetDescriptiveName().str());
        for (Object* child : Scan(item)) walk(Item(child), depth + 1);
    };
    walk(root, 0);
    // "Other" appears twice and rightly so: first below A through the shortcut, then as the
    // library's own folder. What is left out are folders on the way up from an item, not folders
    // met before elsewhere in the tree.
    EXPECT_EQ((std::vector<std::string>{"Lib", "A", "B", "Other", "Other"}), visited);
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("leads back"));
    // B leads only back up: nothing to expand.
    MemberViewItem* a = Item(root->GetNthChild(0));
    // Expandability must use the same rule as the scan; otherwise B would offer to open and then
    // show nothing.
    EXPECT_FALSE(m_rules->HasChildren(Item(a->GetNthChild(0)), nullptr, 0));
}

// ---- the member-item factories -------------------------------------------------------------

TEST_F(FolderLibraryTest, FileFactoryMakesTheItemOfEachKind) {
    // The id of a journal script is given out at run time when the token is registered, so it is
    // looked up and not written as a constant. The check below makes sure it lies above the base
    // for such ids.
    const int journal = KRUNAV_ask_file_type_id("Journal_Script");
    ASSERT_GT(journal, KRUNAV_FILE_TYPE_RUNTIME_BASE);
    MemberViewFolderItem* parent = LibraryItem(m_tree.Path());
    struct Case {
        int partType;
        int classId;   // 0: nothing is made
        int ruleType;
    };
    // The first column picks the class and the rule type together. Both unrecognised types make
    // nothing, while a type unknown to the factory (-7) still becomes a plain container item.
    const Case cases[] = {
        {journal, MemberViewJaItem::ThisClassId, 2},
        {KRUNAV_FILE_TYPE_NOT_RECOGNISED, 0, 0},
        {KRUNAV_FILE_TYPE_RECOGNITION_FAILED, 0, 0},
        {KRUNAV_FILE_TYPE_UDF, MemberViewUdfItem::ThisClassId, 3},
        {KRUNAV_FILE_TYPE_MATERIAL, MemberViewMaterialItem::ThisClassId, 1},
        {KRUNAV_FILE_TYPE_PART, MemberViewContainerItem::ThisClassId, 2},
        {KRUNAV_FILE_TYPE_REUSABLE_COMPONENT, MemberViewContainerItem::ThisClassId, 2},
        {KRUNAV_FILE_TYPE_CADENAS_PART, MemberViewContainerItem::ThisClassId, 2},   // a plain file here
        {-7, MemberViewContainerItem::ThisClassId, 2},
    };
    for (const Case& c : cases) {
        int n = -1;
        // Both outputs start with values that cannot be right. The factory has to overwrite them
        // even when it makes nothing, since callers copy from the array and free it without
        // looking further, as Take() does.
        Object** items = reinterpret_cast<Object**>(1);
        KRUNAV_create_object_item(parent, "Bolt", "/lib/bolt.prt", "/lib/bolt.krx", c.partType, &n, &items);
        std::vector<Object*> made = Take(n, items);
        if (!c.classId) {
            EXPECT_TRUE(made.empty()) << c.partType;
            continue;
        }
        ASSERT_EQ(1u, made.size()) << c.partType;
        MemberViewItem* item = Item(made[0]);
        EXPECT_TRUE(item->IsOfClass(c.classId)) << c.partType << " " << item->ClassName();
        EXPECT_EQ(c.ruleType, item->GetRuleType()) << c.partType;
        EXPECT_EQ("Bolt", item->GetDescriptiveName().str());
        EXPECT_EQ("/lib/bolt.prt", item->GetPathId().str());
        EXPECT_EQ(c.partType, item->GetPartType()) << c.partType;
        EXPECT_EQ(parent, item->GetParent());
    }
    int n = -1;
    Object** items = nullptr;
    // Without a name no item is made, and the outputs are again set to 0 and null.
    KRUNAV_create_object_item(parent, nullptr, "/lib/x.prt", nullptr, 0, &n, &items);
    EXPECT_EQ(0, n);
    EXPECT_EQ(nullptr, items);
}

TEST_F(FolderLibraryTest, AnUnresolvedMemberIsNoJournalWhileTheTokenIsUnregistered) {
    KRUNAV__reset_registries_for_tests();   // no "Journal_Script" token: its id is -1
    ASSERT_EQ(-1, KRUNAV_ask_file_type_id("Journal_Script"));
    int n = -1;
    Object** items = nullptr;
    // The failed lookup's -1 must not be taken for a real id and compared with the part type of a
    // member; an unresolved file could then turn into a journal item. No item is the right answer
    // here.
    KRUNAV_create_object_item(nullptr, "Script", "/lib/s.py", nullptr, KRUNAV_FILE_TYPE_NOT_RECOGNISED, &n, &items);
    EXPECT_EQ(0, n);
    EXPECT_EQ(nullptr, items);
}

TEST_F(FolderLibraryTest, IndexRecordFactoryMakesTheRecordsItemAndCopiesOnlyTitledValues) {
    struct Case {
        int partType, wizardType, folderType;
        int classId;   // 0: nothing
    };
    // For folders the index folder type decides between the ordinary and the native symbol folder
    // item. A standard part makes nothing here with either wizard type, 0 or -1.
    const Case cases[] = {
        {KRUNAV_FILE_TYPE_CADENAS_PART, -1, 0, MemberViewCadenasItem::ThisClassId},
        {KRUNAV_FILE_TYPE_FASTENER_ASSEMBLY, -1, 0, MemberViewFastenerAssemItem::ThisClassId},
        {KRUNAV_FILE_TYPE_FOLDER, -1, KRUNAV_INDEX_FOLDER, MemberViewFolderItem::ThisClassId},
        {KRUNAV_FILE_TYPE_FOLDER, -1, KRUNAV_INDEX_NATIVE_SYMBOL_FOLDER, MemberViewNativeFolderItem::ThisClassId},
        {KRUNAV_FILE_TYPE_STANDARD_PART, 0, 0, 0},
        {KRUNAV_FILE_TYPE_STANDARD_PART, -1, 0, 0},
        {KRUNAV_FILE_TYPE_PART, -1, 0, MemberViewContainerItem::ThisClassId},
    };
    for (const Case& c : cases) {
        int n = -1;
        Object** items = nullptr;
        // Two titles are passed with only one value, and the expression lists are empty. The
        // titles set the count, so the item must end with two values, "Steel" and an empty one.
        KRUNAV_create_object_item(nullptr, "M8", "/lib/m8.prt", nullptr, c.partType, c.wizardType, 0, 0, -1, "", "",
                                  static_cast<KRUNAV_index_folder_type_t>(c.folderType), {"MATERIAL", "LENGTH"},
                                  {"Steel"}, {}, {}, &n, &items);
        std::vector<Object*> made = Take(n, items);
        if (!c.classId) {
            EXPECT_TRUE(made.empty()) << c.partType;
            continue;
        }
        ASSERT_EQ(1u, made.size()) << c.partType;
        MemberViewItem* item = Item(made[0]);
        EXPECT_TRUE(item->IsOfClass(c.classId)) << c.partType << " " << item->ClassName();
        // A short value list is not read past its end.
        ASSERT_EQ(2, item->GetNumPartAttrValue());
        EXPECT_EQ("Steel", item->GetNthPartAttrValue(0).str());
        EXPECT_EQ("", item->GetNthPartAttrValue(1).str());
        // Without expression titles there are no expression entries, independent of the attributes
        // above.
        EXPECT_EQ(0, item->GetNumPartExpTitle());
    }
}

TEST_F(FolderLibraryTest, ApplicationIdsOfTaskNames) {
    struct Case {
        const char* name;
        int id;
    };
    // The last two rows take their expected id from APP_get_id itself: a name that matches no
    // special case is passed on to that lookup. The small-letter name belongs there because it
    // differs from the special one in case. The empty name gives -1.
    const Case cases[] = {{"", -1},
                          {"KV_APP_FORMAVEX", 100001},
                          {"KV_APP_ELECTRODE_DESIGN", 100004},
                          {"Classification", 100000},
                          {"KV_APP_SHIP_MANUFACTURE", 100},
                          {"KV_APP_MODELING", APP_get_id("KV_APP_MODELING")},
                          {"kv_app_formavex", APP_get_id("kv_app_formavex")}};   // exact comparisons
    for (const Case& c : cases) EXPECT_EQ(c.id, KRUNAV_ask_application_id_from_name(c.name)) << c.name;
}

// ---- folder operations --------------------------------------------------------------------

TEST_F(FolderLibraryTest, NewFolderTakesTheFirstFreeNumber) {
    const std::string lib = m_tree.Dir("lib");
    MemberViewFolderItem* root = LibraryItem(lib);
    // The first folder has no number and counting starts at 2. Each round leaves its folder on
    // disk, which is what pushes the next name on.
    const std::vector<std::string> expected = {"New Folder", "New Folder (2)", "New Folder (3)"};
    for (const std::string& name : expected) {
        KRUNAVNode* node = nullptr;
        // ASSERT and not EXPECT, because the node is used right after and would be null if the
        // operation had failed.
        ASSERT_TRUE(Operate(root, KRUNAV_FOLDER_NEW_OPERATION, &node)) << name;
        ASSERT_TRUE(ZEV::OM::IsOfClass<KRUNAVFolderNode>(node));
        MemberViewItem* item = Item(node->AskObject());
        ASSERT_TRUE(ZEV::OM::IsOfClass<MemberViewFolderItem>(item));
        EXPECT_EQ(name, item->GetDescriptiveName().str());
        EXPECT_EQ(lib + "/" + name, item->GetPathId().str());
        EXPECT_EQ(KRUNAV_ROOT_NODE_FOLDER, item->GetRuleType());
        EXPECT_TRUE(fs::is_directory(lib + "/" + name));
    }
    // A gap is filled first.
    fs::remove(lib + "/New Folder (2)");
    KRUNAVNode* node = nullptr;
    ASSERT_TRUE(Operate(root, KRUNAV_FOLDER_NEW_OPERATION, &node));
    // On disk at this point are "New Folder" and "New Folder (3)". Counting up from the start
    // finds (2) free, where going on from the highest number would give (4).
    EXPECT_EQ("New Folder (2)", Item(node->AskObject())->GetDescriptiveName().str());
}

TEST_F(FolderLibraryTest, NewFolderThatCannotBeMadeShowsItsErrorAndMakesNothing) {
    // The parent directory does not exist. The operation must not create it on the way to the new
    // folder, which the last check of this test confirms.
    MemberViewFolderItem* missing = LibraryItem(m_tree.Path("missing"));
    KRUNAVNode* node = nullptr;
    EXPECT_FALSE(Operate(missing, KRUNAV_FOLDER_NEW_OPERATION, &node));
    EXPECT_EQ(nullptr, node);
    std::vector<kvhost::user::Shown> shown = ShownWithKey("CreateNewFolderError");
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("Create Folder Error", shown[0].title);
    // The dialog shows the host's own text for the error number of the failed call, here "no such
    // file or directory" in whatever wording the host uses.
    EXPECT_EQ(CFI_ask_error_text(ENOENT), shown[0].text);
    EXPECT_FALSE(fs::exists(m_tree.Path("missing")));
}

TEST_F(FolderLibraryTest, RenameMovesTheFolderAndItsPathIdAllowingACaseChange) {
    const std::string lib = m_tree.Dir("lib");
    m_tree.File("lib/abc/part.prt");
    m_tree.Dir("lib/taken");
    MemberViewFolderItem* root = LibraryItem(lib);
    MemberViewFolderItem* folder = SubFolderItem(root, lib + "/abc");

    // The new name is handed over in the item's descriptive name, while the path id still holds
    // the old one; the operation works from the difference. On success the path id follows.
    folder->SetDescriptiveName("ABC");
    EXPECT_TRUE(Operate(folder, KRUNAV_FOLDER_RENAME_OPERATION));
    EXPECT_EQ(lib + "/ABC", folder->GetPathId().str());
    EXPECT_TRUE(fs::exists(lib + "/ABC/part.prt"));

    // The same name: nothing to do.
    EXPECT_FALSE(Operate(folder, KRUNAV_FOLDER_RENAME_OPERATION));
    EXPECT_EQ(lib + "/ABC", folder->GetPathId().str());

    // Another folder's name is refused with the message handed back.
    folder->SetDescriptiveName("taken");
    std::string text;
    // On a refusal the path id keeps naming the folder as it is on disk. The descriptive name
    // still holds the rejected text, so a caller has to handle the name itself.
    EXPECT_FALSE(Operate(folder, KRUNAV_FOLDER_RENAME_OPERATION, nullptr, &text));
    EXPECT_EQ(lib + "/taken\n already does exist.", text);
    EXPECT_EQ(lib + "/ABC", folder->GetPathId().str());
    EXPECT_TRUE(fs::exists(lib + "/ABC/part.prt"));
}

TEST_F(FolderLibraryTest, NamesLeadingOutOfTheFolderAreRefused) {
    // The library lies one level down so that "../escaped" would land in lib/escaped, still inside
    // the test's tree, where it can be looked for afterwards.
    const std::string lib = m_tree.Dir("lib/inner");
    m_tree.File("lib/inner/abc/part.prt");
    MemberViewFolderItem* root = LibraryItem(lib);
    MemberViewFolderItem* folder = SubFolderItem(root, lib + "/abc");
    // The list covers the two dot names, separators of both kinds, an empty name and a character
    // that Windows does not allow. A backslash would be an ordinary character in a Linux file
    // name, yet it is refused as well.
    for (const char* name : {"..", ".", "../escaped", "a/b", "a\\b", "", "bad:name"}) {
        kvhost::user::ClearTranscript();
        folder->SetDescriptiveName(name);
        EXPECT_FALSE(Operate(folder, KRUNAV_FOLDER_RENAME_OPERATION)) << name;
        std::vector<kvhost::user::Shown> shown = ShownWithKey("RenameFolderError");
        ASSERT_EQ(1u, shown.size()) << name;
        EXPECT_EQ("Rename Folder Error", shown[0].title);
        EXPECT_EQ(lib + "/abc", folder->GetPathId().str()) << name;
    }
    EXPECT_TRUE(fs::exists(lib + "/abc/part.prt"));
    std::vector<std::string> left;
    for (const fs::directory_entry& e : fs::directory_iterator(lib)) left.push_back(e.path().filename().string());
    // Looking at the whole directory catches side effects that checks of single paths would miss,
    // such as a folder "a" made on the way to "a/b" or a file literally named "a\b".
    EXPECT_EQ(std::vector<std::string>{"abc"}, left);
    EXPECT_FALSE(fs::exists(m_tree.Path("lib/escaped")));

    // A library root is never renamed or deleted here.
    root->SetDescriptiveName("Renamed");
    std::string text;
    // For a library the reason comes back as text to the caller, unlike the bad names above, which
    // show a dialog.
    EXPECT_FALSE(Operate(root, KRUNAV_FOLDER_RENAME_OPERATION, nullptr, &text));
    EXPECT_EQ("Rename of Root Folders is not allowed", text);
    EXPECT_FALSE(Operate(root, KRUNAV_FOLDER_DELETE_OPERATION));
    EXPECT_TRUE(fs::is_directory(lib));
}

TEST_F(FolderLibraryTest, DeleteAsksAndRemovesTheFolderWithoutFollowingLinks) {
    const std::string lib = m_tree.Dir("lib");
    m_tree.File("lib/old/part.prt");
    const std::string outside = m_tree.File("outside/keep.prt");
    // The link inside the folder leads to a directory outside. Removing the contents must take
    // away the link and leave keep.prt, which a removal that follows links would delete.
    fs::create_directory_symlink(m_tree.Path("outside"), lib + "/old/linked");
    MemberViewFolderItem* root = LibraryItem(lib);
    MemberViewFolderItem* folder = SubFolderItem(root, lib + "/old");

    // The answer has to be queued before the operation, which asks while it runs. With "no" the
    // result is false, so a caller will not remove the item.
    kvhost::user::QueueAnswer("Confirm Folder Delete", "no");
    EXPECT_FALSE(Operate(folder, KRUNAV_FOLDER_DELETE_OPERATION));
    EXPECT_TRUE(fs::exists(lib + "/old/part.prt"));

    kvhost::user::QueueAnswer("Confirm Folder Delete", "yes");
    EXPECT_TRUE(Operate(folder, KRUNAV_FOLDER_DELETE_OPERATION));
    EXPECT_FALSE(fs::exists(lib + "/old"));
    EXPECT_TRUE(fs::exists(outside));
    std::vector<kvhost::user::Shown> shown = ShownWithKey("Confirm Folder Delete");
    // Both questions were recorded, the refused one and the confirmed one, so element 1 is the
    // second.
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ("Are you sure you want to delete the folder 'old' and delete all its contents?", shown[1].text);
    EXPECT_EQ((std::vector<std::string>{"&Yes", "&No"}), shown[1].buttons);

    // A folder that is gone already counts as deleted.
    kvhost::user::QueueAnswer("Confirm Folder Delete", "yes");
    // The user is asked here too; after that a missing directory is no error. The item can then be
    // taken out of the view although someone else removed the folder.
    EXPECT_TRUE(Operate(folder, KRUNAV_FOLDER_DELETE_OPERATION));
}

TEST_F(FolderLibraryTest, AFolderReachedThroughAShortcutLosesOnlyTheShortcut) {
    const std::string lib = m_tree.Dir("lib");
    const std::string shared = m_tree.File("shared/bracket.prt");
    m_tree.Shortcut("lib/Shared.lnk", "../shared");
    MemberViewFolderItem* root = LibraryItem(lib);
    std::vector<Object*> folders = Scan(root);
    ASSERT_EQ(1u, folders.size());
    // The path of this item is that of the shared directory, not of Shared.lnk. An operation that
    // trusted the path alone would act on the shared folder itself.
    MemberViewItem* viaShortcut = Item(folders[0]);

    // Renaming would move the directory the shortcut leads to: refused.
    viaShortcut->SetDescriptiveName("Renamed");
    EXPECT_FALSE(Operate(viaShortcut, KRUNAV_FOLDER_RENAME_OPERATION));
    EXPECT_EQ(1u, ShownWithKey("RenameFolderError").size());
    EXPECT_TRUE(fs::exists(shared));
    // Puts back the name from the scan, so the delete starts from an item as a user would see it
    // and not from the refused rename.
    viaShortcut->SetDescriptiveName("shared");

    kvhost::user::QueueAnswer("Confirm Folder Delete", "yes");
    EXPECT_TRUE(Operate(viaShortcut, KRUNAV_FOLDER_DELETE_OPERATION));
    // The shortcut file goes and the directory it led to stays with its contents. The question has
    // to mention the shortcut, so that the user knows what is being removed.
    EXPECT_FALSE(fs::exists(lib + "/Shared.lnk"));
    EXPECT_TRUE(fs::exists(shared));
    EXPECT_NE(std::string::npos, ShownWithKey("Confirm Folder Delete")[0].text.find("shortcut"));
}

TEST_F(FolderLibraryTest, LinksToTheLibraryOrAboveItAreNotShown) {
    const std::string lib = m_tree.Dir("top/lib");
    m_tree.Dir("top/lib/own");
    m_tree.Dir("top/outside");
    // Link targets count from the folder that holds the link: ".." in lib is top, and "../.." in
    // lib/own is top again. Both come once as a symbolic link and once as a shortcut, because both
    // must be judged by where they lead.
    fs::create_directory_symlink("..", lib + "/up");
    m_tree.Shortcut("top/lib/Up.lnk", "..");
    fs::create_directory_symlink("../outside", lib + "/out");
    fs::create_directory_symlink("../..", lib + "/own/top");
    m_tree.Shortcut("top/lib/own/Top.lnk", "../..");
    // The root of the file system is the farthest folder above the library and must be recognised
    // as such too.
    fs::create_directory_symlink("/", lib + "/own/fsroot");

    MemberViewFolderItem* root = LibraryItem(lib);
    std::vector<std::string> shown;
    for (Object* f : Scan(root)) shown.push_back(Item(f)->GetDescriptiveName().str());
    // "out" stays although it leads outside the library: a folder beside it cannot lead the walk
    // back. Only the two ways to the parent are dropped.
    EXPECT_EQ((std::vector<std::string>{"out", "own"}), shown);
    MemberViewFolderItem* own = SubFolderItem(root, lib + "/own");
    // All three entries of this folder lead upwards, so it counts as empty and as not expandable.
    EXPECT_TRUE(Scan(own).empty());
    EXPECT_FALSE(m_rules->HasChildren(own, nullptr, 0));
}

// The library, and folders outside it, seen through links: what a folder operation
// may change is judged by real paths, and a link goes as the link.
TEST_F(FolderLibraryTest, FolderOperationsChangeNothingOutsideTheLibraryOnDisk) {
    struct Case {
        const char* what;
        const char* item;   // path below "top": the scan's chain from the library down
        int operation;
        bool done;
        std::vector<std::string> kept, absent;   // below "top"
    };
    const int kNew = KRUNAV_FOLDER_NEW_OPERATION, kRename = KRUNAV_FOLDER_RENAME_OPERATION,
              kDelete = KRUNAV_FOLDER_DELETE_OPERATION;
    // In "lib/up/lib" the link leads to top, so the last part is the library itself under a longer
    // name. By its text the path lies below the library, but by its real place it is the library
    // and must be left alone. Deleting "lib/up" differs: the link itself lies in the library and
    // may go.
    const Case cases[] = {
        {"the library again below a link to its parent", "lib/up/lib", kDelete, false, {"lib/keep.prt"}, {}},
        {"the library again below a link to its parent", "lib/up/lib", kRename, false, {"lib/keep.prt"},
         {"renamed"}},
        {"a sub-folder of a linked folder outside", "lib/out/o1", kDelete, false, {"outside/o1/deep.prt"}, {}},
        {"a sub-folder of a linked folder outside", "lib/out/o1", kRename, false, {"outside/o1"},
         {"outside/renamed"}},
        {"a sub-folder of a shortcut's folder outside", "lib/Shared.lnk/o1", kDelete, false,
         {"outside/o1/deep.prt"}, {}},
        {"a linked folder outside", "lib/out", kNew, false, {}, {"outside/New Folder"}},
        {"a shortcut's folder outside", "lib/Shared.lnk", kNew, false, {}, {"outside/New Folder"}},
        {"a link to the library's parent", "lib/up", kNew, false, {}, {"New Folder"}},
        {"a link to a folder outside, deleted as the link", "lib/out", kDelete, true, {"outside/o1/deep.prt"},
         {"lib/out"}},
        {"a link to the library's parent, deleted as the link", "lib/up", kDelete, true, {"lib/keep.prt"},
         {"lib/up"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.item + " " + std::to_string(c.operation));
        // Each case gets its own tree, since the permitted deletes change the disk and would
        // otherwise affect the cases after them.
        FolderTree tree;
        const std::string top = tree.Dir("top");
        // Cuts "/keep.prt" off the returned path: the 4 added to the length of top covers "/lib".
        const std::string lib = tree.File("top/lib/keep.prt").substr(0, top.size() + 4);
        tree.File("top/outside/o1/deep.prt");
        fs::create_directory_symlink("..", lib + "/up");
        fs::create_directory_symlink("../outside", lib + "/out");
        tree.Shortcut("top/lib/Shared.lnk", "../outside");
        kvhost::user::ClearTranscript();

        // The items as a scan makes them (a shortcut's folder carries its target's path).
        MemberViewItem* item = LibraryItem(lib);
        std::string path = lib;
        const std::string below = std::string(c.item).substr(4);
        // Splits the path at its slashes and hangs one item below the other. For "up/lib" the
        // first round takes 0 to 2 ("up"), the second 3 to 6 ("lib"), and then at is 7, past the
        // length of 6. The minimum turns "no slash found" into the end of the text.
        for (std::size_t at = 0; at <= below.size();) {
            const std::size_t end = std::min(below.find('/', at), below.size());
            const std::string name = below.substr(at, end - at);
            path = name == "Shared.lnk" ? top + "/outside" : path + "/" + name;
            item = SubFolderItem(item, path);
            at = end + 1;
        }
        item->SetDescriptiveName(c.operation == kRename ? "renamed" : item->GetDescriptiveName().str());
        // "Yes" is queued even where a refusal is expected, so that a delete that did get as far
        // as asking would be carried out and noticed on disk.
        kvhost::user::QueueAnswer("Confirm Folder Delete", "yes");
        EXPECT_EQ(c.done, Operate(item, c.operation));
        for (const std::string& p : c.kept) EXPECT_TRUE(fs::exists(top + "/" + p)) << p;
        // Asks about the entry itself without following links. A plain exists() would look through
        // a link to its target, which is not what "lib/out" being gone means.
        for (const std::string& p : c.absent) EXPECT_FALSE(fs::exists(fs::symlink_status(top + "/" + p))) << p;
        if (!c.done) {
            const char* key = c.operation == kNew      ? "CreateNewFolderError"
                              : c.operation == kRename ? "RenameFolderError"
                                                       : "DeleteFolderError";
            const std::vector<kvhost::user::Shown> shown = ShownWithKey(key);
            // One message, not several, and it names the library: 'Lib' is the name LibraryItem()
            // gives by default. That no confirmation was shown proves that the limits are checked
            // before the user is asked.
            EXPECT_EQ(1u, shown.size());
            for (const kvhost::user::Shown& s : shown)
                EXPECT_NE(std::string::npos, s.text.find("inside the library 'Lib'")) << s.text;
            EXPECT_TRUE(ShownWithKey("Confirm Folder Delete").empty());
        }
    }
}

// A member reached through a shortcut moves as the shortcut; members never move out
// of, or into, a folder outside the library.
TEST_F(FolderLibraryTest, PasteMovesAShortcutAsItselfAndStaysInsideTheLibrary) {
    struct Case {
        const char* what;
        const char* member;   // "lib/<file>": a member of the library, "lib/out/<file>": of the linked folder
        const char* target;   // folder below "top/lib"
        int mode;             // 1 cut, 0 copy
        bool pasted;
        std::vector<std::string> kept, absent;   // below "top"
    };
    // Moving and copying treat a shortcut differently. A move takes Bracket.lnk itself to the new
    // folder; a copy puts the file it leads to there, as bracket.prt. The original part stays in
    // both cases.
    const Case cases[] = {
        {"a shortcut's member moved", "lib/Bracket.lnk", "own", 1, true,
         {"lib/own/Bracket.lnk", "parts/bracket.prt"}, {"lib/Bracket.lnk", "lib/own/bracket.prt"}},
        {"a shortcut's member copied", "lib/Bracket.lnk", "own", 0, true,
         {"lib/Bracket.lnk", "lib/own/bracket.prt", "parts/bracket.prt"}, {}},
        {"a member of a linked folder outside moved", "lib/out/far.prt", "own", 1, false, {"outside/far.prt"},
         {"lib/own/far.prt"}},
        {"a member pasted into a linked folder outside", "lib/keep.prt", "out", 0, false, {"lib/keep.prt"},
         {"outside/keep.prt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FolderTree tree;
        const std::string top = tree.Dir("top");
        const std::string lib = tree.File("top/lib/keep.prt").substr(0, top.size() + 4);
        tree.Dir("top/lib/own");
        tree.File("top/outside/far.prt");
        fs::create_directory_symlink("../outside", lib + "/out");
        tree.Shortcut("top/lib/Bracket.lnk", tree.File("top/parts/bracket.prt"), false);
        kvhost::user::ClearTranscript();

        MemberViewFolderItem* root = LibraryItem(lib);
        const std::string member = c.member;
        // The search from position 0 tests whether the text starts with "lib/out/". Such a member
        // belongs to the linked folder, so that folder is scanned in place of the library.
        MemberViewItem* folder = member.rfind("lib/out/", 0) == 0 ? SubFolderItem(root, lib + "/out") : root;
        Scan(folder);
        const std::string name = fs::path(member).stem().string();
        MemberViewItem* pasted = nullptr;
        // The item is found by its shown name, which for a shortcut is that of its target:
        // "Bracket" from the file name has to be looked up as "bracket". The scan before it is
        // needed, since it creates these children.
        for (Object* child : folder->GetChildrenRange())
            if (Item(child)->GetDescriptiveName().str() == (name == "Bracket" ? "bracket" : name)) pasted = Item(child);
        ASSERT_NE(nullptr, pasted);
        MemberViewItem* target = SubFolderItem(root, lib + "/" + c.target);
        // OnPaste() reports success as 0, hence the comparison before matching it with the
        // expected flag.
        EXPECT_EQ(c.pasted, pasted->OnPaste(pasted, target, c.mode) == 0);
        for (const std::string& p : c.kept) EXPECT_TRUE(fs::exists(top + "/" + p)) << p;
        for (const std::string& p : c.absent) EXPECT_FALSE(fs::exists(top + "/" + p)) << p;
    }
}

TEST_F(FolderLibraryTest, UndoPutsTheItemsBackAsTheyWere) {
    const std::string lib = m_tree.Dir("lib");
    m_tree.Dir("lib/abc");
    MemberViewFolderItem* root = LibraryItem(lib);
    MemberViewFolderItem* folder = SubFolderItem(root, lib + "/abc");

    // Rename: the item's name and path come back (the disk is the host's, not undone).
    folder->SetDescriptiveName("abc");
    // The mark is set before the name is changed, so undoing to it takes back both the new
    // descriptive name and the path id set by the operation.
    UNDO_mark_id_t mark = UNDO_KV_set_mark("Rename", UNDO_visible);
    folder->SetDescriptiveName("xyz");
    ASSERT_TRUE(Operate(folder, KRUNAV_FOLDER_RENAME_OPERATION));
    EXPECT_EQ(lib + "/xyz", folder->GetPathId().str());
    ASSERT_EQ(0, UNDO_KV_undo_to_mark(mark));
    EXPECT_EQ("abc", folder->GetDescriptiveName().str());
    EXPECT_EQ(lib + "/abc", folder->GetPathId().str());

    // New Folder: its item and node go again.
    mark = UNDO_KV_set_mark("New Folder", UNDO_visible);
    KRUNAVNode* node = nullptr;
    ASSERT_TRUE(Operate(root, KRUNAV_FOLDER_NEW_OPERATION, &node));
    // The tags are kept because the pointers must not be used once the undo has removed the
    // objects. Looking up a tag afterwards is a valid question and gives null for an object that
    // is gone.
    const tag_t nodeTag = node->Tag();
    const tag_t itemTag = Item(node->AskObject())->Tag();
    ASSERT_EQ(0, UNDO_KV_undo_to_mark(mark));
    EXPECT_EQ(nullptr, ZEV::OM::TAG_ask_pointer_of_tag(nodeTag));
    EXPECT_EQ(nullptr, ZEV::OM::TAG_ask_pointer_of_tag(itemTag));

    // Delete with the scanned children: they come back with the undo.
    m_tree.File("lib/xyz/part.prt");
    std::vector<Object*> folders = Scan(root);
    ASSERT_FALSE(folders.empty());
    const int children = root->GetNumChildren();
    mark = UNDO_KV_set_mark("Delete", UNDO_visible);
    MemberViewItem* scanned = Item(folders.back());
    const tag_t scannedTag = scanned->Tag();
    kvhost::user::QueueAnswer("Confirm Folder Delete", "yes");
    ASSERT_TRUE(Operate(scanned, KRUNAV_FOLDER_DELETE_OPERATION));
    // The operation removed the folder from disk; here the stored items are dropped as well, which
    // makes the tag lookup give null. This lies after the mark, so the undo has to bring the items
    // back too.
    root->DeleteAllChildrenItems();
    EXPECT_EQ(nullptr, ZEV::OM::TAG_ask_pointer_of_tag(scannedTag));
    ASSERT_EQ(0, UNDO_KV_undo_to_mark(mark));
    EXPECT_EQ(children, root->GetNumChildren());
    // The item returns under its old tag and at its old address, so pointers and tags taken before
    // the delete are good again after the undo.
    EXPECT_EQ(scanned, ZEV::OM::TAG_ask_pointer_of_tag(scannedTag));
}

// ---- root nodes and the shown navigator -----------------------------------------------------

class FolderNavigatorTest : public ::testing::Test {
protected:
    // Cleaning comes before registration because it resets the host and the system, which would
    // otherwise undo what was registered.
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        Clean();
        KRUNAV_register_navigator();
    }
    // The navigator is closed first, while the state it works on still exists; then everything is
    // reset.
    void TearDown() override {
        KRUNAV_close();
        Clean();
    }
    // Also removes the settings file that holds the library entries, so that the libraries of one
    // test do not show up in the next. A file that is not there is no error with this overload.
    static void Clean() {
        kvtest::ResetHostAndSystem();
        std::error_code ec;
        fs::remove(kvhost::rootentries::SettingsFile(), ec);
    }
    static TL_tree_list* Tree() { return KRUNAV__get_current_navigator()->AskTree(); }
    // Searches one level only: the direct children of the parent, or the root items if none is
    // given. It compares the text of column 0 and returns the first match, so a label used twice
    // finds the upper one. Callers must handle TL_null_item.
    static TL_item_s* Find(const std::string& label, TL_item_s* parent = TL_null_item) {
        TL_tree_list* tree = Tree();
        for (TL_item_s* i = parent ? TL_ask_first_child(tree, parent, true) : TL_ask_first_root_item(tree); i;
             i = TL_ask_next_sibling(tree, i))
            if (TL_ask_cell_text(tree, TL_cell_t{i, 0}) == label) return i;
        return TL_null_item;
    }
    static KRUNAVNode* NodeAt(TL_item_s* item) { return static_cast<KRUNAVNode*>(TL_ask_node_of_item(Tree(), item)); }

    FolderTree m_tree;
};

TEST_F(FolderNavigatorTest, LibrariesBecomeRootNodesWithTheirEntrysSettings) {
    const std::string lib = m_tree.Dir("lib");
    m_tree.Dir("lib/Sub");
    // Four entries with the indexes 0 to 3, all made before the navigator is opened. Entries 0 and
    // 3 share one directory, entry 1 has none on disk, and entry 2 is set apart by its name.
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Parts", lib));
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Gone", m_tree.Path("gone")));
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("fastener assembly configuration library", lib));
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Parts again", lib));
    KRUNAV_open();

    // Three folder roots (the shared item shows "Parts" twice); the fastener library is
    // not among them: it is its own kind's one root.
    std::vector<KRUNAVFolderRootNode*> roots;
    int fastenerRoots = 0;
    for (TL_item_s* i = TL_ask_first_root_item(Tree()); i; i = TL_ask_next_sibling(Tree(), i)) {
        if (ZEV::OM::IsOfClass<KRUNAVFastenerAssemRootNode>(NodeAt(i))) {
            ++fastenerRoots;
            continue;
        }
        ASSERT_TRUE(ZEV::OM::IsOfClass<KRUNAVFolderRootNode>(NodeAt(i)));
        roots.push_back(static_cast<KRUNAVFolderRootNode*>(NodeAt(i)));
    }
    EXPECT_EQ(1, fastenerRoots);
    ASSERT_EQ(3u, roots.size());
    // Finds a root by the index of its entry, since two of the three show the same label and
    // cannot be told apart by text. Null means that no root has this index.
    auto byOrder = [&](int index) -> KRUNAVFolderRootNode* {
        for (KRUNAVFolderRootNode* r : roots)
            if (r->GetRootNodeOrderIndex() == index) return r;
        return nullptr;
    };
    KRUNAVFolderRootNode* parts = byOrder(0);
    KRUNAVFolderRootNode* gone = byOrder(1);
    KRUNAVFolderRootNode* partsAgain = byOrder(3);   // the entry index counts the skipped fastener entry
    ASSERT_TRUE(parts && gone && partsAgain);
    EXPECT_EQ("+", kvhost::treelist::Dump(Tree()).substr(0, 1));
    EXPECT_STREQ("library", parts->GetRootNodeIcon());
    // The single value -1 is also the id that an empty application task name gives.
    EXPECT_EQ(std::vector<int>{-1},
              std::vector<int>(parts->GetApplicationsRange().begin(), parts->GetApplicationsRange().end()));
    MemberViewItem* item = Item(parts->AskObject());
    EXPECT_EQ(lib, item->GetPathId().str());
    EXPECT_EQ("Parts", item->GetDescriptiveName().str());
    // The sub id is the entry's index plus one: 1 for the entry at index 0 and 2 for that at index
    // 1.
    EXPECT_EQ(1, static_cast<MemberViewFolderItem*>(item)->GetRootObjectSubId());
    EXPECT_EQ(2, static_cast<MemberViewFolderItem*>(Item(gone->AskObject()))->GetRootObjectSubId());
    EXPECT_TRUE(item->IsRootItem());
    // Run environment 1 (native) marks the item native; a root is never deleted as a member.
    EXPECT_TRUE(item->HasStatusFlag(MemberViewItem::NativeItem));
    EXPECT_TRUE(item->HasStatusFlag(MemberViewItem::LibraryRootItem));
    // The second library of the same path shows the first one's item unchanged.
    EXPECT_EQ(item, partsAgain->AskObject());
    EXPECT_EQ(TL_null_item, Find("fastener assembly configuration library"));
    // Both libraries can be opened, even the one whose folder is gone.
    EXPECT_TRUE(TL_ask_item_has_children(Tree(), gone->GetItem()));

    KRUNAVFolderRules* rules = static_cast<KRUNAVFolderRules*>(
        KRUNAV__get_current_navigator()->AskRules()->AskRulesByType(KRUNAV_ROOT_NODE_FOLDER));
    ASSERT_NE(nullptr, rules);
    // Asking without an object still gives a folder root node.
    EXPECT_TRUE(ZEV::OM::IsOfClass<KRUNAVFolderRootNode>(rules->AskRootNode(KRUNAV__get_current_navigator(), nullptr)));
}

// The native flag is read from the entry's run environment value 1 (native; 2 is
// managed, 3 both); an entry built by index data gives its item flag 2.
TEST_F(FolderNavigatorTest, EntrySettingsReachTheRootItem) {
    struct Case {
        const char* name;
        int runEnvironment;
        bool buildByIndex, hidden;
        bool native;
        int itemFlag;
        const char* icon;
    };
    const Case cases[] = {
        {"Native", 1, false, false, true, 0, "library"},
        {"Managed", 2, false, false, false, 0, "library"},
        {"Both", 3, false, false, true, 0, "library"},
        {"Indexed", 1, true, false, true, 2, "index_tree_library"},
        {"Hidden", 1, false, true, true, 0, ""},
    };
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection collection;
    // The collection is written to the very file the navigator takes its libraries from, so the
    // export has to be finished before KRUNAV_open().
    collection.SetXmlFileName(kvhost::rootentries::SettingsFile());
    for (const Case& c : cases) {
        ZEV::Tooling::ReuseLibraryRootNodeEntry entry;
        entry.SetLibraryName(c.name);
        // The folder is created along with the entry, so each library in this table has a real
        // directory and differences come from the settings alone.
        entry.SetLibraryPath(m_tree.Dir(c.name));
        entry.SetLibraryIcon("library");
        entry.SetCategoryType(KRUNAV_CATEGORY_FOLDER);
        entry.SetRunEnvironment(c.runEnvironment);
        entry.SetBuildByIndexData(c.buildByIndex);
        entry.SetHide(c.hidden);
        entry.AddApplicationTaskName("");
        collection.AddRootNodeEntry(entry);
    }
    ASSERT_TRUE(collection.ExportXmlFile(collection.GetXmlFileName()));
    KRUNAV_open();
    for (const Case& c : cases) {
        TL_item_s* item = Find(c.name);
        // A hidden entry gets no root at all, so there is no item on which the other columns of
        // its row could be compared.
        if (c.hidden) {
            EXPECT_EQ(TL_null_item, item);
            continue;
        }
        ASSERT_NE(TL_null_item, item) << c.name;
        MemberViewItem* member = Item(NodeAt(item)->AskObject());
        EXPECT_EQ(c.native, member->HasStatusFlag(MemberViewItem::NativeItem)) << c.name;
        EXPECT_EQ(c.itemFlag, member->GetMemberViewItemFlag()) << c.name;
        // Each entry was given the icon "library"; the one built by index data shows its own icon
        // in its place.
        EXPECT_EQ(c.icon, kvhost::treelist::LookOf(Tree(), item).icon) << c.name;
    }
}

TEST_F(FolderNavigatorTest, ExpandingShowsSubFoldersAndAnUnreadableLibraryLeavesTheTreeUsable) {
    const std::string lib = m_tree.Dir("lib");
    m_tree.Dir("lib/Bolts/M6");
    m_tree.File("lib/Nuts/nut.prt");
    m_tree.File("lib/top.prt");
    m_tree.File("shared/s.prt");
    m_tree.Shortcut("lib/Shared.lnk", "../shared");
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Broken", m_tree.Path("missing")));
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Parts", lib));
    KRUNAV_open();

    // The broken library is expanded first on purpose: its failure must leave the tree in a state
    // where the next one still opens normally.
    kvhost::treelist::UserExpand(Tree(), Find("Broken"), TL_expand);
    const std::string failed = " Failed to open directory: " + m_tree.Path("missing") + ".\n";
    EXPECT_NE(std::string::npos, kvhost::log::All().find(failed));
    kvhost::treelist::UserExpand(Tree(), Find("Parts"), TL_expand);
    // In the dump "+" marks an item that can be opened, "-" an open one and "." one without
    // children. "Broken" has become "." after the failed attempt. "Nuts" holds just a file and is
    // "." from the start, and top.prt does not appear because members are not tree nodes.
    EXPECT_EQ(". Broken\n- Parts\n  + Bolts\n  . Nuts\n  . shared\n", kvhost::treelist::Dump(Tree()));
    KRUNAVNode* bolts = NodeAt(Find("Bolts", Find("Parts")));
    ASSERT_TRUE(ZEV::OM::IsOfClass<KRUNAVFolderNode>(bolts));
    // The sub-folder shows the closed folder icon before it is expanded, while a library keeps the
    // icon of its entry even when open.
    EXPECT_EQ("folder_closed", kvhost::treelist::LookOf(Tree(), bolts->GetItem()).icon);
    EXPECT_EQ("library", kvhost::treelist::LookOf(Tree(), Find("Parts")).icon);
    kvhost::treelist::UserExpand(Tree(), bolts->GetItem(), TL_expand);
    EXPECT_EQ(". Broken\n- Parts\n  - Bolts\n    . M6\n  . Nuts\n  . shared\n", kvhost::treelist::Dump(Tree()));
}

// The member view asks first and caches every member; the tree then makes nodes
// of the sub-folders only.
TEST_F(FolderNavigatorTest, MembersAskedFirstStillExpandToSubFoldersOnly) {
    const std::string lib = m_tree.Dir("lib");
    m_tree.Dir("lib/Sub");
    for (int i = 0; i < 50; ++i) m_tree.File("lib/part_" + std::to_string(i) + ".prt");
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Parts", lib));
    KRUNAV_open();
    TL_item_s* parts = Find("Parts");
    MemberViewItem* item = Item(NodeAt(parts)->AskObject());
    int n = 0;
    Object** members = nullptr;
    // This is the call the member view makes. It stores all children at the item before the tree
    // has asked for them, so the expansion below works on a filled item and not on a fresh scan.
    KRUNAV__get_current_navigator()->AskRules()->AskChildEntities(item, NodeAt(parts), 0, &n, &members);
    SM_free(members);
    // One sub-folder and 50 parts.
    ASSERT_EQ(51, item->GetNumChildren());
    kvhost::treelist::UserExpand(Tree(), parts, TL_expand);
    EXPECT_EQ("- Parts\n  . Sub\n", kvhost::treelist::Dump(Tree()));
    // The count is the same as before the expansion: the stored children were used as they are,
    // with none added twice and none dropped.
    EXPECT_EQ(51, item->GetNumChildren());
}

}  // namespace
