// Node of a folder library's sub-folder; base of the catalog, cloud, search and
// user-defined-feature nodes.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVFolderNode : public KRUNAVNode {
#include "ToolingUI_KRUNAV/KRUNAVFolderNode.om.inc"
public:
    // The node rows with Paste, Define Reusable Object and the journal rows; none
    // while a part must not be opened now.
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    // Define Reusable Object, Build by Index Data and the journal rows here; the
    // others go to the node base.
    void OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    // "folder" while the item is expanded, else "folder_closed".
    void UpdateIcon() override;
    // Only Define Reusable Object (56339): not while display parts are blocked or a
    // part must not be opened.
    void ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
};
#include "ToolingUI_KRUNAV/KRUNAVFolderNode.om.factory.inc"

// What the folder menus share (the folder node and the folder root node).
struct KRUNAV_folder_menu_rows {
    // The node's folder may be written: a native item, or any item outside managed
    // mode, by the write test of its path; a managed item by its object access; a
    // node without item counts as writable.
    static bool IsWritable(KRUNAVNode* node);
    // The translated rows the node adds (with "New Folder" first for a root); the
    // Define Reusable Object row carries state 128. Free with KRUNAV_free_menu.
    static TL_menu_entry_s* Build(bool root);
    // Define Reusable Object and Paste of a writable folder.
    static void MarkDefineAndPaste(TL_menu_entry_s* menu, KRUNAVNode* node);
    // Record Journal and Stop Journal Recording by the journal's state.
    static void MarkJournal(TL_menu_entry_s* menu, KRUNAVNode* node, bool writable);
    // Assigns the state to the top-level rows of the id (a greyed 144 or hidden 192
    // replaces what the row had).
    static void SetState(TL_menu_entry_s* menu, int id, int state);
    // The commands both nodes carry out themselves; false for the others.
    static bool Run(KRUNAVNode* node, TL_tree_list* tree, TL_item_s* item, int id, void* data);
    // Define Reusable Object for the node (56339).
    static void Define(KRUNAVNode* node, TL_tree_list* tree);
};

}  // namespace ZEV::ToolingUI

// Whether a library context menu may offer part operations now: the copied objects
// of the work part (the root part without one) may be transferred, or none of them
// exists, and the 2D-section application allows it; otherwise only while no
// navigator dialog is open.
bool IsPartSafeToOpen();
