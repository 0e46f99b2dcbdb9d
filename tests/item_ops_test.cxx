// The operations every member kind shares: opening an encrypted part, adding a
// member to the work part and the refusals before it, the revision chosen for a
// managed part, the server's existence check, opening auxiliary files and links,
// pasting into server folders, the auxiliary files of a native part, the order of
// table cells and the converted bitmap previews.
#include "support/files.hxx"
#include "support/images.hxx"
#include "support/reset.hxx"

#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_TableViewItemAttribute.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "memberview/krunav_table_sort.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/imageio.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/assyui.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/model/partsecurity.hxx>
#include <kvhost/model/pdm.hxx>
#include <kvhost/ui/launch.hxx>
#include <kvhost/ui/listselect.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ZEV::ToolingUI;

// Default content for File(), used where a test needs a part file and not just any file of that
// name.
constexpr const char* kPart = "{\"kvhostPart\": 1, \"units\": \"mm\"}";

// Fixture for running the member operations against a simulated host and real files. Each test
// gets its own scratch directory, and what the operations did is read back from the host's
// records: loaded parts, the user transcript, the log, and opened files and addresses.
class ItemOpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        m_dir = kvtest::MakeScratchDir("item_ops");
        // Without a scratch directory the files would be written relative to the current
        // directory, so the test stops here.
        ASSERT_FALSE(m_dir.empty());
    }
    void TearDown() override {
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }
    // Writes a file into the scratch directory and returns its full path. The name may contain a
    // folder, as in "a/hole.bmp".
    std::string File(const std::string& name, const std::string& text = kPart) const {
        kvtest::WriteFile(m_dir / name, text);
        return (m_dir / name).string();
    }
    // A native member of a part file.
    static MemberViewItem* Member(const std::string& path) {
        MemberViewItem* item = MemberViewContainerItemFactory::Create(NULL_TAG);
        item->SetPathId(path);
        item->SetPartType(0);
        item->AddStatusFlag(MemberViewItem::NativeItem);
        return item;
    }
    // Flattens what the user was shown into "title: text" strings, in transcript order, so a whole
    // exchange can be compared at once.
    static std::vector<std::string> Titles() {
        std::vector<std::string> out;
        for (const kvhost::user::Shown& s : kvhost::user::Transcript()) out.push_back(s.title + ": " + s.text);
        return out;
    }

    fs::path m_dir;
};

