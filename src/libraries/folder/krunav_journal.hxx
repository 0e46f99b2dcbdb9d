// Recording a journal script into a library folder, and the end of a recording.
#pragma once
#include <kvhost/core/ustring.hxx>

namespace ZEV::ToolingUI {
class KRUNAVNode;
}

// Asks for the script file in the node's folder and starts recording into it: a
// name the checks reject, an existing file the user will not overwrite, or one that
// is read-only brings the dialog back with the last choice; cancelling ends it.
void KRUNAV_RecordJournalScript(ZEV::ToolingUI::KRUNAVNode* node);
// Ends the recording, gives the host back the user's journal language and writes
// the recorded script's text into its file (once).
void KRUNAV_StopJournalRecording();
// The three checks of a script's file name (with its extension): no space, a letter
// first, at most 94 bytes. Each failed check tells the user; true when all pass.
bool KRUNAV__validate_journal_name(const ZEV::UString& file);
