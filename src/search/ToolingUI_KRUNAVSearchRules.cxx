// The search library in the navigator: "Favorites" with its "Recent Search" and
// "Saved Search" folders, their entries, and the rows shown from outside.
#include "search/ToolingUI_KRUNAVSearchRules.hxx"

#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_types.hxx"
#include "search/ToolingUI_IndexSearchPhrases.hxx"
#include "search/ToolingUI_IndexSearchQuery.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"
#include "search/ToolingUI_KRUNAVSearchNode.hxx"
#include "search/ToolingUI_KRUNAVSearchRootNode.hxx"
#include "search/ToolingUI_MemberViewSearchFolderItem.hxx"
#include "search/ToolingUI_ReuseSearchService.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/uicomp.hxx>
#include <kvhost/ui/working.hxx>

#include <exception>
#include <string>
#include <vector>

using ZEV::OM::Object;
using ZEV::ToolingUI::KRUNAVNav;
using ZEV::ToolingUI::KRUNAVNavBase;
using ZEV::ToolingUI::KRUNAVNode;
using ZEV::ToolingUI::KRUNAVSearchNode;
using ZEV::ToolingUI::KRUNAVSearchNodeFactory;
using ZEV::ToolingUI::MemberViewApp;
using ZEV::ToolingUI::MemberViewFolderItem;
using ZEV::ToolingUI::MemberViewItem;
using ZEV::ToolingUI::MemberViewSearchFolderItem;
using ZEV::ToolingUI::MemberViewSearchFolderItemFactory;
using ZEV::ToolingUI::ReuseSearchFavorites;
using ZEV::ToolingUI::ReuseSearchFavoritesItem;
using ZEV::ToolingUI::ReuseSearchService;

