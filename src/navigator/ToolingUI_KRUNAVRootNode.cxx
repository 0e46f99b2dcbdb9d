/*
 * Runs the library roots of the navigator: it builds their context menu, carries out the chosen
 * commands and moves a root to another place among its siblings. A menu choice arrives in
 * OnMenuCommand and passes through ExecuteCommand, which hands toggling and removal to methods of
 * their own. Roots, menu and commands share the navigator's library entry set, which is backed by
 * an XML file, and the navigator's library order, which a later rebuild of the tree follows.
 * Removal therefore changes the entries first, writes the file next and touches the tree last. The
 * destroy flag of a node has to be set before its item leaves the tree, because it decides whether
 * the node survives that step.
 */
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"

#include "libraries/drafting/ToolingUI_KRUNAVCustomSymbolRootNode.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "libraries/folder/ToolingUI_KRUNAVUdfRootNode.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_library_order.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_utils.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/files/cfi.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/ui/uicomp.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/ui/working.hxx>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace ZEV::ToolingUI {

namespace {

// ToggleBuildByIndexData puts this number on an item as its state image and GetStateIconName turns
// it into an icon name, so both must go on using the same value.
constexpr int kIndexStateImage = 1000;
// These two names also serve as a state: a root whose icon is one of them shows index building by
// swapping to the other, while a root with a different icon keeps it and gets the state image
// instead.
constexpr const char* kLibraryIcon = "library";
constexpr const char* kIndexLibraryIcon = "index_tree_library";
// The undo mark is set and later reset by this text, so both calls have to use the same constant.
constexpr const char* kRemoveLibraryMark = "Remove Library";

MemberViewItem* ItemOf(ZEV::OM::Object* object) {
    return ZEV::OM::IsSubClass<MemberViewItem>(object) ? static_cast<MemberViewItem*>(object) : nullptr;
}

KRUNAVNode* NodeOfItem(TL_tree_list* tree, TL_item_s* item) {
    ZEV::KVTL_node* node = tree && item ? TL_ask_node_of_item(tree, item) : nullptr;
    return ZEV::OM::IsSubClass<KRUNAVNode>(node) ? static_cast<KRUNAVNode*>(node) : nullptr;
}

// Callers keep the tag instead of a pointer, so they can hold it across steps that may delete the
// node. A tag that no longer gives a node yields null here, as does a node whose object is not a
// member item.
MemberViewItem* MemberOfNode(tag_t node) {
    auto* n = ZEV::OM::TagToTypedPointer<KRUNAVNode>(node);
    return n ? ItemOf(n->AskObject()) : nullptr;
}

KRUNAVNavBase* NavigatorOf(TL_tree_list* tree) {
    ZEV::KVTL_tree_list_application* app = tree ? TL_ask_application(tree) : nullptr;
    return ZEV::OM::IsSubClass<KRUNAVNavBase>(app) ? static_cast<KRUNAVNavBase*>(app) : nullptr;
}

bool SameText(const ZEV::UString& a, const ZEV::UString& b) { return STR_compare_i(a.c_str(), b.c_str()) == 0; }

// The selection is copied into a vector before anything is done with it, so a caller may change
// the tree or the selection while it walks the result.
std::vector<TL_item_s*> SelectedItems(TL_tree_list* tree) {
    std::vector<TL_item_s*> out;
    for (TL_item_s* item = TL_ask_selected_item(tree); item; item = TL_ask_next_selected_item(tree, item))
        out.push_back(item);
    return out;
}

// Tooling applications and the menu-bar toggles that make their task names match.
constexpr std::pair<int, int> kToolingToggles[] = {
    {100001, 12320}, {100002, 12319}, {100003, 12328}, {100004, 12330},
    {100005, 12321}, {100006, 12323}, {100008, 12347},
};

// An application also counts as current while its menu-bar toggle is on. For example, 100001
// matches with some other application current as long as toggle 12320 is on, whereas an id without
// a row in the table, such as 100007, matches by equality alone.
bool ApplicationMatches(int id, int current) {
    if (id == current) return true;
    for (const auto& [application, toggle] : kToolingToggles)
        if (application == id && MB_ask_toggle_state(MB_ask_main_menubar(), toggle)) return true;
    return false;
}

// A library the user added (origin 2 or 5) may be removed; the others came with the installation.
bool IsDefaultLibrary(const ZEV::Tooling::ReuseLibraryRootNodeEntry& entry) {
    return entry.GetLibraryOrigin() != 2 && entry.GetLibraryOrigin() != 5;
}

void ShowMessage(const char* title, const char* text) { UCM_show_message("ReuseLibraryRemoveLibrary", 0, title, text); }

void RunSearchNodeBelowDialog(void* /*data*/) {
    UIFW_create_command("ZEV::ToolingUI::UICompSearchNodeBelow", nullptr, nullptr);
}
// Handed to the global dialog as its end callback, this closes the special state that
// ExecuteCommand opened before starting the dialog.
void LeaveSpecialState(void* /*data*/) { kvUIendSpecial(); }

// The place of a root in the library order: (descriptive name, no path) first, then
// (descriptive name, path id); -1 when it is not listed, the key being (name, no path).
std::pair<ZEV::UString, ZEV::UString> OrderKeyOf(const KRUNAV_library_order_t& order, KRUNAVNode* node, int* index) {
    MemberViewItem* item = ItemOf(node->AskObject());
    const ZEV::UString name = item ? item->GetDescriptiveName() : ZEV::UString();
    const ZEV::UString path = item ? item->GetPathId() : ZEV::UString();
    for (const auto& key : {std::make_pair(name, ZEV::UString()), std::make_pair(name, path)}) {
        auto it = std::find(order.begin(), order.end(), key);
        // The key is returned in the form in which it was found, so a caller that erases the entry
        // and inserts the key again keeps it with or without its path, as it was listed.
        if (it != order.end()) {
            *index = static_cast<int>(it - order.begin());
            return key;
        }
    }
    *index = -1;
    return {name, ZEV::UString()};
}

}  // namespace

