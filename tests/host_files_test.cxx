// The stand-in host's file services, shell links and part files, and the sample
// library built on them.
#include "support/files.hxx"
#include <kvhost/files/cfi.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/model/partfile.hxx>
#include <kvhost/files/imageio.hxx>
#include <kvhost/files/shelllink.hxx>

#include <png.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace sl = kvhost::shelllink;
namespace kp = kvhost::part;

namespace {
using kvtest::ReadFile;
using kvtest::WriteFile;

// Runs the CFI file functions, shell links, part files and image reading and writing against real
// files, and reads the sample library below this source directory. A test builds its tree under
// root, calls the functions and checks the return code, mostly 0 or an errno value, and then what
// is on disk. Settings such as case processing are shared by the whole process, so the fixture
// resets the services before and after each test. Listings must be closed by whoever opened them,
// and TearDown counts those still open.
const fs::path kSource = KVHOST_SOURCE_DIR;

// Converts each char to its unsigned value, so that bytes of 80 hex and above compare equal with
// the vectors sl::Build returns.
std::vector<unsigned char> Bytes(const fs::path& p) {
    std::string s = ReadFile(p);
    return {s.begin(), s.end()};
}

class HostFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root = kvtest::MakeScratchDir("files");
        ASSERT_FALSE(root.empty());
        kvhost::cfi::Reset();
        kvhost::log::TakeNewLines();
    }
    void TearDown() override {
        // Counted before Reset, so a listing that a test forgot to close is reported as a failure
        // of that test.
        EXPECT_EQ(kvhost::cfi::OpenListings(), 0u);
        kvhost::cfi::Reset();
        kvtest::RemoveScratchDir(root);
    }
    // Names of the listing of dir in the order handed out.
    std::vector<std::string> List(const fs::path& dir, int mode = 0) {
        CFI_directory_p h = nullptr;
        EXPECT_EQ(CFI_open_directory(dir.c_str(), mode, &h), 0);
        std::vector<std::string> names;
        CFI_directory_entry_s e;
        while (CFI_read_directory(h, &e)) names.push_back(e.name);
        CFI_close_directory(h);
        return names;
    }
    fs::path root;
};

// --- file-type codes ------------------------------------------------------------

TEST_F(HostFiles, FileTypeCodesFollowTheExtensionIgnoringCase) {
    // A directory whose name ends like a part: being a directory must win over the extension, and
    // the same holds for a directory reached through a link.
    fs::create_directories(root / "folder.prt");
    fs::create_directories(root / "target");
    fs::create_directory_symlink(root / "target", root / "link_to_dir");
    // Apart from the two directories at the end the paths need not exist, since the code comes
    // from the name. Only the last extension counts, so bolt.prt.bak has no known type, and a
    // leading dot starts a hidden name and not an extension, so .prt gives 0.
    struct Case {
        std::string path;
        int code;
    } cases[] = {
        {"a/b/bolt.prt", 2},      {"BOLT.PRT", 2},         {"lite.jt", 199},
        {"make_hole.vb", 200},    {"make_hole.cs", 231},   {"make_hole.py", 287},
        {"symbols.dgm", 181},     {"bolt.krx", 226},       {"bolt.bmp", 147},
        {"bolt.png", 53},         {"bolt.qaf", 94},        {"bolt.jpg", 162},
        {"bolt.html", 172},       {"bolt.htm", 161},       {"bolt.pdf", 225},
        {"bolt.xls", 174},        {"bolt.xlsx", 254},      {"bolt.xlsm", 255},
        {"bolt.doc", 295},        {"bolt.docx", 296},      {"bolt.tif", 292},
        {"bolt.tiff", 293},       {"Shared.lnk", 0},       {"README", 0},
        {".prt", 0},              {"bolt.prt.bak", 0},     {"bolt.", 0},
        {(root / "folder.prt").string(), 100},             {(root / "link_to_dir").string(), 100},
    };
    for (const Case& c : cases) {
        // -7 is a code no case expects, so a call that leaves it unset is noticed.
        int code = -7;
        EXPECT_EQ(CFI_get_file_type(c.path.c_str(), &code), 0) << c.path;
        EXPECT_EQ(code, c.code) << c.path;
    }
}

TEST_F(HostFiles, FileTypeTableHasOneCodePerExtension) {
    std::set<std::string> extensions;
    std::set<int> codes;
    for (const CFI_file_type_s& t : CFI_file_type_table()) {
        EXPECT_TRUE(codes.insert(t.code).second) << t.code;
        // The directory code has no extension to look up, so it takes part in the check for unique
        // codes and in nothing after it.
        if (t.code == CFI_TYPE_DIRECTORY) continue;
        EXPECT_TRUE(extensions.insert(t.extension).second) << t.extension;
        int code = -1;
        // Goes both ways for each row: the extension on a made-up name must give the code, and the
        // code must give back the same extension.
        ASSERT_EQ(CFI_get_file_type((std::string("x") + t.extension).c_str(), &code), 0);
        EXPECT_EQ(code, t.code) << t.extension;
        EXPECT_STREQ(CFI_ask_type_extension(t.code), t.extension);
    }
    EXPECT_EQ(CFI_ask_type_extension(CFI_TYPE_DIRECTORY), nullptr);
    EXPECT_EQ(CFI_ask_type_extension(0), nullptr);
}

TEST_F(HostFiles, FileTypeFailsWhereNoFileCanBe) {
    // One slash, the full limit of letters and four more characters, which puts the path five
    // characters over.
    const std::string tooLong = "/" + std::string(CFI_MAX_PATH_CHARS, 'a') + ".prt";
    struct Case {
        const char* path;
        int error;
    } cases[] = {{"", EINVAL}, {nullptr, EINVAL}, {"C:\\Parts\\bolt.prt", ENOENT},
                 {"\\\\server\\share\\bolt.prt", ENOENT}, {tooLong.c_str(), ENAMETOOLONG}};
    for (const Case& c : cases) {
        int code = -7;
        EXPECT_EQ(CFI_get_file_type(c.path, &code), c.error) << (c.path ? c.path : "null");
        // On failure the output keeps its old value, so callers have to look at the return code
        // first.
        EXPECT_EQ(code, -7);
    }
}

