// The functions the host's search dialog turns what the user types into a search
// text with: bare words over many fields, criteria texts and saved-search phrases,
// field names, the filters of displayed and indexed libraries and types, unit
// filters, and two helpers of the update documents. Every name the system puts into
// a query is escaped, so that it stays one value.
#pragma once
#include <kvhost/core/ustring.hxx>

#include <vector>

namespace ZEV::ToolingUI {
class KRUNAVNavBase;
}

ZEV::UString Tooling_Search_update_search_string_for_attribute_expression_search(const ZEV::UString& text,
                                                                                 const ZEV::UString& field);
ZEV::UString Tooling_Search_ask_search_criteria(const ZEV::UString& text, const ZEV::UString& field);
ZEV::UString Tooling_Search_update_search_phrase_for_favorite(const ZEV::UString& phrase);
ZEV::UString Tooling_Search_update_string_for_search_string(const ZEV::UString& text);
ZEV::UString Tooling_Search_update_search_phrase_for_tooling(const char* phrase);
ZEV::UString Tooling_Search_add_unit_filter_to_phrase(const ZEV::UString& phrase, const std::vector<ZEV::UString>& names,
                                                      const std::vector<int>& units);
ZEV::UString KRUNAV_update_search_word_with_units(const ZEV::UString& word);
ZEV::UString KRUNAV_update_string_for_post(const ZEV::UString& text);
// *filter is null or host-allocated on entry; it keeps its value when no clause
// applies, and each string it replaces is freed.
void KRUNAV_get_current_index_filter(ZEV::ToolingUI::KRUNAVNavBase* navigator,
                                     const std::vector<ZEV::UString>& libraries,
                                     const std::vector<ZEV::UString>& folders, bool libraryFilter, bool typeFilter,
                                     char** filter);
void KRUNAV_get_current_indexed_info(ZEV::ToolingUI::KRUNAVNavBase* navigator, std::vector<ZEV::UString>& libraries,
                                     std::vector<ZEV::UString>& types);
ZEV::UString KRUNAV_get_display_library_filter_for_index_search();
void KRUNAV_get_displayed_library_name(ZEV::ToolingUI::KRUNAVNavBase* navigator, std::vector<ZEV::UString>& names);
void KRUNAV_get_displayed_tooling_library_information(std::vector<ZEV::UString>& names, std::vector<int>& units);
bool KRUNAV_is_library_displayed(const ZEV::UString& name);
ZEV::UString Tooling_Search_ask_relative_path(const ZEV::UString& directory, const ZEV::UString& path);
