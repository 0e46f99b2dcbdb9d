// Where an index search matched: the tooltip of a member item made from a hit, and
// the member-view columns of the attributes, expressions and classification
// attributes a search over every field matched.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

#include <vector>

namespace ZEV::ToolingUI {
class MemberViewApp;
class MemberViewItem;
}  // namespace ZEV::ToolingUI

// The item's tooltip: its descriptive name, the hit's file name, item id, name and
// description, and its matched part attributes, expressions and classification
// attributes, each under its heading (logged for undo). A fastener assembly item
// keeps its tooltip; a catalog item shows no file or item blocks.
void KRUNAV_add_matched_field_titles(ZEV::ToolingUI::MemberViewItem* item, const ZEV::UString& fileName,
                                     const ZEV::UString& itemId, const ZEV::UString& itemName,
                                     const ZEV::UString& itemDesc);
// Replaces the four lists by the titles of the shown items: each group without
// repeats (exact comparison), in the order of first appearance.
void KRUNAV_update_titles_with_search_result(ZEV::ToolingUI::MemberViewApp* view,
                                             const std::vector<ZEV::OM::Object*>& items,
                                             std::vector<ZEV::UString>& attributeTitles,
                                             std::vector<ZEV::UString>& expressionTitles,
                                             std::vector<ZEV::UString>& classNameTitles,
                                             std::vector<ZEV::UString>& classIdTitles);
// One column per title (kinds 1000 attributes, 1001 expressions, 1002 classification
// names, 1003 classification ids; width 60, sortable, shown, never first) in the
// member view's table, in place of the columns of an earlier search.
void ToolingUI_set_columns_for_index_search(ZEV::ToolingUI::MemberViewApp* view,
                                            std::vector<ZEV::UString> attributeTitles,
                                            std::vector<ZEV::UString> expressionTitles,
                                            std::vector<ZEV::UString> classNameTitles,
                                            std::vector<ZEV::UString> classIdTitles);
// After a search over every field ("all") whose shown items come from the index:
// the columns of the titles the shown items hold.
void KRUNAV_show_hide_column_for_combined_index_search(ZEV::ToolingUI::MemberViewApp* view,
                                                       std::vector<ZEV::ToolingUI::MemberViewItem*>* items);
