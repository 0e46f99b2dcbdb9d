// The description dialogs of reusable components (create, edit, the managed
// dataset round trip and its export fallback) and the folder chooser over the
// default container.
#include "support/files.hxx"
#include "support/reset.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/pdm.hxx>
#include <kvhost/reuse/reusedata.hxx>
#include <kvhost/ui/working.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using ZEV::ToolingUI::MemberViewContainerItemFactory;
using ZEV::ToolingUI::MemberViewItem;
namespace fs = std::filesystem;

namespace {

// One key serves the queued answers, the transcript filter in ToolShown() and the command entry of
// the host trace, so all three follow a change made here.
constexpr const char* kTool = "ZEV::ToolingUI::UICompKRXFileTool";

// Each test starts with a single bolt.prt in a scratch folder, queues the dialog's answers, and
// only then runs create (menu command 56334) or edit (56335, or KRUNAV_edit_krx_file_dialog
// directly). The outcome is judged from outside the dialog: the description is read back from disk
// or from the dataset, and the transcript, the member item and the last undo mark are compared.
class KrxDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        KRUNAV__ask_module_root();
        dir = kvtest::MakeScratchDir("krx_dialogs");
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on to
        // build its paths from an empty folder.
        ASSERT_FALSE(dir.empty());
        part = (dir / "bolt.prt").string();
        kvtest::WriteFile(part, "{}");
    }
    void TearDown() override {
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(dir);
    }
    // Stands in for an item picked in the member view. It starts as part type 0, which create must
    // turn into 2, and its name "bolt" is what a native create offers. Managed tests pass native =
    // false because their path is a number and revision such as "P100/A", not a file.
    static MemberViewItem* Member(const std::string& path, bool native = true) {
        MemberViewItem* item = MemberViewContainerItemFactory::Create(NULL_TAG);
        item->SetDescriptiveName("bolt");
        item->SetPathId(path);
        item->SetPartType(0);
        if (native) item->AddStatusFlag(MemberViewItem::NativeItem);
        return item;
    }
    // An empty field answers the dialog itself: a name replaces the offered one, "ok" accepts it
    // and "cancel" drops the dialog. Otherwise the field is appended to the key, so "DataFile" is
    // queued under "ZEV::ToolingUI::UICompKRXFileTool.DataFile". The keys differ, so the dialog's
    // answer and a field's answer may be queued in either order.
    static void Answer(const std::string& field, const std::string& value) {
        kvhost::user::QueueAnswer(field.empty() ? kTool : std::string(kTool) + "." + field, value);
    }
    // The texts the description dialog was shown with, in order.
    static std::vector<std::string> ToolShown() {
        std::vector<std::string> out;
        for (const auto& s : kvhost::user::Transcript())
            if (s.key == kTool) out.push_back(s.text);
        return out;
    }
    // Parses the file anew, so a test compares what was stored and not what the dialog still
    // holds. The file is set first because ReadXmlFile takes no path.
    static KRUReuseData Read(const std::string& file) {
        KRUReuseData data;
        data.SetXmlFile(file.c_str());
        data.ReadXmlFile();
        return data;
    }
    // Create is expected to put the description in the part's folder under the part's stem, so
    // bolt.prt gives bolt.krx.
    std::string Krx() const { return (dir / "bolt.krx").string(); }

    fs::path dir;
    std::string part;
};

