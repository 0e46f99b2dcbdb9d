#include <kvhost/ui/journal.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/ui/working.hxx>

#include <filesystem>
#include <fstream>

namespace {
struct State {
    int language = 0;
    std::vector<std::string> recordings;
};
State& S() {
    static auto* s = new State;
    return *s;
}
}  // namespace

int UI_JOURNAL_start_recording(const char* file) {
    if (!file || !*file || JAM_get_journal_state() == JAM_JOURNAL_RECORDING) return 1;
    kvhost::working::SetJournalRecording(true);
    S().recordings.emplace_back(file);
    if (auto* cache = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance())
        cache->SetCachedJournalFileData({ZEV::UString(file), {ZEV::UString("# Journal recorded by kvhost")}, {}});
    return 0;
}

void UI_JOURNAL_stop_recording() { kvhost::working::SetJournalRecording(false); }

void JAM_set_journal_language(int language) { S().language = language; }
int JAM_ask_journal_language() { return S().language; }

bool KRU_construct_journal_file_text(const ZEV::UString& file, const std::vector<ZEV::UString>& lines,
                                     const ZEV::UString& text) {
    if (file.IsEmpty()) return false;
    std::ofstream out(file.str(), std::ios::binary | std::ios::trunc);
    for (const ZEV::UString& line : lines) out << line.str() << '\n';
    out << text.str();
    if (!out.flush()) {
        ERROR_lprintf("journal: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

namespace {
int RunRecordDialog(void* data) {
    auto* record = static_cast<UICompRecordJournalScript_data_s*>(data);
    if (!record) return -1;
    const kvhost::user::Answer a = kvhost::user::Ask(UICOMP_RECORD_JOURNAL_CLASS, kvhost::user::Kind::Dialog,
                                                     "Record Journal", record->location.str());
    if (!a.answered || a.value == "cancel" || a.value.empty()) return -1;
    std::filesystem::path file(a.value);
    if (file.is_relative()) file = std::filesystem::path(record->location.str()) / file;
    record->journalFile = ZEV::UString(file.lexically_normal().string());
    return -2;
}

[[maybe_unused]] const bool s_registered =
    (kvhost::working::SetCommandHandler(UICOMP_RECORD_JOURNAL_CLASS, RunRecordDialog), true);
}  // namespace

namespace kvhost::journal {
std::vector<std::string> Recordings() { return S().recordings; }
void Reset() { S() = State(); }
}  // namespace kvhost::journal
