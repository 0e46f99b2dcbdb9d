// The user-defined-feature library: its root node and the libraries below it in
// the shown navigator, the folder scan into UDF items, the drop that inserts a
// part's UDF or template through the host's interfaces (with its help URL and its
// refusals), and the refusal to delete a default UDF library.
#include "support/files.hxx"
#include "support/reset.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "libraries/folder/ToolingUI_KRUNAVUdfNode.hxx"
#include "libraries/folder/ToolingUI_KRUNAVUdfRootNode.hxx"
#include "libraries/folder/ToolingUI_KRUNAVUdfRules.hxx"
#include "libraries/folder/ToolingUI_MemberViewUdfItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_types.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/udf.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/menubar.hxx>
#include <kvhost/ui/treelist.hxx>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace as = kvhost::assembly;
using namespace ZEV::ToolingUI;
using ZEV::OM::Object;

// Builds the JSON text of a part with a single feature: UdfPart("SLOT") gives one feature of name
// SLOT and type UDF. Both arguments are spliced in unescaped, so a quote or backslash in them
// would break the JSON.
std::string UdfPart(const std::string& feature, const std::string& type = "UDF") {
    return R"({"kvhostPart": 1, "units": "mm", "features": [{"name": ")" + feature + R"(", "type": ")" + type +
           R"("}]})";
}

// Gives each test a scratch folder of its own and a host that is reset on both sides of it. The
// navigator is not opened here: a test first writes its settings and library entries, then calls
// Open(). The drop tests need no navigator at all, only a work part from Work().
class UdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        static int serial = 0;
        // The process id keeps test programs running at the same time apart, and the counter does
        // the same for the tests within one process. Since process ids are used again, a folder of
        // that name may be left from an earlier run and is emptied first.
        m_root = fs::path(::testing::TempDir()) / ("udf-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        // This comes after the reset, and a test that resets the host again midway repeats the
        // pair in the same order before it drops anything.
        kvhost::udf::Install();
    }
    void TearDown() override {
        // Runs for every test, also for those that never opened a navigator. It is closed before
        // the host state under it is reset, and the files go last; the error code overload keeps a
        // failed removal from throwing out of the teardown.
        KRUNAV_close();
        kvtest::ResetHostAndSystem();
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    // Writes a file below the scratch folder, making its parent folders, and returns its full
    // path. An existing file is replaced, which the tests use to change a library between drops.
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is returned.
    std::string File(const std::string& relative, const std::string& text) const {
        fs::create_directories((m_root / relative).parent_path());
        std::ofstream(m_root / relative) << text;
        return (m_root / relative).string();
    }
    std::string Dir(const std::string& relative) const {
        fs::create_directories(m_root / relative);
        return (m_root / relative).string();
    }
    // Needs an open navigator, as the current one is used without a check; Find() and NodeAt()
    // depend on it in turn.
    static TL_tree_list* Tree() { return KRUNAV__get_current_navigator()->AskTree(); }
    // Looks through one level only: the children of the parent, or the root items when no parent
    // is given. It compares the text of column 0 and returns the first match, or the null item
    // when there is none.
    static TL_item_s* Find(const std::string& label, TL_item_s* parent = TL_null_item) {
        TL_tree_list* tree = Tree();
        for (TL_item_s* i = parent ? TL_ask_first_child(tree, parent, true) : TL_ask_first_root_item(tree); i;
             i = TL_ask_next_sibling(tree, i))
            if (TL_ask_cell_text(tree, TL_cell_t{i, 0}) == label) return i;
        return TL_null_item;
    }
    static KRUNAVNode* NodeAt(TL_item_s* item) { return static_cast<KRUNAVNode*>(TL_ask_node_of_item(Tree(), item)); }
    static void Open() {
        KRUNAV_register_navigator();
        KRUNAV_open();
    }
    // A drag record of a UDF part as the item's drag start fills it.
    static KRUNAV_drag_data_s Record(const std::string& file) {
        // The record starts zeroed and at most size - 1 characters are copied, so the name stays
        // terminated; a longer path would be cut. An empty argument leaves the name empty, which
        // is how the case of no named part is made.
        KRUNAV_drag_data_s record{};
        record.type = KRUNAV_FILE_TYPE_UDF;
        record.native_root = 1;
        std::strncpy(record.part_name, file.c_str(), sizeof record.part_name - 1);
        return record;
    }
    // The record is taken by value, so the drop works on a copy and the caller's record can be
    // used again. The target is whatever part is the work part at that moment, so Work() has to be
    // called first.
    static bool Drop(KRUNAV_drag_data_s record) {
        double origin[3] = {0, 0, 0};
        return KRUNAV_udf_part_drop(&record, NULL_TAG, origin, CONTEXT_ask_work_part());
    }
    // Makes a new part that the following drops go into. The counter runs on through the whole
    // process, so a test that resets the host and calls this again in the same folder still gets a
    // new name. EXPECT is used since the ASSERT macros need a function returning void.
    tag_t Work() {
        std::string error;
        static int serial = 0;
        const tag_t work = as::NewPart("work" + std::to_string(++serial), m_root.string(), &error);
        EXPECT_NE(work, NULL_TAG) << error;
        return work;
    }
    // Lists the features as "name type" in their stored order, such as "POCKET_UDF(1) UDF". A part
    // that is not loaded gives an empty list, just like a part without features.
    static std::vector<std::string> Features(tag_t part) {
        std::vector<std::string> out;
        if (const as::LoadedPart* p = as::Find(part))
            for (const auto& f : p->data.features) out.push_back(f.name + " " + f.type);
        return out;
    }
    static std::vector<std::string> Notices() {
        std::vector<std::string> out;
        for (const kvhost::user::Shown& s : kvhost::user::Transcript()) out.push_back(s.title + ": " + s.text);
        return out;
    }

    fs::path m_root;
};

