// Recognising the member kind of a part: the built-in recognisers, the cached
// answers, registered kinds, failures, and the host's attribute reading.
#include "navigator/krunav_file_types.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_utils.hxx"
#include "support/reset.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/model/partfile.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using ZEV::Tooling::ReuseLibraryCachedDataService;
using ZEV::UString;

namespace {

const char* const kImportedItem = "KVII_REUSE_LIBRARY_ENABLE_IMPORTED_ITEM";
using Attrs = std::vector<std::pair<std::string, std::string>>;

class FileTypes : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        Reset();
        KRUNAV__register_rules_and_filters();
        m_dir = fs::path(kvhost::settings::HomeDir()) / "file_types";
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        fs::remove_all(m_dir);
        Reset();
    }
    static void Reset() {
        kvtest::ResetHostAndSystem();
        kvhost::partattrs::Reset();
        kvhost::settings::SetEnv(kImportedItem, nullptr);
        KRUNAV__reset_file_type_environment_for_tests();
    }

    std::string Part(const std::string& name, const Attrs& attrs) {
        kvhost::part::PartFile part;
        for (const auto& [title, value] : attrs) part.SetAttribute(title, kvhost::part::AttributeType::String, value);
        const std::string file = (m_dir / name).string();
        std::string error;
        EXPECT_TRUE(kvhost::part::Write(file, part, &error)) << error;
        return file;
    }
    std::string File(const std::string& name, const std::string& text) {
        const std::string file = (m_dir / name).string();
        std::ofstream(file) << text;
        return file;
    }
    static ReuseLibraryCachedDataService& Cache() { return *ReuseLibraryCachedDataService::GetInstance(); }
    static std::string CachedToken(const std::string& path) { return Cache().GetFileType(UString(path)).str(); }

    fs::path m_dir;
};

// ---- the built-in kinds ----------------------------------------------------------------

TEST_F(FileTypes, BuiltInKindsFromAttributesAndPaths) {
    const int journal = KRUNAV_ask_file_type_id("Journal_Script");
    ASSERT_GT(journal, KRUNAV_FILE_TYPE_RUNTIME_BASE);
    struct Row {
        const char* name;
        Attrs attrs;
        int expected;
    };
    const Row rows[] = {
        {"section.prt", {{"REUSE_LIBRARY_OBJECT_TYPE", "REUSE_2D_SECTION"}}, KRUNAV_FILE_TYPE_2D_SECTION},
        {"udf.prt", {{"Reuse_Library_Object_Type", "reuse_udf"}}, KRUNAV_FILE_TYPE_UDF},
        {"marker.prt", {{"MATERIAL", "steel"}, {"FEATURE_OBJECT_TEMPLATE_PART", ""}}, KRUNAV_FILE_TYPE_REUSABLE_OBJECT},
        {"dragtype.prt", {{"REUSE_DRAG_DROP_TYPE", "7"}}, KRUNAV_FILE_TYPE_REUSABLE_OBJECT},
        {"face.prt", {{"REUSE_LIBRARY_OBJECT_TYPE", "REUSE_FACE"}}, KRUNAV_FILE_TYPE_REUSABLE_OBJECT},
        {"pocket.prt", {{"ANY_TITLE", "zrl_pocket_body"}}, KRUNAV_FILE_TYPE_REUSABLE_OBJECT},
        // A value under another title is no kind.
        {"misplaced.prt", {{"OTHER", "REUSE_2D_SECTION"}}, KRUNAV_FILE_TYPE_NOT_RECOGNISED},
        {"plain.prt", {{"MATERIAL", "steel"}}, KRUNAV_FILE_TYPE_NOT_RECOGNISED},
        {"bare.prt", {}, KRUNAV_FILE_TYPE_NOT_RECOGNISED},
        // Native beam sections count only in the applications that use them.
        {"beam.prt", {{"REUSE_LIBRARY_OBJECT_TYPE", "REUSE_BEAM_SECTION"}}, KRUNAV_FILE_TYPE_NOT_RECOGNISED},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, KRUNAV_get_file_type(Part(row.name, row.attrs).c_str())) << row.name;

    for (const char* script : {"run.py", "run.cs", "run.VB"})
        EXPECT_EQ(journal, KRUNAV_get_file_type(File(script, "pass\n").c_str())) << script;
    EXPECT_EQ(KRUNAV_FILE_TYPE_NOT_RECOGNISED, KRUNAV_get_file_type(File("notes.txt", "text").c_str()));
    EXPECT_EQ(KRUNAV_FILE_TYPE_NOT_RECOGNISED, KRUNAV_get_file_type((m_dir / "missing.prt").string().c_str()));
    EXPECT_EQ(KRUNAV_FILE_TYPE_NOT_RECOGNISED, KRUNAV_get_file_type(""));
    EXPECT_EQ(KRUNAV_FILE_TYPE_NOT_RECOGNISED, KRUNAV_get_file_type(nullptr));
}

