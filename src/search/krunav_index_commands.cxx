/*
 * Turns a tag or a tree item into work on the single IndexSearchService and hands the outcome back
 * as a number or a text. The two updating commands first make sure that updates are switched on
 * and the server runs, then compare the service's update tally before and after their calls. The
 * third command sends nothing: it has the entry built in an XML document of its own and flattens
 * the fields into lines.
 */
#include "search/krunav_index_commands.hxx"

#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_types.hxx"
#include "navigator/krunav_utils.hxx"
#include "search/ToolingUI_IndexDocuments.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/sm.hxx>
#include <kvhost/files/xml.hxx>

#include <string>

using ZEV::ToolingUI::IndexSearchService;
using ZEV::ToolingUI::MemberViewItem;

namespace {

// A navigator node is swapped for the object it stands for before the class check, so a node over
// something else than a member item gives null, just as a foreign tag does. Callers must test for
// that.
MemberViewItem* ItemOfTag(tag_t tag) {
    ZEV::OM::Object* object = ZEV::OM::TAG_ask_pointer_of_tag(tag);
    if (ZEV::OM::IsSubClass<ZEV::ToolingUI::KRUNAVNode>(object))
        object = static_cast<ZEV::ToolingUI::KRUNAVNode*>(object)->AskObject();
    return ZEV::OM::IsSubClass<MemberViewItem>(object) ? static_cast<MemberViewItem*>(object) : nullptr;
}

bool BelowRoot(MemberViewItem* item) { return KRUNAV__is_library_below_root(item->GetRuleType()); }

bool UpdatesReachTheServer(IndexSearchService* service) {
    return service->GetUpdateIndexOption() != 0 && service->IsIndexSearchServerRunning();
}

}  // namespace

extern "C" {

int KRUNAV_index_command_add(tag_t object, char** library) {
    if (library) *library = nullptr;
    MemberViewItem* item = ItemOfTag(object);
    IndexSearchService* service = IndexSearchService::GetInstance();
    if (!item || !UpdatesReachTheServer(service)) return KRUNAV_INDEX_NO_UPDATES;
    ZEV::UString name;
    int depth = 0;
    KRUNAV_ask_path_of_object(item, BelowRoot(item), name, &depth);
    if (!service->IsLibraryIndexed(name)) {
        if (library) *library = SM_string_copy(name.c_str());
        return KRUNAV_INDEX_NOT_INDEXED;
    }
    // This has to be a copy: a reference into the service would move along with the counts and
    // make the differences below zero.
    const IndexSearchService::UpdateTally before = service->GetUpdateTally();
    service->AddNewIndex(item, true);
    const IndexSearchService::UpdateTally& after = service->GetUpdateTally();
    // A refusal outweighs what was taken. With documents going from 12 to 15 the answer is 3, but
    // if refused also went from 0 to 1 the caller gets KRUNAV_INDEX_REFUSED and no count.
    if (after.refused != before.refused) return KRUNAV_INDEX_REFUSED;
    return after.documents - before.documents;
}

int KRUNAV_index_command_delete(TL_item_s* treeItem) {
    IndexSearchService* service = IndexSearchService::GetInstance();
    if (!treeItem || !UpdatesReachTheServer(service)) return KRUNAV_INDEX_NO_UPDATES;
    const IndexSearchService::UpdateTally before = service->GetUpdateTally();
    service->WriteDeleteIndexFromTlItemInformation(treeItem);
    // This call is given no item, so it depends on the write before it; the two must stay in this
    // order.
    service->DeleteIndexFromSavedDocument();
    const IndexSearchService::UpdateTally& after = service->GetUpdateTally();
    if (after.refused != before.refused) return KRUNAV_INDEX_REFUSED;
    return after.deletes - before.deletes;
}

char* KRUNAV_index_command_document(tag_t object) {
    MemberViewItem* item = ItemOfTag(object);
    if (!item) return nullptr;
    XML_document_p doc = XML_create_document("utf-8");
    if (!doc) return nullptr;
    XML_node_p root = XML_create_document_element(doc, "add");
    // Shown, not sent: the count of a build under way stays as it is.
    IndexSearchService* service = IndexSearchService::GetInstance();
    const int count = service->GetIndexDataCountInXmlFile();
    // The entry is written with the count at zero, and the saved count goes back straight
    // afterwards. A return added between the two calls would leave the service with the wrong
    // count.
    service->SetIndexDataCountInXmlFile(0);
    const bool written = KRUNAV_write_info_from_item(&root, &doc, item, item->GetRuleType(), BelowRoot(item));
    service->SetIndexDataCountInXmlFile(count);
    std::string text;
    // Nodes that are not elements are passed over to reach the entry. Without an entry the loop
    // below does not run and the text stays empty.
    XML_node_p entry = XML_ask_first_child(root);
    while (entry && !XML_is_element(entry)) entry = XML_ask_next_sibling(entry);
    for (XML_node_p f = entry ? XML_ask_first_child(entry) : nullptr; f; f = XML_ask_next_sibling(f)) {
        if (!XML_is_element(f)) continue;
        const char* name = XML_ask_attribute(f, "name");
        XML_node_p value = XML_ask_first_child(f);
        text += std::string(name ? name : "") + "\t" + (value ? XML_ask_text(value) : "") + "\n";
    }
    // The names and values were copied into the string above, so the document can go before the
    // answer is made.
    XML_release_document(doc);
    return written ? SM_string_copy(text.c_str()) : nullptr;
}

}  // extern "C"
