/*
 * Hands out process-wide interface objects by name, in a journalled and an unjournalled set, and
 * carries out their calls on parts, undo marks and the work part. The journalled methods record a
 * text step before they do the work, so a failed call is listed too; the unjournalled session and
 * part methods pass straight through without one. JournalSteps reads the step list back. Reset
 * empties that list and puts the unjournalled session and its preference back to their start
 * values, but keeps the objects, so pointers handed out earlier stay valid.
 */
#include <kvhost/model/unjournalled.hxx>

#include <kvhost/model/journalled.hxx>
#include <kvhost/model/pdmimport.hxx>

#include <kvhost/model/assembly.hxx>
#include <kvhost/model/partload.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/model/physmat.hxx>
#include <kvhost/model/sketch.hxx>
#include <kvhost/ui/journal.hxx>

#include <cstring>

namespace kvhost::journalled::detail {
std::vector<std::string>& StepList() {
    static std::vector<std::string> steps;
    return steps;
}
}  // namespace kvhost::journalled::detail

namespace {
std::vector<std::string>& Steps() { return kvhost::journalled::detail::StepList(); }
}  // namespace

namespace ZEV::VQOpen {
// Turns the assembly's true into 0 for success and false into 1; the three integers have no
// effect.
int BasePart::Close(tag_t part, int, int, int) { return kvhost::assembly::Close(part) ? 0 : 1; }

bool Session::AskSketchActive() const { return SKET_ask_active_sketch() != NULL_TAG; }

int ToolingSession::UnloadPart(tag_t part, int first, int second) {
    // The record is looked up before Close, since its file name goes into the step and the journal
    // entry. For a tag with no loaded part the step carries the tag number, no journal entry is
    // made, and Close still decides the result.
    const kvhost::assembly::LoadedPart* p = kvhost::assembly::Find(part);
    Steps().push_back("ToolingSession.UnloadPart " + (p ? p->file : std::to_string(part)) + " " +
                      std::to_string(first) + " " + std::to_string(second));
    if (p)
        kvhost::journal::Record({"unload_part",
                                 {{"", p->file}, {"", static_cast<double>(first)}, {"", static_cast<double>(second)}}});
    return kvhost::assembly::Close(part) ? 0 : 1;
}
// Delegates to the overload below, so one step is recorded for each mark; 0 means failure.
UNDO_mark_id_t JournalledSession::SetUndoMark(int visibility, const char* name) {
    UNDO_mark_id_t mark = 0;
    return SetUndoMark(visibility, name, &mark) == 0 ? mark : 0;
}
int JournalledSession::SetUndoMark(int visibility, const char* name, UNDO_mark_id_t* mark) {
    kvhost::journalled::Step("Session.SetUndoMark", std::to_string(visibility) + " " + (name ? name : ""));
    UNDO_mark_id_t id = 0;
    const int rc = UNDO_KV_set_mark(visibility, name ? name : "", &id);
    // The caller's mark is written on failure too, as 0, so it never keeps a stale id. It may be
    // null.
    if (mark) *mark = rc == 0 ? id : 0;
    return rc;
}
UNDO_mark_id_t JournalledSession::AskNewestVisibleUndoMark() {
    kvhost::journalled::Step("Session.AskNewestVisibleUndoMark");
    return UNDO_KV_ask_newest_visible_mark();
}
int JournalledSession::UndoToMark(UNDO_mark_id_t mark) {
    kvhost::journalled::Step("Session.UndoToMark", std::to_string(mark));
    return UNDO_KV_undo_to_mark(mark);
}
int JournalledSession::DeleteUndoMark(UNDO_mark_id_t mark) {
    kvhost::journalled::Step("Session.DeleteUndoMark", std::to_string(mark));
    return UNDO_KV_delete_mark(mark);
}
PART_load_status_s* PartCollection::MakeWorkPart(tag_t component, int first, int second) {
    tag_t part = component;
    // The tag may belong to a component instance, whose part is then used; otherwise it is taken
    // as the part itself.
    if (auto* instance = ZEV::OM::TagToTypedPointer<kvhost::assembly::ComponentInstance>(component))
        part = instance->part;
    const kvhost::assembly::LoadedPart* p = kvhost::assembly::Find(part);
    Steps().push_back("PartCollection.MakeWorkPart " + (p ? p->file : std::to_string(component)) + " " +
                      std::to_string(first) + " " + std::to_string(second));
    // Allocated here and handed to the caller. An unknown part adds one file and one error to it
    // and leaves the work part as it was.
    auto* status = new PART_load_status_s;
    if (p)
        CONTEXT_set_work_part_quiet(part);
    else
        status->files.push_back(std::to_string(component)), status->errors.push_back("no such component");
    return status;
}
}  // namespace ZEV::VQOpen

