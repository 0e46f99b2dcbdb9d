// The index documents the system writes for library objects: their fields and ids,
// the batches a build is sent in, what XML cannot carry, refused updates, the delete
// entries and keys, and the delete document sent after the navigator's Delete.
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "navigator/ToolingUI_KRUNAVAbort.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_types.hxx"
#include "search/ToolingUI_IndexDocuments.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include "support/files.hxx"
#include "support/items.hxx"
#include "support/reset.hxx"
#include "support/search_server.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/search/client.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/working.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using ZEV::ToolingUI::IndexSearchQuery;
using ZEV::ToolingUI::IndexSearchService;
using ZEV::ToolingUI::MemberViewItem;
namespace fs = std::filesystem;

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

std::vector<XML_node_p> Elements(XML_node_p parent) {
    std::vector<XML_node_p> out;
    for (XML_node_p c = parent ? XML_ask_first_child(parent) : nullptr; c; c = XML_ask_next_sibling(c))
        if (XML_is_element(c)) out.push_back(c);
    return out;
}

Fields FieldsOf(XML_node_p doc) {
    Fields out;
    for (XML_node_p f : Elements(doc)) {
        XML_node_p text = XML_ask_first_child(f);
        out.emplace_back(XML_ask_attribute(f, "name"), text ? XML_ask_text(text) : "");
    }
    return out;
}

// Every value of the field, in order.
std::vector<std::string> ValuesOf(const Fields& fields, const std::string& name) {
    std::vector<std::string> out;
    for (const auto& [n, v] : fields)
        if (n == name) out.push_back(v);
    return out;
}

// An add or delete document being built, as the writers take it.
struct Update {
    explicit Update(const char* rootName = "add") : doc(XML_create_document("utf-8")) {
        root = XML_create_document_element(doc, rootName);
    }
    ~Update() { XML_release_document(doc); }
    std::vector<XML_node_p> Entries() const { return Elements(root); }
    Fields Doc(std::size_t i) const { return FieldsOf(Entries().at(i)); }
    XML_document_p doc;
    XML_node_p root;
};

std::string Part(const std::string& attributes, const std::string& expressions = "{}", const char* units = "mm") {
    return std::string("{\"kvhostPart\": 1, \"units\": \"") + units + "\", \"attributes\": " + attributes +
           ", \"expressions\": " + expressions + "}";
}

class IndexDocumentsTest : public kvtest::SearchServerTest {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::SearchServerTest::SetUp();
        m_dir = kvtest::MakeScratchDir("index-documents");
        m_lib = m_dir / "Lib";
        fs::create_directories(m_lib);
        m_service = IndexSearchService::GetInstance();
        m_service->AddRelativeNamePath("Lib", m_lib.string());
        m_service->SetUpdateIndexOption(2);
        m_service->SetValueBeSearched(true);
        m_root = Folder("Lib", m_lib, nullptr);
    }
    void TearDown() override {
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }
    static MemberViewItem* Folder(const std::string& name, const fs::path& path, MemberViewItem* parent) {
        MemberViewItem* item = kvtest::FolderItem(path.c_str());
        item->SetDescriptiveName(ZEV::UString(name));
        item->SetRuleType(2);
        if (parent) kvtest::AddChild(parent, item);
        return item;
    }
    static MemberViewItem* Member(const std::string& name, const fs::path& path, int partType, MemberViewItem* parent) {
        MemberViewItem* item = ZEV::ToolingUI::MemberViewContainerItemFactory::Create(NULL_TAG);
        item->SetDescriptiveName(ZEV::UString(name));
        item->SetPathId(path.c_str());
        item->SetPartType(partType);
        item->SetRuleType(2);
        kvtest::AddChild(parent, item);
        return item;
    }
    int Found(const std::string& q) {
        IndexSearchQuery query;
        return query.DoSearch(ZEV::UString(q));
    }
    // The values of a part in the library, as the writers take them.
    KRUNAV_index_values_t Values(const std::string& relative, int partType = 0) const {
        KRUNAV_index_values_t v;
        v.path = (m_lib / relative).string();
        v.parentPath = (m_lib / relative).parent_path().string();
        v.descriptiveName = v.descriptiveNameDisplay = fs::path(relative).stem().string();
        v.type = "Part";
        v.fileType = partType;
        v.library = "Lib";
        v.level = 1;
        return v;
    }

    fs::path m_dir, m_lib;
    IndexSearchService* m_service = nullptr;
    MemberViewItem* m_root = nullptr;
};

