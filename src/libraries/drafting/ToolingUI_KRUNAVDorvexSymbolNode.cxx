/*
 * Builds the member items for symbol folders and symbols kept in Dorvex, and runs the tree and
 * member view commands on them. Library entries become root folder items, a folder's contents are
 * then turned into sub-folder and symbol items, and the node and item handlers act on those. The
 * state they share sits on the item: UID, tag and path id. A folder's path id is its names joined
 * with ':', while a symbol's is the cli form of its part file name. FolderUid and FolderTag fill
 * in what an item lacks, and folder changes are checked with Writable first.
 */
#include "libraries/drafting/ToolingUI_KRUNAVDorvexSymbolNode.hxx"

#include "libraries/drafting/AnnotUI_KRUNAVCustomSymbolUtils.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVCustomSymbolRules.hxx"
#include "libraries/drafting/ToolingUI_MemberViewDorvexFolderItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewDorvexSymbolItem.hxx"
#include "libraries/drafting/krunav_symbol_paths.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderNode.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/annot/annot.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/files/imageio.hxx>
#include <kvhost/model/pdm.hxx>
#include <kvhost/model/pdmsymbols.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/reuse/navservice.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/treelist.hxx>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace ZEV::ToolingUI {

namespace {

// Rule type of the library, sub-folder and symbol items made by the two populate functions. The
// plain folders made further down carry KRUNAV_ROOT_NODE_FOLDER instead.
constexpr int kRuleType = KRUNAV_ROOT_NODE_CUSTOM_SYMBOL;

// Checked downcast: an object of another class gives nullptr, so callers test the pointer and need
// not ask for the class again.
MemberViewDorvexFolderItem* DorvexFolderOf(ZEV::OM::Object* o) {
    return ZEV::OM::IsSubClass<MemberViewDorvexFolderItem>(o) ? static_cast<MemberViewDorvexFolderItem*>(o) : nullptr;
}
MemberViewItem* ItemOf(ZEV::OM::Object* o) {
    return ZEV::OM::IsSubClass<MemberViewItem>(o) ? static_cast<MemberViewItem*>(o) : nullptr;
}
// Gives nullptr both for a missing tree and for a tree whose application is not a KRUNAVNavBase,
// so the result has to be tested.
KRUNAVNavBase* NavigatorOfTree(TL_tree_list* tree) {
    return dynamic_cast<KRUNAVNavBase*>(tree ? TL_ask_application(tree) : nullptr);
}

// The folder's UID: its own, else the one of its path id (kept on the item).
std::string FolderUid(MemberViewItem* item) {
    if (!item) return {};
    std::string uid = item->GetDorvexUid() ? item->GetDorvexUid() : "";
    if (uid.empty()) {
        // Only a UID that was found is stored. A path id that does not resolve stays without one
        // and is looked up again on the next call, so a folder that appears later can still be
        // found.
        uid = KRU_DX_ask_folder_path_object(item->GetPathId().str());
        if (!uid.empty()) item->SetDorvexUid(uid.c_str());
    }
    return uid;
}
// The tag on the item wins; zero counts as not set and is resolved through the UID. Unlike the
// UID, a tag resolved here is not written back to the item.
tag_t FolderTag(MemberViewItem* item) {
    if (!item) return NULL_TAG;
    if (tag_t t = item->GetDorvexTag()) return t;
    return KRU_DX_get_tag_from_UID(FolderUid(item));
}
// Write access is the bit of value 2 in the access mask: a mask of 3 passes, a mask of 1 or 4 does
// not. A null object or a failed query counts as not writable, so callers can pass an unresolved
// tag without a check of their own.
bool Writable(tag_t object) {
    int bits = 0;
    return object && KVMGR_pdi_ask_model_object_access(object, &bits) == 0 && (bits & 2) != 0;
}

// Reads the name from the part's QAF data and turns to the master symbol only when that data was
// read but holds no name. Data that cannot be read gives an empty string at once, which makes the
// caller leave the symbol out. The part obtained for the master symbol has to be closed again
// here.
std::string SymbolName(const std::string& file) {
    ZEV::Annot::CustomSymbolData data;
    if (!ZEV::Annot::CustomSymbolUtil::GetSymbolDataFromQaf(file.c_str(), "CustomSymbol", data)) return {};
    if (!data.name.empty()) return data.name.str();
    tag_t part = NULL_TAG;
    ZEV::UString master;
    if (ZEV::Annot::GetMasterSymbolFromPartName(file.c_str(), &part, &master) != 0) return {};
    ANN_SYMBOL__close_master_symbol_part(part);
    return master.str();
}

constexpr TL_menu_entry_s kEnd{TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

// ---- rules ------------------------------------------------------------------------------------

bool KRUNAV__dorvex_folder_has_child_folders(MemberViewDorvexFolderItem* item) {
    // Stops at the first child that is a folder; symbols do not count. Nothing is cached, so each
    // call lists the folder again.
    for (tag_t t : KRU_DX_list_folder_contents(FolderUid(item)))
        if (KRU_DX_is_object_folder(t)) return true;
    return false;
}

// Entries that are null, hidden, without a path, or whose path does not resolve to a Dorvex folder
// are skipped without a message. The others end up in both sets, where either set may be null.
void KRUNAV__add_dorvex_symbol_libraries(MemberViewItem* root,
                                         const std::vector<ZEV::Tooling::ReuseLibraryRootNodeEntry*>& entries,
                                         ZEV::OM::Set* memberSet, ZEV::OM::Set* nodeSet) {
    for (ZEV::Tooling::ReuseLibraryRootNodeEntry* entry : entries) {
        if (!entry || entry->IsHide()) continue;
        const ZEV::UString path = KRU_expand_library_path(entry->GetLibraryPath());
        if (path.empty()) continue;
        const std::string uid = KRU_DX_ask_folder_path_object(path.str());
        if (uid.empty()) continue;
        // The expanded path is the key, so filling the root again takes up the registered item
        // instead of making a second one for the same library. Changing how the path is expanded
        // would change the key as well.
        auto* library = DorvexFolderOf(KRUNAV_RootNodeService_GetRootNodeItem(path));
        if (!library) {
            library = MemberViewDorvexFolderItemFactory::Create(NULL_TAG);
            library->SetDescriptiveName(entry->GetLibraryName());
            library->SetPathId(path);
            library->SetDorvexUid(uid.c_str());
            library->SetDorvexTag(static_cast<int>(KRU_DX_get_tag_from_UID(uid)));
            library->SetRuleType(kRuleType);
            library->AddStatusFlag(MemberViewItem::LibraryRootItem);
            ZEV::UString key = path;
            KRUNAV_RootNodeService_AddRootNodeItem(key, library);
            // A reused library keeps its flag: the entry's is read when the item is made.
            library->SetMemberViewItemFlag(entry->GetBuildByIndexData() ? 2 : 0);
        }
        // Set for a reused library too, since the root passed in need not be the one it was
        // attached to before.
        library->SetParent(root);
        if (nodeSet) ZEV::OM::OM_insert_into_set(nodeSet, library);
        if (memberSet) ZEV::OM::OM_insert_into_set(memberSet, library);
    }
}

void KRUNAVCustomSymbolRules::PopulateSymbolObjectsFromDorvex(ZEV::OM::Object* object, ZEV::OM::Set* memberSet,
                                                              ZEV::OM::Set* nodeSet) {
    // Works in two passes. The first makes the sub-folder items at once and only records the
    // symbols; the second makes the symbol items after their QAF files have been requested
    // together. Sub-folders go into both sets, symbols into the member set alone, so symbols never
    // come up as tree nodes from here.
    MemberViewDorvexFolderItem* folder = DorvexFolderOf(object);
    const std::string uid = FolderUid(folder);
    // This also covers an object of another class: its folder pointer is null and
    // FolderUid(nullptr) is empty. Below this line folder can be used without a test.
    if (uid.empty()) return;
    struct Recorded {
        std::string revision, itemUid, file, cli;
    };
    std::vector<Recorded> recorded;
    for (tag_t child : KRU_DX_list_folder_contents(uid)) {
        if (KRU_DX_is_object_folder(child)) {
            const std::string name = KRU_DX_ask_folder_name(KRU_DX_get_UID_from_tag(child));
            auto* sub = MemberViewDorvexFolderItemFactory::Create(NULL_TAG);
            sub->SetDescriptiveName(ZEV::UString(name));
            // The parent's path id, a colon and the folder name: "Lib:Fasteners" and "Bolts" give
            // "Lib:Fasteners:Bolts". Rename builds the id the same way and refuses a name with a
            // colon for this reason.
            sub->SetPathId(ZEV::UString(folder->GetPathId().str() + ":" + name));
            sub->SetRuleType(kRuleType);
            sub->SetParent(folder);
            // With UID and tag set now, FolderUid and FolderTag answer for this folder without
            // looking up its path id.
            sub->SetDorvexUid(KRU_DX_get_UID_from_tag(child).c_str());
            sub->SetDorvexTag(static_cast<int>(child));
            if (nodeSet) ZEV::OM::OM_insert_into_set(nodeSet, sub);
            if (memberSet) ZEV::OM::OM_insert_into_set(memberSet, sub);
            continue;
        }
        const std::string revision = KRU_DX_ask_configured_revision(child);
        if (revision.empty()) continue;   // no configured revision
        const std::string file =
            KRU_DX_encode_part_filename(KRU_DX_ask_item_id(child).c_str(), revision.c_str(), "", "");
        if (file.empty()) continue;
        // Both forms of the name are kept because they serve different calls: file finds the local
        // part and exports the image, cli is the key for the caches and becomes the item's path
        // id.
        recorded.push_back({revision, KRU_DX_get_UID_from_tag(child), file, KRU_DX_convert_name_to_cli(file)});
    }
    std::vector<ZEV::UString> cliNames;
    for (const Recorded& r : recorded) cliNames.push_back(ZEV::UString(r.cli));
    // One request for all recorded parts, placed before the loop that reads their symbol data one
    // by one. It is left out when the folder holds no usable symbol.
    if (!cliNames.empty()) PDM::QAFManager::CachePartQAFFiles(cliNames);
    // Each revision keeps its own image: a skipped revision never shifts another's.
    auto* cache = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance();
    const std::string directory = ZEV::Tooling::ReuseLibraryCachedDataDir();
    for (const Recorded& r : recorded) {
        // No local part file means no name, and a symbol without a name gets no item. Such a
        // symbol is missing from the view, but the others are still listed.
        const std::string local = KRU_DX_ask_local_part_file(r.file);
        const std::string name = local.empty() ? std::string() : SymbolName(local);
        if (name.empty()) continue;
        auto* symbol = MemberViewDorvexSymbolItemFactory::Create(NULL_TAG);
        symbol->SetDescriptiveName(ZEV::UString(name));
        // Other methods depend on this cli form: OnDelete decodes it to find the data to delete,
        // and GetPaletteImage uses it as the key of the preview cache.
        symbol->SetPathId(ZEV::UString(r.cli));
        symbol->SetDorvexUid(r.itemUid.c_str());
        symbol->SetItemRevisionId(ZEV::UString(r.revision));
        symbol->SetRuleType(kRuleType);
        symbol->SetPartType(KRUNAV_FILE_TYPE_CUSTOM_SYMBOL);
        symbol->SetParent(folder);
        // A failed export does not drop the symbol. It only stays without an image file, and
        // GetPaletteImage then tries to extract the preview from the part.
        const std::string image = KRU_DX_export_image_dataset(r.file, directory);
        if (!image.empty()) {
            symbol->SetImageFile(image.c_str());
            if (cache) cache->AddImageFile(ZEV::UString(r.cli), image);
        }
        if (memberSet) ZEV::OM::OM_insert_into_set(memberSet, symbol);
    }
}

// ---- node -------------------------------------------------------------------------------------

TL_menu_entry_s* KRUNAVDorvexSymbolNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) {
    // Shows the popup itself, so the result is nullptr whether or not a menu came up. The rows
    // start as the common symbol folder table and are then greyed or hidden in turn by write
    // access, application, editor state and folder level.
    MemberViewDorvexFolderItem* item = DorvexFolderOf(AskObject());
    if (!KRUNAV__symbol_menu_allowed(tree, cell, item, MemberViewDorvexFolderItem::ThisClassId)) return nullptr;
    TL_menu_entry_s* own = KRUNAV__symbol_folder_rows();
    if (!own) return nullptr;
    // Without write access the changing commands stay visible but greyed; the conditions further
    // down take rows away altogether.
    if (!Writable(FolderTag(item)))
        KRUNAV__symbol_menu_grey(own, {KRUNAV_SYMBOL_CMD_DEFINE, KRUNAV_SYMBOL_CMD_IMPORT_SYMBOL,
                                       KRUNAV_SYMBOL_CMD_IMPORT_BLOCK, KRUNAV_CMD_DELETE, KRUNAV_CMD_NEW_FOLDER,
                                       KRUNAV_CMD_RENAME, KRUNAV_SYMBOL_CMD_FROM_CATALOG});
    if (APP_ask_current_app_id() != 1) KRUNAV__symbol_menu_hide(own, {KRUNAV_SYMBOL_CMD_FROM_CATALOG});
    // An open symbol editor removes every row that would create, import, delete or rename. A
    // symbol file that is merely loaded in the session blocks just delete and rename, which is why
    // it is asked second.
    if (KRUNAVCustomSymbolUtils::CanAccessSymbolEditorFunctionality() && ZEV::Annot::BaseUISymbolEditor::GetOpenEditor())
        KRUNAV__symbol_menu_hide(own, {KRUNAV_SYMBOL_CMD_DEFINE, KRUNAV_SYMBOL_CMD_IMPORT_SYMBOL,
                                       KRUNAV_SYMBOL_CMD_IMPORT_BLOCK, KRUNAV_SYMBOL_CMD_FROM_CATALOG, KRUNAV_CMD_DELETE,
                                       KRUNAV_CMD_RENAME});
    else if (KRUNAVCustomSymbolUtils::IsSymbolFileLoadedInSession())
        KRUNAV__symbol_menu_hide(own, {KRUNAV_CMD_DELETE, KRUNAV_CMD_RENAME});
    // The parent's class tells the level. A sub-folder has a Dorvex folder as parent and loses the
    // index row, which belongs to a whole library. A library hangs below the root item: it keeps
    // the index row and New Folder, but cannot be renamed or deleted, nor take symbols directly.
    if (ZEV::OM::IsSubClass<MemberViewDorvexFolderItem>(item->GetParent())) {
        KRUNAV__symbol_menu_hide(own, {KRUNAV_CMD_BUILD_BY_INDEX_DATA});
    } else {
        KRUNAV__symbol_menu_hide(own, {KRUNAV_SYMBOL_CMD_DEFINE, KRUNAV_SYMBOL_CMD_IMPORT_SYMBOL,
                                       KRUNAV_SYMBOL_CMD_IMPORT_BLOCK, KRUNAV_CMD_DELETE, KRUNAV_CMD_RENAME,
                                       KRUNAV_SYMBOL_CMD_FROM_CATALOG});
        KRUNAV__symbol_index_rule(own, item, tree, cell.item);
    }
    KRUNAV__symbol_hide_without_work_part(own);
    // The returned table replaces own, so the popup must be given the new pointer and not the one
    // from the steps above.
    own = KRUNAV__symbol_add_base_rows(own, KRUNAVCustomSymbolNode::GetContextMenu(tree, cell, point),
                                       {KRUNAV_CMD_BUILD_BY_INDEX_DATA, KRUNAV_CMD_REFRESH, KRUNAV_CMD_NEW_FOLDER,
                                        KRUNAV_CMD_RENAME, KRUNAV_CMD_DELETE});
    ShowPopup(own, tree, cell, point);
    return nullptr;
}

// The four symbol commands go to this class's ExecuteCommand. Any other id is sent to the base
// class by name, because the override below ignores ids it does not know. A new command of this
// node therefore needs a case in both switches.
void KRUNAVDorvexSymbolNode::OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    switch (id) {
    case KRUNAV_SYMBOL_CMD_DEFINE:
    case KRUNAV_SYMBOL_CMD_IMPORT_SYMBOL:
    case KRUNAV_SYMBOL_CMD_IMPORT_BLOCK:
    case KRUNAV_SYMBOL_CMD_FROM_CATALOG: ExecuteCommand(tree, item, id, data); return;
    default: KRUNAVCustomSymbolNode::ExecuteCommand(tree, item, id, data); return;
    }
}

