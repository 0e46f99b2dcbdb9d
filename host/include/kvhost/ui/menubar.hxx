// Buttons of the host's main menu bar. Libraries register tables of standard
// buttons (an id, a name, the UI states they are sensitive in and a callback),
// add visibility states, create invisible buttons once the bar is loaded, and
// buttons whose action is a library's menu-bar service. A press (a click on the
// bar, or the navigator handing a command on) calls the button's callback with
// no client data, or the action of its library's service.
//
// Sensitivity: a list names UI states; a negative entry -n makes the button
// insensitive while the main menu bar is in state n. A test or the shell may
// make a button insensitive outright. Hidden: a button created invisible.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct MB_menubar_s;

// A button's callback: (button id, client data, callback info); its result is the host's.
typedef int (*MB_callback_t)(int button, void* clientData, void* info);

// One row of a table of standard buttons, as libraries lay them out.
struct MB_standard_buttons_t {
    int reserved0;              // 0
    int id;                     // command id
    int type;                   // button type (98: push button)
    const char* name;
    const char* source;         // the module's source file (localisation)
    const int* sensitivity;     // UI states, ended by 0; may be null
    void* reserved1;
    int value3;
    int value48;
    MB_callback_t callback;
    void* reserved2;
    void* reserved3;
};

// Registers count rows; a row whose id is registered already replaces it. 0 on
// success, 1 (with a log line) for a null table or a row without a name.
int MB_register_standard_buttons(const MB_standard_buttons_t* table, int count);
// Adds the visibility states to each of the buttons (ids not registered are skipped).
void MB_add_visibility_states(const int* buttons, int buttonCount, const int* states, int stateCount);
// Called with the data once the menu bar is loaded (kvhost::menubar::FirePostLoad).
typedef void (*MB_post_load_cb_t)(int data);
void MB_register_post_load_callback(MB_post_load_cb_t callback, int data);
// Creates (or makes invisible) the button of the name on the bar with its label,
// icon and message; an existing button keeps its id and callback. Its id.
int MB_create_invisible_button(MB_menubar_s* menubar, const char* name, const char* label, const char* icon,
                               const char* message);
// A button whose action is the menu-bar service of the library (the service
// published under "LIBRARY#" and the type name of ZEV::UITools::MB::IButton). Its id.
int MB_create_library_button(const char* name, const char* label, const char* library);
// The button's name; null for an id no button has.
const char* MB_ask_button_name(int id);
// The id of the button of the name; -1 when there is none.
int MB_ask_button_id(const char* name);

// Presses the menu-bar button of the command id, as a click on it does.
void MB_activate_button(int id);
// Whether the button can be pressed now.
bool MB_ask_sensitivity(int id);

namespace ZEV::UITools::MB {
// The action of menu-bar buttons a library creates with its service.
class IButton {
public:
    virtual void Action(int button) = 0;
    virtual ~IButton() = default;
};
}  // namespace ZEV::UITools::MB

namespace kvhost::menubar {
struct Button {
    int id = 0;
    int type = 0;
    std::string name, label, icon, message, source, library;
    std::vector<int> sensitivity, visibility;
    MB_callback_t callback = nullptr;
    bool invisible = false;
};
// The registered buttons in the order they were first registered.
std::vector<Button> Buttons();
// "on", "off" (insensitive) or "hidden".
std::string State(int id);
// The ids of every MB_activate_button call, in order.
std::vector<int> ActivatedButtons();
void SetSensitivity(int id, bool sensitive);
// What a pressed button does (tests): called with the id after the press is
// recorded, in place of the button's own action; whatever it throws reaches the caller.
void SetPressHandler(std::function<void(int id)> handler);
// The menu bar is loaded: runs the post-load callbacks registered so far, once each.
void FirePostLoad();
// No buttons, presses, callbacks or insensitive buttons.
void Reset();
}  // namespace kvhost::menubar
