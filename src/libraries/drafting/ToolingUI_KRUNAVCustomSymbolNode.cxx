/*
 * Builds the context menus of symbol folders in the library tree and carries out the commands
 * chosen there. A derived node starts from its own rows, greys or hides those that rights, parent
 * folder or session state rule out, and then merges in what its base class still offers. Commands
 * enter through OnMenuCommand and ExecuteCommand, while work on directories goes through
 * OnNodeOperation to the one ExecuteNodeOperation of the common node. A refresh can delete nodes
 * and items, so tags and pointers are checked again before they are used after one.
 */
#include "libraries/drafting/ToolingUI_KRUNAVCustomSymbolNode.hxx"

#include "libraries/drafting/AnnotUI_KRUNAVCustomSymbolUtils.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVCustomSymbolRootNode.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVDorvexSymbolNode.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVNativeSymbolNode.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVPDSymbolNode.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVPartSymbolNode.hxx"
#include "libraries/drafting/ToolingUI_MemberViewNativeFolderItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewPDFolderItem.hxx"
#include "libraries/drafting/krunav_symbol_paths.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderNode.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_utils.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/annot/annot.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/pdmsymbols.hxx>
#include <kvhost/ui/dynpop.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/working.hxx>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace ZEV::ToolingUI {

