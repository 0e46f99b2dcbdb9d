// The index values of classification entries: a class gives its type, id and, as a
// storage class, its attribute names and ids; an object gives the classified part's
// name, type and path and its attribute values by value type; both take the path
// of their classes.
#include "support/files.hxx"
#include "support/reset.hxx"

#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderClassificationItem.hxx"
#include "navigator/krunav_startup.hxx"
#include "search/ToolingUI_IndexValues.hxx"

#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/model/classification.hxx>
#include <kvhost/model/pdmstore.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ZEV::ToolingUI;
using ZEV::UString;
using Texts = std::vector<std::pair<std::string, std::string>>;
using Ints = std::vector<std::pair<std::string, int>>;
using Doubles = std::vector<std::pair<std::string, double>>;

// Attributes 1 and 4 have short names that differ in spaces and case alone, so they meet under one
// name in the tests. Attribute 9 has a value in P-100 but no definition. P-200 classifies nothing
// and holds no values, and ABS carries an attribute although its type is not the storage type 2.
constexpr const char* kFixture = R"({
  "classes": [{"id": "TOP", "name": "Parts", "type": 0, "parent": ""},
              {"id": "PUMP", "name": "Pumps", "type": 2, "parent": "TOP", "attributes": [1, 2, 3, 4, 5]},
              {"id": "ABS", "name": "Machines", "type": 1, "parent": "TOP", "attributes": [1]}],
  "attributes": [{"id": 1, "shortName": " Size ", "metric": {"format": 2}},
                 {"id": 2, "shortName": "Flow", "metric": {"format": 3}},
                 {"id": 3, "shortName": "Maker", "metric": {"format": 1}},
                 {"id": 4, "shortName": "size", "metric": {"format": 2}},
                 {"id": 5, "shortName": "", "description": "Colour", "metric": {"format": 0}}],
  "items": [{"uid": "I1", "itemId": "P1", "name": "Pump one", "type": "Item", "revisions": [{"uid": "I1A", "id": "A"}]}],
  "objects": [{"identifier": "P-100", "class": "PUMP", "classifies": "I1",
               "values": {"1": "40", "2": "2.5", "3": "ACME", "4": "7", "5": "red", "9": "no definition"}},
              {"identifier": "P-200", "class": "PUMP"}]
})";

