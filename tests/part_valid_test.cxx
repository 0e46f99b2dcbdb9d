// The check before a library part is placed into the work part: cyclic structures
// are refused (also for parts already loaded), another version of a loaded part is
// placed only when the user agrees, and in managed mode another loaded revision is
// reported as a conflict.
#include "memberview/krunav_dragdrop.hxx"
#include "support/files.hxx"
#include "support/reset.hxx"

#include <kvhost/model/assembly.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/model/partcontext.hxx>
#include <kvhost/model/partfile.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/user.hxx>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
namespace as = kvhost::assembly;
namespace user = kvhost::user;

namespace {

// The version question is queued for and recorded under this key, so the tests use it both to
// plant an answer and to recognise the box that was shown.
const char* const kVersionKey = "KRUNAV_AddComponentWarnAnotherVersionOfTheSamePartLoaded";

// Each test gets its own scratch folder and a reset host. Write makes a part file and returns its
// full path, MakeWork chooses the part that receives the drop, and Valid runs the check against
// it, so the work part must be set before Valid is called.
class PartValid : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::ResetHostAndSystem();
        ZEV::OM::RegisterSchemas();
        // The check remembers its first reading of the variable for the whole process. Clearing
        // the environment alone would let a value seen by an earlier test decide this one.
        KRUNAV__reset_part_valid_environment_for_tests();
        kvhost::settings::SetEnv("KVII_REUSE_LIBRARY_ALLOW_REPLACEMENT", nullptr);
        root = kvtest::MakeScratchDir("partvalid");
        ASSERT_FALSE(root.empty());
    }
    void TearDown() override {
        kvhost::settings::SetEnv("KVII_REUSE_LIBRARY_ALLOW_REPLACEMENT", nullptr);
        KRUNAV__reset_part_valid_environment_for_tests();
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(root);
    }
    // A part file; components name other part files of the same folder.
    std::string Write(const std::string& relative, std::initializer_list<const char*> components = {}) {
        const fs::path file = root / relative;
        // The relative name may hold a folder, as in "old/bolt.prt", which must exist before the
        // file is written.
        fs::create_directories(file.parent_path());
        kvhost::part::PartFile data;
        // A component is a file name and its stem, so "child.prt" becomes {"child.prt", "child"}.
        for (const char* c : components) data.components.push_back({c, fs::path(c).stem().string()});
        std::string error;
        // A fatal assertion cannot be used in a function that returns a value, so a failed write
        // is recorded and the path is still returned.
        EXPECT_TRUE(kvhost::part::Write(file.string(), data, &error)) << error;
        return file.string();
    }
    static void MakeWork(tag_t part) { kvhost::partcontext::ChangeActiveParts(part, part); }
    static bool Valid(const std::string& path, bool* conflict = nullptr) {
        // Starts as true so that a false seen by a test was really written by the check. The
        // caller's own starting value is overwritten below and proves nothing.
        bool c = true;
        const bool valid = KRUNAV_isPartValid(path.c_str(), &c);
        if (conflict) *conflict = c;
        return valid;
    }
    static std::vector<std::string> ShownKeys() {
        std::vector<std::string> keys;
        for (const auto& s : user::Transcript()) keys.push_back(s.key);
        return keys;
    }
    fs::path root;
};

TEST_F(PartValid, APartNotLoadedIsLoadedAndValid) {
    MakeWork(as::LoadPart(Write("asm.prt")));
    const std::string bolt = Write("bolt.prt");
    bool conflict = true;
    EXPECT_TRUE(Valid(bolt, &conflict));
    EXPECT_FALSE(conflict);
    // The test only wrote bolt.prt to disk, so finding it loaded shows that the check itself
    // loaded it.
    EXPECT_NE(as::FindLoaded(bolt), NULL_TAG);
    // A part below the work part is no cycle.
    const std::string child = Write("child.prt");
    // top.prt already holds child.prt. Placing the child once more only repeats a component; a
    // cycle needs the opposite direction, a parent dropped into its child.
    MakeWork(as::LoadPart(Write("top.prt", {"child.prt"})));
    EXPECT_TRUE(Valid(child));
    EXPECT_TRUE(user::Transcript().empty());

    // A null path, an empty path and a path without a file all answer false. They come after the
    // transcript check, so nothing is claimed here about messages for them.
    EXPECT_FALSE(KRUNAV_isPartValid(nullptr, &conflict));
    EXPECT_FALSE(Valid(""));
    EXPECT_FALSE(Valid((root / "missing.prt").string()));
}

