// Part security and export rules as the library asks them before it opens a part:
// encrypted part files and their passwords, the block on operations on display
// parts, the export transfer rule of objects, and the 2D-section application's
// say on opening a part now.
//
// Headless: which files are encrypted, their passwords and the blocks are set by
// tests. The password prompt is a dialog of the scriptable user (kvhost::user,
// key UI_PART_ENCRYPT_PROMPT_KEY): "ok" stands for the user typing the right
// password, anything else (or no answer) for a cancelled prompt. Passwords are
// never written to the log or the transcript.
#pragma once
#include <kvhost/core/om.hxx>
#include <string>
#include <vector>

inline constexpr char UI_PART_ENCRYPT_PROMPT_KEY[] = "UI_PART_ENCRYPT_get_file_password";

namespace SecurityManager {
// Whether the part file (or managed part name) is encrypted.
bool IsEncryptedPartFile(const char* name);
// Whether the password prompt may be shown to the user; off by default.
void SetUserPromptEnabled(bool on);
bool IsUserPromptEnabled();
// The rights password known for the part after its file password was given; empty
// when none was given (or it was cleared).
std::string GetRightsPassword(const char* name);
// Forgets the file password given for the part.
void ClearFilePassword(const char* name);
}  // namespace SecurityManager

// Asks the user for the file password of the encrypted part (only while the prompt
// is enabled; otherwise the prompt counts as cancelled). *status is -2 when the user
// confirmed the prompt, else -1.
void UI_PART_ENCRYPT_get_file_password(const char* name, int* status);
// The host's error box for a blocked operation on display parts (kind 4: defining
// reusable objects).
void UI_PART_ENCRYPT_display_operation_blocked_error(int kind);

namespace Part::SecurityUtils {
// Whether operations on display parts are blocked now.
bool CheckBlockStatusForDisplayParts();
}  // namespace Part::SecurityUtils

namespace Part::ExportUtils {
// The export transfer rule of the objects (7: they may be copied out of their
// part). The rule of objects of one part is the part's; 7 unless a test sets one.
int ExportAskXferRule(const std::vector<tag_t>& objects);
}  // namespace Part::ExportUtils

// Whether the 2D-section application lets a part be opened now (true unless a test says otherwise).
bool UI_2DSection_RL_is_safe_to_open_part();
// The same for one library file (null: any); the stand-in answers as for any.
bool UI_2DSection_RL_is_safe_to_open_part(const char* file);

namespace kvhost::partsecurity {
// The part file (or managed name) is encrypted; the rights password is what
// GetRightsPassword answers once its file password was given (empty: none).
void SetEncrypted(const std::string& name, const std::string& rightsPassword);
void SetDisplayPartsBlocked(bool blocked);
// The transfer rule of the objects of a part.
void SetTransferRule(tag_t part, int rule);
void SetSafeFor2DSection(bool safe);
// Blocked-operation errors shown (their kinds), in order.
std::vector<int> BlockedErrors();
void Reset();
}  // namespace kvhost::partsecurity
