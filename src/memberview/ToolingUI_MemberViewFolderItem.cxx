/*
 * Gives a folder row of the member view its menus, its default action and its Open and Paste
 * commands. Double-click and menu choices both end in an expansion through the navigator, where a
 * saved search is expanded through a temporary item instead of the row itself. Menus are built
 * first with their full set of rows, then the rows that don't apply are marked unavailable.
 * Expanding or refreshing rebuilds the view and can delete items and nodes, so the code keeps tags
 * or copied strings across such calls and resolves them again afterwards.
 */
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"

#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryUtils.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderCadenasItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_types.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"
#include "search/ToolingUI_ReuseSearchService.hxx"

#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/ui/selection.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/working.hxx>

#include <algorithm>
#include <string>
#include <vector>

namespace ZEV::ToolingUI {

namespace {

// Values compared with GetMemberViewItemFlag. Paste also sets the flag to 0 for a while on a
// folder that carries kBuiltByIndexData.
constexpr int kSavedSearchItem = 3;
constexpr int kBuiltByIndexData = 2;

TL_menu_entry_s Row(int id, const char* label, const char* icon, int state = 0) {
    return TL_menu_entry_s{TL_MENU_ITEM, state, id, nullptr, label, icon, nullptr, nullptr};
}
// Terminates a row array. The arrays are passed on without a length, so this entry must stay last.
TL_menu_entry_s EndRow() { return TL_menu_entry_s{TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr}; }

// Checks both the app and its navigator with OM_valid_pointer, since either may be gone by the
// time a command runs. Callers have to handle a null result.
KRUNAVNavBase* NavigatorOf(MemberViewApp* app) {
    if (!app || !ZEV::OM::OM_valid_pointer(app)) return nullptr;
    KRUNAVNavBase* navigator = app->GetHierarchyViewApp();
    return navigator && ZEV::OM::OM_valid_pointer(navigator) ? navigator : nullptr;
}

// A missing interface or one of another type makes the cast null, which counts as not blocking.
bool SessionBlocks() {
    auto* session = dynamic_cast<ZEV::VQOpen::Session*>(JA_ask_unjournalled_interface("VQOpen.Session"));
    return session && session->AskStateFlag();
}

KRUNAVNode* NodeOfItem(TL_tree_list* tree, TL_item_s* item) {
    ZEV::OM::Object* node = item ? TL_ask_node_of_item(tree, item) : nullptr;
    return ZEV::OM::IsSubClass<KRUNAVNode>(node) ? static_cast<KRUNAVNode*>(node) : nullptr;
}

}  // namespace

// The base initialisation runs first, so the folder type set here is the one that stands.
void MemberViewFolderItem::InitCreate(tag_t tag) {
    MemberViewItem::InitCreate(tag);
    SetPartType(KRUNAV_FILE_TYPE_FOLDER);
}

const char* MemberViewFolderItem::GetPaletteTitle() { return "Folder"; }

char* MemberViewFolderItem::GetPaletteImage(int) { return KRUNAV_get_palette_image_for_folder(0); }

ZEV::UString MemberViewFolderItem::GetIconName() { return "folder"; }

// Refuses the drag: each output the caller asked for is cleared, so no stale count or array is
// left behind, and no drop type is offered.
DDM_droptype_t MemberViewFolderItem::OnDragStart(MemberView_cell_t, int* count, char*** formats, int** sizes,
                                                 void*** data) {
    if (count) *count = 0;
    if (formats) *formats = nullptr;
    if (sizes) *sizes = nullptr;
    if (data) *data = nullptr;
    return DDM_droptype_none;
}

// True only when all four conditions meet: the navigator is a KRUNAVNav, a dialog is active,
// import is not supported and the navigator is not forced to select a node. Without a valid
// navigator the answer is false, so commands stay allowed.
bool MemberViewFolderItem::RefusesCommands(MemberViewApp* app) {
    KRUNAVNavBase* navigator = NavigatorOf(app);
    auto* shown = ZEV::OM::IsSubClass<KRUNAVNav>(navigator) ? static_cast<KRUNAVNav*>(navigator) : nullptr;
    return shown && KRUNAV_is_dialog_active() && !SEL_is_import_supported() && !shown->IsForcedToSelectNode();
}

TL_menu_entry_s* MemberViewFolderItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t cell,
                                                      MemberView_point_t) {
    // Selects the row before anything else, so it becomes selected even when no menu follows.
    OnSelected(app, cell, true);
    if (RefusesCommands(app)) return nullptr;
    TL_menu_entry_s* menu = KRUNAV_build_folder_item_menu();
    if (!menu) return nullptr;

    KRUNAVNavBase* navigator = NavigatorOf(app);
    bool paste = false;
    // Paste stays unavailable unless something is cut, and only the first cut item is examined. It
    // must be a live member item whose IsRootNativeItem answer equals this folder's; a native item
    // cut for a non-native folder, for example, leaves the row greyed.
    if (navigator && navigator->GetNumCutItems() > 0) {
        ZEV::OM::Object* first = navigator->GetNthCutItems(0);
        // The order matters: the pointer is validated before its class is asked, and the class
        // before the cast.
        if (first && ZEV::OM::OM_valid_pointer(first) && ZEV::OM::IsSubClass<MemberViewItem>(first) &&
            static_cast<MemberViewItem*>(first)->IsRootNativeItem() == IsRootNativeItem())
            paste = RTENV_ask_kvmanager_active() && !IsRootNativeItem()
                        ? GetObjectAccess()
                        : CFI_is_access_permitted(GetPathId().c_str(), 2);
    }
    if (!paste) KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_PASTE);
    // A MemberViewFolderCadenasItem never gets this row enabled, even when
    // IsAddItemToFavoriteAvailable says yes.
    if (!IsAddItemToFavoriteAvailable() || ZEV::OM::IsSubClass<MemberViewFolderCadenasItem>(this))
        KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_ADD_TO_SAVED_SEARCH);
    if (!IsDeleteItemFromFavoriteAvailable()) KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH);
    return menu;
}