// ---- the root node --------------------------------------------------------------------------

TEST_F(UdfTest, TheRootShowsOnlyWhenSwitchedOnAndNotHiddenByItsNamedEntry) {
    struct Case {
        const char* what;
        bool display;
        std::vector<std::pair<const char*, bool>> entries;   // name, hidden
        bool root;
    };
    // The rows with a missing root keep all else in place, so only one cause is left: in the first
    // the visible library is there but the switch is off, in the fourth it is there beside the
    // hidden "UDF Library" entry. The last row shows that hiding counts by that name: a hidden
    // entry called "Hidden" leaves the root alone.
    const Case cases[] = {
        {"switched off", false, {{"Mine", false}}, false},
        {"switched on", true, {{"Mine", false}}, true},
        {"no library", true, {}, false},
        {"the named entry hidden", true, {{"Mine", false}, {"UDF Library", true}}, false},
        {"another entry hidden", true, {{"Hidden", true}, {"Mine", false}}, true},
    };
    for (const Case& c : cases) {
        kvtest::ResetHostAndSystem();
        kvhost::settings::SetDefaultLogical("KRU_DISPLAY_UDF_LIB", c.display);
        // The collection starts empty and does not read the settings file, so the export holds
        // this row's entries and none from the row before. The file has to be written before
        // Open(), which makes the root nodes from it.
        ZEV::Tooling::ReuseLibraryRootNodeEntryCollection collection;
        collection.SetXmlFileName(kvhost::rootentries::SettingsFile());
        for (const auto& [name, hidden] : c.entries) {
            ZEV::Tooling::ReuseLibraryRootNodeEntry entry;
            entry.SetLibraryName(name);
            entry.SetLibraryPath(Dir(name));
            entry.SetCategoryType(KRUNAV_CATEGORY_UDF);
            entry.SetRunEnvironment(1);
            entry.SetHide(hidden);
            entry.AddApplicationTaskName("");
            collection.AddRootNodeEntry(entry);
        }
        ASSERT_TRUE(collection.ExportXmlFile(collection.GetXmlFileName()));
        Open();
        TL_item_s* root = Find("UDF Library");
        EXPECT_EQ(c.root, root != TL_null_item) << c.what;
        // Rows that expect no root arrive here with the null item, which has no node or look to
        // ask for.
        if (root) {
            EXPECT_TRUE(ZEV::OM::IsOfClass<KRUNAVUdfRootNode>(NodeAt(root))) << c.what;
            EXPECT_EQ("library", kvhost::treelist::LookOf(Tree(), root).icon) << c.what;
        }
        // The next row resets the host and opens a navigator again, so this one has to be closed
        // within the loop; the teardown only sees the last.
        KRUNAV_close();
    }
}