namespace {

constexpr unsigned kStateImageMask = 0xF000;
// State set under kStateImageMask on the row of a folder whose item flag is 2. GetStateIconName
// answers this state with the index_tree icon.
constexpr unsigned kIndexStateImage = 1000;
constexpr int kExpandedMask = 32;

// Gives null for an object of another class, so callers settle class and pointer with one test.
MemberViewItem* ItemOf(ZEV::OM::Object* object) {
    return ZEV::OM::IsSubClass<MemberViewItem>(object) ? static_cast<MemberViewItem*>(object) : nullptr;
}
// A dynamic_cast of null is null, so a missing tree and an application of another type both end as
// no navigator.
KRUNAVNavBase* NavigatorOfTree(TL_tree_list* tree) {
    return dynamic_cast<KRUNAVNavBase*>(tree ? TL_ask_application(tree) : nullptr);
}
void SelectRow(TL_tree_list* tree, TL_cell_t cell) {
    if (tree && cell.item && !TL_ask_item_state(tree, cell.item, TL_state_selected)) TL_select_item(tree, cell.item, true);
}
// The record is made by make_unique, so it has to be deleted with its real type; deleting it
// through the void pointer would be undefined.
void FreeNodeRecord(void* data) { delete static_cast<KRUNAV_dyn_menu_node_data_s*>(data); }

// An item with a tag is judged by its access bits alone and its path is not looked at. Bit 2 must
// be set: bits of 3 pass, bits of 1 do not. A failed query counts as not writable.
bool Writable(MemberViewItem* item) {
    if (!item) return false;
    if (item->GetDorvexTag() != NULL_TAG) {
        int bits = 0;
        return KVMGR_pdi_ask_model_object_access(item->GetDorvexTag(), &bits) == 0 && (bits & 2) != 0;
    }
    return CFI_is_access_permitted(item->GetPathId().GetLocaleText().c_str(), 2);
}

// The access test stands first, so the open editor is asked for only where the symbol editor may
// be used.
bool EditorInUse() {
    return KRUNAVCustomSymbolUtils::CanAccessSymbolEditorFunctionality() &&
           ZEV::Annot::BaseUISymbolEditor::GetOpenEditor() != nullptr;
}

// Rows made here fill static tables that serve only as input to NAV_create_translated_menu. Later
// state changes are made on the menu it returns, not on the table.
constexpr TL_menu_entry_s Row(int id, const char* label) {
    return TL_menu_entry_s{TL_MENU_ITEM, 0, id, nullptr, label, nullptr, nullptr, nullptr};
}
constexpr TL_menu_entry_s kSeparator{TL_MENU_SEPARATOR, 0, KRUNAV_CMD_SEPARATOR, nullptr, nullptr, nullptr, nullptr,
                                     nullptr};
// No row count is passed along with a table, so each one has to finish with this row.
constexpr TL_menu_entry_s kEnd{TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

// Rows are addressed by command id and stay in the menu with a new state, so a table can be
// reordered without touching the rules that hide or grey its rows.
void KRUNAV__symbol_menu_hide(TL_menu_entry_s* menu, std::initializer_list<int> ids) {
    for (int id : ids) KRUNAV__set_menu_item_state(menu, id, KRUNAV_SYMBOL_MENU_HIDE);
}
void KRUNAV__symbol_menu_grey(TL_menu_entry_s* menu, std::initializer_list<int> ids) {
    for (int id : ids) KRUNAV__set_menu_item_state(menu, id, KRUNAV_SYMBOL_MENU_GREY);
}
// partName is written last, so it replaces a name that KRUNAV_get_drag_data may have put there.
// The copy leaves the final byte of part_name alone, which the memset has zeroed; a name that is
// too long is cut, not refused.
std::unique_ptr<KRUNAV_drag_data_s> KRUNAV__symbol_insert_record(MemberViewItem* item, const std::string& partName) {
    auto record = std::make_unique<KRUNAV_drag_data_s>();
    std::memset(record.get(), 0, sizeof *record);
    KRUNAV_get_drag_data(item, record.get());
    std::strncpy(record->part_name, partName.c_str(), sizeof record->part_name - 1);
    return record;
}
// Of the rows in KRUNAV__symbol_folder_rows only Build by Index Data and Refresh are left
// untouched when there is no work part.
void KRUNAV__symbol_hide_without_work_part(TL_menu_entry_s* menu) {
    if (CONTEXT_ask_work_part() == NULL_TAG)
        KRUNAV__symbol_menu_hide(menu, {KRUNAV_CMD_NEW_FOLDER, KRUNAV_CMD_RENAME, KRUNAV_CMD_DELETE,
                                        KRUNAV_SYMBOL_CMD_DEFINE, KRUNAV_SYMBOL_CMD_IMPORT_SYMBOL,
                                        KRUNAV_SYMBOL_CMD_IMPORT_BLOCK, KRUNAV_SYMBOL_CMD_FROM_CATALOG});
}
// Takes over both menus. The base rows are merged into own and base is freed here, so the caller
// must not use it again and must go on with the returned pointer in place of own. The hiding has
// to come before the merge, because both menus use the same command ids and could not be told
// apart afterwards. base is null when the base class offers no menu.
TL_menu_entry_s* KRUNAV__symbol_add_base_rows(TL_menu_entry_s* own, TL_menu_entry_s* base,
                                              std::initializer_list<int> hideInBase) {
    KRUNAV__symbol_menu_hide(base, hideInBase);
    own = KRUNAV_insert_menu_items(own, base, -1);
    KRUNAV_free_menu_contents(base);
    return own;
}

// Decides between three cases. In an indexed library the row is a toggle that is on when the
// item's flag is 2. If the library is not indexed but its tree row carries the index state, the
// toggle shows as on. Otherwise the row is hidden. For example, flag 0 in an indexed library gives
// a toggle that is off, and choosing it makes ExecuteCommand set the flag to 2. The index is
// looked up by the item's displayed name.
void KRUNAV__symbol_index_rule(TL_menu_entry_s* menu, MemberViewItem* item, TL_tree_list* tree, TL_item_s* row) {
    if (!item) return;
    if (IndexSearchService::GetInstance()->IsLibraryIndexed(item->GetDescriptiveName())) {
        KRUNAV__set_menu_item_state(menu, KRUNAV_CMD_BUILD_BY_INDEX_DATA,
                                    item->GetMemberViewItemFlag() == 2 ? TL_MENU_STATE_TOGGLE_ON : TL_MENU_STATE_TOGGLE_OFF);
    } else if (tree && row && TL_ask_item_state(tree, row, kStateImageMask) == kIndexStateImage) {
        KRUNAV__set_menu_item_state(menu, KRUNAV_CMD_BUILD_BY_INDEX_DATA, TL_MENU_STATE_TOGGLE_ON);
    } else {
        KRUNAV__symbol_menu_hide(menu, {KRUNAV_CMD_BUILD_BY_INDEX_DATA});
    }
}

// Returns the full set of rows for a disk folder as a new menu on each call. No rule is applied
// here, so a row added to the table is offered everywhere until the caller greys or hides it.
TL_menu_entry_s* KRUNAV__symbol_folder_rows() {
    static const TL_menu_entry_s kRows[] = {Row(KRUNAV_CMD_BUILD_BY_INDEX_DATA, "Build by Index Data"),
                                            Row(KRUNAV_CMD_REFRESH, "Refresh"),
                                            kSeparator,
                                            Row(KRUNAV_CMD_NEW_FOLDER, "New Folder"),
                                            Row(KRUNAV_CMD_RENAME, "Rename"),
                                            Row(KRUNAV_CMD_DELETE, "Delete"),
                                            Row(KRUNAV_SYMBOL_CMD_DEFINE, "Define Custom Symbol"),
                                            Row(KRUNAV_SYMBOL_CMD_FROM_CATALOG, "Define Symbol from Catalog"),
                                            kSeparator,
                                            Row(KRUNAV_SYMBOL_CMD_IMPORT_BLOCK, "Import AutoCAD Block"),
                                            Row(KRUNAV_SYMBOL_CMD_IMPORT_SYMBOL, "Import Velmira Symbol"),
                                            kEnd};
    return NAV_create_translated_menu(kRows);
}

bool KRUNAV__symbol_menu_allowed(TL_tree_list* tree, TL_cell_t cell, ZEV::OM::Object* object, int folderClass) {
    // The row is selected before the tests, so it ends up selected even when no menu may be shown.
    SelectRow(tree, cell);
    if (UI_APP_ask_event_loop_context() != 1 || KRUNAV_is_dialog_active()) return false;
    // The validity test stands before IsSubClass because that call already goes through the
    // object.
    return object && ZEV::OM::OM_valid_pointer(object) && object->IsSubClass(folderClass);
}

// ---- the common node ---------------------------------------------------------------------

TL_menu_entry_s* KRUNAVCustomSymbolNode::BuildMenu(TL_tree_list* tree, TL_cell_t cell) {
    // Assembles the rows without showing them. GetContextMenu either shows them or hands them to a
    // derived node, which merges them into its own menu.
    MemberViewItem* item = ItemOf(AskObject());
    if (!KRUNAV__symbol_menu_allowed(tree, cell, item, MemberViewFolderItem::ThisClassId)) return nullptr;
    static const TL_menu_entry_s kRows[] = {Row(KRUNAV_CMD_BUILD_BY_INDEX_DATA, "Build by Index Data"),
                                            Row(KRUNAV_CMD_REFRESH, "Refresh"),
                                            kSeparator,
                                            Row(KRUNAV_CMD_NEW_FOLDER, "New Folder"),
                                            Row(KRUNAV_CMD_RENAME, "Rename"),
                                            Row(KRUNAV_CMD_DELETE, "Delete"),
                                            kEnd};
    TL_menu_entry_s* own = NAV_create_translated_menu(kRows);
    if (!own) return nullptr;
    // Missing write access leaves New Folder in view but greyed, whereas the parent rule below
    // hides rows altogether.
    if (!Writable(item)) KRUNAV__symbol_menu_grey(own, {KRUNAV_CMD_NEW_FOLDER});
    // A folder inside a disk folder can be renamed and deleted but does not switch index data
    // itself. For a folder without such a parent it is the other way round: its name and existence
    // are fixed here, and it carries the index toggle.
    if (ZEV::OM::IsSubClass<MemberViewNativeFolderItem>(item->GetParent())) {
        KRUNAV__symbol_menu_hide(own, {KRUNAV_CMD_BUILD_BY_INDEX_DATA});
    } else {
        KRUNAV__symbol_menu_hide(own, {KRUNAV_CMD_RENAME, KRUNAV_CMD_DELETE});
        KRUNAV__symbol_index_rule(own, item, tree, cell.item);
    }
    // The base rows are flagged apart, so hiding theirs leaves the own rows alone.
    return KRUNAV__symbol_add_base_rows(own, KRUNAVNode::GetContextMenu(tree, cell, TL_point_t{-1, -1}),
                                        {KRUNAV_CMD_BUILD_BY_INDEX_DATA, KRUNAV_CMD_REFRESH, KRUNAV_CMD_NEW_FOLDER,
                                         KRUNAV_CMD_RENAME, KRUNAV_CMD_DELETE});
}

// Consumes rows: past the null test they are freed on every path, so the caller must not touch
// them again. The callback and the favorites rows work with the address of record, which therefore
// has to live as long as the popup list and not just as long as this call.
void KRUNAVCustomSymbolNode::ShowPopup(TL_menu_entry_s* rows, TL_tree_list* tree, TL_cell_t cell, TL_point_t point) {
    if (!rows) return;
    auto record = std::make_unique<KRUNAV_dyn_menu_node_data_s>(KRUNAV_dyn_menu_node_data_s{this, tree, cell.item});
    DYN_POP_manager_list_s* list = KRUNAV_ConvertTlMenuToDynMenu(rows, KRUNAV_OnDynMenuCmdCbForNode, record.get());
    KRUNAV_free_menu_contents(rows);
    if (!list) return;
    if (MemberViewItem* item = ItemOf(AskObject())) item->AppendFavoritesMenu(list, record.get(), -2);
    // An empty list has no first item that could own the record, so the list is freed here and the
    // unique_ptr still frees the record on return.
    if (list->items.empty()) {
        DYN_POP_free_list(list);
        return;
    }
    // Ownership moves from the unique_ptr to the first item, with the matching deleter set beside
    // it so that the record can be freed together with the list. Without release() it would be
    // deleted at the end of this call while the popup still refers to it.
    list->items.front()->owned_data = record.release();
    list->items.front()->free_owned_data = FreeNodeRecord;
    // A point with x of -1 means that no popup is wanted, and the finished list is dropped at
    // once.
    if (point.x != -1)
        DYN_POP_show_menu(list, tree, point.x, point.y);
    else
        DYN_POP_free_list(list);
}

TL_menu_entry_s* KRUNAVCustomSymbolNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) {
    TL_menu_entry_s* rows = BuildMenu(tree, cell);
    // A derived node calls this from its own GetContextMenu and needs the rows back for merging;
    // it then owns them. A node of this very class shows its popup here and returns null, because
    // ShowPopup has consumed the rows.
    if (!IsOfClass(KRUNAVCustomSymbolNode::ThisClassId)) return rows;
    ShowPopup(rows, tree, cell, point);
    return nullptr;
}

void KRUNAVCustomSymbolNode::OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    ExecuteCommand(tree, item, id, data);
}

