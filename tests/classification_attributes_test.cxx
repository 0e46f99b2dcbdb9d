// Classification attributes as text and back: server dates in the attribute date
// formats, numbers and key lists of values as shown, the key of a shown value,
// property values for a paste, tooltips, the display pattern of the member names,
// distinct values for the search dialog, the separator preference and the rows
// hidden per application. The definitions come from the server's store.
#include "support/files.hxx"
#include "support/reset.hxx"

#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "libraries/managed/Tooling_KRUNAVClassificationUtils.hxx"

#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/model/pdmstore.hxx>
#include <kvhost/reuse/krucore.hxx>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ZEV::UString;
using Utils = ZEV::Tooling::KRUNAVClassificationUtils;
using namespace ZEV::Classification;

// One class and one object feed the whole suite, so a changed value here shifts expectations in
// several tests. Attributes 1 and 3 both hold "007", which leaves the format as the reason they
// display differently. Attribute 6 is declared with three values but the object has none for it.
// Key list ids are text: "-4" is attribute 4 negated, while "50", "51" and "-60" are named by the
// detail fields.
constexpr const char* kFixture = R"({
  "classes": [{"id": "C", "name": "C", "type": 2, "parent": "", "attributes": [1, 2, 3, 4, 5, 6, 7]}],
  "attributes": [
    {"id": 1, "shortName": "Len", "annotation": "L", "description": "Length",
     "metric": {"unit": "mm", "default": "10", "format": 2}, "inch": {"unit": "in", "default": "0.4", "format": 3}},
    {"id": 2, "metric": {"format": 3}},
    {"id": 3, "metric": {"format": 1}},
    {"id": 4, "metric": {"format": 0, "detail": 50}, "inch": {"format": 0, "detail": 51}},
    {"id": 5, "metric": {"format": 0, "detail": -60}},
    {"id": 6, "values": 3, "metric": {"format": 1}},
    {"id": 7, "metric": {"format": 4, "detail": 4}}
  ],
  "keyLovs": [
    {"id": "-4", "mode": 0, "entries": [{"key": "K1", "value": "Own list"}]},
    {"id": "50", "mode": 0, "entries": [{"key": "#>", "value": ""}, {"key": "S", "value": "Steel"},
                                        {"key": "#<", "value": ""}, {"key": "K1", "value": "Metric list"}]},
    {"id": "51", "mode": 1, "entries": [{"key": "B", "value": "Brass"}]},
    {"id": "-60", "mode": 0, "entries": [{"key": "X", "value": "Ten"}]}
  ],
  "objects": [{"identifier": "O", "class": "C", "values": {"1": "007", "2": "000.5", "3": "007", "4": "K1",
              "5": "X", "7": "2020-01-05 10:20:30"}}],
  "preferences": [{"id": 103, "values": ["-"]}]
})";

// Every test gets a newly loaded store, so a test may change m_object or the settings without
// affecting the next one.
class ClassificationAttributesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        // Has to come before the load: the reset also drops loaded preferences, as the separator
        // test at the end relies on.
        kvtest::ResetHostAndSystem();
        RTENV_set_kvmanager_active(true);
        m_dir = kvtest::MakeScratchDir("classification_attributes");
        kvtest::WriteFile(m_dir / "fixture.json", kFixture);
        std::string error;
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, so a
        // fixture that does not load is reported with its error text instead of failing later on a
        // missing object.
        ASSERT_TRUE(kvhost::pdmstore::LoadFixture((m_dir / "fixture.json").string(), &error)) << error;
        m_service = ZEV::DataManagement::Services::ServiceFactory::GetClassificationService();
        ASSERT_NE(nullptr, m_service);
        m_object = m_service->GetObjectsOfClass(UString("C")).at(0);
    }
    // Also runs after a failed SetUp. Members are destroyed only after TearDown, so m_object is
    // still held while the reset runs.
    void TearDown() override {
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }
    // Shows an attribute of m_object as text. Null comes back as "(null)", which keeps "no value"
    // apart from an empty text. The characters are copied before the returned buffer is released
    // with SM_free, so callers have nothing to free.
    std::string Shown(int attribute) {
        char* text = KRUNAV_GetICOAttrValueById(m_object, attribute);
        const std::string out = text ? text : "(null)";
        SM_free(text);
        return out;
    }
    std::filesystem::path m_dir;
    // Obtained from the factory and not deleted here.
    ZEV::DataManagement::Services::IClassificationService* m_service = nullptr;
    ObjectPtr m_object;
};

