/*
 * Implements the navigator nodes of the 2D component library, for its root and its folders, and
 * the write check of folder items. Menu commands arrive at the node, which finds its folder item
 * and hands the change to the library manager of its location. After a successful change the node
 * lists its children again, or has its parent do so, to bring the tree in line with the library.
 * Changes outside the part also reset the undo mark list. Refreshing can destroy nodes, so
 * deletion keeps what it still needs in local variables.
 */
#include "libraries/drafting/Layout2dUI_DefinitionNode.hxx"

#include "libraries/drafting/Layout2dUI_DefinitionFolderItem.hxx"
#include "libraries/drafting/Layout2dUI_DefinitionRootNode.hxx"
#include "libraries/drafting/Layout2dUI_DefinitionRules.hxx"
#include "libraries/drafting/Layout2dUI_KRUNAVDefinitionUtils.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/krunav_commands.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/layout2d.hxx>
#include <kvhost/model/placement.hxx>
#include <kvhost/model/partload.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/treelist.hxx>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using ZEV::Layout2dUI::DefinitionFolderItem;
using ZEV::ToolingUI::KRUNAVNavBase;
using ZEV::ToolingUI::KRUNAVNode;
using ZEV::ToolingUI::MemberViewItem;

constexpr const char* kNodeSource = "Layout2dUI_DefinitionNode";
constexpr const char* kUndoListContext = "Edit -> Undo List";
constexpr int kDefine = 56405;
constexpr int kPublish = 56406;
constexpr int kImportBlock = 56412;
constexpr int kYes = -2;

// The class test makes the static cast valid; other kinds of object give null, which callers take
// as "no folder".
DefinitionFolderItem* FolderOf(ZEV::OM::Object* object) {
    return ZEV::OM::IsSubClass<DefinitionFolderItem>(object) ? static_cast<DefinitionFolderItem*>(object) : nullptr;
}

KRUNAVNavBase* NavigatorOfTree(TL_tree_list* tree) {
    // Null without a tree, and also when the tree's application is not a navigator.
    return dynamic_cast<KRUNAVNavBase*>(tree ? TL_ask_application(tree) : nullptr);
}

void SelectRow(TL_tree_list* tree, TL_item_s* item) {
    // A row that is already selected is not selected a second time.
    if (tree && item && !TL_ask_item_state(tree, item, TL_state_selected)) TL_select_item(tree, item, true);
}

void ResetUndoList(const char* key, const char* text, const char* context) {
    const ZEV::UString name = ZEV::System::L10N::Localize(kNodeSource, key, text, context);
    UNDO_KV_reset_mark_list(name.c_str());
}

std::shared_ptr<ZEV::Layout2d::IDefinitionLibraryManager> ManagerOf(int location) {
    return ZEV::Layout2d::IComponentAPI::GetIDefinitionLibraryManager(
        static_cast<JA_LAYOUT2D_DEFINITION_LOCATION>(location), GetCoreRootPartTag());
}

bool DirectoryIsEmpty(const std::string& path) {
    std::error_code ec;
    // A directory that cannot be read, for example because it is missing, counts as empty, so the
    // rename goes ahead without its warning. The call must stand on the left, since it is what
    // sets the error code.
    return std::filesystem::is_empty(path, ec) || ec;
}

// The path id with its last component replaced by the new name.
ZEV::UString RenamedPathId(const ZEV::UString& pathId, const ZEV::UString& name) {
    const std::string id = pathId.str();
    // With '/' as the separator, "lib/old" and the name "new" have the last separator at 3, so the
    // first 4 characters "lib/" are kept and the result is "lib/new". An id without a separator is
    // replaced as a whole.
    const std::size_t at = id.rfind(CFI_DIRECTORY_SEPARATOR_CHAR);
    return at == std::string::npos ? name : ZEV::UString(id.substr(0, at + 1) + name.str());
}

}  // namespace

namespace ZEV::Layout2dUI {

// ---- the root node -------------------------------------------------------------------------

TL_menu_entry_s* DefinitionRootNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t) {
    if (!AskObject()) return nullptr;
    SelectRow(tree, cell.item);
    // The table is passed without a count, so the TL_MENU_END row has to stay last.
    static const TL_menu_entry_s kRows[] = {
        {TL_MENU_ITEM, 0, KRUNAV_CMD_REFRESH, nullptr, "Refresh", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, KRUNAV_CMD_SEARCH_NODES_BELOW, nullptr, "Search Nodes Below Here...", nullptr,
         nullptr, nullptr},
        {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr}};
    return NAV_create_translated_menu(kRows);
}

char* DefinitionRootNode::GetTooltipText(TL_tree_list*, TL_cell_t) { return nullptr; }

void DefinitionRootNode::UpdateIcon() {
    // The default is set only when no icon was given, so one chosen earlier is kept.
    if (!GetRootNodeIcon() || !*GetRootNodeIcon()) SetRootNodeIcon("library");
    if (GetTree() && GetItem()) TL_set_item_icons(GetTree(), GetItem(), GetRootNodeIcon(), GetRootNodeIcon());
}

// ---- folder nodes --------------------------------------------------------------------------

