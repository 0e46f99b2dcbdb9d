#include <kvhost/ui/dynpop.hxx>

#include <kvhost/core/sm.hxx>

#include <algorithm>
#include <cstring>

namespace {

struct State {
    std::vector<std::string> locations{"Ribbon"};
    std::vector<std::string> appended;
    std::vector<std::string> placed;
    DYN_POP_manager_list_s* shown = nullptr;
};
State& S() {
    static State s;
    return s;
}

void Insert(std::vector<DYN_POP_item_s*>& items, DYN_POP_item_s* item, int position) {
    if (position < 1 || position > static_cast<int>(items.size())) {
        items.push_back(item);
        return;
    }
    items.insert(items.begin() + (position - 1), item);
}

// What an add-to-location entry keeps of the menu that made it.
struct LocationEntry {
    ZEV::UITools::Services::AddToLocationMenu::ButtonCallback callback;
    void* clientData;
    std::string location;
};

void FreeLocationEntry(void* data) { delete static_cast<LocationEntry*>(data); }

void OnLocationChosen(int reason, void* clientData, DYN_POP_data_s* data) {
    auto* entry = static_cast<LocationEntry*>(clientData);
    if (!entry || !entry->callback) return;
    char* name = entry->callback(reason, entry->clientData, data);
    if (name && *name) S().placed.push_back(entry->location + ": " + name);
    SM_free(name);
}

}  // namespace

DYN_POP_manager_list_s* DYN_POP_init_list() { return new DYN_POP_manager_list_s; }

void DYN_POP_free_list(DYN_POP_manager_list_s* list) {
    if (!list) return;
    for (DYN_POP_item_s* item : list->items) DYN_POP_free_item(item);
    delete list;
}

DYN_POP_item_s* DYN_POP_init_item() {
    auto* item = new DYN_POP_item_s{};
    item->item_type = DYN_POP_ITEM_COMMAND;
    item->state = DYN_POP_STATE_NORMAL;
    return item;
}

void DYN_POP_free_item(DYN_POP_item_s* item) {
    if (!item) return;
    SM_free(item->name);
    SM_free(item->label);
    SM_free(item->icon);
    DYN_POP_free_list(item->sub_list);
    if (item->free_owned_data) item->free_owned_data(item->owned_data);
    delete item;
}

void DYN_POP_add_item(DYN_POP_manager_list_s* list, DYN_POP_item_s* item, int position) {
    if (!item) return;
    if (!list) {
        DYN_POP_free_item(item);
        return;
    }
    if (std::find(list->items.begin(), list->items.end(), item) != list->items.end()) return;
    Insert(list->items, item, position);
}

void DYN_POP_add_cascade_subitem(DYN_POP_item_s* cascade, DYN_POP_item_s* item, int position) {
    if (!item) return;
    if (!cascade) {
        DYN_POP_free_item(item);
        return;
    }
    if (!cascade->sub_list) cascade->sub_list = DYN_POP_init_list();
    DYN_POP_add_item(cascade->sub_list, item, position);
}

int DYN_POP_count_items(const DYN_POP_manager_list_s* list) {
    return list ? static_cast<int>(list->items.size()) : 0;
}

DYN_POP_item_s* DYN_POP_ask_item(const DYN_POP_manager_list_s* list, int n) {
    if (!list || n < 1 || n > static_cast<int>(list->items.size())) return nullptr;
    return list->items[n - 1];
}

int DYN_POP_find_item(const DYN_POP_manager_list_s* list, const char* name) {
    if (!list || !name) return 0;
    for (std::size_t i = 0; i < list->items.size(); ++i)
        if (list->items[i]->name && std::strcmp(list->items[i]->name, name) == 0) return static_cast<int>(i) + 1;
    return 0;
}

bool DYN_POP_choose_item(DYN_POP_manager_list_s* list, DYN_POP_item_s* item) {
    if (!item || !item->callback || (item->state & DYN_POP_STATE_HIDDEN) ||
        item->item_type == DYN_POP_ITEM_SEPARATOR || item->item_type == DYN_POP_ITEM_CASCADE)
        return false;
    DYN_POP_data_s data{item, list};
    item->callback(0, item->client_data, &data);
    return true;
}

void DYN_POP_show_menu(DYN_POP_manager_list_s* list, void* /*window*/, int /*x*/, int /*y*/) {
    if (!list) return;
    kvhost::dynpop::ClosePopup();
    S().shown = list;
}

namespace {
DYN_POP_item_s* FindIn(DYN_POP_manager_list_s* list, const char* name, int depth) {
    if (!list || depth > 16) return nullptr;
    for (DYN_POP_item_s* item : list->items) {
        if (item->name && std::strcmp(item->name, name) == 0) return item;
        if (DYN_POP_item_s* found = FindIn(item->sub_list, name, depth + 1)) return found;
    }
    return nullptr;
}
DYN_POP_manager_list_s* ListOf(DYN_POP_manager_list_s* list, DYN_POP_item_s* wanted, int depth) {
    if (!list || depth > 16) return nullptr;
    for (DYN_POP_item_s* item : list->items) {
        if (item == wanted) return list;
        if (DYN_POP_manager_list_s* found = ListOf(item->sub_list, wanted, depth + 1)) return found;
    }
    return nullptr;
}
}  // namespace

namespace ZEV::UITools::Services {

AddToLocationMenu::AddToLocationMenu(ButtonCallback callback, void* clientData)
    : m_callback(callback), m_clientData(clientData) {}

void AddToLocationMenu::AppendMenuEntries(DYN_POP_manager_list_s* menu, DYN_POP_item_s* parent,
                                          const std::string& name) {
    S().appended.push_back(name);
    if (!menu && !parent) return;
    int n = 0;
    for (const std::string& location : S().locations) {
        DYN_POP_item_s* item = DYN_POP_init_item();
        item->name = SM_string_copy_persistent(("UI_ADD_TO_LOCATION_" + std::to_string(++n)).c_str());
        item->label = SM_string_copy_persistent(location.c_str());
        item->icon = SM_string_copy_persistent("");
        item->callback = OnLocationChosen;
        auto* entry = new LocationEntry{m_callback, m_clientData, location};
        item->client_data = entry;
        item->owned_data = entry;
        item->free_owned_data = FreeLocationEntry;
        if (parent)
            DYN_POP_add_cascade_subitem(parent, item, -1);
        else
            DYN_POP_add_item(menu, item, -1);
    }
}

}  // namespace ZEV::UITools::Services

namespace kvhost::dynpop {
void SetLocations(const std::vector<std::string>& locations) { S().locations = locations; }
const std::vector<std::string>& AppendedNames() { return S().appended; }
const std::vector<std::string>& PlacedButtons() { return S().placed; }
DYN_POP_manager_list_s* ShownPopup() { return S().shown; }
DYN_POP_item_s* FindShown(const char* name) { return name ? FindIn(S().shown, name, 0) : nullptr; }
bool ChooseShown(DYN_POP_item_s* item) {
    DYN_POP_manager_list_s* list = ListOf(S().shown, item, 0);
    if (!list || (item->state & DYN_POP_STATE_INSENSITIVE)) return false;
    // Taken off the screen first: the command may show another popup.
    DYN_POP_manager_list_s* shown = S().shown;
    S().shown = nullptr;
    if (!DYN_POP_choose_item(list, item)) {
        S().shown = shown;
        return false;
    }
    DYN_POP_free_list(shown);
    return true;
}
void ClosePopup() {
    DYN_POP_free_list(S().shown);
    S().shown = nullptr;
}
void Reset() {
    ClosePopup();
    S() = State{};
}
}  // namespace kvhost::dynpop
