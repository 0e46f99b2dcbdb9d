// Base of every navigator node; a node shows one member item.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/core/ustring.hxx>

#include <string>
#include <vector>

namespace ZEV::ToolingUI {

class MemberViewItem;

class KRUNAVNode : public ZEV::NAV_node {
#include "ToolingUI_KRUNAV/KRUNAVNode.om.inc"
public:
    // Host node hooks.
    bool ItemHasChildren() override;
    void OnInsertIntoTree(TL_tree_list* tree, TL_item_s* item) override;
    // With m_destroyFlag set the node goes, and its member item when that may be deleted.
    // A member item deleted before (its tag answers null) is not touched again.
    void OnRemoveFromTree(TL_tree_list* tree, TL_item_s* item) override;
    void OnExpand(TL_tree_list* tree, TL_item_s* item) override;
    void OnStateChange(TL_tree_list* tree, TL_item_s* item, unsigned oldState, unsigned newState) override;
    // Makes the node the navigator's selected node and has the member view filled.
    void OnSelected(TL_tree_list* tree, TL_cell_t cell, bool selected) override;
    void OnDefaultAction(TL_tree_list* tree, TL_cell_t cell) override;
    // The node rows, translated; the tree list hands them back through FreeMenu.
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    void OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    int IsDragAllowed(TL_tree_list* tree, TL_cell_t cell) override;
    int IsValidDropSite(TL_tree_list* tree, TL_cell_t target, TL_cell_t dragged) override;
    void OnDrop(TL_tree_list* tree, TL_cell_t target, int count, TL_item_s** items, int operation) override;
    void FreeMenu(TL_menu_entry_s* menu) override;
    TL_begin_edit_answer OnBeginLabelEdit(TL_tree_list* tree, TL_cell_t cell) override;
    TL_end_edit_answer OnEndLabelEdit(TL_tree_list* tree, TL_cell_t cell, const char* newText) override;
    char* GetTooltipText(TL_tree_list* tree, TL_cell_t cell) override;
    // "arrowright" for 11, "index_tree" for 1000; null (with a log line) for others.
    char* GetStateIconName(int state) override;

    // Slot order matters: other host libraries call these through the vtable.
    // The application of the tree list the node is in; null outside a tree.
    virtual ZEV::KVTL_tree_list_application* AskNavigator();
    virtual TL_item_s* AskItem();
    virtual void UpdateNode(TL_tree_list* tree);
    // Rebuilds the node's children, then selects it again unless another node is selected.
    virtual void RefreshNode(TL_tree_list* tree, TL_item_s* item);
    // Drops the children (items, hidden nodes, the member item's children) and lets
    // them be made again, keeping the expansion.
    virtual void RefreshNodeWithoutSelect(TL_tree_list* tree, TL_item_s* item);
    // The registry that made the node; null when it has none (or it is gone).
    virtual ZEV::NAV_rules* AskRules();
    virtual void UpdateIcon();
    virtual void UpdateChildrenIcon(TL_tree_list* tree, TL_item_s* item);
    virtual ZEV::OM::Object* AskObject();
    virtual tag_t AskObjectTag();
    // SM_alloc copy of the member item's descriptive name; null without member item.
    // Every caller frees it.
    virtual char* AskNameLabel();
    virtual ZEV::UString GetPathLabel();
    virtual void Drop(KRUNAVNode* node, int where);
    virtual void ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data);
    // The item has had its children made (state bit 64).
    virtual bool NodeHasBeenExpanded();
    // Not done; a rename (56363) also hands back an SM_alloc text the caller frees.
    virtual bool OnNodeOperation(KRUNAVNavBase* navigator, int operation, KRUNAVNode** newNode, char** text);
    virtual void ExpandSubTreeByDetail(TL_tree_list* tree, TL_item_s* item, bool detail);
    virtual void CollapseSubTree(TL_tree_list* tree, TL_item_s* item);
    // Takes filtered-out children out of the tree (kept in m_hiddenSubNodes) and
    // puts back hidden ones that are no longer filtered out.
    virtual void ApplyFilterToChildNodes(TL_tree_list* tree, TL_item_s* item, bool hideFiltered, bool applyFilter);
    // Among this node's children in byte-wise name order (reversed while column 0
    // sorts descending).
    virtual void InsertNodeAsChildItem(TL_tree_list* tree, KRUNAVNode* child);
    virtual void SetColor(const char* color);
    virtual void OnNodeDrop(KRUNAVNode* node, int where);

protected:
    virtual tag_t SetObjectTag(tag_t tag);
    virtual void SetLabel(ZEV::NAV_column* column);
    virtual void UpdateLabel(TL_tree_list* tree);
    virtual void SetBitmap(ZEV::NAV_column* column, const char* icon);
    // Fills (*icons)[0..3] with SM_alloc icon names per column, which the caller frees;
    // the base leaves them null.
    virtual void AskColumnIcon(KRUNAVNavBase* navigator, char*** icons);
    virtual char* AskTooltip(KRUNAVNavBase* navigator, long column);
    virtual void AskChildren(int* count, KRUNAVNode*** children);
    virtual int CompareNodes(KRUNAVNode* other);
    virtual bool AllowDrag();
    virtual bool AllowDrop(KRUNAVNode* dragged);
    virtual bool AllowLabelEdit(KRUNAVNavBase* navigator, long column, char** text);
    virtual bool AcceptLabelEdit(KRUNAVNavBase* navigator, long column, const char* newText, char** finalText);

private:
    virtual void CleanUp();

protected:
    // Set-up of the node factories.
    void InitObject(tag_t tag);

private:
    // The cut members go into the member item of this node.
    void PasteCutMembers(KRUNAVNavBase* navigator, TL_tree_list* tree, TL_item_s* item);
    void DeleteWithItem(KRUNAVNavBase* navigator, TL_tree_list* tree, TL_item_s* item);
    void NewFolder(KRUNAVNavBase* navigator, TL_tree_list* tree, TL_item_s* item);
    // The column description of an edited cell; null (logged) when there is none.
    ZEV::NAV_column* EditedColumn(KRUNAVNavBase* navigator, TL_cell_t cell);
};
#include "ToolingUI_KRUNAV/KRUNAVNode.om.factory.inc"