TEST_F(KrxDialogs, CreateWritesTheDescriptionBesideThePartAndNamesTheUndoMark) {
    MemberViewItem* item = Member(part);
    // Only the difference counts, so marks set before the command do not disturb the check for
    // exactly one new mark.
    const int marksBefore = kvhost::om::MarkCount();
    Answer("", "Hex bolt");
    Answer("BriefInformation", "ISO 4017");
    Answer("DataFile", (dir / "bolt.xls").string());
    item->OnMenuCommand(nullptr, MemberView_cell_t{}, 56334, nullptr);

    EXPECT_EQ(std::vector<std::string>{"bolt"}, ToolShown());   // offered with the part name
    const KRUReuseData written = Read(Krx());
    EXPECT_EQ("Hex bolt", written.GetDispName().str());
    EXPECT_EQ("ISO 4017", written.GetBriefInformation().str());
    // Together with the next check this fixes both forms of the path: the file holds only
    // "bolt.xls", and reading it gives the full path in the description's folder again.
    EXPECT_EQ((dir / "bolt.xls").string(), written.GetDataFile());
    EXPECT_NE(std::string::npos, kvtest::ReadFile(Krx()).find("<DataFile>bolt.xls</DataFile>"));   // relative
    EXPECT_EQ(2, item->GetPartType());
    EXPECT_EQ(Krx(), item->GetKrxFile().str());
    EXPECT_EQ(marksBefore + 1, kvhost::om::MarkCount());
    EXPECT_EQ("Create Krx File", kvhost::om::LastMarkName());
    // The host dialog ran inside its exception bracket.
    const std::vector<std::string> trace = kvhost::working::UiTrace();
    // Only the last three entries are compared, since the trace may hold earlier ones. The order
    // matters: the command entry has to lie between the opening and the closing of the bracket.
    const std::vector<std::string> want = {"exception+", std::string("command ") + kTool, "exception-"};
    EXPECT_EQ(want, std::vector<std::string>(trace.end() - 3, trace.end()));
}

TEST_F(KrxDialogs, ACancelledCreateLeavesAPlainPartAndNoMark) {
    MemberViewItem* item = Member(part);
    // Gives the history a known last mark. A cancel that renamed the latest mark without having
    // set its own would overwrite "before".
    UNDO_KV_set_mark(UNDO_visible, "before", nullptr);
    Answer("BriefInformation", "dropped with the cancel");
    Answer("", "cancel");
    item->OnMenuCommand(nullptr, MemberView_cell_t{}, 56334, nullptr);
    EXPECT_FALSE(fs::exists(Krx()));
    EXPECT_EQ(0, item->GetPartType());
    EXPECT_EQ("before", kvhost::om::LastMarkName());   // an old mark is never renamed
    // The cancel also uses up the answers queued for the fields, so none of them can slip into a
    // later dialog.
    EXPECT_EQ(0u, kvhost::user::PendingAnswers(std::string(kTool) + ".BriefInformation"));
}

TEST_F(KrxDialogs, EditReadsTheDescriptionAndRewritesIt) {
    // DiagramImage is stored relative and is given no answer below, so it shows whether a rewrite
    // keeps the fields the user left untouched.
    kvtest::WriteFile(Krx(), "<ReuseComponent DisplayName=\"Hex bolt\"><BriefInformation>old</BriefInformation>"
                             "<DiagramImage>bolt.bmp</DiagramImage></ReuseComponent>");
    MemberViewItem* item = Member(part);
    // Type 2 and the description's path are the state that a finished create leaves on an item.
    item->SetPartType(2);
    item->SetKrxFile(ZEV::UString(Krx()));
    Answer("", "ok");
    Answer("BriefInformation", "new");
    item->OnMenuCommand(nullptr, MemberView_cell_t{}, 56335, nullptr);
    EXPECT_EQ(std::vector<std::string>{"Hex bolt"}, ToolShown());
    const KRUReuseData written = Read(Krx());
    EXPECT_EQ("Hex bolt", written.GetDispName().str());
    EXPECT_EQ("new", written.GetBriefInformation().str());
    EXPECT_EQ((dir / "bolt.bmp").string(), written.GetDiagramImage(0));   // what was read is kept
    EXPECT_EQ("Edit Krx File", kvhost::om::LastMarkName());
}

