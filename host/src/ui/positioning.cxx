#include <kvhost/ui/positioning.hxx>

#include <sstream>

namespace {
struct State {
    ZEV::GitUI::OnePickPositioning* handle = nullptr;
    std::vector<std::string> calls;
};
State& S() {
    static auto* s = new State;
    return *s;
}
}  // namespace

namespace ZEV::GitUI {
void OnePickPositioning::InitializeData(void*, int) {
    m_on = false;
    S().calls.push_back("InitializeData");
}
void OnePickPositioning::SwitchOn() {
    m_on = true;
    S().calls.push_back("SwitchOn");
}
void OnePickPositioning::UpdateHandles(bool) { S().calls.push_back("UpdateHandles"); }
void OnePickPositioning::PreviewInInactiveMode(const double position[3], tag_t target) {
    std::ostringstream line;
    line << "PreviewInInactiveMode " << position[0] << ' ' << position[1] << ' ' << position[2] << ' ' << target;
    S().calls.push_back(line.str());
}
void OnePickPositioning::AskXDirection(double x[3]) const {
    for (int i = 0; i < 3; ++i) x[i] = xDirection[i];
}
void OnePickPositioning::AskNormal(double n[3]) const {
    for (int i = 0; i < 3; ++i) n[i] = normal[i];
}
void ResetPositioningForTests() {
    if (auto* h = S().handle) {
        h->m_on = false;
        h->xDirection = {1, 0, 0};
        h->normal = {0, 0, 1};
    }
}
}  // namespace ZEV::GitUI

ZEV::GitUI::OnePickPositioning* GIT_ask_one_pp_data() {
    if (!S().handle) S().handle = new ZEV::GitUI::OnePickPositioning;   // lives for the session
    return S().handle;
}

namespace kvhost::positioning {
std::vector<std::string> Calls() { return S().calls; }
bool Created() { return S().handle != nullptr; }
void Reset() {
    S().calls.clear();
    ZEV::GitUI::ResetPositioningForTests();
}
}  // namespace kvhost::positioning
