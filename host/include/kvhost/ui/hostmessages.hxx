// The host's message texts by code and the UI framework's warning.
#pragma once
#include <string>

// Whether the host has a text for the message code; the text into *text.
// Known: 3940037 and 3940038 (the material commands); tests may take them away.
bool UI_ask_message_text(int code, std::string* text);
// The UI framework's warning (key "UIFW_warning", a notice titled "Warning").
void UIFW_show_warning(const char* text);

namespace kvhost::hostmessages {
// Sets (or, with an empty text, takes away) the host's text of a code.
void SetText(int code, const std::string& text);
void Reset();
}  // namespace kvhost::hostmessages