namespace {

// The first name is the localization context of the library's own texts; the second serves the
// "Folder" title and prefixes the error line that AddToSavedSearch logs.
constexpr const char* kSource = "ToolingUI_KRUNAVSearchRules";
constexpr const char* kFolderSource = "ToolingUI_MemberViewSearchFolderItem";
// One string plays three parts: AddToSavedSearch creates the command by it, the handler is
// registered under it, and the dialog's answer is asked for by it. A change made in only one place
// would leave the command without its handler or its answer.
constexpr const char* kDefineCommand = "ZEV::ToolingUI::DefineSavedSearch";
constexpr int kRuleType = KRUNAV_ROOT_NODE_SEARCH;
constexpr int kCategory = KRUNAV_CATEGORY_SEARCH;
// Marks what stands under "Saved Search", both the criteria entries and the real members resolved
// from stored hits.
constexpr int kSavedSearchItemFlag = 3;
constexpr unsigned kHidden = TL_MENU_STATE_UNAVAILABLE;

// The tree and the member view use separate ids for deleting: 56364 reaches
// KRUNAVSearchNode::ExecuteCommand, 56420 reaches MemberViewSearchFolderItem::OnMenuCommand. "Add
// to Saved Search" has one id that both handlers know.
enum : int {
    kCmdRefresh = 56327,
    kCmdDelete = 56364,
    kCmdAddToSavedSearch = 56419,
    kCmdDeleteEntry = 56420,
    kCmdSearch = 56422,
    kCmdClear = 56423,
    kCmdSeparator = 56321,
    kCmdSearchNodesBelow = 56329,
    kCmdRemoveLibrary = 56323,
};

ReuseSearchFavorites* Favorites() { return ReuseSearchService::GetInstance()->GetSearchFavorites(); }

// The localized folder names are identities as well as labels: HasChildren and AskChildEntities
// recognise a folder by comparing its descriptive name with these texts. Creation and comparison
// must therefore go through the same functions.
ZEV::UString SavedSearchName() {
    return ZEV::System::L10N::Localize(kSource, "VQSavedSearch", "Saved Search", "Reuse Library->Saved Search");
}
ZEV::UString RecentSearchName() {
    return ZEV::System::L10N::Localize(kSource, "VQRecentSearch", "Recent Search", "Reuse Library->Recent Search");
}
ZEV::UString RootName() {
    return ZEV::System::L10N::Localize(kSource, "VQSearchLibraryRootName", "Favorites",
                                       "Reuse Library->Favorites Node Name");
}
// This is the root item's path id, kept apart from its visible name "Favorites".
ZEV::UString RootPath() {
    return ZEV::System::L10N::Localize(kSource, "VQSearchLibraryRootPath", "Search Library",
                                       "Reuse Library->Favorites Node Path");
}

bool SameNoCase(const ZEV::UString& a, const ZEV::UString& b) { return STR_compare_i(a.c_str(), b.c_str()) == 0; }

// The tests run in this order because the class can be asked only of a pointer that is neither
// null nor stale. Everything else comes back as null, so callers need just one test.
MemberViewItem* ItemOf(Object* o) {
    return o && ZEV::OM::OM_valid_pointer(o) && ZEV::OM::IsSubClass<MemberViewItem>(o) ? static_cast<MemberViewItem*>(o)
                                                                                       : nullptr;
}
MemberViewSearchFolderItem* FolderOf(Object* o) {
    return o && ZEV::OM::OM_valid_pointer(o) && ZEV::OM::IsSubClass<MemberViewSearchFolderItem>(o)
               ? static_cast<MemberViewSearchFolderItem*>(o)
               : nullptr;
}
// A null row or a node of another class gives null, which lets the row walks below skip such rows
// without a test of their own.
KRUNAVNode* NodeOfRow(TL_tree_list* tree, TL_item_s* row) {
    Object* node = row ? TL_ask_node_of_item(tree, row) : nullptr;
    return node && ZEV::OM::IsSubClass<KRUNAVNode>(node) ? static_cast<KRUNAVNode*>(node) : nullptr;
}

// A null image becomes an empty string, so callers can test it with empty() and never build a
// string from null.
ZEV::UString ImageOf(MemberViewItem* item) {
    const char* image = item->GetImageFile();
    return ZEV::UString(image ? image : "");
}

// Asked again at each use and checked for validity, since the navigator can go away between calls.
// Callers treat null as "no tree to update" and still finish their work on the lists.
KRUNAVNav* Navigator() {
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    return navigator && ZEV::OM::OM_valid_pointer(navigator) ? navigator : nullptr;
}

// The entry whose applications the root takes: "Favorites", else the first of the
// category; none when the named one is hidden.
ZEV::Tooling::ReuseLibraryRootNodeEntry* RootEntry(KRUNAVNavBase* navigator) {
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* c =
        navigator && ZEV::OM::OM_valid_pointer(navigator) ? navigator->GetLibraryEntrySet() : nullptr;
    if (!c) return nullptr;
    const auto entries = c->GetRootNodeEntryByCategory(kCategory, false);
    // The first entry named "Favorites", in any case, decides alone. If it is hidden the result is
    // null even when the category has further entries, and CreateRootNode then makes no root.
    for (auto* e : entries)
        if (e && STR_compare_i(e->GetLibraryName().c_str(), "Favorites") == 0) return e->IsHide() ? nullptr : e;
    return entries.empty() ? nullptr : entries.front();
}

// The path id carries the search criteria for entries, and DoSearch, OnDelete and AddToSavedSearch
// read it back from there. SetParent only links the item upwards: the caller must still put it
// among the parent's children with SetChildren or AddChild.
MemberViewSearchFolderItem* MakeFolderItem(int type, const ZEV::UString& name, const ZEV::UString& pathId,
                                           const ZEV::UString& image, MemberViewItem* parent) {
    MemberViewSearchFolderItem* item = MemberViewSearchFolderItemFactory::Create(NULL_TAG);
    item->SetFolderType(type);
    item->SetDescriptiveName(name);
    item->SetPathId(pathId);
    item->SetImageFile(image.c_str());
    item->SetRuleType(kRuleType);
    item->SetParent(parent);
    if (type == MemberViewSearchFolderItem::kSavedEntry) item->SetMemberViewItemFlag(kSavedSearchItemFlag);
    return item;
}

// A saved criteria search shows its bitmap only when that is a BMP file.
ZEV::UString BmpOnly(const ZEV::UString& bitmap) {
    // An empty name is never looked up, and the type counts only when the call returned 0. Any
    // failure therefore gives an empty image.
    int type = CFI_TYPE_UNKNOWN;
    return !bitmap.empty() && CFI_get_file_type(bitmap.c_str(), &type) == 0 && type == CFI_TYPE_BITMAP ? bitmap
                                                                                                        : ZEV::UString();
}

// The folder row of the type under the search library's root row.
TL_item_s* FolderRow(TL_tree_list** treeOut, int folderType) {
    KRUNAVNav* navigator = Navigator();
    TL_tree_list* tree = navigator ? navigator->AskTree() : nullptr;
    if (!tree) return nullptr;
    // Root rows of other libraries are passed over. The first row whose item has the search rule
    // type ends the walk: only its direct children are compared, and a missing folder gives null
    // without trying later roots.
    for (TL_item_s* root = TL_ask_first_root_item(tree); root; root = TL_ask_next_sibling(tree, root)) {
        KVTL_prevent_redraw(tree);
        KRUNAVNode* node = NodeOfRow(tree, root);
        MemberViewItem* item = node ? ItemOf(node->AskObject()) : nullptr;
        if (!item || item->GetRuleType() != kRuleType) continue;
        for (TL_item_s* row = TL_ask_first_child(tree, root, false); row; row = TL_ask_next_sibling(tree, row)) {
            KRUNAVNode* child = NodeOfRow(tree, row);
            MemberViewSearchFolderItem* folder = child ? FolderOf(child->AskObject()) : nullptr;
            if (folder && folder->GetFolderType() == folderType) {
                // The tree is handed out only together with a row, so callers must test the row
                // before they use the tree.
                if (treeOut) *treeOut = tree;
                return row;
            }
        }
        return nullptr;
    }
    return nullptr;
}

// A new entry's node with the navigator's rules, its row the folder row's first child.
TL_item_s* InsertEntryRow(TL_tree_list* tree, TL_item_s* folderRow, MemberViewSearchFolderItem* entry) {
    KRUNAVSearchNode* node = KRUNAVSearchNodeFactory::Object(ZEV::OM::OM_ask_object_tag(entry));
    if (!node) return nullptr;
    // The node is made here and not by the navigator, so it has to be given the navigator's rules
    // explicitly, and before the row is inserted.
    if (KRUNAVNav* navigator = Navigator()) node->SetNavRules(navigator->AskRules());
    TL_item_s* row = TL_insert_item(tree, node, TL_parent(folderRow), TL_after::MakeFirst());
    // Without a row nothing holds the new node, so it is deleted here. The entry item is left
    // alone, because it already belongs to its folder.
    if (!row) ZEV::OM::OM_delete_object(node);
    return row;
}


}  // namespace

