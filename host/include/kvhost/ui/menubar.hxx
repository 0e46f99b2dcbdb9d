// Buttons of the host's main menu bar, pressed by command id: the navigator hands
// the commands it does not carry out itself to them. Headless, a pressed button
// is recorded; what the button then does is the host's.
#pragma once
#include <functional>
#include <vector>

// Presses the menu-bar button of the command id, as a click on it does.
void MB_activate_button(int id);
// Whether the button can be pressed now (true unless a test made it insensitive).
bool MB_ask_sensitivity(int id);

namespace kvhost::menubar {
// The ids of every MB_activate_button call, in order.
std::vector<int> ActivatedButtons();
void SetSensitivity(int id, bool sensitive);
// What a pressed button does (tests): called with the id after the press is
// recorded; whatever it throws reaches the caller.
void SetPressHandler(std::function<void(int id)> handler);
// Every button sensitive again, no presses recorded.
void Reset();
}  // namespace kvhost::menubar