void KRUNAVDorvexSymbolNode::ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void*) {
    switch (id) {
    case KRUNAV_SYMBOL_CMD_DEFINE: CreateCustomSymbol(tree, item); return;
    case KRUNAV_SYMBOL_CMD_IMPORT_SYMBOL: ImportSymbol(tree, item); return;
    case KRUNAV_SYMBOL_CMD_IMPORT_BLOCK: ImportBlocks(tree, item); return;
    case KRUNAV_SYMBOL_CMD_FROM_CATALOG: SymbolFromCatalog(tree, item); return;
    default: return;
    }
}

void KRUNAVDorvexSymbolNode::CreateCustomSymbol(TL_tree_list*, TL_item_s*) {
    if (MemberViewDorvexFolderItem* f = DorvexFolderOf(AskObject())) KRUNAVCustomSymbolUtils::KRUNAVCreateCustomSymbol(f);
}
void KRUNAVDorvexSymbolNode::ImportBlocks(TL_tree_list*, TL_item_s*) {
    MemberViewDorvexFolderItem* f = DorvexFolderOf(AskObject());
    if (!f) return;
    // The mark spans the import alone and is deleted straight after it, so it does not outlive the
    // command. A zero mark means none was set and there is nothing to delete.
    const UNDO_mark_id_t mark = UNDO_KV_set_mark("Import AutoCAD Blocks", UNDO_invisible);
    KRUNAVCustomSymbolUtils::KRUNAVImportBlocks(f);
    if (mark) UNDO_KV_delete_mark(mark);
}
void KRUNAVDorvexSymbolNode::ImportSymbol(TL_tree_list*, TL_item_s*) {
    MemberViewDorvexFolderItem* f = DorvexFolderOf(AskObject());
    if (!f) return;
    const UNDO_mark_id_t mark = UNDO_KV_set_mark("Import Velmira Symbol", UNDO_invisible);
    // Framed by an undo mark in the same way as the block import; an early return added between
    // the two mark calls would leave the mark behind.
    KRUNAVCustomSymbolUtils::KRUNAVImportSymbol(f);
    if (mark) UNDO_KV_delete_mark(mark);
}
void KRUNAVDorvexSymbolNode::SymbolFromCatalog(TL_tree_list* tree, TL_item_s*) {
    MemberViewDorvexFolderItem* f = DorvexFolderOf(AskObject());
    if (!f) return;
    KRUNAVCustomSymbolUtils::KRUNAVSymbolFromCatalog(f);
    // The tree selection is cleared whatever the catalog call did, provided the tree belongs to a
    // navigator.
    if (KRUNAVNavBase* navigator = NavigatorOfTree(tree)) navigator->SetSelNode(nullptr);
}

