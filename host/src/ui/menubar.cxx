#include <kvhost/ui/menubar.hxx>

#include <kvhost/core/callback.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>

#include <algorithm>
#include <set>
#include <typeinfo>
#include <utility>

namespace {
struct State {
    std::vector<kvhost::menubar::Button> buttons;
    std::vector<int> activated;
    std::set<int> insensitive;
    std::function<void(int)> handler;
    std::vector<std::pair<MB_post_load_cb_t, int>> postLoad;
    int nextId = 70000;   // ids of buttons created by name only
};
State& S() {
    static auto* s = new State;
    return *s;
}

kvhost::menubar::Button* Find(int id) {
    for (auto& b : S().buttons)
        if (b.id == id) return &b;
    return nullptr;
}

kvhost::menubar::Button* FindByName(const std::string& name) {
    for (auto& b : S().buttons)
        if (b.name == name) return &b;
    return nullptr;
}

std::string Str(const char* s) { return s ? s : ""; }

kvhost::menubar::Button& CreateNamed(const std::string& name) {
    if (kvhost::menubar::Button* b = FindByName(name)) return *b;
    kvhost::menubar::Button b;
    b.id = S().nextId++;
    b.name = name;
    S().buttons.push_back(std::move(b));
    return S().buttons.back();
}
}  // namespace

int MB_register_standard_buttons(const MB_standard_buttons_t* table, int count) {
    if (!table || count < 0) {
        ERROR_lprintf("MB_register_standard_buttons: no table\n");
        return 1;
    }
    for (int i = 0; i < count; ++i)
        if (!table[i].name || !*table[i].name) {
            ERROR_lprintf("MB_register_standard_buttons: row %d has no name; nothing registered\n", i);
            return 1;
        }
    for (int i = 0; i < count; ++i) {
        const MB_standard_buttons_t& row = table[i];
        kvhost::menubar::Button b;
        b.id = row.id;
        b.type = row.type;
        b.name = row.name;
        b.source = Str(row.source);
        for (const int* s = row.sensitivity; s && *s != 0; ++s) b.sensitivity.push_back(*s);
        b.callback = row.callback;
        if (kvhost::menubar::Button* old = Find(row.id)) {
            b.visibility = old->visibility;
            b.invisible = old->invisible;
            *old = std::move(b);
        } else {
            S().buttons.push_back(std::move(b));
        }
    }
    return 0;
}

void MB_add_visibility_states(const int* buttons, int buttonCount, const int* states, int stateCount) {
    for (int i = 0; buttons && i < buttonCount; ++i) {
        kvhost::menubar::Button* b = Find(buttons[i]);
        if (!b) continue;
        for (int j = 0; states && j < stateCount; ++j)
            if (std::find(b->visibility.begin(), b->visibility.end(), states[j]) == b->visibility.end())
                b->visibility.push_back(states[j]);
    }
}

void MB_register_post_load_callback(MB_post_load_cb_t callback, int data) {
    if (callback) S().postLoad.emplace_back(callback, data);
}

int MB_create_invisible_button(MB_menubar_s* /*menubar*/, const char* name, const char* label, const char* icon,
                               const char* message) {
    if (!name || !*name) {
        ERROR_lprintf("MB_create_invisible_button: no name\n");
        return -1;
    }
    kvhost::menubar::Button& b = CreateNamed(name);
    b.label = Str(label);
    b.icon = Str(icon);
    b.message = Str(message);
    b.invisible = true;
    return b.id;
}

int MB_create_library_button(const char* name, const char* label, const char* library) {
    if (!name || !*name || !library || !*library) {
        ERROR_lprintf("MB_create_library_button: no name or no library\n");
        return -1;
    }
    kvhost::menubar::Button& b = CreateNamed(name);
    b.label = Str(label);
    b.library = library;
    return b.id;
}

const char* MB_ask_button_name(int id) {
    const kvhost::menubar::Button* b = Find(id);
    return b ? b->name.c_str() : nullptr;
}

int MB_ask_button_id(const char* name) {
    const kvhost::menubar::Button* b = name ? FindByName(name) : nullptr;
    return b ? b->id : -1;
}

void MB_activate_button(int id) {
    S().activated.push_back(id);
    ERROR_lprintf("menu bar: button %d pressed\n", id);
    if (const std::function<void(int)> handler = S().handler) {
        handler(id);
        return;
    }
    const kvhost::menubar::Button* b = Find(id);
    if (!b) return;
    // Copied: the action may register buttons meanwhile.
    const MB_callback_t callback = b->callback;
    const std::string library = b->library;
    if (callback) {
        callback(id, nullptr, nullptr);
    } else if (!library.empty()) {
        const std::string key = library + "#" + typeid(ZEV::UITools::MB::IButton).name();
        if (auto* service = static_cast<ZEV::UITools::MB::IButton*>(
                ZEV::System::LibraryCallbackRegistrant::GetInterfaceInternal(key.c_str())))
            service->Action(id);
        else
            ERROR_lprintf("menu bar: button %d: library %s has no menu-bar service\n", id, library.c_str());
    }
}

bool MB_ask_sensitivity(int id) {
    if (S().insensitive.count(id)) return false;
    const kvhost::menubar::Button* b = Find(id);
    if (!b) return true;
    MB_menubar_s* bar = MB_ask_main_menubar();
    for (int state : b->sensitivity)
        if (state < 0 && smUIinState(bar, -state)) return false;
    return true;
}

namespace kvhost::menubar {
std::vector<Button> Buttons() { return S().buttons; }
std::string State(int id) {
    const Button* b = Find(id);
    if (b && b->invisible) return "hidden";
    return MB_ask_sensitivity(id) ? "on" : "off";
}
std::vector<int> ActivatedButtons() { return S().activated; }
void SetSensitivity(int id, bool sensitive) {
    if (sensitive) S().insensitive.erase(id);
    else S().insensitive.insert(id);
}
void SetPressHandler(std::function<void(int id)> handler) { S().handler = std::move(handler); }
void FirePostLoad() {
    const auto callbacks = std::exchange(S().postLoad, {});
    for (const auto& [callback, data] : callbacks) callback(data);
}
void Reset() { S() = ::State{}; }
}  // namespace kvhost::menubar
