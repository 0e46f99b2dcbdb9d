// Journal scripts in a folder library: recording one into a folder with the name
// and file checks, the end of a recording the host makes by itself, and the journal
// item's titles, description, icon, menus, commands, delete and paste.
#include "support/files.hxx"
#include "support/images.hxx"
#include "support/items.hxx"
#include "support/tree.hxx"
#include "support/reset.hxx"

#include "libraries/folder/ToolingUI_MemberViewJaItem.hxx"
#include "libraries/folder/krunav_journal.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/files/imageio.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/journal.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/working.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ZEV::ToolingUI;
using Strings = std::vector<std::string>;

// Content of the part files in both folders. keep.prt is loaded from it as a component, and
// bolt.prt is compared with its earlier content after a refused recording.
constexpr const char* kPart = "{\"kvhostPart\": 1, \"units\": \"mm\"}";
// Command ids. kRecord is sent to a folder row of the navigator tree through Run, the others to
// items of the member view; the menu test also uses them as the keys of its expected rows.
constexpr int kRecord = 56365, kPlay = 56442, kEdit = 56443, kEditIcon = 56444, kCut = 56360, kCopy = 56361,
              kDelete = 56400, kPaste = 56362;

// Fixture with a folder library "Lib" over a scratch directory. Folder A holds one script of each
// language and a part, folder B one part, so a test can select a folder in the tree, work on its
// items in the member view, and then look at the files on disk.
class JournalItemsTest : public ::testing::Test {
protected:
    // The files are written before the library is added and the navigator opened, so both start
    // from a complete folder. An ASSERT that fails here makes gtest skip the test body, though
    // TearDown still runs.
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        m_dir = kvtest::MakeScratchDir("journal_items");
        // An empty path would turn the joined names into relative ones, and the files below would
        // land in the current directory.
        ASSERT_FALSE(m_dir.empty());
        kvtest::WriteFile(m_dir / "lib/A/bolt.prt", kPart);
        // The three scripts differ on purpose: drill.py has a two-line description, plain.vb has
        // none, and tool.cs has one line and an image beside it under its own name.
        kvtest::WriteFile(m_dir / "lib/A/drill.py", "# Drills\n# a hole\nimport kvjournal\n\nkvjournal.log('drilled')\n");
        kvtest::WriteFile(m_dir / "lib/A/plain.vb", "Imports KvJournal\n");
        kvtest::WriteFile(m_dir / "lib/A/tool.cs", "// Tooling\n");
        ASSERT_TRUE(kvtest::WritePicture(m_dir / "lib/A/tool.png", CFI_TYPE_PNG, {1, 2, 3}));
        kvtest::WriteFile(m_dir / "lib/B/keep.prt", kPart);
        KRUNAV_register_navigator();
        ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Lib", Path("lib")));
        ASSERT_TRUE(KRUNAV_open());
        // Drops what opening the navigator may have shown, so that the first Texts() of a test
        // holds that test's messages alone.
        kvhost::user::ClearTranscript();
    }
    // The navigator is closed while the host state and the library files still exist; the
    // directory goes last. This also runs after a SetUp that stopped halfway.
    void TearDown() override {
        KRUNAV_close();
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }
    std::string Path(const std::string& relative) const { return (m_dir / relative).string(); }

    // Asked anew on each call instead of being kept. The current navigator is dereferenced
    // unchecked, so it has to be open.
    static TL_tree_list* Tree() { return KRUNAV__get_current_navigator()->AskTree(); }
    static TL_item_s* At(const std::string& path) { return kvtest::TreeItemAt(Tree(), path); }
    static KRUNAVNode* Node(const std::string& path) { return static_cast<KRUNAVNode*>(TL_ask_node_of_item(Tree(), At(path))); }
    // ASSERT_TRUE needs a function returning void, which is why this returns nothing. On failure
    // it leaves this helper and not the test, which goes on to its next line.
    static void Run(const std::string& path, int id) {
        ASSERT_TRUE(kvhost::treelist::RunCommand(Tree(), TL_cell_t{At(path), 0}, id));
    }
    // Acts as a user's click on the row. Tests call it to bring a folder's items into the member
    // view, and call it again when they need another folder there.
    static void Select(const std::string& path) { kvhost::treelist::UserSelect(Tree(), At(path)); }
    static MemberViewWidget* Widget() { return kvhost::memberview::CurrentWidget(); }
    // Answers the item's number in the member view. Numbers start at 1, so 0 is free to mean "not
    // shown"; with two items of one name the first is found. A number holds for the present
    // listing and is looked up again for each command.
    static int Shown(const std::string& name) {
        for (int n = 1; Widget() && Widget()->ItemAt(n); ++n)
            if (Widget()->Client()->ItemName(Widget()->ItemAt(n)) == name) return n;
        return 0;
    }
    // Turns a shown name into its item object. A missing name is recorded as a failure and
    // answered with nullptr, because ASSERT cannot be used in a function that returns a value.
    static MemberViewItem* Item(const std::string& name) {
        const int n = Shown(name);
        EXPECT_NE(0, n) << name;
        return n ? static_cast<MemberViewItem*>(ZEV::OM::TAG_ask_pointer_of_tag(Widget()->ItemAt(n))) : nullptr;
    }
    // The rows the menu makes available: id -> state; {-1: -1} for no menu.
    static std::map<int, int> Rows(TL_menu_entry_s* menu) {
        std::map<int, int> rows;
        // A null menu skips the loop; otherwise the array is read up to its TL_MENU_END entry,
        // which carries no row.
        for (int i = 0; menu && menu[i].kind != TL_MENU_END; ++i)
            if (!(menu[i].state & TL_MENU_STATE_UNAVAILABLE)) rows[menu[i].id] = menu[i].state;
        // Keeps "no menu at all" apart from a menu whose rows are all unavailable. The latter
        // gives an empty map, and the menu test relies on the difference.
        if (!menu) return {{-1, -1}};
        // The menu handed in is released here, so callers pass it straight from the call that
        // built it and must not use it afterwards.
        KRUNAV_free_menu(menu);
        return rows;
    }
    // Menu of a single item, asked through the client as the widget would. The name has to be on
    // show, since a 0 from Shown is passed on unchecked.
    static std::map<int, int> MemberMenu(const std::string& name) {
        return Rows(Widget()->Client()->ItemMenu(Widget()->ItemAt(Shown(name))));
    }
    // Takes the messages shown since the last call, in order, and empties the transcript. Dialogs
    // are left out, so a test that queues dialog answers still compares plain message texts.
    // Calling it and ignoring the result discards earlier messages.
    static Strings Texts() {
        Strings out;
        for (const kvhost::user::Shown& s : kvhost::user::Transcript())
            if (s.kind != kvhost::user::Kind::Dialog) out.push_back(s.text);
        kvhost::user::ClearTranscript();
        return out;
    }
    // The item hands over a string that the caller frees with SM_free, so it is copied first; a
    // null text becomes "". The icon test calls this ahead of each GetToolTipText.
    static std::string Text(MemberViewItem* item) {
        char* text = item->AskItemText(nullptr);
        std::string out = text ? text : "";
        SM_free(text);
        return out;
    }

    fs::path m_dir;
};

