#include <kvhost/ui/uitools.hxx>

#include <kvhost/ui/ddm.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/sm.hxx>

#include <algorithm>
#include <new>

namespace ZEV::UITools {

int TreeListState::ThisClassId = 0;
int PerPartTreeListState::ThisClassId = 0;

namespace {
using kvhost::om::CreateHostObject;
using kvhost::om::HostObjectSize;
using kvhost::om::RegisterHostClass;
[[maybe_unused]] OM::ClassRegistrant* const s_registrants[] = {
    RegisterHostClass("ZEV::UITools::TreeListState", "ZEV::OM::TaggedObject", &TreeListState::ThisClassId,
                      CreateHostObject<TreeListState>, HostObjectSize<TreeListState>),
    RegisterHostClass("ZEV::UITools::PerPartTreeListState", "ZEV::OM::TaggedObject",
                      &PerPartTreeListState::ThisClassId, CreateHostObject<PerPartTreeListState>,
                      HostObjectSize<PerPartTreeListState>),
};

void Log(OM::Object* o) {
    if (!(o->Status() & 4)) OM::OM__log(o);
}

std::string Label(TL_tree_list* tree, TL_item_s* item) { return TL_ask_cell_text(tree, TL_cell_t{item, 0}); }

void CollectExpanded(TL_tree_list* tree, TL_item_s* first, std::vector<std::string>& path,
                     std::vector<std::vector<std::string>>& out) {
    for (TL_item_s* item = first; item; item = TL_ask_next_sibling(tree, item)) {
        path.push_back(Label(tree, item));
        if (TL_ask_item_state(tree, item, TL_state_expanded)) {
            out.push_back(path);
            CollectExpanded(tree, TL_ask_first_child(tree, item, false), path, out);
        }
        path.pop_back();
    }
}

TL_item_s* FindByLabels(TL_tree_list* tree, const std::vector<std::string>& labels) {
    TL_item_s* item = TL_null_item;
    for (const std::string& label : labels) {
        TL_item_s* child = item ? TL_ask_first_child(tree, item, false) : TL_ask_first_root_item(tree);
        while (child && Label(tree, child) != label) child = TL_ask_next_sibling(tree, child);
        if (!child) return TL_null_item;
        item = child;
    }
    return item;
}
}  // namespace

// ---- TreeListState --------------------------------------------------------------

void TreeListState::RecordTreeState(TL_tree_list* tree) {
    Log(this);
    m_expanded.clear();
    if (!tree) return;
    std::vector<std::string> path;
    CollectExpanded(tree, TL_ask_first_root_item(tree), path, m_expanded);
}

// Recorded in tree order, so a parent is expanded (and its children made) first.
bool TreeListState::ApplyTreeState(TL_tree_list* tree) const {
    if (!tree) return m_expanded.empty();
    bool all = true;
    for (const auto& labels : m_expanded) {
        TL_item_s* item = FindByLabels(tree, labels);
        if (!item) {
            all = false;
            continue;
        }
        TL_expand_item(tree, item, TL_expand);
    }
    return all;
}

std::string TreeListState::GetIdentifierForChildItem(TL_tree_list* tree, TL_item_s* item) const {
    return tree && item ? TL_ask_cell_text(tree, TL_cell_t{item, 0}) : std::string();
}

void TreeListState::cascade_destroy() { OM::TaggedObject::cascade_destroy(); }

namespace {
using SavedPaths = std::vector<std::vector<std::string>>;
// The saved state of a tree state with nothing expanded: there is nothing to copy.
char s_nothingExpanded;
}  // namespace

void* TreeListState::om_save_state() const {
    if (m_expanded.empty()) return &s_nothingExpanded;
    return kvhost::om::NewBackupState<SavedPaths>(m_expanded);
}
void TreeListState::om_restore_state(const void* s) {
    if (s == &s_nothingExpanded)
        m_expanded.clear();
    else
        m_expanded = *static_cast<const SavedPaths*>(s);
}
void TreeListState::om_free_state(void* s) const {
    if (s != &s_nothingExpanded) kvhost::om::DestroyBackupState<SavedPaths>(s);
}

void TreeListState::om_describe(std::string& out) const {
    for (const auto& path : m_expanded) {
        out += " expanded=";
        for (const auto& label : path) out += label + "/";
    }
}

// ---- PerPartTreeListState ---------------------------------------------------------

void PerPartTreeListState::StoreStateForPart(tag_t part, TreeListState* state) {
    const tag_t stateTag = state ? OM::OM_ask_object_tag(state) : NULL_TAG;
    auto it = std::find_if(m_states.begin(), m_states.end(), [&](const auto& e) { return e.first == part; });
    if (it != m_states.end() && it->second == stateTag) return;
    Log(this);
    tag_t old = NULL_TAG;
    if (it != m_states.end()) {
        old = it->second;
        if (stateTag)
            it->second = stateTag;
        else
            m_states.erase(it);
    } else if (stateTag) {
        m_states.emplace_back(part, stateTag);
    }
    if (old) OM::OM_delete_object(old);
}

TreeListState* PerPartTreeListState::GetStateForPart(tag_t part) const {
    for (const auto& [p, s] : m_states)
        if (p == part) return OM::TagToTypedPointer<TreeListState>(s);
    return nullptr;
}

int PerPartTreeListState::Size() const {
    int n = 0;
    for (const auto& e : m_states)
        if (OM::TagToTypedPointer<TreeListState>(e.second)) ++n;
    return n;
}

void PerPartTreeListState::cascade_destroy() {
    std::vector<std::pair<tag_t, tag_t>> states = m_states;
    for (const auto& e : states) OM::OM_delete_object(e.second);
    OM::TaggedObject::cascade_destroy();
}

void* PerPartTreeListState::om_save_state() const { return kvhost::om::NewBackupState<std::vector<std::pair<tag_t, tag_t>>>(m_states); }
void PerPartTreeListState::om_restore_state(const void* s) {
    m_states = *static_cast<const std::vector<std::pair<tag_t, tag_t>>*>(s);
}
void PerPartTreeListState::om_free_state(void* s) const {
    kvhost::om::DestroyBackupState<std::vector<std::pair<tag_t, tag_t>>>(s);
}

void PerPartTreeListState::om_describe(std::string& out) const {
    for (const auto& [part, state] : m_states) out += " state=" + std::to_string(part) + ":" + std::to_string(state);
}

PerPartTreeListState* PerPartTreeListStateFactory::Create() {
    return kvhost::om::Create<PerPartTreeListState>();
}

}  // namespace ZEV::UITools

namespace kvhost::uitools {

bool StartDrag(ZEV::UITools::IDragData* data) {
    if (!data) return false;
    int count = 0;
    char** formats = nullptr;
    int* sizes = nullptr;
    void** items = nullptr;
    data->GetDdmData(&count, &formats, &sizes, &items);
    bool began = false;
    if (count > 0 && formats && sizes && items && formats[0] && sizes[0] >= 0)
        began = kvhost::ddm::BeginDrag(formats[0], items[0], static_cast<std::size_t>(sizes[0]));
    else if (count > 0)
        ERROR_lprintf("drag data: %d formats handed out without formats, sizes or data\n", count);
    for (int i = 0; i < count; ++i) {
        if (formats) SM_free(formats[i]);
        if (items) SM_free(items[i]);
    }
    SM_free(formats);
    SM_free(sizes);
    SM_free(items);
    return began;
}

}  // namespace kvhost::uitools
