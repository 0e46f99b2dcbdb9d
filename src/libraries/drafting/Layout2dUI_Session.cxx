#include "libraries/drafting/Layout2dUI_Session.hxx"

#include <kvhost/model/layout2d.hxx>

namespace ZEV::Layout2dUI::Session {

Mark SetMark(int visibility, const ZEV::UString& name) {
    Mark mark;
    mark.ok = UNDO_KV_set_mark(visibility, name.c_str(), &mark.id) == 0;
    return mark;
}

void UndoToMark(const Mark& mark) {
    if (mark.ok) UNDO_KV_undo_to_mark(mark.id);
}

void DeleteMark(const Mark& mark) {
    if (mark.ok && UNDO_KV_ask_mark_exist(mark.id)) UNDO_KV_delete_mark(mark.id);
}

int LoadComponentDefinition(tag_t part, JA_LAYOUT2D_DEFINITION_LOCATION location, const ZEV::UString& pathId) {
    return kvhost::layout2d::LoadDefinitionIntoPart(part, static_cast<int>(location), pathId);
}

}  // namespace ZEV::Layout2dUI::Session