// Offers only the two saved search rows, with no Open or Paste. Availability is asked of this one
// item, although the menu serves a multiple selection.
TL_menu_entry_s* MemberViewFolderItem::GetMultiObjectContextMenu() {
    if (SessionBlocks() || KRUNAV_is_dialog_active()) return nullptr;
    const TL_menu_entry_s rows[] = {
        Row(KRUNAV_CMD_ADD_TO_SAVED_SEARCH, "Add to Saved Search", "favorites"),
        Row(KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH, "Delete", "delete"),
        EndRow(),
    };
    TL_menu_entry_s* menu = NAV_create_translated_menu(rows);
    if (!menu) return nullptr;
    if (!IsAddItemToFavoriteAvailable()) KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_ADD_TO_SAVED_SEARCH);
    if (!IsDeleteItemFromFavoriteAvailable()) KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH);
    return menu;
}

// A saved search expands directly; other folders take the same route as the Open menu row.
void MemberViewFolderItem::OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) {
    if (RefusesCommands(app)) return;
    if (GetMemberViewItemFlag() == kSavedSearchItem) {
        ExpandSavedSearch(app);
        return;
    }
    OnMenuCommand(app, cell, KRUNAV_CMD_OPEN, nullptr);
}

void MemberViewFolderItem::OnMenuCommand(MemberViewApp* app, MemberView_cell_t, int id, void*) {
    if (app && !ZEV::OM::OM_valid_pointer(app)) app = nullptr;
    // An invalid app was turned into null above, so both a missing and a stale one are replaced by
    // the item's own app.
    if (!app) app = GetMemberViewApp();
    if (id == KRUNAV_CMD_OPEN) Open(app);   // the member view is rebuilt: nothing of this item is used after
    else if (id == KRUNAV_CMD_PASTE) Paste(app);
}

// Looks up a pending item by this row's name and path and expands that in place of the row.
// Without such an item nothing happens.
void MemberViewFolderItem::ExpandSavedSearch(MemberViewApp* app) {
    KRUNAVNavBase* navigator = NavigatorOf(app);
    auto* favorites = ReuseSearchService::GetInstance()->GetSearchFavorites();
    MemberViewItem* pending = favorites->GetItemForExpand(GetDescriptiveName(), GetPathId());
    if (!pending) return;
    // The expansion may delete the pending item, so its tag is taken beforehand and resolved again
    // before the item is given back.
    const tag_t tag = pending->Tag();
    if (navigator) navigator->ExpandTreeByRule(pending, 0);
    // The pending item is always given back, whatever the expansion did.
    if (MemberViewItem* still = ZEV::OM::TagToTypedPointer<MemberViewItem>(tag)) favorites->DeleteItemForExpand(still);
}

void MemberViewFolderItem::Open(MemberViewApp* app) {
    KRUNAVNavBase* navigator = NavigatorOf(app);
    if (!navigator) return;
    if (GetMemberViewItemFlag() == kSavedSearchItem) {
        ExpandSavedSearch(app);
        return;
    }
    navigator->ExpandTreeByRule(this, 0);
}