// The name a pasted member is found by among its new folder's children: the file
// name without extension for a native path, else the server object's uid.
std::string KRUNAV__paste_name_of(MemberViewItem* item);
// Pastes the navigator's cut or copied members into the target folder item, each as
// its kind pastes (OnPaste); members that cannot go there are skipped: no path, a
// custom symbol, a non-user-defined feature into a user-defined-feature library,
// another native state, a saved-search or search-result item. A cut checks write
// access of each member (eachNeedsAccess) or only when several go; a member without
// it is skipped with "No access to item '%s'". True when any was pasted; the names
// of those pasted go to *pastedNames. The cut list is left as it is.
bool KRUNAV__paste_cut_members(KRUNAVNavBase* navigator, MemberViewItem* target, bool eachNeedsAccess,
                               std::vector<std::string>* pastedNames);
// Empties the navigator's cut list.
void KRUNAV__clear_cut_list(KRUNAVNavBase* navigator);

// The shown navigator's node whose folder (or tooling) item is the item; null otherwise.
KRUNAVNode* KRUNAV__ask_navigator_node_of_item(ZEV::OM::Object* item);
// Selects the current navigator's selected node again (refilling the member view), or
// clears the member view when there is none.
void KRUNAV__reselect_selected_node();
// The item's first child folder of 2D component definitions kept in the part; null without.
MemberViewItem* KRUNAV__ask_local_component_folder(MemberViewItem* item);
// A name a node may be renamed to: not empty, no "\" or "/", not "." or "..", and
// accepted by the host's file-specification check.
bool KRUNAV__is_valid_node_name(const char* name);

}  // namespace ZEV::ToolingUI

// While the host's global dialog is open or its user interface is in the special state.
bool KRUNAV_is_dialog_active();

// The item refreshes on work-part changes through the local-component node listener.
void KRUNAV_RegisterRefreshLocalComponentFolderOnPartChange(ZEV::OM::Object* item);
// The same through the part-symbol node listener (work part) and the tooling node
// listener (displayed part).
void KRUNAV_register_auto_refresh_node_on_work_part_change(ZEV::OM::Object* item);
void KRUNAV_register_auto_refresh_node_on_display_part_change(ZEV::OM::Object* item);

// The index-search dialog (one at a time): shown anew, closed when shown.
void ToolingUI_DisplayIndexSearchDialog();
void ToolingUI_CloseIndexSearchDialog();
bool ToolingUI_IsIndexSearchDialogOpen();
