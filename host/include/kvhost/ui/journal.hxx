// The host's journal recording as the library starts and ends it: recording into
// a file, the language journals are recorded in, and writing the recorded script.
// JAM_get_journal_state (kvhost/ui/working.hxx) tells whether a recording runs.
//
// Headless nothing is recorded from the user's work: starting sets the cached
// journal-file data (kvhost/reuse/krucore.hxx) to the file with a first line naming
// it, which ending the recording writes.
#pragma once
#include <kvhost/core/ustring.hxx>
#include <string>
#include <vector>

// Starts recording into the file; 0 when started, 1 while a recording runs or
// for an empty file name.
int UI_JOURNAL_start_recording(const char* file);
// Ends the recording (nothing when none runs).
void UI_JOURNAL_stop_recording();
// The language the host records journals in.
void JAM_set_journal_language(int language);
int JAM_ask_journal_language();
// Writes the recorded script: the lines, one a line, then the text. False (logged)
// when the file cannot be written or the name is empty.
bool KRU_construct_journal_file_text(const ZEV::UString& file, const std::vector<ZEV::UString>& lines,
                                     const ZEV::UString& text);

// The record-journal dialog "ZEV::ToolingUI::UICompRecordJournalScript", started by
// class name with UIFW_create_command(name, owner, &record): the user picks the
// script file for the location. Headless it is answered through kvhost::user under
// its class name: the answer is the file (a name alone lies in the location); the
// command then answers -2 with the file in journalFile. "cancel" or no answer: -1.
inline constexpr char UICOMP_RECORD_JOURNAL_CLASS[] = "ZEV::ToolingUI::UICompRecordJournalScript";
struct UICompRecordJournalScript_data_s {
    ZEV::UString location;      // in
    ZEV::UString journalFile;   // in and out
};

namespace kvhost::journal {
// The files recordings were started into, in order.
std::vector<std::string> Recordings();
void Reset();
}  // namespace kvhost::journal