TEST_F(IndexDocumentsTest, GoldenDocumentsOfAPartAFolderAndALibrary) {
    kvtest::WriteFile(m_lib / "Alpha/p1.prt", Part(R"({"Count": {"type": "integer", "value": 4},
                                                        "Material": {"type": "string", "value": "Steel"}})",
                                                   R"({"d": {"formula": "6", "value": 6.0}})"));
    kvtest::WriteFile(m_lib / "Alpha/broken.prt", "{\"kvhostPart\": 1,");
    m_service->SetCreateIndexForExpression(true);
    MemberViewItem* alpha = Folder("Alpha", m_lib / "Alpha", m_root);
    // Unresolved, as a folder's listing leaves a part: it is refreshed for its values.
    MemberViewItem* p1 = Member("p1", m_lib / "Alpha/p1.prt", -1, alpha);
    MemberViewItem* missing = Member("gone", m_lib / "Alpha/gone.prt", 0, alpha);
    MemberViewItem* broken = Member("broken", m_lib / "Alpha/broken.prt", 0, alpha);

    Update add;
    kvhost::log::TakeNewLines();
    for (MemberViewItem* item : {p1, alpha, m_root, missing, broken})
        KRUNAV_write_info_from_item(&add.root, &add.doc, item, 2, false);
    ASSERT_EQ(4u, add.Entries().size());   // the missing part gets none
    EXPECT_EQ((Fields{{"id", "Alpha/p1.prt|Lib"},
                      {"path", "Alpha"},
                      {"pathWithoutSeparator", "Alpha"},
                      {"attr", "count"},
                      {"solrAttrInt_count", "4"},
                      {"attr", "material"},
                      {"solrAttrString_material", "steel"},
                      {"exp", "d"},
                      {"solrExpDouble_d", "6.000000"},
                      {"name", "p1 Alpha Lib"},
                      {"descriptiveName", "p1"},
                      {"descriptiveNameDisplay", "p1"},
                      {"fileName", "p1"},
                      {"unit", "metric"},
                      {"type", "Part"},
                      {"sortType", "2"},
                      {"type_i", "0"},
                      {"in", "Lib"},
                      {"level", "2"},
                      {"reservedtextgeneralone", " 4 steel 6.000000"}}),
              add.Doc(0));
    EXPECT_EQ((Fields{{"id", "Alpha|Lib"},
                      {"pathWithoutSeparator", "Alpha"},
                      {"name", "Alpha"},
                      {"descriptiveName", "Alpha"},
                      {"descriptiveNameDisplay", "Alpha"},
                      {"fileName", "Alpha"},
                      {"unit", ""},
                      {"type", "Folder"},
                      {"sortType", "0"},
                      {"type_i", "14"},
                      {"in", "Lib"},
                      {"level", "1"},
                      {"reservedtextgeneralone", ""}}),
              add.Doc(1));
    EXPECT_EQ((Fields{{"id", "|Lib"},
                      {"name", "Lib"},
                      {"descriptiveName", "Lib"},
                      {"descriptiveNameDisplay", "Lib"},
                      {"fileName", "Lib"},
                      {"unit", ""},
                      {"type", "Folder"},
                      {"sortType", "0"},
                      {"type_i", "14"},
                      {"in", "Lib"},
                      {"level", "0"},
                      {"reservedtextgeneralone", ""}}),
              add.Doc(2));
    // A part that cannot be read is indexed without its values, and said so.
    const Fields b = add.Doc(3);
    EXPECT_EQ("Alpha/broken.prt|Lib", b[0].second);
    EXPECT_TRUE(ValuesOf(b, "attr").empty());
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("the values of " + (m_lib / "Alpha/broken.prt").string()));
    // Folders are not counted; the refreshed item is gone again.
    EXPECT_EQ(2, m_service->GetIndexDataCountInXmlFile());
    EXPECT_EQ(3, alpha->GetNumChildren());
}

// An unresolved member is refreshed for its values; when its part file is missing
// it gets none, and the refreshed copy goes again: nothing is left behind.
TEST_F(IndexDocumentsTest, AMissingPartOfAnUnresolvedMemberGetsNoValuesAndLeavesNothingBehind) {
    MemberViewItem* alpha = Folder("Alpha", m_lib / "Alpha", m_root);
    MemberViewItem* gone = Member("gone", m_lib / "Alpha/gone.prt", -1, alpha);
    const std::size_t objects = kvhost::om::LiveObjectCount();
    KRUNAV_index_values_t v;
    v.descriptiveName = "kept";
    EXPECT_FALSE(KRUNAV_get_index_info_from_member_view_item(gone, 2, false, v));
    EXPECT_EQ("kept", v.descriptiveName.str());
    EXPECT_EQ(objects, kvhost::om::LiveObjectCount());
    Update add;
    KRUNAV_write_info_from_item(&add.root, &add.doc, gone, 2, false);
    EXPECT_TRUE(add.Entries().empty());
    EXPECT_EQ(objects, kvhost::om::LiveObjectCount());
    // The member itself stays as it was: still unresolved, still its parent's.
    ASSERT_TRUE(ZEV::OM::OM_valid_pointer(gone));
    EXPECT_EQ(-1, gone->GetPartType());
    EXPECT_EQ(1, alpha->GetNumChildren());
}

