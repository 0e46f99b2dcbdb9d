// Journal commands: record a journal script into a library folder as the user does
// from the folder's menu (the record dialog answered with the script's name), and
// stop the recording, which writes the script.
#include "shell.hxx"

#include <kvhost/core/user.hxx>
#include <kvhost/ui/journal.hxx>
#include <kvhost/ui/working.hxx>

#include <ostream>
#include <string>

namespace kvshell {

namespace {

constexpr int kRecordJournal = 56365;
constexpr int kStopJournal = 56366;

// The folder node the running recording was started from: Stop is offered there.
std::string& RecordingNode() {
    static std::string path;
    return path;
}

bool Recording() { return JAM_get_journal_state() == JAM_JOURNAL_RECORDING; }

}  // namespace

void AddJournalCommands(Shell& sh) {
    sh.Add("journal record", "journal record PATH NAME",
           "start recording the journal script NAME (with its extension: .py, .cs or .vb) into the library folder "
           "at PATH, as Record Journal does (prints 'recording FILE')",
           [](Shell& s, const Args& a) {
               if (a.size() != 2 || a[0].empty() || a[1].empty())
                   throw CommandError("usage: journal record PATH NAME");
               if (Recording()) throw CommandError("a journal is being recorded already ('journal stop' ends it)");
               const std::size_t before = kvhost::journal::Recordings().size();
               kvhost::user::QueueAnswer(UICOMP_RECORD_JOURNAL_CLASS, a[1]);
               try {
                   RunNodeCommand(s, a[0], kRecordJournal);
               } catch (...) {
                   kvhost::user::DropAnswers(UICOMP_RECORD_JOURNAL_CLASS);
                   throw;
               }
               const std::vector<std::string> recordings = kvhost::journal::Recordings();
               if (!Recording() || recordings.size() == before)
                   throw CommandError("no journal is recorded into '" + a[0] + "' (see the notices above)");
               RecordingNode() = a[0];
               s.Out() << "recording " << recordings.back() << '\n';
           });
    sh.Add("journal stop", "journal stop",
           "stop the journal recording from the folder it records into, which writes the script (prints 'recorded "
           "FILE')",
           [](Shell& s, const Args& a) {
               if (!a.empty()) throw CommandError("usage: journal stop");
               if (!Recording() || RecordingNode().empty()) throw CommandError("no journal is being recorded");
               const std::string file = kvhost::journal::Recordings().back();
               RunNodeCommand(s, RecordingNode(), kStopJournal);
               RecordingNode().clear();
               s.Out() << "recorded " << file << '\n';
           });
}

}  // namespace kvshell
