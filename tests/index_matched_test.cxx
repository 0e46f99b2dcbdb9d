// Where an index search matched: the tooltip of an item made from a hit, the titles
// a search text names, and the member-view columns of a search over every field.
#include "libraries/folder/ToolingUI_MemberViewFastenerAssemItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewCadenasItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "search/ToolingUI_IndexSearchColumns.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include "support/reset.hxx"

#include <kvhost/search/client.hxx>
#include <kvhost/ui/memberview.hxx>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ZEV::ToolingUI::IndexSearchService;
using ZEV::ToolingUI::MemberViewItem;
using Titles = std::vector<ZEV::UString>;

namespace {

// Host and system state outlive a test, so they are reset before and after each one. With the
// server address "off" nothing is searched; titles come from items and search texts.
class IndexMatchedTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        kvhost::search::SetServerAddress("off");
    }
    void TearDown() override {
        m_widget.reset();
        kvtest::ResetHostAndSystem();
    }
    // Title i goes to slot i, counted from 0. Attributes get the values v0, v1 and so on and
    // expressions get 10; class attribute names and ids get a title only, which is enough here
    // because columns are made from titles.
    static void Titled(MemberViewItem* item, const Titles& attributes, const Titles& expressions = {},
                       const Titles& names = {}, const Titles& ids = {}) {
        for (std::size_t i = 0; i < attributes.size(); ++i) {
            item->SetNthPartAttrTitle(static_cast<int>(i), attributes[i]);
            item->SetNthPartAttrValue(static_cast<int>(i), "v" + std::to_string(i));
        }
        for (std::size_t i = 0; i < expressions.size(); ++i) {
            item->SetNthPartExpTitle(static_cast<int>(i), expressions[i]);
            item->SetNthPartExpValue(static_cast<int>(i), "10");
        }
        for (std::size_t i = 0; i < names.size(); ++i) item->SetNthClassAttrNameTitle(static_cast<int>(i), names[i]);
        for (std::size_t i = 0; i < ids.size(); ++i) item->SetNthClassAttrIdTitle(static_cast<int>(i), ids[i]);
    }
    ZEV::ToolingUI::MemberViewApp* View() {
        auto* view = ZEV::ToolingUI::MemberViewAppFactory::Create(nullptr);
        m_widget.reset(kvhost::memberview::CreateWidget(view));
        return view;
    }
    std::unique_ptr<ZEV::ToolingUI::MemberViewWidget> m_widget;
};

TEST_F(IndexMatchedTest, TheTooltipListsWhereTheSearchMatchedInAlignedColumns) {
    MemberViewItem* item = ZEV::ToolingUI::MemberViewContainerItemFactory::Create(NULL_TAG);
    item->SetDescriptiveName("Hex bolt");
    item->SetNthPartAttrTitle(0, "Material");
    item->SetNthPartAttrValue(0, "Steel");
    item->SetNthPartAttrTitle(1, "Größe");   // 5 characters, 7 bytes
    item->SetNthPartAttrValue(1, "M6");
    item->SetNthPartExpTitle(0, "Length");
    item->SetNthPartExpValue(0, "10");
    // The empty text leaves no block at all, not even a heading, between Item Id and Item
    // Description.
    KRUNAV_add_matched_field_titles(item, "hex_bolt", "I-12", "", "Bolt M6");
    // Values start eight places after the longest title of both blocks. Material has 8 characters,
    // so they start at 16: Größe is padded by 11 and Length by 10. Counting bytes would shift M6
    // by two places, and a width per block would put the 10 at 14.
    EXPECT_EQ("Descriptive Name:\nHex bolt\n"
              "\nFile Name:\nhex_bolt\n"
              "\nItem Id:\nI-12\n"
              "\nItem Description:\nBolt M6\n"
              "\nPart Attribute:\n"
              "Material        Steel\n"
              "Größe           M6\n"
              "\nPart Expression:\n"
              "Length          10\n",
              item->GetToolTipText().str());

    // A catalog part shows no file or item blocks; a fastener configuration keeps its tooltip.
    auto* cadenas = ZEV::ToolingUI::MemberViewCadenasItemFactory::Create(NULL_TAG);
    cadenas->SetDescriptiveName("Screw");
    cadenas->SetNthClassAttrIdTitle(0, "7");
    cadenas->SetNthClassAttrIdValue(0, "x");
    KRUNAV_add_matched_field_titles(cadenas, "screw", "I-1", "n", "d");
    // The width follows this item's own longest title: "7" is one character, so x stands at 1 + 8
    // = 9.
    EXPECT_EQ("Descriptive Name:\nScrew\n\nClassification Attribute Id:\n7        x\n", cadenas->GetToolTipText().str());
    auto* fastener = ZEV::ToolingUI::MemberViewFastenerAssemItemFactory::Create(NULL_TAG);
    fastener->SetToolTipText("as it was");
    KRUNAV_add_matched_field_titles(fastener, "f", "", "", "");
    EXPECT_EQ("as it was", fastener->GetToolTipText().str());
}