TEST_F(FileTypes, BeamSectionsOnlyInTheirApplications) {
    const std::string beam = Part("beam.prt", {{"REUSE_LIBRARY_OBJECT_TYPE", "REUSE_BEAM_SECTION"}});
    const std::string other = Part("other.prt", {{"REUSE_LIBRARY_OBJECT_TYPE", "REUSE_WELD"}});
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_DRAFTING"));
    EXPECT_EQ(KRUNAV_FILE_TYPE_NOT_RECOGNISED, KRUNAV_get_file_type(beam.c_str()));
    for (const char* app : {"KV_APP_STRUCTURE_DESIGN", "KV_APP_SIMULATION", "KV_APP_ROUTING_MECHANICAL"}) {
        ASSERT_TRUE(kvhost::session::SetApplication(app));
        Cache().RemoveItem(UString(beam));
        EXPECT_EQ(KRUNAV_FILE_TYPE_BEAM_SECTION, KRUNAV_get_file_type(beam.c_str())) << app;
        EXPECT_EQ(KRUNAV_FILE_TYPE_NOT_RECOGNISED, KRUNAV_get_file_type(other.c_str())) << app;
    }
    EXPECT_EQ("Beam Section", CachedToken(beam));
}

// ---- the cache -----------------------------------------------------------------------------

// Every path keeps its own token however many the cache holds and whichever go;
// the export lists the paths in the order they were added.
TEST_F(FileTypes, CacheAnswersEachPathThroughAdditionsAndRemovals) {
    const auto path = [](int i) { return "/lib/part_" + std::to_string(i) + ".prt"; };
    for (int i = 0; i < 300; ++i) Cache().AddItem(UString(path(i)), UString(i % 2 ? "Part" : "UDF"));
    for (int i = 0; i < 300; i += 3) Cache().RemoveItem(UString(path(i)));
    Cache().RemoveItem(UString("/lib/never.prt"));
    Cache().AddItem(UString(path(0)), UString("Material"));   // back, now the last one added
    for (int i = 0; i < 300; ++i) {
        const std::string expected = i == 0 ? "Material" : i % 3 == 0 ? "" : i % 2 ? "Part" : "UDF";
        EXPECT_EQ(CachedToken(path(i)), expected) << path(i);
    }
    ASSERT_TRUE(Cache().ExportXmlFile());
    std::ifstream in(ReuseLibraryCachedDataService::ExportFile());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> order;
    for (std::size_t at = text.find("Path=\""); at != std::string::npos; at = text.find("Path=\"", at + 1))
        order.push_back(text.substr(at + 6, text.find('"', at + 6) - at - 6));
    ASSERT_EQ(order.size(), 201u);
    EXPECT_EQ(order.front(), path(1));
    EXPECT_EQ(order[1], path(2));
    EXPECT_EQ(order.back(), path(0));
}

