// The undo marks and the definition load of a 2D component insertion, through the
// host's journalled automation interfaces "VQOpen.Session" and
// "VQOpen.Layout2d.ComponentDefinitionCollection".
#pragma once
#include <kvhost/core/hosttypes.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

namespace ZEV::Layout2dUI::Session {
struct Mark {
    int id = 0;
    bool ok = false;
};
// A mark of the visibility (0 invisible, 1 visible) and name; ok false when none was set.
Mark SetMark(int visibility, const ZEV::UString& name);
void UndoToMark(const Mark& mark);
void DeleteMark(const Mark& mark);
// Loads the definition into the part (undoable): 0, or the host's error code.
int LoadComponentDefinition(tag_t part, JA_LAYOUT2D_DEFINITION_LOCATION location, const ZEV::UString& pathId);
}  // namespace ZEV::Layout2dUI::Session
