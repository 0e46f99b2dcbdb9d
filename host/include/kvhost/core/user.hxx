// The scriptable user: message boxes and dialogs are shown by key and answered from
// a queue filled by tests or the host shell. Nothing ever waits for a person.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace kvhost::user {
enum class Kind {
    Notice,    // a message with one button; needs no answer (unanswered: "ok", no log line)
    Question,  // a message with buttons; unanswered: "cancel"
    Dialog,    // a modal dialog or command; unanswered: "cancel"
    Input,     // asks for a text or number; unanswered: "cancel"
};
const char* KindName(Kind kind);

struct Answer {
    std::string value;      // the queued answer, else CancelAnswer(kind)
    bool answered = false;  // false: nothing was queued for the key
};

struct Shown {
    std::string key;
    Kind kind = Kind::Notice;
    std::string title, text;
    std::vector<std::string> buttons;
    std::string answer;
    bool answered = false;
};

// Queue an answer for the next Ask of key (first in, first out per key).
void QueueAnswer(const std::string& key, const std::string& value);
std::size_t PendingAnswers(const std::string& key);
void ClearAnswers();
// Forgets the answers still queued for key.
void DropAnswers(const std::string& key);

std::string CancelAnswer(Kind kind);
// Shows the message or dialog: pops the next answer queued for key, else the cancelling
// answer with the log line "unanswered dialog KEY: cancelled" (not for a Notice).
// Every Ask enters the transcript and writes one log line.
Answer Ask(const std::string& key, Kind kind, const std::string& title, const std::string& text,
           const std::vector<std::string>& buttons = {});
// A button answer as a number: integers as written; "ok", "yes", "confirm", "accept" -2
// (the confirming button); "no" -3; "cancel" and anything else cancelCode.
int ButtonCode(const std::string& value, int cancelCode = -1);

std::vector<Shown> Transcript();
void ClearTranscript();
void Reset();  // queued answers, transcript and status text
}  // namespace kvhost::user

// User-controlled message: box type 0 notice, 1 (or more) question with the button set 2.
// Answers the button: -2 the confirming button, -3 the second one, -1 cancelled
// (an unanswered question); an unanswered notice answers -2.
int UCM_show_message(const char* key, int boxType, const char* title, const char* text);
// An error message box (key "UI_error_box", a notice).
void UI_error_box(const char* title, const char* text);
// The UI framework's message to the user (key "UIFW_message", a notice without title).
void UIFW_show_message(const char* text);
// The information dialog: a title over lines of text, one OK button (key
// "UI_information_dialog", a notice whose text is the lines joined by "\n"; null
// lines are skipped).
void UI_information_dialog(const char* title, int lineCount, const char* const* lines);
// The status area.
void UI_status_set(const char* text);
void UI_status_clear();
std::string UI_status_text();
