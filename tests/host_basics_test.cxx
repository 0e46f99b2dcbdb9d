// The host basics of the stand-in: allocator, strings, errors and log, localisation,
// settings, callbacks and the scriptable user.
#include "support/files.hxx"
#include <kvhost/core/callback.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/core/ustring.hxx>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
namespace ks = kvhost::settings;

namespace {
using kvtest::ReadFile;
using kvtest::WriteFile;
std::size_t Count(const std::string& hay, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
    return n;
}

class HostBasics : public ::testing::Test {
protected:
    void SetUp() override {
        root = kvtest::MakeScratchDir("basics");
        ASSERT_FALSE(root.empty());
        home = root / "home";
        base = root / "base";
        fs::create_directories(base);
        ks::SetEnv("KVHOST_HOME", home.c_str());
        ks::SetEnv("KVII_BASE_DIR", base.c_str());
        ks::SetEnv("KVHOST_DEBUG_FLAGS", nullptr);
        ks::ResetAll();
        kvhost::user::Reset();
        kvhost::callback::RemoveAll();
        kvhost::log::ClearSeveres();
        ERROR_set_checking_level(1);
        kvhost::log::TakeNewLines();
    }
    void TearDown() override {
        kvhost::sm::SetTracking(false);
        kvhost::sm::ResetTracking();
        ks::ResetAll();
        kvtest::RemoveScratchDir(root);
    }
    fs::path root, home, base;
};
}  // namespace

// ---- allocator ----

TEST_F(HostBasics, TrackingReportsLeakAndDoubleFree) {
    kvhost::sm::ResetTracking();
    kvhost::sm::SetTracking(true);
    void* a = SM_alloc(10);
    char* b = SM_string_copy("leaked");
    EXPECT_EQ(kvhost::sm::LiveBlocks(), 2u);
    SM_free(a);
    EXPECT_EQ(kvhost::sm::LiveBlocks(), 1u);
    std::string report = kvhost::sm::Report();
    EXPECT_NE(report.find("block #2 of 7 bytes"), std::string::npos) << report;
    EXPECT_EQ(report.find("block #1 "), std::string::npos) << report;

    SM_free(a);  // already freed: counted, not handed to free()
    EXPECT_EQ(kvhost::sm::DoubleFrees(), 1u);
    EXPECT_NE(kvhost::sm::Report().find("double frees: 1"), std::string::npos);
    EXPECT_NE(kvhost::log::TakeNewLines().find("not a live block"), std::string::npos);

    SM_free(nullptr);  // no-op
    EXPECT_EQ(kvhost::sm::DoubleFrees(), 1u);

    b = static_cast<char*>(SM_realloc(b, 100));
    std::strcat(b, " and grown");
    EXPECT_STREQ(b, "leaked and grown");
    EXPECT_EQ(kvhost::sm::LiveBlocks(), 1u);
    EXPECT_NE(kvhost::sm::Report().find("of 100 bytes"), std::string::npos);
    SM_free(b);
    EXPECT_EQ(kvhost::sm::LiveBlocks(), 0u);

    char* p = SM_string_copy_persistent("kept");
    EXPECT_EQ(kvhost::sm::LiveBlocks(), 0u);
    EXPECT_EQ(kvhost::sm::PersistentBlocks(), 1u);
    SM_free(p);
    EXPECT_EQ(SM_string_copy(nullptr), nullptr);

    kvhost::sm::ResetTracking();
    EXPECT_EQ(kvhost::sm::DoubleFrees(), 0u);
    EXPECT_EQ(kvhost::sm::Report(), "");
}

TEST_F(HostBasics, BlocksFromBeforeTrackingAreNotLeaksAndFreeCleanly) {
    void* early = SM_alloc(5);
    kvhost::sm::SetTracking(true);
    EXPECT_EQ(kvhost::sm::LiveBlocks(), 0u);
    SM_free(early);
    EXPECT_EQ(kvhost::sm::DoubleFrees(), 0u);
    EXPECT_EQ(SM_realloc(early, 8), nullptr);  // no longer live
    EXPECT_EQ(kvhost::sm::DoubleFrees(), 1u);
}

TEST_F(HostBasics, AllocatorIsThreadSafe) {
    kvhost::sm::SetTracking(true);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 2000; ++i) {
                char* s = SM_string_copy("abc");
                s = static_cast<char*>(SM_realloc(s, 16));
                SM_free(s);
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(kvhost::sm::LiveBlocks(), 0u);
    EXPECT_EQ(kvhost::sm::DoubleFrees(), 0u);
}

