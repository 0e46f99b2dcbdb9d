#include <kvhost/ui/journal.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/ui/working.hxx>

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMaxScriptBytes = 16u << 20;

struct State {
    int language = JAM_LANGUAGE_VISUAL_BASIC;
    int replayLanguage = JAM_LANGUAGE_VISUAL_BASIC;
    std::string executing;
    std::vector<std::string> recordings;
    std::vector<std::string> events;
    std::vector<kvhost::journal::Run> runs;
    int starts = 0, ends = 0;
    std::map<int, kvhost::journal::Player> players{{JAM_LANGUAGE_PYTHON, kvhost::journal::PlayPython}};
};
State& S() {
    static auto* s = new State;
    return *s;
}

std::string Str(const char* s) { return s ? s : ""; }

// The comment mark of a script's language.
const char* CommentMark(int language) {
    switch (language) {
    case JAM_LANGUAGE_PYTHON: return "#";
    case JAM_LANGUAGE_CSHARP: return "//";
    case JAM_LANGUAGE_VISUAL_BASIC: return "'";
    default: return nullptr;
    }
}

// What a recorded script starts with: our module made known.
std::string Header(int language) {
    switch (language) {
    case JAM_LANGUAGE_PYTHON: return "import kvjournal\n\n";
    case JAM_LANGUAGE_CSHARP: return "using KvJournal;\n\n";
    case JAM_LANGUAGE_VISUAL_BASIC: return "Imports KvJournal\n\n";
    default: return {};
    }
}

// Image files a script may carry, by host file type, in the order they are looked for.
constexpr int kImageTypes[] = {CFI_TYPE_PNG, CFI_TYPE_BITMAP, CFI_TYPE_JPG, CFI_TYPE_JPEG,
                               CFI_TYPE_GIF, CFI_TYPE_TIF,    CFI_TYPE_TIFF, CFI_TYPE_TGA};

bool IsImageType(int type) {
    for (int t : kImageTypes)
        if (t == type) return true;
    return false;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec) && !ec) return true;
    return fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal();
}

// ---- statements --------------------------------------------------------------------------

std::string Number(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

std::string PythonText(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", c);
                out += hex;
            } else {
                out += static_cast<char>(c);   // UTF-8 stays as it is
            }
        }
    }
    return out + "\"";
}