// Builds the member view items by hand over a loaded fixture, without opening a navigator. Parts
// and Pumps stand ready for each test; further classes and objects come from Class and Object. The
// ids set on the items have to match those in the fixture, because the attribute lists come from
// the service and not from the items.
class ClassificationIndexValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        // Managed mode has to be on before a test asks for the classification service, which is
        // null without it.
        RTENV_set_kvmanager_active(true);
        m_dir = kvtest::MakeScratchDir("classification_index_values");
        kvtest::WriteFile(m_dir / "classes.json", kFixture);
        std::string error;
        // A failed load ends SetUp before m_top and m_pump are made, and the test body is then not
        // run.
        ASSERT_TRUE(kvhost::pdmstore::LoadFixture((m_dir / "classes.json").string(), &error)) << error;
        m_top = Class("TOP", "Parts", 0, nullptr);
        // The count in the label is plain text set by hand here. The fixture has two objects in
        // PUMP, but nothing in this class works the number out.
        m_pump = Class("PUMP", "Pumps [2]", 2, m_top);
    }
    void TearDown() override {
        // Deletes in reverse order of creation, so an item goes before the parent it points to,
        // and before the host is reset. After a failed SetUp the list is empty and the loop does
        // nothing.
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) ZEV::OM::OM_delete_object(*it);
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }
    // Makes a class item as the navigator would hold it. The caller gets a plain pointer for use
    // within the test; m_made keeps the item for deletion in TearDown. A null parent makes a top
    // class, whose path is its id alone.
    MemberViewFolderClassificationItem* Class(const char* id, const char* name, int type, MemberViewItem* parent) {
        auto* item = MemberViewFolderClassificationItemFactory::Create(NULL_TAG);
        item->SetPathId(UString(id));
        item->SetDescriptiveName(UString(name));
        item->SetRuleType(1);
        item->SetClassificationType(type);
        item->SetIconFile("pump_icon.bmp");
        item->SetImageFile("pump_image.bmp");
        if (parent) item->SetParent(parent);
        m_made.push_back(item);
        return item;
    }
    // Takes the object at position n, counted from 0, among those the service lists for PUMP: 0 is
    // P-100 and 1 is P-200. A position outside the list throws from at().
    MemberViewClassificationItem* Object(int n) {
        auto objects = ZEV::DataManagement::Services::ServiceFactory::GetClassificationService()->GetObjectsOfClass(
            UString("PUMP"));
        auto* item = MemberViewClassificationItemFactory::Create(NULL_TAG);
        item->SetRuleType(1);
        item->SetClassificationObjectPtr(objects.at(static_cast<std::size_t>(n)));
        item->SetDescriptiveName(objects.at(static_cast<std::size_t>(n))->GetIdentifier());
        // The path id is that of the class, not of the object. The object's own part of the path,
        // as in TOP/PUMP/P-100, comes from its name.
        item->SetPathId(UString("PUMP"));
        item->SetParent(m_pump);
        m_made.push_back(item);
        return item;
    }
    // Uses EXPECT and not ASSERT because a method that returns a value cannot hold a fatal
    // assertion. After a failure the test still gets the record, as far as it was filled.
    static KRUNAV_index_values_t Values(MemberViewItem* item) {
        KRUNAV_index_values_t v;
        EXPECT_TRUE(KRUNAV_get_index_info_from_member_view_item(item, 1, false, v));
        return v;
    }
    template <typename Pairs>
    static auto Plain(const Pairs& pairs) {
        std::vector<std::pair<std::string, typename Pairs::value_type::second_type>> out;
        for (const auto& [name, value] : pairs) out.emplace_back(name.str(), value);
        return out;
    }
    static Texts PlainTexts(const KRUNAV_index_string_pairs_t& pairs) {
        Texts out;
        for (const auto& [name, value] : pairs) out.emplace_back(name.str(), value.str());
        return out;
    }
    fs::path m_dir;
    MemberViewFolderClassificationItem* m_top = nullptr;
    MemberViewFolderClassificationItem* m_pump = nullptr;
    // Owns what Class and Object made, in order of creation, parents before children.
    std::vector<ZEV::OM::Object*> m_made;
};

TEST_F(ClassificationIndexValuesTest, AClassGivesItsIdAndAStorageClassItsAttributeNamesAndIds) {
    const KRUNAV_index_values_t pump = Values(m_pump);
    EXPECT_EQ(2, pump.classType);
    EXPECT_EQ("PUMP", pump.cid.str());
    EXPECT_EQ("pump_icon.bmp", pump.iconName.str());
    EXPECT_EQ("pump_image.bmp", pump.imageFile.str());
    EXPECT_EQ("TOP/PUMP", pump.path.str());
    EXPECT_EQ("TOP", pump.parentPath.str());
    // Names trimmed, listed once ignoring case (Size and size), the description
    // standing in for a missing short name; every id listed.
    EXPECT_EQ((Texts{{"Size", ""}, {"Flow", ""}, {"Maker", ""}, {"Colour", ""}}), PlainTexts(pump.classNameStrings));
    // Ids are not merged the way names are: 1 and 4 share the name Size, yet both ids stand here,
    // five ids against four names.
    EXPECT_EQ((Texts{{"1", ""}, {"2", ""}, {"3", ""}, {"4", ""}, {"5", ""}}), PlainTexts(pump.classIdStrings));
    // A class that is no storage class lists no attributes.
    const KRUNAV_index_values_t machines = Values(Class("ABS", "Machines [0]", 1, m_top));
    EXPECT_EQ(1, machines.classType);
    EXPECT_TRUE(machines.classNameStrings.empty());
    EXPECT_TRUE(machines.classIdStrings.empty());
    // Without the classification service only the service's step is skipped.
    RTENV_set_kvmanager_active(false);
    ASSERT_EQ(nullptr, ZEV::DataManagement::Services::ServiceFactory::GetClassificationService());
    // The same item as before, read again without the service: its id is stored on the item and
    // survives, while the attribute names are gone. The next SetUp switches managed mode on again.
    const KRUNAV_index_values_t offline = Values(m_pump);
    EXPECT_EQ("PUMP", offline.cid.str());
    EXPECT_TRUE(offline.classNameStrings.empty());
}

