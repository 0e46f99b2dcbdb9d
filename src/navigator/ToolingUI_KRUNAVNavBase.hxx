// The navigator application: tree list, columns, rules registry and library root nodes.
//
// A library root node is in exactly one place: in the tree list, in the unlinked
// set (another application, classification switched off, the dialog navigator's
// search library) or in the hidden set (its library entry is hidden). A root
// moved out of the tree has its destroy flag cleared so that it survives, and
// gets it back when it is put into the tree again, so that the tree, the sets
// and the navigator's teardown each destroy it exactly once.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include <kvhost/core/callback.hxx>
#include <kvhost/core/config.hxx>
#include <kvhost/core/hosttypes.hxx>
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/uitools.hxx>
#include <kvhost/core/ustring.hxx>
#include <utility>
#include <vector>

namespace ZEV::ToolingUI {

class MemberViewApp;
class UICompMemberView;

// Where a node goes among its siblings: right after a node, first, or last.
class KRUNAVInsertPosition {
public:
    enum Kind { AfterNode, First, Last };
    // After the node; no node means last.
    KRUNAVInsertPosition(KRUNAVNode* after) : m_kind(after ? AfterNode : Last), m_node(after) {}
    static KRUNAVInsertPosition MakeFirst() { return KRUNAVInsertPosition(First); }
    static KRUNAVInsertPosition MakeLast() { return KRUNAVInsertPosition(Last); }
    Kind GetKind() const { return m_kind; }
    KRUNAVNode* Node() const { return m_node; }   // AfterNode only
    bool operator==(const KRUNAVInsertPosition&) const = default;

private:
    explicit KRUNAVInsertPosition(Kind kind) : m_kind(kind) {}
    Kind m_kind = Last;
    KRUNAVNode* m_node = nullptr;
};

// The library order: (library name, library path) pairs; an empty path matches any
// library of that name.
using KRUNAV_library_order_t = std::vector<std::pair<ZEV::UString, ZEV::UString>>;

// Number of column types: name, id, description, modified.
inline constexpr int KRUNAV_n_column_types = 4;

class KRUNAVNavBase : public ZEV::KVTL_tree_list_application {
#include "ToolingUI_KRUNAV/KRUNAVNavBase.om.inc"
public:
    // What the navigator still owns when the host frees it without its teardown
    // (its creation undone, every object deleted at once).
    ~KRUNAVNavBase() override;

    // Answers false for every notification.
    bool OnNotify(int code, void* data) override;
    // The background's menu (library management, classification, library order,
    // find, revision rule, collapse and expand, columns), translated; the tree list
    // hands it back through FreeMenu.
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    // A command of the background's menu. Ids from 56369 to 56645 it does not
    // carry out itself go to the menu-bar button of the id; other ids are an
    // internal error. A failing command is reported, and what it changed after its
    // undo mark "Menu Command" is undone.
    void OnMenuCommand(TL_tree_list* tree, TL_cell_t cell, int id, void* data) override;
    void FreeMenu(TL_menu_entry_s* menu) override;
    // Each dragged node's Drop on the target cell's node; always handled.
    bool OnDrop(TL_tree_list* tree, int count, TL_item_s** items, int keyState, TL_cell_t target, int operation,
                int second, void* data) override;
    DDM_droptype_t OnExtDragStart(TL_tree_list* tree, int count, TL_item_s** items, long column, int* n,
                                  char*** formats, int** sizes, void*** data) override;
    const char* Identifier() override;
    const char* LongName() override;
    const char* ShortName() override;