// The messages are compared whole with what is shown, so a change of wording has to be made here
// too.
const char* const kSpace = "Journal name cannot contain a space character";
const char* const kLetter = "Journal name must begin with a letter in order to pass RUVO";
const char* const kLong = "Journal name cannot be longer than 90 characters";

// The name rules are tried on the validator alone first. The second half goes through the record
// command, where the kind of file, an existing file and write access are checked as well.
TEST_F(JournalItemsTest, TheNameIsCheckedAndOnlyANewOrWritableScriptIsRecorded) {
    // The expected messages stand in the order they are shown. An empty list means that the name
    // is accepted.
    struct Case {
        std::string name;
        Strings messages;
    };
    // Building block for the length limit. "a" and 90 of these letters make 91 bytes, 94 with
    // ".py", which passes; "a" and all 91 make 95, which is refused.
    const std::string ninetyOne(91, 'b');
    // The last name breaks all three rules at once (2 + 91 + 1 + 3 = 97 bytes), which shows that
    // checking goes on after the first broken rule and reports in a fixed order.
    const std::vector<Case> cases = {
        {"drill.py", {}},
        {"\xC3\xA9tape.py", {}},                // a letter of two bytes
        {"a" + ninetyOne.substr(1) + ".py", {}},     // 94 bytes with the extension
        {"a" + ninetyOne + ".py", {kLong}},          // 95
        {"my drill.py", {kSpace}},
        {"1drill.py", {kLetter}},
        {"", {kLetter}},
        {"1 " + ninetyOne + "b.py", {kSpace, kLetter, kLong}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The nameless case passes an empty string as the whole path, because Path("lib/A/") would
        // name the folder instead. drill.py exists and is accepted all the same: the validator
        // looks at the name, not at the disk.
        EXPECT_EQ(c.messages.empty(), KRUNAV__validate_journal_name(ZEV::UString(c.name.empty() ? "" : Path("lib/A/" + c.name))));
        // Texts() also empties the transcript, so each case sees its own messages.
        EXPECT_EQ(c.messages, Texts());
    }

    // A part is never replaced by a recording; a read-only script neither. Each
    // brings the dialog back, and cancelling it records nothing.
    const std::string part = kvtest::ReadFile(Path("lib/A/bolt.prt"));
    kvhost::cfi::DenyWriteAccess(Path("lib/A/drill.py"));
    // The answers are queued before the command, which runs its dialog loop to the end inside Run.
    // Each refusal takes the next answer: the part, then the read-only script, then the cancel
    // that ends the loop.
    for (const char* answer : {"bolt.prt", "drill.py", "cancel"}) kvhost::user::QueueAnswer(UICOMP_RECORD_JOURNAL_CLASS, answer);
    // One confirmation is enough, since bolt.prt is turned down for its extension before the
    // overwrite question is reached.
    kvhost::user::QueueAnswer("ConfirmFileExist", "yes");
    Run("Lib/A", kRecord);
    EXPECT_EQ((Strings{"A journal must be a .py, .cs or .vb file",
                       "That journal already exists.\nDo you want to overwrite it?", "File is Read-Only."}),
              Texts());
    EXPECT_TRUE(kvhost::journal::Recordings().empty());
    EXPECT_EQ(part, kvtest::ReadFile(Path("lib/A/bolt.prt")));
}

// Covers a recording that does not end through our own command. Its text waits until the folder
// node is refreshed, and that refresh must write it exactly once.
TEST_F(JournalItemsTest, ARecordingTheHostEndsIsWrittenOnceByTheNextRefresh) {
    std::string error;
    const tag_t work = kvhost::assembly::NewPart("work", Path("parts"), &error);
    ASSERT_NE(NULL_TAG, work) << error;
    kvhost::user::QueueAnswer(UICOMP_RECORD_JOURNAL_CLASS, "steps.py");
    Run("Lib/A", kRecord);
    const double origin[3] = {1, 0, 0};
    // The step to be recorded. The null orientation is why the expected statement further down has
    // three coordinates and no orientation argument.
    ASSERT_NE(NULL_TAG, KRU_add_member_to_assembly(kvhost::assembly::LoadPart(Path("lib/B/keep.prt")), work, origin,
                                                   nullptr, "", "", -1));
    // Ending the recording writes nothing yet; the next line pins that down before the refresh
    // does the writing.
    kvhost::journal::StopByHost();
    EXPECT_FALSE(fs::exists(Path("lib/A/steps.py")));
    Node("Lib/A")->RefreshNode(Tree(), At("Lib/A"));
    const std::string written = kvtest::ReadFile(Path("lib/A/steps.py"));
    EXPECT_EQ("# Journal recorded by kvhost\nimport kvjournal\n\nkvjournal.add_component(\"" + Path("lib/B/keep.prt") +
                  "\", 1.0, 0.0, 0.0)\n",
              written);
    // Changing the file makes a second write visible: if the refresh still held the recorded text,
    // it would replace "edited".
    kvtest::WriteFile(m_dir / "lib/A/steps.py", "edited\n");
    Node("Lib/A")->RefreshNode(Tree(), At("Lib/A"));
    EXPECT_EQ("edited\n", kvtest::ReadFile(Path("lib/A/steps.py")));   // written once
    EXPECT_NE(0, Shown("steps"));
}

// The item pointers are taken once and kept for the whole test, so the folder is not selected
// again on the way; showing a folder again can give it new items.
TEST_F(JournalItemsTest, AJournalItemShowsItsKindDescriptionAndIcon) {
    Select("Lib/A");
    MemberViewItem* drill = Item("drill");
    MemberViewItem* plain = Item("plain");
    MemberViewItem* tool = Item("tool");
    ASSERT_TRUE(drill && plain && tool);
    // Other tests cast shown scripts to MemberViewJaItem without a check, and this is what makes
    // that cast valid.
    for (MemberViewItem* item : {drill, plain, tool}) EXPECT_TRUE(ZEV::OM::IsSubClass<MemberViewJaItem>(item));
    EXPECT_STREQ("Python Script", drill->GetPaletteTitle());
    EXPECT_STREQ("VB Script", plain->GetPaletteTitle());
    EXPECT_STREQ("C# Script", tool->GetPaletteTitle());
    EXPECT_EQ("python", drill->GetIconName().str());
    EXPECT_EQ("vb", plain->GetIconName().str());
    // The palette gets the image file itself, while GetIconName below answers a bitmap converted
    // from it. Without an image both fall back to the name for the language. The string is the
    // caller's to free.
    char* image = tool->GetPaletteImage(0);
    EXPECT_STREQ(Path("lib/A/tool.png").c_str(), image);
    SM_free(image);
    image = drill->GetPaletteImage(0);
    EXPECT_STREQ("python", image);
    SM_free(image);

    // The image is converted into the script's folder, and again once it changed.
    EXPECT_EQ(Path("lib/A/tool.bmp"), tool->GetIconName().str());
    EXPECT_EQ((std::array<int, 3>{1, 2, 3}), kvtest::ReadPicture(Path("lib/A/tool.bmp")).first);
    ASSERT_TRUE(kvtest::WritePicture(m_dir / "lib/A/tool.png", CFI_TYPE_PNG, {4, 5, 6}));
    // The new time is set five seconds past the bitmap's, because two writes in quick succession
    // may carry the same time stamp and the image would then not count as newer.
    fs::last_write_time(Path("lib/A/tool.png"), fs::last_write_time(Path("lib/A/tool.bmp")) + std::chrono::seconds(5));
    // Called for its effect: asking for the icon is what compares the times and converts again.
    tool->GetIconName();
    EXPECT_EQ((std::array<int, 3>{4, 5, 6}), kvtest::ReadPicture(Path("lib/A/tool.bmp")).first);
    // A folder that may not be written gets no bitmap: the host's temporary folder does.
    kvhost::cfi::DenyWriteAccess(Path("lib/A"));
    // Without the old bitmap the next request has to write one, and the folder no longer allows
    // it.
    fs::remove(Path("lib/A/tool.bmp"));
    const std::string elsewhere = tool->GetIconName().str();
    // rfind with position 0 is a test for "starts with": the bitmap's path must begin with the
    // temporary folder.
    EXPECT_EQ(0u, elsewhere.rfind(CFI_ask_temp_directory(), 0)) << elsewhere;
    EXPECT_FALSE(fs::exists(Path("lib/A/tool.bmp")));

    // The description is read once; a script without one is asked again.
    EXPECT_EQ("drill", Text(drill));
    EXPECT_EQ("Drills\na hole", drill->GetToolTipText().str());
    // The file now says something else, yet the tooltip below must still show the description read
    // first.
    kvtest::WriteFile(m_dir / "lib/A/drill.py", "# Changed\n");
    Text(drill);
    EXPECT_EQ("Drills\na hole", drill->GetToolTipText().str());
    Text(plain);
    EXPECT_TRUE(plain->GetToolTipText().IsEmpty());
    kvtest::WriteFile(m_dir / "lib/A/plain.vb", "' Now described\n");
    Text(plain);
    EXPECT_EQ("Now described", plain->GetToolTipText().str());
}

TEST_F(JournalItemsTest, MenusOfJournalItems) {
    Select("Lib/A");
    // The full menu of a writable script: play, edit, edit icon, cut, copy and delete, all in
    // state 0.
    EXPECT_EQ((std::map<int, int>{{kPlay, 0}, {kEdit, 0}, {kEditIcon, 0}, {kCut, 0}, {kCopy, 0}, {kDelete, 0}}),
              MemberMenu("drill"));
    // Without write access to the script, cut and delete go, as both would remove the file. Copy,
    // play and the two edit commands stay.
    kvhost::cfi::DenyWriteAccess(Path("lib/A/plain.vb"));
    EXPECT_EQ((std::map<int, int>{{kPlay, 0}, {kEdit, 0}, {kEditIcon, 0}, {kCopy, 0}}), MemberMenu("plain"));
    MemberViewItem* tool = Item("tool");
    tool->SetMemberViewItemFlag(1);   // an index-search result
    EXPECT_EQ((std::map<int, int>{{kPlay, 0}, {kEdit, 0}}), MemberMenu("tool"));
    // An empty map, not {-1: -1}: the menu exists, but for such a result none of its rows is
    // available.
    EXPECT_EQ((std::map<int, int>{}), Rows(tool->GetMultiObjectContextMenu()));
    // With several items selected, the commands that need a single script are not offered.
    EXPECT_EQ((std::map<int, int>{{kCut, 0}, {kCopy, 0}, {kDelete, 0}}), Rows(Item("drill")->GetMultiObjectContextMenu()));
    kvhost::working::SetGlobalDialogOpen(true);
    EXPECT_EQ((std::map<int, int>{{-1, -1}}), MemberMenu("drill"));
    EXPECT_EQ((std::map<int, int>{{-1, -1}}), Rows(Item("drill")->GetMultiObjectContextMenu()));
    // The flag belongs to the host, not to the item. Left on, it would suppress the next menu too,
    // and the check for the missing script would pass for the wrong reason.
    kvhost::working::SetGlobalDialogOpen(false);
    // The item is still listed at this point, so the menu has to look at the disk.
    fs::remove(Path("lib/A/drill.py"));
    EXPECT_EQ((std::map<int, int>{{-1, -1}}), MemberMenu("drill"));   // the script is gone
}

// A script can be played by the default action, by the command and by a drop, and all three must
// lead to the same run. The icon command is then used twice, to set an image and to replace it.
TEST_F(JournalItemsTest, PlayEditAndEditIcon) {
    Select("Lib/A");
    ASSERT_TRUE(Widget()->DefaultAction(Shown("drill")));
    ASSERT_TRUE(Widget()->Command(Shown("drill"), kPlay));
    // Dropped into the graphics window it plays too.
    KRUNAV_file_type_s* type = KRUNAV_ask_registered_file_type(KRUNAV_ask_file_type_id("Journal_Script"));
    ASSERT_TRUE(type && type->drop);
    // make_unique value-initialises the record, so the test fills in just the path.
    auto record = std::make_unique<KRUNAV_drag_data_s>();
    kvhost::utf8::CopyToField(record->part_name, sizeof record->part_name, Path("lib/A/drill.py"));
    double at[3] = {0, 0, 0};
    type->drop(record.get(), NULL_TAG, at, NULL_TAG);
    ASSERT_EQ(3u, kvhost::journal::Runs().size());
    for (const kvhost::journal::Run& run : kvhost::journal::Runs()) EXPECT_EQ(Path("lib/A/drill.py"), run.journal);
    ASSERT_TRUE(Widget()->Command(Shown("drill"), kEdit));
    EXPECT_EQ("editor " + Path("lib/A/drill.py"), kvhost::journal::Events().back());

    // A 1 x 1 GIF picture of one black pixel.
    const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                          ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                          35);
    // The text above is built with an explicit length of 35 because it holds zero bytes; built
    // from the pointer alone, it would end at the first of them.
    kvtest::WriteFile(m_dir / "icons/drill.gif", gif);
    // The icon is chosen in the same dialog class that asks for a recording's name, so its answer
    // is queued under that class.
    kvhost::user::QueueAnswer(UICOMP_RECORD_JOURNAL_CLASS, Path("icons/drill.gif"));
    ASSERT_TRUE(Widget()->Command(Shown("drill"), kEditIcon));
    // The chosen file is copied beside the script and takes the script's name, keeping its own
    // extension and bytes.
    EXPECT_EQ(gif, kvtest::ReadFile(Path("lib/A/drill.gif")));
    // The folder was shown again: its new item has the icon.
    EXPECT_EQ(Path("lib/A/drill.bmp"), Item("drill")->GetIconName().str());
    EXPECT_EQ((std::array<int, 3>{0, 0, 0}), kvtest::ReadPicture(Path("lib/A/drill.bmp")).first);
    // Another icon replaces that one.
    kvtest::WriteFile(m_dir / "icons/other.png", "png");
    kvhost::user::QueueAnswer(UICOMP_RECORD_JOURNAL_CLASS, Path("icons/other.png"));
    ASSERT_TRUE(Widget()->Command(Shown("drill"), kEditIcon));
    // The new image has another extension and so would not overwrite the old one; the old file has
    // to be removed explicitly.
    EXPECT_FALSE(fs::exists(Path("lib/A/drill.gif")));
    EXPECT_EQ(Path("lib/A/drill.png"), KRU_get_image_from_journal_file(Path("lib/A/drill.py").c_str()).str());
}

