#include <kvhost/ui/nav.hxx>

#include <kvhost/core/error.hxx>

#include <cstdio>
#include <new>

namespace ZEV {

int NAV_module_root::ThisClassId = 0;
int NAV_node::ThisClassId = 0;
int NAV_rules::ThisClassId = 0;
int NAV_column::ThisClassId = 0;

namespace {
using kvhost::om::CreateHostObject;
using kvhost::om::HostObjectSize;
using kvhost::om::RegisterHostClass;
[[maybe_unused]] OM::ClassRegistrant* const s_registrants[] = {
    RegisterHostClass("ZEV::NAV_module_root", "ZEV::OM::StorableObject", &NAV_module_root::ThisClassId,
                      nullptr, nullptr),
    RegisterHostClass("ZEV::NAV_node", "ZEV::KVTL_node", &NAV_node::ThisClassId, nullptr, nullptr),
    RegisterHostClass("ZEV::NAV_rules", "ZEV::OM::TaggedObject", &NAV_rules::ThisClassId, nullptr, nullptr),
    RegisterHostClass("ZEV::NAV_column", "ZEV::OM::TaggedObject", &NAV_column::ThisClassId,
                      CreateHostObject<NAV_column>, HostObjectSize<NAV_column>),
};
}  // namespace

// ---- NAV_node ----------------------------------------------------------------

namespace {
struct NodePlace {
    TL_tree_list* tree;
    TL_item_s* item;
};
}  // namespace

void NAV_node::OnInsertIntoTree(TL_tree_list* tree, TL_item_s* item) {
    OM::OM__log(this);
    m_nav_tree = tree;
    m_nav_item = item;
}

void NAV_node::OnRemoveFromTree(TL_tree_list* tree, TL_item_s* item) {
    // Only the tree and item the node stands in; a stale removal leaves it be.
    if (tree == m_nav_tree && item == m_nav_item) {
        OM::OM__log(this);
        m_nav_tree = nullptr;
        m_nav_item = TL_null_item;
    }
}

void* NAV_node::om_save_state() const { return kvhost::om::NewBackupState<NodePlace>(NodePlace{m_nav_tree, m_nav_item}); }
void NAV_node::om_restore_state(const void* state) {
    if (!state) return;
    m_nav_tree = static_cast<const NodePlace*>(state)->tree;
    m_nav_item = static_cast<const NodePlace*>(state)->item;
}
void NAV_node::om_free_state(void* state) const { kvhost::om::DestroyBackupState<NodePlace>(state); }
void NAV_node::om_describe(std::string& out) const {
    char buf[64];
    std::snprintf(buf, sizeof buf, " tree=%p item=%p", static_cast<void*>(m_nav_tree), static_cast<void*>(m_nav_item));
    out += buf;
}

NAV_node* NAV_node::GetParentNode() const {
    if (!m_nav_tree || !m_nav_item) return nullptr;
    TL_item_s* parent = TL_ask_parent_item(m_nav_tree, m_nav_item);
    KVTL_node* node = parent ? TL_ask_node_of_item(m_nav_tree, parent) : nullptr;
    return node && node->IsSubClass(NAV_node::ThisClassId) ? static_cast<NAV_node*>(node) : nullptr;
}

// ---- NAV_rules ---------------------------------------------------------------

void NAV_rules::InitCreate(NAV_module_root* moduleRoot) {
    m_nav_moduleRoot = moduleRoot ? OM::OM_ask_object_tag(moduleRoot) : NULL_TAG;
}

NAV_module_root* NAV_rules::AskModuleRoot() const {
    return m_nav_moduleRoot == NULL_TAG ? nullptr : OM::TagToTypedPointer<NAV_module_root>(m_nav_moduleRoot);
}

void NAV_rules::AskChildEntities(OM::Object*, NAV_node*, unsigned char, int* count, OM::Object*** entities) {
    if (count) *count = 0;
    if (entities) *entities = nullptr;
}

bool NAV_rules::HasChildren(OM::Object*, NAV_node*, unsigned char) { return false; }

void NAV_rules::CreateChildNodes(OM::Object*, NAV_node*, TL_item_s*, TL_tree_list*, unsigned char) {}

// ---- NAV_column --------------------------------------------------------------

void NAV_column::init_object() {
    OM::OM__log(this);
    m_col = Settings{};
}

namespace {
// Logs the column before a setting changes; an unchanged value is not logged.
template <class V>
void Assign(NAV_column* column, V& field, const V& value) {
    if (field == value) return;
    OM::OM__log(column);
    field = value;
}
}  // namespace

void NAV_column::set_type(int type) { Assign(this, m_col.type, type); }
void NAV_column::set_title(const char* title) { Assign(this, m_col.title, std::string(title ? title : "")); }
void NAV_column::set_width(int width) { Assign(this, m_col.width, width); }
void NAV_column::set_shown(bool shown) { Assign(this, m_col.shown, shown); }
void NAV_column::set_sortable(bool sortable) { Assign(this, m_col.sortable, sortable); }
void NAV_column::set_can_be_first(bool canBeFirst) { Assign(this, m_col.canBeFirst, canBeFirst); }
void NAV_column::set_display_icon(bool displayIcon) { Assign(this, m_col.displayIcon, displayIcon); }
void NAV_column::set_tree_column(int treeColumn) { Assign(this, m_col.treeColumn, treeColumn); }

void* NAV_column::om_save_state() const { return kvhost::om::NewBackupState<Settings>(m_col); }
void NAV_column::om_restore_state(const void* state) {
    if (state) m_col = *static_cast<const Settings*>(state);
}
void NAV_column::om_free_state(void* state) const { kvhost::om::DestroyBackupState<Settings>(state); }
void NAV_column::om_describe(std::string& out) const {
    out += " column=" + std::to_string(m_col.type) + "|" + m_col.title + "|" + std::to_string(m_col.width) + "|" +
           std::to_string(m_col.shown) + std::to_string(m_col.sortable) + std::to_string(m_col.canBeFirst) +
           std::to_string(m_col.displayIcon) + "|" + std::to_string(m_col.treeColumn);
}

NAV_column* NAV_columnFactory::object() {
    NAV_column* column = kvhost::om::Create<NAV_column>();
    if (column) column->init_object();
    return column;
}

}  // namespace ZEV

