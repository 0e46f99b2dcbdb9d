/*
 * Runs the catalog's root row: a fixed icon, a refresh on selection where the rules asked for one,
 * and a menu with three commands of its own. Unlike the vendor nodes below it, this node hands its
 * menu rows back to the caller instead of showing them. A chosen id passes through OnMenuCommand
 * to ExecuteCommand, which opens the search pane, the portal page or the vendor command and leaves
 * other ids to the root node class.
 */
#include "libraries/managed/ToolingUI_KRUNAVCadenasRootNode.hxx"

#include "libraries/folder/ToolingUI_KRUNAVFolderNode.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderCadenasItem.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/reuse/cadenas.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/uicomp.hxx>
#include <kvhost/ui/working.hxx>

#include <string>

namespace ZEV::ToolingUI {

namespace {

// These ids must differ from each other and from the base rows. 56434, left out here, is Hide
// Vendor on the vendor nodes.
constexpr int kSearchInWeb = 56431;
constexpr int kOpenWebPage = 56432;
constexpr int kVendorConfiguration = 56435;
// The UI framework looks up both classes by these strings at run time, so renaming a class means
// changing its string too; the compiler will not notice a mismatch.
constexpr const char* kSearchClass = "ZEV::ToolingUI::UICompSearchForCadenas";
constexpr const char* kDownloadClass = "ZEV::ToolingUI::UICompLibraryDownLoad";
constexpr int kSearchWindowKind = 7804;
constexpr const char* kPortalSetting = "KRU_CADENAS_PORTAL_ADDRESS";

MemberViewFolderCadenasItem* FolderOf(ZEV::OM::Object* object) {
    return object && ZEV::OM::OM_valid_pointer(object) && ZEV::OM::IsSubClass<MemberViewFolderCadenasItem>(object)
               ? static_cast<MemberViewFolderCadenasItem*>(object)
               : nullptr;
}

// States add up over several calls for one id; no bit is cleared here.
void SetState(TL_menu_entry_s* menu, int id, int state) {
    for (int i = 0; menu && i < TL_MENU_MAX_ROWS && menu[i].kind != TL_MENU_END; ++i)
        if (menu[i].id == id && menu[i].kind != TL_MENU_SEPARATOR) menu[i].state |= state;
}

std::string Label(const char* key, const char* text) {
    return ZEV::System::L10N::Localize("ToolingUI_KRUNAVCadenasRootNode", key, text,
                                       "Reuse Library Navigator-> Node Popup Menu")
        .str();
}

// Only checks: a missing client counts as a missing path, and the directory is not created here.
// The rules try to create it when the root is listed.
bool LibraryPathExists() {
    auto* client = ZEV::Tooling::CadenasManager::GetInstance();
    return client && client->CheckLibraryPath(ZEV::Tooling::CadenasConfiguration::GetInstance()->GetLibraryDirectroy());
}

}  // namespace

void KRUNAVCadenasRootNode::UpdateIcon() {
    // A node without a tree or a row has nothing to draw, so the call does nothing.
    if (GetTree() && GetItem()) TL_set_item_icons(GetTree(), GetItem(), "library", "library");
}

void KRUNAVCadenasRootNode::OnSelected(TL_tree_list* tree, TL_cell_t cell, bool selected) {
    MemberViewFolderCadenasItem* item = FolderOf(AskObject());
    // Flag 3 comes from a listing made while the client's event was 1 or 6. Setting it to 0 first
    // lets the rules choose a new flag during the refresh.
    if (item && item->GetFolderFlag() == 3) {
        item->SetFolderFlag(0);
        RefreshNode(tree, cell.item);
        return;
    }
    KRUNAVNode::OnSelected(tree, cell, selected);
    // The child rows' icons are updated on selecting only, not on deselecting.
    if (selected && tree && cell.item) UpdateChildrenIcon(tree, cell.item);
}

TL_menu_entry_s* KRUNAVCadenasRootNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) {
    TL_menu_entry_s* rows = KRUNAVRootNode::GetContextMenu(tree, cell, point);
    if (!rows) return nullptr;
    // When this fails, the three catalog rows are left out, yet the two states after the block are
    // still set on the base rows.
    if (IsPartSafeToOpen()) {
        const std::string web = Label("CadenasNodeWebSearchLabel", "Search in Web");
        const std::string page = Label("CadenasNodeOpenWebPageLabel", "Open Web Page");
        const std::string vendors = Label("CadenasNodeVendorDownloadSelectionLabel", "Vendor Configuration");
        const TL_menu_entry_s extra[] = {
            TL_menu_entry_s{TL_MENU_SEPARATOR, 0, KRUNAV_CMD_SEPARATOR, nullptr, nullptr, nullptr, nullptr, nullptr},
            TL_menu_entry_s{TL_MENU_ITEM, 0, kSearchInWeb, nullptr, web.c_str(), nullptr, nullptr, nullptr},
            TL_menu_entry_s{TL_MENU_ITEM, 0, kOpenWebPage, nullptr, page.c_str(), nullptr, nullptr, nullptr},
            TL_menu_entry_s{TL_MENU_ITEM, 0, kVendorConfiguration, nullptr, vendors.c_str(), nullptr, nullptr, nullptr},
            TL_menu_entry_s{TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
        };
        rows = KRUNAV_insert_menu_items(rows, extra, -1);
        // Searching and configuring vendors need the library directory. Open Web Page keeps its
        // state, since it depends only on the portal address.
        if (!LibraryPathExists()) {
            SetState(rows, kSearchInWeb, TL_MENU_STATE_16);
            SetState(rows, kVendorConfiguration, TL_MENU_STATE_16);
        }
    }
    SetState(rows, KRUNAV_CMD_BUILD_BY_INDEX_DATA, TL_MENU_STATE_UNAVAILABLE);
    SetState(rows, KRUNAV_CMD_SEARCH_NODES_BELOW, TL_MENU_STATE_UNAVAILABLE);
    return rows;
}

void KRUNAVCadenasRootNode::OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    // Search Nodes Below gets no special way here, unlike on the vendor nodes.
    ExecuteCommand(tree, item, id, data);
}

