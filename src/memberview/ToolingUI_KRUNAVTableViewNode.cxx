/*
 * Gives each table row its behaviour: preview on selection, a context menu, and the commands
 * picked from that menu. A row reaches its member item through its object, and the palette and
 * navigator through the tree's application. Parts and reusable components use the palette's menu
 * rows and the commands here, while other file types hand both menu and commands to their
 * registered file type. The node lives only as long as its tree item.
 */
#include "memberview/ToolingUI_KRUNAVTableViewNode.hxx"

#include "libraries/folder/ToolingUI_KRUNAVUdfRules.hxx"
#include "memberview/ToolingUI_KRUNAVPalette.hxx"
#include "memberview/ToolingUI_KRUNAVTableView.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_types.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/ui/palette.hxx>

#include <memory>
#include <string>

namespace ZEV::ToolingUI {

namespace {

// These ids must match the rows the palette supplies: GetContextMenu switches the last two on or
// off by id, and ExecuteCommand runs all five.
constexpr int kPlace = 56330, kOpen = 56331, kPlaceFeature = 56332, kCreateDescription = 56334,
              kEditDescription = 56335;

bool Alive(const void* p) { return p && ZEV::OM::OM_valid_pointer(p); }

MemberViewItem* MemberOf(KRUNAVNode* node) {
    ZEV::OM::Object* o = node->AskObject();
    return ZEV::OM::IsSubClass<MemberViewItem>(o) ? static_cast<MemberViewItem*>(o) : nullptr;
}

KRUNAVPalette* PaletteOf(TL_tree_list* tree) {
    ZEV::KVTL_tree_list_application* app = tree ? TL_ask_application(tree) : nullptr;
    return ZEV::OM::IsSubClass<KRUNAVTableView>(app) ? static_cast<KRUNAVTableView*>(app)->AskMemberSelectArea()
                                                      : nullptr;
}

// The palette's own navigator comes first; the current navigator stands in when the tree has no
// palette or that navigator is no longer alive.
KRUNAVNav* NavigatorOf(TL_tree_list* tree) {
    KRUNAVPalette* palette = PaletteOf(tree);
    KRUNAVNav* navigator = palette ? palette->GetHierachyView() : nullptr;
    return Alive(navigator) ? navigator : KRUNAV__get_current_navigator();
}

// Sets or clears the unavailable bit of the rows of the id in the top table.
void SetAvailable(TL_menu_entry_s* rows, int id, bool available) {
    // The walk stops at the end marker or at the table's maximum size, whichever comes first. It
    // does not stop at a match, so rows sharing an id all change.
    for (int i = 0; i < TL_MENU_MAX_ROWS && rows[i].kind != TL_MENU_END; ++i) {
        if (rows[i].id != id) continue;
        if (available)
            rows[i].state &= ~TL_MENU_STATE_UNAVAILABLE;
        else
            rows[i].state |= TL_MENU_STATE_UNAVAILABLE;
    }
}

// Without a recorded file the name comes from the member's path: "bolt.prt" gives "bolt.krx". The
// result is empty when the path is empty too.
std::string DescriptionFileOf(MemberViewItem* item) {
    std::string krx = item->GetKrxFile().str();
    if (krx.empty()) {
        const std::string base = CFI_remove_extension(item->GetPathId().c_str());
        if (!base.empty()) krx = base + ".krx";
    }
    return krx;
}

// A zero-filled drag record of the member, dropped by the function at the origin of the work part.
template <class Drop>
void DropMember(MemberViewItem* item, Drop drop) {
    // The record is freed when this function returns, so the drop function must not keep the
    // pointer.
    auto record = std::make_unique<KRUNAV_drag_data_s>();
    KRUNAV_get_drag_data(item, record.get());
    double origin[3] = {0, 0, 0};
    drop(record.get(), origin);
}

}  // namespace

void KRUNAVTableViewNode::InitObject(tag_t tag) { SetObjectTag(tag); }

void KRUNAVTableViewNode::OnInsertIntoTree(TL_tree_list* tree, TL_item_s* item) {
    NAV_node::OnInsertIntoTree(tree, item);
    UpdateNode(tree);
}

void KRUNAVTableViewNode::OnRemoveFromTree(TL_tree_list* tree, TL_item_s* item) {
    // Not the navigator node's removal: the member item stays, only the row goes.
    if (tree && item) NAV_node::OnRemoveFromTree(tree, item);
    // This must stay the last statement, since the object is gone after it. It runs even when the
    // tree or item is null.
    ZEV::OM::OM_delete_object(this);
}

// Deselection, a row without a member item or a hidden preview dialog leaves the preview as it is.
void KRUNAVTableViewNode::OnSelected(TL_tree_list* tree, TL_cell_t, bool selected) {
    MemberViewItem* item = MemberOf(this);
    KRUNAVNav* navigator = NavigatorOf(tree);
    if (!selected || !item || !navigator) return;
    void* dialog = navigator->AskPreviewDialog();
    if (!NAV_is_preview_dialog_shown(dialog)) return;
    const std::string path = item->GetPathId().str();
    // A path with a part type is decoded to locale text for the part preview; any other path goes
    // unchanged to the post-part preview.
    if (PART_has_a_part_type(path.c_str())) {
        const std::string name = KRU_DX_decode_cli_part_file(path.c_str()).GetLocaleText();
        NAV_preview_part(dialog, name.c_str(), "images/preview");
    } else {
        NAV_preview_post_part(dialog, path.c_str());
    }
}

TL_menu_entry_s* KRUNAVTableViewNode::GetContextMenu(TL_tree_list* tree, TL_cell_t, TL_point_t) {
    // Opening the menu on an unselected row selects that row first, so the menu and the selection
    // agree.
    if (TL_item_s* own = GetItem(); own && tree && !TL_ask_item_state(tree, own, TL_state_selected))
        TL_select_item(tree, own, true);
    MemberViewItem* item = MemberOf(this);
    if (!item) return nullptr;
    // ExecuteCommand makes the same split by type, so a picked id goes back to the side that
    // supplied the menu. Change both together. A negative type is not looked up and gives no menu.
    const int type = item->GetPartType();
    if (type != KRUNAV_FILE_TYPE_PART && type != KRUNAV_FILE_TYPE_REUSABLE_COMPONENT) {
        KRUNAV_file_type_s* fileType = type >= 0 ? KRUNAV_ask_registered_file_type(type) : nullptr;
        return fileType && fileType->popup_menu ? fileType->popup_menu(item, nullptr) : nullptr;
    }
    KRUNAVPalette* palette = PaletteOf(tree);
    const TL_menu_entry_s* rows = palette ? palette->GetContextMenuItems() : nullptr;
    if (!rows) return nullptr;
    // Each menu is a copy of the palette's rows: the caller frees it, and the
    // availability set for one member never reaches the next.
    TL_menu_entry_s* menu = KRUNAV_insert_menu_items(nullptr, rows, 0);
    if (!menu) return nullptr;
    // Both rows start as available, because the copy may carry state from the palette's rows.
    SetAvailable(menu, kCreateDescription, true);
    SetAvailable(menu, kEditDescription, true);
    const std::string path = item->GetPathId().str();
    // With write access one of the two rows stays on: a reusable component can be edited but not
    // created again, and a plain part can be created but not edited. Without access both are off.
    if (KRU_is_write_access_permitted(ZEV::UString(path), ZEV::UString(DescriptionFileOf(item)), item->IsRootNativeItem())) {
        SetAvailable(menu, type == KRUNAV_FILE_TYPE_REUSABLE_COMPONENT ? kCreateDescription : kEditDescription, false);
    } else {
        SetAvailable(menu, kCreateDescription, false);
        SetAvailable(menu, kEditDescription, false);
    }
    return menu;
}

void KRUNAVTableViewNode::ExecuteCommand(TL_tree_list*, TL_item_s*, int id, void* data) {
    MemberViewItem* item = MemberOf(this);
    if (!item) return;
    const int type = item->GetPartType();
    if (type != KRUNAV_FILE_TYPE_PART && type != KRUNAV_FILE_TYPE_REUSABLE_COMPONENT) {
        KRUNAV_file_type_s* fileType = type >= 0 ? KRUNAV_ask_registered_file_type(type) : nullptr;
        if (fileType && fileType->menu_command) fileType->menu_command(id, item, data);
        return;
    }
    // The path is a local copy, so the pointers passed below stay valid while the calls run.
    const std::string path = item->GetPathId().str();
    switch (id) {
    case kPlace:
        // Placing and placing as a feature build the same drag record and differ only in the
        // function that receives it.
        DropMember(item, [](KRUNAV_drag_data_s* record, double* origin) {
            KRUPAL_pal_item_drop_entry(record, NULL_TAG, origin, CONTEXT_ask_work_part());
        });
        return;
    case kOpen:
        KRUNAV_open_and_display_part(path.c_str(), item->IsRootNativeItem());
        return;
    case kPlaceFeature:
        DropMember(item, [](KRUNAV_drag_data_s* record, double* origin) {
            KRUNAV_udf_part_drop(record, NULL_TAG, origin, CONTEXT_ask_work_part());
        });
        return;
    case kCreateDescription:
        KRUNAV_create_krx_file_dialog(path.c_str(), item);
        return;
    case kEditDescription:
        KRUNAV_edit_krx_file_dialog(path.c_str(), item);
        return;
    default:
        return;
    }
}

}  // namespace ZEV::ToolingUI