// The day is padded to two digits and the month name is matched in any case. Some formats share a
// result, such as 0 with 9 and 4 with 6. Formats 11 and 12 put the month first: 5-Nov-2020 becomes
// 11/05/20.
TEST_F(ClassificationAttributesTest, ServerDatesInEveryDateFormat) {
    struct Case {
        int format;
        const char* input;
        const char* expected;   // the output starts as "keep"
    } cases[] = {
        {0, "5-Jan-2020", "20200105"},  {9, "5-Jan-2020", "20200105"},   {1, "12-dec-2021", "211212"},
        {8, "12-Dec-2021", "211212"},   {2, "5-Jan-2020", "05012020"},   {3, "5-Jan-2020", "050120"},
        {4, "5-Jan-2020", "05.01.2020"}, {6, "5-JAN-2020", "05.01.2020"}, {5, "5-Jan-2020", "05.01.20"},
        {7, "5-Oct-2020", "05.10.20"},  {11, "5-Jan-2020", "01/05/20"},  {12, "5-Nov-2020", "11/05/20"},
        {13, "5-Jan-2020", "5-Jan-2020"},
        // Left as they were: format 10 and unknown ones, and every other shape.
        {10, "5-Jan-2020", "keep"}, {99, "5-Jan-2020", "keep"}, {4, "5-Ja-2020", "keep"}, {4, "5-Jan-20", "keep"},
        {4, "5-Foo-2020", "keep"}, {4, "123-Jan-2020", "keep"}, {4, "5-Jan-2020-1", "keep"}, {4, "", "keep"},
    };
    for (const Case& c : cases) {
        // Set afresh for each case: a "keep" that survives proves the output was left alone, not
        // cleared or carried over from the case before.
        UString out("keep");
        KRUNAV_convert_date_string_to_DX(c.format, UString(c.input), out);
        EXPECT_EQ(c.expected, out.str()) << c.format << " " << c.input;
    }
}

TEST_F(ClassificationAttributesTest, FormatsToTypes) {
    // Formats -1 to 3 give the format plus one, but 4 and -7 give 1, so the mapping cannot be
    // replaced by a plain addition.
    const std::pair<int, int> cases[] = {{-1, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 1}, {-7, 1}};
    for (const auto& [format, type] : cases) EXPECT_EQ(type, KRUNAV_convert_format_to_type(format)) << format;
}

TEST_F(ClassificationAttributesTest, NumbersLoseLeadingZerosAndKeyListsShowTheirValues) {
    EXPECT_EQ("7", Shown(1));     // integer
    EXPECT_EQ("0.5", Shown(2));   // real: the zero before '.' stays
    EXPECT_EQ("007", Shown(3));   // a string keeps its zeros
    // A metric detail of 0 or more stands for the attribute's own list (the negated
    // id), not the one the detail names: kept as the server's clients do.
    EXPECT_EQ("Own list", Shown(4));
    EXPECT_EQ("Ten", Shown(5));            // a negative detail names the list itself
    EXPECT_EQ("(null)", Shown(6));         // no value
    EXPECT_EQ("(null)", Shown(4242));      // no definition
    // Called directly because Shown passes m_object and would turn the null into text.
    EXPECT_EQ(nullptr, KRUNAV_GetICOAttrValueById(nullptr, 1));

    // Shown reads the same object, so the changed values take effect at once. Of "000" one zero
    // has to remain, otherwise the number would show as empty. The unknown key "Y" gives null, not
    // the raw key.
    m_object->values[1] = UString("000");
    m_object->values[5] = UString("Y");   // no such key
    EXPECT_EQ("0", Shown(1));
    EXPECT_EQ("(null)", Shown(5));
}

// Unit base 1 reads list 50 and unit base 2 reads list 51, following the metric and inch details
// of attribute 4. In mode 0 the whole "key value" text has to match, so "S Steel" gives "S" while
// "Steel" alone finds nothing.
TEST_F(ClassificationAttributesTest, AShownKeyListValueBecomesItsKeyInTheListOfTheUnitBase) {
    auto attribute = m_service->GetAttribute(4);
    struct Case {
        int unitBase;
        const char* shown;
        const char* expected;
    } cases[] = {
        {1, "S Steel", "S"}, {1, "K1 Metric list", "K1"}, {1, "Steel", "Steel"},   // mode 0 shows key and value
        {1, "#> ", "#> "},                                                         // markers are no entries
        {2, "Brass", "B"},  {2, "B Brass", "B Brass"},                            // mode 1 shows the value alone
        {1, "Nothing", "Nothing"},
    };
    for (const Case& c : cases) {
        // The value is both input and output: a match replaces it with the key, and without a
        // match it stays as it was.
        UString value(c.shown);
        Utils::GetKeyLovAttributeValue(attribute, c.unitBase, value);
        EXPECT_EQ(c.expected, value.str()) << c.unitBase << " " << c.shown;
    }
    // The two directions read different lists: K1 is shown as "Own list", which the
    // reverse look-up (in list 50) does not know.
    UString back(Shown(4));
    // Shown took K1 from list -4, whereas this call compares with "K1 Metric list" from list 50,
    // so the text comes back unchanged.
    Utils::GetKeyLovAttributeValue(attribute, 1, back);
    EXPECT_EQ("Own list", back.str());
}