TEST_F(FileTypes, RecognisedKindsAreCachedOnceAndFailuresNever) {
    const std::string udf = Part("udf.prt", {{"REUSE_LIBRARY_OBJECT_TYPE", "REUSE_UDF"}});
    const std::string plain = Part("plain.prt", {{"MATERIAL", "steel"}});
    EXPECT_EQ(KRUNAV_FILE_TYPE_UDF, KRUNAV_get_file_type(udf.c_str()));
    EXPECT_EQ("UDF", CachedToken(udf));
    const int reads = kvhost::partattrs::ReadCount();
    EXPECT_EQ(KRUNAV_FILE_TYPE_UDF, KRUNAV_get_file_type(udf.c_str()));
    EXPECT_EQ(reads, kvhost::partattrs::ReadCount()) << "a cached kind is answered without reading the part";

    EXPECT_EQ(KRUNAV_FILE_TYPE_NOT_RECOGNISED, KRUNAV_get_file_type(plain.c_str()));
    EXPECT_FALSE(Cache().HasItem(UString(plain)));

    // Any cached kind but 0 is final, without recognisers running.
    Cache().AddItem(UString(plain), UString("5"));
    EXPECT_EQ(5, KRUNAV_get_file_type(plain.c_str()));
    Cache().AddItem(UString(plain), UString("Material"));
    EXPECT_EQ(KRUNAV_FILE_TYPE_MATERIAL, KRUNAV_get_file_type(plain.c_str()));
    EXPECT_EQ(reads + 1, kvhost::partattrs::ReadCount());
}

TEST_F(FileTypes, RunTimeKindsRecordTheApplicationBuiltInOnesDropIt) {
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_DRAFTING"));
    const std::string script = File("run.py", "pass\n");
    const std::string udf = Part("udf.prt", {{"REUSE_LIBRARY_OBJECT_TYPE", "REUSE_UDF"}});
    Cache().AddItemAppInfo(UString(udf), UString("KV_APP_MODELING"));

    EXPECT_EQ(KRUNAV_ask_file_type_id("Journal_Script"), KRUNAV_get_file_type(script.c_str()));
    EXPECT_EQ("Journal_Script", CachedToken(script));
    EXPECT_EQ("KV_APP_DRAFTING", Cache().GetItemAppInfo(UString(script)).str());

    EXPECT_EQ(KRUNAV_FILE_TYPE_UDF, KRUNAV_get_file_type(udf.c_str()));
    EXPECT_EQ("", Cache().GetItemAppInfo(UString(udf)).str());
}

// ---- registered kinds ------------------------------------------------------------------

int FooRecogniser(const char* path, const KRUNAV_text_list_t&, const KRUNAV_text_list_t&) {
    const std::string p(path);
    return p.size() > 4 && p.compare(p.size() - 4, 4, ".foo") == 0 ? KRUNAV_ask_file_type_id("Foo_Kind") : -1;
}
int ColourRecogniser(const KRUNAV_text_list_t& titles, const KRUNAV_text_list_t&) {
    for (const UString& t : titles)
        if (t.str() == "COLOUR_SWATCH") return 19;
    return -1;
}
std::string g_seenName, g_seenType;
int DatabaseKind(const char* name, ZEV::DataManagement::DatabaseIdentifier&, const char* typeName) {
    g_seenName = name;
    g_seenType = typeName;
    return g_seenType == "Drawing" ? KRUNAV_ask_file_type_id("Db_Kind") : -1;
}
int Throwing(const KRUNAV_text_list_t& titles, const KRUNAV_text_list_t&) {
    for (const UString& t : titles)
        if (t.str() == "BREAKS_RECOGNISER") throw std::length_error("recogniser broke");
    return -1;
}
int ThrowingOther(const KRUNAV_text_list_t& titles, const KRUNAV_text_list_t&) {
    for (const UString& t : titles)
        if (t.str() == "THROWS_OTHER") throw 42;
    return -1;
}