// ---- identity ----------------------------------------------------------------------------

KRUNAV_root_node_id_t KRUNAVRootNode::AskRootNodeId() {
    // The rule type of the member item is read directly as the root id. A type above
    // KRUNAV_ROOT_NODE_NONE, or a node without a member item, gives KRUNAV_ROOT_NODE_NONE.
    MemberViewItem* item = ItemOf(AskObject());
    if (!item) return KRUNAV_ROOT_NODE_NONE;
    const int type = item->GetRuleType();
    return type <= KRUNAV_ROOT_NODE_NONE ? static_cast<KRUNAV_root_node_id_t>(type) : KRUNAV_ROOT_NODE_NONE;
}

// Only folder items carry a sub id; for another kind of object the answer is 0.
int KRUNAVRootNode::GetRootNodeSubId() {
    ZEV::OM::Object* object = AskObject();
    return ZEV::OM::IsSubClass<MemberViewFolderItem>(object)
               ? static_cast<MemberViewFolderItem*>(object)->GetRootObjectSubId()
               : 0;
}

// Keeps the list free of duplicates: an application already present leaves it unchanged. A new one
// is written at the index equal to the current count, which is the place just after the last
// entry.
void KRUNAVRootNode::AddApplication(int application) {
    for (int id : GetApplicationsRange())
        if (id == application) return;
    SetApplication(GetApplicationCount(), application);
}

// The remaining ids are gathered in a local vector, then the stored list is shortened and
// rewritten from index 0. Taking 7 out of 5, 7, 9 sets the count to 2 and stores 5 and 9. An
// application that is not listed changes nothing.
void KRUNAVRootNode::RemoveApplication(int application) {
    std::vector<int> ids(GetApplicationsRange().begin(), GetApplicationsRange().end());
    for (auto it = ids.begin(); it != ids.end(); ++it) {
        if (*it != application) continue;
        ids.erase(it);
        SetApplicationCount(static_cast<int>(ids.size()));
        for (int i = 0; i < static_cast<int>(ids.size()); ++i) SetApplication(i, ids[i]);
        // Leaving at once matters, because the erase has made the loop's iterator invalid.
        return;
    }
}

// ---- host hooks ----------------------------------------------------------------------------

void KRUNAVRootNode::OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    // The call is virtual, so a derived root that overrides ExecuteCommand gets its menu choices
    // through this same hook.
    ExecuteCommand(tree, item, id, data);
}

int KRUNAVRootNode::IsDragAllowed(TL_tree_list*, TL_cell_t) { return 2; }

