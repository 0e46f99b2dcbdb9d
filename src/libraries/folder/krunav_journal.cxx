/*
 * Records, replays and deletes journal files for the library. Recording repeats its dialog until a
 * usable file is chosen or the user cancels, and stopping it writes the cached journal text out
 * under the cached name. Both replay functions run inside a guard object that saves the host's
 * replay language and executing journal, and restores them before the error is judged. One mapping
 * from file type to language decides both what may be recorded and what can be replayed.
 */
#include "libraries/folder/krunav_journal.hxx"

#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_utils.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/ui/journal.hxx>
#include <kvhost/ui/working.hxx>

#include <exception>
#include <string>

namespace {

constexpr const char* kSource = "tessalor_func";
constexpr const char* kItemSource = "ToolingUI_MemberViewJaItem";
constexpr const char* kItemContext = "Reuse Library->Member Select->Journal Item";
constexpr std::size_t kMaxNameBytes = 94;
// The answer that means "go ahead", for the record dialog and for the question boxes alike; any
// other value counts as a refusal.
constexpr int kConfirmed = -2;

std::string Text(const char* key, const char* text, const char* context) {
    return ZEV::System::L10N::Localize(kSource, key, text, context).str();
}

std::string ItemText(const char* key, const char* text) {
    return ZEV::System::L10N::Localize(kItemSource, key, text, kItemContext).str();
}

// The record is passed by reference and outlives the call, so a repeated dialog starts from the
// previous choice.
int ShowRecordDialog(UICompRecordJournalScript_data_s& record) {
    kvUIbeginException();
    const int answer = UIFW_create_command(UICOMP_RECORD_JOURNAL_CLASS, nullptr, &record);
    kvUIendException();
    return answer;
}

// Needs both a recognised file type and a replay language for it.
bool IsScript(const std::string& file) {
    int type = CFI_TYPE_UNKNOWN;
    return CFI_get_file_type(file.c_str(), &type) == 0 && KRUNAV_journal_replay_language(type) >= 0;
}

// A failure is only logged. The caller gets no result and ends its dialog loop either way.
void StartRecording(const std::string& file) {
    if (UI_JOURNAL_start_recording(file.c_str()) != 0)
        ERROR_lprintf("Reuse Library: the journal could not be recorded into %s\n", file.c_str());
}

// What a replay changes of the host, put back and closed on every way out, an
// exception of any kind included.
class Replay {
public:
    // The old language and journal are read while the guard is built, before a replay function
    // sets its own.
    Replay(bool notify) : m_notify(notify), m_language(JAM_get_replay_language()), m_journal(JAM_get_executing_journal()) {
        if (m_notify) UI_JAM_dispatch_start_replay_cb();
    }
    // Runs on early returns and on exceptions that the replay functions do not catch. The end
    // callback comes last, when the host's state is already back.
    ~Replay() {
        Restore();
        JAM_execute_error_info_free(&info);
        SM_free(text);
        if (m_notify) UI_JAM_dispatch_end_replay_cb();
    }
    // A copy would free the same text and error info a second time.
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    // May run more than once, because the saved values never change: the replay functions call it
    // before Evaluate, and the destructor calls it again.
    void Restore() {
        JAM_set_replay_language(m_language);
        JAM_set_executing_journal(m_journal.c_str());
    }
    // Step 9 of a replay: the error is logged, and unless its code is only for the
    // log it fails the replay and is shown.
    int Evaluate(int result) {
        // Without an error the result of the earlier steps passes through, so a failed read
        // remains a failure.
        if (info.code == JAM_ERROR_NONE) return result;
        JAM_print_error_info(&info, false);
        if (info.code == JAM_ERROR_LOG_ONLY) return result;
        UI_JAM_display_journal_error(&info);
        return -1;
    }

    // Filled by the execution and released by the destructor, so Evaluate must run while the guard
    // is alive.
    JAM_execute_error_info_s info{};
    char* text = nullptr;

private:
    bool m_notify;
    int m_language;
    std::string m_journal;
};

// Guarantees at least one argument: an empty list becomes one empty string, and other lists pass
// unchanged.
std::vector<ZEV::UString> WithOneArgument(const std::vector<ZEV::UString>& arguments) {
    std::vector<ZEV::UString> args = arguments;
    if (args.empty()) args.emplace_back();
    return args;
}

}  // namespace