bool KRUNAVDorvexSymbolNode::OnNodeOperation(KRUNAVNavBase* navigator, int operation, KRUNAVNode** newNode,
                                             char** message) {
    if (message) *message = nullptr;
    // For rename and delete the caller gets no node back. For New Folder the pointer must keep its
    // value, because ExecuteNodeOperation looks there for a node to fill.
    if ((operation == KRUNAV_CMD_RENAME || operation == KRUNAV_CMD_DELETE) && newNode) *newNode = nullptr;
    // The helper gets two factories, one for a Dorvex folder item and one for its node, together
    // with the operation itself as a callback.
    return KRUNAV__symbol_new_folder_operation(
        operation, newNode, [] { return MemberViewDorvexFolderItemFactory::Create(NULL_TAG); },
        [] { return KRUNAVDorvexSymbolNodeFactory::Object(NULL_TAG); },
        [&] { return ExecuteNodeOperation(navigator, operation, newNode, message); });
}

bool KRUNAVDorvexSymbolNode::ExecuteNodeOperation(KRUNAVNavBase*, int operation, KRUNAVNode** newNode,
                                                  char** message) {
    if (message) *message = nullptr;
    MemberViewItem* item = ItemOf(AskObject());
    if (!item) return false;
    switch (operation) {
    case KRUNAV_CMD_NEW_FOLDER: {
        const std::string uid = FolderUid(item);
        std::vector<std::string> names;
        for (tag_t t : KRU_DX_list_folder_contents(uid))
            if (KRU_DX_is_object_folder(t)) names.push_back(KRU_DX_ask_folder_name(KRU_DX_get_UID_from_tag(t)));
        std::string name = "New Folder";
        // Counts up from 2 until the name is free: with "New Folder" and "New Folder (2)" present,
        // n = 2 is taken and n = 3 gives "New Folder (3)". Only sub-folder names are compared, so
        // a symbol of that name does not matter.
        for (int n = 2; std::find(names.begin(), names.end(), name) != names.end() && n <= KRUNAV_NEW_FOLDER_MAX_NUMBER;
             ++n)
            name = "New Folder (" + std::to_string(n) + ")";
        tag_t made = NULL_TAG;
        if (PDI_create_container(name.c_str(), "", &made) != 0 || !made) return false;
        const tag_t parent = FolderTag(item);
        // The container already exists at this point but lies in no folder. If the parent cannot
        // be written or the insert fails, it is deleted again so that no stray container stays
        // behind.
        if (!Writable(parent) || KVMGR__c2c_add_to_container(parent, made, -1) != 0) {
            PDI_allow_all_errors();
            PDI_delete_container(made);
            return false;
        }
        // A node passed in by the caller is filled in place. Without one, a plain folder item and
        // its node are made and handed out through newNode, if the caller gave that pointer.
        KRUNAVNode* node = newNode ? *newNode : nullptr;
        MemberViewItem* created = node ? ItemOf(node->AskObject()) : nullptr;
        if (!node) {
            MemberViewFolderItem* plain = MemberViewFolderItemFactory::Create(NULL_TAG);
            plain->SetRuleType(KRUNAV_ROOT_NODE_FOLDER);
            KRUNAVFolderNode* folderNode = KRUNAVFolderNodeFactory::Object(NULL_TAG);
            folderNode->SetObject(plain);
            if (newNode) *newNode = folderNode;
            created = plain;
        }
        // The item gets name, tag, UID and path id together, as a listed sub-folder does, so later
        // operations on it need no lookup.
        if (created) {
            created->SetDescriptiveName(ZEV::UString(name));
            created->SetDorvexTag(static_cast<int>(made));
            created->SetDorvexUid(KRU_DX_get_UID_from_tag(made).c_str());
            created->SetPathId(ZEV::UString(item->GetPathId().str() + ":" + name));
        }
        return true;
    }
    case KRUNAV_CMD_RENAME: {
        const std::string typed = item->GetDescriptiveName().str();
        const std::string uid = FolderUid(item);
        // The typed name is already on the item when this runs, so the old one has to come from
        // the database. Equal names mean there is nothing to rename, and the result is false
        // without a message.
        if (KRU_DX_ask_folder_name(uid) == typed) return false;
        const tag_t tag = FolderTag(item);
        if (!Writable(tag)) {
            // The text is SM-allocated and passes to the caller through message; nothing here
            // frees it. The same holds for the other messages of this method.
            if (message) *message = SM_string_copy("Access is Denied");
            return false;
        }
        // A name that would read as a path below the folder is refused.
        if (typed.find(':') != std::string::npos || CFI_validate_file_specification(typed.c_str()) != 0) {
            if (message) *message = SM_sprintf("%s is not a valid folder name", typed.c_str());
            return false;
        }
        MemberViewItem* parent = ItemOf(item->GetParent());
        bool taken = false;
        // The folder itself is left out by its tag, so it cannot clash with its own name. The
        // comparison is exact: "Bolts" and "bolts" count as different names.
        for (tag_t t : KRU_DX_list_folder_contents(FolderUid(parent)))
            if (KRU_DX_is_object_folder(t) && t != tag && KRU_DX_ask_folder_name(KRU_DX_get_UID_from_tag(t)) == typed)
                taken = true;
        bool renamed = false;
        if (taken) {
            if (message) *message = SM_sprintf("%s\n already does exist.", typed.c_str());
        } else if (tag && KVMGR__c2c_set_model_name(tag, typed.c_str()) == 0) {
            // The old path id must be saved before it is overwritten, since the search index needs
            // it to find the folder. This happens only after the database took the new name. Below
            // the parent "Lib:Parts", the name "Nuts" gives "Lib:Parts:Nuts".
            const ZEV::UString old = item->GetPathId();
            item->SetPathId(ZEV::UString((parent ? parent->GetPathId().str() : std::string()) + ":" + typed));
            IndexSearchService::GetInstance()->RenameFolderName(old, item);
            renamed = true;
        }
        // Cached children carry the old path id prefix.
        item->DeleteAllChildrenItems();
        // Also reached when the name was taken or the database refused it, because the children
        // have been dropped in those cases too. Only the return value tells whether the folder was
        // renamed.
        if (GetTree() && GetItem()) RefreshNode(GetTree(), GetItem());
        return renamed;
    }
    case KRUNAV_CMD_DELETE: {
        tag_t defaultContainer = NULL_TAG;
        KVMGR_ask_default_container(&defaultContainer);
        const tag_t tag = FolderTag(item);
        // The user's default container is never deleted from here.
        if (!tag || tag == defaultContainer || !Writable(tag)) {
            if (message) *message = SM_string_copy("Failed to delete folder.");
            return false;
        }
        PDI_allow_all_errors();
        // Deletes the database container alone. The item and its node are left as they are, and
        // true tells the caller that the container is gone.
        if (PDI_delete_container(tag) != 0) {
            if (message) *message = SM_string_copy("Failed to delete folder.");
            return false;
        }
        return true;
    }
    default:
        return false;
    }
}