void KRUNAVCustomSymbolNode::ExecuteCommand(TL_tree_list* tree, TL_item_s* row, int id, void* data) {
    MemberViewItem* folder = ItemOf(AskObject());
    KRUNAVNavBase* navigator = NavigatorOfTree(tree);
    switch (id) {
    case KRUNAV_CMD_PASTE: {
        if (!folder || !navigator) return;
        // RefreshNode can delete this node. The tag can still be looked up afterwards without
        // touching the object, which tells whether this node exists before it is used again.
        const tag_t self = Tag();
        const int mode = navigator->GetMoveItemType() == 1 ? 1 : 0;
        bool pasted = false;
        for (int i = 0; i < navigator->GetNumCutItems(); ++i) {
            // A refresh after one paste can delete items later entries still name.
            ZEV::OM::Object* o = navigator->GetNthCutItems(i);
            MemberViewItem* entry = o && ZEV::OM::OM_valid_pointer(o) ? ItemOf(o) : nullptr;
            // Entries without a path or of another file type are passed over and not treated as
            // errors, so a mixed cut list pastes just its custom symbols.
            if (!entry || entry->GetPathId().empty() || entry->GetPartType() != KRUNAV_FILE_TYPE_CUSTOM_SYMBOL) continue;
            // With the target folder gone none of the remaining entries can be pasted, so the loop
            // ends here and does not move on to the next one.
            if (!ZEV::OM::OM_valid_pointer(folder)) break;
            if (entry->OnPaste(entry, folder, mode) != 0) continue;
            pasted = true;
            if (ZEV::OM::TAG_ask_pointer_of_tag(self) == this) RefreshNode(tree, row);
        }
        // The list is cleared even when some entries failed or were skipped, so a second paste
        // does not meet them again.
        KRUNAV__clear_cut_list(navigator);
        // The pasted symbols are indexed where they now are.
        if (pasted && ZEV::OM::OM_valid_pointer(folder)) IndexSearchService::GetInstance()->AddNewIndex(folder, true);
        return;
    }
    case KRUNAV_CMD_DELETE: {
        const int answer = UI_show_warning_dialog(
            "Delete Folder", "DeleteCustomSymbolFolderWarningKRUNAV", "Are you sure you want to delete the folder?",
            "Continue", "Drafting:MB3 on folder->Delete");
        // Only answer 1 leads on to the base class, which does the delete; with any other answer
        // the folder stays.
        if (answer == 1) KRUNAVNode::ExecuteCommand(tree, row, id, data);
        return;
    }
    case KRUNAV_CMD_BUILD_BY_INDEX_DATA: {
        if (!folder) return;
        // The item's flag and the state of the row have to change together, because UpdateIcon
        // sets the row from the flag and KRUNAV__symbol_index_rule reads both. A folder with flag
        // 2 goes to flag 0 with the state cleared, and the next call brings back flag 2 with
        // kIndexStateImage. Without a tree or row the flag alone changes.
        if (folder->GetMemberViewItemFlag() == 2) {
            folder->SetMemberViewItemFlag(0);
            if (tree && row) TL_set_item_state(tree, row, kStateImageMask, 0);
        } else {
            folder->SetMemberViewItemFlag(2);
            if (tree && row) TL_set_item_state(tree, row, kStateImageMask, kIndexStateImage);
        }
        if (navigator) KRUNAV_update_node_entry(folder, navigator->GetLibraryEntrySet());
        RefreshNode(tree, row);
        return;
    }
    default:
        KRUNAVNode::ExecuteCommand(tree, row, id, data);
        return;
    }
}