// --- names ---------------------------------------------------------------------

TEST_F(HostFiles, SimpleNamesAndExtensions) {
    EXPECT_EQ(CFI_get_simple_name("/lib/Fasteners/bolt.prt", 0), "bolt.prt");
    // A type strips its own extension only, whatever the case: bolt.PRT loses it as a part, while
    // bolt.krx on the next line keeps its own.
    EXPECT_EQ(CFI_get_simple_name("/lib/Fasteners/bolt.PRT", CFI_TYPE_PART), "bolt");
    EXPECT_EQ(CFI_get_simple_name("/lib/Fasteners/bolt.krx", CFI_TYPE_PART), "bolt.krx");
    EXPECT_EQ(CFI_get_simple_name("/lib/Fasteners/", 0), "Fasteners");
    // The dot in v1.2 belongs to a directory. The search for an extension must stop at the last
    // separator, or the README path below would be cut to /lib/v1.
    EXPECT_EQ(CFI_remove_extension("/lib/v1.2/bolt.prt"), "/lib/v1.2/bolt");
    EXPECT_EQ(CFI_remove_extension("/lib/v1.2/README"), "/lib/v1.2/README");
    EXPECT_EQ(CFI_remove_extension("/lib/.hidden"), "/lib/.hidden");
    EXPECT_EQ(CFI_remove_extension("bolt.krx", CFI_TYPE_PART), "bolt.krx");
    EXPECT_EQ(CFI_remove_extension("bolt.krx", CFI_TYPE_KRX), "bolt");

    std::string out;
    EXPECT_EQ(CFI_add_extension("/lib/bolt", CFI_TYPE_HTML, &out), 0);
    EXPECT_EQ(out, "/lib/bolt.html");
    // An extension that is already there in another case is accepted as it is, so no bolt.PRT.prt
    // arises.
    EXPECT_EQ(CFI_add_extension("/lib/bolt.PRT", CFI_TYPE_PART, &out), 0);
    EXPECT_EQ(out, "/lib/bolt.PRT");
    EXPECT_EQ(CFI_add_extension("/lib/bolt", CFI_TYPE_DIRECTORY, &out), EINVAL);
}

TEST_F(HostFiles, MergeAndSplitUseTheHostSeparator) {
    EXPECT_STREQ(CFI_DIRECTORY_SEPARATOR, "/");
    // A null result marks a refused merge, for which the output must still read "unchanged".
    // Refused are an empty directory, an absolute name and a name with parent steps, while
    // repeated separators and single dots in the directory are cleaned away. Type -1 adds no
    // extension.
    struct Case {
        const char* dir;
        const char* name;
        int type;
        int rc;
        const char* result;
    } cases[] = {
        {"/lib//Fasteners/", "bolt", CFI_TYPE_PART, 0, "/lib/Fasteners/bolt.prt"},
        {"/lib/Fasteners", "bolt.prt", CFI_TYPE_PART, 0, "/lib/Fasteners/bolt.prt"},
        {"/lib/./Fasteners", "New Folder", CFI_TYPE_DIRECTORY, 0, "/lib/Fasteners/New Folder"},
        {"/lib/Fasteners/", nullptr, CFI_TYPE_DIRECTORY, 0, "/lib/Fasteners"},
        {"lib", "sub/bolt", -1, 0, "lib/sub/bolt"},
        {"/", "lib", CFI_TYPE_DIRECTORY, 0, "/lib"},
        {"/lib", "../etc", CFI_TYPE_DIRECTORY, EINVAL, nullptr},
        {"/lib", "a/../../etc", CFI_TYPE_DIRECTORY, EINVAL, nullptr},
        {"/lib", "/etc", CFI_TYPE_DIRECTORY, EINVAL, nullptr},
        {"", "bolt", CFI_TYPE_PART, EINVAL, nullptr},
    };
    for (const Case& c : cases) {
        std::string out = "unchanged";
        EXPECT_EQ(CFI_merge_filespec(c.dir, c.name, c.type, &out), c.rc) << c.dir << " + " << (c.name ? c.name : "");
        EXPECT_EQ(out, c.result ? c.result : "unchanged");
    }
    std::string dir, name;
    EXPECT_EQ(CFI_split_filespec("/lib/Fasteners/bolt.prt", &dir, &name), 0);
    EXPECT_EQ(dir, "/lib/Fasteners");
    EXPECT_EQ(name, "bolt.prt");
    EXPECT_EQ(CFI_split_filespec("bolt.prt", &dir, &name), 0);
    EXPECT_EQ(dir, "");
    EXPECT_EQ(name, "bolt.prt");
    EXPECT_EQ(CFI_split_filespec("/bolt.prt", &dir, &name), 0);
    // For an entry directly under the root the directory is the slash itself, which keeps it apart
    // from the empty directory of a bare name.
    EXPECT_EQ(dir, "/");
}

TEST_F(HostFiles, ValidateSpecificationRefusesNamesThatLeaveTheFolder) {
    // Names are judged as single entries, so both separators are refused along with characters
    // that Windows reserves, control characters and bytes that are not UTF-8. Two dots are refused
    // as a whole name only: a..b is accepted below.
    const char* refused[] = {"", ".", "..", "a/b", "a\\b", "../x", "a:b", "a\"b", "a*b", "a?b", "a|b",
                             "<a>", "tab\there", "\xff\xfe"};
    for (const char* name : refused) EXPECT_EQ(CFI_validate_file_specification(name), -1) << name;
    EXPECT_EQ(CFI_validate_file_specification(nullptr), -1);
    EXPECT_EQ(CFI_validate_file_specification(std::string(CFI_MAX_NAME_BYTES + 1, 'a').c_str()), -1);
    const char* accepted[] = {"New Folder (2)", "bolt.prt", "a..b", ".hidden", "Ünterteile", "部品"};
    for (const char* name : accepted) EXPECT_EQ(CFI_validate_file_specification(name), 0) << name;
}

// --- listings ------------------------------------------------------------------