std::string CSharpText(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string BasicText(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"') {
            out += "\"\"";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\" & ChrW(" + std::to_string(c) + ") & \"";
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// "add_component" as C# and Visual Basic name it: "AddComponent".
std::string Pascal(const std::string& name) {
    std::string out;
    bool upper = true;
    for (char c : name) {
        if (c == '_') {
            upper = true;
            continue;
        }
        out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return out;
}

std::string ValueText(const kvhost::journal::Value& v, int language) {
    if (const auto* s = std::get_if<std::string>(&v)) {
        if (language == JAM_LANGUAGE_CSHARP) return CSharpText(*s);
        if (language == JAM_LANGUAGE_VISUAL_BASIC) return BasicText(*s);
        return PythonText(*s);
    }
    if (const auto* d = std::get_if<double>(&v)) return Number(*d);
    std::string items;
    for (double d : std::get<std::vector<double>>(v)) items += (items.empty() ? "" : ", ") + Number(d);
    if (language == JAM_LANGUAGE_CSHARP) return "new double[] {" + items + "}";
    if (language == JAM_LANGUAGE_VISUAL_BASIC) return "New Double() {" + items + "}";
    return "[" + items + "]";
}

}  // namespace

int JAM_ask_language_of_file(const char* file) {
    int type = CFI_TYPE_UNKNOWN;
    if (!file || !*file || CFI_get_file_type(file, &type) != 0) return -1;
    switch (type) {
    case CFI_TYPE_JOURNAL_PY: return JAM_LANGUAGE_PYTHON;
    case CFI_TYPE_JOURNAL_CS: return JAM_LANGUAGE_CSHARP;
    case CFI_TYPE_JOURNAL_VB: return JAM_LANGUAGE_VISUAL_BASIC;
    default: return -1;
    }
}

// ---- recording ------------------------------------------------------------------------------

int UI_JOURNAL_start_recording(const char* file) {
    if (!file || !*file || JAM_get_journal_state() == JAM_JOURNAL_RECORDING) return 1;
    const int language = JAM_ask_language_of_file(file);
    if (language < 0) {
        ERROR_lprintf("journal: %s is no journal script (.py, .cs, .vb): not recorded\n", file);
        return 1;
    }
    kvhost::working::SetJournalRecording(true);
    S().recordings.emplace_back(file);
    JAM_set_journal_language(language);
    if (auto* cache = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance())
        cache->SetCachedJournalFileData({ZEV::UString(file), {ZEV::UString("Journal recorded by kvhost")},
                                         ZEV::UString(Header(language))});
    return 0;
}

void UI_JOURNAL_stop_recording() { kvhost::working::SetJournalRecording(false); }

void JAM_set_journal_language(int language) { S().language = language; }
int JAM_ask_journal_language() { return S().language; }

// ---- replay -----------------------------------------------------------------------------------

int JAM_get_replay_language() { return S().replayLanguage; }
void JAM_set_replay_language(int language) { S().replayLanguage = language; }
std::string JAM_get_executing_journal() { return S().executing; }
void JAM_set_executing_journal(const char* file) { S().executing = Str(file); }

int JAM_read_file_as_string(const char* file, char** text) {
    if (!text) return EINVAL;
    *text = nullptr;
    if (!file || !*file) return EINVAL;
    std::error_code ec;
    if (fs::is_directory(file, ec)) return EISDIR;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return ec.value() ? ec.value() : ENOENT;
    if (size > kMaxScriptBytes) return EFBIG;
    std::ifstream in(file, std::ios::binary);
    if (!in) return errno ? errno : EACCES;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return EIO;
    *text = SM_string_copy(buffer.str().c_str());
    return 0;
}

int JAM_execute_with_args(const char* text, const std::vector<ZEV::UString>& arguments, int /*executionType*/,
                          bool /*flag*/, JAM_execute_error_info_s* info) {
    JAM_execute_error_info_s local{};
    if (!info) info = &local;
    const int language = S().replayLanguage;
    kvhost::journal::Run run{language, S().executing, {S().executing}};
    for (const ZEV::UString& a : arguments) run.argv.push_back(a.str());
    S().runs.push_back(run);
    S().events.push_back("execute " + std::to_string(language));
    auto it = S().players.find(language);
    if (it == S().players.end() || !it->second)
        kvhost::journal::SetError(info, JAM_ERROR_LANGUAGE,
                                  "replay language " + std::to_string(language) + " not supported");
    else
        it->second(Str(text), run.argv, info);
    const int code = info->code;
    if (info == &local) JAM_execute_error_info_free(&local);
    return code;
}

void JAM_print_error_info(const JAM_execute_error_info_s* info, bool /*flag*/) {
    if (!info || info->code == JAM_ERROR_NONE) return;
    const std::string message = Str(info->message);
    S().events.push_back("print " + std::to_string(info->code) + " " + message);
    ERROR_lprintf("journal: error %d: %s\n", info->code, message.c_str());
}

void UI_JAM_display_journal_error(const JAM_execute_error_info_s* info) {
    if (!info) return;
    const std::string message = Str(info->message);
    S().events.push_back("display " + std::to_string(info->code) + " " + message);
    kvhost::user::Ask(UI_JAM_ERROR_KEY, kvhost::user::Kind::Notice, "Journal Replay", message);
}

void JAM_execute_error_info_free(JAM_execute_error_info_s* info) {
    if (!info) return;
    SM_free(info->message);
    info->message = nullptr;
    info->code = JAM_ERROR_NONE;
}

void UI_JAM_dispatch_start_replay_cb() {
    ++S().starts;
    S().events.emplace_back("start");
}
void UI_JAM_dispatch_end_replay_cb() {
    ++S().ends;
    S().events.emplace_back("end");
}

void UI_JOURNAL_EDT__doDialog(void*, const char* file, bool) {
    S().events.push_back("editor " + Str(file));
    ERROR_lprintf("journal editor: %s (not opened on this host)\n", Str(file).c_str());
}

// ---- the core's helpers ------------------------------------------------------------------------

bool KRU_construct_journal_file_text(const ZEV::UString& file, const std::vector<ZEV::UString>& lines,
                                     const ZEV::UString& text) {
    if (file.IsEmpty()) return false;
    const char* mark = CommentMark(JAM_ask_language_of_file(file.c_str()));
    if (!mark) {
        ERROR_lprintf("journal: %s is no journal script: not written\n", file.c_str());
        return false;
    }
    std::string content;
    for (const ZEV::UString& line : lines) {
        std::string one = line.str();
        for (char& c : one)
            if (c == '\n' || c == '\r') c = ' ';
        content += std::string(mark) + " " + one + "\n";
    }
    content += text.str();
    // Whole or not at all: a file that cannot be written stays as it was.
    const std::string temporary = file.str() + ".kvjournal-" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out.flush()) {
            out.close();
            std::error_code ec;
            fs::remove(temporary, ec);
            ERROR_lprintf("journal: cannot write %s\n", file.c_str());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, file.str(), ec);
    if (ec) {
        fs::remove(temporary, ec);
        ERROR_lprintf("journal: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

std::vector<ZEV::UString> KRU_get_desc_from_journal_file(const char* file) {
    std::vector<ZEV::UString> lines;
    const char* mark = CommentMark(JAM_ask_language_of_file(file));
    if (!mark || !CFI_is_file(file)) return lines;
    std::ifstream in(file, std::ios::binary);
    const std::size_t markLength = std::strlen(mark);
    std::string line;
    for (bool first = true; std::getline(in, line); first = false) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first && line.rfind("#!", 0) == 0) continue;   // an interpreter line is no description
        if (line.compare(0, markLength, mark) != 0) break;
        std::string text = line.substr(markLength);
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        lines.emplace_back(kvhost::utf8::Sanitize(text));
    }
    return lines;
}

ZEV::UString KRU_get_image_from_journal_file(const char* file) {
    if (!file || !*file) return {};
    const std::string base = CFI_remove_extension(file);
    for (int type : kImageTypes) {
        const std::string image = base + CFI_ask_type_extension(type);
        if (CFI_is_file(image.c_str())) return ZEV::UString(image);
    }
    return {};
}

int KRU_copy_journal_image(const char* script, const char* image) {
    if (!image || !*image) return 0;
    if (!script || !*script) return EINVAL;
    int type = CFI_TYPE_UNKNOWN;
    if (CFI_get_file_type(image, &type) != 0 || !IsImageType(type)) {
        ERROR_lprintf("journal: %s is no image: not given to %s\n", image, script);
        return EINVAL;
    }
    const std::string target = CFI_remove_extension(script) + CFI_ask_type_extension(type);
    if (SameFile(image, target)) return 0;
    // A file of that name belongs to something else (a part's preview, say): it stays.
    if (CFI_ask_file_exist(target.c_str()) == 0) {
        ERROR_lprintf("journal: %s exists: the image of %s is not copied\n", target.c_str(), script);
        return EEXIST;
    }
    const int r = CFI_copy_file(image, target.c_str(), CFI_COPY_KEEP_TIME, -1, -1, nullptr);
    if (r != 0) ERROR_lprintf("journal: cannot copy %s to %s: %s\n", image, target.c_str(), CFI_ask_error_text(r).c_str());
    return r;
}

namespace {

// The record dialog: a script to record into a folder, or a new icon for a script.
int RunRecordDialog(void* data) {
    auto* record = static_cast<UICompRecordJournalScript_data_s*>(data);
    if (!record) return -1;
    const std::string location = record->location.str();
    const bool editIcon = CFI_is_file(location.c_str());
    const kvhost::user::Answer a =
        kvhost::user::Ask(UICOMP_RECORD_JOURNAL_CLASS, kvhost::user::Kind::Dialog,
                          editIcon ? "Edit Icon" : "Record Journal", location);
    if (!a.answered || a.value == "cancel" || a.value.empty()) return -1;
    fs::path chosen(a.value);
    if (chosen.is_relative()) chosen = (editIcon ? fs::path(location).parent_path() : fs::path(location)) / chosen;
    const std::string file = chosen.lexically_normal().string();
    if (!editIcon) {
        record->journalFile = ZEV::UString(file);
        return -2;
    }
    int type = CFI_TYPE_UNKNOWN;
    if (!CFI_is_file(file.c_str()) || CFI_get_file_type(file.c_str(), &type) != 0 || !IsImageType(type)) {
        ERROR_lprintf("Edit Icon: %s is no image file\n", file.c_str());
        return -1;
    }
    // The script's icon is replaced: every image of its name goes first (a bitmap
    // made of the old one too), unless it is the one chosen.
    const std::string base = CFI_remove_extension(location.c_str());
    for (int t : kImageTypes) {
        const std::string old = base + CFI_ask_type_extension(t);
        if (CFI_is_file(old.c_str()) && !SameFile(old, file)) CFI_delete_file(old.c_str());
    }
    return KRU_copy_journal_image(location.c_str(), file.c_str()) == 0 ? -2 : -1;
}

[[maybe_unused]] const bool s_registered =
    (kvhost::working::SetCommandHandler(UICOMP_RECORD_JOURNAL_CLASS, RunRecordDialog), true);

}  // namespace

namespace kvhost::journal {

void Record(const Step& step) {
    if (JAM_get_journal_state() != JAM_JOURNAL_RECORDING) return;
    auto* cache = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance();
    if (!cache) return;
    _cachedJournalFileData_s data = cache->GetCachedJournalFileData();
    data.text = ZEV::UString(data.text.str() + Statement(step, S().language) + "\n");
    cache->SetCachedJournalFileData(data);
}

std::string Statement(const Step& step, int language) {
    const bool python = language != JAM_LANGUAGE_CSHARP && language != JAM_LANGUAGE_VISUAL_BASIC;
    std::string out = python ? "kvjournal." + step.operation : "KvJournal." + Pascal(step.operation);
    out += "(";
    bool first = true;
    for (const Argument& a : step.arguments) {
        out += first ? "" : ", ";
        first = false;
        if (!a.name.empty())
            out += a.name + (language == JAM_LANGUAGE_CSHARP ? ": " : language == JAM_LANGUAGE_VISUAL_BASIC ? ":=" : "=");
        out += ValueText(a.value, language);
    }
    out += ")";
    if (language == JAM_LANGUAGE_CSHARP) out += ";";
    return out;
}

void SetPlayer(int language, Player player) {
    if (player)
        S().players[language] = std::move(player);
    else
        S().players.erase(language);
}

void SetError(JAM_execute_error_info_s* info, int code, const std::string& message) {
    if (!info) return;
    SM_free(info->message);
    info->code = code;
    info->message = SM_string_copy(message.c_str());
}

std::vector<std::string> Recordings() { return S().recordings; }
void StopByHost() { UI_JOURNAL_stop_recording(); }
std::vector<std::string> Events() { return S().events; }
std::vector<Run> Runs() { return S().runs; }
int StartNotifications() { return S().starts; }
int EndNotifications() { return S().ends; }
void ResetPythonState();   // journal_python.cxx

void Reset() {
    S() = State();
    ResetPythonState();
}

}  // namespace kvhost::journal