void KRUNAVCustomSymbolNode::UpdateIcon() {
    TL_tree_list* tree = GetTree();
    TL_item_s* row = GetItem();
    if (!tree || !row) return;
    const char* icon = TL_ask_item_state(tree, row, kExpandedMask) ? "folder" : "folder_closed";
    TL_set_item_icons(tree, row, icon, icon);
    MemberViewItem* member = ItemOf(AskObject());
    if (!member) return;
    ZEV::UString name;
    int depth = -1;
    KRUNAV_ask_path_of_object(member, true, name, &depth);
    // Only an item at depth 0, the top of its library, shows the index state. Because depth starts
    // at -1, a path query that leaves it unset ends here too.
    if (depth != 0) return;
    // A flag other than 2 is brought back to 0, so later code has only these two values to deal
    // with.
    if (member->GetMemberViewItemFlag() == 2)
        TL_set_item_state(tree, row, kStateImageMask, kIndexStateImage);
    else
        member->SetMemberViewItemFlag(0);
}

bool KRUNAVCustomSymbolNode::OnNodeOperation(KRUNAVNavBase* navigator, int operation, KRUNAVNode** newNode,
                                             char** message) {
    if (message) *message = nullptr;
    // The shared helper gets what differs between the node kinds, the factories for the item and
    // its node, and a callback that does the work on disk. New Folder is the one operation this
    // node accepts; a rename is refused with a text and the rest without one.
    if (operation == KRUNAV_CMD_NEW_FOLDER)
        return KRUNAV__symbol_new_folder_operation(
            operation, newNode, [] { return MemberViewNativeFolderItemFactory::Create(NULL_TAG); },
            [] { return KRUNAVNativeSymbolNodeFactory::Object(NULL_TAG); },
            [&] { return ExecuteNodeOperation(navigator, operation, newNode, message); });
    // The out pointer is cleared so that a caller does not take an old value for a new node.
    if (newNode) *newNode = nullptr;
    if (operation == KRUNAV_CMD_RENAME && message) *message = SM_string_copy("Rename of Root Folders is not allowed");
    return false;
}

