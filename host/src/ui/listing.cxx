#include <kvhost/ui/listing.hxx>

namespace {
struct State {
    std::string text;
    bool initialised = false, open = false, managed = false;
    int scrolls = 0;
};
State& S() {
    static auto* s = new State;
    return *s;
}
}  // namespace

bool UI_ask_listing_managed_by_host() { return S().managed; }
void listUIinit() { S().initialised = true; }
void listUIopen() { S().open = true; }
void listUIwrite(const char* text) {
    if (text) S().text += text;
}
void listUIscroll_up() { ++S().scrolls; }

namespace kvhost::listing {
std::string Text() { return S().text; }
bool IsOpen() { return S().open; }
int Scrolls() { return S().scrolls; }
void SetManagedByHost(bool managed) { S().managed = managed; }
void Reset() { S() = State{}; }
}  // namespace kvhost::listing