// Whether an item's document is sent: only with updates on, the server up and the
// item's library in the index; user-defined features name their library below the root.
TEST_F(IndexDocumentsTest, AnItemIsIndexedOnlyInAnIndexedLibraryOnAServerThatIsUp) {
    fs::create_directories(m_lib / "Alpha");
    fs::create_directories(m_dir / "Other");
    m_service->AddRelativeNamePath("Other", (m_dir / "Other").string());
    ASSERT_TRUE(kvtest::PostUpdate(
        m_base, "<add>" + kvtest::Doc({{"id", "|Lib"}, {"in", "Lib"}, {"type", "Folder"}, {"level", "0"}}) + "</add>"));
    MemberViewItem* inLib = Member("p", m_lib / "p.prt", 0, Folder("Alpha", m_lib / "Alpha", m_root));
    MemberViewItem* other = Folder("Other", m_dir / "Other", nullptr);
    MemberViewItem* inOther = Member("q", m_dir / "Other/q.prt", 0, other);
    // A root above the libraries: the library is the root's child.
    MemberViewItem* udfRoot = Folder("UDF", m_dir / "UDF", nullptr);
    MemberViewItem* udfLib = Folder("Lib", m_lib, udfRoot);
    MemberViewItem* udf = Member("u", m_lib / "u.prt", 0, udfLib);
    for (MemberViewItem* item : {udfRoot, udfLib, udf}) item->SetRuleType(KRUNAV_ROOT_NODE_UDF);

    const struct {
        const char* what;
        MemberViewItem* item;
        int option;
        bool up;
        bool indexed;
    } cases[] = {
        {"a member of the indexed library", inLib, 2, true, true},
        {"the library itself", m_root, 1, true, true},
        {"a library not in the index", inOther, 2, true, false},
        {"updates off", inLib, 0, true, false},
        {"server down", inLib, 2, false, false},
        {"no item", nullptr, 2, true, false},
        {"below the root", udf, 2, true, true},
        {"the root above the libraries", udfRoot, 2, true, false},
    };
    for (const auto& c : cases) {
        m_service->SetUpdateIndexOption(c.option);
        kvhost::search::SetServerAddress(c.up ? m_base : "http://127.0.0.1:1/solr/reuse");
        EXPECT_EQ(c.indexed, m_service->AddNewIndexForItemOrNot(c.item)) << c.what;
    }
}

TEST_F(IndexDocumentsTest, PartValuesAreTypedAndTheUnitComesFromThePart) {
    kvtest::WriteFile(m_dir / "v.prt", Part(R"({"Plated": {"type": "boolean", "value": true},
                                                "Big": {"type": "integer", "value": 9000000000},
                                                "Length": {"type": "real", "value": 2.5}})",
                                            R"({"n": {"formula": "3", "value": 3}, "t": {"formula": "\"x\"", "value": "X"},
                                                "open": {"formula": "a+b"}})",
                                            "inch"));
    KRUNAV_index_string_pairs_t texts;
    KRUNAV_index_int_pairs_t ints;
    KRUNAV_index_double_pairs_t doubles;
    KRU_read_part_attributes_for_index((m_dir / "v.prt").c_str(), texts, ints, doubles);
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ((KRUNAV_index_int_pairs_t{{"Plated", 1}}), ints);
    EXPECT_EQ((KRUNAV_index_double_pairs_t{{"Big", 9000000000.0}, {"Length", 2.5}}), doubles);
    int units = -1;
    KRU_read_part_expressions_for_index((m_dir / "v.prt").c_str(), texts, ints, doubles, units);
    EXPECT_EQ(1, units);
    EXPECT_EQ((KRUNAV_index_string_pairs_t{{"t", "X"}}), texts);   // one without a value is left out
    EXPECT_EQ((KRUNAV_index_int_pairs_t{{"n", 3}}), ints);
    KRU_read_part_expressions_for_index((m_dir / "none.prt").c_str(), texts, ints, doubles, units);
    EXPECT_EQ(2, units);
    EXPECT_TRUE(texts.empty() && ints.empty() && doubles.empty());
}