TEST_F(ClassificationIndexValuesTest, AnObjectGivesItsValuesByTypeAndTheClassifiedPart) {
    MemberViewClassificationItem* object = Object(0);
    // The option has to be set before Refresh, which makes the classified item according to it.
    kvhost::settings::SetDefaultInt("KRU_Classification_Member_View_Option", 7);
    object->Refresh();   // makes the classified item in option 7
    ASSERT_TRUE(object->GetClassifiedItem());
    const KRUNAV_index_values_t v = Values(object);
    EXPECT_EQ(3, v.classType);
    EXPECT_EQ("Pump one", v.classifiedName.str());
    EXPECT_EQ(std::string(object->GetPaletteTitle()), v.classifiedType.str());
    EXPECT_EQ(object->GetClassifiedItem()->GetPartType(), v.fileType);
    EXPECT_EQ("A", v.itemRevisionId.str());
    // The path is put together from the fixture's item I1: item id P1, revision A, type Item and
    // name Pump one.
    EXPECT_EQ("@DX/P1/A/Item/Pump one", v.classifiedPathId.str());
    EXPECT_EQ("TOP/PUMP/P-100", v.path.str());
    EXPECT_EQ("TOP/PUMP", v.parentPath.str());
    // The name to search by joins the identifier and the part's name, while the name to display
    // keeps the identifier alone.
    EXPECT_EQ("P-100 Pump one", v.descriptiveName.str());
    EXPECT_EQ("P-100", v.descriptiveNameDisplay.str());
    // Values in ascending id order by value type; "size" after "Size" keeps the
    // first value, its id gets 0; an attribute without definition is left out.
    EXPECT_EQ((Ints{{"Size", 40}}), Plain(v.classNameInts));
    // Attribute 1 gives Size 40. Attribute 4 then finds the name size taken, so its 7 appears
    // nowhere and its id is listed with 0.
    EXPECT_EQ((Ints{{"1", 40}, {"4", 0}}), Plain(v.classIdInts));
    EXPECT_EQ((Doubles{{"Flow", 2.5}}), Plain(v.classNameDoubles));
    EXPECT_EQ((Doubles{{"2", 2.5}}), Plain(v.classIdDoubles));
    EXPECT_EQ((Texts{{"Maker", "ACME"}, {"Colour", "red"}}), PlainTexts(v.classNameStrings));
    EXPECT_EQ((Texts{{"3", "ACME"}, {"5", "red"}}), PlainTexts(v.classIdStrings));
}

TEST_F(ClassificationIndexValuesTest, AnObjectWithoutClassifiedPartIsAClassificationObject) {
    // P-200 has no classifies entry, so its own identifier fills the place of the part's name, and
    // the descriptive name has nothing to add after it.
    MemberViewClassificationItem* object = Object(1);
    const KRUNAV_index_values_t v = Values(object);
    EXPECT_EQ(3, v.classType);
    EXPECT_EQ("P-200", v.classifiedName.str());
    EXPECT_EQ("Classification Object", v.classifiedType.str());
    EXPECT_EQ("", v.classifiedPathId.str());
    EXPECT_EQ("P-200", v.descriptiveName.str());
    EXPECT_EQ("TOP/PUMP/P-200", v.path.str());
    EXPECT_TRUE(v.classNameInts.empty() && v.classNameDoubles.empty() && v.classNameStrings.empty());
}

}  // namespace