// ---- member items -------------------------------------------------------------------------------

char* MemberViewDorvexFolderItem::AskItemText(ZEV::NAV_column* column) {
    // No column counts as type 0, the name. Type 1 is the palette title, and any other type gives
    // nullptr. The text is a new SM string on each call.
    const int type = column ? column->ask_type() : 0;
    if (type == 0) return SM_string_copy(GetDescriptiveName().GetLocaleText().c_str());
    if (type == 1) return SM_string_copy(GetPaletteTitle());
    return nullptr;
}

char* MemberViewDorvexSymbolItem::AskItemText(ZEV::NAV_column* column) {
    // Follows the same column types as the folder item, so folders and symbols fill the same
    // columns of one list.
    const int type = column ? column->ask_type() : 0;
    if (type == 0) return SM_string_copy(GetDescriptiveName().GetLocaleText().c_str());
    if (type == 1) return SM_string_copy(GetPaletteTitle());
    return nullptr;
}

ZEV::UString MemberViewDorvexSymbolItem::GetIconName() { return ZEV::UString("userdefined"); }

// Tries three sources in order: the preview cached under the path id, the image file set when the
// folder was listed, and last a preview extracted from the part into the temp directory. Without
// the cache service just the second is possible.
char* MemberViewDorvexSymbolItem::GetPaletteImage(int) {
    ZEV::UString image;
    auto* cache = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance();
    if (!cache || !cache->GetPreviewImage(GetPathId(), image, true)) {
        const std::string own = GetImageFile() ? GetImageFile() : "";
        if (!own.empty()) {
            image = ZEV::UString(own);
            std::string dir, name;
            // The cache takes the bare file name, not the directory, so the full path is split
            // first. If the split fails, the image is still used for this call but not cached.
            if (cache && CFI_split_filespec(own.c_str(), &dir, &name) == 0) cache->AddPreviewImage(GetPathId(), ZEV::UString(name));
        } else if (cache) {
            image = cache->ExtractPartPreviewToFile(GetPathId(), CFI_ask_temp_directory().c_str(), false);
        }
    }
    const std::string file = image.str();
    // A result of 0 means the file exists. If there is no file, the symbol's path id is returned
    // in place of an image path, so the caller gets a text in either case.
    if (!file.empty() && CFI_ask_file_exist(file.c_str()) == 0) return SM_string_copy(image.GetLocaleText().c_str());
    return SM_string_copy(GetPathId().GetLocaleText().c_str());
}

