#include <kvhost/core/user.hxx>
#include <kvhost/core/error.hxx>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>

namespace {
struct State {
    std::mutex mu;
    std::map<std::string, std::deque<std::string>> answers;
    std::vector<kvhost::user::Shown> transcript;
    std::string status;
};
State& S() {
    static State* s = new State;
    return *s;
}
std::string Str(const char* s) { return s ? s : ""; }
}  // namespace

namespace kvhost::user {
const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Notice: return "notice";
        case Kind::Question: return "question";
        case Kind::Dialog: return "dialog";
        case Kind::Input: return "input";
    }
    return "?";
}

void QueueAnswer(const std::string& key, const std::string& value) {
    std::lock_guard lock(S().mu);
    S().answers[key].push_back(value);
}
std::size_t PendingAnswers(const std::string& key) {
    std::lock_guard lock(S().mu);
    auto it = S().answers.find(key);
    return it == S().answers.end() ? 0 : it->second.size();
}
void ClearAnswers() {
    std::lock_guard lock(S().mu);
    S().answers.clear();
}
void DropAnswers(const std::string& key) {
    std::lock_guard lock(S().mu);
    S().answers.erase(key);
}

std::string CancelAnswer(Kind kind) { return kind == Kind::Notice ? "ok" : "cancel"; }

Answer Ask(const std::string& key, Kind kind, const std::string& title, const std::string& text,
           const std::vector<std::string>& buttons) {
    Answer a;
    {
        std::lock_guard lock(S().mu);
        auto it = S().answers.find(key);
        if (it != S().answers.end() && !it->second.empty()) {
            a.value = it->second.front();
            a.answered = true;
            it->second.pop_front();
            if (it->second.empty()) S().answers.erase(it);
        } else {
            a.value = CancelAnswer(kind);
        }
        S().transcript.push_back(Shown{key, kind, title, text, buttons, a.value, a.answered});
    }
    ERROR_lprintf("%s %s \"%s\": %s -> %s\n", KindName(kind), key.c_str(), title.c_str(), text.c_str(),
                  a.value.c_str());
    if (!a.answered && kind != Kind::Notice) ERROR_lprintf("unanswered dialog %s: cancelled\n", key.c_str());
    return a;
}

int ButtonCode(const std::string& value, int cancelCode) {
    std::string v;
    for (unsigned char c : value)
        if (!std::isspace(c)) v += static_cast<char>(std::tolower(c));
    if (v == "ok" || v == "yes" || v == "confirm" || v == "accept") return -2;
    if (v == "no") return -3;
    if (v.empty() || v == "cancel") return cancelCode;
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    if (errno || *end || n < INT_MIN || n > INT_MAX) return cancelCode;
    return static_cast<int>(n);
}

std::vector<Shown> Transcript() {
    std::lock_guard lock(S().mu);
    return S().transcript;
}
void ClearTranscript() {
    std::lock_guard lock(S().mu);
    S().transcript.clear();
}
void Reset() {
    std::lock_guard lock(S().mu);
    S().answers.clear();
    S().transcript.clear();
    S().status.clear();
}
}  // namespace kvhost::user

namespace ku = kvhost::user;

int UCM_show_message(const char* key, int boxType, const char* title, const char* text) {
    ku::Kind kind = boxType == 0 ? ku::Kind::Notice : ku::Kind::Question;
    std::vector<std::string> buttons = kind == ku::Kind::Notice ? std::vector<std::string>{"OK"}
                                                                : std::vector<std::string>{"Yes", "No"};
    ku::Answer a = ku::Ask(Str(key), kind, Str(title), Str(text), buttons);
    if (!a.answered) return kind == ku::Kind::Notice ? -2 : -1;
    int code = ku::ButtonCode(a.value, -1);
    if (code == -1 && a.value != "cancel" && a.value != "-1")
        ERROR_lprintf("dialog %s: answer \"%s\" not understood: cancelled\n", Str(key).c_str(), a.value.c_str());
    return code;
}

void UI_error_box(const char* title, const char* text) {
    ku::Ask("UI_error_box", ku::Kind::Notice, Str(title), Str(text), {"OK"});
}

void UIFW_show_message(const char* text) { ku::Ask("UIFW_message", ku::Kind::Notice, "", Str(text), {"OK"}); }

void UI_status_set(const char* text) {
    std::lock_guard lock(S().mu);
    S().status = Str(text);
}
void UI_status_clear() {
    std::lock_guard lock(S().mu);
    S().status.clear();
}
std::string UI_status_text() {
    std::lock_guard lock(S().mu);
    return S().status;
}

void UI_information_dialog(const char* title, int lineCount, const char* const* lines) {
    std::string text;
    for (int i = 0; lines && i < lineCount; ++i) {
        if (!lines[i]) continue;
        if (!text.empty()) text += '\n';
        text += lines[i];
    }
    ku::Ask("UI_information_dialog", ku::Kind::Notice, Str(title), text, {"OK"});
}