namespace ZEV::ToolingUI {

// ---- rules

bool KRUNAVSearchRules::CanApplyRule(Object* object, KRUNAVNode*) {
    // The rule type of the item decides, not its class: ordinary members of other rule types are
    // refused here.
    MemberViewItem* item = ItemOf(object);
    return item && item->GetRuleType() == kRuleType;
}

KRUNAVNode* KRUNAVSearchRules::AskRootNode(KRUNAVNav* navigator, Object*) {
    if (!navigator) return nullptr;
    int n = 0;
    KRUNAVNode** roots = nullptr;
    // The array is ours to free, the nodes in it are not. The pointer found stays usable after
    // SM_free because only the array goes.
    navigator->AskRootNodes(&n, &roots);
    KRUNAVNode* found = nullptr;
    for (int i = 0; i < n && !found; ++i)
        if (ZEV::OM::IsOfClass<KRUNAVSearchRootNode>(roots[i])) found = roots[i];
    SM_free(roots);
    return found;
}

KRUNAVNode* KRUNAVSearchRules::CreateObjectNode(Object* object, int) {
    // This is the same filter AskChildEntities applies to its rows: members resolved from stored
    // hits are children of "Saved Search" but get no tree node.
    if (!FolderOf(object)) return nullptr;
    return KRUNAVSearchNodeFactory::Object(ZEV::OM::OM_ask_object_tag(object));
}

KRUNAVNode* KRUNAVSearchRules::CreateRootNode(Object* object, int, ZEV::OM::Set*) {
    // Asked before anything is created, so a hidden or missing library entry leaves no root item
    // behind in the service.
    ZEV::Tooling::ReuseLibraryRootNodeEntry* entry = RootEntry(GetNavigator());
    if (!entry) return nullptr;
    // Without a given object the root item is shared: it is registered under its localized name,
    // and later calls find it there instead of making a second one. A registered item that is not
    // a folder item is replaced by a new folder.
    if (!object) {
        ZEV::UString name = RootName();
        MemberViewItem* root = KRUNAV_RootNodeService_GetRootNodeItem(name);
        if (!root || !ZEV::OM::IsSubClass<MemberViewFolderItem>(root)) {
            MemberViewFolderItem* folder = MemberViewFolderItemFactory::Create(NULL_TAG);
            folder->SetDescriptiveName(name);
            folder->SetPathId(RootPath());
            folder->SetRuleType(kRuleType);
            // HasChildren and AskChildEntities recognise the root by this flag and not by its
            // name, so it must be set before the node is asked for children.
            folder->SetIsRootItem(true);
            folder->AddStatusFlag(MemberViewItem::LibraryRootItem);
            KRUNAV_RootNodeService_AddRootNodeItem(name, folder);
            root = folder;
        }
        object = root;
    }
    KRUNAVSearchRootNode* node = KRUNAVSearchRootNodeFactory::Object(ZEV::OM::OM_ask_object_tag(object));
    if (!node) return nullptr;
    for (const ZEV::UString& task : entry->GetApplicationTaskNames())
        node->AddApplication(KRUNAV_ask_application_id_from_name(task));
    return node;
}

void KRUNAVSearchRules::CreateRootNodes(int option, ZEV::OM::Set* rootNodes) {
    if (!rootNodes) return;
    {
        // One search root per set: calling this again with the same set changes nothing. The inner
        // block ends the iterator before the set is inserted into.
        ZEV::OM::SetIterator it(rootNodes);
        while (Object* o = it.Next())
            if (ZEV::OM::IsSubClass<KRUNAVSearchRootNode>(o)) return;
    }
    if (KRUNAVNode* node = CreateRootNode(nullptr, option, nullptr)) ZEV::OM::OM_insert_into_set(rootNodes, node);
}

bool KRUNAVSearchRules::HasChildren(Object* object, ZEV::NAV_node*, unsigned char) {
    MemberViewItem* item = ItemOf(object);
    if (!item) return false;
    // The answer comes from the kind of item alone, without reading the favourites, so both
    // folders report children even when their lists are empty.
    if (item->IsRootItem()) return true;
    return SameNoCase(item->GetDescriptiveName(), SavedSearchName()) ||
           SameNoCase(item->GetDescriptiveName(), RecentSearchName());
}

void KRUNAVSearchRules::AskChildEntities(Object* object, ZEV::NAV_node*, unsigned char, int* count,
                                         Object*** entities) {
    // Both results are cleared first, so every early return below hands back a valid empty answer.
    // Either pointer may be null.
    if (count) *count = 0;
    if (entities) *entities = nullptr;
    const bool useIndex = IndexSearchService::GetInstance()->GetUseIndexSearch();
    MemberViewItem* item = ItemOf(object);
    if (!item) return;
    ToolingUI_ReadFavoriteFile();
    if (MemberViewApp* view = KRUNAV_get_member_view_app(GetNavigator())) view->SetSearchResultView(true);

    int present = 0;
    Object** children = nullptr;
    // Children that the item already has are reused and the favourite lists are not consulted.
    // That is why OnSelected empties a folder's children before it expands it again: otherwise the
    // old entries would come back.
    item->AskChildren(&present, &children);
    if (present > 0) {
        // Only the search folder items get rows.
        int shown = 0;
        // The array is compacted in place, which works because the write index never passes the
        // read index. With a folder item, a member and another folder item, the first two slots
        // end up holding the two folder items and the count is 2.
        for (int i = 0; i < present; ++i)
            if (FolderOf(children[i])) children[shown++] = children[i];
        if (count) *count = shown;
        // Ownership of the array goes to the caller, or it is freed here when the caller wants
        // only the count.
        if (entities) *entities = children; else SM_free(children);
        return;
    }
    SM_free(children);

    std::vector<Object*> all;
    ReuseSearchFavorites* f = Favorites();
    if (item->IsRootItem()) {
        // Recent searches are criteria searches, so their folder exists only while the index
        // search is in use. With it off, "Saved Search" is the root's only folder.
        if (useIndex)
            all.push_back(MakeFolderItem(MemberViewSearchFolderItem::kRecentFolder, RecentSearchName(),
                                         RecentSearchName(), {}, item));
        all.push_back(MakeFolderItem(MemberViewSearchFolderItem::kSavedFolder, SavedSearchName(), SavedSearchName(),
                                     {}, item));
    } else if (SameNoCase(item->GetDescriptiveName(), SavedSearchName())) {
        bool renamed = false;
        IndexSearchQuery* query = IndexSearchService::GetInstance()->GetQueryInterface();
        for (int i = 0; i < f->GetSavedSearchNum(); ++i) {
            const ReuseSearchFavoritesItem r = f->GetSavedSearch(i);
            // The saved list mixes two kinds. A record with criteria is a search to run again and
            // becomes an entry with a row; one without is a stored hit and is resolved to its
            // member below. With the index search off, the criteria searches are left out but the
            // members still appear.
            if (!r.GetSearchCriteria().empty()) {
                if (useIndex)
                    all.push_back(MakeFolderItem(MemberViewSearchFolderItem::kSavedEntry, r.GetLabel(),
                                                 r.GetSearchCriteria(), BmpOnly(r.GetBitmap()), item));
                continue;
            }
            const ZEV::UString library = r.GetFieldValue(ZEV::UString("in"));
            // The field "in" names the library of a stored hit. A member whose library is not
            // displayed, or not named, is passed over, but its record stays in the favourites.
            if (library.empty() || !KRUNAV_is_library_displayed(library)) continue;
            query->AddSearchResult(r.GetSearchResult());
            std::vector<ZEV::UString> a, b, c, d;
            std::vector<Object*> members;
            query->GetSearchItems(a, b, c, d, false, false, members);
            // The query is shared by the whole service, so its items are emptied after every
            // record, once the members have been collected and before the next stored hit is
            // added.
            query->Items().clear();
            for (Object* o : members) {
                MemberViewItem* member = ItemOf(o);
                if (!member) continue;
                // From here the member belongs to the "Saved Search" folder: its parent and flag
                // are changed and its tooltip is emptied.
                member->SetParent(item);
                member->SetMemberViewItemFlag(kSavedSearchItemFlag);
                member->SetToolTipText(ZEV::UString());
                all.push_back(member);
                // A member whose name no longer matches the stored label gets its record updated.
                // The loop only notes this, so the file is written once at the end however many
                // names have changed.
                if (!SameNoCase(member->GetDescriptiveName(), r.GetLabel())) {
                    KRUNAV_FAVORITE_update_item_to_saved_search(r.GetLabel(), member);
                    renamed = true;
                }
            }
        }
        if (renamed) f->WriteFavoriteSearchFile();
    } else if (SameNoCase(item->GetDescriptiveName(), RecentSearchName())) {
        for (int i = 0; i < f->GetRecentSearchNum(); ++i) {
            const ReuseSearchFavoritesItem r = f->GetRecentSearch(i);
            // The visible name is the search string as entered, while the path id holds the full
            // criteria that are run.
            all.push_back(MakeFolderItem(MemberViewSearchFolderItem::kRecentEntry, r.GetSearchString(),
                                         r.GetSearchCriteria(), ZEV::UString("reuse_search"), item));
        }
    }
    // Nothing is stored for an empty list, so the next call finds no children and reads the
    // favourites again.
    if (all.empty()) return;
    // The item takes all children, but the caller gets only those with rows. Two criteria searches
    // and three resolved members make five children and a count of 2.
    item->SetChildren(static_cast<int>(all.size()), all.data());
    std::vector<Object*> rows;
    for (Object* o : all)
        if (FolderOf(o)) rows.push_back(o);
    if (rows.empty()) return;
    // The result is allocated with SM_alloc so that callers free it the same way as the array from
    // the reuse branch above.
    auto** out = static_cast<Object**>(SM_alloc(rows.size() * sizeof(Object*)));
    for (std::size_t i = 0; i < rows.size(); ++i) out[i] = rows[i];
    if (count) *count = static_cast<int>(rows.size());
    if (entities) *entities = out; else SM_free(out);
}

// ---- root node

TL_menu_entry_s* KRUNAVSearchRootNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) {
    // The row under the pointer is selected first, so the menu's commands act on the row that was
    // clicked.
    if (tree && cell.item && !TL_ask_item_state(tree, cell.item, TL_state_selected)) TL_select_item(tree, cell.item, true);
    TL_menu_entry_s* menu = KRUNAVRootNode::GetContextMenu(tree, cell, point);
    // The rows are hidden and not removed, which keeps the array and its end marker as the base
    // class built them. A null menu passes through.
    for (TL_menu_entry_s* row = menu; row && row->kind != TL_MENU_END; ++row)
        if (row->id == kCmdSearchNodesBelow || row->id == kCmdRemoveLibrary) row->state |= kHidden;
    return menu;
}