// A single script is deleted by command, several by a direct call. In both, the question comes
// first and write access is checked for each file after the answer.
TEST_F(JournalItemsTest, DeleteAsksAndTakesOnlyWhatTheUserMayWrite) {
    Select("Lib/A");
    kvhost::user::QueueAnswer("JaDeleteItems", "no");
    ASSERT_TRUE(Widget()->Command(Shown("drill"), kDelete));
    // The question is in the transcript whatever the answer was, and for a single item it names
    // the file with its extension.
    EXPECT_EQ((Strings{"Do you want to delete 'drill.py'?"}), Texts());
    EXPECT_TRUE(fs::exists(Path("lib/A/drill.py")));

    kvhost::user::QueueAnswer("JaDeleteItems", "yes");
    ASSERT_TRUE(Widget()->Command(Shown("drill"), kDelete));
    EXPECT_FALSE(fs::exists(Path("lib/A/drill.py")));
    EXPECT_EQ(0, Shown("drill"));

    // Several: those the user may not write stay, each with its message.
    Texts();
    kvhost::cfi::DenyWriteAccess(Path("lib/A/plain.vb"));
    MemberViewApp* view = KRUNAV_get_member_view_app(nullptr);
    ASSERT_TRUE(view);
    // One answer serves both items, as a batch asks once.
    kvhost::user::QueueAnswer("JaDeleteItems", "yes");
    KRUNAV__delete_journal_items({Item("plain"), Item("tool")}, view);
    EXPECT_EQ((Strings{"Do you want to delete these items?", "No access to item 'plain.vb'."}), Texts());
    EXPECT_TRUE(fs::exists(Path("lib/A/plain.vb")));
    EXPECT_FALSE(fs::exists(Path("lib/A/tool.cs")));
    // The same function with one item: the wording names the file again, and agreeing does not
    // override the missing write access.
    kvhost::user::QueueAnswer("JaDeleteItems", "yes");
    KRUNAV__delete_journal_items({Item("plain")}, view);
    EXPECT_EQ((Strings{"Do you want to delete 'plain.vb'?", "No access to item 'plain.vb'."}), Texts());
    EXPECT_TRUE(fs::exists(Path("lib/A/plain.vb")));
}

