// The work-in-progress dialog with Stop while the catalog client works: the client
// asks it whether the user pressed Stop. Scopes nest; only the outer one acts.
#pragma once

namespace ZEV::ToolingUI {

class CadenasAbort {
public:
    CadenasAbort();
    ~CadenasAbort();
    CadenasAbort(const CadenasAbort&) = delete;
    CadenasAbort& operator=(const CadenasAbort&) = delete;

private:
    bool m_owner = false;
    int m_savedLockLevel = 0;
    bool m_savedInterrupts = false;
    bool m_savedAvoidClear = false;
};

}  // namespace ZEV::ToolingUI
