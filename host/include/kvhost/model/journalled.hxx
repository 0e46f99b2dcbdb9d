// The registry of journalled automation interfaces (looked up by name, each call a
// step of the user's journal), the generic builder and update interfaces, and the
// test switches that make a named step throw.
//
// A host service publishes its interfaces with RegisterJournalledInterface; the
// built-in ones of kvhost/model/unjournalled.hxx ("VQOpen.Session", ...) answer
// without it. Every step goes through kvhost::journalled::Step, which records it
// ("Interface.Operation ARGS") and throws std::runtime_error when a test armed the
// step's name: the caller's error path (undo to its mark) is then really run.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/model/unjournalled.hxx>

#include <functional>
#include <string>
#include <vector>

namespace ZEV::VQOpen {

// A builder the host handed out: committing makes (or changes) its object.
class BuilderObject {
public:
    virtual ~BuilderObject() = default;
    // Makes the change; answers the committed object's tag (0 when none was made).
    virtual tag_t Commit() = 0;
    // The interface name the builder's own steps are recorded under.
    virtual const char* StepName() const = 0;
};

// "VQOpen.Builder": commit and destroy any builder.
class Builder : public IJournalled {
public:
    virtual tag_t Commit(BuilderObject* builder);
    // Frees the builder (null does nothing).
    virtual void Destroy(BuilderObject* builder);
};

// "VQOpen.Update": objects deleted together, then brought up to date.
class Update : public IJournalled {
public:
    // Adds the objects to the delete list; 0 when every tag was added.
    virtual int AddObjectsToDeleteList(int count, const tag_t* objects);
    // Deletes the listed objects (through the delete handlers) and empties the
    // list; the mark names the undo step the update belongs to. 0 on success.
    virtual int DoUpdate(UNDO_mark_id_t mark);
};

}  // namespace ZEV::VQOpen

namespace JAM {
class ClassInitializer {
public:
    // The journalled interface of that name: one registered below, else a built-in
    // one (JA_ask_journalled_interface); null for an unknown name.
    static ZEV::VQOpen::IJournalled* GetJournalledInterface(const char* name);
    // Publishes (null: withdraws) an interface under that name; not owned. A host
    // service publishes its own at load time (a static registration).
    static void RegisterJournalledInterface(const std::string& name, ZEV::VQOpen::IJournalled* interface);
};
}  // namespace JAM

namespace kvhost::journalled {
// Records one step ("Name ARGS", or "Name" without arguments) and throws
// std::runtime_error("journalled step failed: Name") when Name is armed.
void Step(const std::string& name, const std::string& args = "");
// Arms a step name: its call number skip+1 from now throws (once).
void ThrowAt(const std::string& name, int skip = 0);
// The steps made through journalled interfaces, oldest first (the same list as
// kvhost::unjournalled::JournalSteps).
std::vector<std::string> Steps();
// "VQOpen.Update" deletes an object through the first handler answering true;
// host services add theirs once, and they stay for the process.
using DeleteHandler = std::function<bool(tag_t)>;
void AddDeleteHandler(DeleteHandler handler);
// Drops the armed switches, the interfaces registered since the process loaded
// (those host services published at load time stay) and the delete list (test
// teardown).
void Reset();
}  // namespace kvhost::journalled
