#include "search/ToolingUI_IndexSearchQuery.hxx"

// The member items of each library kind made from a hit belong to those kinds;
// until they are built a hit makes no member item.
void KRUNAV_create_member_item_from_search_results(const ZEV::Tooling::IndexSearchResult& /*result*/,
                                                   std::vector<ZEV::UString>& /*attributeTitles*/,
                                                   std::vector<ZEV::UString>& /*expressionTitles*/,
                                                   std::vector<ZEV::UString>& /*classAttributeNameTitles*/,
                                                   std::vector<ZEV::UString>& /*classAttributeIdTitles*/,
                                                   bool /*allAttributes*/, bool /*withParentFolders*/,
                                                   std::vector<ZEV::OM::Object*>& /*items*/) {}