TEST_F(IndexDocumentsTest, IdsOfManagedObjectsStandardPartsAndConfigurations) {
    struct Case {
        const char* what;
        std::function<void(KRUNAV_index_values_t&)> set;
        const char* id;
        std::optional<std::string> itemUID;
    } cases[] = {
        {"native part", [](KRUNAV_index_values_t&) {}, "Sub/a.prt|Lib", std::nullopt},
        {"managed object", [](KRUNAV_index_values_t& v) {
             v.path = "@DX/12/A/Part/bolt";
             v.parentPath = "@DX/folder";
             v.itemId = "12";
             v.library = "Server";
         }, "@DX/folder|@DX/12/A/Part/bolt|Server", "itemUID"},
        {"managed object by uid", [](KRUNAV_index_values_t& v) {
             v.path = "@DX/12/A/Part/bolt";
             v.itemUID = "u7";
             v.library = "Server";
         }, "@DX/12/A/Part/bolt|u7|Server", "u7"},
        {"standard part", [](KRUNAV_index_values_t& v) {
             v.wizardType = 1;
             v.descriptiveName = "Pin D5";
             v.unit = "metric";
             v.library = "Lib";
         }, "Sub/a.prt|Pin D5|metric|Lib", std::nullopt},
        {"fastener configuration", [](KRUNAV_index_values_t& v) {
             v.fileType = 16;
             v.path = "M6 set";
         }, "M6 set|Lib", std::nullopt},
        {"probe", [](KRUNAV_index_values_t& v) {
             v = KRUNAV_index_values_t();
             v.path = "kv1f";
         }, "kv1f|", std::nullopt},
    };
    for (const Case& c : cases) {
        KRUNAV_index_values_t v = Values("Sub/a.prt");
        c.set(v);
        Update add;
        KRUNAV_write_info_from_values(&add.root, &add.doc, v);
        const Fields f = add.Doc(0);
        EXPECT_EQ(c.id, f[0].second) << c.what;
        const std::vector<std::string> uid = ValuesOf(f, "itemUID");
        EXPECT_EQ(c.itemUID ? std::vector<std::string>{*c.itemUID} : std::vector<std::string>{}, uid) << c.what;
    }
}

TEST_F(IndexDocumentsTest, FieldsAreWrittenOnlyWhenTheirConditionHolds) {
    struct Case {
        const char* what;
        std::function<void(KRUNAV_index_values_t&)> set;
        const char* field;
        std::vector<std::string> values;   // every value of the field, none when it is not written
    } cases[] = {
        {"no descriptive name, a display name", [](auto& v) { v.descriptiveName = ""; v.descriptiveNameDisplay = "Shown"; },
         "descriptiveNameDisplay", {}},
        {"no descriptive name", [](auto& v) { v.descriptiveName = ""; }, "descriptiveName", {}},
        {"storage class", [](auto& v) { v.classType = 2; v.descriptiveName = "Bolts [12]"; }, "cname", {"Bolts "}},
        {"group", [](auto& v) { v.classType = 0; v.descriptiveName = "Group [1]"; }, "cname", {"Group [1]"}},
        {"class sorts as a class", [](auto& v) { v.classType = 1; }, "sortType", {"1"}},
        {"classification object of a folder", [](auto& v) { v.classType = 3; v.type = "FOLDER"; }, "sortType", {"0"}},
        {"class image unchanged", [](auto& v) { v.classType = 0; v.imageFile = "/pics/c.png"; }, "imageFile",
         {"/pics/c.png"}},
        {"part image relative", [](auto& v) { v.imageFile = (v.parentPath.str() + "/a.png"); }, "imageFile",
         {"Sub/a.png"}},
        {"standard part image even empty", [](auto& v) { v.wizardType = 2; }, "imageFile", {""}},
        {"standard part data type", [](auto& v) { v.wizardType = 2; v.toolingLibraryDataType = 5; },
         "toolingLibraryDataType", {"5"}},
        {"no data type otherwise", [](auto& v) { v.toolingLibraryDataType = 5; }, "toolingLibraryDataType", {}},
        {"ampersand in a name under POST", [](auto& v) { v.descriptiveName = "Nut & bolt"; }, "descriptiveName",
         {"Nut   bolt"}},
        {"ampersand in an item id kept", [](auto& v) { v.itemId = "I&D"; }, "itemId", {"I&D"}},
        {"part key from its folder", [](auto&) {}, "pathWithoutSeparator", {"Sub"}},
        {"folder key its own", [](auto& v) { v.type = "Folder"; v.fileType = 14; }, "pathWithoutSeparator",
         {"Sub||a.prt"}},
        {"class attributes only for classification entries", [](auto& v) { v.classNameInts = {{"W", 1}}; }, "aname", {}},
        {"typed families int, string, double", [](auto& v) {
             v.attributeStrings = {{"S", "Txt"}};
             v.attributeDoubles = {{"D", 1e-7}};
             v.attributeInts = {{"I", -3}};
         }, "reservedtextgeneralone", {" -3 txt 0.000000"}},
    };
    for (const Case& c : cases) {
        KRUNAV_index_values_t v = Values("Sub/a.prt");
        c.set(v);
        Update add;
        KRUNAV_write_info_from_values(&add.root, &add.doc, v);
        EXPECT_EQ(c.values, ValuesOf(add.Doc(0), c.field)) << c.what;
    }
    // The value field only on a server that keeps it; unit, type, sortType, type_i,
    // in and level always.
    m_service->SetValueBeSearched(false);
    KRUNAV_index_values_t v;
    Update add;
    KRUNAV_write_info_from_values(&add.root, &add.doc, v);
    std::vector<std::string> names;
    for (const auto& [name, value] : add.Doc(0)) names.push_back(name);
    EXPECT_EQ((std::vector<std::string>{"id", "unit", "type", "sortType", "type_i", "in", "level"}), names);
}

