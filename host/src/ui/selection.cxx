#include <kvhost/ui/selection.hxx>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>

struct SEL_type_filter_s {
    std::set<std::string> disabled;
};

struct SEL_context_s {
    std::vector<tag_t> objects;
};

namespace {
struct State {
    std::recursive_mutex mu;
    bool importSupported = false;
    bool persistent = false;
    int clears = 0;
    SEL_type_filter_s typeFilter;
    FilterManager gwFilter;
    std::vector<tag_t> imported, unhighlighted, selected, persistentList;
    std::vector<std::unique_ptr<SEL_context_s>> contexts;
    SEL_context_s* alternate = nullptr;
    std::vector<std::vector<tag_t>> alternateHistory;
};
State& S() {
    static auto* s = new State;
    return *s;
}
using Lock = std::lock_guard<std::recursive_mutex>;
}  // namespace

void SEL_clear_mdyn_selection() {
    Lock lock(S().mu);
    ++S().clears;
}

bool SEL_is_import_supported() {
    Lock lock(S().mu);
    return S().importSupported;
}

int SEL_import_objects(int count, const tag_t* objects, void*) {
    Lock lock(S().mu);
    if (!S().importSupported || count <= 0 || !objects) return 1;
    S().imported.insert(S().imported.end(), objects, objects + count);
    return 0;
}

bool SEL_is_persistent_selection_active() {
    Lock lock(S().mu);
    return S().persistent;
}

void SEL_unhighlight_object(tag_t object) {
    Lock lock(S().mu);
    if (object != NULL_TAG) S().unhighlighted.push_back(object);
}

SEL_type_filter_t SEL_ask_type_filter() { return &S().typeFilter; }

void FilterManager::EmptyElementList() { m_elements.clear(); }

void FilterManager::AddElement(const char* name) {
    if (name && *name && !HasElement(name)) m_elements.emplace_back(name);
}

void FilterManager::RemoveElement(const char* name) {
    if (!name) return;
    m_elements.erase(std::remove(m_elements.begin(), m_elements.end(), name), m_elements.end());
}

void FilterManager::SetFilterList(const char* const* names, int count) {
    m_filterList.clear();
    for (int i = 0; names && i < count; ++i)
        if (names[i]) m_filterList.emplace_back(names[i]);
}

void FilterManager::SetFilterProcedure(SEL_filter_proc_t proc, void* clientData) {
    m_proc = proc;
    m_procData = clientData;
}

bool FilterManager::IsEnabledInFilter(SEL_type_filter_t typeFilter, const char* element) {
    Lock lock(S().mu);
    return typeFilter && element && typeFilter->disabled.count(element) == 0;
}

bool FilterManager::HasElement(const std::string& name) const {
    return std::find(m_elements.begin(), m_elements.end(), name) != m_elements.end();
}

bool FilterManager::Accepts(tag_t candidate) const { return !m_proc || m_proc(candidate, m_procData) != 0; }

void FilterManager::Clear() { *this = FilterManager{}; }

SEL_context_t SEL_create_temporary_context(int count, const tag_t* objects) {
    Lock lock(S().mu);
    auto ctx = std::make_unique<SEL_context_s>();
    if (objects && count > 0) ctx->objects.assign(objects, objects + count);
    S().contexts.push_back(std::move(ctx));
    return S().contexts.back().get();
}

void SEL_set_alternate_global_context(SEL_context_t context) {
    Lock lock(S().mu);
    S().alternate = context;
    if (context) S().alternateHistory.push_back(context->objects);
}

void SEL_release_temporary_context(SEL_context_t context) {
    Lock lock(S().mu);
    if (S().alternate == context) S().alternate = nullptr;
    auto& all = S().contexts;
    all.erase(std::remove_if(all.begin(), all.end(), [&](const auto& c) { return c.get() == context; }), all.end());
}

void PSCM_initialize_selected_object(tag_t) {}

void PSCM_object_selected(tag_t object) {
    Lock lock(S().mu);
    if (object != NULL_TAG && std::find(S().selected.begin(), S().selected.end(), object) == S().selected.end())
        S().selected.push_back(object);
}

void PSCM_remove_all_objects(int) {
    Lock lock(S().mu);
    S().selected.clear();
}

int PSCM_ask_num_objects_in_list(bool) {
    Lock lock(S().mu);
    return static_cast<int>(S().selected.size());
}

void PSCM_for_all_client_objects(int, int, PSCM_collector_fn_t collector, void* data) {
    if (!collector) return;
    const std::vector<tag_t> objects = kvhost::selection::SelectedObjects();
    for (tag_t t : objects) collector(t, data);
}

std::vector<tag_t> SEL_ask_persistent_selection_list() {
    Lock lock(S().mu);
    return S().persistentList;
}
void SEL_clear_persistent_selection_list() {
    Lock lock(S().mu);
    S().persistentList.clear();
}
void SEL_set_persistent_selection_list(const std::vector<tag_t>& objects) {
    Lock lock(S().mu);
    S().persistentList = objects;
}

namespace kvhost::selection {
void SetImportSupported(bool supported) {
    Lock lock(S().mu);
    S().importSupported = supported;
}
void SetPersistentSelectionActive(bool active) {
    Lock lock(S().mu);
    S().persistent = active;
}
void SetTypeFilterDisabled(const std::string& element, bool disabled) {
    Lock lock(S().mu);
    if (disabled) S().typeFilter.disabled.insert(element);
    else S().typeFilter.disabled.erase(element);
}
int DynamicSelectionClears() {
    Lock lock(S().mu);
    return S().clears;
}
FilterManager* GraphicsWindowFilter() { return &S().gwFilter; }
std::vector<tag_t> ImportedObjects() {
    Lock lock(S().mu);
    return S().imported;
}
std::vector<tag_t> Unhighlighted() {
    Lock lock(S().mu);
    return S().unhighlighted;
}
std::vector<tag_t> SelectedObjects() {
    Lock lock(S().mu);
    return S().selected;
}
std::vector<tag_t> AlternateGlobalObjects() {
    Lock lock(S().mu);
    return S().alternate ? S().alternate->objects : std::vector<tag_t>{};
}
std::vector<std::vector<tag_t>> AlternateGlobalHistory() {
    Lock lock(S().mu);
    return S().alternateHistory;
}
int LiveContexts() {
    Lock lock(S().mu);
    return static_cast<int>(S().contexts.size());
}
void Reset() {
    Lock lock(S().mu);
    State& s = S();
    s.importSupported = false;
    s.persistent = false;
    s.clears = 0;
    s.typeFilter.disabled.clear();
    s.gwFilter.Clear();
    s.imported.clear();
    s.unhighlighted.clear();
    s.selected.clear();
    s.persistentList.clear();
    s.contexts.clear();
    s.alternate = nullptr;
    s.alternateHistory.clear();
}
}  // namespace kvhost::selection