// ---- strings ----

TEST_F(HostBasics, Utf8TruncationNeverSplitsACharacter) {
    const std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z: 1+2+3+4+1 bytes
    ZEV::UString u(s);
    EXPECT_EQ(u.Length(), 5u);
    EXPECT_EQ(u.ByteLength(), 11u);
    const std::size_t cuts[] = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6, 10, 11};  // longest whole prefix per byte limit
    for (std::size_t bytes = 0; bytes <= s.size(); ++bytes) {
        std::string t = kvhost::utf8::Truncate(s, 100, bytes);
        EXPECT_TRUE(kvhost::utf8::IsValid(t)) << bytes;
        EXPECT_EQ(t, s.substr(0, cuts[bytes])) << bytes;
    }
    EXPECT_EQ(kvhost::utf8::Truncate(s, 2), "a\xC3\xA9");
    EXPECT_EQ(kvhost::utf8::Truncate(s, 3, 5), "a\xC3\xA9");
    EXPECT_EQ(u.Truncated(4).Length(), 4u);

    char field[8];
    EXPECT_EQ(kvhost::utf8::CopyToField(field, sizeof field, s), 6u);  // 7 bytes room; 😀 does not fit
    EXPECT_STREQ(field, "a\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(kvhost::utf8::CopyToField(field, sizeof field, s, 1), 1u);
    EXPECT_STREQ(field, "a");
    EXPECT_EQ(kvhost::utf8::CopyToField(field, 1, s), 0u);
    EXPECT_STREQ(field, "");
}

TEST_F(HostBasics, InvalidUtf8IsReplacedAtTheBoundary) {
    const char bad[] = "ok\xC3(\xFF\xED\xA0\x80!";  // truncated sequence, stray byte, surrogate
    EXPECT_FALSE(kvhost::utf8::IsValid(bad));
    ZEV::UString u = ZEV::UString::FromLocale(bad);
    EXPECT_TRUE(kvhost::utf8::IsValid(u.str()));
    EXPECT_EQ(u.str(), "ok\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD!");
    EXPECT_EQ(ZEV::UString(std::string(bad)).Length(), 9u);
    EXPECT_TRUE(kvhost::utf8::IsValid(ZEV::UString(std::string(bad)).GetLocaleText()));
    EXPECT_EQ(ZEV::UString::FromLocale(nullptr).str(), "");
    EXPECT_EQ(ZEV::UString("plain").GetLocaleText(), "plain");
    // Truncation of ill-formed input works on the replaced text.
    EXPECT_TRUE(kvhost::utf8::IsValid(kvhost::utf8::Truncate(bad, 100, 4)));
}

// ---- errors and log ----

TEST_F(HostBasics, LogTakeNewLinesAndFile) {
    ERROR_lprintf("first %d\n", 1);
    ERROR_lprintf_ts("second %s\n", "two");
    EXPECT_EQ(kvhost::log::TakeNewLines(), "first 1\nsecond two\n");
    EXPECT_EQ(kvhost::log::TakeNewLines(), "");
    ERROR_lprintf("third\n");
    EXPECT_EQ(kvhost::log::TakeNewLines(), "third\n");
    EXPECT_EQ(kvhost::log::LogFile(), (home / "kvhost.log").string());
    // A fresh home: the log file starts at this run's first write there.
    EXPECT_EQ(ReadFile(home / "kvhost.log"), "first 1\nsecond two\nthird\n");
    EXPECT_NE(kvhost::log::All().find("first 1\nsecond two\nthird\n"), std::string::npos);
}