// Item and file must not drift apart: if the file cannot be deleted, the item stays. The managed
// case is the intended exception, where the item goes and the file stays.
TEST_F(JournalItemsTest, ADeleteThatFailsKeepsTheItemAndAManagedOneKeepsItsFile) {
    Select("Lib/A");
    auto* tool = static_cast<MemberViewJaItem*>(Item("tool"));
    auto* parent = static_cast<MemberViewItem*>(tool->GetParent());
    ASSERT_TRUE(parent);
    const int children = parent->GetNumChildren();
    // The script's name now stands for a folder: the file delete fails.
    fs::remove(Path("lib/A/tool.cs"));
    fs::create_directory(Path("lib/A/tool.cs"));
    tool->OnDelete();
    // The item is still in its folder, matching what is still on disk.
    EXPECT_EQ(children, parent->GetNumChildren());
    EXPECT_EQ(1u, Texts().size());

    // In managed mode an item of no native library leaves its folder and keeps its file.
    fs::remove(Path("lib/A/tool.cs"));
    kvtest::WriteFile(m_dir / "lib/A/tool.cs", "// kept\n");
    MemberViewItem* server = kvtest::FolderItem("/server/folder");
    auto* managed = MemberViewJaItemFactory::Create(NULL_TAG);
    managed->SetPathId(Path("lib/A/tool.cs"));
    kvtest::AddChild(server, managed);
    // Managed mode is global to the program, so it is switched on for this one call and off again
    // before the checks.
    RTENV_set_kvmanager_active(true);
    managed->OnDelete();
    RTENV_set_kvmanager_active(false);
    EXPECT_EQ(0, server->GetNumChildren());
    EXPECT_TRUE(fs::exists(Path("lib/A/tool.cs")));
}