namespace {
// One object for both the lookup and Reset, so a reset reaches the very session that callers hold.
ZEV::VQOpen::Session& TheSession() {
    static ZEV::VQOpen::Session session;
    return session;
}
ZEV::VQOpen::IntegerPreference& SessionVisualization() {
    static ZEV::VQOpen::IntegerPreference preference;
    return preference;
}
}  // namespace

UNDO_mark_id_t ZEV::VQOpen::Session::AskNewestUndoMark() const { return UNDO_KV_ask_newest_mark(); }
int ZEV::VQOpen::Session::RenameUndoMark(UNDO_mark_id_t mark, const char* name) { return UNDO_KV_rename_mark(mark, name); }

// Names are matched exactly; null or an unknown name gives nullptr. The objects are statics, so
// repeated lookups return the same address and callers must not delete it.
ZEV::VQOpen::IUnjournalled* JA_ask_unjournalled_interface(const char* name) {
    static ZEV::VQOpen::BasePart basePart;
    if (!name) return nullptr;
    if (std::strcmp(name, "VQOpen.BasePart") == 0) return &basePart;
    if (std::strcmp(name, "VQOpen.Session") == 0) return &TheSession();
    if (std::strcmp(name, "VQOpen.Preferences.SessionVisualizationVisual") == 0) return &SessionVisualization();
    static ZEV::VQOpen::PhysicalMaterialCollection materials;
    if (std::strcmp(name, "VQOpen.PhysicalMaterialCollection") == 0) return &materials;
    static ZEV::VQOpen::PDM::PdmSession pdmSession;
    if (std::strcmp(name, "VQOpen.PDM.PdmSession") == 0) return &pdmSession;
    return nullptr;
}

// Two of these names are known to the unjournalled lookup as well, but each function answers with
// its own object. For the session, the lookup a caller chose decides whether its undo calls leave
// steps.
ZEV::VQOpen::IJournalled* JA_ask_journalled_interface(const char* name) {
    static ZEV::VQOpen::ToolingSession toolingSession;
    static ZEV::VQOpen::JournalledSession session;
    if (name && std::strcmp(name, "VQOpen.Tooling.ToolingSession") == 0) return &toolingSession;
    if (name && std::strcmp(name, "VQOpen.Session") == 0) return &session;
    static ZEV::VQOpen::PartCollection parts;
    if (name && std::strcmp(name, "VQOpen.PartCollection") == 0) return &parts;
    static ZEV::VQOpen::JournalledPhysicalMaterialCollection materials;
    if (name && std::strcmp(name, "VQOpen.PhysicalMaterialCollection") == 0) return &materials;
    return nullptr;
}

void kvhost::unjournalled::Reset() {
    SessionVisualization().Set(0);
    TheSession().SetStateFlag(false);
    TheSession().SetDefineAllowed(false);
    Steps().clear();
}

// Returns a copy, so a later Reset does not empty what the caller holds.
std::vector<std::string> kvhost::unjournalled::JournalSteps() { return Steps(); }