TEST_F(HostFiles, ListingIsSortedAndCaseProcessingDecidesTheOrder) {
    for (const char* f : {"b.prt", "B2.prt", "a.prt", "C.prt", "_x.py"}) WriteFile(root / f, "x");
    fs::create_directories(root / "Sub");
    // With case ignored the underscore, 5F hex, sorts before the lowercase letters from 61. b.prt
    // precedes B2.prt because the dot, 2E, is below the digit 2, 32.
    EXPECT_EQ(List(root), (std::vector<std::string>{"_x.py", "a.prt", "b.prt", "B2.prt", "C.prt", "Sub"}));
    CFI_set_case_processing(false);
    // Now the bytes decide: capitals from 41 hex come first, then the underscore, then the
    // lowercase letters. The switch is left off here, and the reset in TearDown puts it back.
    EXPECT_EQ(List(root), (std::vector<std::string>{"B2.prt", "C.prt", "Sub", "_x.py", "a.prt", "b.prt"}));
}

TEST_F(HostFiles, ListingModesFillKindAndDetails) {
    WriteFile(root / "bolt.prt", "12345");
    fs::create_directories(root / "outside");
    fs::create_directories(root / "lib" / "Sub");
    WriteFile(root / "lib" / "bolt.prt", "12345");
    fs::create_directory_symlink(root / "outside", root / "lib" / "link");
    const fs::path dir = root / "lib";

    struct Seen {
        bool isDirectory, isLink;
        std::int64_t size;
    };
    // Lists dir in the given mode and keys the entries by name, checking on the way that each path
    // is the directory joined with the name.
    auto seen = [&](int mode) {
        std::map<std::string, Seen> out;
        CFI_directory_p h = nullptr;
        EXPECT_EQ(CFI_open_directory(dir.c_str(), mode, &h), 0);
        CFI_directory_entry_s e;
        while (CFI_read_directory(h, &e)) {
            EXPECT_EQ(e.path, (dir / e.name).string());
            out[e.name] = {e.isDirectory, e.isLink, e.size};
        }
        CFI_close_directory(h);
        return out;
    };
    auto kind = seen(CFI_LIST_WITH_KIND);
    ASSERT_EQ(kind.size(), 3u);
    EXPECT_TRUE(kind["Sub"].isDirectory);
    // The kind follows the link to its target while isLink still tells of the link, so both flags
    // are set together.
    EXPECT_TRUE(kind["link"].isDirectory);
    EXPECT_TRUE(kind["link"].isLink);
    EXPECT_FALSE(kind["bolt.prt"].isDirectory);
    // -1 means the size was not asked for, which keeps it apart from an empty file's 0.
    EXPECT_EQ(kind["bolt.prt"].size, -1);
    auto details = seen(CFI_LIST_WITH_KIND | CFI_LIST_WITH_DETAILS);
    EXPECT_EQ(details["bolt.prt"].size, 5);
    auto plain = seen(0);
    EXPECT_EQ(plain.size(), 3u);   // every mode lists files and directories alike
}

TEST_F(HostFiles, ListingOfAMissingDirectoryFailsAndClosedHandlesAnswerNothing) {
    // Starts as a non-null value so that clearing it on failure can be seen.
    CFI_directory_p h = reinterpret_cast<CFI_directory_p>(0x1);
    EXPECT_EQ(CFI_open_directory((root / "missing").c_str(), 1024, &h), ENOENT);
    EXPECT_EQ(h, nullptr);
    WriteFile(root / "file.prt", "x");
    EXPECT_EQ(CFI_open_directory((root / "file.prt").c_str(), 1024, &h), ENOTDIR);

    ASSERT_EQ(CFI_open_directory(root.c_str(), 1024, &h), 0);
    CFI_close_directory(h);
    CFI_directory_entry_s e;
    EXPECT_FALSE(CFI_read_directory(h, &e));   // a closed handle is known to be closed
    // Closing a second time must do nothing; TearDown then still has to count zero open listings.
    CFI_close_directory(h);
}

// Entries exactly at the limit are listed, one byte or character past it not.
TEST_F(HostFiles, ListingSkipsEntriesPastThePathLimits) {
    // One unit is a single byte, so characters and bytes grow alike. The other takes four bytes
    // per character, so the byte limit is reached while the number of characters is still far
    // lower, and the two limits are tested apart.
    struct Case {
        const char* what;
        std::string unit;     // what directory and entry names are made of
        std::size_t limit;    // in bytes (the unit's size counts) of the full path
    } cases[] = {
        {"characters", "a", CFI_MAX_PATH_CHARS},
        {"bytes", "\xF0\x9F\x94\xA9", CFI_MAX_PATH_BYTES},   // a 4-byte character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path dir = root / c.what;
        std::string component;
        for (int i = 0; i < 30; ++i) component += c.unit;
        while (dir.string().size() + 1 + component.size() + 1 + 100 < c.limit) dir /= component;
        fs::create_directories(dir);
        // The loop above stops within one component plus 101 bytes of the limit. Components of 30
        // units take 30 or 120 bytes, so a directory deepened by the loop leaves more than 100 and
        // at most 221 bytes here.
        const std::size_t room = c.limit - dir.string().size() - 1;   // bytes left for the name
        // Builds a name of exactly the wanted size from whole units and pads the rest with z: 103
        // bytes of the 4-byte character are 25 characters and three z. Cutting a character would
        // make the name invalid UTF-8 and spoil the test.
        auto name = [&](std::size_t bytes) {
            std::string n;
            while (n.size() + c.unit.size() <= bytes) n += c.unit;
            return n + std::string(bytes - n.size(), 'z');
        };
        const std::string fits = name(room), over = name(room + 1);
        ASSERT_LE(over.size(), CFI_MAX_NAME_BYTES);
        WriteFile(dir / fits, "x");
        WriteFile(dir / over, "x");
        // Shows that the file system took the longer name, so its absence from the listing comes
        // from the limit and not from a failed write.
        ASSERT_TRUE(fs::exists(dir / over));
        kvhost::log::TakeNewLines();
        EXPECT_EQ(List(dir), std::vector<std::string>{fits});
        const std::string log = kvhost::log::TakeNewLines();
        EXPECT_NE(log.find("Skipped directory entry"), std::string::npos) << log;
        EXPECT_NE(log.find(over), std::string::npos);
    }
}