TEST_F(IndexDocumentsTest, BatchesOfAHundredUnderPostAndFiveHundredUnderStreaming) {
    std::vector<MemberViewItem*> folders, parts;
    for (int i = 0; i < 30; ++i) folders.push_back(Folder("F" + std::to_string(i), m_lib / ("F" + std::to_string(i)), m_root));
    for (int i = 0; i < 250; ++i) {
        const fs::path file = m_lib / ("p" + std::to_string(i) + ".prt");
        kvtest::WriteFile(file, Part("{}"));
        parts.push_back(Member("p" + std::to_string(i), file, 0, m_root));
    }
    Update add;
    std::vector<int> batches;
    int taken = m_service->GetUpdateTally().documents;
    auto write = [&](MemberViewItem* item) {
        KRUNAV_write_info_from_item(&add.root, &add.doc, item, 2, false);
        const int now = m_service->GetUpdateTally().documents;
        if (now != taken) batches.push_back(now - taken);
        taken = now;
    };
    for (MemberViewItem* f : folders) write(f);
    for (MemberViewItem* p : parts) write(p);
    // Folders ride along uncounted; what is left waits for the caller.
    EXPECT_EQ((std::vector<int>{130, 100}), batches);
    EXPECT_EQ(50u, add.Entries().size());
    EXPECT_EQ(50, m_service->GetIndexDataCountInXmlFile());
    ASSERT_TRUE(IndexSearchService::SendDocument(add.doc, false, 2));
    EXPECT_EQ(280, Found("*:*"));

    // A count an earlier build left high sends at the next document.
    m_service->SetIndexDataCountInXmlFile(150);
    Update again;
    KRUNAV_write_info_from_item(&again.root, &again.doc, parts[0], 2, false);
    EXPECT_TRUE(again.Entries().empty());
    EXPECT_EQ(0, m_service->GetIndexDataCountInXmlFile());

    // Under streaming the batch is 500; this server refuses streaming, so the batch
    // is logged as refused and the file it was asked to read holds it.
    m_service->SetUpdateIndexOption(1);
    Update streamed;
    const int refused = m_service->GetUpdateTally().refused;
    for (int i = 0; i < 500; ++i) {
        KRUNAV_write_info_from_item(&streamed.root, &streamed.doc, parts[static_cast<std::size_t>(i % 250)], 2, false);
        if (i == 498) {
            EXPECT_EQ(499u, streamed.Entries().size());
        }
    }
    EXPECT_TRUE(streamed.Entries().empty());
    EXPECT_EQ(refused + 1, m_service->GetUpdateTally().refused);
    XML_document_p file = XML_create_document("utf-8");
    ASSERT_EQ(0, XML_parse_file(file, Tooling_Search_ask_solr_temp_xml_file(false).c_str()));
    EXPECT_EQ(500u, Elements(XML_ask_document_element(file)).size());
    XML_release_document(file);
}

TEST_F(IndexDocumentsTest, ValuesXmlCannotCarryAreReplacedAndTheBatchIsTaken) {
    const std::string odd = "a<b&\"c\"\x01\xff";
    KRUNAV_index_values_t v = Values("Sub/" + odd + ".prt");
    v.attributeStrings = {{"Note", "x</field><field name=\"id\">evil"}};
    Update add;
    kvhost::log::TakeNewLines();
    KRUNAV_write_info_from_values(&add.root, &add.doc, v);
    KRUNAV_write_info_from_values(&add.root, &add.doc, Values("Sub/plain.prt"));
    const std::string id = "Sub/a<b \"c\"\xEF\xBF\xBD\xEF\xBF\xBD.prt|Lib";
    EXPECT_EQ(id, add.Doc(0)[0].second);
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("document " + id + ": characters XML cannot carry"));
    ASSERT_TRUE(IndexSearchService::SendDocument(add.doc, false, 2));
    EXPECT_EQ(2, Found("*:*"));
    EXPECT_EQ(1, Found("id:" + IndexSearchService::EscapeTerm(id)));
    EXPECT_EQ(1, Found("solrAttrString_note:" + IndexSearchService::EscapeTerm("x</field><field name=\"id\">evil")));
}