void KRUNAVSearchRootNode::UpdateIcon() {
    if (GetTree() && GetItem()) TL_set_item_icons(GetTree(), GetItem(), "favorites", "favorites");
}

// ---- search node

void KRUNAVSearchNode::OnSelected(TL_tree_list* tree, TL_cell_t cell, bool selected) {
    MemberViewSearchFolderItem* folder = FolderOf(AskObject());
    // Losing the selection, or an object that is not a search folder item, is left to the base
    // class and rebuilds nothing.
    if (!selected || !folder) {
        KRUNAVNode::OnSelected(tree, cell, selected);
        return;
    }
    const int type = folder->GetFolderType();
    // An entry is not rebuilt: the base class handles the selection first, then the search runs
    // with the entry's criteria.
    if (type == MemberViewSearchFolderItem::kSavedEntry || type == MemberViewSearchFolderItem::kRecentEntry) {
        KRUNAVNode::OnSelected(tree, cell, true);
        folder->DoSearch();
        return;
    }
    TL_item_s* row = GetItem();
    KRU_initialize_translation_map();
    // Removing a row invalidates it as a starting point for its sibling, so the first child is
    // asked anew each time until none is left.
    if (tree && row)
        while (TL_item_s* child = TL_ask_first_child(tree, row, false)) TL_remove_item(tree, child);
    UpdateLabel(tree);
    // The member view may still hold the old children: it is cleared before they go.
    if (MemberViewApp* view = KRUNAV_get_member_view_app(nullptr)) view->Clear();
    int n = 0;
    Object** children = nullptr;
    folder->AskChildren(&n, &children);
    std::vector<tag_t> tags;
    // Tags are kept instead of pointers because deleting one member may take others with it. Each
    // tag is resolved just before its own deletion, and one that no longer resolves is skipped.
    for (int i = 0; i < n; ++i) tags.push_back(ZEV::OM::OM_ask_object_tag(children[i]));
    SM_free(children);
    // The folder lets go of its children before they are deleted, so it never points at deleted
    // objects. Being empty is also what makes AskChildEntities build from the lists again.
    folder->SetChildren(0, nullptr);
    for (tag_t tag : tags) {
        MemberViewItem* member = ZEV::OM::TagToTypedPointer<MemberViewItem>(tag);
        if (!member) continue;
        // The cached data is found by the member's path id, so it has to be dropped while the
        // member still exists.
        if (auto* cache = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance())
            cache->RemoveItem(member->GetPathId());
        member->DeleteAllChildrenItems();
        ZEV::OM::OM_delete_object(member);
    }
    if (tree && row) {
        // Both states are read before they are cleared.
        const bool expanded = TL_ask_item_state(tree, row, TL_state_expanded) != 0;
        const bool made = NodeHasBeenExpanded();
        if (ItemHasChildren()) {
            // With its child rows gone the row must not still count as expanded. Both bits are
            // cleared so that the calls below really expand it: a row that was open gets mode 2,
            // one that was closed after an earlier expansion gets mode 1, and one never expanded
            // waits for the user.
            TL_set_item_state(tree, row, TL_state_expanded_before | TL_state_expanded, 0);
            TL_set_item_has_children(tree, row, true);
            if (expanded)
                TL_expand_item(tree, row, 2);
            else if (made)
                TL_expand_item(tree, row, 1);
        } else {
            TL_set_item_has_children(tree, row, false);
        }
    }
    // The row has stayed selected throughout, so the base class is told of a deselection and a
    // selection, making it handle the rebuilt folder as newly selected.
    KRUNAVNode::OnSelected(tree, cell, false);
    KRUNAVNode::OnSelected(tree, cell, true);
}