// A part recorded as a plain part (0) is looked at again only while imported
// items are re-examined, and even then only past a database recogniser: the
// cached 0 stands until one of them answers -1.
TEST_F(FileTypes, CachedPlainPartsAndImportedItems) {
    const std::string udf = Part("udf.prt", {{"REUSE_LIBRARY_OBJECT_TYPE", "REUSE_UDF"}});
    Cache().AddItem(UString(udf), UString("Part"));
    EXPECT_EQ(KRUNAV_FILE_TYPE_PART, KRUNAV_get_file_type(udf.c_str()));

    // Without database recognisers (every run but a debug one) nothing is read.
    const int reads = kvhost::partattrs::ReadCount();
    KRUNAV_SetRescanImportedItem(true);
    EXPECT_EQ(KRUNAV_FILE_TYPE_PART, KRUNAV_get_file_type(udf.c_str()));
    KRUNAV_SetRescanImportedItem(false);
    kvhost::settings::SetEnv(kImportedItem, "1");
    KRUNAV__reset_file_type_environment_for_tests();
    EXPECT_EQ(KRUNAV_FILE_TYPE_PART, KRUNAV_get_file_type(udf.c_str()));
    EXPECT_EQ(reads, kvhost::partattrs::ReadCount());

    KRUNAV_register_file_type3(UString("Db_Kind"), "Db", "db", DatabaseKind, nullptr, nullptr, nullptr);
    kvhost::settings::SetEnv(kImportedItem, nullptr);
    KRUNAV__reset_file_type_environment_for_tests();
    EXPECT_EQ(KRUNAV_FILE_TYPE_PART, KRUNAV_get_file_type(udf.c_str())) << "the 0 is final when not re-examining";

    // Read once per process: setting it now changes nothing until the reset.
    kvhost::settings::SetEnv(kImportedItem, "1");
    EXPECT_EQ(KRUNAV_FILE_TYPE_PART, KRUNAV_get_file_type(udf.c_str()));
    KRUNAV__reset_file_type_environment_for_tests();
    EXPECT_EQ(KRUNAV_FILE_TYPE_UDF, KRUNAV_get_file_type(udf.c_str()));
    EXPECT_EQ("UDF", CachedToken(udf));

    EXPECT_EQ(0, kvhost::partattrs::AllowCachedAtLastRead()) << "re-examined parts are read afresh";

    // The re-scan alone does the same.
    kvhost::settings::SetEnv(kImportedItem, nullptr);
    KRUNAV__reset_file_type_environment_for_tests();
    const std::string again = Part("again.prt", {{"REUSE_LIBRARY_OBJECT_TYPE", "REUSE_UDF"}});
    Cache().AddItem(UString(again), UString("Part"));
    KRUNAV_SetRescanImportedItem(true);
    EXPECT_EQ(KRUNAV_FILE_TYPE_UDF, KRUNAV_get_file_type(again.c_str()));
    EXPECT_EQ(0, kvhost::partattrs::AllowCachedAtLastRead());

    // A first recognition may use what the host read before.
    KRUNAV_SetRescanImportedItem(false);
    EXPECT_EQ(KRUNAV_FILE_TYPE_UDF, KRUNAV_get_file_type(Part("fresh.prt", {{"REUSE_LIBRARY_OBJECT_TYPE", "REUSE_UDF"}}).c_str()));
    EXPECT_EQ(1, kvhost::partattrs::AllowCachedAtLastRead());
}

TEST_F(FileTypes, RegisteredPathAndAttributeKinds) {
    KRUNAV_register_file_type(UString("Foo_Kind"), "Foo", "foo", FooRecogniser, nullptr, nullptr, nullptr);
    KRUNAV_register_file_type2(19, "Swatch", "swatch", ColourRecogniser, nullptr, nullptr, nullptr);
    const int foo = KRUNAV_ask_file_type_id("Foo_Kind");
    ASSERT_GT(foo, KRUNAV_FILE_TYPE_RUNTIME_BASE);
    EXPECT_EQ(foo, KRUNAV_get_file_type(File("shape.foo", "x").c_str()));
    EXPECT_EQ("Foo_Kind", CachedToken((m_dir / "shape.foo").string()));
    const std::string swatch = Part("swatch.prt", {{"COLOUR_SWATCH", "red"}});
    EXPECT_EQ(19, KRUNAV_get_file_type(swatch.c_str()));
    EXPECT_EQ("19", CachedToken(swatch));

    // An unregistered kind is no longer asked.
    KRUNAV_unregister_file_type(19);
    EXPECT_EQ(KRUNAV_FILE_TYPE_NOT_RECOGNISED, KRUNAV_get_file_type(Part("swatch2.prt", {{"COLOUR_SWATCH", "x"}}).c_str()));
}