TEST_F(HostBasics, ErrorsThrowAndLog) {
    try {
        ERROR_internal("a.cxx", 12, "Tree is %s", "NULL");
        FAIL();
    } catch (const ZEV::Error::Internal& e) {
        EXPECT_STREQ(e.what(), "Tree is NULL");
        EXPECT_EQ(e.File(), "a.cxx");
        EXPECT_EQ(e.Line(), 12);
    }
    EXPECT_NE(kvhost::log::TakeNewLines().find("Tree is NULL"), std::string::npos);
    try {
        ERROR_raise("b.cxx", 3, 3860089, "not found: %d", 7);
        FAIL();
    } catch (const ZEV::Error::Coded& e) {
        EXPECT_EQ(e.Code(), 3860089);
        EXPECT_STREQ(e.what(), "not found: 7");
        ZEV::Error::Severe severe(e, "c.cxx", 44);
        EXPECT_EQ(severe.Code(), 3860089);
        severe.Report();
    }
    auto severes = kvhost::log::Severes();
    ASSERT_EQ(severes.size(), 1u);
    EXPECT_EQ(severes[0].Message(), "not found: 7");
    EXPECT_EQ(severes[0].File(), "c.cxx");
    EXPECT_EQ(severes[0].Line(), 44);
    EXPECT_NE(kvhost::log::TakeNewLines().find("c.cxx line 44"), std::string::npos);
    kvhost::log::ClearSeveres();
    EXPECT_TRUE(kvhost::log::Severes().empty());

    EXPECT_EQ(ERROR_ask_checking_level(), 1);
    EXPECT_THROW(ERROR_assertion_failed("d.cxx", 5, "tree != NULL"), ZEV::Error::Internal);
    ERROR_set_checking_level(0);
    EXPECT_NO_THROW(ERROR_assertion_failed("d.cxx", 5, "tree != NULL"));
    ERROR_set_checking_level(1);
}

// ---- localisation ----

TEST_F(HostBasics, LocalizeDefaultAndCatalogOverride) {
    using ZEV::System::L10N::Localize;
    EXPECT_EQ(Localize(__FILE__, "Title", "Reuse Library", "Navigator->Title").str(), "Reuse Library");

    WriteFile(base / "l10n" / "libtessalor.json", R"({"Title": "Base Library", "Other": "From base"})");
    ks::ResetAll();
    EXPECT_EQ(Localize(__FILE__, "Title", "Reuse Library", "ctx").str(), "Base Library");

    WriteFile(home / "l10n" / "libtessalor.json", R"({"Title": "Bibliothek"})");
    ks::ResetAll();
    EXPECT_EQ(Localize(__FILE__, "Title", "Reuse Library", "ctx").str(), "Bibliothek");
    EXPECT_EQ(Localize(__FILE__, "Other", "x", "ctx").str(), "From base");
    EXPECT_EQ(Localize(__FILE__, "Missing", "Default", "ctx").str(), "Default");
    EXPECT_STREQ(ZEV::System::L10N::LocalizeText("Title", "Reuse Library"), "Bibliothek");

    {
        ZEV::System::L10N::LibraryRegistrant reg("extra");
        WriteFile(base / "l10n" / "extra.json", R"({"Extra": "From extra"})");
        EXPECT_EQ(Localize(__FILE__, "Extra", "no", "ctx").str(), "From extra");
    }
    ks::ResetAll();
    EXPECT_EQ(Localize(__FILE__, "Extra", "no", "ctx").str(), "no");
}

TEST_F(HostBasics, MalformedCatalogLogsOnceAndIsIgnored) {
    using ZEV::System::L10N::Localize;
    WriteFile(home / "l10n" / "libtessalor.json", "{ \"Title\": ");
    EXPECT_EQ(Localize(__FILE__, "Title", "Reuse Library", "ctx").str(), "Reuse Library");
    EXPECT_EQ(Localize(__FILE__, "Title", "Reuse Library", "ctx").str(), "Reuse Library");
    std::string log = kvhost::log::TakeNewLines();
    EXPECT_EQ(Count(log, "malformed localisation catalog"), 1u) << log;
}

// ---- customer defaults ----

