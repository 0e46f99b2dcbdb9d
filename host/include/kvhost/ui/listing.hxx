// The host's listing window: a text window the system writes reports into.
// Headless the text is kept for whoever looks (kvhost::listing::Text).
#pragma once
#include <string>

// Whether the host opens and manages the listing window itself (then the
// system only writes into it).
bool UI_ask_listing_managed_by_host();
void listUIinit();
void listUIopen();
// Appends the text as it is (lines end with the text's own "\n").
void listUIwrite(const char* text);
void listUIscroll_up();

namespace kvhost::listing {
std::string Text();   // everything written since the last Reset
bool IsOpen();
int Scrolls();
void SetManagedByHost(bool managed);
void Reset();
}  // namespace kvhost::listing