// --- operations ----------------------------------------------------------------

TEST_F(HostFiles, RecursiveDeleteRemovesLinksNeverTheirTargets) {
    const fs::path outside = root / "outside";
    WriteFile(outside / "keep.prt", "keep");
    const fs::path lib = root / "lib" / "Doomed";
    WriteFile(lib / "a.prt", "a");
    WriteFile(lib / "Sub" / "b.prt", "b");
    // The tree to be deleted holds a link to a directory and, below, one to a file, both pointing
    // outside it. A recursion that followed the first would empty the outside directory.
    fs::create_directory_symlink(outside, lib / "Sub" / "to_outside");
    fs::create_symlink(outside / "keep.prt", lib / "keep_link.prt");

    EXPECT_EQ(CFI_delete_directory_recursively(lib.c_str()), 0);
    // symlink_status looks at the entry itself. Plain exists follows links and would report a link
    // with a missing target as gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(lib)));
    EXPECT_EQ(ReadFile(outside / "keep.prt"), "keep");

    // A folder that is itself a link: only the link goes.
    fs::create_directory_symlink(outside, root / "lib" / "Shared");
    EXPECT_EQ(CFI_delete_directory_recursively((root / "lib" / "Shared").c_str()), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "lib" / "Shared")));
    EXPECT_EQ(ReadFile(outside / "keep.prt"), "keep");

    EXPECT_EQ(CFI_delete_directory_recursively((root / "missing").c_str()), ENOENT);
    EXPECT_EQ(CFI_delete_directory_recursively((outside / "keep.prt").c_str()), ENOTDIR);
    // The root, paths ending in a dot or two dots and the empty path are refused before anything
    // is removed; lib must still be there afterwards.
    for (const std::string& p : {std::string("/"), std::string("//"), (root / "lib" / ".").string(),
                                (root / "lib" / "..").string(), std::string("")})
        EXPECT_EQ(CFI_delete_directory_recursively(p.c_str()), EINVAL) << p;
    EXPECT_TRUE(fs::exists(root / "lib"));
}

TEST_F(HostFiles, RenameNeverReplacesAnotherEntry) {
    WriteFile(root / "abc" / "bolt.prt", "bolt");
    // POSIX rename replaces an empty directory without complaint, so EEXIST here needs a check of
    // its own.
    fs::create_directories(root / "empty");
    EXPECT_EQ(CFI_rename_file((root / "abc").c_str(), (root / "empty").c_str()), EEXIST);
    EXPECT_TRUE(fs::exists(root / "empty"));
    EXPECT_EQ(ReadFile(root / "abc" / "bolt.prt"), "bolt");

    // A change of case is an ordinary rename on a file system that tells ABC from abc, and the old
    // spelling must be gone afterwards.
    EXPECT_EQ(CFI_rename_file((root / "abc").c_str(), (root / "ABC").c_str()), 0);
    EXPECT_EQ(ReadFile(root / "ABC" / "bolt.prt"), "bolt");
    EXPECT_FALSE(fs::exists(root / "abc"));
    // The target exists but is the source itself, so this succeeds and is not taken for a clash.
    EXPECT_EQ(CFI_rename_file((root / "ABC").c_str(), (root / "ABC").c_str()), 0);
    EXPECT_EQ(CFI_rename_file((root / "missing").c_str(), (root / "x").c_str()), ENOENT);
    EXPECT_EQ(CFI_ask_error_text(EEXIST), "File exists");
    EXPECT_FALSE(CFI_ask_error_text(ENOENT).empty());
}

TEST_F(HostFiles, CreatableAnswersThePathToCreate) {
    std::string path;
    // Answers the cleaned path, with the double slash reduced to one, and creates nothing: the
    // create call that follows still succeeds.
    EXPECT_EQ(CFI_ask_directory_creatable((root.string() + "//New Folder").c_str(), &path), 0);
    EXPECT_EQ(path, (root / "New Folder").string());
    EXPECT_EQ(CFI_create_directory(path.c_str()), 0);
    // These questions answer 0 for yes and 1 for no, the reverse of a bool.
    EXPECT_EQ(CFI_ask_directory_exist(path.c_str()), 0);
    EXPECT_EQ(CFI_create_directory(path.c_str()), EEXIST);
    // path is input and output at once, so the function must have read it before it stores an
    // answer.
    EXPECT_EQ(CFI_ask_directory_creatable(path.c_str(), &path), EEXIST);
    EXPECT_EQ(CFI_ask_directory_creatable((root / "missing" / "New Folder").c_str(), &path), ENOENT);
    EXPECT_EQ(CFI_ask_directory_creatable((root / "..").c_str(), &path), EINVAL);
    EXPECT_EQ(CFI_ask_directory_exist((root / "missing").c_str()), 1);
}

TEST_F(HostFiles, CopyAndMoveFilesByMode) {
    WriteFile(root / "a" / "bolt.prt", "bolt");
    WriteFile(root / "b" / "bolt.prt", "old");
    const std::string src = (root / "a" / "bolt.prt").string(), dst = (root / "b" / "bolt.prt").string();
    int status = -9;
    // Without the replace bit an existing target is refused, the status repeats the returned error
    // and the old content stays.
    EXPECT_EQ(CFI_copy_file(src.c_str(), dst.c_str(), CFI_COPY_KEEP_TIME, 2, 2, &status), EEXIST);
    EXPECT_EQ(status, EEXIST);
    EXPECT_EQ(ReadFile(dst), "old");
    EXPECT_EQ(CFI_copy_file(src.c_str(), dst.c_str(), 1, 2, 2, &status), 0);
    EXPECT_EQ(ReadFile(dst), "bolt");
    EXPECT_EQ(CFI_copy_file(src.c_str(), src.c_str(), 1, 2, 2, nullptr), EINVAL);
    EXPECT_EQ(CFI_copy_file(src.c_str(), (root / "b" / "bolt.krx").c_str(), 3, 2, 2, nullptr), EINVAL);

    const std::string moved = (root / "b" / "nut.prt").string();
    // Mode 32 moves instead of copying, so the source is gone afterwards.
    EXPECT_EQ(CFI_copy_file(src.c_str(), moved.c_str(), 32, 2, 2, nullptr), 0);
    EXPECT_EQ(ReadFile(moved), "bolt");
    EXPECT_FALSE(fs::exists(src));
    EXPECT_EQ(CFI_copy_file(moved.c_str(), dst.c_str(), 32, 2, 2, nullptr), EEXIST);
    EXPECT_TRUE(fs::exists(moved));
    // 33 is 32 plus 1, move and replace. The same move with 32 alone was refused just above and
    // left its source in place.
    EXPECT_EQ(CFI_copy_file(moved.c_str(), dst.c_str(), 33, 2, 2, nullptr), 0);
    EXPECT_FALSE(fs::exists(moved));
    EXPECT_EQ(List(root / "b"), std::vector<std::string>{"bolt.prt"});   // no temporaries left
}

