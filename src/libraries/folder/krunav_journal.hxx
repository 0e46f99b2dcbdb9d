// Journal scripts: recording one into a library folder, the end of a recording,
// replaying a script file or script text, and the confirmed delete of journal items.
#pragma once
#include <kvhost/core/ustring.hxx>

#include <vector>

namespace ZEV::ToolingUI {
class KRUNAVNode;
class MemberViewApp;
class MemberViewItem;
}  // namespace ZEV::ToolingUI

// Asks for the script file in the node's folder and starts recording into it: a
// name the checks reject, a file that is no script (.py, .cs, .vb), an existing
// file the user will not overwrite, or one that is read-only brings the dialog back
// with the last choice; cancelling ends it.
void KRUNAV_RecordJournalScript(ZEV::ToolingUI::KRUNAVNode* node);
// Ends the recording, gives the host back the user's journal language and writes
// the recorded script's text into its file (once).
void KRUNAV_StopJournalRecording();
// The three checks of a script's file name (with its extension): no space, a letter
// first, at most 94 bytes. Each failed check tells the user; true when all pass.
bool KRUNAV__validate_journal_name(const ZEV::UString& file);

// The host's replay language of a script's host file type (287 Python 4, 231 C# 3,
// 200 Visual Basic 0); -1 for any other type.
int KRUNAV_journal_replay_language(int fileType);

// Replays the script file with the arguments (one empty argument when there are
// none): 0 on success, -1 for a file that is no script or a failed replay, the read
// status for a file that cannot be read. The host's replay language and executing
// journal are put back and the start and end notifications sent as a pair, on every
// way out.
int ToolingUI_ExecuteJACode(const char* file, const std::vector<ZEV::UString>& arguments);
// Replays script text in the language, without notifications and without an
// executing journal: 0 on success, -1 on failure.
int ToolingUI_ExecuteJACodeScript(const ZEV::UString& text, int language, const std::vector<ZEV::UString>& arguments);

// Asks, then deletes through the member view those of the journal items the user
// may write (each other one tells the user).
void KRUNAV__delete_journal_items(std::vector<ZEV::ToolingUI::MemberViewItem*> items,
                                  ZEV::ToolingUI::MemberViewApp* view);