TEST_F(UdfTest, TheLibrariesAreFoldersUnderTheRootAndListSubFoldersBeforeTheirParts) {
    kvhost::settings::SetDefaultLogical("KRU_DISPLAY_UDF_LIB", true);
    const std::string plain = Dir("plain");
    File("plain/b_slot.prt", UdfPart("SLOT"));
    File("plain/a_boss.prt", UdfPart("BOSS"));
    const std::string nested = Dir("nested");
    File("nested/z_pocket.prt", UdfPart("POCKET"));
    // Neither this description nor the text file below may become a member, and the part in Holes
    // belongs to the sub-folder. That leaves the two children counted further down: Holes and
    // z_pocket.
    File("nested/z_pocket.krx", "<ReuseComponent/>");
    File("nested/notes.txt", "not a part");
    File("nested/Holes/hole.prt", UdfPart("HOLE"));
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Plain", plain, "", KRUNAV_CATEGORY_UDF));
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Nested", nested, "", KRUNAV_CATEGORY_UDF));
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Ordinary", Dir("ordinary")));
    Open();

    TL_item_s* root = Find("UDF Library");
    ASSERT_NE(TL_null_item, root);
    // The libraries are looked up and dumped as children of the root, so it is expanded first.
    kvhost::treelist::UserExpand(Tree(), root, TL_expand);
    // A library of parts only cannot be expanded; one with a sub-folder can.
    const std::string dump = kvhost::treelist::Dump(Tree());
    // Nested precedes Plain though it was added second, so the order goes by name. The match is
    // one unbroken text: "Ordinary", a library without the UDF category, would sort between the
    // two and break it if it were listed here.
    EXPECT_NE(std::string::npos, dump.find("- UDF Library\n  + Nested\n  . Plain\n")) << dump;
    TL_item_s* nestedItem = Find("Nested", root);
    ASSERT_TRUE(ZEV::OM::IsOfClass<KRUNAVUdfNode>(NodeAt(nestedItem)));
    EXPECT_EQ("folder_closed", kvhost::treelist::LookOf(Tree(), nestedItem).icon);

    // The member view: sub-folders first, then one UDF item per part, the description beside it kept.
    MemberViewItem* library = static_cast<MemberViewItem*>(NodeAt(nestedItem)->AskObject());
    EXPECT_EQ(nested, library->GetPathId().str());
    EXPECT_EQ(KRUNAV_ROOT_NODE_UDF, library->GetRuleType());
    EXPECT_TRUE(library->HasStatusFlag(MemberViewItem::NativeItem));
    int n = 0;
    Object** members = nullptr;
    // The call is made for its effect on the library item, whose children are read back below. The
    // array it returns is the caller's to free; freeing it leaves the member objects alone, as
    // they are still used afterwards.
    KRUNAV__get_current_navigator()->AskRules()->AskChildEntities(library, NodeAt(nestedItem), 0, &n, &members);
    SM_free(members);
    // Stops the test on a wrong count, because children 0 and 1 are fetched and used without a
    // further check.
    ASSERT_EQ(2, library->GetNumChildren());
    auto* holes = static_cast<MemberViewItem*>(library->GetNthChild(0));
    auto* pocket = static_cast<MemberViewItem*>(library->GetNthChild(1));
    EXPECT_TRUE(ZEV::OM::IsOfClass<MemberViewFolderItem>(holes));
    EXPECT_EQ("Holes", holes->GetDescriptiveName().str());
    ASSERT_TRUE(ZEV::OM::IsOfClass<MemberViewUdfItem>(pocket));
    EXPECT_EQ("z_pocket", pocket->GetDescriptiveName().str());
    EXPECT_EQ(KRUNAV_FILE_TYPE_UDF, pocket->GetPartType());
    EXPECT_EQ((m_root / "nested" / "z_pocket.krx").string(), pocket->GetKrxFile().str());
    // Without a preview beside it the part is its own palette image.
    char* image = pocket->GetPaletteImage(0);
    EXPECT_STREQ((m_root / "nested" / "z_pocket.prt").c_str(), image);
    // The image path is handed over to the caller and has to be freed, while the title below is
    // used without freeing it.
    SM_free(image);
    EXPECT_STREQ("UDF", pocket->GetPaletteTitle());
}

