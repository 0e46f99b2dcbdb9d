#include <kvhost/selection.hxx>

#include <mutex>

namespace {
struct State {
    std::mutex mu;
    bool importSupported = false;
    int clears = 0;
};
State& S() {
    static auto* s = new State;
    return *s;
}
}  // namespace

void SEL_clear_mdyn_selection() {
    std::lock_guard lock(S().mu);
    ++S().clears;
}

bool SEL_is_import_supported() {
    std::lock_guard lock(S().mu);
    return S().importSupported;
}

namespace kvhost::selection {
void SetImportSupported(bool supported) {
    std::lock_guard lock(S().mu);
    S().importSupported = supported;
}
int DynamicSelectionClears() {
    std::lock_guard lock(S().mu);
    return S().clears;
}
void Reset() {
    std::lock_guard lock(S().mu);
    S().importSupported = false;
    S().clears = 0;
}
}  // namespace kvhost::selection
