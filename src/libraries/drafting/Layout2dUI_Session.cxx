/*
 * Looks up the host's journalled interfaces by name on each call and keeps none of them. A missing
 * interface is logged and becomes a failed Mark, a skipped undo or delete, or kNotFound. The Mark
 * that SetMark returns is passed back to UndoToMark or DeleteMark, which do nothing unless its ok
 * is set.
 */
#include "libraries/drafting/Layout2dUI_Session.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/model/journalled.hxx>
#include <kvhost/model/layout2d.hxx>

#include <exception>

namespace ZEV::Layout2dUI::Session {

namespace {
ZEV::VQOpen::JournalledSession* Journal() {
    auto* session = dynamic_cast<ZEV::VQOpen::JournalledSession*>(
        JAM::ClassInitializer::GetJournalledInterface("VQOpen.Session"));
    if (!session) ERROR_lprintf("2D components: the host has no journalled \"VQOpen.Session\"\n");
    return session;
}
}  // namespace

// A mark counts as set only when the host returns 0 and a nonzero id. A std::exception is logged
// and leaves ok false, so the caller has only ok to test.
Mark SetMark(int visibility, const ZEV::UString& name) {
    Mark mark;
    try {
        if (ZEV::VQOpen::JournalledSession* session = Journal())
            mark.ok = session->SetUndoMark(visibility, name.c_str(), &mark.id) == 0 && mark.id != 0;
    } catch (const std::exception& e) {
        ERROR_lprintf("2D components: %s\n", e.what());
        mark.ok = false;
    }
    return mark;
}

void UndoToMark(const Mark& mark) {
    if (!mark.ok) return;
    if (ZEV::VQOpen::JournalledSession* session = Journal()) session->UndoToMark(mark.id);
}

void DeleteMark(const Mark& mark) {
    // The host may have dropped the mark in the meantime, so its existence is asked before the
    // delete.
    if (!mark.ok || !UNDO_KV_ask_mark_exist(mark.id)) return;
    if (ZEV::VQOpen::JournalledSession* session = Journal()) session->DeleteUndoMark(mark.id);
}

int LoadComponentDefinition(tag_t part, JA_LAYOUT2D_DEFINITION_LOCATION location, const ZEV::UString& pathId) {
    auto* collection = dynamic_cast<ZEV::VQOpen::Layout2d::ComponentDefinitionCollection*>(
        JAM::ClassInitializer::GetJournalledInterface("VQOpen.Layout2d.ComponentDefinitionCollection"));
    if (!collection) {
        ERROR_lprintf("2D components: the host has no \"VQOpen.Layout2d.ComponentDefinitionCollection\"\n");
        return kvhost::layout2d::kNotFound;
    }
    return collection->LoadComponentDefinition(part, static_cast<int>(location), pathId.c_str());
}

}  // namespace ZEV::Layout2dUI::Session