TEST_F(ClassificationAttributesTest, PropertyValuesOfListsDatesAndKeys) {
    // Reduces the properties to their display strings, so each comparison checks their number and
    // order as well as their texts.
    auto texts = [](const PropertyList& list) {
        std::vector<std::string> out;
        for (const auto& p : list) out.push_back(p->GetDisplayString().str());
        return out;
    };
    // A list of three values from two: the last one empty.
    EXPECT_EQ((std::vector<std::string>{"a", "b", ""}),
              texts(Utils::GetICOPropertiesValues(m_service->GetAttribute(6), m_service, UString("[a, b]"), 1, 1, 6,
                                                  m_object)));
    // Without the square brackets the comma is ordinary text: one property results, and nothing is
    // padded to three.
    EXPECT_EQ((std::vector<std::string>{"a, b"}),
              texts(Utils::GetICOPropertiesValues(m_service->GetAttribute(6), m_service, UString("a, b"), 1, 1, 6,
                                                  m_object)));
    // A date keeps the time of the object's value; without object it is converted in place.
    EXPECT_EQ((std::vector<std::string>{"05.01.2020 10:20:30"}),
              texts(Utils::GetICOPropertiesValues(m_service->GetAttribute(7), m_service, UString("5-Jan-2020"), 4, 1,
                                                  7, m_object)));
    // A text that is not in day-month-year form with a month name still yields one property, but
    // an empty one, without the object's time.
    EXPECT_EQ((std::vector<std::string>{""}),
              texts(Utils::GetICOPropertiesValues(m_service->GetAttribute(7), m_service, UString("2020/1/5"), 4, 1, 7,
                                                  m_object)));
    EXPECT_EQ((std::vector<std::string>{"05.01.2020"}),
              texts(Utils::GetICOPropertiesValues(m_service->GetAttribute(7), m_service, UString("5-Jan-2020"), 4, 1,
                                                  7, nullptr)));
    // The outer blanks have to go before the look-up, since only "S Steel" matches the entry in
    // list 50 and gives the key S.
    EXPECT_EQ((std::vector<std::string>{"S"}),
              texts(Utils::GetICOPropertiesValues(m_service->GetAttribute(4), m_service, UString(" S Steel "), 0, 1, 4,
                                                  m_object)));
    // A null attribute yields no property at all, unlike the unreadable date above, which yields
    // one empty property.
    EXPECT_TRUE(Utils::GetICOPropertiesValues(nullptr, m_service, UString("x"), 1, 1, 1, m_object).empty());
}

// The second argument picks the text: 0 describes the attribute, 1 gives its type and search
// operators, and 2 gives nothing. The third picks the unit base, so attribute 1 reads mm and 10
// for metric but in and 0.4 for inch.
TEST_F(ClassificationAttributesTest, TooltipsOfAnAttribute) {
    auto attribute = m_service->GetAttribute(1);
    EXPECT_EQ("Short Name:    Len\nAnnotation:    L\nDescription:   Length\nUnit Name:     mm\nDefault Value: 10\n",
              Utils::GenerateAttributeDescription(attribute, 0, 1).str());
    EXPECT_EQ("Short Name:    Len\nAnnotation:    L\nDescription:   Length\nUnit Name:     in\nDefault Value: 0.4\n",
              Utils::GenerateAttributeDescription(attribute, 0, 2).str());
    EXPECT_EQ("Type: Number (Interger)\nValid Operators are >, =, <, >=, <=, !=, -",
              Utils::GenerateAttributeDescription(attribute, 1, 1).str());
    // The same attribute is an integer in metric (format 2) and a real in inch (format 3), so the
    // type has to be taken from the requested unit base.
    EXPECT_EQ("Type: Number (Real)\nValid Operators are >, =, <, >=, <=, !=, -",
              Utils::GenerateAttributeDescription(attribute, 1, 2).str());
    EXPECT_EQ("Type: String\nValid Operators are &&, |, ~, !~, \"\"",
              Utils::GenerateAttributeDescription(m_service->GetAttribute(3), 1, 1).str());
    // Key lists and dates have no operator line, and their text ends with a line break, which the
    // number and string texts do not.
    EXPECT_EQ("Type: Key LOV\n", Utils::GenerateAttributeDescription(m_service->GetAttribute(4), 1, 1).str());
    EXPECT_EQ("Type: Date\n", Utils::GenerateAttributeDescription(m_service->GetAttribute(7), 1, 1).str());
    EXPECT_EQ("", Utils::GenerateAttributeDescription(attribute, 2, 1).str());
    EXPECT_EQ("", Utils::GenerateAttributeDescription(nullptr, 0, 1).str());
}