TEST_F(UdfTest, RootLevelItemsAreTheLibraryRootItemsOnly) {
    MemberViewFolderItem* root = MemberViewFolderItemFactory::Create(NULL_TAG);
    // The two folder items differ in what marks them: this one is set as root item, the other only
    // carries the LibraryRootItem status flag. Only the first counts as root level, so the flag
    // alone is not enough.
    root->SetIsRootItem(true);
    MemberViewFolderItem* folder = MemberViewFolderItemFactory::Create(NULL_TAG);
    folder->AddStatusFlag(MemberViewItem::LibraryRootItem);
    EXPECT_TRUE(KRUNAV_is_root_level_node(root));
    EXPECT_FALSE(KRUNAV_is_root_level_node(folder));
    EXPECT_FALSE(KRUNAV_is_root_level_node(nullptr));
    // The argument can be any object: one that is not a member item at all has to give false and
    // must not be read as an item.
    EXPECT_FALSE(KRUNAV_is_root_level_node(KRUNAVUdfRulesFactory::Object()));
}

// ---- the drop ---------------------------------------------------------------------------------

TEST_F(UdfTest, ADroppedUdfIsInsertedIntoTheWorkPartWithItsHelpUrl) {
    const std::string file = File("lib/pocket.prt", UdfPart("POCKET_UDF"));
    // The entry is found by the part's file name without regard to case: "pocket.prt" matches the
    // key POCKET, while the feature is called POCKET_UDF. The line starting with # is passed over,
    // and the URL is the fourth field between the bars.
    File("lib/library_dir.txt", "# help pages\nPOCKET|Pocket|A pocket|https://help/pocket\n");
    const tag_t work = Work();
    ASSERT_TRUE(Drop(Record(file)));
    // The feature in the work part gets a number after its name, POCKET_UDF(1), while the recorded
    // insert below keeps the plain name from the library part.
    EXPECT_EQ((std::vector<std::string>{"POCKET_UDF(1) UDF"}), Features(work));
    const std::vector<kvhost::udf::Insert> inserts = kvhost::udf::Inserts();
    ASSERT_EQ(1u, inserts.size());
    EXPECT_TRUE(inserts[0].udf);
    EXPECT_EQ("POCKET_UDF", inserts[0].name);
    EXPECT_EQ(file, inserts[0].file);
    EXPECT_EQ("https://help/pocket", inserts[0].helpUrl);
    EXPECT_EQ(1, kvhost::udf::Entered());

    // With the host's UDF debug output on, the drop says what it inserts.
    kvhost::settings::SetDebugFlag("UDF_debug", 1);
    // Taking the lines empties what has gathered so far, so the next call returns just what the
    // second drop wrote.
    kvhost::log::TakeNewLines();
    ASSERT_TRUE(Drop(Record(file)));
    const std::string log = kvhost::log::TakeNewLines();
    EXPECT_NE(std::string::npos, log.find("  udfname = POCKET_UDF\nfile_name = " + file + "\n cgm_file = \n"
                                          "  helpurl = https://help/pocket\n"))
        << log;
}

