/*
 * Turns what an index search matched into things the user sees: the tooltip text of a member item
 * and extra columns in the member view's table. For the columns, control starts in the last
 * function, which fetches titles for the query, hands them to the query object, replaces them with
 * the titles found on the shown items and then rebuilds the table. The tooltip is built
 * separately, from one item and the texts passed in with it. Both paths read an item's titles
 * through indexed getters, group by group.
 */
#include "search/ToolingUI_IndexSearchColumns.hxx"

#include "libraries/folder/ToolingUI_MemberViewFastenerAssemItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewCadenasItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVColumn.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/l10n.hxx>
#include <kvhost/search/client.hxx>
#include <kvhost/ui/memberview.hxx>

#include <algorithm>
#include <functional>
#include <string>

using ZEV::ToolingUI::MemberViewItem;

namespace {

std::string Heading(const char* key, const char* text) {
    return ZEV::System::L10N::Localize("ToolingUI_KRUNAVNavBase", key, text,
                                       (std::string("Reuse Library:Index Search->") + text).c_str())
        .str();
}

using Pairs = std::vector<std::pair<ZEV::UString, ZEV::UString>>;

// A count of zero or less gives an empty list, which lets the tooltip code drop the group together
// with its heading.
Pairs Group(int count, const std::function<ZEV::UString(int)>& title, const std::function<ZEV::UString(int)>& value) {
    Pairs out;
    for (int i = 0; i < count; ++i) out.emplace_back(title(i), value(i));
    return out;
}

// Comparison is exact, so Length and length both stay. The list is kept in insertion order because
// that order becomes the column order.
void AddOnce(std::vector<ZEV::UString>& list, const ZEV::UString& title) {
    if (std::find(list.begin(), list.end(), title) == list.end()) list.push_back(title);
}

// A column's type is this first value plus the index 0 to 3 of its title list, and the same range
// identifies the columns left by an earlier search. A further kind needs this range and the loop
// over the lists widened together.
constexpr int kSearchColumnFirst = 1000;
constexpr int kSearchColumnLast = 1003;

}  // namespace

void KRUNAV_add_matched_field_titles(MemberViewItem* item, const ZEV::UString& fileName, const ZEV::UString& itemId,
                                     const ZEV::UString& itemName, const ZEV::UString& itemDesc) {
    using namespace ZEV::ToolingUI;
    // The null test has to come first, as everything below calls methods on the item.
    if (!item || ZEV::OM::IsSubClass<MemberViewFastenerAssemItem>(item)) return;
    std::string t;
    const ZEV::UString name = item->GetDescriptiveName();
    if (!name.empty()) t = Heading("IndexSearchDescriptiveName", "Descriptive Name") + ":\n" + name.str() + "\n";
    if (!ZEV::OM::IsSubClass<MemberViewCadenasItem>(item)) {
        // Headings and values are paired by position, so both arrays must keep the same order and
        // the length of the loop bound.
        const std::pair<const char*, const char*> headings[] = {{"IndexSearchFileName", "File Name"},
                                                                {"IndexSearchFileItem Id", "Item Id"},
                                                                {"IndexSearchItemName", "Item Name"},
                                                                {"IndexSearchItemDesc", "Item Description"}};
        const ZEV::UString* values[] = {&fileName, &itemId, &itemName, &itemDesc};
        for (int i = 0; i < 4; ++i)
            if (!values[i]->empty())
                t += "\n" + Heading(headings[i].first, headings[i].second) + ":\n" + values[i]->str() + "\n";
    }
    // Group runs the lambdas before it returns, so capturing by reference holds. The order of the
    // groups must match groupHeadings below.
    const Pairs groups[] = {
        Group(item->GetNumPartAttrTitle(), [&](int i) { return item->GetNthPartAttrTitle(i); },
              [&](int i) { return item->GetNthPartAttrValue(i); }),
        Group(item->GetNumPartExpTitle(), [&](int i) { return item->GetNthPartExpTitle(i); },
              [&](int i) { return item->GetNthPartExpValue(i); }),
        Group(item->GetNumClassAttrNameTitle(), [&](int i) { return item->GetNthClassAttrNameTitle(i); },
              [&](int i) { return item->GetNthClassAttrNameValue(i); }),
        Group(item->GetNumClassAttrIdTitle(), [&](int i) { return item->GetNthClassAttrIdTitle(i); },
              [&](int i) { return item->GetNthClassAttrIdValue(i); }),
    };
    const std::pair<const char*, const char*> groupHeadings[] = {
        {"IndexSearchPartAttribute", "Part Attribute"},
        {"IndexSearchPartExpression", "Part Expression"},
        {"IndexSearchClassAttributeName", "Classification Attribute Name"},
        {"IndexSearchClassAttributeId", "Classification Attribute Id"}};
    // Values start in one column: titles are padded in characters, not bytes.
    std::size_t width = 0;
    // The width is taken over all four groups, so values line up across headings too. With the
    // titles Length (6) and Diameter (8) it becomes 8 + 8 = 16, giving 10 and 8 spaces of padding.
    // As width is at least the longest title plus 8, the unsigned subtraction below cannot wrap.
    for (const Pairs& g : groups)
        for (const auto& [title, value] : g) width = std::max(width, title.Length());
    width += 8;
    for (int i = 0; i < 4; ++i) {
        if (groups[i].empty()) continue;
        t += "\n" + Heading(groupHeadings[i].first, groupHeadings[i].second) + ":\n";
        for (const auto& [title, value] : groups[i])
            t += title.str() + std::string(width - title.Length(), ' ') + value.str() + "\n";
    }
    // The text is set even when it is empty, so an item with nothing to show ends up with an empty
    // tooltip text.
    item->SetToolTipText(ZEV::UString(std::move(t)));
}