void KRUNAVCadenasRootNode::ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    switch (id) {
    case kSearchInWeb: {
        KRUNAVNav* navigator = KRUNAV__get_current_navigator();
        // Without a current navigator the pane is asked for with a null owner.
        KVTL_tree_list_manager* owner = navigator ? navigator->AskTreeManager() : nullptr;
        UIFW_window_attributes_s attributes;
        attributes.kind = kSearchWindowKind;
        ZEV::UICOMP* found = UIFW_ask_uifw(kSearchClass, owner, &attributes);
        auto* search = ZEV::OM::IsSubClass<UICompSearchForCadenas>(found) ? static_cast<UICompSearchForCadenas*>(found)
                                                                          : nullptr;
        // Asking the framework for the pane is the whole command. The result is tested only to log
        // a pane that is absent, of another class or without its member view component.
        if (!search || !search->AskMemberViewComponent())
            ERROR_lprintf("CADENAS Library: the catalog search pane is not available\n");
        return;
    }
    case kOpenWebPage: {
        ZEV::UString address;
        // An unset and an empty address are treated alike: a line is logged and no link is opened.
        if (!PMAN_ask_string(kPortalSetting, &address) || address.IsEmpty()) {
            ERROR_lprintf("CADENAS Library: no catalog portal address is set (%s)\n", kPortalSetting);
            return;
        }
        KRU_excute_link(address.c_str());
        return;
    }
    case kVendorConfiguration: {
        // The command and the refresh may replace or delete this node, so it is found again
        // through its tag afterwards instead of through this.
        const tag_t self = Tag();
        // Only the result -3 leads to a refresh; after any other result the listed children stay
        // as they are.
        if (UIFW_create_command(kDownloadClass, nullptr, nullptr) == -3) RefreshNode(tree, item);
        auto* node = ZEV::OM::TagToTypedPointer<KRUNAVNode>(self);
        // The row is selected again only if the node still exists and still has a row in the
        // current navigator's tree.
        if (KRUNAVNav* navigator = KRUNAV__get_current_navigator(); navigator && node && node->GetItem())
            if (TL_tree_list* shown = navigator->AskTree()) TL_select_item(shown, node->GetItem(), true);
        return;
    }
    default:
        KRUNAVRootNode::ExecuteCommand(tree, item, id, data);
        return;
    }
}

}  // namespace ZEV::ToolingUI