// Checks only the file name, not its directory. The checks do not stop at the first failure, so a
// name with a space and a leading digit brings up two messages.
bool KRUNAV__validate_journal_name(const ZEV::UString& file) {
    std::string dir, name;
    CFI_split_filespec(file.GetLocaleText().c_str(), &dir, &name);
    const char* context = kItemContext;
    const std::string title = Text("journalNameErrorTitle", "Journal Record", context);
    bool ok = true;
    auto fail = [&](const char* ucmKey, const char* key, const char* text) {
        UCM_show_message(ucmKey, 0, title.c_str(), Text(key, text, context).c_str());
        ok = false;
    };
    if (name.find(' ') != std::string::npos)
        fail("journalNamespaceErrMsg", "journalErrMsgOne", "Journal name cannot contain a space character");
    if (!TEXT_isalpha(name.c_str()))
        fail("journalFirstLetterErrMsg", "journalErrMsgTwo", "Journal name must begin with a letter in order to pass RUVO");
    if (name.size() > kMaxNameBytes)
        fail("journalNameLongErrMsg", "journalErrMsgThree", "Journal name cannot be longer than 90 characters");
    return ok;
}

// A file is accepted when its name is valid, its type is a script type, and it is either new or
// may be overwritten. Whatever fails leads back to the dialog; only a cancelled dialog or a
// started recording ends the loop.
void KRUNAV_RecordJournalScript(ZEV::ToolingUI::KRUNAVNode* node) {
    if (!node) return;
    const char* context = "Reuse library->Record Journal Script";
    UICompRecordJournalScript_data_s record{node->GetPathLabel(), ZEV::UString()};
    if (ShowRecordDialog(record) != kConfirmed) return;
    const std::string title = Text("JournalRecord", "Journal Record", context);
    for (;;) {
        const std::string file = record.journalFile.GetLocaleText();
        if (KRUNAV__validate_journal_name(record.journalFile)) {
            if (!IsScript(file)) {
                // A recording replaces the file whole: never a part or any other file.
                UCM_show_message("journalTypeErrMsg", 0, title.c_str(),
                                 Text("journalErrMsgType", "A journal must be a .py, .cs or .vb file", context).c_str());
            } else if (CFI_ask_file_exist(file.c_str()) != 0) {
                StartRecording(file);
                return;
            } else if (UCM_show_message("ConfirmFileExist", 1, title.c_str(),
                                        Text("FileExistMessage",
                                             "That journal already exists.\nDo you want to overwrite it?", context)
                                            .c_str()) == kConfirmed) {
                // Asked only for an existing file, and after the user has agreed to overwrite it.
                if (KRUNAV_is_write_access_permitted(file.c_str(), true)) {
                    StartRecording(file);
                    return;
                }
                UCM_show_message("JournalReadOnly", 0, title.c_str(), Text("ReadOnly", "File is Read-Only.", context).c_str());
            }
        }
        // Back to the dialog, which keeps the user's last choice.
        if (ShowRecordDialog(record) != kConfirmed) return;
    }
}

void KRUNAV_StopJournalRecording() {
    UI_JOURNAL_stop_recording();
    JAM_set_journal_language(PMAN_ask_int("KV_journalLanguage"));
    auto* cache = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance();
    if (!cache) return;
    // A second copy keeps the file name, because the name is emptied in the cache before the text
    // is built. The lines and the text stay in the cache.
    _cachedJournalFileData_s data = cache->GetCachedJournalFileData();
    const _cachedJournalFileData_s kept = data;
    data.fileName = ZEV::UString();
    cache->SetCachedJournalFileData(data);
    KRU_construct_journal_file_text(kept.fileName, kept.lines, kept.text);
}

// Gives -1 for a type that cannot be replayed. Callers test the sign, so a new language needs a
// non-negative constant, and adding a type here also allows recordings to overwrite such files.
int KRUNAV_journal_replay_language(int fileType) {
    switch (fileType) {
    case CFI_TYPE_JOURNAL_PY: return JAM_LANGUAGE_PYTHON;
    case CFI_TYPE_JOURNAL_CS: return JAM_LANGUAGE_CSHARP;
    case CFI_TYPE_JOURNAL_VB: return JAM_LANGUAGE_VISUAL_BASIC;
    default: return -1;
    }
}

