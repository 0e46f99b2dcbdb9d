// The host's one-pick positioning handle: the dragger shown while a sketch-based
// member is placed. The stand-in records what is asked of it and answers the handle
// axes a test gives it.
#pragma once
#include <kvhost/core/om.hxx>

#include <array>
#include <string>
#include <vector>

namespace ZEV::GitUI {
class OnePickPositioning {
public:
    // Resets the handle to its start state (data may be null).
    void InitializeData(void* data, int count);
    void SwitchOn();
    bool IsOn() const { return m_on; }
    void UpdateHandles(bool redraw);
    // Shows the handle at the position over target without activating it.
    void PreviewInInactiveMode(const double position[3], tag_t target);
    void AskXDirection(double x[3]) const;
    void AskNormal(double n[3]) const;

    std::array<double, 3> xDirection{1, 0, 0};
    std::array<double, 3> normal{0, 0, 1};

private:
    friend void ResetPositioningForTests();
    bool m_on = false;
};
}  // namespace ZEV::GitUI

// The session's positioning object: made on the first call, the same one afterwards.
ZEV::GitUI::OnePickPositioning* GIT_ask_one_pp_data();

namespace kvhost::positioning {
// Every call made on the handle, in order: "InitializeData", "SwitchOn",
// "UpdateHandles", "PreviewInInactiveMode x y z target".
std::vector<std::string> Calls();
bool Created();
// Forgets the calls and puts the handle back in its start state (the object stays).
void Reset();
}  // namespace kvhost::positioning