TEST_F(HostFiles, DeleteFileRefusesDirectoriesAndOtherTypes) {
    WriteFile(root / "bolt.prt", "x");
    fs::create_directories(root / "dir");
    fs::create_symlink(root / "bolt.prt", root / "link.prt");
    EXPECT_EQ(CFI_delete_file((root / "dir").c_str()), EISDIR);
    // The type works as a guard: a .prt name does not match the krx type, so nothing is deleted.
    EXPECT_EQ(CFI_delete_file((root / "bolt.prt").c_str(), CFI_TYPE_KRX), EINVAL);
    // Deletes the link and not the part it points to, which the next line finds still there.
    EXPECT_EQ(CFI_delete_file((root / "link.prt").c_str(), CFI_TYPE_PART), 0);
    EXPECT_TRUE(fs::exists(root / "bolt.prt"));
    EXPECT_EQ(CFI_delete_file((root / "bolt.prt").c_str()), 0);
    EXPECT_EQ(CFI_ask_file_exist((root / "bolt.prt").c_str()), 1);
    int error = 0;
    EXPECT_TRUE(CFI_is_access_permitted(root.c_str(), 2, &error));
    EXPECT_EQ(error, 0);
    EXPECT_FALSE(CFI_is_access_permitted((root / "bolt.prt").c_str(), 2, &error));
    EXPECT_EQ(error, ENOENT);
}

// --- shell links ---------------------------------------------------------------

TEST_F(HostFiles, SampleShortcutResolvesToTheFolderBesideTheLibrary) {
    const fs::path link = kSource / "examples" / "library" / "Shared.lnk";
    // Setting this variable rewrites the sample before it is compared. After a change to what
    // sl::Build produces the comparison below fails until that has been done once.
    if (std::getenv("KVHOST_WRITE_SAMPLES")) {
        ASSERT_TRUE(sl::Write(link.string(), {"../shared_parts", true, true}));
    }
    EXPECT_EQ(Bytes(link), sl::Build({"../shared_parts", true, true})) << "set KVHOST_WRITE_SAMPLES=1 to rewrite it";
    int code = -1;
    ASSERT_EQ(CFI_get_file_type(link.c_str(), &code), 0);
    EXPECT_EQ(code, CFI_TYPE_UNKNOWN);   // resolved only while its own code is 0

    sl::Target t = sl::Resolve(link.string());
    // The relative path starts from the folder of the link: examples/library/../shared_parts
    // becomes examples/shared_parts once the parent step is resolved.
    EXPECT_EQ(t.path, (kSource / "examples" / "shared_parts").lexically_normal().string());
    EXPECT_TRUE(t.exists);
    EXPECT_FALSE(t.foreign);
    ASSERT_EQ(CFI_get_file_type(t.path.c_str(), &code), 0);
    EXPECT_EQ(code, CFI_TYPE_DIRECTORY);
}