TEST_F(IndexDocumentsTest, ARefusedBatchIsLoggedWithTheServersReasonAndCountsNothing) {
    Update add;
    KRUNAV_write_info_from_values(&add.root, &add.doc, Values("Sub/a.prt"));
    XML_node_p doc = XML_append_element(add.root, "doc");
    XML_node_p f = XML_append_element(doc, "field");
    XML_set_attribute(f, "name", "colour");
    XML_append_text(f, "red");
    const IndexSearchService::UpdateTally before = m_service->GetUpdateTally();
    kvhost::log::TakeNewLines();
    EXPECT_FALSE(IndexSearchService::SendDocument(add.doc, false, 2));
    EXPECT_EQ(before.documents, m_service->GetUpdateTally().documents);
    EXPECT_EQ(before.refused + 1, m_service->GetUpdateTally().refused);
    const std::string log = kvhost::log::TakeNewLines();
    EXPECT_NE(std::string::npos, log.find("answered HTTP 400: ")) << log;
    EXPECT_NE(std::string::npos, log.find("colour")) << log;
    EXPECT_NE(std::string::npos, log.find("refused an update of 2 documents")) << log;
    EXPECT_EQ(0, Found("*:*"));
}

TEST_F(IndexDocumentsTest, DeleteKeysOfClassificationNativeAndServerMembers) {
    // Classification: the classes below the top, then the item's name.
    MemberViewItem* top = Folder("Classes", m_dir / "nowhere", nullptr);
    MemberViewItem* a = Folder("A", "ca", top);
    MemberViewItem* b = Folder("B", "cb", a);
    MemberViewItem* object = Member("X", "", 3, b);
    for (MemberViewItem* i : {top, a, b, object}) i->SetRuleType(1);
    // Native: relative to the library's folder; a server member: its parent, then its path id.
    MemberViewItem* sub = Folder("Sub", m_lib / "Sub", m_root);
    MemberViewItem* native = Member("n", m_lib / "Sub/n&m.prt", 0, sub);
    MemberViewItem* server = Member("bolt", "@DX/12/A/Part/bolt", 0, sub);
    kvhost::partattrs::SetDecodedName("@DX/12/A/Part/bolt", "bolt.prt");

    std::string docs;
    for (const char* id : {"ca/cb/X|Classes", "cb/X|Classes", "Sub/n m.prt|Lib", "Sub/n&m.prt|Lib",
                           "Sub|@DX/12/A/Part/bolt|Lib", "Sub/@DX/12/A/Part/bolt|Lib"})
        docs += kvtest::Doc({{"id", id}});
    ASSERT_TRUE(kvtest::PostUpdate(m_base, "<add>" + docs + "</add>"));
    RTENV_set_kvmanager_active(true);
    for (MemberViewItem* item : {object, native, server}) m_service->DeleteIndexFromMemberViewItem(item);
    RTENV_set_kvmanager_active(false);
    std::vector<std::string> left;
    IndexSearchQuery query;
    query.FetchEveryHit("*:*");
    for (const auto& hit : query.GetItemList()) left.push_back(hit.AskFieldByName("id")->GetStringValue().str());
    std::sort(left.begin(), left.end());
    // Under POST the id takes the add's "&" replacement, so the document it names goes.
    EXPECT_EQ((std::vector<std::string>{"Sub/@DX/12/A/Part/bolt|Lib", "Sub/n&m.prt|Lib", "cb/X|Classes"}), left);

    // The delete writer's entries take the same ids.
    Update del("delete");
    RTENV_set_kvmanager_active(true);
    for (MemberViewItem* item : {native, server}) KRUNAV_write_delete_info_from_item(&del.root, &del.doc, item);
    RTENV_set_kvmanager_active(false);
    ASSERT_EQ(2u, del.Entries().size());
    EXPECT_STREQ("Sub/n m.prt|Lib", XML_ask_text(XML_ask_first_child(del.Entries()[0])));
    EXPECT_STREQ("Sub|@DX/12/A/Part/bolt|Lib", XML_ask_text(XML_ask_first_child(del.Entries()[1])));
}