TEST_F(HostBasics, CustomerDefaultsFileAndOverride) {
    WriteFile(home / "customer_defaults.json",
              R"({"KRU_DISPLAY_REUSE_LIBRARY": true, "KRU_MemberSelectPageSize": 25,
                  "KRU_Text": "hello", "KRU_AsString": "1", "KRU_Bad": [1]})");
    bool b = false;
    EXPECT_TRUE(PMAN_ask_logical("KRU_DISPLAY_REUSE_LIBRARY", &b));
    EXPECT_TRUE(b);
    int i = 0;
    EXPECT_TRUE(PMAN_ask_int("KRU_MemberSelectPageSize", &i));
    EXPECT_EQ(i, 25);
    EXPECT_EQ(PMAN_ask_int("KRU_MemberSelectPageSize"), 25);
    ZEV::UString s;
    EXPECT_TRUE(PMAN_ask_string("KRU_Text", &s));
    EXPECT_EQ(s.str(), "hello");
    EXPECT_TRUE(KRU_ask_bool_default("KRU_AsString", false));
    EXPECT_FALSE(PMAN_ask_int("KRU_Bad", &i));

    EXPECT_FALSE(PMAN_ask_logical("KRU_ADD_TO_CSYS", &b));
    EXPECT_FALSE(KRU_ask_bool_default("KRU_ADD_TO_CSYS", false));
    EXPECT_TRUE(KRU_ask_bool_default("KRU_ADD_TO_CSYS", true));
    EXPECT_EQ(KRU_ask_int_default("KRU_Unset", 7), 7);
    int v = 99;
    EXPECT_FALSE(KRU_ask_int_default("KRU_QRV_REPLACEMENT_WITH_REFERENCE", false, &v));
    EXPECT_EQ(v, 0);
    EXPECT_EQ(KRU_ask_string_default("KRU_Unset", "dflt").str(), "dflt");

    ks::SetDefaultInt("KRU_MemberSelectPageSize", 0);
    ks::SetDefaultLogical("KRU_ADD_TO_CSYS", true);
    EXPECT_EQ(KRU_ask_int_default("KRU_MemberSelectPageSize", 10), 0);
    EXPECT_TRUE(KRU_ask_bool_default("KRU_ADD_TO_CSYS", false));
    ks::ResetDefaults();
    EXPECT_EQ(KRU_ask_int_default("KRU_MemberSelectPageSize", 10), 25);
    EXPECT_FALSE(KRU_ask_bool_default("KRU_ADD_TO_CSYS", false));
}

TEST_F(HostBasics, MalformedCustomerDefaultsCountAsEmpty) {
    WriteFile(home / "customer_defaults.json", "not json");
    EXPECT_EQ(KRU_ask_int_default("KRU_MemberSelectPageSize", 10), 10);
    EXPECT_EQ(Count(kvhost::log::TakeNewLines(), "malformed customer defaults file"), 1u);
}

// ---- registry ----