bool MemberViewDorvexSymbolItem::HasWritableSymbol() {
    // For a symbol in a folder, the folder's access decides and not the symbol's own. A UID that
    // does not resolve ends as not writable.
    MemberViewItem* parent = ItemOf(GetParent());
    // A search result has no folder: its own item's access decides.
    const tag_t object = ZEV::OM::IsSubClass<MemberViewFolderItem>(parent)
                             ? KRU_DX_get_tag_from_UID(FolderUid(parent))
                             : KRU_DX_get_tag_from_UID(GetDorvexUid() ? GetDorvexUid() : "");
    return Writable(object);
}

TL_menu_entry_s* MemberViewDorvexSymbolItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t cell,
                                                           MemberView_point_t) {
    return SymbolMenu(app, cell);
}

void MemberViewDorvexSymbolItem::OnMenuCommand(MemberViewApp* app, MemberView_cell_t, int id, void*) {
    // Without a path id every command is dropped, locate included.
    const std::string path = GetPathId().GetLocaleText();
    if (path.empty()) return;
    switch (id) {
    case KRUNAV_CMD_LOCATE: KRUNAV_locate_selected_item(app, this); return;
    case KRUNAV_SYMBOL_CMD_INSERT: {
        // Held in a local so that the record lives until the drop call, which gets only the bare
        // pointer, has returned.
        const auto record = KRUNAV__symbol_insert_record(this, path);
        KRUNAVCustomSymbolUtils::KRUNAVCustomSymbolPartDrop(record.get(), this);
        return;
    }
    case KRUNAV_SYMBOL_CMD_RENAME:
        KRUNAVCustomSymbolUtils::KRUNAVCustomSymbolRenameSymbol(this);
        // Rename and the icon edit refresh the view because they change what it shows for this
        // item.
        RefreshMemberView();
        return;
    case KRUNAV_SYMBOL_CMD_DELETE: {
        const int answer = UI_show_warning_dialog("Delete Symbol", "DeleteCustomDXSymbolWarningMsg",
                                                  "Are you sure you want to delete the symbol?", "Continue",
                                                  "Drafting:MB3 on symbol->Delete");
        // Any answer but 1 leaves the symbol alone. The item is deleted through the application,
        // and without one nothing happens.
        if (answer == 1 && app) app->DeleteItem(this);
        return;
    }
    case KRUNAV_SYMBOL_CMD_EDIT: KRUNAVCustomSymbolUtils::KRUNAVEditMasterSymbol(this); return;
    case KRUNAV_SYMBOL_CMD_EDIT_ICON:
        KRUNAVCustomSymbolUtils::KRUNAVCustomSymbolEditIcon(this);
        RefreshMemberView();
        return;
    // The second argument tells the two apart: 1 for cut, 0 for copy.
    case KRUNAV_CMD_CUT: KRUNAV_cut_copy_item(this, 1); return;
    case KRUNAV_CMD_COPY: KRUNAV_cut_copy_item(this, 0); return;
    default: return;
    }
}