void KRUNAV_update_titles_with_search_result(ZEV::ToolingUI::MemberViewApp* /*view*/,
                                             const std::vector<ZEV::OM::Object*>& items,
                                             std::vector<ZEV::UString>& attributeTitles,
                                             std::vector<ZEV::UString>& expressionTitles,
                                             std::vector<ZEV::UString>& classNameTitles,
                                             std::vector<ZEV::UString>& classIdTitles) {
    // Titles are gathered in locals and moved out at the end, so what the caller passed in does
    // not survive, even when items is empty.
    std::vector<ZEV::UString> a, e, n, d;
    for (ZEV::OM::Object* object : items) {
        // Objects of other classes are skipped, which is what makes the static_cast below valid.
        if (!ZEV::OM::IsSubClass<MemberViewItem>(object)) continue;
        auto* item = static_cast<MemberViewItem*>(object);
        for (int i = 0; i < item->GetNumPartAttrTitle(); ++i) AddOnce(a, item->GetNthPartAttrTitle(i));
        for (int i = 0; i < item->GetNumPartExpTitle(); ++i) AddOnce(e, item->GetNthPartExpTitle(i));
        for (int i = 0; i < item->GetNumClassAttrNameTitle(); ++i) AddOnce(n, item->GetNthClassAttrNameTitle(i));
        for (int i = 0; i < item->GetNumClassAttrIdTitle(); ++i) AddOnce(d, item->GetNthClassAttrIdTitle(i));
    }
    attributeTitles = std::move(a);
    expressionTitles = std::move(e);
    classNameTitles = std::move(n);
    classIdTitles = std::move(d);
}

void ToolingUI_set_columns_for_index_search(ZEV::ToolingUI::MemberViewApp* view,
                                            std::vector<ZEV::UString> attributeTitles,
                                            std::vector<ZEV::UString> expressionTitles,
                                            std::vector<ZEV::UString> classNameTitles,
                                            std::vector<ZEV::UString> classIdTitles) {
    using ZEV::ToolingUI::MemberViewWidget;
    // The pointer is checked before Widget() is called on it. Without a view or a widget the call
    // changes nothing.
    MemberViewWidget* widget = view && ZEV::OM::OM_valid_pointer(view) ? view->Widget() : nullptr;
    if (!widget) return;
    // Columns with a type outside 1000 to 1003 are carried over in their present order, and the
    // new ones are appended after them.
    std::vector<MemberViewWidget::Column> columns;
    for (const MemberViewWidget::Column& c : widget->Columns())
        if (c.type < kSearchColumnFirst || c.type > kSearchColumnLast) columns.push_back(c);
    // The position of a list gives the kind, and the suffix keeps equal titles of different kinds
    // apart: an expression titled Length sits in list 1, so it gets type 1001 and the title
    // "Length (e)".
    const std::pair<const std::vector<ZEV::UString>*, const char*> lists[] = {
        {&attributeTitles, " (a)"}, {&expressionTitles, " (e)"}, {&classNameTitles, " (aname)"}, {&classIdTitles, " (aid)"}};
    // Columns are the table's look, not the model's: their objects stay out of undo.
    const kvhost::om::OutsideUndo outside;
    for (int kind = 0; kind < 4; ++kind)
        for (const ZEV::UString& title : *lists[kind].first) {
            // The column object only carries the settings: they are read back into a table entry
            // and the object is deleted in the same pass, so one is created and released per
            // title.
            ZEV::ToolingUI::KRUNAVColumn* column = ZEV::ToolingUI::KRUNAVColumnFactory::object();
            column->set_type(kSearchColumnFirst + kind);
            column->set_width(60);
            column->set_can_be_first(false);
            column->set_sortable(true);
            column->set_title((title.str() + lists[kind].second).c_str());
            column->set_shown(true);
            columns.push_back({column->ask_type(), column->ask_title(), column->ask_width(), column->ask_can_be_first(),
                               column->ask_sortable(), column->ask_shown()});
            ZEV::OM::OM_delete_object(column);
        }
    // This is reached with four empty lists too, and then it just takes away the columns of the
    // earlier search.
    widget->SetColumns(std::move(columns));
}

void KRUNAV_show_hide_column_for_combined_index_search(ZEV::ToolingUI::MemberViewApp* view,
                                                       std::vector<MemberViewItem*>* items) {
    using ZEV::ToolingUI::IndexSearchService;
    // Exists() is asked before GetInstance() is used, and the first item is tested because its
    // flag is read next. Each early return leaves the present columns as they are.
    if (!IndexSearchService::Exists() || !items || items->empty() || !items->front()) return;
    // The flag of the first item stands for the whole list; the others are not looked at.
    if (items->front()->GetMemberViewItemFlag() == 0) return;
    ZEV::ToolingUI::IndexSearchQuery* query = IndexSearchService::GetInstance()->GetQueryInterface();
    if (!query || STR_compare_i(query->GetDefaultField().c_str(), "all") != 0) return;
    std::vector<ZEV::UString> a, e, n, d;
    Tooling_Search_get_attribute_expression_titles_for_search(query->GetDefaultField(), query->GetSearchString(), a, e,
                                                              n, d);
    // The query has to receive these titles now, because the next step overwrites all four lists
    // with the titles of the shown items.
    query->UpdateSearchItemsTitles(a, e, n, d);
    // A vector of derived pointers does not convert to a vector of base pointers, so the pointers
    // are copied; the items themselves are not.
    const std::vector<ZEV::OM::Object*> shown(items->begin(), items->end());
    KRUNAV_update_titles_with_search_result(view, shown, a, e, n, d);
    ToolingUI_set_columns_for_index_search(view, a, e, n, d);
}
