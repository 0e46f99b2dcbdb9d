/*
 * Runs the tree rows of catalog vendors and folders: selection, icon, popup menu and menu
 * commands. The popup is built from the folder node's rows, turned into a dynamic menu and shown
 * here; ExecuteCommand then carries out refresh, opening the source folder and hiding a vendor.
 * The folder flag on the member view item is shared with the catalog rules, which set it while
 * listing and whose value 3 makes the next selection refresh the row. Paths that come from the
 * item are checked against the library directory before a file is deleted or a directory opened.
 */
#include "libraries/managed/ToolingUI_KRUNAVCadenasNode.hxx"

#include "libraries/managed/ToolingUI_KRUNAVCadenasRootNode.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCadenasRules.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryUtils.hxx"
#include "libraries/managed/ToolingUI_MemberViewCadenasItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderCadenasItem.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/reuse/cadenas.hxx>
#include <kvhost/ui/dynpop.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/uitools.hxx>
#include <kvhost/ui/working.hxx>

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ZEV::ToolingUI {

namespace {

using ZEV::Tooling::CadenasConfiguration;
using ZEV::Tooling::CadenasManager;

// Used as the menu row's id and as the operation code passed to NodeOperation. The catalog rules
// compare against the same number in a constant of their own, so the two must change together.
constexpr int kHideVendor = 56434;
constexpr int kLocalCatalogFile = CFI_TYPE_CATALOG;

// The validity test comes first, because the class of a deleted object cannot be asked for. Null,
// deleted and other objects all give null, so callers need a single test.
MemberViewFolderCadenasItem* FolderOf(ZEV::OM::Object* object) {
    return object && ZEV::OM::OM_valid_pointer(object) && ZEV::OM::IsSubClass<MemberViewFolderCadenasItem>(object)
               ? static_cast<MemberViewFolderCadenasItem*>(object)
               : nullptr;
}

KRUNAVNavBase* NavigatorOf(TL_tree_list* tree) {
    ZEV::KVTL_tree_list_application* app = tree ? TL_ask_application(tree) : nullptr;
    return ZEV::OM::IsSubClass<KRUNAVNavBase>(app) ? static_cast<KRUNAVNavBase*>(app) : nullptr;
}

// Adds bits and keeps those already set. Each row with the id is changed, separators excepted; the
// walk ends at the end row or at TL_MENU_MAX_ROWS, and a null menu is left alone.
void SetState(TL_menu_entry_s* menu, int id, int state) {
    for (int i = 0; menu && i < TL_MENU_MAX_ROWS && menu[i].kind != TL_MENU_END; ++i)
        if (menu[i].id == id && menu[i].kind != TL_MENU_SEPARATOR) menu[i].state |= state;
}
void SetAvailable(TL_menu_entry_s* menu, int id) {
    for (int i = 0; menu && i < TL_MENU_MAX_ROWS && menu[i].kind != TL_MENU_END; ++i)
        if (menu[i].id == id) menu[i].state &= ~TL_MENU_STATE_UNAVAILABLE;
}

// Returns the text by value: a menu row only points at its label, so the caller has to hold the
// string while the row is in use.
std::string Label(const char* key, const char* text) {
    return ZEV::System::L10N::Localize("ToolingUI_KRUNAVCadenasNode", key, text,
                                       "Reuse Library Navigator-> Node Popup Menu")
        .str();
}

// Matches the make_unique in GetContextMenu; the menu calls it through a plain function pointer on
// untyped data.
void FreeNodeRecord(void* data) { delete static_cast<KRUNAV_dyn_menu_node_data_s*>(data); }

// Whether the directory is the library directory or lies below it.
bool InLibrary(const std::string& path) {
    const std::string library = CadenasConfiguration::GetInstance()->GetLibraryDirectroy().str();
    return KRUNAV_is_inside_cadenas_directory(path, library);
}

}  // namespace

void KRUNAVCadenasNode::OnExpand(TL_tree_list* tree, TL_item_s* item) {
    if (tree && item && TL_ask_first_child(tree, item, false)) return;
    KRUNAVNode::OnExpand(tree, item);
}

void KRUNAVCadenasNode::OnSelected(TL_tree_list* tree, TL_cell_t cell, bool selected) {
    KRUNAVNavBase* navigator = NavigatorOf(tree);
    // For the node already recorded as selected nothing is reloaded: a deselect only clears the
    // record, a repeated select does nothing.
    if (navigator && navigator->AskSelNode() == this) {
        if (!selected) navigator->SetSelNode(nullptr);
        return;
    }
    // The rules leave flag 3 on a folder first listed while the client's event was 1 or 6. It goes
    // back to 0, the one value from which they choose a flag anew, and the refresh replaces the
    // normal selection handling for this call.
    MemberViewFolderCadenasItem* item = FolderOf(AskObject());
    if (item && item->GetFolderFlag() == 3) {
        item->SetFolderFlag(0);
        RefreshNode(tree, cell.item);
        return;
    }
    KRUNAVNode::OnSelected(tree, cell, selected);
    item = FolderOf(AskObject());
    // Only the effect of the call is wanted. The returned string belongs to the caller, so it is
    // freed at once.
    if (item) SM_free(item->GetCadenasPaletteImage(0, true));
    UpdateIcon();
    if (selected && tree && cell.item) UpdateChildrenIcon(tree, cell.item);
}

void KRUNAVCadenasNode::UpdateIcon() {
    TL_tree_list* tree = GetTree();
    TL_item_s* treeItem = GetItem();
    MemberViewFolderCadenasItem* item = FolderOf(AskObject());
    if (!tree || !treeItem || !item) return;
    const char* folder = TL_ask_item_state(tree, treeItem, TL_state_expanded) ? "folder" : "folder_closed";
    // Owned here and freed after the icon is chosen. The branches below must therefore not return
    // early.
    char* preview = item->GetCadenasPaletteImage(0, !item->IsVendor());
    std::string icon;
    if (preview && *preview) {
        ZEV::UString image(preview);
        const std::string own = image.str();
        // Only a preview inside the library directory is converted.
        if (InLibrary(own)) {
            // A failed conversion is reported and swallowed, so control still reaches the type
            // test and the release of the preview.
            try {
                KRUNAV_convert_png_file(image, ZEV::UString(std::filesystem::path(own).parent_path().string()));
            } catch (const std::exception& e) {
                ZEV::Error::Severe(e, __FILE__, __LINE__).Report();
            }
            // The file type decides, not the name: anything but a bitmap leaves icon empty and the
            // folder icon takes over. The test reads image as it stands after the conversion,
            // while own keeps the earlier path.
            int type = CFI_TYPE_UNKNOWN;
            if (CFI_get_file_type(image.c_str(), &type) == 0 && type == CFI_TYPE_BITMAP) icon = image.str();
        }
        if (icon.empty()) icon = folder;
    } else if (item->IsVendor() && item->IsDownloaded()) {
        // Reached only without a preview. A downloaded vendor whose preview exists but cannot be
        // used gets the plain folder icon instead.
        icon = "browse_filters";
    } else {
        icon = folder;
    }
    SM_free(preview);
    TL_set_item_icons(tree, treeItem, icon.c_str(), icon.c_str());
}

TL_menu_entry_s* KRUNAVCadenasNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) {
    TL_menu_entry_s* rows = KRUNAVFolderNode::GetContextMenu(tree, cell, point);
    if (!rows) return nullptr;
    // Here the base rows go back to the caller unchanged, and no popup is shown by this node.
    if (!IsPartSafeToOpen()) return rows;
    for (int id : {int{KRUNAV_CMD_DEFINE_REUSABLE_OBJECT}, int{KRUNAV_CMD_PASTE}, int{KRUNAV_CMD_NEW_FOLDER},
                   int{KRUNAV_CMD_RENAME}, int{KRUNAV_CMD_DELETE}, int{KRUNAV_CMD_RECORD_JOURNAL}})
        SetState(rows, id, TL_MENU_STATE_UNAVAILABLE);
    // Clears only the unavailable bit; other state bits of the row stay.
    SetAvailable(rows, KRUNAV_CMD_OPEN_SOURCE_FOLDER);
    const std::string hide = Label("CadenasNodeHideVendorLabel", "Hide Vendor");
    const TL_menu_entry_s extra[] = {
        TL_menu_entry_s{TL_MENU_ITEM, 0, kHideVendor, nullptr, hide.c_str(), nullptr, nullptr, nullptr},
        TL_menu_entry_s{TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    // The returned pointer replaces rows, since the old one may no longer be the menu.
    rows = KRUNAV_insert_menu_items(rows, extra, -1);
    // Vendors sit directly below the catalog root; for deeper folders the row stays visible but
    // cannot be chosen.
    if (!ZEV::OM::IsSubClass<KRUNAVCadenasRootNode>(GetParentNode())) SetState(rows, kHideVendor, TL_MENU_STATE_UNAVAILABLE);
    SetState(rows, KRUNAV_CMD_ADD_TO_SAVED_SEARCH, TL_MENU_STATE_UNAVAILABLE);
    SetState(rows, KRUNAV_CMD_SEARCH_NODES_BELOW, TL_MENU_STATE_UNAVAILABLE);

    // The menu callback gets this record as a raw pointer, so it has to live as long as the list.
    // The unique_ptr covers the early return and an empty list; otherwise the first item takes it
    // over.
    auto record = std::make_unique<KRUNAV_dyn_menu_node_data_s>(KRUNAV_dyn_menu_node_data_s{this, tree, cell.item});
    DYN_POP_manager_list_s* list = KRUNAV_ConvertTlMenuToDynMenu(rows, KRUNAV_OnDynMenuCmdCbForNode, record.get());
    KRUNAV_free_menu(rows);
    if (!list) return nullptr;
    // The favorites rows share the same record, which is why it is released to the list only after
    // this call.
    if (MemberViewItem* item = FolderOf(AskObject())) item->AppendFavoritesMenu(list, record.get(), -2);
    if (!list->items.empty()) {
        list->items.front()->owned_data = record.release();
        list->items.front()->free_owned_data = FreeNodeRecord;
    }
    // An x of -1 means the menu is built but not shown, and the list is then freed here, together
    // with the record its first item owns.
    if (point.x != -1 && !list->items.empty())
        DYN_POP_show_menu(list, tree, point.x, point.y);
    else
        DYN_POP_free_list(list);
    return nullptr;
}

void KRUNAVCadenasNode::OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    // This id goes to the base class's menu handling; the others go straight to ExecuteCommand.
    if (id == KRUNAV_CMD_SEARCH_NODES_BELOW) {
        KRUNAVFolderNode::OnMenuCommand(tree, item, id, data);
        return;
    }
    ExecuteCommand(tree, item, id, data);
}

void KRUNAVCadenasNode::ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    MemberViewFolderCadenasItem* folder = FolderOf(AskObject());
    switch (id) {
    case KRUNAV_CMD_REFRESH: {
        if (folder && KRUNAV_is_safe_cadenas_path(folder->GetRelativePath().str())) {
            // The first path returned is the one used. An empty answer gives an empty name, and
            // the deletion below is skipped.
            const std::vector<ZEV::UString> files =
                CadenasConfiguration::GetInstance()->GetFileLocalPath({folder->GetRelativePath()}, 1);
            const std::string file = files.empty() ? std::string() : files.front().str();
            int type = CFI_TYPE_UNKNOWN;
            // With an error code the status query does not throw; a missing file simply is not a
            // regular one. symlink_status does not follow links, so a link is never taken for the
            // catalog file.
            std::error_code ec;
            // Only the catalog's own file, inside the library directory.
            if (!file.empty() && std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec)) &&
                InLibrary(file) && CFI_get_file_type(file.c_str(), &type) == 0 && type == kLocalCatalogFile)
                CFI_delete_file(file.c_str());
        } else if (folder) {
            ERROR_lprintf("CADENAS Library: refused catalog path '%s'\n", folder->GetRelativePath().c_str());
        }
        // Runs in every case, also when the path was refused or there was no file to delete.
        RefreshNode(tree, item);
        return;
    }
    case KRUNAV_CMD_OPEN_SOURCE_FOLDER: {
        if (!folder || !UI_PAL_check_safe_to_open_part()) return;
        if (!KRUNAV_is_safe_cadenas_path(folder->GetRelativePath().str())) {
            ERROR_lprintf("CADENAS Library: refused catalog path '%s'\n", folder->GetRelativePath().c_str());
            return;
        }
        const std::string directory =
            CadenasConfiguration::GetInstance()->GetPrjSaveDiretory(folder->GetRelativePath()).str();
        // A result of 0 means that the directory exists. A missing one, or one outside the
        // library, opens nothing and reports nothing.
        if (!directory.empty() && CFI_ask_directory_exist(directory.c_str()) == 0 && InLibrary(directory))
            SYSS::ShellExecute("explore", directory.c_str(), nullptr, nullptr, 5);
        return;
    }
    case kHideVendor:
        HideVendor(tree, item);
        return;
    default:
        KRUNAVFolderNode::ExecuteCommand(tree, item, id, data);
        return;
    }
}