TEST_F(HostFiles, ShortcutTargetsRelativeAbsoluteAndUnicode) {
    // Targets are written from lib/x.lnk, so ../other has to resolve to other under root and
    // sub/inner to lib/sub/inner. The flag chooses between UTF-16 and locale bytes for the stored
    // strings.
    struct Case {
        const char* what;
        std::string target;   // as given to the writer
        std::string expect;   // resolved, relative to root
        bool unicode;
    } cases[] = {
        {"relative", "../other", "other", true},
        {"relative, locale bytes", "../other", "other", false},
        {"relative, into a sub-folder", "sub/inner", "lib/sub/inner", true},
        {"utf-16 relative", "../Teile-Ü/部品 🔩", "Teile-Ü/部品 🔩", true},
        {"absolute", (root / "abs").string(), "abs", true},
        {"absolute, locale bytes", (root / "Teile-Ü").string(), "Teile-Ü", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The target is created first because the test also expects it to be reported as existing.
        fs::create_directories(root / c.expect);
        const fs::path link = root / "lib" / "x.lnk";
        fs::create_directories(link.parent_path());
        std::string error;
        ASSERT_TRUE(sl::Write(link.string(), {c.target, true, c.unicode}, &error)) << error;
        sl::Target t = sl::Resolve(link.string());
        EXPECT_EQ(t.path, (root / c.expect).string());
        EXPECT_TRUE(t.exists);
    }
}

TEST_F(HostFiles, ShortcutToAnotherMachineIsAnsweredAsWrittenAndNotFound) {
    const fs::path link = root / "win.lnk";
    ASSERT_TRUE(sl::Write(link.string(), {"C:\\Parts\\Shared", true, true}));
    sl::Target t = sl::Resolve(link.string());
    // A path with a drive letter is not joined to the link's folder and keeps its backslashes;
    // foreign tells the caller that it means nothing on this host.
    EXPECT_EQ(t.path, "C:\\Parts\\Shared");
    EXPECT_TRUE(t.foreign);
    EXPECT_FALSE(t.exists);
    int code = -1;
    EXPECT_EQ(CFI_get_file_type(t.path.c_str(), &code), ENOENT);
}

// Broken and foreign files answer nothing, with a log line, and never read past
// the bytes they have.
TEST_F(HostFiles, BrokenShortcutsResolveToNothing) {
    // Two layouts to damage: the relative link has its string right after the 4C hex byte header,
    // the absolute one has its link info there.
    const std::vector<unsigned char> rel = sl::Build({"../shared_parts", true, true});
    const std::vector<unsigned char> abs = sl::Build({(root / "abs").string(), true, true});
    ASSERT_TRUE(sl::Parse(rel) && sl::Parse(abs));
    // Stores v with the low byte first, as shortcuts do: FFFF hex becomes FF FF 00 00. This helper
    // and the two after it take the buffer by value, so rel and abs stay intact for the later
    // cases.
    auto put32 = [](std::vector<unsigned char> b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
        return b;
    };
    auto cut = [](std::vector<unsigned char> b, std::size_t n) {
        b.resize(n);
        return b;
    };
    auto with = [](std::vector<unsigned char> b, std::size_t at, unsigned char v) {
        b[at] = v;
        return b;
    };
    const std::string json = "{\"kvhostPart\": 1, \"units\": \"mm\"}";
    // Each case breaks one field. Setting bit 1 at 14 hex announces an id list, so the bytes at 4C
    // are read as its size. Writing 7F at 4D raises the string count from 15 to 7F0F hex, or 32527
    // units. In the absolute link 4C is the size of the link info, and 5C and 68 are the offsets
    // of the local path in its two encodings, so both are pushed out of range.
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"empty file", {}},
        {"cut in the header", cut(rel, 0x40)},
        {"wrong header size", with(rel, 0, 0x4D)},
        {"wrong class id", with(rel, 4, 0x02)},
        {"id list past the end", put32(with(rel, 0x14, rel[0x14] | 0x01), 0x4C, 0xFFFF)},
        {"string count past the end", with(rel, 0x4D, 0x7F)},
        {"string cut short", cut(rel, rel.size() - 10)},
        {"link info past the end", put32(abs, 0x4C, 0xFFFF)},
        {"local path offset out of range", put32(put32(abs, 0x5C, 0x7FFF), 0x68, 0x7FFF)},
        {"link info cut before its strings", put32(abs, 0x4C, 0x40)},
        {"a part file", std::vector<unsigned char>(json.begin(), json.end())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // The same bytes are tried twice: straight through Parse, which must give a reason, and as
        // a file through ResolvePath, which answers an empty path and logs the link's name.
        EXPECT_FALSE(sl::Parse(c.bytes, &error));
        EXPECT_FALSE(error.empty());
        const fs::path link = root / "broken.lnk";
        WriteFile(link, std::string(c.bytes.begin(), c.bytes.end()));
        kvhost::log::TakeNewLines();
        EXPECT_EQ(sl::ResolvePath(link.string()), "");
        EXPECT_NE(kvhost::log::TakeNewLines().find("Cannot resolve shortcut " + link.string()), std::string::npos);
    }
    // Every prefix of a valid shortcut, each in a buffer of exactly its size.
    for (const auto* whole : {&rel, &abs})
        for (std::size_t n = 0; n < whole->size(); ++n) {
            // The vector holds exactly n bytes, so reading further leaves its allocation, where a
            // memory checker can catch it. The result is not checked here.
            std::vector<unsigned char> prefix(whole->begin(), whole->begin() + static_cast<std::ptrdiff_t>(n));
            (void)sl::Parse(prefix);
        }
    EXPECT_EQ(sl::ResolvePath((root / "missing.lnk").string()), "");
}

TEST_F(HostFiles, UnpairedSurrogateInAShortcutBecomesAReplacementCharacter) {
    std::vector<unsigned char> b = sl::Build({"ab", true, true});
    // Confirms the layout that the next lines rely on: the count at 4C hex and the first unit, the
    // letter a, in the two bytes at 4E.
    ASSERT_EQ(b[0x4C], 2);   // two UTF-16 units follow the count
    b[0x4E] = 0x00;
    b[0x4F] = 0xD8;          // a lone high surrogate
    std::optional<sl::Link> link = sl::Parse(b);
    ASSERT_TRUE(link);
    // EF BF BD is U+FFFD in UTF-8. The literal is split because the letter b is a hex digit and
    // would otherwise be taken into the escape before it.
    EXPECT_EQ(link->relativePath, "\xEF\xBF\xBD" "b");
}

// --- part files ----------------------------------------------------------------

kp::PartFile SamplePart() {
    // Fills each kind of content a part file holds, with each attribute type once and one
    // expression without a value, so that a round trip has something to lose in every section.
    kp::PartFile p;
    p.units = kp::Units::Inch;
    p.SetAttribute("DB_PART_NAME", kp::AttributeType::String, std::string("Bolt"));
    p.SetAttribute("COUNT", kp::AttributeType::Integer, std::int64_t{4});
    p.SetAttribute("LENGTH", kp::AttributeType::Real, 0.75);
    p.SetAttribute("HARDENED", kp::AttributeType::Boolean, true);
    p.expressions.push_back({"L", "0.75", kp::Value(0.75), "in"});
    p.expressions.push_back({"name", "\"bolt\"", std::nullopt, ""});
    p.bodies.push_back({"BOLT", "solid"});
    p.features.push_back({"EXTRUDE(1)", "EXTRUDE"});
    p.reusableObjects.push_back({"Holes", "Counterbore", "cbore.bmp", "KV_APP_MODELING", 40, 1, {"EXTRUDE(1)"}});
    kp::Component c;
    c.part = "nut.prt";
    c.name = "NUT";
    c.position = {1, 2, 3};
    // Nine numbers, a quarter turn about z. The matrix is not symmetric, so swapping rows and
    // columns would show: element 3 is -1 and element 1 is 1.
    c.orientation = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    p.components.push_back(c);
    return p;
}