// The help URL: the UDF database first, then the configured library directory's
// "library_dir.txt", then the part's own folder's unless it is that directory.
TEST_F(UdfTest, TheHelpUrlIsSearchedInTheDatabaseTheLibraryDirectoryAndThePartsFolder) {
    const std::string file = File("lib/pocket.prt", UdfPart("POCKET_UDF"));
    // Every source has an entry for the same key with a different fourth field, so the URL that
    // comes back tells which source was used.
    const std::string database = File("config/udf.db", "pocket|P|d|from-database\n");
    const std::string configured = Dir("configured");
    File("configured/library_dir.txt", "pocket|P|d|from-configured\n");
    File("lib/library_dir.txt", "pocket|P|d|from-part-folder\n");
    File("other/library_dir.txt", "pocket|P|d|elsewhere\n");
    struct Case {
        std::string database, directory, url;
    };
    // The first row has a match in all three places and the database wins. The third points to a
    // directory without an information file, so the search goes on to the part's folder. In the
    // last the database exists but only knows "hole", so the configured directory answers before
    // the part's folder is asked.
    const Case cases[] = {
        {database, configured, "from-database"},
        {"", configured, "from-configured"},
        {"", Dir("empty"), "from-part-folder"},
        {"", "", "from-part-folder"},
        {File("config/other.db", "hole|H|d|x\n"), Dir("other"), "elsewhere"},
    };
    // One work part serves all rows, so the inserts pile up and each row looks at the last one.
    // SetConfig() is given both values every time, so no row inherits a path from the one before.
    Work();
    for (const Case& c : cases) {
        kvhost::udf::SetConfig(c.database, c.directory);
        ASSERT_TRUE(Drop(Record(file)));
        EXPECT_EQ(c.url, kvhost::udf::Inserts().back().helpUrl) << c.database << " " << c.directory;
    }
}

// A managed part carries its help URL in "DB_PART_DESC"; a text past its buffer is not cut short.
TEST_F(UdfTest, AManagedUdfTakesItsUrlFromThePartDescriptionWhenItFits) {
    RTENV_set_kvmanager_active(true);
    struct Case {
        std::string description, url;
        bool logged;
    };
    // The URL is what follows "URL:", wherever in the description that stands. The last row makes
    // a description of 17 + 390 = 407 characters, which is too long: the drop still succeeds, but
    // with an empty URL and a log line that names the attribute. A description merely lacking a
    // link logs nothing.
    const Case cases[] = {
        {"Pocket, see URL:https://help/pocket", "https://help/pocket", false},
        {"Pocket without a link", "", false},
        {"URL:https://help/" + std::string(390, 'p'), "", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string number = "UDF" + std::to_string(++n);
        const std::string file =
            File("server/" + number + ".prt",
                 R"({"kvhostPart": 1, "units": "mm", "attributes": {"DB_PART_DESC": {"type": "string", "value": ")" +
                     c.description + R"("}}, "features": [{"name": "POCKET_UDF", "type": "UDF"}]})");
        // The part is known to the server by number and revision, so the record below names it
        // "UDF1/A" instead of a file path and clears native_root, which Record() had set for a
        // path.
        as::AddServerPart(number, "A", file);
        Work();
        KRUNAV_drag_data_s record = Record(number + "/A");
        record.native_root = 0;
        kvhost::log::TakeNewLines();
        ASSERT_TRUE(Drop(record)) << c.description;
        EXPECT_EQ(c.url, kvhost::udf::Inserts().back().helpUrl) << c.description;
        EXPECT_EQ(c.logged, kvhost::log::TakeNewLines().find("DB_PART_DESC") != std::string::npos) << c.description;
    }
}

TEST_F(UdfTest, AnOverlongOrUnreadableInformationFileGivesNoUrlAndALogLine) {
    const std::string file = File("lib/pocket.prt", UdfPart("POCKET_UDF"));
    Work();
    struct Case {
        const char* what;
        std::string text;
        const char* logged;
    };
    // A field of exactly 400 letters is already too long. In the second row the first line is a
    // good entry that would give "u", yet the expected URL is empty: a file over the limit is
    // refused as a whole and not read up to it.
    const Case cases[] = {
        {"a field past its 400 bytes", "pocket|P|d|" + std::string(400, 'u') + "\n", "does not fit: not read"},
        {"a file past its size", "pocket|P|d|u\n" + std::string(kvhost::udf::kInfoFileMaxBytes, '#'),
         "is too long"},
    };
    for (const Case& c : cases) {
        File("lib/library_dir.txt", c.text);
        kvhost::log::TakeNewLines();
        ASSERT_TRUE(Drop(Record(file))) << c.what;
        EXPECT_EQ("", kvhost::udf::Inserts().back().helpUrl) << c.what;
        EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find(c.logged)) << c.what;
    }
    // Without the file the drop still succeeds, and the log says that the file was looked for.
    fs::remove(m_root / "lib" / "library_dir.txt");
    ASSERT_TRUE(Drop(Record(file)));
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("library_dir.txt is not there"));
}