TEST_F(FileTypes, DatabaseKindsAnswerBeforeAttributesAreRead) {
    KRUNAV_register_file_type3(UString("Db_Kind"), "Db", "db", DatabaseKind, nullptr, nullptr, nullptr);
    kvhost::partattrs::SetDatabaseObjectName("uid-7", "@DX/000123/A");
    kvhost::partattrs::SetServerAttributes("@DX/000123/A", {{"REUSE_LIBRARY_OBJECT_TYPE", "REUSE_UDF"}});
    ZEV::DataManagement::DatabaseIdentifier object("uid-7");

    const int reads = kvhost::partattrs::ReadCount();
    EXPECT_EQ(KRUNAV_ask_file_type_id("Db_Kind"), KRUNAV_get_file_type("item-7", object, UString("Drawing")));
    EXPECT_EQ("@DX/000123/A", g_seenName) << "the server object's command-line name is recognised";
    EXPECT_EQ(reads, kvhost::partattrs::ReadCount());
    EXPECT_EQ("Db_Kind", CachedToken("item-7"));

    // When the database recognisers decline, the server's attributes decide.
    EXPECT_EQ(KRUNAV_FILE_TYPE_UDF, KRUNAV_get_file_type("item-8", object, UString("Model")));
    EXPECT_EQ("UDF", CachedToken("item-8"));
}

TEST_F(FileTypes, ManagedNamesThatDecodeToNothingAnswerTheCache) {
    RTENV_set_kvmanager_active(true);
    const char* encoded = "@DX/000123/A/master/bracket";
    EXPECT_EQ(KRUNAV_FILE_TYPE_NOT_RECOGNISED, KRUNAV_get_file_type(encoded));
    Cache().AddItem(UString(encoded), UString("Part"));
    KRUNAV_SetRescanImportedItem(true);
    EXPECT_EQ(KRUNAV_FILE_TYPE_PART, KRUNAV_get_file_type(encoded));

    // Once it decodes, the decoded name is recognised.
    KRUNAV_register_file_type3(UString("Db_Kind"), "Db", "db", DatabaseKind, nullptr, nullptr, nullptr);
    kvhost::partattrs::SetDecodedName(encoded, "bracket_a");
    kvhost::partattrs::SetServerAttributes("bracket_a", {{"REUSE_LIBRARY_OBJECT_TYPE", "REUSE_2D_SECTION"}});
    EXPECT_EQ(KRUNAV_FILE_TYPE_2D_SECTION, KRUNAV_get_file_type(encoded));
    EXPECT_EQ("bracket_a", g_seenName);
}

// ---- failures ---------------------------------------------------------------------------

TEST_F(FileTypes, MalformedPartFileFailsAndIsReported) {
    const std::string bad = File("broken.prt", "{ \"kvhostPart\": 1, \"attributes\": [ {\"title\": ");
    UPDATE_set_lock_state(0);
    EXPECT_EQ(KRUNAV_FILE_TYPE_RECOGNITION_FAILED, KRUNAV_get_file_type(bad.c_str()));
    EXPECT_EQ(1, kvhost::partattrs::LockStateAtLastRead()) << "read under the update lock";
    EXPECT_EQ(0, UPDATE_ask_lock_state());
    EXPECT_FALSE(Cache().HasItem(UString(bad)));
    const auto severes = kvhost::log::Severes();
    ASSERT_EQ(1u, severes.size());
    EXPECT_EQ("krunav_rules", severes[0].File());
    EXPECT_NE(std::string::npos, severes[0].Message().find("broken.prt"));

    // A lock taken before stays taken.
    UPDATE_set_lock_state(1);
    EXPECT_EQ(KRUNAV_FILE_TYPE_RECOGNITION_FAILED, KRUNAV_get_file_type(bad.c_str()));
    EXPECT_EQ(1, UPDATE_ask_lock_state());
}