TEST_F(HostBasics, RegistryRoundTrip) {
    const char* key = "HKEY_CURRENT_USER\\Software\\Marvisto Solutions\\###\\@@@@\\General\\KRUNAV\\Libraries\\";
    int out = -1;
    EXPECT_FALSE(REG_ask_int(key, "ReuseLibrarySearchSetting", &out));
    EXPECT_FALSE(REG_ask_int(key, "ReuseLibrarySearchSetting", &out, 12));
    EXPECT_EQ(out, 12);
    EXPECT_EQ(REG_store_int(key, "ReuseLibrarySearchSetting", 0x20), 0);
    EXPECT_EQ(REG_store_string(key, "Name", "w\xC3\xA9rt"), 0);

    ks::ResetRegistryCache();  // read back from the file
    EXPECT_TRUE(REG_ask_int(key, "ReuseLibrarySearchSetting", &out, 12));
    EXPECT_EQ(out, 0x20);
    ZEV::UString s;
    EXPECT_TRUE(REG_ask_string(key, "Name", &s));
    EXPECT_EQ(s.str(), "w\xC3\xA9rt");
    EXPECT_FALSE(REG_ask_int(key, "Name", &out));  // a string is no integer

    auto j = nlohmann::json::parse(ReadFile(home / "registry.json"));
    std::string expanded = ks::ExpandRegistryKey(key);
    EXPECT_EQ(expanded.find('#'), std::string::npos);
    EXPECT_EQ(j[expanded]["ReuseLibrarySearchSetting"], 0x20);
    for (auto& e : fs::directory_iterator(home))  // no temporary left behind
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(HostBasics, MalformedRegistryIsKept) {
    const std::string garbage = "{\"k\": {\"v\": 1";
    WriteFile(home / "registry.json", garbage);
    int out = 0;
    EXPECT_FALSE(REG_ask_int("k", "v", &out));
    EXPECT_FALSE(REG_ask_int("k", "v", &out));
    std::string log = kvhost::log::TakeNewLines();
    EXPECT_EQ(Count(log, "malformed registry file"), 1u) << log;
    EXPECT_EQ(ReadFile(home / "registry.json"), garbage);  // not overwritten by asking
    EXPECT_EQ(ReadFile(home / "registry.json.bad"), garbage);

    EXPECT_EQ(REG_store_int("k", "w", 5), 0);
    ks::ResetRegistryCache();
    EXPECT_TRUE(REG_ask_int("k", "w", &out));
    EXPECT_EQ(out, 5);
    EXPECT_EQ(ReadFile(home / "registry.json.bad"), garbage);
}

TEST_F(HostBasics, RegistryTextThatIsNotUtf8IsStoredAsTheFileKeepsIt) {
    // A value from disk may hold any bytes; the file is JSON, which is UTF-8.
    EXPECT_EQ(REG_store_string("k\xff", "n\xfe", "/lib/\xe2\x28"), 0);
    ZEV::UString s;
    ASSERT_TRUE(REG_ask_string("k\xff", "n\xfe", &s));
    const std::string replaced = s.str();
    EXPECT_EQ(replaced, kvhost::utf8::Sanitize("/lib/\xe2\x28"));
    ks::ResetRegistryCache();
    ASSERT_TRUE(REG_ask_string("k\xff", "n\xfe", &s));
    EXPECT_EQ(s.str(), replaced);
}

// ---- environment, debug flags, toggles, managed mode ----

TEST_F(HostBasics, EnvironmentDebugFlagsTogglesManagedMode) {
    ks::SetEnv("KVII_REUSE_LIBRARY_ALLOW_REPLACEMENT", "1");
    EXPECT_EQ(ks::GetEnv("KVII_REUSE_LIBRARY_ALLOW_REPLACEMENT").value_or(""), "1");
    ks::SetEnv("KVII_REUSE_LIBRARY_ALLOW_REPLACEMENT", nullptr);
    EXPECT_FALSE(ks::GetEnv("KVII_REUSE_LIBRARY_ALLOW_REPLACEMENT").has_value());

    EXPECT_FALSE(RDEBUG__enabled());
    EXPECT_EQ(RDEBUG_ask_flag("KRU_debug"), 0);
    ks::SetEnv("KVHOST_DEBUG_FLAGS", "KRU_debug=1, other=3,bare");
    EXPECT_TRUE(RDEBUG__enabled());
    EXPECT_EQ(RDEBUG_ask_flag("KRU_debug"), 1);
    EXPECT_EQ(RDEBUG_ask_flag("other"), 3);
    EXPECT_EQ(RDEBUG_ask_flag("bare"), 1);
    ks::SetDebugFlag("KRU_debug", 0);
    EXPECT_EQ(RDEBUG_ask_flag("KRU_debug"), 0);
    ks::SetDebugEnabled(false);
    EXPECT_FALSE(RDEBUG__enabled());
    ks::SetEnv("KVHOST_DEBUG_FLAGS", nullptr);

    EXPECT_EQ(ks::FeatureToggleState("ReuseLibrary_CloudDravolithLibrary"), "Off");
    ks::SetFeatureToggleState("ReuseLibrary_CloudDravolithLibrary", "On");
    EXPECT_EQ(ks::FeatureToggleState("ReuseLibrary_CloudDravolithLibrary"), "On");

    EXPECT_FALSE(RTENV_ask_kvmanager_active());
    RTENV_set_kvmanager_active(true);
    EXPECT_TRUE(RTENV_ask_kvmanager_active());

    ks::ResetAll();
    EXPECT_EQ(ks::FeatureToggleState("ReuseLibrary_CloudDravolithLibrary"), "Off");
    EXPECT_FALSE(RTENV_ask_kvmanager_active());
    EXPECT_EQ(ks::HomeDir(), home.string());
    EXPECT_EQ(ks::BaseDir(), base.string());
}

// ---- callbacks ----

namespace {
struct Firing {
    std::vector<std::string> calls;
    CALLBACK_registered_fn_p victim = nullptr;
    CALLBACK_registered_fn_p self = nullptr;
};
int RecordA(int, const void* data, void* user) {
    auto* f = static_cast<Firing*>(user);
    f->calls.push_back(std::string("A:") + static_cast<const char*>(data));
    if (f->victim) {
        EXPECT_EQ(CALLBACK_remove_function(f->victim), 0);
        f->victim = nullptr;
    }
    return 0;
}
int RecordB(int, const void*, void* user) {
    static_cast<Firing*>(user)->calls.push_back("B");
    return 0;
}
int RecordC(int reason, const void*, void* user) {
    auto* f = static_cast<Firing*>(user);
    f->calls.push_back("C" + std::to_string(reason));
    if (f->self) {
        EXPECT_EQ(CALLBACK_remove_function(f->self), 0);  // removes itself while firing
        f->self = nullptr;
    }
    return 0;
}
}  // namespace

TEST_F(HostBasics, CallbackRemovalDuringFiring) {
    int reason = CALLBACK_ask_reason_number("KVII: terminate");
    EXPECT_GT(reason, 0);
    EXPECT_EQ(CALLBACK_ask_reason_number("KVII: terminate"), reason);
    int other = CALLBACK_ask_reason_number("Create Part Symbols Folder");
    EXPECT_NE(other, reason);
    EXPECT_STREQ(CALLBACK_ask_reason_name(reason), "KVII: terminate");
    EXPECT_EQ(CALLBACK_ask_reason_name(99999), nullptr);
    EXPECT_EQ(CALLBACK_ask_reason_number(nullptr), -1);

    Firing f;
    CALLBACK_registered_fn_p a = CALLBACK_add_function(reason, RecordA, &f);
    CALLBACK_registered_fn_p b = CALLBACK_add_function(reason, RecordB, &f);
    CALLBACK_registered_fn_p c = CALLBACK_add_function(reason, RecordC, &f);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(CALLBACK_add_function(99999, RecordB, &f), nullptr);
    EXPECT_EQ(kvhost::callback::Registered(reason), 3);

    f.victim = b;  // A removes B before B's turn
    f.self = c;    // C removes itself
    EXPECT_EQ(CALLBACK_call(reason, "x"), 2);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"A:x", "C" + std::to_string(reason)}));
    EXPECT_EQ(kvhost::callback::Registered(reason), 1);
    EXPECT_EQ(CALLBACK_remove_function(b), 1);  // already removed

    f.calls.clear();
    EXPECT_EQ(CALLBACK_call(reason, "y"), 1);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"A:y"}));
    EXPECT_EQ(CALLBACK_call(other, nullptr), 0);
    EXPECT_EQ(CALLBACK_remove_function(a), 0);
    EXPECT_EQ(CALLBACK_call(reason, "z"), 0);
}