// Each case starts with nothing loaded and no stored rights, then opens the same encrypted file.
// Only an answered prompt that yields rights may load the part.
TEST_F(ItemOpsTest, AnEncryptedPartOpensOnlyWithItsPassword) {
    const std::string part = File("secret.prt");
    struct Case {
        const char* what;
        const char* answer;   // the password prompt; null: not answered
        std::string rights;
        bool opened;
    } cases[] = {
        {"the password given", "ok", "r1ght5", true},
        {"the prompt cancelled", nullptr, "r1ght5", false},
        {"a password without rights", "ok", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvhost::assembly::Reset();
        kvhost::partsecurity::Reset();
        kvhost::partsecurity::SetEncrypted(part, c.rights);
        // No answer is queued for the cancelled case, which leaves the prompt unanswered.
        if (c.answer) kvhost::user::QueueAnswer(UI_PART_ENCRYPT_PROMPT_KEY, c.answer);
        KRUNAV_open_and_display_part(part.c_str(), true);
        EXPECT_EQ(c.opened, kvhost::assembly::FindLoaded(part) != NULL_TAG);
        // The prompt was switched on for the question only; a refusal forgets the password.
        EXPECT_FALSE(SecurityManager::IsUserPromptEnabled());
        // The stored password must exist exactly when the part was opened; one left behind after a
        // refusal would be found by a later lookup for the same file.
        EXPECT_EQ(c.opened, !SecurityManager::GetRightsPassword(part.c_str()).empty());
    }
    // The password never reaches the log.
    EXPECT_EQ(std::string::npos, kvhost::log::All().find("r1ght5"));
}

// Walks through the refusals that come before a component is added. A refused add must leave the
// work part without components and show exactly one error; a successful one adds a single
// component and shows nothing.
TEST_F(ItemOpsTest, AddToAssemblyChecksTheWorkPartFirst) {
    const std::string part = File("bolt.prt");
    struct Case {
        const char* what;
        bool shapeElement, unsafe, augmented, assembliesOn;
        const char* told;   // the error shown, null for none
    } cases[] = {
        {"added", false, false, false, true, nullptr},
        {"a shape design element work part", true, false, false, true, "Error 3860056"},
        {"augmented data in the work part", false, true, true, true, "Error 3860129"},
        {"not safe now, Assemblies on", false, true, false, true, "Error 3860050"},
        {"not safe now, Assemblies off", false, true, false, false, "Error 3860083"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvhost::assembly::Reset();
        kvhost::assyui::Reset();
        // Clearing the transcript per case lets the comparison below cover all that was shown, not
        // just the last entry.
        kvhost::user::ClearTranscript();
        const tag_t work = kvhost::assembly::NewPart("asm", m_dir.string());
        ASSERT_NE(NULL_TAG, work);
        kvhost::assyui::SetWorkPartDesignElement(c.shapeElement, false);
        kvhost::assyui::SetSafeToAddComponent(!c.unsafe);
        kvhost::assyui::SetAugmentedData(work, c.augmented);
        kvhost::session::SetToggleState(12312, c.assembliesOn);
        ToolingUI_AddPartToAssembly(Member(part), part.c_str());
        EXPECT_EQ(c.told ? 0u : 1u, kvhost::assembly::Components(work).size());
        const std::vector<std::string> told = Titles();
        if (c.told) {
            EXPECT_EQ((std::vector<std::string>{std::string("Error: ") + c.told}), told);
        } else {
            EXPECT_TRUE(told.empty()) << told.front();
        }
        // The next case creates a part named "asm" in the same directory, so the file of this one
        // has to go first.
        fs::remove(m_dir / "asm.prt");
    }
}

// The number of revisions on the server decides the path: one is returned without a question, none
// gives an empty name, and several bring up a list.
TEST_F(ItemOpsTest, TheRevisionOfAManagedNameIsChosenOnlyAmongSeveral) {
    const std::string file = File("p.prt");
    kvhost::assembly::AddServerPart("P1", "A", file);
    kvhost::assembly::AddServerPart("P1", "B", file);
    kvhost::assembly::AddServerPart("P2", "A", file);
    EXPECT_EQ("P2/A", KRUNAV_ask_selected_revision(ZEV::UString("P2/A")).str());   // one: no question
    EXPECT_TRUE(kvhost::user::Transcript().empty());
    EXPECT_TRUE(KRUNAV_ask_selected_revision(ZEV::UString("P3/A")).IsEmpty());     // none
    EXPECT_TRUE(KRUNAV_ask_selected_revision(ZEV::UString()).IsEmpty());

    // The name asked for says A, but the row picked is B, so the answer must replace the revision
    // part of the name.
    kvhost::user::QueueAnswer(UICOMP_LIST_SELECT_CLASS, "B");
    EXPECT_EQ("P1/B", KRUNAV_ask_selected_revision(ZEV::UString("P1/A")).str());
    ASSERT_EQ(1u, kvhost::user::Transcript().size());
    EXPECT_EQ("Choose Revision", kvhost::user::Transcript()[0].title);
    EXPECT_EQ("Revision: A B", kvhost::user::Transcript()[0].text);
    // Cancelled, or a row that is not offered: no revision.
    EXPECT_TRUE(KRUNAV_ask_selected_revision(ZEV::UString("P1/A")).IsEmpty());
    // C is not a revision of P1; an answer outside the offered rows must not be turned into
    // "P1/C".
    kvhost::user::QueueAnswer(UICOMP_LIST_SELECT_CLASS, "C");
    EXPECT_TRUE(KRUNAV_ask_selected_revision(ZEV::UString("P1/A")).IsEmpty());
}

// The check answers 0 for a part the server has, something else for one it lacks, and -1 when the
// lookup throws. The exception must end inside the call and leave one severe log entry.
TEST_F(ItemOpsTest, TheServersExistenceCheckFollowsForeignFilesAndReportsAFailure) {
    const std::string file = File("p.prt");
    kvhost::assembly::AddServerPart("P1", "A", file);
    kvhost::assembly::AddServerPart("JT1", "A", file);
    EXPECT_EQ(0, KRUNAV_check_file_existence_in_DX("P1/A"));
    EXPECT_NE(0, KRUNAV_check_file_existence_in_DX("P9/A"));
    // P8 is not a server part itself; it is found only because its foreign dataset leads to JT1/A,
    // which is.
    kvhost::pdm::SetForeignDataset("P8/A", "JT1/A");
    EXPECT_EQ(0, KRUNAV_check_file_existence_in_DX("P8/A"));
    kvhost::pdm::ThrowOnIdentify("P7/A");
    EXPECT_EQ(-1, KRUNAV_check_file_existence_in_DX("P7/A"));
    // A count of one also shows that the plain miss on P9/A was not logged as severe.
    ASSERT_EQ(1u, kvhost::log::Severes().size());
    EXPECT_EQ("ToolingUI_MemberViewFeatureObjectItem", kvhost::log::Severes()[0].File());
    // The recorded position is pinned, so changing what the failure reports breaks this test.
    EXPECT_EQ(680, kvhost::log::Severes()[0].Line());
    // A member without a path counts as there; a native one by its file.
    EXPECT_TRUE(KRUNAV_check_part_exists(Member("")));
    EXPECT_TRUE(KRUNAV_check_part_exists(Member(file)));
    EXPECT_FALSE(KRUNAV_check_part_exists(Member(file + ".gone")));
}

// Sends one link of each kind through the same call and then looks at three records together:
// files opened, addresses browsed and messages shown. The script and the program may appear only
// as messages.
TEST_F(ItemOpsTest, LinksOpenFilesAndAddressesButNeverStartAProgram) {
    const std::string pdf = File("sheet.pdf", "%PDF");
    const std::string script = File("setup.sh", "rm -rf /");
    // The literal is split because a hex escape takes every hex digit that follows it: written as
    // one, the E would be read as part of the escape.
    const std::string program = File("tool", "\x7f" "ELF");
    // The execute permission makes this a program without the help of an extension, unlike the
    // script.
    chmod(program.c_str(), 0755);
    // A null link must leave no trace: the lists below have no entry for it.
    KRU_excute_link(nullptr);
    for (const std::string& link : {pdf, script, program, std::string("www.example.com/bolt"),
                                    std::string("HTTPS://example.com/a"), std::string("")})
        KRU_excute_link(link.c_str());
    EXPECT_EQ((std::vector<std::string>{pdf}), kvhost::launch::OpenedFiles());
    EXPECT_EQ((std::vector<std::string>{"http://www.example.com/bolt", "HTTPS://example.com/a", "http://"}),
              kvhost::launch::BrowsedUrls());
    EXPECT_EQ(2u, Titles().size());   // the two programs: the user is told
}

// Pasting adds the part to the target first and takes it from the source only for a cut. The two
// refused cases are cuts as well, so they show that a failed add does not lose the part from its
// source.
TEST_F(ItemOpsTest, PasteIntoAServerFolderAddsOnceAndMovesOnlyWhatWasAdded) {
    RTENV_set_kvmanager_active(true);
    const std::string file = File("p.prt");
    kvhost::assembly::AddServerPart("P1", "A", file);
    // The pasted member carries the encoded path; this mapping lets it be resolved to P1/A, the
    // part whose tag is used for the folder checks.
    kvhost::partattrs::SetDecodedName("@DX/P1/A/prt/p1", "P1/A");
    const tag_t part = KVMGR_ask_part_tag("P1");
    struct Case {
        const char* what;
        bool sameFolder, targetHolds;
        // 1 stands for a cut and 0 for a copy.
        int mode;
        int answer;
        bool inSource, inTarget;
    } cases[] = {
        {"a cut", false, false, 1, 0, false, true},
        {"a copy", false, false, 0, 0, true, true},
        {"into its own folder", true, false, 1, -1, true, true},
        {"into a folder that holds it", false, true, 1, -1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvhost::user::ClearTranscript();
        const tag_t sourceTag = kvhost::pdm::AddFolder("source");
        // For the paste into its own folder both tags are the same, so the source and target
        // checks below look at one folder.
        const tag_t targetTag = c.sameFolder ? sourceTag : kvhost::pdm::AddFolder("target");
        ASSERT_EQ(0, KVMGR_add_to_folder(part, sourceTag));
        if (c.targetHolds) {
            ASSERT_EQ(0, KVMGR_add_to_folder(part, targetTag));
        }
        MemberViewItem* source = MemberViewFolderItemFactory::Create(NULL_TAG);
        MemberViewItem* target = MemberViewFolderItemFactory::Create(NULL_TAG);
        source->SetDorvexTag(static_cast<int>(sourceTag));
        target->SetDorvexTag(static_cast<int>(targetTag));
        MemberViewItem* pasted = MemberViewContainerItemFactory::Create(NULL_TAG);
        pasted->SetPathId("@DX/P1/A/prt/p1");
        // The parent is what tells the paste which folder the part comes from.
        pasted->SetParent(source);
        EXPECT_EQ(c.answer, KRUNAV_paste_part_item_in_DX(pasted, target, c.mode));
        // True only for exactly one entry, so a part added twice fails the check just like a
        // missing one.
        auto holds = [&](tag_t folder) {
            const std::vector<tag_t> in = KVMGR_list_folder_contents(folder);
            return std::count(in.begin(), in.end(), part) == 1;
        };
        EXPECT_EQ(c.inSource, holds(sourceTag));
        EXPECT_EQ(c.inTarget, holds(targetTag));
        // A refusal is explained to the user by part number, without the revision.
        if (c.answer != 0) {
            EXPECT_EQ((std::vector<std::string>{"Could not paste all clipboard contents: This object already exists "
                                                "in the folder.  P1"}),
                      Titles());
        }
    }
    // Without server folders there is nowhere to paste.
    MemberViewItem* lone = MemberViewContainerItemFactory::Create(NULL_TAG);
    lone->SetPathId("@DX/P1/A/prt/p1");
    // Neither the member has a parent nor the folder a server tag.
    EXPECT_EQ(-1, KRUNAV_paste_part_item_in_DX(lone, MemberViewFolderItemFactory::Create(NULL_TAG), 0));
}

// The files are found by the base name of the part, with the "::BODY" suffix of the member's path
// left out of it.
TEST_F(ItemOpsTest, NativeAuxiliaryFilesAreCollectedOnceInTheirOrder) {
    const std::string part = File("bolt.prt");
    // Created in a different order from the one expected below, so the result cannot simply be the
    // order of creation.
    const std::string xlsx = File("bolt.xlsx", "x"), pdf = File("bolt.pdf", "x"), doc = File("bolt.doc", "x");
    // Shares the base name but ends in ".bak", and must not be counted.
    File("bolt.xls.bak", "x");
    MemberViewItem* item = Member(part + "::BODY");
    item->GetAuxiliaryFile();
    ASSERT_EQ(3, item->GetSpecFileCount());
    // The order is fixed by kind: pdf, doc, then xlsx.
    EXPECT_EQ(pdf, item->GetSpecFile(0));
    EXPECT_EQ(doc, item->GetSpecFile(1));
    EXPECT_EQ(xlsx, item->GetSpecFile(2));
    // The file name accessor gives the full path here as well, not just "bolt.pdf".
    EXPECT_EQ(pdf, item->GetSpecFileName(0));
    File("bolt.docx", "x");
    item->GetAuxiliaryFile();   // already collected: nothing is added
    EXPECT_EQ(3, item->GetSpecFileCount());
}

// std::sort has undefined behaviour with an inconsistent comparison, so every pair and triple of
// awkward cells is tried. Comparing by number only when both cells are numbers would form a loop:
// 2 before 10 by value, 10 before "1a" as text, and "1a" before 2 as text.
TEST_F(ItemOpsTest, TableCellsSortInAStrictWeakOrder) {
    // Includes equal numbers written differently, a padded number, and "nan", which as a floating
    // point value compares false with everything.
    const std::vector<std::string> cells = {"", "10", "2", "1a", "9a", "b", "B", "1.0", "1", "-3", "nan", " 4 ", "inf"};
    for (const std::string& a : cells) {
        EXPECT_EQ(0, KRUNAV__compare_cell_texts(a, a)) << a;
        for (const std::string& b : cells) {
            // The exact negation is required, not just the opposite sign, so results have to be of
            // equal size in both directions.
            EXPECT_EQ(KRUNAV__compare_cell_texts(a, b), -KRUNAV__compare_cell_texts(b, a)) << a << " " << b;
            for (const std::string& c : cells)
                if (KRUNAV__compare_cell_texts(a, b) < 0 && KRUNAV__compare_cell_texts(b, c) < 0) {
                    EXPECT_LT(KRUNAV__compare_cell_texts(a, c), 0) << a << " " << b << " " << c;
                }
        }
    }
    std::vector<std::string> sorted = {"b", "10", "1a", "", "2", "-3"};
    std::sort(sorted.begin(), sorted.end(),
              [](const std::string& a, const std::string& b) { return KRUNAV__compare_cell_texts(a, b) < 0; });
    // The empty cell comes first, then numbers by value, then text. "1a" counts as text, although
    // it starts with a digit.
    EXPECT_EQ((std::vector<std::string>{"", "-3", "2", "10", "1a", "b"}), sorted);
}

// Two bitmaps with the same file name and different colours show whether previews are told apart
// by the whole path. Asking for the first one again shows whether the finished preview is reused.
TEST_F(ItemOpsTest, BitmapPreviewsAreConvertedOncePerSourceFile) {
        const std::string a = File("a/hole.bmp", ""), b = File("b/hole.bmp", "");
    ASSERT_TRUE(kvtest::WritePicture(a, CFI_TYPE_BITMAP, {10, 20, 30}));
    ASSERT_TRUE(kvtest::WritePicture(b, CFI_TYPE_BITMAP, {40, 50, 60}));
    // Resetting after the source pictures are in place makes the write count below cover the
    // conversions alone.
    kvhost::imageio::Reset();
    // Anything that is not a bitmap, and a null path, gives null and produces no preview.
    EXPECT_EQ(nullptr, KRUNAV_convert_bmp_file(File("hole.png", "png").c_str()));
    EXPECT_EQ(nullptr, KRUNAV_convert_bmp_file(nullptr));
    char* first = KRUNAV_convert_bmp_file(a.c_str());
    char* second = KRUNAV_convert_bmp_file(b.c_str());
    char* again = KRUNAV_convert_bmp_file(a.c_str());
    ASSERT_TRUE(first && second && again);
    EXPECT_STRNE(first, second);   // one name in two folders: two previews
    EXPECT_EQ((std::array<int, 3>{10, 20, 30}), kvtest::ReadPicture(first).first);
    EXPECT_EQ((std::array<int, 3>{40, 50, 60}), kvtest::ReadPicture(second).first);
    // Checks the content for the PNG signature, as the extension alone would not prove a
    // conversion.
    EXPECT_EQ(std::string("\x89PNG", 4), kvtest::ReadFile(first).substr(0, 4));
    EXPECT_STREQ(first, again);
    // Three successful calls but two writes: the third found the preview of the first.
    EXPECT_EQ(2, kvhost::imageio::Writes());
    EXPECT_EQ(".png", fs::path(first).extension());
    // The caller owns each returned string. The first and third hold the same text but are freed
    // separately, so they must be separate allocations.
    SM_free(first);
    SM_free(second);
    SM_free(again);
}

// Names and widths are separate arrays that grow on their own. Writing at an index equal to the
// count appends one element; anything beyond it throws, which keeps the arrays free of gaps.
TEST_F(ItemOpsTest, ColumnAttributesGrowByOneAndRefuseIndexesPastTheEnd) {
    TableViewItemAttribute* columns = TableViewItemAttributeFactory::Create(ZEV::UString("/lib/A"));
    EXPECT_EQ("/lib/A", columns->GetPathID().str());
    EXPECT_TRUE(columns->GetNthName(0).IsEmpty());   // never set
    columns->SetNthName(0, ZEV::UString("LENGTH"));
    columns->SetNthWidth(0, 80);
    columns->SetNthWidth(1, 40);   // at the count: one more
    EXPECT_EQ(2, columns->GetNumWidth());
    // Two widths are stored, so index 2 would append and 3 is the first one refused for writing.
    // Reading is already refused at 2.
    EXPECT_THROW(columns->SetNthWidth(3, 1), ZEV::OM::IndexOutOfRange);
    EXPECT_THROW(columns->GetNthWidth(2), ZEV::OM::IndexOutOfRange);
    EXPECT_THROW(columns->GetNthName(1), ZEV::OM::IndexOutOfRange);
    // The count is the caller's, not the arrays'.
    columns->SetNumberAttributes(7);
    EXPECT_EQ(7, columns->GetNumberAttributes());
    // Still one name: setting the number of attributes to 7 neither grows nor fills the arrays, so
    // it is no bound for reading them.
    EXPECT_EQ(1, columns->GetNumName());
}

}  // namespace
