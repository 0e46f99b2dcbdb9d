// The host navigator framework: module root, nodes, rules and columns that a
// navigator application is built from, and the navigator registry of the
// navigator pane.
#pragma once
#include <string>
#include <vector>

#include <kvhost/core/om.hxx>
#include <kvhost/ui/treelist.hxx>

namespace ZEV {

// Root object of a navigator module.
class NAV_module_root : public OM::StorableObject {
public:
    static int ThisClassId;
};

// A node shown in a tree list. The tree list and item are kept while the node
// is in a tree: these two hooks record and forget them, so a subclass override
// calls them as its first step.
class NAV_node : public KVTL_node {
public:
    static int ThisClassId;

    void OnInsertIntoTree(TL_tree_list* tree, TL_item_s* item) override;
    // Forgets the tree and item only when they are the node's own.
    void OnRemoveFromTree(TL_tree_list* tree, TL_item_s* item) override;

    TL_tree_list* GetTree() const { return m_nav_tree; }
    TL_item_s* GetItem() const { return m_nav_item; }
    // Undo covers the tree and item the node stands in.
    void* om_save_state() const override;
    void om_restore_state(const void* state) override;
    void om_free_state(void* state) const override;
    void om_describe(std::string& out) const override;
    // The node of the parent item; null at the top level, outside a tree, or
    // when the parent item has no navigator node.
    NAV_node* GetParentNode() const;

private:
    TL_tree_list* m_nav_tree = nullptr;
    TL_item_s* m_nav_item = nullptr;
};

// Decides which child objects and nodes an object has in a navigator.
class NAV_rules : public OM::TaggedObject {
public:
    static int ThisClassId;

    void InitCreate(NAV_module_root* moduleRoot);
    // Null when none was given or it has been deleted since.
    NAV_module_root* AskModuleRoot() const;

    // The host base has no children to offer: count 0, no array.
    virtual void AskChildEntities(OM::Object* object, NAV_node* node, unsigned char flag, int* count,
                                  OM::Object*** entities);
    virtual bool HasChildren(OM::Object* object, NAV_node* node, unsigned char flag);
    virtual void CreateChildNodes(OM::Object* object, NAV_node* node, TL_item_s* item, TL_tree_list* tree,
                                  unsigned char flag);

private:
    tag_t m_nav_moduleRoot = NULL_TAG;   // by tag: the root may go before the rules
};

enum NAV_column_type_t {
    NAV_column_name = 0,
    NAV_column_id = 1,
    NAV_column_description = 2,
};

// One column of a navigator. Its settings are undoable like attributes.
class NAV_column : public OM::TaggedObject {
public:
    static int ThisClassId;

    // Back to the settings of a new column.
    void init_object();

    int ask_type() const { return m_col.type; }
    void set_type(int type);
    const char* ask_title() const { return m_col.title.c_str(); }
    void set_title(const char* title);   // null clears it
    int ask_width() const { return m_col.width; }
    void set_width(int width);
    bool ask_shown() const { return m_col.shown; }
    void set_shown(bool shown);
    bool ask_sortable() const { return m_col.sortable; }
    void set_sortable(bool sortable);
    bool ask_can_be_first() const { return m_col.canBeFirst; }
    void set_can_be_first(bool canBeFirst);
    bool ask_display_icon() const { return m_col.displayIcon; }
    void set_display_icon(bool displayIcon);
    // Index of the tree-list column showing this one, -1 when it is not on the tree list.
    int ask_tree_column() const { return m_col.treeColumn; }
    void set_tree_column(int treeColumn);

    void* om_save_state() const override;
    void om_restore_state(const void* state) override;
    void om_free_state(void* state) const override;
    void om_describe(std::string& out) const override;

    struct Settings {
        int type = NAV_column_name;
        std::string title;
        int width = 100;
        bool shown = true;
        bool sortable = false;
        bool canBeFirst = false;
        bool displayIcon = false;
        int treeColumn = -1;
    };

private:
    Settings m_col;
};

struct NAV_columnFactory {
    // A new column with the settings of init_object.
    static NAV_column* object();
};

}  // namespace ZEV

// ---- the navigator registry ----------------------------------------------------

typedef bool (*MT_navigator_available_fn_t)();   // may the navigator be shown now
typedef void (*MT_navigator_open_fn_t)();        // show it
// Registers a navigator of the pane; a repeat for the same id replaces it.
void MT_register_navigator(const char* id, const char* icon, const char* title,
                           MT_navigator_available_fn_t available, MT_navigator_open_fn_t open);
// The busy indicator (recorded only).
void MT_set_working_indicator(bool on);

namespace kvhost::nav {

struct NavigatorRegistration {
    std::string id, icon, title;
    MT_navigator_available_fn_t available = nullptr;
    MT_navigator_open_fn_t open = nullptr;
};
// Every MT_register_navigator call in order.
std::vector<NavigatorRegistration> RegistrationCalls();
// The last registration of the id; false when there is none.
bool FindNavigator(const char* id, NavigatorRegistration* out);
// The user shows the navigator: it opens when registered and its availability
// callback (when given) answers true. True when it was opened.
bool ShowNavigator(const char* id);
std::vector<bool> WorkingIndicatorCalls();
// Forgets the registrations and the working-indicator calls.
void Reset();

}  // namespace kvhost::nav
