/*
 * Registers ZEV::UICOMP and its child class ZEV::UIFW_navigator_command during static
 * initialisation. The array exists only for that effect, and both class ids stay 0 until
 * RegisterSchemas assigns them.
 */
#include <kvhost/core/hosttypes.hxx>

#include <new>

namespace ZEV {
int UICOMP::ThisClassId = 0;
int UIFW_navigator_command::ThisClassId = 0;
}  // namespace ZEV

namespace {
using kvhost::om::CreateHostObject;
using kvhost::om::HostObjectSize;
using kvhost::om::RegisterHostClass;
[[maybe_unused]] ZEV::OM::ClassRegistrant* const s_registrants[] = {
    RegisterHostClass("ZEV::UICOMP", "ZEV::OM::MethodicObject", &ZEV::UICOMP::ThisClassId,
                      CreateHostObject<ZEV::UICOMP>, HostObjectSize<ZEV::UICOMP>),
    RegisterHostClass("ZEV::UIFW_navigator_command", "ZEV::UICOMP", &ZEV::UIFW_navigator_command::ThisClassId,
                      CreateHostObject<ZEV::UIFW_navigator_command>, HostObjectSize<ZEV::UIFW_navigator_command>),
};
}  // namespace
