#include <kvhost/ui/menubar.hxx>

#include <kvhost/core/error.hxx>

#include <set>

namespace {
struct State {
    std::vector<int> activated;
    std::set<int> insensitive;
    std::function<void(int)> handler;
};
State& S() {
    static auto* s = new State;
    return *s;
}
}  // namespace

void MB_activate_button(int id) {
    S().activated.push_back(id);
    ERROR_lprintf("menu bar: button %d pressed\n", id);
    if (const std::function<void(int)> handler = S().handler) handler(id);
}

bool MB_ask_sensitivity(int id) { return S().insensitive.count(id) == 0; }

namespace kvhost::menubar {
std::vector<int> ActivatedButtons() { return S().activated; }
void SetSensitivity(int id, bool sensitive) {
    if (sensitive) S().insensitive.erase(id);
    else S().insensitive.insert(id);
}
void SetPressHandler(std::function<void(int id)> handler) { S().handler = std::move(handler); }
void Reset() { S() = State{}; }
}  // namespace kvhost::menubar
