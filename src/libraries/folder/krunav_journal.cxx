#include "libraries/folder/krunav_journal.hxx"

#include "memberview/krunav_item_ops.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"

#include <kvhost/core/l10n.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/ui/journal.hxx>
#include <kvhost/ui/working.hxx>

#include <cctype>
#include <string>

namespace {

constexpr const char* kSource = "tessalor_func";
constexpr std::size_t kMaxNameBytes = 94;

std::string Text(const char* key, const char* text, const char* context) {
    return ZEV::System::L10N::Localize(kSource, key, text, context).str();
}

int ShowRecordDialog(UICompRecordJournalScript_data_s& record) {
    kvUIbeginException();
    const int answer = UIFW_create_command(UICOMP_RECORD_JOURNAL_CLASS, nullptr, &record);
    kvUIendException();
    return answer;
}

}  // namespace

bool KRUNAV__validate_journal_name(const ZEV::UString& file) {
    std::string dir, name;
    CFI_split_filespec(file.GetLocaleText().c_str(), &dir, &name);
    const char* context = "Reuse Library->Member Select->Journal Item";
    const std::string title = Text("journalNameErrorTitle", "Journal Record", context);
    bool ok = true;
    auto fail = [&](const char* ucmKey, const char* key, const char* text) {
        UCM_show_message(ucmKey, 0, title.c_str(), Text(key, text, context).c_str());
        ok = false;
    };
    if (name.find(' ') != std::string::npos)
        fail("journalNamespaceErrMsg", "journalErrMsgOne", "Journal name cannot contain a space character");
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0])))
        fail("journalFirstLetterErrMsg", "journalErrMsgTwo", "Journal name must begin with a letter in order to pass RUVO");
    if (name.size() > kMaxNameBytes)
        fail("journalNameLongErrMsg", "journalErrMsgThree", "Journal name cannot be longer than 90 characters");
    return ok;
}

void KRUNAV_RecordJournalScript(ZEV::ToolingUI::KRUNAVNode* node) {
    if (!node) return;
    const char* context = "Reuse library->Record Journal Script";
    UICompRecordJournalScript_data_s record{node->GetPathLabel(), ZEV::UString()};
    if (ShowRecordDialog(record) != -2) return;
    for (;;) {
        const std::string file = record.journalFile.GetLocaleText();
        if (KRUNAV__validate_journal_name(record.journalFile)) {
            if (CFI_ask_file_exist(file.c_str()) != 0) {
                UI_JOURNAL_start_recording(file.c_str());
                return;
            }
            const std::string title = Text("JournalRecord", "Journal Record", context);
            const int answer = UCM_show_message(
                "ConfirmFileExist", 1, title.c_str(),
                Text("FileExistMessage", "That journal already exists.\nDo you want to overwrite it?", context).c_str());
            if (answer == -2) {
                if (KRUNAV_is_write_access_permitted(file.c_str(), true)) {
                    UI_JOURNAL_start_recording(file.c_str());
                    return;
                }
                UCM_show_message("JournalReadOnly", 0, title.c_str(), Text("ReadOnly", "File is Read-Only.", context).c_str());
            }
        }
        // Back to the dialog, which keeps the user's last choice.
        if (ShowRecordDialog(record) != -2) return;
    }
}

void KRUNAV_StopJournalRecording() {
    UI_JOURNAL_stop_recording();
    JAM_set_journal_language(PMAN_ask_int("KV_journalLanguage"));
    auto* cache = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance();
    if (!cache) return;
    _cachedJournalFileData_s data = cache->GetCachedJournalFileData();
    const _cachedJournalFileData_s kept = data;
    data.fileName = ZEV::UString();
    cache->SetCachedJournalFileData(data);
    KRU_construct_journal_file_text(kept.fileName, kept.lines, kept.text);
}