TEST_F(HostFiles, PartFileRoundTripKeepsEverythingIncludingUnknownMembers) {
    kp::PartFile p = SamplePart();
    std::string error;
    // Parsing is used here to obtain the unknown member "later" the way a reader would keep it, in
    // extra. It is saved before p is filled with the sample again.
    ASSERT_TRUE(kp::Parse(R"({"kvhostPart": 1, "units": "mm", "later": {"x": [1, 2]}})", &p, &error)) << error;
    const nlohmann::ordered_json later = p.extra;
    p = SamplePart();
    p.extra = later;
    const fs::path file = root / "bolt.prt";
    ASSERT_TRUE(kp::Write(file.string(), p, &error)) << error;

    kp::PartFile back;
    ASSERT_TRUE(kp::Read(file.string(), &back, &error)) << error;
    // Comparing the serialised texts covers all sections at once; the checks after it name single
    // values so that a loss on both sides is noticed as well.
    EXPECT_EQ(kp::Serialize(back), kp::Serialize(p));
    EXPECT_EQ(back.units, kp::Units::Inch);
    EXPECT_EQ(kp::UnitCode(back.units), 1);
    ASSERT_EQ(back.attributes.size(), 4u);
    EXPECT_EQ(back.attributes[1].title, "COUNT");   // file order
    EXPECT_EQ(back.FindAttribute("COUNT")->value, kp::Value(std::int64_t{4}));
    EXPECT_EQ(back.FindAttribute("HARDENED")->type, kp::AttributeType::Boolean);
    EXPECT_EQ(kp::ValueText(back.FindAttribute("LENGTH")->value), "0.75");
    EXPECT_FALSE(back.FindExpression("name")->value.has_value());
    EXPECT_EQ(back.components[0].orientation[3], -1);
    EXPECT_EQ(back.reusableObjects[0].preview, "cbore.bmp");
    EXPECT_EQ(back.reusableObjects[0].applicationId, 40);
    EXPECT_EQ(back.reusableObjects[0].objects, std::vector<std::string>{"EXTRUDE(1)"});
    EXPECT_EQ(back.extra["later"]["x"][1], 2);

    // Setting an existing title changes the attribute in place: COUNT keeps index 1, where the
    // value 6 is read below.
    back.SetAttribute("COUNT", kp::AttributeType::Integer, std::int64_t{6});
    ASSERT_TRUE(kp::Write(file.string(), back, &error)) << error;
    std::vector<kp::Attribute> attrs;
    ASSERT_TRUE(kp::ReadAttributes(file.string(), &attrs, &error));
    EXPECT_EQ(kp::ValueText(attrs[1].value), "6");
    EXPECT_EQ(List(root), std::vector<std::string>{"bolt.prt"});   // no temporaries left
}

TEST_F(HostFiles, MalformedPartFileIsReportedAndNeverRewritten) {
    // hint is a piece of the message that tells which rule was broken, often the path of the
    // member inside the JSON.
    struct Case {
        const char* what;
        std::string text;
        std::string hint;   // part of the error
    } cases[] = {
        {"syntax", "{\"kvhostPart\": 1, \"units\": ", "parse error"},
        {"not a part file", "{\"units\": \"mm\"}", "not a part file"},
        {"newer version", "{\"kvhostPart\": 9, \"units\": \"mm\"}", "newer"},
        {"units", "{\"kvhostPart\": 1, \"units\": \"cm\"}", "units: must be"},
        {"attribute type", R"({"kvhostPart": 1, "units": "mm", "attributes": {"N": {"type": "integer", "value": "4"}}})",
         "attributes/N/value"},
        {"component", R"({"kvhostPart": 1, "units": "mm", "components": [{"name": "X"}]})", "components/0"},
        {"orientation", R"({"kvhostPart": 1, "units": "mm", "components": [{"part": "a.prt", "orientation": [1]}]})",
         "9 numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = root / "bad.prt";
        WriteFile(file, c.text);
        kp::PartFile p;
        std::string error;
        EXPECT_FALSE(kp::Read(file.string(), &p, &error));
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.hint), std::string::npos) << error;
        // Writing a perfectly good part is refused too while the file on disk cannot be
        // understood, such as one of version 9, because replacing it would lose its content.
        EXPECT_FALSE(kp::Write(file.string(), SamplePart(), &error));
        EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
        EXPECT_EQ(ReadFile(file), c.text);
    }
}

// A status scope (one fill of the member view) asks about each path once; what the
// host's own file operations change is seen at once, and every change made behind
// its back is seen by the next scope.
TEST_F(HostFiles, StatusScopesSeeTheirOwnChangesAtOnceAndOthersNextTime) {
    const fs::path part = root / "bolt.prt", gone = root / "gone.prt", deleted = root / "deleted.prt";
    const std::string mm = R"({"kvhostPart": 1, "units": "mm"})";
    for (const fs::path& f : {part, gone, deleted}) WriteFile(f, mm);
    // Reads the part anew on each call, so what it returns depends on whether a status scope is
    // open.
    const auto units = [&part]() {
        kp::PartFile p;
        std::string error;
        EXPECT_TRUE(kp::Read(part.string(), &p, &error)) << error;
        return p.units;
    };
    {
        kvhost::cfi::StatusScope fill;
        EXPECT_EQ(List(root).size(), 3u);
        // Asked before the file is changed, so that the scope already has an answer about this
        // path. The same goes for gone on the next line.
        EXPECT_EQ(units(), kp::Units::Millimetre);
        EXPECT_EQ(CFI_ask_file_exist(gone.c_str()), 0);
        WriteFile(part, R"({"kvhostPart": 1, "units": "inch"})");
        fs::remove(gone);
        // The host's own delete and write are seen in the same scope.
        EXPECT_EQ(CFI_ask_file_exist(deleted.c_str()), 0);
        EXPECT_EQ(CFI_delete_file(deleted.c_str()), 0);
        EXPECT_NE(CFI_ask_file_exist(deleted.c_str()), 0);
        EXPECT_FALSE(CFI_is_file(deleted.c_str()));
        kp::PartFile written = SamplePart();
        written.units = kp::Units::Millimetre;
        std::string error;
        ASSERT_TRUE(kp::Write(part.string(), written, &error)) << error;
        EXPECT_EQ(units(), kp::Units::Millimetre);
        // Goes around the host's own writer and leaves inches in the file for the next scope to
        // find.
        WriteFile(part, R"({"kvhostPart": 1, "units": "inch"})");
    }
    // The next fill sees the file rewritten and the one removed behind the host's back.
    {
        kvhost::cfi::StatusScope next;
        EXPECT_EQ(units(), kp::Units::Inch);
        EXPECT_NE(CFI_ask_file_exist(gone.c_str()), 0);
        int type = -1;
        EXPECT_EQ(CFI_get_file_type(gone.c_str(), &type), 0);
        EXPECT_EQ(type, CFI_TYPE_PART);   // by its name, as for any missing file
        EXPECT_FALSE(CFI_is_file(gone.c_str()));
    }
    // Outside a scope every question goes to the file system.
    WriteFile(part, mm);
    EXPECT_EQ(units(), kp::Units::Millimetre);
    // Both scopes have closed by now, and outside a scope the generation is 0.
    EXPECT_EQ(kvhost::cfi::StatusGeneration(), 0u);
}

