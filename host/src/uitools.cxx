/*
 * Registers two tree-list state classes with the host object model during static initialization,
 * each with its creation and size functions, and supplies the factory and the destroy step of
 * those classes.
 */
#include <kvhost/uitools.hxx>

#include <new>

namespace ZEV::UITools {

// Zero is set by constant initialization, before the registrant table below is built, so it cannot
// overwrite an id stored through the pointers passed there.
int TreeListState::ThisClassId = 0;
int PerPartTreeListState::ThisClassId = 0;

namespace {
using kvhost::om::CreateHostObject;
using kvhost::om::HostObjectSize;
using kvhost::om::RegisterHostClass;
// The array is read nowhere; building it is what runs the registrations.
[[maybe_unused]] OM::ClassRegistrant* const s_registrants[] = {
    RegisterHostClass("ZEV::UITools::TreeListState", "ZEV::OM::TaggedObject", &TreeListState::ThisClassId,
                      CreateHostObject<TreeListState>, HostObjectSize<TreeListState>),
    RegisterHostClass("ZEV::UITools::PerPartTreeListState", "ZEV::OM::TaggedObject",
                      &PerPartTreeListState::ThisClassId, CreateHostObject<PerPartTreeListState>,
                      HostObjectSize<PerPartTreeListState>),
};
}  // namespace

void TreeListState::cascade_destroy() {
    // No teardown of its own yet; the object-model cascade follows.
    OM::TaggedObject::cascade_destroy();
}

PerPartTreeListState* PerPartTreeListStateFactory::Create() {
    return kvhost::om::Create<PerPartTreeListState>();
}

}  // namespace ZEV::UITools