namespace {
// What the entries of a search node's popup run with: the node's rows take the
// node, the favourites cascade's own entry runs as a command of the node's item
// and so takes a member's record.
struct SearchMenuData {
    // Both records sit in one allocation because the menu callbacks receive the addresses of these
    // members. The whole must live as long as the popup list does.
    KRUNAV_dyn_menu_node_data_s node;
    KRUNAV_dyn_menu_item_data_s item;
};
void FreeSearchMenuData(void* data) { delete static_cast<SearchMenuData*>(data); }
}  // namespace

TL_menu_entry_s* KRUNAVSearchNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) {
    if (KVUI_is_da2_open()) return nullptr;
    if (tree && cell.item && !TL_ask_item_state(tree, cell.item, TL_state_selected)) TL_select_item(tree, cell.item, true);
    static const TL_menu_entry_s kRows[] = {
        {TL_MENU_ITEM, 0, kCmdRefresh, nullptr, "Refresh", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, kCmdClear, nullptr, "Clear", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, kCmdDelete, nullptr, "Delete", nullptr, nullptr, nullptr},
        {TL_MENU_SEPARATOR, 0, kCmdSeparator, nullptr, nullptr, nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, kCmdAddToSavedSearch, nullptr, "Add to Saved Search", nullptr, nullptr, nullptr},
        {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    TL_menu_entry_s* menu = NAV_create_translated_menu(kRows);
    MemberViewSearchFolderItem* folder = FolderOf(AskObject());
    // The static rows cover every folder type; those that do not fit this one are hidden in the
    // translated copy, never in the table.
    if (menu && folder) KRUNAV_hide_search_menu_rows(menu, folder->GetFolderType(), true);
    auto* data = new SearchMenuData{{this, tree, cell.item}, {}};
    // The second record stays empty for a node without a folder item, and the favourites cascade
    // that would use it is then not appended.
    if (folder) data->item = {KRUNAV_get_member_view_app(nullptr), MemberView_cell_t{folder->Tag(), 0}, folder};
    DYN_POP_manager_list_s* list = KRUNAV_ConvertTlMenuToDynMenu(menu, KRUNAV_OnDynMenuCmdCbForNode, &data->node);
    // The converted list is what gets shown, so the tree-style menu can be freed as soon as the
    // conversion is done.
    KRUNAV_free_menu(menu);
    if (folder && ZEV::OM::OM_valid_pointer(folder)) folder->AppendFavoritesMenu(list, &data->item, -2);
    // The list takes over the data together with the function that deletes it. This must come
    // before the list is shown or freed, as nothing here deletes the data afterwards.
    KRUNAV__give_popup_data(list, data, FreeSearchMenuData);
    // Shown here: the tree gets no rows.
    if (point.x != -1 && !list->items.empty())
        DYN_POP_show_menu(list, tree, point.x, point.y);
    else
        DYN_POP_free_list(list);
    return nullptr;
}

void KRUNAVSearchNode::OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    KRUNAVNode::OnMenuCommand(tree, item, id, data);
}

void KRUNAVSearchNode::UpdateIcon() {
    TL_tree_list* tree = GetTree();
    TL_item_s* row = GetItem();
    MemberViewSearchFolderItem* folder = FolderOf(AskObject());
    if (!tree || !row || !folder) return;
    const int type = folder->GetFolderType();
    if (type == MemberViewSearchFolderItem::kSavedFolder || type == MemberViewSearchFolderItem::kRecentFolder) {
        // The folder icons follow the expanded state, so this has to run again whenever a folder
        // is opened or closed.
        const char* icon = TL_ask_item_state(tree, row, TL_state_expanded) ? "folder" : "folder_closed";
        TL_set_item_icons(tree, row, icon, icon);
        return;
    }
    std::string image = ImageOf(folder).str();
    // Only an image with a slash or backslash is treated as a file, and it is dropped if the file
    // does not exist (a non-zero answer). A plain name such as "reuse_search" is passed on
    // unchecked as an icon name.
    const bool path = image.find('/') != std::string::npos || image.find('\\') != std::string::npos;
    if (path && CFI_ask_file_exist(image.c_str()) != 0) image.clear();
    TL_set_item_icons(tree, row, image.c_str(), image.c_str());
}

void KRUNAVSearchNode::ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void*) {
    MemberViewSearchFolderItem* folder = FolderOf(AskObject());
    switch (id) {
    case kCmdRefresh:
        RefreshNode(tree, item);
        return;
    case kCmdAddToSavedSearch:
        if (folder) folder->AddToSavedSearch();
        return;
    case kCmdClear:
        // The list is cleared, then written, then the node is refreshed, so the rebuild cannot
        // bring the old entries back from the file. The row for this command is left visible by
        // just one folder type in KRUNAV_hide_search_menu_rows.
        Favorites()->ClearRecentSearch();
        Favorites()->WriteFavoriteSearchFile();
        RefreshNode(tree, item);
        return;
    case kCmdDelete:
        // Nothing may use the folder item or this node after this call: deleting an entry
        // refreshes its parent folder, which removes the rows and deletes the items under it.
        if (folder) folder->OnDelete();
        return;
    default:
        return;
    }
}