    virtual void ConstructTree(KRUNAVModuleRoot* moduleRoot, TL_tree_list* tree);
    virtual void RecreateTree(TL_tree_list* tree);
    // The top-level nodes in order: count and an SM_alloc array the caller frees
    // with SM_free (0 and null without any).
    virtual void AskRootNodes(int* count, KRUNAVNode*** nodes);
    virtual void UpdateNavAfterManage();
    // Destroys every root node: those in the tree, the unlinked and the hidden ones.
    virtual void DeleteRootNodesOnNavigator();
    virtual void HideShowRootNodesOnNavigator(bool useSaved);
    // A new set (the caller deletes it) of the top-level nodes; null without any.
    virtual ZEV::OM::Set* AskRootNodeSet();
    virtual KVTL_tree_list_manager* AskTreeManager();
    virtual TL_tree_list* AskTree();
    // Count and an SM_alloc array of the columns the caller frees with SM_free (0, no array, without).
    virtual int AskColumnData(ZEV::NAV_column*** columns);
    virtual void SetColumnData(ZEV::NAV_column** columns, int count);
    virtual KRUNAVNavRules* AskRules();
    virtual void SetDataFromCustomerDefaults();
    virtual void RebuildTree();
    virtual bool AllowEditing();
    // Inserts the node's item under the parent (the top level without) at the
    // position; the new item, null when it could not be inserted.
    virtual TL_item_s* InsertNode(KRUNAVNode* parent, KRUNAVInsertPosition after, KRUNAVNode* node);
    virtual void DeleteNode(KRUNAVNode* node);
    virtual void UpdateNavigator();
    // Collapse or expand every item that has children, children first: only the
    // library above the selection when there is one, else every library.
    virtual void CollapseTreeAll();
    virtual void ExpandTreeAll();
    // The items matching the keyword (flags: KRUNAV_SEARCH_*): count and an SM_alloc
    // array the caller frees with SM_free (0 and null without any). Stops after the
    // library being searched when the work-in-progress dialog's Stop was pressed.
    virtual void SearchTreebyKeyword(const char* keyword, int flags, int* count, ZEV::OM::Object*** objects);
    // The node of the object, the tree opened down to it (location modes of
    // KRU_is_items_same_location; 3 finds without expanding or collapsing): a member
    // other than a folder or tooling item stands for its parent folder. Unless the
    // mode is 3 the node's cell is shown and the node selected. Null when not found.
    virtual KRUNAVNode* ExpandTreeByRule(ZEV::OM::Object* object, int mode);
    // The tree item of a classification folder item, opened down to and selected;
    // null when not found.
    virtual TL_item_s* ExpandClassificationTree(ZEV::OM::Object* object);
    virtual KRUNAVNode* AskSelNode();
    virtual void RemoveFromNodeMap(tag_t tag, KRUNAVNode* node);
    virtual void AddToNodeMap(tag_t tag, KRUNAVNode* node);
    // The nodes showing the object (only those of the tree list when one is given):
    // count and an SM_alloc array the caller frees with SM_free.
    virtual void AskNodesOfObject(tag_t tag, TL_tree_list* tree, int* count, KRUNAVNode*** nodes);
    virtual void ShowRootNodesByApplication(int application);
    virtual void UpdateFavoriteRootNode(bool refresh);
    // The chosen product-data-management configuration context; empty when none.
    virtual ZEV::DataManagement::ConfigurationContextPtr GetConfigurationContextPtr();
    virtual void ReadLibraryRootNodesOrder();
    virtual void ReorderLibraryRootNodes();
    virtual void SaveLibraryOrderToConfigurationFile();
    virtual ZEV::Tooling::ReuseLibraryRootNodeEntry* GetLibraryEntryObjectOfRootNode(KRUNAVRootNode* node);
    // Finds and selects a library item from its description: the library of the
    // kind (1 classification, 2 folder) named by the key, the path below it (for a
    // native folder library "/"-separated ending with the file name, otherwise
    // ":"-separated beside the UID path) and the member's name. 0 when found and
    // selected, else the host message code (KRUNAV_FIND_*).
    virtual int FindReuseItemInNavigatorTree(int kind, ZEV::UString libraryKey, ZEV::UString path,
                                             ZEV::UString uidPath, ZEV::UString itemName);
    // Selects the node and, in the member view, its member of that name (kind 2:
    // the member's file in a native library, else its object UID; kind 1: its
    // classification object's id). True when the member was selected.
    virtual bool SelectFolderNodeAndItem(int kind, KRUNAVNode* node, ZEV::UString itemName);
    // The ids of the top-level libraries of the rule type: the object UIDs of folder
    // libraries (2) that are not native, asked of the host and kept on the item when
    // missing; the path ids of classification libraries (1); none for other types.
    virtual std::vector<ZEV::UString> GetLibraryNodesIdsInCurrentTree(int ruleType);
    // The root-node icon and (in name) the library name of the top-level library of
    // the rule type whose id (as above) is key; both empty without one.
    virtual ZEV::UString GetLibraryIconAndNameByCategory(ZEV::UString key, int ruleType, ZEV::UString& name);
    // Deselects and selects the tree's selected item again, so that the selection
    // handlers run once more.
    virtual void ReSelectNode();

    // Empty the owned collection, then copy the given one into it. (The generated
    // setters taking a pointer replace the owned collection without freeing it.)
    void SetLibraryEntrySet(const ZEV::Tooling::ReuseLibraryRootNodeEntryCollection& collection);
    void SetSavedLibraryEntrySet(const ZEV::Tooling::ReuseLibraryRootNodeEntryCollection& collection);