TEST_F(KrxDialogs, EditWithoutADescriptionCreatesOneAndAnUnreadableOneIsLeftAlone) {
    MemberViewItem* item = Member(part);
    Answer("", "Hex bolt");
    // The item has no description file yet, so edit turns into create, which the mark's name
    // confirms. The return value is 0 here and also in the unreadable case below, so it does not
    // tell the two apart.
    EXPECT_EQ(0, KRUNAV_edit_krx_file_dialog(part.c_str(), item));
    EXPECT_EQ("Hex bolt", Read(Krx()).GetDispName().str());
    EXPECT_EQ("Create Krx File", kvhost::om::LastMarkName());

    // The transcript still holds the first dialog; without clearing it, the check that no dialog
    // was shown would fail.
    kvhost::user::ClearTranscript();
    // An element cut off in its start tag cannot be parsed. The dialog must not open, and the
    // queued "Replaced" must not reach the file, which has to stay as it is to the last character.
    kvtest::WriteFile(Krx(), "<ReuseComponent");
    item->SetKrxFile(ZEV::UString(Krx()));
    Answer("", "Replaced");
    EXPECT_EQ(0, KRUNAV_edit_krx_file_dialog(part.c_str(), item));
    EXPECT_TRUE(ToolShown().empty());
    EXPECT_EQ("<ReuseComponent", kvtest::ReadFile(Krx()));
}

TEST_F(KrxDialogs, EditAsksNothingWithoutPathOrMemberItem) {
    MemberViewItem* item = Member(part);
    // The module root is a valid object of the object model but no member item, so the last case
    // tests the check of the type and not just the one for null.
    ZEV::OM::Object* notMember = KRUNAV__ask_module_root();
    const struct {
        const char* path;
        ZEV::OM::Object* object;
    } cases[] = {{nullptr, item}, {"", item}, {part.c_str(), nullptr}, {part.c_str(), notMember}};
    for (const auto& c : cases) {
        Answer("", "Hex bolt");
        EXPECT_EQ(0, KRUNAV_edit_krx_file_dialog(c.path, c.object));
        EXPECT_TRUE(ToolShown().empty());
        EXPECT_FALSE(fs::exists(Krx()));
        // No dialog opened, so the answer is still queued; clearing it lets each case start with
        // just its own.
        kvhost::user::ClearAnswers();
    }
}

TEST_F(KrxDialogs, ManagedEditGoesThroughTheExportedDatasetAndFallsBackToCreate) {
    kvhost::settings::SetManagedMode(true);
    // The server part uses the local bolt.prt as its file. That is why a bolt.krx beside it would
    // betray a managed edit that wrote to the native place.
    kvhost::assembly::AddServerPart("P100", "A", part);
    KRUReuseData stored;
    stored.SetDispName("Server bolt");
    stored.SetBriefInformation("old");
    kvhost::pdm::SetKrxDataset("P100/A", "Server bolt", stored.ToXml());
    MemberViewItem* item = Member("P100/A", false);
    const fs::path exportDir = fs::path(kvhost::settings::HomeDir()) / "export";

    Answer("", "ok");
    Answer("BriefInformation", "new");
    item->OnMenuCommand(nullptr, MemberView_cell_t{}, 56335, nullptr);
    EXPECT_EQ(std::vector<std::string>{"Server bolt"}, ToolShown());
    EXPECT_NE(std::string::npos, kvhost::pdm::KrxDataset("P100/A").find("<BriefInformation>new</BriefInformation>"));
    EXPECT_EQ("Edit Krx File", kvhost::om::LastMarkName());
    // Either state will do: an export folder that was never made, or one emptied after the dataset
    // was written back.
    EXPECT_TRUE(!fs::exists(exportDir) || fs::is_empty(exportDir));   // the exported copy is gone
    EXPECT_FALSE(fs::exists(Krx()));                                  // nothing beside the server's file

    // A failed export is error 3860002: the create dialog is offered instead.
    kvhost::user::ClearTranscript();
    kvhost::pdm::FailNextExport();
    Answer("", "Fresh");
    item->OnMenuCommand(nullptr, MemberView_cell_t{}, 56335, nullptr);
    // With nothing to read, the dialog offers the number from "P100/A", neither the stored "Server
    // bolt" nor the "bolt" that Member() set.
    EXPECT_EQ(std::vector<std::string>{"P100"}, ToolShown());
    EXPECT_NE(std::string::npos, kvhost::pdm::KrxDataset("P100/A").find("DisplayName=\"Fresh\""));
    EXPECT_EQ("Create Krx File", kvhost::om::LastMarkName());

    // Create on a revision without description: the item settles as a reusable component.
    kvhost::assembly::AddServerPart("P200", "B", part);
    MemberViewItem* plain = Member("P200/B", false);
    Answer("", "Nut");
    plain->OnMenuCommand(nullptr, MemberView_cell_t{}, 56334, nullptr);
    EXPECT_TRUE(KRU_ask_krx_dataset("P200", "B"));
    EXPECT_EQ(2, plain->GetPartType());
}