// Does the directory work for the common, the disk and the PMI node. The result tells whether the
// operation succeeded, and message is filled only for some refusals, so false can come without a
// text. An allocated message passes to the caller.
bool KRUNAVCustomSymbolNode::ExecuteNodeOperation(KRUNAVNavBase*, int operation, KRUNAVNode** newNode, char** message) {
    if (message) *message = nullptr;
    MemberViewItem* item = ItemOf(AskObject());
    if (!item) return false;
    const std::string folder = item->GetPathId().GetLocaleText();
    switch (operation) {
    case KRUNAV_CMD_NEW_FOLDER: {
        if (folder.empty()) return false;
        std::string name = "New Folder", path;
        // Searches for a free name; a return of 0 from CFI_ask_directory_exist means that the
        // directory is there. If New Folder and New Folder (2) exist, the first pass sets the name
        // to New Folder (2), the second to New Folder (3), and the loop stops because that one is
        // missing. At KRUNAV_NEW_FOLDER_MAX_NUMBER the search gives up, and the creatable test
        // below decides on the last name.
        for (int n = 2; CFI_merge_filespec(folder.c_str(), name.c_str(), CFI_TYPE_DIRECTORY, &path) == 0 &&
                        CFI_ask_directory_exist(path.c_str()) == 0 && n <= KRUNAV_NEW_FOLDER_MAX_NUMBER;
             ++n)
            name = "New Folder (" + std::to_string(n) + ")";
        std::string made;
        // The tests run from left to right and the directory is created last, so nothing is on
        // disk if one of them fails. From here on made, the path reported by the creatable test,
        // is used in place of path, both for the check against the library and for the item.
        if (CFI_merge_filespec(folder.c_str(), name.c_str(), CFI_TYPE_DIRECTORY, &path) != 0 ||
            CFI_ask_directory_creatable(path.c_str(), &made) != 0 || made.empty() ||
            !KRUNAV__symbol_path_inside_library(item, made, true) || CFI_create_directory(made.c_str()) != 0)
            return false;
        KRUNAVNode* node = newNode ? *newNode : nullptr;
        MemberViewItem* created = node ? ItemOf(node->AskObject()) : nullptr;
        // A caller that has already put a node into newNode keeps its own item and node classes.
        // Without one, a plain folder item with the custom symbol rule and a KRUNAVFolderNode are
        // made. In both cases the item then receives the name and path of the new directory.
        if (!node) {
            MemberViewFolderItem* plain = MemberViewFolderItemFactory::Create(NULL_TAG);
            plain->SetRuleType(KRUNAV_ROOT_NODE_CUSTOM_SYMBOL);
            KRUNAVFolderNode* folderNode = KRUNAVFolderNodeFactory::Object(NULL_TAG);
            folderNode->SetObject(plain);
            if (newNode) *newNode = folderNode;
            created = plain;
        }
        if (created) {
            created->SetDescriptiveName(ZEV::UString::FromLocale(name.c_str()));
            created->SetPathId(ZEV::UString::FromLocale(made.c_str()));
        }
        return true;
    }
    case KRUNAV_CMD_RENAME: {
        const tag_t self = Tag();
        bool renamed = false;
        std::string parent, last;
        // By now the typed text is the item's label, while its path still names the directory as
        // it is on disk. The new path is the parent of the old one joined with that label.
        const std::string typed = item->GetDescriptiveName().GetLocaleText();
        std::string to;
        // The typed label is a name in the parent folder, never a path.
        if (CFI_validate_file_specification(typed.c_str()) != 0) {
            if (message) *message = SM_sprintf("%s is not a valid folder name", typed.c_str());
        } else if (CFI_split_filespec(folder.c_str(), &parent, &last) == 0 &&
                   CFI_merge_filespec(parent.c_str(), typed.c_str(), -1, &to) == 0 && to != folder) {
            // A change of case alone, such as Valves to valves, finds the same directory again
            // where the file system ignores case. An existing target is therefore refused only
            // when it differs from the old path in more than case.
            if (CFI_ask_directory_exist(to.c_str()) == 0 && !KRUNAV__symbol_same_ignoring_case(to, folder)) {
                if (message) *message = SM_sprintf("%s\n already does exist.", to.c_str());
            } else if (KRUNAV__symbol_path_inside_library(item, folder, false) &&
                       CFI_rename_file(folder.c_str(), to.c_str()) == 0) {
                // The old path has to be saved before SetPathId replaces it, because the index is
                // told both the old path and the renamed item.
                const ZEV::UString old = item->GetPathId();
                item->SetPathId(ZEV::UString::FromLocale(to.c_str()));
                IndexSearchService::GetInstance()->RenameFolderName(old, item);
                renamed = true;
            }
        }
        // The refresh also follows a refused rename, since the typed label is already in the item
        // by then. The tag lookup first makes sure that this node still exists.
        if (ZEV::OM::TAG_ask_pointer_of_tag(self) == this) RefreshNode(GetTree(), GetItem());
        return renamed;
    }
    case KRUNAV_CMD_DELETE: {
        // An item without a path has nothing on disk, so its delete counts as done.
        if (folder.empty()) return true;
        bool throughShortcut = false;
        KRUNAV__ask_entry_path(item, &throughShortcut);
        // A directory that is already gone counts as deleted as well, but not when the entry is a
        // link or is reached through a shortcut. There the target can be missing while the link
        // itself still has to be removed.
        if (!throughShortcut && !KRUNAV__symbol_is_link(folder) && CFI_ask_directory_exist(folder.c_str()) != 0)
            return true;
        const int rc = KRUNAV__symbol_delete_folder_entry(item);
        // Only EPERM, which stands for a folder outside its library, gets a text; other errors
        // just give false.
        if (rc == EPERM && message)
            *message = SM_sprintf("%s lies outside its library and is not deleted.", folder.c_str());
        return rc == 0;
    }
    default:
        return false;
    }
}

// ---- the disk node ------------------------------------------------------------------------

