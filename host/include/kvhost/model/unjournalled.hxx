// Host interfaces reached by name outside the journal: calls through them are
// not recorded as steps of the user's journal.
#pragma once
#include <kvhost/core/om.hxx>

#include <string>
#include <vector>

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
    // Whether a sketch is being edited (the sketcher's active sketch).
    bool AskSketchActive() const;
    // The session's second state: whether reusable objects may be defined although a
    // sketch is edited or the application restricts it (false unless set).
    bool AskDefineAllowed() const { return m_defineAllowed; }
    void SetDefineAllowed(bool on) { m_defineAllowed = on; }
    // The newest undo mark (0 without marks) and renaming one (0 when renamed):
    // commands name the mark a dialog set for them.
    virtual UNDO_mark_id_t AskNewestUndoMark() const;
    virtual int RenameUndoMark(UNDO_mark_id_t mark, const char* name);

private:
    bool m_state = false;
    bool m_defineAllowed = false;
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
// SessionVisualizationVisual", "VQOpen.PhysicalMaterialCollection"); null for an unknown name. The interfaces live for
// the whole process.
ZEV::VQOpen::IUnjournalled* JA_ask_unjournalled_interface(const char* name);

// ---- journalled interfaces: each call through them is a step of the user's journal

namespace ZEV::VQOpen {
class IJournalled {
public:
    virtual ~IJournalled() = default;
};

// "VQOpen.Tooling.ToolingSession": the tooling applications' session.
class ToolingSession : public IJournalled {
public:
    // Its seventh operation: unloads a part; 0 when unloaded, 1 for a tag that is
    // no loaded part. The flags are the host's unload options.
    virtual int UnloadPart(tag_t part, int first, int second);
};

// "VQOpen.Session" reached through the journal: undo marks set for the user's
// commands ("Session.SetUndoMark VISIBILITY NAME").
class JournalledSession : public IJournalled {
public:
    // Sets an undo mark (UNDO_KV_set_mark) and answers its id; 0 when none was set.
    virtual UNDO_mark_id_t SetUndoMark(int visibility, const char* name);
    // The same with the host's error code (0: set) and the mark in *mark.
    virtual int SetUndoMark(int visibility, const char* name, UNDO_mark_id_t* mark);
    // The newest mark a user sees (visibility other than 0); 0 without one.
    virtual UNDO_mark_id_t AskNewestVisibleUndoMark();
    // Undoes everything after the mark (the mark stays) and deletes a mark; 0 on success.
    virtual int UndoToMark(UNDO_mark_id_t mark);
    virtual int DeleteUndoMark(UNDO_mark_id_t mark);
};
}  // namespace ZEV::VQOpen

struct PART_load_status_s;
namespace ZEV::VQOpen {
// "VQOpen.PartCollection": the session's parts.
class PartCollection : public IJournalled {
public:
    // Makes the part of a component (or a part) the work part; answers the load
    // status of what it had to load, which the caller frees (null: nothing to report).
    virtual PART_load_status_s* MakeWorkPart(tag_t component, int first, int second);
};
}  // namespace ZEV::VQOpen

// The journalled interface of that name ("VQOpen.Tooling.ToolingSession",
// "VQOpen.Session", "VQOpen.PartCollection", "VQOpen.PhysicalMaterialCollection");
// null for an unknown name.
ZEV::VQOpen::IJournalled* JA_ask_journalled_interface(const char* name);

namespace kvhost::unjournalled {
// Puts every preference, the session's state flag and the journal steps back to
// their start values (test teardown).
void Reset();
// The journal steps made through journalled interfaces ("ToolingSession.UnloadPart FILE 0 1").
std::vector<std::string> JournalSteps();
}  // namespace kvhost::unjournalled