// Every drop that inserts nothing answers false; the user is told where the host has an error for it.
TEST_F(UdfTest, ADropThatInsertsNothingFailsAndSaysWhy) {
    const std::string udf = File("lib/pocket.prt", UdfPart("POCKET_UDF"));
    const std::string plain = File("lib/plain.prt", UdfPart("BLOCK(1)", "EXTRUDE"));
    const std::string kNotDropped = "Drop: Members of drag type 3 cannot be dropped here: ";
    struct Case {
        const char* what;
        std::string file;
        bool buttonOff, noModeling, failInsert;
        std::string notice;
    };
    // Rows with a host error code expect the host's own text for it, looked up by ERROR_decode();
    // the others expect the general refusal followed by the reason. A missing part and a failed
    // insert share one code, so their notices are equal.
    const Case cases[] = {
        {"insert button unavailable", udf, true, false, false, "Error: " + ERROR_decode(670532)},
        {"no part named", "", false, false, false, kNotDropped + "no part is named"},
        {"part missing", (m_root / "lib" / "gone.prt").string(), false, false, false, "Error: " + ERROR_decode(670419)},
        {"no UDF in the part", plain, false, false, false, kNotDropped + "the part holds no user-defined feature"},
        {"no modelling library", udf, false, true, false, kNotDropped + "the modelling library is not loaded"},
        {"the insert fails", udf, false, false, true, "Error: " + ERROR_decode(670419)},
    };
    for (const Case& c : cases) {
        // The order matters: the reset clears the previous row's notices and changes, Install()
        // puts the interfaces back, and only then can a row take one away. Registering a null
        // modelling interface before Install() would be undone by it.
        kvtest::ResetHostAndSystem();
        kvhost::udf::Install();
        const tag_t work = Work();
        kvhost::menubar::SetSensitivity(33794, !c.buttonOff);
        if (c.noModeling)
            ZEV::System::LibraryCallbackRegistrant::RegisterInterface(kvhost::udf::kModelingLibrary,
                                                                      kvhost::udf::kModelingInterfaceType, nullptr);
        if (c.failInsert) kvhost::udf::FailNextInsert();
        EXPECT_FALSE(Drop(Record(c.file))) << c.what;
        EXPECT_TRUE(Features(work).empty()) << c.what;
        // Compares the whole list, so a second notice for the same failed drop would fail the test
        // as well.
        EXPECT_EQ(std::vector<std::string>{c.notice}, Notices()) << c.what;
    }
}

TEST_F(UdfTest, ATemplateIsInsertedAsAUdfOrAsATemplate) {
    const std::string file = File("lib/bracket.prt", UdfPart("BRACKET", "UDT"));
    struct Case {
        bool asUdf, skipCheck;
        bool insertedAsUdf;
        const char* featureType;
    };
    // Asking for a UDF turns the template into one only while the check is made: with asUdf and
    // skipCheck both true the feature stays of type UDT.
    const Case cases[] = {
        {false, false, false, "UDT"},
        {true, false, true, "UDF"},
        {true, true, false, "UDT"},   // the UDF check skipped: a plain template
    };
    for (const Case& c : cases) {
        kvtest::ResetHostAndSystem();
        kvhost::udf::Install();
        // The skipped check is passed before the UDF choice, the other way round from the fields
        // of the case above. The URL is given here too, as there is no information file beside the
        // part.
        kvhost::udf::SetTemplateBehaviour({true, c.skipCheck, c.asUdf, "https://help/bracket"});
        const tag_t work = Work();
        ASSERT_TRUE(Drop(Record(file)));
        ASSERT_EQ(1u, kvhost::udf::Inserts().size());
        EXPECT_EQ(c.insertedAsUdf, kvhost::udf::Inserts()[0].udf);
        EXPECT_EQ("BRACKET", kvhost::udf::Inserts()[0].name);
        EXPECT_EQ("https://help/bracket", kvhost::udf::Inserts()[0].helpUrl);
        EXPECT_EQ((std::vector<std::string>{std::string("BRACKET(1) ") + c.featureType}), Features(work));
    }
}