TEST_F(HostFiles, SampleLibraryPartsAreReadable) {
    int parts = 0;
    for (const auto& e : fs::recursive_directory_iterator(kSource / "examples")) {
        // The sample tree also holds other files, such as the shortcut, so anything not ending in
        // .prt is passed over.
        if (e.path().extension() != ".prt") continue;
        ++parts;
        kp::PartFile p;
        std::string error;
        EXPECT_TRUE(kp::Read(e.path().string(), &p, &error)) << error;
        EXPECT_NE(p.FindAttribute("DB_PART_NAME"), nullptr) << e.path();
    }
    // Without this an empty or moved directory would let the loop pass with nothing read.
    EXPECT_GT(parts, 0);
    std::vector<kp::Attribute> attrs;
    std::string error;
    ASSERT_TRUE(kp::ReadAttributes((kSource / "examples/library/Fasteners/hex_bolt_m6x20.prt").string(), &attrs, &error));
    EXPECT_EQ(kp::ValueText(attrs.front().value), "Hex bolt M6x20");
}

}  // namespace

// --- images -----------------------------------------------------------------------

namespace {

TEST_F(HostFiles, ImagesAreDecodedByTheirContentAndWrittenAsBitmapsOrPng) {
    // A PNG with alpha: a transparent pixel is laid over white, an opaque one kept.
    const unsigned char rgba[] = {255, 0, 0, 0, 0, 0, 255, 255};
    // libpng's simplified interface wants the structure zeroed and its version set before use. The
    // dimensions and format describe the two RGBA pixels above.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = 2;
    png.height = 1;
    png.format = PNG_FORMAT_RGBA;
    // A row stride of 0 means that the rows follow each other without gaps, and there is no colour
    // map because the format is not indexed.
    ASSERT_TRUE(png_image_write_to_file(&png, (root / "alpha.png").c_str(), 0, rgba, 0, nullptr));
    png_image_free(&png);
    IMAGE_IO_image_s* image = nullptr;
    ASSERT_EQ(0, IMAGE_IO_read_file((root / "alpha.png").c_str(), 0, &image));
    EXPECT_EQ(2, image->width);
    // Three bytes per pixel remain. The first was red with alpha 0 and comes out as the white
    // below it, the second was opaque blue and is unchanged.
    EXPECT_EQ((std::vector<unsigned char>{255, 255, 255, 0, 0, 255}), image->rgb);
    // Written as a bitmap and as PNG, each read back the same, whatever the name says.
    for (const auto& [name, type] : std::vector<std::pair<std::string, int>>{{"out.bmp", CFI_TYPE_BITMAP},
                                                                            {"out.png", CFI_TYPE_PNG},
                                                                            {"misnamed.jpg", CFI_TYPE_PNG}}) {
        SCOPED_TRACE(name);
        // The type argument decides the format and not the name: misnamed.jpg receives PNG data,
        // and reading it back must go by the content.
        ASSERT_EQ(0, IMAGE_IO_write_file((root / name).c_str(), type, image));
        IMAGE_IO_image_s* back = nullptr;
        ASSERT_EQ(0, IMAGE_IO_read_file((root / name).c_str(), 0, &back));
        EXPECT_EQ(image->rgb, back->rgb);
        IMAGE_IO_free(back);
        // Nothing named after the target with .part added may remain once the write has succeeded.
        EXPECT_FALSE(fs::exists(root / (name + ".part")));
    }
    // Only the failure is wanted here: a format that cannot be written must not leave a file
    // behind, not even an empty one.
    EXPECT_EQ(ENOTSUP, IMAGE_IO_write_file((root / "out.gif").c_str(), CFI_TYPE_GIF, image));
    EXPECT_FALSE(fs::exists(root / "out.gif"));
    // A default image has no pixels, and such an image is refused as an argument error.
    IMAGE_IO_image_s empty;
    EXPECT_EQ(EINVAL, IMAGE_IO_write_file((root / "empty.bmp").c_str(), CFI_TYPE_BITMAP, &empty));
    IMAGE_IO_free(image);

    // What is no picture read here fails with a log line and no image.
    kvtest::WriteFile(root / "text.png", "not a picture");
    // The PNG signature takes 8 bytes and the header chunk 25, so 40 bytes keep a valid start and
    // break off inside the next chunk.
    kvtest::WriteFile(root / "cut.png", kvtest::ReadFile(root / "out.png").substr(0, 40));
    // The length is given because the text contains zero bytes; without it the string would end
    // after the asterisk.
    kvtest::WriteFile(root / "tiff.tif", std::string("II*\0\x08\0\0\0", 8));
    struct Case {
        const char* name;
        int error;
    } cases[] = {{"text.png", EILSEQ}, {"cut.png", EILSEQ}, {"tiff.tif", EILSEQ}, {"missing.png", ENOENT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kvhost::log::TakeNewLines();
        // Points at a real image first, so that the reset to null on failure can be seen.
        image = reinterpret_cast<IMAGE_IO_image_s*>(&empty);
        EXPECT_EQ(c.error, IMAGE_IO_read_file((root / c.name).c_str(), 0, &image));
        EXPECT_EQ(nullptr, image);
        // The log line is required for files that exist but cannot be decoded; for the missing
        // file the error code is enough.
        if (c.error == EILSEQ) {
            EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("cannot be read"));
        }
    }
}

}  // namespace
