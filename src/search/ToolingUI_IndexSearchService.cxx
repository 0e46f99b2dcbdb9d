#include "search/ToolingUI_IndexSearchService.hxx"

#include "memberview/ToolingUI_MemberViewItem.hxx"

namespace ZEV::ToolingUI {

void IndexSearchQuery::Reset(bool resetSearchString) {
    m_start = 0;
    m_resultPathIds.clear();
    if (resetSearchString) m_searchString = ZEV::UString("*");
}

IndexSearchService* IndexSearchService::GetInstance() {
    // Never deleted: other libraries may ask it while the process ends.
    static IndexSearchService* instance = new IndexSearchService;
    return instance;
}

void IndexSearchService::CheckIfUpdateIndexIsAvaliable() {
    ++m_updateProbes;
    // Without a running server no index can be updated.
    if (!IsIndexSearchServerRunning()) m_updateMode = 0;
}

bool IndexSearchService::GetUseIndexSearch() {
    if (m_useIndexSearch < 0) m_useIndexSearch = IsIndexSearchServerRunning() ? 1 : 0;
    return m_useIndexSearch == 1;
}

// The host has no search-server client to send the check query with.
bool IndexSearchService::IsIndexSearchServerRunning() { return false; }

// No index is read, so none holds a library.
bool IndexSearchService::IsLibraryIndexed(ZEV::UString /*libraryName*/) { return false; }

void IndexSearchService::AddNewIndex(MemberViewItem* /*item*/, bool /*withChildren*/) {}

void IndexSearchService::AddNewIndex(MemberViewItem* /*folderItem*/, ZEV::UString /*file*/, ZEV::UString /*folderPath*/,
                                     ZEV::UString /*name*/, ZEV::UString /*fifth*/, ZEV::UString /*type*/,
                                     ZEV::UString /*itemId*/, ZEV::UString /*partName*/,
                                     ZEV::UString /*descriptiveName*/, ZEV::UString /*fileType*/, ZEV::UString /*uid*/,
                                     ZEV::UString /*revision*/, int /*typeId*/, ZEV::UString /*libraryName*/,
                                     int /*level*/, bool /*useServiceMode*/, int /*mode*/) {}

void IndexSearchService::CreateIndexForLibrary(std::vector<ZEV::UString> /*names*/,
                                               std::vector<ZEV::UString> /*paths*/,
                                               std::vector<int> /*databaseTypes*/, std::vector<int> /*dataTypes*/) {}

void IndexSearchService::DeleteIndexFromMemberViewItem(MemberViewItem* /*item*/) {}

void IndexSearchService::DeleteIndexFromQuery(const char* /*field*/, const char* /*value*/) {}

// With no server no delete document is written, so a later send has nothing to send.
void IndexSearchService::WriteDeleteIndexFromTlItemInformation(void* /*treeItem*/) {}

void IndexSearchService::DeleteIndexFromSavedDocument() {}

void IndexSearchService::RenameFolderName(ZEV::UString /*oldPathId*/, MemberViewItem* /*item*/) {}

std::string IndexSearchService::FieldQuery(const char* field, const char* value) {
    std::string q = field ? field : "";
    q += ":\"";
    for (const char* p = value ? value : ""; *p; ++p) {
        if (*p == '"' || *p == '\\') q += '\\';
        q += *p;
    }
    q += '"';
    return q;
}

}  // namespace ZEV::ToolingUI

void KRUNAV_ask_index_object_children(ZEV::OM::Object* /*folderItem*/, ZEV::NAV_node* /*node*/, int* folderCount,
                                      ZEV::OM::Object*** folders, int* allCount, ZEV::OM::Object*** all) {
    if (folderCount) *folderCount = 0;
    if (folders) *folders = nullptr;
    if (allCount) *allCount = 0;
    if (all) *all = nullptr;
}

// Only folders built from index data cache children read for a unit, and none exist
// while index search is not in use.
bool KRUNAV_check_items_units_with_work_part_for_index_tree(ZEV::ToolingUI::MemberViewItem* /*item*/) {
    return false;
}

// The navigator shows no search library while index search is not in use.
void KRUNAV_refresh_search_folder(int /*folderType*/) {}