TEST_F(FileTypes, RecogniserExceptions) {
    KRUNAV_register_file_type2(18, "Breaks", "x", Throwing, nullptr, nullptr, nullptr);
    KRUNAV_register_file_type2(17, "Other", "x", ThrowingOther, nullptr, nullptr, nullptr);
    const std::string breaks = Part("breaks.prt", {{"BREAKS_RECOGNISER", "1"}});
    EXPECT_EQ(KRUNAV_FILE_TYPE_RECOGNITION_FAILED, KRUNAV_get_file_type(breaks.c_str()));
    EXPECT_FALSE(Cache().HasItem(UString(breaks)));
    const auto severes = kvhost::log::Severes();
    ASSERT_EQ(1u, severes.size());
    EXPECT_EQ("recogniser broke", severes[0].Message());

    // A standard exception of the attribute read fails the same way.
    const std::string udf = Part("udf.prt", {{"REUSE_LIBRARY_OBJECT_TYPE", "REUSE_UDF"}});
    kvhost::partattrs::ThrowOnRead(udf, "server gone");
    EXPECT_EQ(KRUNAV_FILE_TYPE_RECOGNITION_FAILED, KRUNAV_get_file_type(udf.c_str()));
    EXPECT_EQ(0, UPDATE_ask_lock_state());
    EXPECT_EQ(KRUNAV_FILE_TYPE_UDF, KRUNAV_get_file_type(udf.c_str()));

    // Anything else passes to the caller, with the lock put back.
    const std::string other = Part("other.prt", {{"THROWS_OTHER", "1"}});
    EXPECT_THROW(KRUNAV_get_file_type(other.c_str()), int);
    EXPECT_EQ(0, UPDATE_ask_lock_state());
}

// ---- the host's attribute reading and preview pictures --------------------------------------

TEST_F(FileTypes, PartAttributesWithTypes) {
    kvhost::part::PartFile part;
    part.SetAttribute("REUSE_LIBRARY_OBJECT_TYPE", kvhost::part::AttributeType::String, std::string("REUSE_UDF"));
    part.SetAttribute("COUNT", kvhost::part::AttributeType::Integer, std::int64_t{3});
    const std::string file = (m_dir / "typed.prt").string();
    std::string error;
    ASSERT_TRUE(kvhost::part::Write(file, part, &error)) << error;

    const auto attrs = KRU_ask_part_attrs(file.c_str());
    ASSERT_EQ(2u, attrs.size());
    EXPECT_EQ(5, attrs[0].type);
    EXPECT_EQ("REUSE_UDF", attrs[0].value.str());
    EXPECT_EQ(2, attrs[1].type);
    EXPECT_EQ("3", attrs[1].value.str());
    EXPECT_TRUE(KRU_ask_part_attrs((m_dir / "none.prt").string().c_str()).empty());
    EXPECT_THROW(KRU_ask_part_attrs(File("bad.prt", "not json").c_str()), std::runtime_error);

    std::vector<UString> titles{UString("stale")}, values;
    ZEV::DataManagement::DatabaseIdentifier none;
    KRU_read_part_attributes(file.c_str(), none, titles, values, true);
    ASSERT_EQ(2u, titles.size());
    ASSERT_EQ(titles.size(), values.size());
    EXPECT_EQ("COUNT", titles[1].str());
    EXPECT_EQ("3", values[1].str());
}

TEST_F(FileTypes, PreviewPicturesBesideParts) {
    const std::string part = Part("bracket.prt", {});
    UString image;
    EXPECT_FALSE(Cache().GetPreviewImage(UString(part), image, true));
    EXPECT_TRUE(image.IsEmpty());

    const std::string png = File("bracket.png", "png");
    EXPECT_EQ(png, KRU_ask_part_preview_file(part.c_str()));
    const std::string bmp = File("bracket.bmp", "bmp");
    EXPECT_EQ(bmp, KRU_ask_part_preview_file(part.c_str())) << "the bitmap comes first";
    EXPECT_TRUE(Cache().GetPreviewImage(UString(part), image, true));
    EXPECT_EQ(bmp, image.str());
    EXPECT_EQ(bmp, Cache().ExtractPartPreviewToFile(UString(part), nullptr, true).str());

    const std::string registered = File("registered.png", "png");
    Cache().AddPreviewImage(UString(part), UString(registered));
    EXPECT_TRUE(Cache().GetPreviewImage(UString(part), image, true));
    EXPECT_EQ(registered, image.str());
}

}  // namespace