TEST_F(ClassificationAttributesTest, TheDisplayPatternFillsAGrowingTextAndKeepsWhatIsNoPlaceholder) {
    using ZEV::ToolingUI::KRUNAV__classification_display_text;
    // The pattern is read from the settings, so it is stored before each call.
    auto with = [&](const std::string& pattern) {
        kvhost::settings::SetDefaultString("KRU_Classification_Attributes_Display", pattern);
        return KRUNAV__classification_display_text("O", m_object);
    };
    // Both placeholder forms take an attribute id and insert the value as shown, hence 7 for <1>
    // but 007 for {3}. The filled pattern follows the name on a new line after one blank.
    EXPECT_EQ("O\n Length 7 007", with("Length <1> {3}"));
    EXPECT_EQ("O\n 7 / 007", with("<1> / {3}"));
    // The literal word "Only" is dropped too: fixed text appears only when at least one
    // placeholder found a value.
    EXPECT_EQ("O", with("Only <6>"));                    // no value anywhere: the name alone
    EXPECT_EQ("O\n 7 <abc> {} <x1>", with("<1> <abc> {} <x1>"));   // not numbers: kept as written
    EXPECT_EQ("O", with(""));
    // A value far longer than any fixed buffer of the pattern.
    m_object->values[3] = UString(std::string(10000, 'v'));
    EXPECT_EQ("O\n [" + std::string(10000, 'v') + "]", with("[{3}]"));
    // Long literal text in the pattern has to survive in full as well, not just a long value.
    EXPECT_EQ("O\n " + std::string(7000, '-') + "7", with(std::string(7000, '-') + "<1>"));
}

TEST_F(ClassificationAttributesTest, DistinctValuesAreAskedInOneCallAndShortListsCountAsAbsent) {
    auto* cache = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance();
    ASSERT_NE(nullptr, cache);
    // The counter is compared with its earlier reading, so calls made before this point do not
    // matter.
    const int before = kvhost::pdmstore::Calls("distinct");
    // Three attribute ids are passed, but the lists after them hold one entry each, so the second
    // and third attributes have no counterpart there. Results still come back for all three, in
    // the order of the ids.
    const auto found = Utils::FindClassificationAttributesValueList({}, UString("C"), {1, 3, 6}, {3}, {0},
                                                                    {UString("k1")}, 2);
    EXPECT_EQ(before + 1, kvhost::pdmstore::Calls("distinct"));
    // Fatal on purpose, because the lines below index the result.
    ASSERT_EQ(3u, found.size());
    EXPECT_EQ(1, found[0].first);
    EXPECT_EQ((std::vector<UString>{UString("007")}), found[0].second);
    EXPECT_EQ(3, found[1].first);
    EXPECT_EQ((std::vector<UString>{UString("007")}), found[1].second);   // no format entries: as written
    // Attribute 6 has no value on the object, yet it keeps its place in the result with an empty
    // list.
    EXPECT_TRUE(found[2].second.empty());
    // The search also leaves its values in the shared cache under the key passed in.
    EXPECT_EQ((std::vector<UString>{UString("007")}), cache->GetAttributeValueList(UString("k1")));
}

TEST_F(ClassificationAttributesTest, SeparatorAndRowsHiddenPerApplication) {
    EXPECT_EQ("-", Utils::GetSepratorBetweenItemAndRevision().str());
    // Before an application is set, none of these rows is hidden.
    for (int id : {56360, 56361, 56362, 56336}) EXPECT_FALSE(Utils::IsMenuHiddenInCurrentApp(id)) << id;
    ASSERT_TRUE(kvhost::session::SetApplication("APP_KELVARO"));
    for (int id : {56360, 56361, 56362}) EXPECT_TRUE(Utils::IsMenuHiddenInCurrentApp(id)) << id;
    // Row 56336 stays visible in the same application, so the hiding applies to particular ids and
    // not to the whole menu.
    EXPECT_FALSE(Utils::IsMenuHiddenInCurrentApp(56336));
    // Drops the preference loaded from the fixture, so the separator changes from "-" to the
    // fallback "/".
    kvtest::ResetHostAndSystem();
    EXPECT_EQ("/", Utils::GetSepratorBetweenItemAndRevision().str());   // no such preference
}

}  // namespace