// Pastes the cut members into this folder, refreshes the selected node and, with index search in
// use, finds the folder again among that node's children to add the pasted members to the index.
// The cut list is cleared whether or not the paste succeeded, but not when there is no navigator,
// selected node or tree.
void MemberViewFolderItem::Paste(MemberViewApp* app) {
    KRUNAVNavBase* navigator = NavigatorOf(app);
    if (!navigator) return;
    KRUNAVNode* node = navigator->AskSelNode();
    TL_tree_list* tree = node && ZEV::OM::OM_valid_pointer(node) ? node->GetTree() : nullptr;
    if (!tree) return;
    const tag_t navigatorTag = navigator->Tag();
    // Known from here on by what it is: the refreshes below rebuild the member view,
    // which can delete this item.
    const std::string pathId = GetPathId().str();
    const std::string name = GetDescriptiveName().str();
    const int flag = GetMemberViewItemFlag();

    // Filled by the paste with the names of the pasted members, which later pick out the children
    // to index.
    std::vector<std::string> names;
    const bool pasted = KRUNAV__paste_cut_members(navigator, this, false, &names);
    if (pasted) {
        const tag_t nodeTag = node->Tag();
        node->RefreshNode(tree, node->GetItem());
        auto* index = IndexSearchService::GetInstance();
        // The refresh can delete the node, so the old pointer is replaced by what its tag still
        // resolves to, possibly null.
        node = ZEV::OM::TagToTypedPointer<KRUNAVNode>(nodeTag);
        MemberViewItem* found = nullptr;
        if (node && index->GetUseIndexSearch()) {
            TL_item_s* foundItem = TL_null_item;
            // Stops at the first child whose path and name both match, ignoring case. Comparing
            // pointers would not do, because the refresh may have made a new item for the same
            // folder.
            for (TL_item_s* child = TL_ask_first_child(tree, node->GetItem(), true); child && !found;
                 child = TL_ask_next_sibling(tree, child)) {
                KRUNAVNode* childNode = NodeOfItem(tree, child);
                ZEV::OM::Object* object = childNode ? childNode->AskObject() : nullptr;
                if (!ZEV::OM::IsSubClass<MemberViewItem>(object)) continue;
                auto* member = static_cast<MemberViewItem*>(object);
                if (STR_compare_i(member->GetPathId().c_str(), pathId.c_str()) == 0 &&
                    STR_compare_i(member->GetDescriptiveName().c_str(), name.c_str()) == 0) {
                    found = member;
                    foundItem = child;
                }
            }
            if (found) {
                const tag_t foundTag = found->Tag();
                // The flag is dropped for the refresh and expansion below and put back once the
                // children are indexed.
                if (flag == kBuiltByIndexData) found->SetMemberViewItemFlag(0);
                if (KRUNAVNode* foundNode = NodeOfItem(tree, foundItem)) foundNode->RefreshNode(tree, foundItem);
                // Expanding and collapsing at once runs the expansion before the children are
                // asked for, yet leaves the row closed.
                TL_expand_item(tree, foundItem, TL_expand);
                TL_expand_item(tree, foundItem, TL_collapse);
                // If the folder did not survive, count stays 0 and the indexing loop is skipped.
                found = ZEV::OM::TagToTypedPointer<MemberViewItem>(foundTag);
                int count = 0;
                ZEV::OM::Object** children = nullptr;
                if (found) found->AskChildren(&count, &children);
                // Each match uses up one name, and the loop ends when none are left. With names A
                // and B and children A, C, B, it indexes A, passes over C, indexes B and stops.
                for (int i = 0; i < count && !names.empty(); ++i) {
                    if (!ZEV::OM::IsSubClass<MemberViewItem>(children[i])) continue;
                    auto* child = static_cast<MemberViewItem*>(children[i]);
                    auto it = std::find(names.begin(), names.end(), KRUNAV__paste_name_of(child));
                    if (it == names.end()) continue;
                    index->AddNewIndex(child, false);
                    names.erase(it);
                }
                // Frees the array only; the child items belong to the tree.
                SM_free(children);
            }
        }
        // Runs only if the folder was found again, so never without index search. The flag value
        // comes from the copy taken before the paste, as this item may be gone.
        if (flag == kBuiltByIndexData && found && ZEV::OM::OM_valid_pointer(found)) {
            found->SetMemberViewItemFlag(kBuiltByIndexData);
            // The search server takes a moment to commit the new documents.
            SYSS::Sleep(1000);
            if ((node = ZEV::OM::TagToTypedPointer<KRUNAVNode>(nodeTag)) && node->GetItem())
                node->RefreshNode(tree, node->GetItem());
        }
    }
    // Resolved from the tag because the refreshes may have outlived the pointer held above.
    KRUNAV__clear_cut_list(ZEV::OM::TagToTypedPointer<KRUNAVNavBase>(navigatorTag));
}

}  // namespace ZEV::ToolingUI

// Builds the full row set with nothing greyed out; GetContextMenu adjusts it afterwards and relies
// on these command ids to find the rows. Null is passed through when the translation yields no
// menu.
TL_menu_entry_s* KRUNAV_build_folder_item_menu() {
    using ZEV::ToolingUI::Row;
    const TL_menu_entry_s rows[] = {
        Row(KRUNAV_CMD_OPEN, "##53Open", "comp_open", TL_MENU_STATE_DEFAULT),
        Row(KRUNAV_CMD_PASTE, "Paste", "paste"),
        Row(KRUNAV_CMD_ADD_TO_SAVED_SEARCH, "Add to Saved Search", "favorites"),
        Row(KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH, "Delete", "delete"),
        ZEV::ToolingUI::EndRow(),
    };
    return NAV_create_translated_menu(rows);
}