// ---- folder items and entries

const char* MemberViewSearchFolderItem::GetPaletteTitle() {
    // The text is returned as a pointer into one static string shared by all items. It holds only
    // until the next call for any item, so callers must copy it, as AskItemText does.
    static std::string title;
    switch (GetFolderType()) {
    case kSavedEntry: title = SavedSearchName().str(); break;
    case kRecentEntry: title = RecentSearchName().str(); break;
    default: title = ZEV::System::L10N::Localize(kFolderSource, "ReuseLibraryFolder", "Folder", "Reuse Library->Folder").str();
    }
    return title.c_str();
}

char* MemberViewSearchFolderItem::GetPaletteImage(int index) {
    // Index 9 gives the folder picture for every folder type, before the item's own image is
    // considered.
    if (index == 9) return SM_string_copy("folder");
    if (!ImageOf(this).empty()) return SM_string_copy(ImageOf(this).c_str());
    // A saved entry without an image gets an empty name instead of falling back to the base
    // class's picture. Every result here is a copy made with SM_string_copy.
    if (GetFolderType() == kSavedEntry) return SM_string_copy("");
    return MemberViewFolderItem::GetPaletteImage(index);
}

char* MemberViewSearchFolderItem::AskItemText(ZEV::NAV_column* column) {
    if (!column) return nullptr;
    // Column type 0 is the name and 1 the kind of item; any other column gives null. The text is a
    // fresh copy in the locale's encoding.
    if (column->ask_type() == 0) return SM_string_copy(GetDescriptiveName().GetLocaleText().c_str());
    if (column->ask_type() == 1) return SM_string_copy(ZEV::UString(GetPaletteTitle()).GetLocaleText().c_str());
    return nullptr;
}

ZEV::UString MemberViewSearchFolderItem::GetIconName() {
    // The item's own image wins; without one, the two folders show "folder" and the entries show
    // nothing.
    if (!ImageOf(this).empty()) return ImageOf(this);
    return GetFolderType() == kSavedFolder || GetFolderType() == kRecentFolder ? ZEV::UString("folder") : ZEV::UString();
}

void MemberViewSearchFolderItem::OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) {
    // The default action is the "Search" command of the context menu, and it does nothing while a
    // dialog is active.
    if (!KRUNAV_is_dialog_active()) OnMenuCommand(app, cell, kCmdSearch, nullptr);
}

void MemberViewSearchFolderItem::OnDelete() {
    ReuseSearchFavorites* f = Favorites();
    bool removed = false;
    int folder = -1;
    if (GetFolderType() == kSavedEntry) {
        // The entry's own search: its label and its criteria.
        removed = f->EraseSavedCriteriaSearch(GetDescriptiveName(), GetPathId());
        folder = kSavedFolder;
    } else if (GetFolderType() == kRecentEntry) {
        removed = f->EraseRecentSearch(GetPathId());
        folder = kRecentFolder;
    }
    const tag_t self = ZEV::OM::OM_ask_object_tag(this);
    if (removed) {
        // The file is written before the refresh because the rebuild passes through
        // ToolingUI_ReadFavoriteFile.
        f->WriteFavoriteSearchFile();
        KRUNAV_refresh_search_folder(folder);
    }
    (void)self;
    // No member of this item is used from here on: the refresh rebuilds the folder and may already
    // have deleted this item with the folder's other children.
    if (KRUNAVNav* navigator = Navigator()) {
        ZEV::UIFW_navigator_command* search = navigator->GetTreeSearchUicomp();
        if (search && ZEV::OM::OM_valid_pointer(search) && ZEV::OM::IsSubClass<UICompDxClassSearch>(search))
            static_cast<UICompDxClassSearch*>(search)->ClearSearchResult();
    }
}