// Only another root may be dropped here, and only above or below this one, never onto it, so roots
// can be reordered but not nested.
int KRUNAVRootNode::IsValidDropSite(TL_tree_list* tree, TL_cell_t target, TL_cell_t dragged) {
    KRUNAVNode* node = NodeOfItem(tree, dragged.item);
    return ZEV::OM::IsSubClass<KRUNAVRootNode>(node) && dragged.item != target.item ? TL_drop_above | TL_drop_below
                                                                                     : TL_drop_none;
}

// The state comes from the tree list: an unknown one is reported, not fatal.
char* KRUNAVRootNode::GetStateIconName(int state) {
    if (state == kIndexStateImage) return SM_string_copy("index_tree");
    ERROR_lprintf("GetStateIconName given unrecognised state %d\n", state);
    return nullptr;
}

void KRUNAVRootNode::OnNodeDrop(KRUNAVNode* node, int where) {
    // This node is passed as the one that moves and the argument as the reference point, so above
    // and below are meant relative to the argument. Without a navigator, that is outside a tree,
    // nothing happens.
    if (!node || (where != TL_drop_above && where != TL_drop_below) || !AskNavigator()) return;
    KRUNAV_change_library_sequence(GetTree(), this, node, where);
}

// ---- context menu ---------------------------------------------------------------------------

TL_menu_entry_s* KRUNAVRootNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t /*point*/) {
    if (KRUNAV_is_dialog_active()) return nullptr;
    // Remove Library works on the selection and not on the clicked cell, so a row that was clicked
    // while unselected is selected first.
    if (tree && cell.item && !TL_ask_item_state(tree, cell.item, TL_state_selected)) TL_select_item(tree, cell.item, true);
    // The table is a constant template shared by all calls. The states set further down go into
    // the translated menu made from it, so one call does not affect the next.
    static const TL_menu_entry_s kRows[] = {
        {TL_MENU_ITEM, 0, KRUNAV_CMD_BUILD_BY_INDEX_DATA, nullptr, "Build by Index Data", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, KRUNAV_CMD_REFRESH, nullptr, "Refresh", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, KRUNAV_CMD_OPEN_SOURCE_FOLDER, nullptr, "Open Source Folder", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, KRUNAV_CMD_SEARCH_NODES_BELOW, nullptr, "Search Nodes Below Here...", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, KRUNAV_CMD_REMOVE_LIBRARY, nullptr, "Remove Library", nullptr, nullptr, nullptr},
        {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    TL_menu_entry_s* menu = NAV_create_translated_menu(kRows);
    if (!menu) return nullptr;
    auto* index = IndexSearchService::GetInstance();
    KRUNAVNavBase* navigator = NavigatorOf(tree);
    MemberViewItem* member = ItemOf(AskObject());

    // Remove Library.
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* entries = navigator ? navigator->GetLibraryEntrySet() : nullptr;
    // Without a navigator or an entry set the file name stays empty, which the test below treats
    // like a file that may not be accessed: a removal could not be stored, so its row is made
    // unavailable.
    const std::string xmlFile = entries ? entries->GetXmlFileName().str() : std::string();
    if (xmlFile.empty() || !CFI_is_access_permitted(xmlFile.c_str(), 2)) {
        KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_REMOVE_LIBRARY);
    } else if (ZEV::OM::IsSubClass<KRUNAVUdfRootNode>(this)) {
        KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_REMOVE_LIBRARY);
        if (index->GetUseIndexSearch()) KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_SEARCH_NODES_BELOW);
    } else if (ZEV::OM::IsSubClass<KRUNAVCustomSymbolRootNode>(this)) {
        if (index->GetUseIndexSearch()) KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_SEARCH_NODES_BELOW);
    } else {
        // The entry set is certainly present in this branch, since a non-empty file name can only
        // have come from it. A single default library among the selected roots is enough to make
        // the row unavailable for the whole selection.
        bool isDefault = false;
        for (TL_item_s* selected : SelectedItems(tree)) {
            KRUNAVNode* node = NodeOfItem(tree, selected);
            MemberViewItem* item = node ? ItemOf(node->AskObject()) : nullptr;
            // A selected row without a member item has no path or name to compare, so it has no
            // say in the outcome.
            if (!item) continue;
            // Paths as stored: a default library stored under an environment variable
            // keeps the row, and the command then tells the user why it refuses.
            for (int i = 0; i < entries->GetRootNodeEntryCount() && !isDefault; ++i) {
                const ZEV::Tooling::ReuseLibraryRootNodeEntry* entry = entries->GetRootNodeEntry(i);
                isDefault = entry && SameText(entry->GetLibraryPath(), item->GetPathId()) &&
                            SameText(entry->GetLibraryName(), item->GetDescriptiveName()) && IsDefaultLibrary(*entry);
            }
        }
        if (isDefault) {
            KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_REMOVE_LIBRARY);
        } else if (auto* session = dynamic_cast<ZEV::VQOpen::Session*>(JA_ask_unjournalled_interface("VQOpen.Session"));
                   session && session->AskStateFlag()) {
            KRUNAV__set_menu_item_state(menu, KRUNAV_CMD_REMOVE_LIBRARY, TL_MENU_STATE_16 | TL_MENU_STATE_128);
        }
    }

    // Open Source Folder.
    if (!RTENV_ask_kvmanager_active() || (member && member->IsRootNativeItem())) {
        // The row needs a real directory, so it is considered only when the manager is not active
        // or the member is a native root. An empty path makes it unavailable, and so does a
        // non-zero answer from the directory check, since zero stands for an existing one.
        const std::string path = GetPathLabel().GetLocaleText();
        if (path.empty() || CFI_ask_directory_exist(path.c_str()) != 0)
            KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_OPEN_SOURCE_FOLDER);
    } else {
        KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_OPEN_SOURCE_FOLDER);
    }

    // Build by Index Data: a toggle.
    const bool indexed = member && index->IsLibraryIndexed(member->GetDescriptiveName());
    // A library without an index normally cannot be toggled. If its row still shows the index
    // state, through the state image or the root icon, the entry stays available and appears
    // switched on, in line with what the user sees.
    if (!indexed) {
        const bool shownAsIndexed =
            (tree && cell.item && TL_ask_item_state(tree, cell.item, TL_state_image) == kIndexStateImage) ||
            STR_compare_i(GetRootNodeIcon(), kIndexLibraryIcon) == 0;
        if (shownAsIndexed)
            KRUNAV__set_menu_item_state(menu, KRUNAV_CMD_BUILD_BY_INDEX_DATA, TL_MENU_STATE_TOGGLE_ON);
        else
            KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_BUILD_BY_INDEX_DATA);
    } else {
        // Flag value 2 means building by index data; it is the value ToggleBuildByIndexData
        // writes, so the tick follows the member item and not the icon.
        KRUNAV__set_menu_item_state(menu, KRUNAV_CMD_BUILD_BY_INDEX_DATA,
                                    member->GetMemberViewItemFlag() == 2 ? TL_MENU_STATE_TOGGLE_ON
                                                                         : TL_MENU_STATE_TOGGLE_OFF);
    }
    return menu;
}