TL_menu_entry_s* DefinitionNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t) {
    ZEV::OM::Object* object = AskObject();
    if (!object) return nullptr;
    SelectRow(tree, cell.item);
    MemberViewItem* item = ZEV::OM::IsSubClass<MemberViewItem>(object) ? static_cast<MemberViewItem*>(object) : nullptr;
    // The utilities choose the entries from the location and from whether the object is a
    // definition folder; an object that is no member item is passed as null.
    return KRUNAVDefinitionUtils::GetContextMenu(GetLocation(), FolderOf(object) != nullptr, item);
}

void DefinitionNode::OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    // These four ids are handled by this class. The others go to the base version by its qualified
    // name, because the override here ignores ids it does not know.
    if (id == KRUNAV_CMD_DELETE || id == kDefine || id == kPublish || id == kImportBlock)
        ExecuteCommand(tree, item, id, data);
    else
        KRUNAVNode::ExecuteCommand(tree, item, id, data);
}

char* DefinitionNode::GetTooltipText(TL_tree_list* tree, TL_cell_t cell) {
    char* text = KRUNAVNode::GetTooltipText(tree, cell);
    if (!text) return nullptr;
    ZEV::Layout2d::LocalDefinitionFolder* local =
        ZEV::Layout2d::IComponentAPI::GetLocalDefinitionRootFolder(GetCoreRootPartTag());
    // The tooltip is suppressed when it would only show the path id of the part's local root
    // folder, compared without regard to case. The text belongs to this method until it is
    // returned, so it is freed here.
    if (local && STR_compare_i(text, local->GetPathId().GetLocaleText().c_str()) == 0) {
        SM_free(text);
        return nullptr;
    }
    return text;
}

void DefinitionNode::RefreshNode(TL_tree_list* tree, TL_item_s* item) {
    // Selecting comes before the base refresh, so the navigator already has this node as its
    // selected one while the children are listed.
    if (KRUNAVNavBase* navigator = NavigatorOfTree(tree)) navigator->SetSelNode(this);
    KRUNAVNode::RefreshNode(tree, item);
}

void DefinitionNode::UpdateIcon() {
    TL_tree_list* tree = GetTree();
    TL_item_s* row = GetItem();
    if (!tree || !row) return;
    // The icon is picked from the row's current state and given for both icon arguments, so this
    // has to run again after a row opens or closes.
    const char* icon = TL_ask_item_state(tree, row, TL_state_expanded) ? "folder" : "folder_closed";
    TL_set_item_icons(tree, row, icon, icon);
}

void DefinitionNode::ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void*) {
    DefinitionFolderItem* folder = FolderOf(AskObject());
    if (!folder) return;
    switch (id) {
    case KRUNAV_CMD_DELETE: {
        const char* context = "Reuse Library -> 2D Component Library Delete Folder";
        const ZEV::UString title =
            ZEV::System::L10N::Localize(kNodeSource, "DeleteFolder2DComponentTitle", "Delete Folder", context);
        const ZEV::UString text = ZEV::System::L10N::Localize(
            kNodeSource, "DeleteFolder2DComponentWaring",
            "Are you sure you want to delete the specified folder and all its contents?", context);
        if (UCM_show_message("DeleteFolder2DComponentWaring", 1, title.c_str(), text.c_str()) != kYes) return;
        // Read before the parent's refresh, which can destroy this node; from there on only local
        // variables may be used.
        const int location = GetLocation();
        std::shared_ptr<ZEV::Layout2d::IDefinitionLibraryManager> manager = ManagerOf(location);
        // A refused deletion ends here, with the tree and the undo marks unchanged.
        if (!manager || !manager->DeleteFolder(folder->GetPathId())) return;
        // The folder is gone: the parent lists its children again, which takes this node away.
        KRUNAVNavBase* navigator = NavigatorOfTree(tree);
        auto* parent = dynamic_cast<KRUNAVNode*>(GetParentNode());
        if (parent && parent->GetItem()) {
            // The tag outlives the pointer: after the refresh the parent is looked up through it
            // again rather than through the old address.
            const tag_t parentTag = parent->Tag();
            parent->RefreshNodeWithoutSelect(tree, parent->GetItem());
            // The refresh may also have taken the navigator down, so its pointer is checked before
            // the parent becomes the selected node.
            if (navigator && ZEV::OM::OM_valid_pointer(navigator)) {
                navigator->SetSelNode(ZEV::OM::TagToTypedPointer<KRUNAVNode>(parentTag));
                ZEV::ToolingUI::KRUNAV__reselect_selected_node();
            }
        }
        if (location != JA_LAYOUT2D_DEFINITION_LOCATION_Part)
            ResetUndoList("DeleteExternalFolderUndoMarkLabel", "Delete External Folder", kUndoListContext);
        return;
    }
    case kDefine: KRUNAVDefinitionUtils::KRUNAVDefineComponent(folder); return;
    case kPublish: KRUNAVDefinitionUtils::KRUNAVPublishComponent(folder); return;
    case kImportBlock: KRUNAVDefinitionUtils::KRUNAVImportBlocks(folder); return;
    default: (void)item; return;
    }
}

