#include <kvhost/model/partops.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/partcontext.hxx>
#include <kvhost/ui/working.hxx>

#include <set>

namespace {
struct State {
    bool productVision = false;
    int regenerations = 0;
    std::set<tag_t> warned;
    int failNextSave = 0;
    std::set<std::string> refused;
};
State& S() {
    static auto* s = new State;
    return *s;
}

// Answers code, recording the failure for the caller.
int Failed(tag_t part, int code, PART_save_failures_s* failures) {
    if (failures) {
        failures->count = 1;
        failures->parts = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
        failures->parts[0] = part;
        failures->codes = static_cast<int*>(SM_alloc(sizeof(int)));
        failures->codes[0] = code;
    }
    return code;
}

constexpr int kSaveFailed = 641002;   // the host's "file could not be written"
}  // namespace

int PART_save(tag_t part, PART_save_failures_s* failures, int) {
    if (failures) *failures = PART_save_failures_s{};
    if (!kvhost::assembly::Find(part)) return Failed(part, kSaveFailed, failures);
    if (const int code = S().failNextSave) {
        S().failNextSave = 0;
        ERROR_lprintf("Save of %s failed (code %d)\n", kvhost::assembly::Find(part)->file.c_str(), code);
        return Failed(part, code, failures);
    }
    std::string error;
    if (kvhost::assembly::Save(part, &error)) return 0;
    ERROR_lprintf("Save failed: %s\n", error.c_str());
    return Failed(part, kSaveFailed, failures);
}

void PART_process_save_failures(const PART_save_failures_s* failures) {
    if (!failures) return;
    for (int i = 0; i < failures->count; ++i) {
        const kvhost::assembly::LoadedPart* p = kvhost::assembly::Find(failures->parts[i]);
        kvhost::user::Ask("PART_save_failure", kvhost::user::Kind::Notice, "Save",
                          (p ? p->file : std::string("a part")) + " was not saved (error " +
                              std::to_string(failures->codes[i]) + ")");
    }
}

void PART_free_save_failures(PART_save_failures_s* failures) {
    if (!failures) return;
    SM_free(failures->parts);
    SM_free(failures->codes);
    *failures = PART_save_failures_s{};
}

int base_Part_Close(tag_t part, int, int) { return kvhost::assembly::Close(part) ? 0 : 1; }

tag_t CONTEXT_ask_root_part() {
    const tag_t root = ZEV::Part::Context::GetActiveRootPartTag();
    return kvhost::assembly::Find(root) ? root : NULL_TAG;
}

void CONTEXT_set_root_part_quiet(tag_t part) {
    kvhost::partcontext::SetActiveParts(part, ZEV::Part::Context::GetActiveWorkPartTag());
}
void CONTEXT_set_work_part_quiet(tag_t part) {
    kvhost::partcontext::SetActiveParts(ZEV::Part::Context::GetActiveRootPartTag(), part);
}

CoreContextStateSaver::CoreContextStateSaver()
    : m_root(ZEV::Part::Context::GetActiveRootPartTag()), m_work(ZEV::Part::Context::GetActiveWorkPartTag()) {}
CoreContextStateSaver::~CoreContextStateSaver() { kvhost::partcontext::SetActiveParts(m_root, m_work); }

bool ASSY_ask_save_productvision() { return S().productVision; }
void TOOLING_regenerate_display() { ++S().regenerations; }

bool KRU_has_dev_use_warning_been_shown(tag_t part) { return S().warned.count(part) != 0; }
void KRU_part_set_dev_use_warning_shown(tag_t part, bool shown) {
    if (shown) S().warned.insert(part);
    else S().warned.erase(part);
}

bool UI_PAL_is_safe_to_open_part(const char* path) {
    if (!UI_PAL_check_safe_to_open_part()) return false;
    return !path || !S().refused.count(path);
}

namespace kvhost::partops {
void SetSaveProductVision(bool on) { S().productVision = on; }
int Regenerations() { return S().regenerations; }
void SetDevUseWarningShown(tag_t part, bool shown) { KRU_part_set_dev_use_warning_shown(part, shown); }
void FailNextSave(int code) { S().failNextSave = code; }
void RefuseToOpen(const std::string& path) { S().refused.insert(path); }
void Reset() { S() = State{}; }
}  // namespace kvhost::partops