// ---- commands ----------------------------------------------------------------------------

void KRUNAVRootNode::ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    // Toggle and refresh act on the item passed in, while removal takes the tree's whole
    // selection. Ids not listed here go to the base class.
    switch (id) {
    case KRUNAV_CMD_BUILD_BY_INDEX_DATA:
        ToggleBuildByIndexData(tree, item);
        return;
    case KRUNAV_CMD_REFRESH:
        RefreshNode(tree, item);
        return;
    case KRUNAV_CMD_SEARCH_NODES_BELOW: {
        if (!UI_PAL_check_safe_to_open_part()) return;
        // This state has to be left exactly once on each path: directly after the index dialog
        // call, through LeaveSpecialState when the global dialog ends, or by hand when that dialog
        // could not be started. A missed end would leave the interface in the special state, in
        // which GetContextMenu offers no menu.
        kvUIbeginSpecial();
        if (IndexSearchService::GetInstance()->GetUseIndexSearch()) {
            if (KRUNAVNav* shown = KRUNAV__get_current_navigator(); shown && tree && item) {
                TL_clear_selection(tree);
                // The guard lives to the end of this block, so the selection below takes place
                // while it is in force. The old selection is cleared beforehand, which leaves the
                // clicked root selected when the search dialog opens.
                KRUNAVForcedSelection forced(shown);
                TL_select_item(tree, item, true);
            }
            ToolingUI_DisplayIndexSearchDialog();
            kvUIendSpecial();
        } else if (KVUI_enter_global_da2(UI_APP_event_loop, RunSearchNodeBelowDialog, nullptr, LeaveSpecialState) != 0) {
            kvUIendSpecial();   // the dialog did not run, so its end did not leave the state
        }
        return;
    }
    case KRUNAV_CMD_REMOVE_LIBRARY:
        RemoveLibrary(tree);   // this node may be gone afterwards
        return;
    default:
        KRUNAVNode::ExecuteCommand(tree, item, id, data);
    }
}