void KRUNAVCadenasNode::HideVendor(TL_tree_list* tree, TL_item_s* item) {
    KRUNAVNavBase* navigator = NavigatorOf(tree);
    KRUNAVNavRules* rules = navigator ? navigator->AskRules() : nullptr;
    MemberViewFolderCadenasItem* folder = FolderOf(AskObject());
    CadenasManager* client = CadenasManager::GetInstance();
    // Everything needed later is checked before the first change, so a missing piece leaves
    // vendor, index and tree as they were.
    if (!rules || !folder || !client || !item) return;
    KRUNAVNode* created = nullptr;
    char* text = nullptr;
    // The rules only approve the operation; the hiding is done below. Both out values belong to
    // this function: a created node other than this one is deleted, and the text is freed at the
    // end.
    const bool done = rules->NodeOperation(navigator, this, kHideVendor, &created, &text);
    if (created && created != this) ZEV::OM::OM_delete_object(created);
    if (done) {
        // Vendors are matched by display name, ignoring case, so each vendor of that name is
        // hidden. The rules skip vendors with a cleared m_isShow when they list the root.
        for (ZEV::Tooling::CadenasVendor* vendor : client->GetVendors(0))
            if (vendor && STR_compare_i(vendor->GetDispName().c_str(), folder->GetDescriptiveName().c_str()) == 0)
                vendor->m_isShow = false;
        // The vendor's own entries, not whatever an earlier delete left.
        auto* index = IndexSearchService::GetInstance();
        // The index work reads the tree item, so it has to precede the row's removal.
        index->WriteDeleteIndexFromTlItemInformation(item);
        index->DeleteIndexFromSavedDocument();
        KRUNAVNode* parent = ZEV::OM::IsSubClass<KRUNAVNode>(GetParentNode()) ? static_cast<KRUNAVNode*>(GetParentNode())
                                                                             : nullptr;
        // Tags outlive the objects they name. After the row is removed this node is gone and old
        // pointers may be stale, so objects are looked up again by tag and tested; no member of
        // this node may be used from there on.
        const tag_t parentTag = parent ? parent->Tag() : NULL_TAG;
        const tag_t navigatorTag = navigator->Tag();
        const tag_t folderTag = folder->Tag();
        // The row goes first: its removal must not meet deleted items. It takes this node.
        TL_remove_item(tree, item);
        if (auto* gone = ZEV::OM::TagToTypedPointer<MemberViewFolderCadenasItem>(folderTag)) {
            // The parent lets go of the folder before it is deleted, so its child list keeps no
            // dangling pointer. The folder's own children go before the folder.
            if (auto* owner = ZEV::OM::IsSubClass<MemberViewItem>(gone->GetParent())
                                  ? static_cast<MemberViewItem*>(gone->GetParent())
                                  : nullptr)
                owner->RemoveChild(gone);
            gone->DeleteAllChildrenItems();
            ZEV::OM::OM_delete_object(gone);
        }
        // If the parent has gone too, the lookup gives null and the selection is simply cleared.
        if (auto* nav = ZEV::OM::TagToTypedPointer<KRUNAVNavBase>(navigatorTag))
            nav->SetSelNode(ZEV::OM::TagToTypedPointer<KRUNAVNode>(parentTag));
        RefreshSelectedCatalogNode();
        // Saves the cleared m_isShow, which until here was changed only in memory.
        client->SaveVendors();
    }
    // Shown whether or not the operation was approved.
    if (text) {
        UI_error_box("CADENAS Library", text);
        SM_free(text);
    }
}

}  // namespace ZEV::ToolingUI