void MemberViewDorvexSymbolItem::OnDelete() {
    MemberViewItem* parent = ItemOf(GetParent());
    const tag_t symbol = KRU_DX_get_tag_from_UID(GetDorvexUid() ? GetDorvexUid() : "");
    // Out of its folder first: a symbol whose removal fails keeps its data.
    if (ZEV::OM::IsSubClass<MemberViewFolderItem>(parent)) {
        const tag_t folder = KRU_DX_get_tag_from_UID(FolderUid(parent));
        // A symbol or folder that cannot be resolved counts as a failed removal, so the method
        // stops before any data is touched. A symbol whose parent is no folder, such as a search
        // result, skips this step and goes straight to the deletion of its data.
        if (!symbol || !folder || PDI_remove_from_container(folder, symbol) != 0) {
            ERROR_lprintf("Reuse Library: the symbol %s was not taken out of its folder: not deleted\n",
                          GetPathId().c_str());
            return;
        }
    }
    // The part is found by decoding the path id, which must therefore still be the cli name. A
    // failure is only logged: by now a symbol from a folder has already been taken out of it.
    if (KVMGR_delete_appdata(KVMGR_decode_cli_part_file(GetPathId().str())) != 0)
        ERROR_lprintf("Reuse Library: the data of the symbol %s was not deleted\n", GetPathId().c_str());
}