// Flips the member item between flag 2 (index data) and 0, and brings the display into line. A
// root with the "library" icon changes to "index_tree_library" and back; a root with another icon
// keeps it and gets state image 1000, then 0.
void KRUNAVRootNode::ToggleBuildByIndexData(TL_tree_list* tree, TL_item_s* item) {
    MemberViewItem* member = ItemOf(AskObject());
    if (!member || !tree || !item) return;
    // This is worked out before either icon is changed, and both names count, so a root that was
    // switched on can also be switched back.
    const bool switchable =
        STR_compare_i(GetRootNodeIcon(), kLibraryIcon) == 0 || STR_compare_i(GetRootNodeIcon(), kIndexLibraryIcon) == 0;
    if (member->GetMemberViewItemFlag() == 2) {
        member->SetMemberViewItemFlag(0);
        TL_set_item_state(tree, item, TL_state_image, 0);
        if (switchable) {
            TL_set_item_icons(tree, item, kLibraryIcon, kLibraryIcon);
            SetRootNodeIcon(kLibraryIcon);
        }
    } else {
        member->SetMemberViewItemFlag(2);
        if (switchable) {
            TL_set_item_icons(tree, item, kIndexLibraryIcon, kIndexLibraryIcon);
            SetRootNodeIcon(kIndexLibraryIcon);
        } else {
            TL_set_item_state(tree, item, TL_state_image, kIndexStateImage);
        }
    }
    // The entry set is updated after the flag and the icon, because the member item handed over
    // must already carry its new state.
    if (KRUNAVNavBase* navigator = NavigatorOf(tree)) KRUNAV_update_node_entry(member, navigator->GetLibraryEntrySet());
    // The present children were made under the previous flag, so the rebuild comes last.
    RefreshNode(tree, item);
}