// Covers free names for copies, the image that travels with a script, the move after a cut, and a
// paste that fails.
TEST_F(JournalItemsTest, PasteCopiesToAFreeNameAndACutMoves) {
    kvtest::WriteFile(m_dir / "lib/A/drill.png", "png");
    // Both names a copy would try first are taken in B, which leads to "drill - Copy (2)". Their
    // contents differ from the source, so an overwritten file would show.
    kvtest::WriteFile(m_dir / "lib/B/drill.py", "# already here\n");
    kvtest::WriteFile(m_dir / "lib/B/drill - Copy.py", "# and its copy\n");
    // Copied into B, which holds drill.py and its first copy.
    Select("Lib/A");
    ASSERT_TRUE(Widget()->Command(Shown("drill"), kCopy));
    // Selecting the library lists A and B as items, which makes the folder itself the target of
    // the paste command.
    Select("Lib");
    ASSERT_TRUE(Widget()->Command(Shown("B"), kPaste));
    EXPECT_EQ(kvtest::ReadFile(Path("lib/A/drill.py")), kvtest::ReadFile(Path("lib/B/drill - Copy (2).py")));
    // The image follows the new name of the script, not its own old name.
    EXPECT_EQ("png", kvtest::ReadFile(Path("lib/B/drill - Copy (2).png")));
    EXPECT_EQ("# already here\n", kvtest::ReadFile(Path("lib/B/drill.py")));
    // Into its own folder: a first copy.
    Select("Lib/A");
    ASSERT_TRUE(Widget()->Command(Shown("drill"), kCopy));
    Select("Lib");
    ASSERT_TRUE(Widget()->Command(Shown("A"), kPaste));
    EXPECT_TRUE(fs::exists(Path("lib/A/drill - Copy.py")));
    EXPECT_TRUE(fs::exists(Path("lib/A/drill.py")));

    // A cut moves the script (its image is copied), and the item leaves its folder.
    Select("Lib/A");
    ASSERT_TRUE(Widget()->Command(Shown("tool"), kCut));
    Select("Lib");
    ASSERT_TRUE(Widget()->Command(Shown("B"), kPaste));
    EXPECT_FALSE(fs::exists(Path("lib/A/tool.cs")));
    EXPECT_TRUE(fs::exists(Path("lib/B/tool.cs")));
    EXPECT_TRUE(fs::exists(Path("lib/B/tool.png")));
    Select("Lib/A");
    EXPECT_EQ(0, Shown("tool"));

    // A copy that fails leaves the source where it is, and no image behind.
    MemberViewItem* plain = Item("plain");
    // Gives the script an image, so that the failing paste would have one to leave behind.
    kvtest::WriteFile(m_dir / "lib/A/plain.png", "png");
    auto* folder = static_cast<MemberViewItem*>(plain->GetParent());
    const ZEV::UString folderPath = folder->GetPathId();
    folder->SetPathId(Path("lib/A/missing"));   // a destination folder that is not there
    EXPECT_NE(0, plain->OnPaste(plain, folder, 1));
    // The real path is put back before the checks, because the same folder item is still in use by
    // the view.
    folder->SetPathId(folderPath);
    EXPECT_TRUE(fs::exists(Path("lib/A/plain.vb")));
    EXPECT_FALSE(fs::exists(Path("lib/A/missing")));
    EXPECT_NE(0, Shown("plain"));
    folder->SetPathId("");
    EXPECT_EQ(-1, plain->OnPaste(plain, folder, 0));   // no destination
    folder->SetPathId(folderPath);
}

}  // namespace