// Builds the chain Home, Parts, Bolts with Parts as the default container. The chooser opens on a
// folder by way of that default, so each test checks both the choice and the default left behind.
class FolderChooser : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::ResetHostAndSystem();
        home = kvhost::pdm::AddFolder("Home", NULL_TAG, "jdoe");
        parts = kvhost::pdm::AddFolder("Parts", home, "jdoe");
        bolts = kvhost::pdm::AddFolder("Bolts", parts, "jdoe");
        KVMGR_set_default_container_details(parts);
    }
    void TearDown() override { kvtest::ResetHostAndSystem(); }
    // Takes the last of the returned tags as the container in effect and turns an empty list into
    // NULL_TAG, so "no default" can be compared like a folder.
    static tag_t Default() {
        std::vector<tag_t> tags;
        KVMGR_ask_default_container_details(nullptr, &tags);
        return tags.empty() ? NULL_TAG : tags.back();
    }
    tag_t home = 0, parts = 0, bolts = 0;
};

TEST_F(FolderChooser, ChoosesAFolderShowsTheOwnerForHomeAndRestoresTheDefault) {
    // In the first row an empty initial path opens on the default, Home:Parts. The answer picks
    // Bolts, and the returned path carries the owner's name in place of Home. The second row finds
    // its folder although the case differs. The last two choose nothing, one by cancel and one by
    // naming a folder that does not exist.
    const struct {
        const char* initial;
        const char* answer;
        const char* folder;    // the folder chosen (its container path), "" for none
        const char* name;
        const char* path;
        const char* shownAt;   // the default container the dialog opened on
    } cases[] = {
        {"", "Home:Parts:Bolts", "Home:Parts:Bolts", "Bolts", "jdoe:Parts:Bolts", "Home:Parts"},
        {"home:parts:bolts", "ok", "Home:Parts:Bolts", "Bolts", "jdoe:Parts:Bolts", "Home:Parts:Bolts"},
        {"HOME:PARTS", "ok", "Home:Parts", "Parts", "jdoe:Parts", "Home:Parts"},   // the default, ignoring case
        {"Home", "ok", "Home", "Home", "jdoe", "Home"},
        {"Home:Parts:Bolts", "cancel", "", "kept", "kept", "Home:Parts:Bolts"},
        {"", "Home:Nowhere", "", "kept", "kept", "Home:Parts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.initial) + " / " + c.answer);
        kvhost::user::ClearTranscript();
        kvhost::user::QueueAnswer("ZEV::PdmUI::UicompFolderSelect", c.answer);
        // Both outputs start with a marker, so the rows without a choice prove that the caller's
        // strings are left untouched.
        ZEV::UString name("kept"), path("kept");
        const tag_t got = KRUNAV_invoke_folder_selection_dialog(ZEV::UString(c.initial), name, path);
        EXPECT_EQ(KVMGR__locate_container(c.folder), got);
        EXPECT_EQ(c.name, name.str());
        EXPECT_EQ(c.path, path.str());
        const auto shown = kvhost::user::Transcript();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(c.shownAt, shown.back().text);
        // Checked in every row, since a default left on another folder would also change where the
        // next row with an empty initial path opens.
        EXPECT_EQ(parts, Default());
    }
    EXPECT_NE(NULL_TAG, bolts);
}

TEST_F(FolderChooser, WithoutDefaultContainerNoneIsLeftAfterwards) {
    // Here the state to restore is "none": the chooser must not leave Bolts as the default merely
    // because it opened there.
    KVMGR_set_default_container_details(NULL_TAG);
    kvhost::user::QueueAnswer("ZEV::PdmUI::UicompFolderSelect", "ok");
    ZEV::UString name, path;
    EXPECT_EQ(bolts, KRUNAV_invoke_folder_selection_dialog(ZEV::UString("Home:Parts:Bolts"), name, path));
    EXPECT_EQ(NULL_TAG, Default());
}

}  // namespace