// Works in three stages: it matches entries to the selected roots and changes the collection,
// writes the file, and only then alters the tree. A failed write can thus be answered by restoring
// the collection alone, with no tree item to put back.
void KRUNAVRootNode::RemoveLibrary(TL_tree_list* tree) {
    KRUNAVNavBase* navigator = NavigatorOf(tree);
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* entries = navigator ? navigator->GetLibraryEntrySet() : nullptr;
    if (!entries) return;
    // The step goes under a mark of its own; once the entries file has changed, which
    // undo cannot take back, the reset clears the whole history.
    UNDO_mark_id_t mark = 0;
    const bool marked = UNDO_KV_set_mark(0, kRemoveLibraryMark, &mark) == 0;

    // Application means that the library lost the current application but stays for others;
    // Library means that its whole entry is gone. The tree stage chooses between parking the node
    // and destroying it by this value.
    enum Removed { Nothing, Application, Library };
    struct Selected {
        // Held as a tag because removing one root from the tree may delete nodes, and the tag is
        // resolved again before each use.
        tag_t node;
        Removed removed = Nothing;
        int application = 0;   // the application taken from the root (Application)
        ZEV::UString name;
    };
    std::vector<Selected> selected;
    for (TL_item_s* item : SelectedItems(tree))
        if (KRUNAVNode* node = NodeOfItem(tree, item)) selected.push_back({node->Tag(), Nothing, 0, {}});
    const int current = KRU_ask_current_application_id();

    // The entries as they were: a collection the file did not take is put back.
    const ZEV::Tooling::ReuseLibraryRootNodeEntryCollection before = *entries;
    // The pointers are collected first because RemoveLibrary shrinks the collection inside the
    // loop; walking the live collection by index would then pass over the entry that moves into
    // the freed place.
    std::vector<ZEV::Tooling::ReuseLibraryRootNodeEntry*> list;
    for (int i = 0; i < entries->GetRootNodeEntryCount(); ++i) list.push_back(entries->GetRootNodeEntry(i));
    bool removedAny = false;
    for (ZEV::Tooling::ReuseLibraryRootNodeEntry* entry : list) {
        const ZEV::UString name = entry->GetLibraryName();
        const ZEV::UString path = KRU_expand_library_path(entry->GetLibraryPath());
        // Name, path and tasks are local copies. The iterator found below points into this copy,
        // so it can still be read after the entry has dropped the task name.
        const std::vector<ZEV::UString> tasks = entry->GetApplicationTaskNames();
        for (Selected& s : selected) {
            MemberViewItem* item = MemberOfNode(s.node);
            // Both paths are expanded here, so an entry stored under an environment variable also
            // matches a root that holds the full path. The name has to agree too, since the path
            // alone does not settle the match.
            if (!item || !SameText(path, KRU_expand_library_path(item->GetPathId())) ||
                !SameText(name, item->GetDescriptiveName()))
                continue;
            if (IsDefaultLibrary(*entry)) {
                ShowMessage("Warning", "The library cannot be removed since it is a default library.");
                break;
            }
            auto task = std::find_if(tasks.begin(), tasks.end(), [&](const ZEV::UString& t) {
                return ApplicationMatches(KRUNAV_ask_application_id_from_name(t), current);
            });
            if (task == tasks.end()) {
                // An entry without any task names matches no application and is left alone without
                // a message.
                if (!tasks.empty()) ShowMessage("Message", "Please change applications of this library to remove it.");
                break;
            }
            s.name = item->GetDescriptiveName();
            // With a single task, which is then the matching one, the library has no application
            // left and the entry goes. With two tasks, only the matching name is taken out and the
            // library remains for the other application.
            if (tasks.size() == 1) {
                entries->RemoveLibrary(entry);   // the entry is gone from here on
                s.removed = Library;
            } else {
                entry->RemoveApplicationTaskName(*task);
                // Several entries can match the same root. The first application taken is the one
                // remembered, and a root already marked Library is not turned back into one that
                // merely lost an application.
                if (s.removed == Nothing) {
                    s.removed = Application;
                    s.application = KRUNAV_ask_application_id_from_name(*task);
                }
            }
            removedAny = true;
            break;
        }
    }
    if (removedAny && !entries->ExportXmlFile(entries->GetXmlFileName())) {
        // The file still lists the libraries: so do the collection and the tree.
        ERROR_lprintf("Remove Library: %s could not be written; no library was removed\n",
                      entries->GetXmlFileName().c_str());
        *entries = before;
        removedAny = false;
    }
    if (!removedAny) {
        // Nothing changed: no step is left to undo.
        if (marked) UNDO_KV_delete_mark(mark);
        return;
    }

    // The removed roots leave the tree: this node may be one of them.
    for (const Selected& s : selected) {
        // Resolved afresh, because an earlier pass of this loop may have deleted the node. Roots
        // whose entries were not changed stay in the tree.
        auto* node = ZEV::OM::TagToTypedPointer<KRUNAVNode>(s.node);
        if (!node || s.removed == Nothing) continue;
        if (s.removed == Application) {
            if (ZEV::OM::IsSubClass<KRUNAVRootNode>(node)) static_cast<KRUNAVRootNode*>(node)->RemoveApplication(s.application);
            // With the flag off, the node outlives the removal of its item. It goes into the
            // navigator's set of unlinked roots, created on first use, because the library still
            // belongs to other applications.
            node->SetDestroyFlag(false);
            ZEV::OM::Set* unlinked = navigator->GetUnlinkedRootNodes();
            if (!unlinked) {
                unlinked = ZEV::OM::OM_create_set(navigator);
                navigator->SetUnlinkedRootNodes(unlinked);
            }
            ZEV::OM::OM_insert_into_set(unlinked, node);
        } else {
            node->SetDestroyFlag(true);
            // The index is dropped by the name copied during matching, so this does not depend on
            // the node or its member item.
            IndexSearchService::GetInstance()->DeleteIndexFromQuery("in", s.name.c_str());
        }
        // This comes after both branches because taking the item out of the tree triggers the hook
        // that reads the destroy flag.
        if (node->GetItem()) TL_remove_item(tree, node->GetItem());
    }
    // The selected node may be one of those just removed, so the pointer is cleared before the
    // member view is filled again.
    navigator->SetSelNode(nullptr);
    UICompMemberView* component = ZEV::OM::IsSubClass<UICompMemberView>(navigator->GetMemberViewUicomp())
                                      ? static_cast<UICompMemberView*>(navigator->GetMemberViewUicomp())
                                      : nullptr;
    if (component)
        component->FillForNavigator(navigator);
    else
        KRUNAV_call_cbs(KRUNAV_NODE_SELECTED_CB, TL_ask_application(tree));
    UNDO_KV_reset_mark_list(kRemoveLibraryMark);
}

}  // namespace ZEV::ToolingUI