// Replays a journal file and returns 0 on success. The guard is created before the file is
// checked, so the start and end callbacks also run for a file that is refused with -1.
int ToolingUI_ExecuteJACode(const char* file, const std::vector<ZEV::UString>& arguments) {
    const std::vector<ZEV::UString> args = WithOneArgument(arguments);
    Replay replay(true);
    int type = CFI_TYPE_UNKNOWN;
    // A null file or an unknown type gives -1 here, before any host setting is changed.
    const int language = file && CFI_get_file_type(file, &type) == 0 ? KRUNAV_journal_replay_language(type) : -1;
    if (language < 0) return -1;
    JAM_set_replay_language(language);
    JAM_set_executing_journal(file);
    int result = -1;
    try {
        // A failed read skips the execution and its code is returned. The execution itself reports
        // through replay.info, which Evaluate turns into the result.
        result = JAM_read_file_as_string(file, &replay.text);
        if (result == 0) JAM_execute_with_args(replay.text, args, 0, false, &replay.info);
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, kSource, __LINE__).Report();
        result = -1;
    }
    // Put back before Evaluate, so that an error is shown with the host's own language and journal
    // in place.
    replay.Restore();
    return replay.Evaluate(result);
}

// Replays a text already in memory: no callbacks, no executing journal set, and the caller's
// language used as given.
int ToolingUI_ExecuteJACodeScript(const ZEV::UString& text, int language, const std::vector<ZEV::UString>& arguments) {
    const std::vector<ZEV::UString> args = WithOneArgument(arguments);
    Replay replay(false);
    JAM_set_replay_language(language);
    // Starts at 0 because there is no file to read; only an exception or an evaluated error makes
    // it -1.
    int result = 0;
    try {
        JAM_execute_with_args(text.c_str(), args, 0, false, &replay.info);
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, kSource, __LINE__).Report();
        result = -1;
    }
    replay.Restore();
    return replay.Evaluate(result);
}

// Asks first, then checks write access, and passes the remaining items to the view. The list is
// taken by value, because it is filtered here.
void KRUNAV__delete_journal_items(std::vector<ZEV::ToolingUI::MemberViewItem*> items,
                                  ZEV::ToolingUI::MemberViewApp* view) {
    using ZEV::ToolingUI::MemberViewItem;
    // Stale pointers must go before the first use, since the questions below already read the
    // items' paths.
    std::erase_if(items, [](MemberViewItem* item) { return !item || !ZEV::OM::OM_valid_pointer(item); });
    if (items.empty()) return;
    const std::string title = ItemText("Delete Ja Items", "Confirm Journal File Delete");
    auto fileName = [](MemberViewItem* item) {
        std::string dir, name;
        CFI_split_filespec(item->GetPathId().GetLocaleText().c_str(), &dir, &name);
        return name;
    };
    std::vector<MemberViewItem*> doomed;
    // One question covers the whole selection, while access is checked item by item: of three
    // items with one not writable, that one gets a message and the other two are deleted.
    if (items.size() > 1) {
        if (UCM_show_message("JaDeleteItems", 1, title.c_str(),
                             ItemText("DeleteJaItems", "Do you want to delete these items?").c_str()) != kConfirmed)
            return;
        const std::string noAccess = ItemText("NoAccessJournal", "No access to item '%s'.");
        for (MemberViewItem* item : items) {
            if (KRUNAV_is_write_access_permitted(item->GetPathId().GetLocaleText().c_str(), item->IsRootNativeItem()))
                doomed.push_back(item);
            else
                UCM_show_message("JaDeleteItem", 0, title.c_str(), KRUNAV__fill_in(noAccess, {fileName(item)}).c_str());
        }
    } else {
        MemberViewItem* item = items.front();
        const std::string question = ItemText("DeleteJaItem", "Do you want to delete '%s'?");
        // A single item is named in the question, and refusing it ends the function before access
        // is checked.
        if (UCM_show_message("JaDeleteItems", 1, title.c_str(), KRUNAV__fill_in(question, {fileName(item)}).c_str()) !=
            kConfirmed)
            return;
        if (KRUNAV_is_write_access_permitted(item->GetPathId().GetLocaleText().c_str(), true)) {
            doomed.push_back(item);
        } else {
            const std::string noAccess = ItemText("JournalNoAccess", "No access to item '%s'.");
            UCM_show_message("JaDeleteItem", 0, title.c_str(), KRUNAV__fill_in(noAccess, {fileName(item)}).c_str());
        }
    }
    // The deletion itself is the view's work; without a valid view nothing is removed.
    if (!doomed.empty() && view && ZEV::OM::OM_valid_pointer(view)) view->DeleteItems(doomed);
}