// Dropping a part into itself or into a part it holds would make the structure cyclic.
TEST_F(PartValid, CyclicPlacementsAreRefused) {
    // The chain is top, then sub, then bolt. With bolt as work part, dropping sub would give bolt,
    // sub, bolt again.
    const std::string bolt = Write("bolt.prt");
    const std::string sub = Write("sub.prt", {"bolt.prt"});
    const std::string top = Write("top.prt", {"sub.prt"});

    struct Row {
        const char* what;
        const std::string& dropped;
        // Says whether the whole chain is loaded through top first. In the last row only bolt is
        // loaded, so the cycle has to be found from sub.prt, and sub must not stay loaded after
        // the refusal.
        bool loadedBefore;
        bool loadedAfter;
    } rows[] = {
        {"the work part itself", bolt, true, true},
        {"its loaded parent", sub, true, true},
        {"its loaded grandparent", top, true, true},
        {"its parent not loaded", sub, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Parts loaded for the previous row would make the "not loaded" row meaningless, and an
        // old message would break the count of one below.
        as::Reset();
        user::Reset();
        if (r.loadedBefore) as::LoadPart(top);
        const tag_t work = as::LoadPart(bolt);
        MakeWork(work);
        bool conflict = true;
        EXPECT_FALSE(Valid(r.dropped, &conflict));
        EXPECT_FALSE(conflict);
        ASSERT_EQ(user::Transcript().size(), 1u);
        EXPECT_EQ(user::Transcript()[0].title, "Add Reusable Component");
        EXPECT_EQ(user::Transcript()[0].text, "Attempt to load a cyclic assembly structure");
        EXPECT_EQ(as::FindLoaded(r.dropped) != NULL_TAG, r.loadedAfter);
        EXPECT_EQ(CONTEXT_ask_work_part(), work);
    }
}

TEST_F(PartValid, AnotherVersionLoadedAsksAndHonoursTheAnswer) {
    MakeWork(as::LoadPart(Write("asm.prt")));
    // Two files with the same name in different folders count as versions of one part. Only the
    // old one is loaded here.
    as::LoadPart(Write("old/bolt.prt"));
    const std::string other = Write("new/bolt.prt");

    const struct {
        const char* answer;   // null: the box is closed unanswered
        // Closing the box unanswered counts as agreement; only an explicit "no" refuses.
        bool valid;
    } rows[] = {{"no", false}, {"yes", true}, {nullptr, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.answer ? r.answer : "closed");
        // The parts are loaded once, before the loop, so the question must also come back in the
        // third row, after the "yes" of the second.
        user::Reset();
        if (r.answer) user::QueueAnswer(kVersionKey, r.answer);
        bool conflict = true;
        EXPECT_EQ(Valid(other, &conflict), r.valid);
        EXPECT_FALSE(conflict);
        ASSERT_EQ(user::Transcript().size(), 1u);
        const user::Shown shown = user::Transcript()[0];
        EXPECT_EQ(shown.key, kVersionKey);
        EXPECT_EQ(shown.kind, user::Kind::Question);
        EXPECT_EQ(shown.title, "Add Reusable Component");
        EXPECT_EQ(shown.text,
                  "Another version of the same part is already loaded.\nDo you want to proceed with the operation?\n");
    }
}

// The same file written with other letter case or relative parts is the loaded part.
TEST_F(PartValid, TheLoadedFileItselfIsValidWithoutAQuestion) {
    MakeWork(as::LoadPart(Write("asm.prt")));
    const tag_t bolt = as::LoadPart(Write("lib/bolt.prt"));
    // The folder must exist because a file system may walk through "lib/sub" when it resolves
    // "lib/sub/..".
    fs::create_directories(root / "lib/sub");
    for (const std::string& path : {(root / "lib/BOLT.PRT").string(), (root / "lib/sub/../bolt.prt").string(),
                                    (root / "lib/./bolt.prt").string()}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(Valid(path));
    }
    EXPECT_TRUE(user::Transcript().empty());
    // The two are asm and bolt; a spelling taken for a different file would add a third.
    EXPECT_EQ(as::LoadedParts().size(), 2u);
    EXPECT_NE(as::Find(bolt), nullptr);
}

TEST_F(PartValid, TheEnvironmentVariableSkipsTheQuestionAndIsReadOnce) {
    MakeWork(as::LoadPart(Write("asm.prt")));
    as::LoadPart(Write("old/bolt.prt"));
    const std::string other = Write("new/bolt.prt");

    kvhost::settings::SetEnv("KVII_REUSE_LIBRARY_ALLOW_REPLACEMENT", "0");   // any value counts
    // This "no" would make the next check fail if the question were asked. It stays queued, and
    // the last check below uses it up once the variable is gone.
    user::QueueAnswer(kVersionKey, "no");
    EXPECT_TRUE(Valid(other));
    EXPECT_TRUE(user::Transcript().empty());

    kvhost::settings::SetEnv("KVII_REUSE_LIBRARY_ALLOW_REPLACEMENT", nullptr);
    EXPECT_TRUE(Valid(other)) << "read once per process";
    // Only after this reset is the removed variable noticed. The question then appears and takes
    // the queued "no", hence false and exactly one recorded key.
    KRUNAV__reset_part_valid_environment_for_tests();
    EXPECT_FALSE(Valid(other));
    EXPECT_EQ(ShownKeys(), std::vector<std::string>{kVersionKey});
}

TEST_F(PartValid, ManagedModeReportsAnotherLoadedRevisionAsAConflict) {
    kvhost::settings::SetManagedMode(true);
    // A server part is addressed as name and revision, so this one is opened as "bracket/A".
    as::AddServerPart("bracket", "A", Write("server/bracket_A.prt"));
    as::AddServerPart("bracket", "B", Write("server/bracket_B.prt"));
    as::AddServerPart("plate", "A", Write("server/plate_A.prt"));
    MakeWork(as::LoadPart(Write("asm.prt")));
    const tag_t loadedA = KRU_ask_part_of_filename("bracket/A");
    ASSERT_NE(loadedA, NULL_TAG);

    bool conflict = false;
    EXPECT_FALSE(Valid("bracket/B", &conflict));
    EXPECT_TRUE(conflict);
    ASSERT_EQ(user::Transcript().size(), 1u);
    const user::Shown shown = user::Transcript()[0];
    EXPECT_EQ(shown.key, "UI_information_dialog");
    EXPECT_EQ(shown.title, "Add Reusable Part");
    EXPECT_EQ(shown.text,
              "You chose to open part revision: bracket/B.\n"
              "Another revision of the same part is already loaded: bracket/A\n"
              "If you want to open the selected part, close the conflicting part first.");
    // The lookup for revision B answers the tag of A, so a hit by name alone does not prove that
    // the wanted revision is loaded.
    EXPECT_EQ(PART_find_loaded_part_of_name("bracket/B"), loadedA) << "the loaded revision stays";

    // The exactly loaded revision and a part not loaded are valid.
    user::Reset();
    EXPECT_TRUE(Valid("bracket/A", &conflict));
    EXPECT_FALSE(conflict);
    EXPECT_TRUE(Valid("plate/A", &conflict));
    EXPECT_FALSE(conflict);
    EXPECT_TRUE(user::Transcript().empty());

    // The loaded revision that is the work part is refused as cyclic, without conflict.
    MakeWork(loadedA);
    // The same call was valid while asm was the work part; now bracket/A would be dropped into
    // itself.
    EXPECT_FALSE(Valid("bracket/A", &conflict));
    EXPECT_FALSE(conflict);
    EXPECT_EQ(ShownKeys(), std::vector<std::string>{"UI_error_box"});
}

}  // namespace