// ---- the navigator registry ----------------------------------------------------

namespace {
struct Registry {
    std::vector<kvhost::nav::NavigatorRegistration> calls;
    std::vector<bool> working;
};
Registry& R() {
    static Registry r;
    return r;
}
}  // namespace

void MT_register_navigator(const char* id, const char* icon, const char* title,
                           MT_navigator_available_fn_t available, MT_navigator_open_fn_t open) {
    if (!id || !*id) {
        ERROR_lprintf("MT_register_navigator: navigator without id refused\n");
        return;
    }
    R().calls.push_back({id, icon ? icon : "", title ? title : "", available, open});
}

void MT_set_working_indicator(bool on) { R().working.push_back(on); }

namespace kvhost::nav {

std::vector<NavigatorRegistration> RegistrationCalls() { return R().calls; }

bool FindNavigator(const char* id, NavigatorRegistration* out) {
    if (!id) return false;
    for (auto it = R().calls.rbegin(); it != R().calls.rend(); ++it)
        if (it->id == id) {
            if (out) *out = *it;
            return true;
        }
    return false;
}

bool ShowNavigator(const char* id) {
    NavigatorRegistration reg;
    if (!FindNavigator(id, &reg)) {
        ERROR_lprintf("ShowNavigator: no navigator %s\n", id ? id : "(null)");
        return false;
    }
    if (reg.available && !reg.available()) return false;
    if (reg.open) reg.open();
    return reg.open != nullptr;
}

std::vector<bool> WorkingIndicatorCalls() { return R().working; }

void Reset() { R() = Registry{}; }

}  // namespace kvhost::nav