TEST_F(IndexMatchedTest, TitlesASearchTextNames) {
    // The field decides where a word without a prefix goes: under "all" steel lands in all four
    // lists, under "exp" only in the expressions, under "name" in none. A prefixed word goes by
    // its prefix whatever the field, and descriptiveName:bolt adds nothing.
    struct Case {
        const char* field;
        const char* text;
        Titles attributes, expressions, names, ids;
    } cases[] = {
        {"all", "attr:Material AND (exp:len OR aname:\"Wall thickness\") !aid:17",
         {"Material"}, {"len"}, {"Wall thickness"}, {"17"}},
        {"all", "solrAttrString_finish:matt solrExpDouble_d:[1 TO 2] classAttrIdInt_9:3 classAttrNameString_w:*",
         {"finish"}, {"d"}, {"w"}, {"9"}},
        {"all", "steel AND descriptiveName:bolt", {"steel"}, {"steel"}, {"steel"}, {"steel"}},
        {"exp", "length attr:a attr:a", {"a"}, {"length"}, {}, {}},
        {"name", "steel", {}, {}, {}, {}},
    };
    // Operators, brackets and the leading ! never become titles, and a quoted title stays whole.
    // Of solrAttrString_finish:matt only finish is taken, not the value. A title named twice, like
    // attr:a, is listed once.
    for (const Case& c : cases) {
        // The last case expects no attributes, so the call must clear what the list held before.
        Titles a{"stale"}, e, n, i;
        Tooling_Search_get_attribute_expression_titles_for_search(c.field, c.text, a, e, n, i);
        EXPECT_EQ(c.attributes, a) << c.text;
        EXPECT_EQ(c.expressions, e) << c.text;
        EXPECT_EQ(c.names, n) << c.text;
        EXPECT_EQ(c.ids, i) << c.text;
    }
}

TEST_F(IndexMatchedTest, ACombinedSearchGivesTheShownItemsTitlesTheirColumns) {
    ZEV::ToolingUI::MemberViewApp* view = View();
    std::vector<MemberViewItem*> items;
    for (int k = 0; k < 2; ++k) {
        items.push_back(ZEV::ToolingUI::MemberViewContainerItemFactory::Create(NULL_TAG));
        items.back()->SetMemberViewItemFlag(1);
    }
    Titled(items[0], {"Material", "Count"}, {"d"}, {"Wall"});
    Titled(items[1], {"material", "Material"}, {}, {}, {"17"});
    const ZEV::ToolingUI::MemberViewWidget::Column other{5, "Other", 80, true, false, true};
    // The three switches are first, sortable and shown. Id 1000 belongs to attribute columns, so
    // "Old (a)" stands for an earlier search; id 5 is not a search column and must survive.
    m_widget->SetColumns({other, {1000, "Old (a)", 60, false, true, true}});

    // Nothing before the search service is there (asking makes none), nor for a
    // search over one field, nor for items not made from the index.
    KRUNAV_show_hide_column_for_combined_index_search(view, &items);
    // This has to be asked before GetInstance, which makes the service.
    EXPECT_FALSE(IndexSearchService::Exists());
    ZEV::ToolingUI::IndexSearchQuery* query = IndexSearchService::GetInstance()->GetQueryInterface();
    query->SetDefaultField("name");
    KRUNAV_show_hide_column_for_combined_index_search(view, &items);
    EXPECT_EQ(2u, m_widget->Columns().size());
    query->SetDefaultField("ALL");
    // Only the first item loses its flag; the second keeps 1, and still no column changes.
    items[0]->SetMemberViewItemFlag(0);
    KRUNAV_show_hide_column_for_combined_index_search(view, &items);
    EXPECT_EQ(2u, m_widget->Columns().size());

    items[0]->SetMemberViewItemFlag(1);
    query->SetSearchString("steel");
    // Columns come from the titles the items hold, not from the word steel. Each kind has one id
    // and suffix, such as 1000 and (a) for attributes. Material is on both items but gets one
    // column, and the field counts as "all" although it was set in capitals.
    KRUNAV_show_hide_column_for_combined_index_search(view, &items);
    // The earlier search's column goes; titles differing in case are columns apart.
    EXPECT_EQ("5\tOther\t80\tfirst\tshown\n"
              "1000\tMaterial (a)\t60\tsortable\tshown\n"
              "1000\tCount (a)\t60\tsortable\tshown\n"
              "1000\tmaterial (a)\t60\tsortable\tshown\n"
              "1001\td (e)\t60\tsortable\tshown\n"
              "1002\tWall (aname)\t60\tsortable\tshown\n"
              "1003\t17 (aid)\t60\tsortable\tshown\n",
              m_widget->PrintColumns());
}

}  // namespace
