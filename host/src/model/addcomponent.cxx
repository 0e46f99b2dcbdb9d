#include <kvhost/model/addcomponent.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/assyui.hxx>

#include <memory>

namespace {
struct State {
    std::unique_ptr<AssyUI::AddComponentDialogBehavior> behavior;
    tag_t parent = NULL_TAG;
    bool cpd = false;
    std::vector<tag_t> added;
    std::vector<std::vector<tag_t>> runs;
};
State& S() {
    static auto* s = new State;
    return *s;
}
}  // namespace

namespace AssyUI {

void AddComponentDialogInvoker::SetDialogBehavior(AddComponentDialogBehavior* behavior) {
    S().behavior.reset(behavior);
}

void AddComponentDialogInvoker::SetParentPartOccurrence(tag_t occurrence) { S().parent = occurrence; }

void AddComponentDialogInvoker::InvokeAddComponentDialog(void*) {
    const std::vector<tag_t> parts = S().behavior ? S().behavior->PartsToAdd() : std::vector<tag_t>();
    S().runs.push_back(parts);
    std::string names;
    for (tag_t part : parts)
        if (const kvhost::assembly::LoadedPart* p = kvhost::assembly::Find(part)) names += (names.empty() ? "" : ", ") + p->name;
    const kvhost::user::Answer a =
        kvhost::user::Ask(ADD_COMPONENT_DIALOG_KEY, kvhost::user::Kind::Dialog, "Add Component", names);
    if (kvhost::user::ButtonCode(a.value, -1) != -2) return;
    const tag_t target = S().parent ? OCC_ask_part_of_part_occ(S().parent) : CONTEXT_ask_work_part();
    if (!kvhost::assembly::Find(target)) {
        ERROR_lprintf("Add Component: no part to add the components to\n");
        return;
    }
    UNDO_mark_id_t mark = 0;
    UNDO_KV_set_mark(UNDO_visible, "Add Component", &mark);
    const double origin[3] = {0, 0, 0};
    for (tag_t part : parts)
        if (tag_t instance = KRU_add_member_to_assembly(part, target, origin, nullptr, nullptr, nullptr, 1))
            S().added.push_back(instance);
}

void AddComponentDialogInvoker::ExitAddComponentDialog(void*) {
    S().behavior.reset();
    S().parent = NULL_TAG;
}

}  // namespace AssyUI

int UI_ASSY_open_display_part(const char* name, const AssyUI::OpenDisplayPartOptions&) {
    return UI_ASSY_open_display_part(name);
}

bool RTENV_ask_cpd_active() { return S().cpd; }

namespace kvhost::addcomponent {
void SetCpdActive(bool on) { S().cpd = on; }
std::vector<tag_t> Added() { return S().added; }
std::vector<std::vector<tag_t>> Runs() { return S().runs; }
void Reset() { S() = State(); }
}  // namespace kvhost::addcomponent
