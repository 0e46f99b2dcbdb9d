/*
 * Decides whether a member item may be dragged and lets other libraries start such a drag with
 * their own drop callbacks. A caller gives ReuseDragData an item and callbacks; GetDdmData then
 * fills the drag record if the item still exists and KRUNAV_may_start_drag agrees. Drops arrive at
 * the DragHandler, which forwards them to the callbacks set beforehand. Neither the item nor the
 * callbacks are owned, so the callbacks must outlive the last drop.
 */
#include "memberview/ToolingUI_ReuseDragData.hxx"

#include "libraries/drafting/ToolingUI_MemberViewNativeSymbolItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewPartSymbolItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewDXLibraryItem.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "navigator/krunav_types.hxx"

#include <kvhost/model/assembly.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/core/user.hxx>

#include <string>

namespace ZEV::ToolingUI {

namespace {

constexpr int kOpensInsteadOfDragApplication = 80;
constexpr int kSearchResultItemFlag = 1;
constexpr int kStandardPartNode = 3;

bool ValidItem(MemberViewItem* item) { return item && ZEV::OM::OM_valid_pointer(item); }

// The container item a classified item or a library element wraps; null otherwise.
MemberViewItem* WrappedContainerItem(MemberViewItem* item) {
    MemberViewItem* wrapped = nullptr;
    if (item->GetRuleType() == KRUNAV_ROOT_NODE_CLASSIFICATION && ZEV::OM::IsSubClass<MemberViewClassificationItem>(item))
        wrapped = static_cast<MemberViewClassificationItem*>(item)->GetClassifiedItem();
    else if (item->GetRuleType() == KRUNAV_ROOT_NODE_PDM_LIBRARY && ZEV::OM::IsSubClass<MemberViewDXLibraryItem>(item))
        wrapped = static_cast<MemberViewDXLibraryItem*>(item)->GetLibraryObjectItem();
    // A stale or non-container wrapped item counts as none, and the caller then falls back on the
    // item's own path.
    return ValidItem(wrapped) && ZEV::OM::IsSubClass<MemberViewContainerItem>(wrapped) ? wrapped : nullptr;
}

// In application 80 a member is opened where other applications drag it.
void OpenInsteadOfDrag(MemberViewItem* item) {
    if (ZEV::OM::IsSubClass<MemberViewPartSymbolItem>(item) || ZEV::OM::IsSubClass<MemberViewNativeSymbolItem>(item) ||
        item->GetRuleType() == KRUNAV_ROOT_NODE_CUSTOM_SYMBOL)
        return;
    const ZEV::UString path = item->GetPathId();
    if (path.IsEmpty()) return;
    const bool native = item->IsRootNativeItem();
    // Without the manager the path is an ordinary part path, and the part type test keeps other
    // files from being opened.
    if (!RTENV_ask_kvmanager_active()) {
        if (PART_has_a_part_type(path.c_str())) KRUNAV_open_and_display_part(path.c_str(), native);
        return;
    }
    if (native) return;
    MemberViewItem* wrapped = WrappedContainerItem(item);
    const ZEV::UString name = wrapped ? wrapped->GetPathId() : path;
    // The decoded form serves only as the test here; the open call gets the name as the item gave
    // it.
    if (KVMGR__is_file_string(KVMGR_decode_cli_part_file(name.c_str()).c_str()))
        KRUNAV_open_and_display_part(name.c_str(), native);
}

bool SearchResultMayBeDragged(MemberViewItem* item) {
    if (item->GetPartType() == KRUNAV_FILE_TYPE_FOLDER) return false;
    const int rule = item->GetRuleType();
    // Rules below 7, classification aside, stand for a part that must exist: rule 5 with a missing
    // part shows the dialog and refuses the drag.
    if (rule < 7 && rule != KRUNAV_ROOT_NODE_CLASSIFICATION) {
        const ZEV::UString path = item->GetPathId();
        if (KRUNAV_check_part_exists(path.c_str(), item->IsRootNativeItem())) return true;
        const std::string line = "Part [" + path.str() + "] does not exist";
        // The array only points into line, so line has to live until the dialog call returns.
        const char* lines[] = {line.c_str()};
        UI_information_dialog("Open Part", 1, lines);
        return false;
    }
    // Of rules 8 to 15, a standard item passes only with node type 3. Rule 7, for instance,
    // reaches the final return and may be dragged.
    if (rule >= 8 && rule <= 15 && ZEV::OM::IsSubClass<FormavexStandardMemberViewItem>(item))
        return static_cast<FormavexStandardMemberViewItem*>(item)->GetNodeType() == kStandardPartNode;
    return true;
}

ZEV::KVTL_node* NodeOf(const ZEV::UITools::TreeListDragEvent& event) {
    return event.tree && event.item ? TL_ask_node_of_item(event.tree, event.item) : nullptr;
}

}  // namespace

// Not a pure query: it can open a part or show a dialog, so call it once per drag attempt and not
// merely to update a display.
bool KRUNAV_may_start_drag(MemberViewItem* item) {
    if (!ValidItem(item)) return false;
    if (APP_is_current_application(kOpensInsteadOfDragApplication)) {
        OpenInsteadOfDrag(item);
        return false;
    }
    // The stricter checks apply to search results alone; an item with another flag may be dragged
    // without a look at its part.
    if (item->GetMemberViewItemFlag() != kSearchResultItemFlag) return true;
    return SearchResultMayBeDragged(item);
}

// ---- DragHandler ----------------------------------------------------------------------

bool ReuseDragData::DragHandler::OnDragEnter(const ZEV::UITools::GraphicsWindowDragEvent&) {
    return m_dropIntoScene != nullptr;
}
void ReuseDragData::DragHandler::OnDragMove(const ZEV::UITools::GraphicsWindowDragEvent&) {}
bool ReuseDragData::DragHandler::OnDragOver(const ZEV::UITools::GraphicsWindowDragEvent&) {
    return m_dropIntoScene != nullptr;
}
void ReuseDragData::DragHandler::OnDragLeave() {}
bool ReuseDragData::DragHandler::OnDrop(const ZEV::UITools::GraphicsWindowDragEvent& event) {
    // Without a scene callback the drop is reported as not handled, which matches the answers of
    // OnDragEnter and OnDragOver.
    if (!m_dropIntoScene) return false;
    m_dropIntoScene->DropIntoScene(event);
    return true;
}

// The handler itself is always valid; whether a node takes the drop is the
// callback's to say.
bool ReuseDragData::DragHandler::IsValidHandler() { return true; }
void ReuseDragData::DragHandler::OnTreeDragLeave() {}
bool ReuseDragData::DragHandler::CanDropOnNode(const ZEV::UITools::TreeListDragEvent& event) {
    // The callback receives a null node when the event lacks a tree or an item, so it has to cope
    // with null.
    return m_dropOnTreeNode && m_dropOnTreeNode->CanDropOnNode(NodeOf(event));
}
bool ReuseDragData::DragHandler::DropOnNode(const ZEV::UITools::TreeListDragEvent& event) {
    return m_dropOnTreeNode && m_dropOnTreeNode->DropOnNode(NodeOf(event), event.dropData);
}

// ---- ReuseDragData ----------------------------------------------------------------------

ReuseDragData::ReuseDragData() : m_handler(new DragHandler) {}
// The handler dies with this object, so a pointer taken from GetDragHandler must not be used
// afterwards.
ReuseDragData::~ReuseDragData() { delete m_handler; }

// Holds one item: a second call replaces the first.
void ReuseDragData::AddMemberViewItem(MemberViewItem* item) { m_item = item; }
void ReuseDragData::AddDropIntoScene(ZEV::UITools::DragHandlers::IDropIntoScene* callback) {
    m_handler->m_dropIntoScene = callback;
}
void ReuseDragData::AddDropOnTreeNode(ZEV::UITools::DragHandlers::IDropOnTreeNode* callback) {
    m_handler->m_dropOnTreeNode = callback;
}

void ReuseDragData::GetDdmData(int* count, char*** formats, int** sizes, void*** data) {
    // The item is not ours: it may have been deleted since it was given.
    if (!ValidItem(m_item) || !KRUNAV_may_start_drag(m_item)) return;
    // An empty cell is passed because this drag does not begin in a cell of the view.
    m_item->OnDragStart(MemberView_cell_t{}, count, formats, sizes, data);
}

}  // namespace ZEV::ToolingUI
