// The work-in-progress dialog of long library operations: while an instance lives
// the host's working dialog with a Stop button is open and the host's abort
// service asks it. Scopes nest: only the outermost one opens and closes the
// dialog. Long loops poll KRUNAVAbort::GetInstance()->GetStopResponse().
#pragma once

namespace ZEV::ToolingUI {

class KRUNAVAbort {
public:
    // Opens the dialog unless one is open already (the instance is then inert).
    KRUNAVAbort();
    // Closes the dialog and restores the host's abort settings when this instance opened it.
    ~KRUNAVAbort();
    // A copy would close the dialog a second time.
    KRUNAVAbort(const KRUNAVAbort&) = delete;
    // Copies the saved host settings; the dialog stays with the instance that opened it.
    KRUNAVAbort& operator=(const KRUNAVAbort& other);

    // 1 once the user pressed Stop in the open dialog (it stays 1 until the dialog
    // closes), 0 otherwise; without a dialog the host is not asked.
    int GetStopResponse();
    // The process-wide instance to poll; making it opens nothing.
    static KRUNAVAbort* GetInstance();

private:
    struct Inert {};
    explicit KRUNAVAbort(Inert) {}

    int m_savedLockLevel = 0;
    bool m_savedInterrupts = false;
    bool m_savedAvoidClearFlag = false;
    bool m_ownsDialog = false;
};

}  // namespace ZEV::ToolingUI