TL_menu_entry_s* KRUNAVNativeSymbolNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) {
    MemberViewItem* item = ItemOf(AskObject());
    if (!KRUNAV__symbol_menu_allowed(tree, cell, item, MemberViewNativeFolderItem::ThisClassId)) return nullptr;
    TL_menu_entry_s* own = KRUNAV__symbol_folder_rows();
    if (!own) return nullptr;
    // Missing write access greys rows, so they stay visible as unavailable. The session rules that
    // follow hide them instead: wrong application, open editor, loaded symbol file or no work
    // part.
    const bool writable = CFI_is_access_permitted(item->GetPathId().GetLocaleText().c_str(), 2);
    if (!writable)
        KRUNAV__symbol_menu_grey(own, {KRUNAV_SYMBOL_CMD_DEFINE, KRUNAV_SYMBOL_CMD_IMPORT_SYMBOL,
                                       KRUNAV_SYMBOL_CMD_IMPORT_BLOCK, KRUNAV_CMD_DELETE, KRUNAV_CMD_NEW_FOLDER,
                                       KRUNAV_CMD_RENAME, KRUNAV_SYMBOL_CMD_FROM_CATALOG});
    if (APP_ask_current_app_id() != 1) KRUNAV__symbol_menu_hide(own, {KRUNAV_SYMBOL_CMD_FROM_CATALOG});
    // While the symbol editor is open the define, import, catalog, delete and rename rows go, and
    // New Folder stays. Without an open editor a loaded symbol file hides just Delete and Rename.
    // That test takes no folder, so one loaded file hides them on every disk folder.
    if (EditorInUse())
        KRUNAV__symbol_menu_hide(own, {KRUNAV_SYMBOL_CMD_DEFINE, KRUNAV_SYMBOL_CMD_IMPORT_SYMBOL,
                                       KRUNAV_SYMBOL_CMD_IMPORT_BLOCK, KRUNAV_SYMBOL_CMD_FROM_CATALOG, KRUNAV_CMD_DELETE,
                                       KRUNAV_CMD_RENAME});
    else if (KRUNAVCustomSymbolUtils::IsSymbolFileLoadedInSession())
        KRUNAV__symbol_menu_hide(own, {KRUNAV_CMD_DELETE, KRUNAV_CMD_RENAME});
    KRUNAV__symbol_hide_without_work_part(own);
    // As in BuildMenu, a folder below another disk folder has no index toggle of its own.
    if (ZEV::OM::IsSubClass<MemberViewNativeFolderItem>(item->GetParent()))
        KRUNAV__symbol_menu_hide(own, {KRUNAV_CMD_BUILD_BY_INDEX_DATA});
    else
        KRUNAV__symbol_index_rule(own, item, tree, cell.item);
    own = KRUNAV__symbol_add_base_rows(own, KRUNAVCustomSymbolNode::GetContextMenu(tree, cell, point),
                                       {KRUNAV_CMD_BUILD_BY_INDEX_DATA, KRUNAV_CMD_REFRESH, KRUNAV_CMD_NEW_FOLDER,
                                        KRUNAV_CMD_RENAME, KRUNAV_CMD_DELETE});
    // The base call above has returned its rows unshown because this node is of a derived class.
    // ShowPopup now frees the merged menu, so null is all that can be returned.
    ShowPopup(own, tree, cell, point);
    return nullptr;
}

void KRUNAVNativeSymbolNode::OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    switch (id) {
    case KRUNAV_SYMBOL_CMD_DEFINE:
    case KRUNAV_SYMBOL_CMD_IMPORT_SYMBOL:
    case KRUNAV_SYMBOL_CMD_IMPORT_BLOCK:
    case KRUNAV_SYMBOL_CMD_FROM_CATALOG: ExecuteCommand(tree, item, id, data); return;
    // The base version has to be named explicitly, because this class's own ExecuteCommand ignores
    // ids other than the four above.
    default: KRUNAVCustomSymbolNode::ExecuteCommand(tree, item, id, data); return;
    }
}

void KRUNAVNativeSymbolNode::ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void*) {
    switch (id) {
    case KRUNAV_SYMBOL_CMD_DEFINE: CreateCustomSymbol(tree, item); return;
    case KRUNAV_SYMBOL_CMD_IMPORT_SYMBOL: ImportSymbol(tree, item); return;
    case KRUNAV_SYMBOL_CMD_IMPORT_BLOCK: ImportBlocks(tree, item); return;
    case KRUNAV_SYMBOL_CMD_FROM_CATALOG: SymbolFromCatalog(tree, item); return;
    default: return;
    }
}

void KRUNAVNativeSymbolNode::CreateCustomSymbol(TL_tree_list*, TL_item_s*) {
    if (auto* folder = ZEV::OM::IsSubClass<MemberViewNativeFolderItem>(AskObject())
                           ? static_cast<MemberViewItem*>(AskObject())
                           : nullptr)
        KRUNAVCustomSymbolUtils::KRUNAVCreateCustomSymbol(folder);
}

void KRUNAVNativeSymbolNode::ImportBlocks(TL_tree_list*, TL_item_s*) {
    if (!ZEV::OM::IsSubClass<MemberViewNativeFolderItem>(AskObject())) return;
    // The mark spans the whole import and is deleted afterwards whatever the import did; nothing
    // is rolled back to it here. A mark of 0 means that none was set, and then there is none to
    // delete.
    const UNDO_mark_id_t mark = UNDO_KV_set_mark("Import AutoCAD Block", UNDO_invisible);
    KRUNAVCustomSymbolUtils::KRUNAVImportBlocks(static_cast<MemberViewItem*>(AskObject()));
    if (mark) UNDO_KV_delete_mark(mark);
}

void KRUNAVNativeSymbolNode::ImportSymbol(TL_tree_list*, TL_item_s*) {
    if (!ZEV::OM::IsSubClass<MemberViewNativeFolderItem>(AskObject())) return;
    const UNDO_mark_id_t mark = UNDO_KV_set_mark("Import Velmira Symbol", UNDO_invisible);
    KRUNAVCustomSymbolUtils::KRUNAVImportSymbol(static_cast<MemberViewItem*>(AskObject()));
    if (mark) UNDO_KV_delete_mark(mark);
}

void KRUNAVNativeSymbolNode::SymbolFromCatalog(TL_tree_list* tree, TL_item_s*) {
    if (!ZEV::OM::IsSubClass<MemberViewNativeFolderItem>(AskObject())) return;
    KRUNAVCustomSymbolUtils::KRUNAVSymbolFromCatalog(static_cast<MemberViewItem*>(AskObject()));
    if (KRUNAVNavBase* navigator = NavigatorOfTree(tree)) navigator->SetSelNode(nullptr);
}