TL_menu_entry_s* MemberViewSearchFolderItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t cell,
                                                            MemberView_point_t) {
    if (app && ZEV::OM::OM_valid_pointer(app)) app->SelectItem(this);
    (void)cell;
    // No menu appears while a dialog or a sketch is active, or when a part cannot be opened now. A
    // missing session interface counts as no active sketch.
    auto* session = dynamic_cast<ZEV::VQOpen::Session*>(JA_ask_unjournalled_interface("VQOpen.Session"));
    if (KRUNAV_is_dialog_active() || (session && session->AskSketchActive()) || !UI_PAL_check_safe_to_open_part())
        return nullptr;
    static const TL_menu_entry_s kRows[] = {
        {TL_MENU_ITEM, 0, kCmdSearch, nullptr, "Search", "search", nullptr, nullptr},
        {TL_MENU_ITEM, 0, kCmdDeleteEntry, nullptr, "Delete", "delete", nullptr, nullptr},
        {TL_MENU_SEPARATOR, 0, kCmdSeparator, nullptr, nullptr, nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, kCmdAddToSavedSearch, nullptr, "Add to Saved Search", nullptr, nullptr, nullptr},
        {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    TL_menu_entry_s* menu = NAV_create_translated_menu(kRows);
    if (menu) KRUNAV_hide_search_menu_rows(menu, GetFolderType(), false);
    return menu;
}

void MemberViewSearchFolderItem::OnMenuCommand(MemberViewApp* app, MemberView_cell_t, int id, void*) {
    // All commands need a live member view and navigator, even those that use neither of them
    // further down.
    if (!app || !ZEV::OM::OM_valid_pointer(app)) return;
    KRUNAVNavBase* navigator = app->GetHierarchyViewApp();
    if (!navigator || !ZEV::OM::OM_valid_pointer(navigator)) return;
    switch (id) {
    case kCmdAddToSavedSearch: AddToSavedSearch(); return;
    case kCmdDeleteEntry: OnDelete(); return;
    // The search is started through the tree and not by calling DoSearch here, so the navigator
    // finds the entry's place itself.
    case kCmdSearch: navigator->ExpandTreeByRule(this, 0); return;
    default: return;
    }
}

void MemberViewSearchFolderItem::AddToSavedSearch() {
    ReuseSearchFavorites* f = Favorites();
    // The count is taken before the dialog so that a real addition can be told from an answer that
    // left the list at the same length.
    const int before = f->GetSavedSearchNum();
    ReuseSearchFavoritesItem record;
    record.SetSearchCriteria(GetPathId());
    record.SetSearchString(GetDescriptiveName());
    // The handler has to be in place before the command is created. Installing it again on each
    // call only registers the same function under the same name.
    KRUNAV_install_define_saved_search_command();
    int answer = -1;
    try {
        // The handler receives the address of this local record as plain data, so the record's
        // type must match the cast made there. It is read while the call runs and not kept.
        answer = UIFW_create_command(kDefineCommand, nullptr, &record);
    } catch (const std::exception& e) {
        ERROR_lprintf("%s: severe error: %s\n", kFolderSource, e.what());
        return;
    }
    // A row is added only when the handler answered -2 (saved) and the count changed. Going from 4
    // to 5 adds a row for entry 0; a cancelled dialog answers -3 and adds none.
    if (answer == -2 && f->GetSavedSearchNum() != before) KRUNAV_add_saved_search_node(0);
}

void MemberViewSearchFolderItem::DoSearch() {
    // The criteria are copied first, since they are needed again after the search has run and the
    // item need not be read a second time.
    const ZEV::UString criteria = GetPathId();
    KRUNAV_favorite_search_do_search_from_string(criteria);
    if (KRUNAVNav* navigator = Navigator()) {
        ZEV::UIFW_navigator_command* search = navigator->GetTreeSearchUicomp();
        if (search && ZEV::OM::OM_valid_pointer(search) && ZEV::OM::IsSubClass<UICompDxClassSearch>(search))
            static_cast<UICompDxClassSearch*>(search)->ShowSearchText(criteria.str());
    }
}

void KRUNAV_hide_search_menu_rows(TL_menu_entry_s* menu, int folderType, bool forNode) {
    std::vector<int> hide;
    // In the tree, type 0 keeps only "Refresh", type 1 adds "Clear", type 2 has "Refresh" and
    // "Delete", and type 3 has "Refresh", "Delete" and "Add to Saved Search". The separator row is
    // never hidden here.
    if (forNode) {
        switch (folderType) {
        case 0: hide = {kCmdClear, kCmdDelete, kCmdAddToSavedSearch}; break;
        case 1: hide = {kCmdDelete, kCmdAddToSavedSearch}; break;
        case 2: hide = {kCmdClear, kCmdAddToSavedSearch}; break;
        case 3: hide = {kCmdClear}; break;
        default: break;
        }
    } else {
        // In the member view, types 0 and 1 lose every command, type 2 keeps "Search" and
        // "Delete", and all others keep the full menu.
        switch (folderType) {
        case 0:
        case 1: hide = {kCmdSearch, kCmdDeleteEntry, kCmdAddToSavedSearch}; break;
        case 2: hide = {kCmdAddToSavedSearch}; break;
        default: break;
        }
    }
    for (TL_menu_entry_s* row = menu; row && row->kind != TL_MENU_END; ++row)
        for (int id : hide)
            if (row->id == id) row->state |= kHidden;
}

}  // namespace ZEV::ToolingUI

// ---- rows shown from outside

void KRUNAV_add_saved_search_node(int index) {
    TL_tree_list* tree = nullptr;
    TL_item_s* row = FolderRow(&tree, MemberViewSearchFolderItem::kSavedFolder);
    // A folder never expanded needs no row: its children are built from the saved list on first
    // expansion, and the new search is already in that list.
    if (!row || !TL_ask_item_state(tree, row, TL_state_expanded_before)) return;
    KRUNAVNode* node = NodeOfRow(tree, row);
    MemberViewSearchFolderItem* folder = node ? FolderOf(node->AskObject()) : nullptr;
    if (!folder) return;
    const ReuseSearchFavoritesItem r = Favorites()->GetSavedSearch(index);
    MemberViewSearchFolderItem* entry = MakeFolderItem(MemberViewSearchFolderItem::kSavedEntry, r.GetLabel(),
                                                       r.GetSearchCriteria(), r.GetBitmap(), folder);
    // The entry joins the folder's children before it gets a row, so a later AskChildEntities that
    // reuses the children finds it too.
    folder->AddChild(entry);
    // Selecting the new row leads to OnSelected, which runs the saved search at once.
    if (TL_item_s* added = InsertEntryRow(tree, row, entry)) TL_select_item(tree, added, true);
}

void KRUNAV_refresh_recent_search(bool dropLast, ZEV::UString searchString, ZEV::UString criteria) {
    TL_tree_list* tree = nullptr;
    TL_item_s* row = FolderRow(&tree, MemberViewSearchFolderItem::kRecentFolder);
    // As with saved searches, a folder not yet expanded will read the whole list later and needs
    // nothing now.
    if (!row || !TL_ask_item_state(tree, row, TL_state_expanded_before)) return;
    KRUNAVNode* node = NodeOfRow(tree, row);
    MemberViewSearchFolderItem* folder = node ? FolderOf(node->AskObject()) : nullptr;
    if (!folder) return;
    if (dropLast) {
        TL_item_s* last = nullptr;
        // New rows go to the top, so the last row is the oldest. With rows C, B, A and a new D,
        // dropping gives D, C, B. It is dropped before the insertion, because in an empty folder
        // the new row would itself be the last.
        for (TL_item_s* c = TL_ask_first_child(tree, row, false); c; c = TL_ask_next_sibling(tree, c)) last = c;
        if (last) TL_remove_item(tree, last);
    }
    MemberViewSearchFolderItem* entry = MakeFolderItem(MemberViewSearchFolderItem::kRecentEntry, searchString,
                                                       criteria, ZEV::UString("reuse_search"), folder);
    folder->AddChild(entry);
    // Unlike a saved search, the new row is not selected: selecting it would run the search again.
    InsertEntryRow(tree, row, entry);
}

void KRUNAV_refresh_search_folder(int folderType) {
    TL_tree_list* tree = nullptr;
    TL_item_s* row = FolderRow(&tree, folderType);
    if (!row) return;
    // Selecting it again rebuilds it.
    if (TL_ask_item_state(tree, row, TL_state_selected)) TL_select_item(tree, row, false);
    TL_select_item(tree, row, true);
}

void KRUNAV_remove_recent_search_row(const ZEV::UString& criteria) {
    TL_tree_list* tree = nullptr;
    TL_item_s* row = FolderRow(&tree, MemberViewSearchFolderItem::kRecentFolder);
    if (!row) return;
    for (TL_item_s* c = TL_ask_first_child(tree, row, false); c; c = TL_ask_next_sibling(tree, c)) {
        KRUNAVNode* node = NodeOfRow(tree, c);
        MemberViewSearchFolderItem* entry = node ? FolderOf(node->AskObject()) : nullptr;
        // Only the first row with these criteria goes, compared without regard to case. The walk
        // stops at once because the removed row can no longer be asked for its sibling.
        if (entry && SameNoCase(entry->GetPathId(), criteria)) {
            TL_remove_item(tree, c);
            return;
        }
    }
}

void KRUNAV_remove_end_node_in_saved_tree() {
    TL_tree_list* tree = nullptr;
    TL_item_s* row = FolderRow(&tree, MemberViewSearchFolderItem::kSavedFolder);
    if (!row) return;
    TL_item_s* last = nullptr;
    // The rows are walked to the end to find the last one; an empty folder leaves nothing to
    // remove.
    for (TL_item_s* c = TL_ask_first_child(tree, row, false); c; c = TL_ask_next_sibling(tree, c)) last = c;
    if (last) TL_remove_item(tree, last);
}

void KRUNAV_refresh_favorite_node() {
    if (KRUNAVNav* navigator = Navigator()) navigator->UpdateFavoriteRootNode(true);
}

// The host's define-saved-search dialog, headless: the label is the answer queued
// for the dialog's class name; none cancels.
void KRUNAV_install_define_saved_search_command() {
    // The handler captures nothing and works only on the record passed to it. It answers -1
    // without a record, -3 for a cancelled dialog or an empty label, and -2 once the search is
    // stored.
    kvhost::working::SetCommandHandler(kDefineCommand, [](void* data) -> int {
        auto* record = static_cast<ReuseSearchFavoritesItem*>(data);
        if (!record) return -1;
        const kvhost::user::Answer a =
            kvhost::user::Ask(kDefineCommand, kvhost::user::Kind::Dialog, "Define Saved Search", record->GetSearchString().str());
        if (!a.answered || a.value.empty()) return -3;
        // The label and bitmap go into a copy, so the caller's record stays as it was.
        ReuseSearchFavoritesItem saved = *record;
        saved.SetLabel(ZEV::UString(a.value));
        saved.SetIndexSearch(true);
        saved.SetBitmap(ZEV::UString("reuse_search"));
        // The search is in the list and in the file before -2 is returned, because
        // AddToSavedSearch compares the count and reads entry 0 right afterwards.
        Favorites()->AddSavedSearch(saved);
        Favorites()->WriteFavoriteSearchFile();
        return -2;
    });
}
