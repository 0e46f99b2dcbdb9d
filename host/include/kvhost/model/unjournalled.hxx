// Host interfaces reached by name outside the journal: calls through them are
// not recorded as steps of the user's journal.
#pragma once
#include <kvhost/core/om.hxx>

namespace ZEV::VQOpen {

class IUnjournalled {
public:
    virtual ~IUnjournalled() = default;
};

// "VQOpen.BasePart": operations on loaded parts.
class BasePart : public IUnjournalled {
public:
    // Closes a loaded part; 0 when closed, 1 for a tag that is no loaded part.
    // wholeTree, closeModified and responses are the host's close options; the
    // stand-in keeps no modified state or component trees apart, so it closes just
    // the part whatever they say.
    virtual int Close(tag_t part, int wholeTree, int closeModified, int responses);
};

// "VQOpen.Session": the session's state flag, set while the session takes no
// library commands (a sketch is being edited, a task environment runs).
class Session : public IUnjournalled {
public:
    bool AskStateFlag() const { return m_state; }
    void SetStateFlag(bool on) { m_state = on; }

private:
    bool m_state = false;
};

// "VQOpen.Preferences.<name>": one session preference with an integer value.
class IntegerPreference : public IUnjournalled {
public:
    int Ask() const { return m_value; }
    void Set(int value) { m_value = value; }

private:
    int m_value = 0;
};

}  // namespace ZEV::VQOpen

// The interface of that name ("VQOpen.BasePart", "VQOpen.Session", "VQOpen.Preferences.
// SessionVisualizationVisual"); null for an unknown name. The interfaces live for
// the whole process.
ZEV::VQOpen::IUnjournalled* JA_ask_unjournalled_interface(const char* name);

namespace kvhost::unjournalled {
// Puts every preference and the session's state flag back to their start values (test teardown).
void Reset();
}  // namespace kvhost::unjournalled