int MemberViewDorvexSymbolItem::OnPaste(MemberViewItem* source, MemberViewItem* targetFolder, int mode) {
    const int status = KRUNAV_paste_part_item_in_DX(source, targetFolder, mode);
    // Mode 1 moves the symbol, so the source goes once the paste has succeeded. It is taken from
    // its parent before it is deleted, or the parent would keep a pointer to a dead object. The
    // caller must not use source afterwards; after a failed paste it is untouched.
    if (status == 0 && mode == 1 && source) {
        KRUNAV_remove_kru_obj_from_parent(source);
        ZEV::OM::OM_delete_object(source);
    }
    return status;
}

}  // namespace ZEV::ToolingUI

// ---- host callback --------------------------------------------------------------------------------

int KRUNAV__create_dorvex_symbols_folder_cb(int, const void* callData, void*) {
    using namespace ZEV::ToolingUI;
    auto* data = static_cast<const KRUNAV_symbol_folder_cb_data_s*>(callData);
    // Missing data or a missing name is no error for the host: the result is 0 here as well as
    // after success.
    if (!data || !data->folderName) return 0;
    // The host's folder is shown by a plain folder node of its own.
    MemberViewFolderItem* item = MemberViewFolderItemFactory::Create(NULL_TAG);
    item->SetRuleType(KRUNAV_ROOT_NODE_FOLDER);
    // The host passes the name as locale text, so it is converted, unlike the Dorvex names above,
    // which go into the string directly.
    item->SetDescriptiveName(ZEV::UString::FromLocale(data->folderName));
    item->SetDorvexTag(static_cast<int>(data->folder));
    item->SetDorvexUid(KRU_DX_get_UID_from_tag(data->folder).c_str());
    KRUNAVFolderNode* node = KRUNAVFolderNodeFactory::Object(NULL_TAG);
    node->SetObject(item);
    return 0;
}