// ---- scriptable user ----

TEST_F(HostBasics, ScriptableUserQueuedAndUnanswered) {
    using namespace kvhost::user;
    QueueAnswer("ReuseLibraryCutItem", "-2");
    QueueAnswer("ReuseLibraryCutItem", "no");
    EXPECT_EQ(PendingAnswers("ReuseLibraryCutItem"), 2u);
    EXPECT_EQ(UCM_show_message("ReuseLibraryCutItem", 1, "Confirm File Cut", "No access to item 'a'"), -2);
    EXPECT_EQ(UCM_show_message("ReuseLibraryCutItem", 1, "Confirm File Cut", "No access to item 'b'"), -3);
    kvhost::log::TakeNewLines();

    EXPECT_EQ(UCM_show_message("ReuseLibraryCutItem", 1, "Confirm File Cut", "c"), -1);
    EXPECT_NE(kvhost::log::TakeNewLines().find("unanswered dialog ReuseLibraryCutItem: cancelled"),
              std::string::npos);
    EXPECT_EQ(UCM_show_message("Info", 0, "Note", "done"), -2);  // a notice needs no answer
    EXPECT_EQ(kvhost::log::TakeNewLines().find("unanswered"), std::string::npos);

    QueueAnswer("Rename", "new name");
    Answer a = Ask("Rename", Kind::Input, "Rename", "New name:");
    EXPECT_TRUE(a.answered);
    EXPECT_EQ(a.value, "new name");
    Answer d = Ask("Select Revision Rule", Kind::Dialog, "Revision Rule", "");
    EXPECT_FALSE(d.answered);
    EXPECT_EQ(d.value, "cancel");
    EXPECT_EQ(ButtonCode(d.value), -1);
    EXPECT_EQ(ButtonCode(" 42 "), 42);

    UI_error_box("Invalid name", "A name must not contain \"/\"");
    auto t = Transcript();
    ASSERT_EQ(t.size(), 7u);
    EXPECT_EQ(t[0].key, "ReuseLibraryCutItem");
    EXPECT_EQ(t[0].title, "Confirm File Cut");
    EXPECT_EQ(t[0].text, "No access to item 'a'");
    EXPECT_EQ(t[0].answer, "-2");
    EXPECT_TRUE(t[0].answered);
    EXPECT_FALSE(t[2].answered);
    EXPECT_EQ(t[6].key, "UI_error_box");
    EXPECT_EQ(t[6].title, "Invalid name");
    ClearTranscript();
    EXPECT_TRUE(Transcript().empty());

    UI_status_set("Expanding...");
    EXPECT_EQ(UI_status_text(), "Expanding...");
    UI_status_clear();
    EXPECT_EQ(UI_status_text(), "");
}