TEST_F(UdfTest, InsertFromTheMemberMenuTakesTheItemsPart) {
    const std::string file = File("lib/pocket.prt", UdfPart("POCKET_UDF"));
    const tag_t work = Work();
    // The item is made by hand without a navigator, so its path, part type, rule type and native
    // flag all have to be set before the command is sent.
    MemberViewUdfItem* item = MemberViewUdfItemFactory::Create(NULL_TAG);
    item->SetPathId(file);
    item->SetPartType(KRUNAV_FILE_TYPE_UDF);
    item->SetRuleType(KRUNAV_ROOT_NODE_UDF);
    item->AddStatusFlag(MemberViewItem::NativeItem);
    item->OnMenuCommand(nullptr, MemberView_cell_t{}, KRUNAV_CMD_INSERT, nullptr);
    EXPECT_EQ((std::vector<std::string>{"POCKET_UDF(1) UDF"}), Features(work));
    // In a work-part subset nothing goes in.
    as::SetSubset(work, true);
    // The same command as before, so the subset is the only difference. Both counts staying at 1
    // shows that the insert was not even tried, not just that the feature is missing.
    item->OnMenuCommand(nullptr, MemberView_cell_t{}, KRUNAV_CMD_INSERT, nullptr);
    EXPECT_EQ(1u, Features(work).size());
    EXPECT_EQ(1u, kvhost::udf::Inserts().size());
}

// ---- paste ----------------------------------------------------------------------------------------

// The part's preview and description go with it; a cut leaves nothing of it behind.
TEST_F(UdfTest, APastedUdfTakesItsPreviewAndDescriptionAlong) {
    const auto member = [&](const std::string& path) {
        MemberViewUdfItem* item = MemberViewUdfItemFactory::Create(NULL_TAG);
        item->SetPathId(path);
        item->SetPartType(KRUNAV_FILE_TYPE_UDF);
        item->AddStatusFlag(MemberViewItem::NativeItem);
        return item;
    };
    MemberViewFolderItem* target = MemberViewFolderItemFactory::Create(NULL_TAG);
    target->SetPathId(Dir("to"));
    const std::vector<std::string> companions{"pocket.prt", "pocket.qaf", "pocket.krx"};
    // Each file holds its own name as text, so reading one back later tells the old content from
    // the "newer" one.
    for (const std::string& f : companions) File("from/" + f, f);
    MemberViewUdfItem* copied = member((m_root / "from" / "pocket.prt").string());
    // The last argument chooses between copy and cut: with 0 the source files stay, with 1 they
    // are removed once the paste has succeeded.
    EXPECT_EQ(0, copied->OnPaste(copied, target, 0));
    for (const std::string& f : companions) {
        EXPECT_TRUE(fs::exists(m_root / "to" / f)) << f;
        EXPECT_TRUE(fs::exists(m_root / "from" / f)) << f;
    }

    // A part already there is replaced only when the user says so.
    File("from/pocket.prt", "newer");
    kvhost::user::QueueAnswer("KRUNAV_confirm_part_replace", "no");
    // The refused replacement answers -1 and changes neither side: the target keeps its old text,
    // and the source is still there although this was a cut.
    EXPECT_EQ(-1, copied->OnPaste(copied, target, 1));
    EXPECT_EQ("pocket.prt", kvtest::ReadFile(m_root / "to" / "pocket.prt"));
    EXPECT_TRUE(fs::exists(m_root / "from" / "pocket.prt"));

    kvhost::user::QueueAnswer("KRUNAV_confirm_part_replace", "yes");
    MemberViewUdfItem* cut = member((m_root / "from" / "pocket.prt").string());
    EXPECT_EQ(0, cut->OnPaste(cut, target, 1));
    EXPECT_EQ("newer", kvtest::ReadFile(m_root / "to" / "pocket.prt"));
    // All three source files have to be gone, also the preview and description, which were already
    // in the target folder from the first paste.
    for (const std::string& f : companions) EXPECT_FALSE(fs::exists(m_root / "from" / f)) << f;
}