void KRUNAVNativeSymbolNode::DeleteLibrary(TL_tree_list* tree, TL_item_s* item) {
    MemberViewItem* folder = ZEV::OM::IsSubClass<MemberViewNativeFolderItem>(AskObject())
                                 ? static_cast<MemberViewItem*>(AskObject())
                                 : nullptr;
    if (!folder) return;
    const int answer = UI_show_warning_dialog("Delete Folder", "DeleteCustomSymbolNativeWarningMsgKRUNAV",
                                              "Are you sure you want to delete the folder?", "Continue",
                                              "Drafting:MB3 on folder->Delete");
    if (answer != 1) return;
    // A failed delete ends here without a message and leaves the selection and the tree as they
    // were.
    if (KRUNAV__symbol_delete_folder_entry(folder) != 0) return;
    KRUNAVNavBase* navigator = NavigatorOfTree(tree);
    // The selected node may be the one whose folder has just gone, so the navigator lets go of it
    // before the tree is refreshed.
    if (navigator) navigator->SetSelNode(nullptr);
    auto* parent = dynamic_cast<KRUNAVCustomSymbolNode*>(GetParentNode());
    // The parent is refreshed, not this node, because its list of children has changed. The
    // refresh may delete this node, so nothing of it is used afterwards.
    if (parent && tree && item) parent->RefreshNode(tree, TL_ask_parent_item(tree, item));
}

bool KRUNAVNativeSymbolNode::OnNodeOperation(KRUNAVNavBase* navigator, int operation, KRUNAVNode** newNode,
                                             char** message) {
    if (message) *message = nullptr;
    MemberViewItem* item = ItemOf(AskObject());
    // Write access is tested on the folder before the shared code runs, so that the refusal comes
    // with a text of its own.
    if (operation == KRUNAV_CMD_RENAME && ZEV::OM::IsSubClass<MemberViewNativeFolderItem>(item) &&
        !CFI_is_access_permitted(item->GetPathId().GetLocaleText().c_str(), 2)) {
        if (message) *message = SM_string_copy("Access is Denied");
        return false;
    }
    if (operation == KRUNAV_CMD_DELETE && newNode) *newNode = nullptr;
    return KRUNAV__symbol_new_folder_operation(
        operation, newNode, [] { return MemberViewNativeFolderItemFactory::Create(NULL_TAG); },
        [] { return KRUNAVNativeSymbolNodeFactory::Object(NULL_TAG); },
        [&] { return KRUNAVCustomSymbolNode::ExecuteNodeOperation(navigator, operation, newNode, message); });
}

// ---- the PMI node --------------------------------------------------------------------------

TL_menu_entry_s* KRUNAVPDSymbolNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) {
    // The rows of this class depend only on KVUI_is_da2_open and the item's class. The event loop
    // and dialog tests apply to the rows fetched from the common node, so those can be absent
    // while these still appear.
    SelectRow(tree, cell);
    MemberViewItem* item = ItemOf(AskObject());
    if (KVUI_is_da2_open() || !ZEV::OM::IsSubClass<MemberViewPDFolderItem>(item)) return nullptr;
    static const TL_menu_entry_s kRows[] = {Row(KRUNAV_CMD_REFRESH, "Refresh"),
                                            kSeparator,
                                            Row(KRUNAV_CMD_NEW_FOLDER, "New Folder"),
                                            Row(KRUNAV_CMD_RENAME, "Rename"),
                                            Row(KRUNAV_CMD_DELETE, "Delete"),
                                            Row(KRUNAV_SYMBOL_CMD_DEFINE, "Define PMI Symbol"),
                                            kEnd};
    TL_menu_entry_s* own = NAV_create_translated_menu(kRows);
    if (!own) return nullptr;
    // A folder without write access loses its changing rows altogether and does not show them
    // greyed as the disk node does. A writable folder whose parent is no PMI folder is the top
    // one: it keeps New Folder, but cannot be renamed, deleted or given a symbol directly.
    if (!CFI_is_access_permitted(item->GetPathId().GetLocaleText().c_str(), 2))
        KRUNAV__symbol_menu_hide(own, {KRUNAV_CMD_NEW_FOLDER, KRUNAV_SYMBOL_CMD_DEFINE, KRUNAV_CMD_DELETE, KRUNAV_CMD_RENAME});
    else if (!ZEV::OM::IsSubClass<MemberViewPDFolderItem>(item->GetParent()))
        KRUNAV__symbol_menu_hide(own, {KRUNAV_SYMBOL_CMD_DEFINE, KRUNAV_CMD_DELETE, KRUNAV_CMD_RENAME});
    // Build by Index Data is neither among the rows above nor in this hide list, so the common
    // node's row comes through in the state its own rule gave it.
    own = KRUNAV__symbol_add_base_rows(own, KRUNAVCustomSymbolNode::GetContextMenu(tree, cell, point),
                                       {KRUNAV_CMD_REFRESH, KRUNAV_CMD_NEW_FOLDER, KRUNAV_CMD_RENAME, KRUNAV_CMD_DELETE});
    // Unlike the disk node, this one does not show a popup itself; the merged rows go to the
    // caller, who then owns them.
    return own;
}

void KRUNAVPDSymbolNode::OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    if (id == KRUNAV_SYMBOL_CMD_DEFINE)
        ExecuteCommand(tree, item, id, data);
    else
        KRUNAVCustomSymbolNode::ExecuteCommand(tree, item, id, data);
}