TEST_F(IndexDocumentsTest, ALibrarysDeleteByQueryDeletesThatLibraryOnly) {
    const std::string odd = "X\" OR *:* OR \"Y";
    ASSERT_TRUE(kvtest::PostUpdate(m_base, "<add>" + kvtest::Doc({{"id", "a|odd"}, {"in", odd}}) +
                                               kvtest::Doc({{"id", "b|Lib"}, {"in", "Lib"}}) + "</add>"));
    m_service->DeleteIndexFromQuery("in", odd.c_str());
    EXPECT_EQ(1, Found("*:*"));
    EXPECT_EQ(1, Found("id:b\\|Lib"));
}

TEST_F(IndexDocumentsTest, TheSavedDeleteDocumentIsSentByTheUpdateOption) {
    const std::string file = Tooling_Search_ask_solr_temp_xml_file(true).str();
    kvtest::WriteFile(file, "<delete><id>a|Lib</id></delete>");
    const std::string one = "<add>" + kvtest::Doc({{"id", "a|Lib"}}) + "</add>";
    ASSERT_TRUE(kvtest::PostUpdate(m_base, one));
    m_service->SetUpdateIndexOption(0);
    m_service->DeleteIndexFromSavedDocument();
    EXPECT_EQ(1, Found("*:*"));
    m_service->SetUpdateIndexOption(2);
    m_service->DeleteIndexFromSavedDocument();
    EXPECT_EQ(0, Found("*:*"));

    // Streamed to a server that reads the host's temporary files.
    kvhost::search::StandInServer streaming;
    kvhost::search::StandInOptions options;
    options.indexDir = (m_dir / "streamed").string();
    options.streamRoot = Tooling_Search_ask_temporary_directory_for_index().str();
    ASSERT_TRUE(streaming.Start(options));
    kvhost::search::SetServerAddress(streaming.BaseUrl());
    ASSERT_TRUE(kvtest::PostUpdate(streaming.BaseUrl(), one));
    m_service->SetUpdateIndexOption(1);
    m_service->DeleteIndexFromSavedDocument();
    EXPECT_EQ(0, Found("*:*"));
    kvhost::search::SetServerAddress(m_base);
}

TEST_F(IndexDocumentsTest, TheExplicitValuesEntryReadsThePartItIsGiven) {
    kvtest::WriteFile(m_lib / "e.prt", Part(R"({"Material": {"type": "string", "value": "Brass"}})"));
    m_service->AddNewIndex(nullptr, (m_lib / "e.prt").string(), m_lib.string(), "E", "", "Part", "", "", "", "", "",
                           "", 0, "Lib", 1, true, 0);
    EXPECT_EQ(1, Found("solrAttrString_material:brass AND fileName:e"));
}

// ---- through the navigator's tree ---------------------------------------------------------

class IndexTreeTest : public kvtest::SearchServerTest {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::SearchServerTest::SetUp();
        m_dir = kvtest::MakeScratchDir("index-tree");
        for (const char* part : {"A/pa.prt", "A/Deep/pd.prt", "B/pb.prt", "C/pc.prt", "D/pe.prt"})
            kvtest::WriteFile(m_dir / part, Part("{}"));
        ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Lib", m_dir.string()));
        KRUNAV_register_navigator();
        ASSERT_NE(nullptr, KRUNAV_open());
        // As the first navigator of a run found them on this server.
        m_service = IndexSearchService::GetInstance();
        m_service->SetUpdateIndexOption(2);
        m_service->SetValueBeSearched(true);
    }
    void TearDown() override {
        KRUNAV_close();
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }
    static TL_tree_list* Tree() { return KRUNAV__get_current_navigator()->AskTree(); }
    // The row of a path of labels ("Lib/A"); children are made on the way.
    static TL_item_s* Row(const std::string& path) {
        TL_item_s* at = TL_null_item;
        std::size_t start = 0;
        for (;;) {
            const std::size_t slash = path.find('/', start);
            const std::string label = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            TL_item_s* found = TL_null_item;
            for (TL_item_s* i = at ? TL_ask_first_child(Tree(), at, true) : TL_ask_first_root_item(Tree()); i;
                 i = TL_ask_next_sibling(Tree(), i))
                if (TL_ask_cell_text(Tree(), TL_cell_t{i, 0}) == label) found = i;
            if (!found || slash == std::string::npos) return found;
            at = found;
            start = slash + 1;
        }
    }
    static MemberViewItem* ItemAt(TL_item_s* row) {
        auto* node = static_cast<ZEV::ToolingUI::KRUNAVNode*>(TL_ask_node_of_item(Tree(), row));
        return static_cast<MemberViewItem*>(node->AskObject());
    }
    static std::vector<std::string> Texts(const Update& u) {
        std::vector<std::string> out;
        for (XML_node_p e : u.Entries()) out.emplace_back(XML_ask_text(XML_ask_first_child(e)));
        return out;
    }
    std::vector<std::string> Ids() {
        IndexSearchQuery query;
        query.FetchEveryHit("*:*");
        std::vector<std::string> ids;
        for (const auto& hit : query.GetItemList()) ids.push_back(hit.AskFieldByName("id")->GetStringValue().str());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    fs::path m_dir;
    IndexSearchService* m_service = nullptr;
};