// ---- deleting a library folder ----------------------------------------------------------------

// A user-added library goes with its folder and entry; a default one is refused
// before its folder is touched.
TEST_F(UdfTest, ADefaultLibraryIsRefusedBeforeAnythingIsDeleted) {
    kvhost::settings::SetDefaultLogical("KRU_DISPLAY_UDF_LIB", true);
    struct Case {
        int origin;
        bool deleted;
    };
    for (const Case& c : {Case{1, false}, Case{2, true}}) {
        // The second round still has the navigator of the first, which must be closed before the
        // host is reset. The reset also drops the display switch, so it is set again below.
        KRUNAV_close();
        kvtest::ResetHostAndSystem();
        kvhost::settings::SetDefaultLogical("KRU_DISPLAY_UDF_LIB", true);
        const std::string lib = Dir("lib" + std::to_string(c.origin));
        File("lib" + std::to_string(c.origin) + "/pocket.prt", UdfPart("POCKET"));
        ZEV::Tooling::ReuseLibraryRootNodeEntryCollection collection;
        collection.SetXmlFileName(kvhost::rootentries::SettingsFile());
        ZEV::Tooling::ReuseLibraryRootNodeEntry entry;
        entry.SetLibraryName("Shop");
        entry.SetLibraryPath(lib);
        entry.SetCategoryType(KRUNAV_CATEGORY_UDF);
        entry.SetRunEnvironment(1);
        entry.SetLibraryOrigin(c.origin);
        entry.AddApplicationTaskName("");
        collection.AddRootNodeEntry(entry);
        ASSERT_TRUE(collection.ExportXmlFile(collection.GetXmlFileName()));
        Open();
        TL_item_s* root = Find("UDF Library");
        kvhost::treelist::UserExpand(Tree(), root, TL_expand);
        KRUNAVNode* shop = NodeAt(Find("Shop", root));
        ASSERT_NE(nullptr, shop);
        auto* rules = static_cast<KRUNAVUdfRules*>(
            KRUNAV__get_current_navigator()->AskRules()->AskRulesByType(KRUNAV_ROOT_NODE_UDF));
        ASSERT_NE(nullptr, rules);
        // Inside the library the folder operations work as in any folder library.
        KRUNAVNode* made = nullptr;
        // A new folder can be made for both origins, so the refusal that follows concerns deleting
        // the library and not folder operations in general.
        EXPECT_TRUE(rules->OnNodeOperation(KRUNAV__get_current_navigator(), shop, KRUNAV_FOLDER_NEW_OPERATION, &made,
                                           nullptr));
        EXPECT_TRUE(fs::is_directory(fs::path(lib) / "New Folder"));
        // Notices from making the folder are dropped, so the list compared below comes from the
        // delete alone.
        kvhost::user::ClearTranscript();
        // The answer is "yes" in both rounds, so a library that is still there afterwards was kept
        // by the rule and not by the user's answer.
        kvhost::user::QueueAnswer("Confirm Folder Delete", "yes");
        char* text = nullptr;
        EXPECT_EQ(c.deleted, rules->OnNodeOperation(KRUNAV__get_current_navigator(), shop, KRUNAV_FOLDER_DELETE_OPERATION,
                                                    nullptr, &text));
        SM_free(text);
        EXPECT_EQ(!c.deleted, fs::exists(lib)) << c.origin;
        const std::vector<std::string> notices = Notices();
        if (c.deleted) {
            // The settings file is read into a fresh collection, so the count shows that the entry
            // is gone on disk.
            ZEV::Tooling::ReuseLibraryRootNodeEntryCollection after;
            after.SetXmlFileName(kvhost::rootentries::SettingsFile());
            ASSERT_TRUE(after.ReadLibraryData(true));
            EXPECT_EQ(0, after.GetRootNodeEntryCount());
        } else {
            // Refused at once: not even the delete question was asked.
            EXPECT_EQ((std::vector<std::string>{"Warning: The library cannot be removed since it is a default library."}),
                      notices);
            // The question was not asked, so the queued answer is still waiting and is taken out
            // before it can answer a later one.
            kvhost::user::DropAnswers("Confirm Folder Delete");
        }
    }
}

}  // namespace