    // The place that keeps root nodes ordered by root-node id, then order index.
    KRUNAVInsertPosition GetInsertAfterNode(KRUNAVRootNode* node);
    bool HasSameRootNodeTypeInUnlinkedSet(KRUNAVRules* rules);
    // True when an unlinked classification root exists (showing); false when hiding.
    bool ShowClassificationNodes(bool show);
    // Toggles column 1 (id) or 2 (description); a column that does not exist is refused.
    void UpdateColumns(int column);
    void RestoreDefaultLibraryOrder();
    // The translated library names and ids of the selected node's library: for
    // user-defined features and custom symbols the libraries below a selected root
    // (with empty ids) or the selected library's path id; for classification the
    // path ids from the top joined by "/"; else the library's name and the path id.
    void GetSelectedLibraryNames(std::vector<ZEV::UString>& names, std::vector<ZEV::UString>& ids);
    // Lets the user choose the revision rule under which managed libraries are shown
    // ("Select Revision Rule"); a new rule refreshes the selected node.
    void SetRevisionRuleForReuseLibrary();
    // Chooses the configuration context (kept out of undo; empty clears it).
    void SetConfigurationContextPtr(const ZEV::DataManagement::ConfigurationContextPtr& context);
    // A host callback registration the navigator removes when it is destroyed.
    void AddRegisteredCallback(CALLBACK_registered_fn_s* handle);
    // The member-view component; null without.
    UICompMemberView* AskMemberViewComponent();

protected:
    virtual KRUNAVModuleRoot* AskModuleRoot();
    virtual void CleanUp();

    // The member view of the member-view component; null without.
    MemberViewApp* AskMemberView();
    bool IsMemberViewInDialog();
    // Out of the tree, kept alive (destroy flag cleared).
    void UnlinkRootNode(KRUNAVNode* node);
    // Back into the top level at the position, destroyed with the tree again; null
    // when it could not be inserted.
    TL_item_s* RelinkRootNode(KRUNAVNode* node, KRUNAVInsertPosition after);
    // Deletes a root node wherever it is (its destroy flag set first).
    void DestroyRootNode(KRUNAVNode* node);
    // Destroys every node of the set; the set stays, empty.
    void DestroyRootNodesOf(ZEV::OM::Set* set);
    // Destroys the roots in the tree; the list is taken first since each goes from the tree.
    void DestroyTreeRootNodes();
    // Whether the library of an order entry is one of the unlinked or hidden roots.
    bool IsKeptOutOfTree(const std::pair<ZEV::UString, ZEV::UString>& entry);
    ZEV::OM::Set* LazySet(ZEV::OM::Object* KRUNAVNavBase::*member, const ZEV::OM::AttributeId& att);
};
#include "ToolingUI_KRUNAV/KRUNAVNavBase.om.factory.inc"

// Flags of SearchTreebyKeyword.
enum KRUNAV_search_flag_t : int {
    KRUNAV_SEARCH_BELOW_LIBRARY = 2,    // only the library above the selection
    KRUNAV_SEARCH_BELOW_SELECTED = 4,   // only below the selected item (ignored with 2)
    KRUNAV_SEARCH_MEMBERS = 8,          // the members of each node instead of the node's own item
    KRUNAV_SEARCH_MATCH_CASE = 16,
};

// Host message codes of FindReuseItemInNavigatorTree.
enum KRUNAV_find_code_t : int {
    KRUNAV_FIND_NO_LIBRARY = 3860089,
    KRUNAV_FIND_NOT_IN_FOLDER_LIBRARY = 3860090,
    KRUNAV_FIND_NOT_IN_CLASSIFICATION_LIBRARY = 3860091,
};

// The name of the revision rule of the context: empty without a context or rule,
// "Asking to Select" for the rule that asks the user.
ZEV::UString KRUNAV__ask_revision_rule_name(const ZEV::DataManagement::ConfigurationContextPtr& context);
// The process's revision-rule names are read from the server once; tests start afresh.
void KRUNAV__forget_revision_rules();

// The first root node of the navigator whose class is exactly T (not a subclass);
// null without a navigator or such a node.
template <class T>
KRUNAVNode* KRUNAV__ask_root_node_of_class(KRUNAVNavBase* navigator) {
    if (!navigator) return nullptr;
    int n = 0;
    KRUNAVNode** roots = nullptr;
    navigator->AskRootNodes(&n, &roots);
    KRUNAVNode* found = nullptr;
    for (int i = 0; i < n && !found; ++i)
        if (ZEV::OM::IsOfClass<T>(roots[i])) found = roots[i];
    SM_free(roots);
    return found;
}

}  // namespace ZEV::ToolingUI