bool DefinitionNode::OnNodeOperation(KRUNAVNavBase* navigator, int operation, KRUNAVNode** node, char** name) {
    // Both outputs are cleared first, so a caller finds null in them whichever way the operation
    // ends.
    if (node) *node = nullptr;
    if (name) *name = nullptr;
    DefinitionFolderItem* folder = FolderOf(AskObject());
    const ZEV::UString pathId = folder ? folder->GetPathId() : ZEV::UString();
    const int location = GetLocation();
    std::shared_ptr<ZEV::Layout2d::IDefinitionLibraryManager> manager = ManagerOf(location);
    if (!manager) return false;
    TL_tree_list* tree = GetTree();
    if (operation == KRUNAV_CMD_NEW_FOLDER) {
        ZEV::UString newName, newPathId;
        // The manager picks the name and reports the new path id, which is the key for finding the
        // folder's item below.
        if (!manager->CreateFolder(pathId, &newName, &newPathId)) return false;
        // The new folder shows at once: this folder lists its children again.
        if (tree && GetItem()) RefreshNodeWithoutSelect(tree, GetItem());
        // The first child whose path id equals the new one, ignoring case, is taken. It can be
        // found only after the refresh above has listed it.
        MemberViewItem* child = nullptr;
        if (folder)
            for (ZEV::OM::Object* c : folder->GetChildrenRange())
                if (!child && ZEV::OM::IsSubClass<MemberViewItem>(c) &&
                    STR_compare_i(static_cast<MemberViewItem*>(c)->GetPathId().c_str(), newPathId.c_str()) == 0)
                    child = static_cast<MemberViewItem*>(c);
        KRUNAVNavBase* nav = NavigatorOfTree(tree);
        // The tree's own navigator is preferred; the one passed in serves when the tree has none.
        if (!nav) nav = navigator;
        if (child && nav) {
            // The row must exist before it can be scrolled to, selected and opened for label
            // editing, so the tree is first expanded down to the new folder.
            if (KRUNAVNode* shown = nav->ExpandTreeByRule(child, 3); shown && shown->GetItem()) {
                TL_show_cell(tree, TL_cell_t{shown->GetItem(), 0});
                TL_select_item(tree, shown->GetItem(), true);
                TL_edit_label(tree, TL_cell_t{shown->GetItem(), 0});
            }
        }
        if (location != JA_LAYOUT2D_DEFINITION_LOCATION_Part)
            ResetUndoList("CreateExternalFolderUndoMarkLabel", "Create External Folder", kUndoListContext);
        // Also false after a successful creation: the label edit has already been started here,
        // and no node is handed back.
        return false;
    }
    if (operation == KRUNAV_CMD_RENAME) {
        SelectRow(tree, GetItem());
        // Only folders on disk that have contents bring up the warning; an empty one, or a folder
        // of another location, is renamed without a question.
        if (location == JA_LAYOUT2D_DEFINITION_LOCATION_Folder && !DirectoryIsEmpty(pathId.GetLocaleText())) {
            const char* context = "Reuse Library -> 2D Component Library Rename Folder";
            const ZEV::UString title =
                ZEV::System::L10N::Localize(kNodeSource, "RenameFolder2DComponentTitle", "Rename Folder", context);
            const ZEV::UString text = ZEV::System::L10N::Localize(
                kNodeSource, "RenameFolder2DComponentWaring",
                "Renaming this folder will result in contained components becoming orphans.\nDo you wish to continue?",
                context);
            if (UCM_show_message("RenameFolder2DComponentWaring", 1, title.c_str(), text.c_str()) != kYes) return false;
        }
        if (!folder) return false;
        // The new name is read from the item, so it must have been stored there before this
        // operation runs. The path id still names the old place, which the manager needs to find
        // the folder.
        const ZEV::UString newName = folder->GetDescriptiveName();
        const bool renamed = manager->RenameFolder(pathId, newName);
        if (renamed) {
            // Later listings go to the folder's new place.
            folder->SetPathId(RenamedPathId(pathId, newName));
            // Its children are listed again from there, and the member view with them.
            if (tree && GetItem()) RefreshNode(tree, GetItem());
            if (location != JA_LAYOUT2D_DEFINITION_LOCATION_Part)
                ResetUndoList("RenameExternalFolderUndoMarkLabel", "Rename External Folder", kUndoListContext);
        }
        // False tells the caller that the library kept the old name; the path id and the tree are
        // then left unchanged.
        return renamed;
    }
    return false;
}

// ---- folder items --------------------------------------------------------------------------

bool DefinitionFolderItem::IsWritable() {
    // Uses the work part, unlike the node commands above, which ask with the root part. Without a
    // manager the folder counts as not writable.
    std::shared_ptr<ZEV::Layout2d::IDefinitionLibraryManager> manager =
        ZEV::Layout2d::IComponentAPI::GetIDefinitionLibraryManager(GetLocation(),
                                                                   ZEV::Part::Context::GetCoreWorkPartTag());
    return manager && manager->IsWritable(GetPathId());
}

}  // namespace ZEV::Layout2dUI