TEST_F(IndexTreeTest, TheWalkStopsWhenAskedAndAddingFreesTheRowsItFinished) {
    TL_item_s* a = Row("Lib/A");
    ASSERT_TRUE(a);
    Update add;
    {
        ZEV::ToolingUI::KRUNAVAbort dialog;
        for (const char* answer : {"continue", "continue", "stop"}) kvhost::user::QueueAnswer(MT_WORKING_DIALOG_KEY, answer);
        KRUNAV_build_info_from_subtree(&add.root, &add.doc, Tree(), a, false, 2);
    }
    // Rows A and A/Deep were written (their members listed on the way) and sent at the
    // Stop, asked at the third row, B; A, finished, is gone with its item.
    EXPECT_EQ((std::vector<std::string>{"A/Deep/pd.prt|Lib", "A/Deep|Lib", "A/pa.prt|Lib"}), Ids());
    EXPECT_EQ(0, m_service->GetIndexDataCountInXmlFile());
    EXPECT_EQ("+ Lib\n  . B\n  . C\n  . D\n", kvhost::treelist::Dump(Tree()));
}

TEST_F(IndexTreeTest, TheDeleteWalkKeepsTheRowsAndNeverWalksBackUp) {
    TL_item_s* a = Row("Lib/A");
    ASSERT_TRUE(a);
    const std::string before = kvhost::treelist::Dump(Tree());
    // A folder that is its own library again (as a link back up would make it).
    ItemAt(Row("Lib/B"))->SetPathId(m_dir.c_str());
    kvhost::log::TakeNewLines();
    Update del("delete");
    KRUNAV_build_info_from_subtree(&del.root, &del.doc, Tree(), a, true, 2);
    EXPECT_EQ((std::vector<std::string>{"A/Deep|Lib", "A/pa.prt|Lib", "A/Deep/pd.prt|Lib", "C/pc.prt|Lib",
                                        "D/pe.prt|Lib"}),
              Texts(del));
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("is not walked: it leads back to"));
    // Every row stays; A's were made on the way, B (leading back) was never opened.
    EXPECT_EQ("+ Lib\n  + A\n  . B\n  . C\n  . D\n", before);
    EXPECT_EQ("+ Lib\n  + A\n    . Deep\n  + B\n  . C\n  . D\n", kvhost::treelist::Dump(Tree()));
}

TEST_F(IndexTreeTest, DeletingAFolderDeletesItsOwnSubtreeOnly) {
    ASSERT_TRUE(kvtest::PostUpdate(m_base, "<add>" + kvtest::Doc({{"id", "|Lib"}, {"in", "Lib"}, {"type", "Folder"},
                                                                  {"level", "0"}}) + "</add>"));
    // Each folder with the members the navigator holds for it once it was selected.
    std::vector<int> taken;
    for (const char* path : {"Lib/A", "Lib/A/Deep", "Lib/B", "Lib/C"}) {
        ASSERT_TRUE(kvhost::treelist::UserSelect(Tree(), Row(path)));
        const int before = m_service->GetUpdateTally().documents;
        m_service->AddNewIndex(ItemAt(Row(path)), true);
        taken.push_back(m_service->GetUpdateTally().documents - before);
    }
    EXPECT_EQ((std::vector<int>{3, 2, 2, 2}), taken);   // A holds its part and Deep

    m_service->WriteDeleteIndexFromTlItemInformation(Row("Lib/A"));
    m_service->DeleteIndexFromSavedDocument();
    EXPECT_EQ((std::vector<std::string>{"B/pb.prt|Lib", "B|Lib", "C/pc.prt|Lib", "C|Lib", "|Lib"}), Ids());

    // A delete that wrote nothing leaves no earlier document to send again.
    ASSERT_TRUE(kvtest::PostUpdate(m_base, "<add>" + kvtest::Doc({{"id", "A/pa.prt|Lib"}}) + "</add>"));
    m_service->SetUpdateIndexOption(0);
    m_service->WriteDeleteIndexFromTlItemInformation(Row("Lib/B"));
    m_service->SetUpdateIndexOption(2);
    m_service->DeleteIndexFromSavedDocument();
    EXPECT_EQ(6u, Ids().size());
}

}  // namespace
