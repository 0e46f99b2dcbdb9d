// Part services around placing and saving library parts: saving with the save
// failures the host reports, closing, the root and work parts set quietly and a
// scoped guard that puts them back, the development-use warning of parts, the
// open-part check of a path and the display regeneration of the tooling
// applications.
#pragma once
#include <kvhost/core/om.hxx>

#include <string>
#include <vector>

// What a save could not do: one entry per part that was not saved.
struct PART_save_failures_s {
    int count = 0;
    tag_t* parts = nullptr;    // SM_alloc'd
    int* codes = nullptr;      // SM_alloc'd, the host's error code of each
};
// Saves the part to its file (option is the host's, 50 or 18; the stand-in saves the
// part itself). 0 when saved; otherwise the part is in *failures (filled even then
// when failures is given) and its file is as it was.
int PART_save(tag_t part, PART_save_failures_s* failures, int option);
// Tells the user of each failed save (one notice per part).
void PART_process_save_failures(const PART_save_failures_s* failures);
void PART_free_save_failures(PART_save_failures_s* failures);
// Closes a loaded part (whole tree and close-modified flags are the host's); 0 when closed.
int base_Part_Close(tag_t part, int wholeTree, int closeModified);

// The displayed (root) part; 0 without one.
tag_t CONTEXT_ask_root_part();
// Set the root and work part without telling the context listeners.
void CONTEXT_set_root_part_quiet(tag_t part);
void CONTEXT_set_work_part_quiet(tag_t part);
// Remembers the root and work part and puts them back (quietly) when it goes.
class CoreContextStateSaver {
public:
    CoreContextStateSaver();
    ~CoreContextStateSaver();
    CoreContextStateSaver(const CoreContextStateSaver&) = delete;
    CoreContextStateSaver& operator=(const CoreContextStateSaver&) = delete;

private:
    tag_t m_root, m_work;
};

// Whether the session keeps a visualisation file with saved parts (off unless switched on).
bool ASSY_ask_save_productvision();
// Regenerates the display of the tooling applications (counted).
void TOOLING_regenerate_display();

// The development-use warning of a part: shown once for parts marked for
// development use (none are unless a test marks them).
bool KRU_has_dev_use_warning_been_shown(tag_t part);
void KRU_part_set_dev_use_warning_shown(tag_t part, bool shown);

// Whether a part may be opened now; path null asks in general (true unless a test
// says otherwise, or the path is refused by a test).
bool UI_PAL_is_safe_to_open_part(const char* path);

namespace kvhost::partops {
void SetSaveProductVision(bool on);
int Regenerations();
void SetDevUseWarningShown(tag_t part, bool shown);
// The next PART_save fails with the code (its file stays as it was).
void FailNextSave(int code);
void RefuseToOpen(const std::string& path);
void Reset();
}  // namespace kvhost::partops
