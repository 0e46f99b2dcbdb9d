#include <kvhost/ui/hostmessages.hxx>

#include <kvhost/core/user.hxx>

#include <map>

namespace {
std::map<int, std::string> Defaults() {
    return {
        {3940037, "The material cannot be loaded and assigned to bodies: its MatML definition is missing."},
        {3940038, "The material cannot be loaded: its MatML definition is missing."},
    };
}
std::map<int, std::string>& Texts() {
    static auto* texts = new std::map<int, std::string>(Defaults());
    return *texts;
}
}  // namespace

bool UI_ask_message_text(int code, std::string* text) {
    auto it = Texts().find(code);
    if (it == Texts().end()) return false;
    if (text) *text = it->second;
    return true;
}

void UIFW_show_warning(const char* text) {
    kvhost::user::Ask("UIFW_warning", kvhost::user::Kind::Notice, "Warning", text ? text : "");
}

namespace kvhost::hostmessages {
void SetText(int code, const std::string& text) {
    if (text.empty())
        Texts().erase(code);
    else
        Texts()[code] = text;
}
void Reset() { Texts() = Defaults(); }
}  // namespace kvhost::hostmessages
