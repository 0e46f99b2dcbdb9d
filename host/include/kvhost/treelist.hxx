// The host tree list: its records, and the application and item classes that
// the navigator, its nodes and the table mode derive from.
#pragma once
#include <kvhost/om.hxx>

// Records owned by the tree-list component; callers only hold pointers to them.
struct KVTL_tree_list_manager;   // makes a tree list and shows its pane
struct TL_tree_list;             // one tree list
struct TL_item_s;                // one item (row) of a tree list
struct TL_menu_entry_s;          // one row of a context menu

inline constexpr TL_item_s* TL_null_item = nullptr;

namespace ZEV {

// Object-model bases of the tree list. None of them has teardown of its own:
// subclass cascades go straight on to OM::MethodicObject.
class TL_tree_list_application : public OM::MethodicObject {
public:
    static int ThisClassId;
};

class KVTL_tree_list_application : public TL_tree_list_application {
public:
    static int ThisClassId;
};

class TL_tree_list_item : public OM::MethodicObject {
public:
    static int ThisClassId;
};

class KVTL_node : public TL_tree_list_item {
public:
    static int ThisClassId;
};

}  // namespace ZEV