using ZEV::ToolingUI::KRUNAVNavBase;
using ZEV::ToolingUI::KRUNAVNode;

// Moves a root next to another one and records the move in the navigator's library order. It
// returns the new tree item, or null when the request is refused; the checks run before anything
// is changed, so a refused move leaves tree and order as they were.
TL_item_s* KRUNAV_change_library_sequence(TL_tree_list* tree, KRUNAVNode* dragged, KRUNAVNode* target, int where) {
    if (!tree || !dragged || !target || dragged == target || !dragged->GetItem() || !target->GetItem()) return nullptr;
    // Any other drop leaves the root where it is rather than out of the tree.
    if (where != TL_drop_above && where != TL_drop_below) return nullptr;
    TL_item_s* targetItem = target->GetItem();
    // The item has to leave the tree before it can be inserted elsewhere, and with the flag on
    // that removal would destroy the node about to be inserted.
    dragged->SetDestroyFlag(false);
    TL_remove_item(tree, dragged->GetItem());
    TL_item_s* placed = TL_null_item;
    if (where == TL_drop_above) {
        // Asked after the dragged root has left, so the answer can never be that root. With roots
        // A, B, C and B dropped above C, the previous sibling is A and B returns after it. A
        // target without a previous sibling puts the root first.
        TL_item_s* previous = TL_ask_previous_sibling(tree, targetItem);
        placed = TL_insert_item(tree, dragged, TL_parent::RootLevel(), previous ? TL_after(previous) : TL_after::MakeFirst());
    } else {
        placed = TL_insert_item(tree, dragged, TL_parent::RootLevel(), TL_after(targetItem));
    }
    // Back in the tree, the root goes with its item again.
    dragged->SetDestroyFlag(true);

    ZEV::KVTL_tree_list_application* app = TL_ask_application(tree);
    auto* navigator = ZEV::OM::IsSubClass<KRUNAVNavBase>(app) ? static_cast<KRUNAVNavBase*>(app) : nullptr;
    ZEV::ToolingUI::KRUNAV_library_order_t* order = navigator ? navigator->GetLibraryRootNodeOrder() : nullptr;
    // A tree without a navigator, or a navigator without an order, gets the visible move alone.
    if (!order) return placed;
    if (order->empty()) {
        // Without an order the next rebuild would put the roots back where they
        // were: the order is taken from the tree as it stands now.
        KRUNAV__merge_tree_into_library_order(*order, navigator);
        // The order stops counting as the default one only if the merge really produced entries.
        if (!order->empty()) navigator->SetIsDefaultLibraryOrder(false);
        return placed;
    }
    navigator->SetIsDefaultLibraryOrder(false);
    int draggedAt = -1, targetAt = -1;
    // Both positions are looked up before anything is erased, so the target's index still counts
    // the dragged entry.
    const auto draggedKey = ZEV::ToolingUI::OrderKeyOf(*order, dragged, &draggedAt);
    const auto targetKey = ZEV::ToolingUI::OrderKeyOf(*order, target, &targetAt);
    if (draggedAt >= 0) order->erase(order->begin() + draggedAt);
    // The target is not listed, so there is no place to insert at. Both keys go to the end in the
    // sequence the tree now shows, and the dragged root's old entry is already gone, so it is not
    // listed twice.
    if (targetAt < 0) {
        if (where == TL_drop_above) {
            order->push_back(draggedKey);
            order->push_back(targetKey);
        } else {
            order->push_back(targetKey);
            order->push_back(draggedKey);
        }
        return placed;
    }
    // The place right above or below the target, counted after the dragged entry left.
    int place = targetAt + (where == TL_drop_below ? 1 : 0);
    // Erasing an entry ahead of the target shifts the target down by one. In A, B, C, D with A
    // dropped below C, the place is 2 + 1 = 3, reduced to 2, and inserting into B, C, D gives B,
    // C, A, D. With D dropped above B, the place stays 1 and the result is A, D, B, C.
    if (draggedAt >= 0 && draggedAt < targetAt) --place;
    order->insert(order->begin() + place, draggedKey);
    return placed;
}