void KRUNAVPDSymbolNode::ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void*) {
    if (id == KRUNAV_SYMBOL_CMD_DEFINE) CreateCustomSymbol(tree, item);
}

void KRUNAVPDSymbolNode::CreateCustomSymbol(TL_tree_list*, TL_item_s*) {
    if (ZEV::OM::IsSubClass<MemberViewPDFolderItem>(AskObject()))
        KRUNAVCustomSymbolUtils::KRUNAVCreateCustomSymbol(static_cast<MemberViewItem*>(AskObject()));
}

bool KRUNAVPDSymbolNode::OnNodeOperation(KRUNAVNavBase* navigator, int operation, KRUNAVNode** newNode,
                                         char** message) {
    if (message) *message = nullptr;
    MemberViewItem* item = ItemOf(AskObject());
    // A rename has to pass several tests before the shared code may touch the disk. They depend on
    // their order: unchanged name, library folder, special folder, then write access.
    if (operation == KRUNAV_CMD_RENAME && ZEV::OM::IsSubClass<MemberViewPDFolderItem>(item)) {
        const std::string path = item->GetPathId().GetLocaleText();
        const std::string typed = item->GetDescriptiveName().GetLocaleText();
        std::string parent, last, library, special;
        CFI_split_filespec(path.c_str(), &parent, &last);
        // A label equal to the directory's own name is no rename, so it ends without a message.
        if (typed == last) return false;
        // Without the library path the two fixed folders could not be told from ordinary ones, so
        // no rename goes ahead.
        if (!ZEV::Annot::CustomSymbolUtil::AskPMISymbolLibraryPath(library)) return false;
        CFI_merge_filespec(library.c_str(), "VQ_PMI_Symbols", -1, &special);
        std::string libraryDir;
        // The library path is kept in two forms, as reported and as a directory specification,
        // because the item's path may match either.
        CFI_merge_filespec(library.c_str(), nullptr, CFI_TYPE_DIRECTORY, &libraryDir);
        if (path == libraryDir || path == library) {
            if (typed != "PMI Symbols" && message) *message = SM_sprintf("Rename of Root folder %s is not allowed", "PMI Symbols");
            return false;
        }
        // This folder is shown as VQ PMI Symbols while its directory is called VQ_PMI_Symbols, so
        // an untouched label gets past the test for an unchanged name above. It is recognised here
        // and ends without a message; any other label is refused with one. The library folder and
        // its label PMI Symbols are treated in the same way.
        if (path == special) {
            if (typed != "VQ PMI Symbols" && message) *message = SM_sprintf("Rename of %s folder is not allowed", "VQ PMI Symbols");
            return false;
        }
        // Access is tested after the fixed folders, so that those are refused with their own text
        // even when they are read-only.
        if (!CFI_is_access_permitted(path.c_str(), 2)) {
            if (message) *message = SM_string_copy("Access is Denied");
            return false;
        }
    } else if (operation == KRUNAV_CMD_DELETE) {
        if (newNode) *newNode = nullptr;
    }
    return KRUNAV__symbol_new_folder_operation(
        operation, newNode, [] { return MemberViewPDFolderItemFactory::Create(NULL_TAG); },
        [] { return KRUNAVPDSymbolNodeFactory::Object(NULL_TAG); },
        [&] { return KRUNAVCustomSymbolNode::ExecuteNodeOperation(navigator, operation, newNode, message); });
}

// ---- the root node ------------------------------------------------------------------------

TL_menu_entry_s* KRUNAVCustomSymbolRootNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) {
    SelectRow(tree, cell);
    if (UI_APP_ask_event_loop_context() != 1 || KRUNAV_is_dialog_active() ||
        !ZEV::OM::IsSubClass<MemberViewFolderItem>(AskObject()))
        return nullptr;
    TL_menu_entry_s* menu = KRUNAVRootNode::GetContextMenu(tree, cell, point);
    // The menu is the one of the general root node without the row that removes the library. It is
    // returned unshown, so the caller owns it.
    KRUNAV__symbol_menu_hide(menu, {KRUNAV_CMD_REMOVE_LIBRARY});
    return menu;
}

char* KRUNAVCustomSymbolRootNode::GetStateIconName(int state) {
    // State 1000 gives a new copy of the icon name, which the caller then owns. Any other state, 0
    // included, is logged and gives null.
    if (state != static_cast<int>(kIndexStateImage)) {
        ERROR_lprintf("GetStateIconName given unrecognised state %d\n", state);
        return nullptr;
    }
    return SM_string_copy("index_tree");
}

void KRUNAVCustomSymbolRootNode::UpdateIcon() {
    TL_tree_list* tree = GetTree();
    TL_item_s* row = GetItem();
    // The default icon is stored before the test for a tree, so a node that has no row yet already
    // knows its icon.
    if (!GetRootNodeIcon() || std::strlen(GetRootNodeIcon()) == 0) SetRootNodeIcon("library");
    if (!tree || !row) return;
    TL_set_item_icons(tree, row, GetRootNodeIcon(), GetRootNodeIcon());
    MemberViewItem* item = ItemOf(AskObject());
    if (!item) return;
    // A root row needs no depth test as the folder node does: flag 2 is enough to show the index
    // state, and other values are set back to 0.
    if (item->GetMemberViewItemFlag() == 2)
        TL_set_item_state(tree, row, kStateImageMask, kIndexStateImage);
    else
        item->SetMemberViewItemFlag(0);
}

}  // namespace ZEV::ToolingUI
