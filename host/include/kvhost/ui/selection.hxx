// The host's selection: the dynamic highlight of objects under the cursor, the
// selection filter of the graphics window (which object kinds a pick or a drop may
// land on), the type filter of the selection bar, objects imported into the running
// selection, the persistent selection, temporary selection contexts and highlight.
#pragma once
#include <kvhost/core/om.hxx>

#include <string>
#include <vector>

// Clears the dynamic (preselection) highlight.
void SEL_clear_mdyn_selection();
// Whether the selection in progress accepts imported objects (false unless a test says so).
bool SEL_is_import_supported();
// Adds objects to the running selection; 0 on success, 1 when import is not supported
// or the arguments are bad. The last argument is reserved (null).
int SEL_import_objects(int count, const tag_t* objects, void* reserved);
// Whether a persistent selection (one that outlives its command) is active.
bool SEL_is_persistent_selection_active();
// Removes the highlight of an object (unknown tags are ignored).
void SEL_unhighlight_object(tag_t object);

// A filter procedure: 1 keeps the candidate pickable, 0 rejects it.
using SEL_filter_proc_t = int (*)(tag_t candidate, void* clientData);

// The selection bar's type filter: which element kinds the user has switched off.
struct SEL_type_filter_s;
using SEL_type_filter_t = const SEL_type_filter_s*;
SEL_type_filter_t SEL_ask_type_filter();

// The selection filter of a window: element kinds ("VQ_FE_PLANAR_FACE", ...) a pick may
// land on, a wider filter list, and an optional procedure that vets each candidate.
class FilterManager {
public:
    void EmptyElementList();
    void AddElement(const char* name);      // once per name
    void RemoveElement(const char* name);   // a name not in the list is ignored
    void SetFilterList(const char* const* names, int count);
    void SetFilterProcedure(SEL_filter_proc_t proc, void* clientData);
    // Whether the type filter leaves that element kind switched on.
    static bool IsEnabledInFilter(SEL_type_filter_t typeFilter, const char* element);

    const std::vector<std::string>& Elements() const { return m_elements; }
    const std::vector<std::string>& FilterList() const { return m_filterList; }
    bool HasElement(const std::string& name) const;
    SEL_filter_proc_t Procedure() const { return m_proc; }
    // The procedure's verdict on a candidate; true without a procedure.
    bool Accepts(tag_t candidate) const;
    void Clear();

private:
    std::vector<std::string> m_elements, m_filterList;
    SEL_filter_proc_t m_proc = nullptr;
    void* m_procData = nullptr;
};

// Temporary selection contexts: a set of objects a command may use as the global
// selection for a while. Release forgets the context (and its alternate role).
struct SEL_context_s;
using SEL_context_t = SEL_context_s*;
SEL_context_t SEL_create_temporary_context(int count, const tag_t* objects);
void SEL_set_alternate_global_context(SEL_context_t context);
void SEL_release_temporary_context(SEL_context_t context);

// The host's current selection list: an object is in it once, in selection order.
void PSCM_initialize_selected_object(tag_t object);
void PSCM_object_selected(tag_t object);
// Empties the selection list (client -1: of every client).
void PSCM_remove_all_objects(int client);
// The number of objects in the selection list (the flag is the host's).
int PSCM_ask_num_objects_in_list(bool flag);
// Calls collector(object, data) for each object of the selection list, in order (the
// two ints are the host's); a list changed by the collector is walked as it was.
using PSCM_collector_fn_t = void (*)(tag_t object, void* data);
void PSCM_for_all_client_objects(int first, int second, PSCM_collector_fn_t collector, void* data);

// The persistent selection list: objects kept selected across commands.
std::vector<tag_t> SEL_ask_persistent_selection_list();
void SEL_clear_persistent_selection_list();
void SEL_set_persistent_selection_list(const std::vector<tag_t>& objects);

namespace kvhost::selection {
void SetImportSupported(bool supported);
void SetPersistentSelectionActive(bool active);
// Switches an element kind off (or on again) in the selection bar's type filter.
void SetTypeFilterDisabled(const std::string& element, bool disabled);
// SEL_clear_mdyn_selection calls since the last Reset.
int DynamicSelectionClears();
// The graphics window's filter (what the drag-and-drop manager hands enter handlers).
FilterManager* GraphicsWindowFilter();
std::vector<tag_t> ImportedObjects();
std::vector<tag_t> Unhighlighted();
std::vector<tag_t> SelectedObjects();
// The objects of the alternate global context (empty without one), live contexts.
std::vector<tag_t> AlternateGlobalObjects();
std::vector<std::vector<tag_t>> AlternateGlobalHistory();   // each context made alternate
int LiveContexts();
void Reset();
}  // namespace kvhost::selection
