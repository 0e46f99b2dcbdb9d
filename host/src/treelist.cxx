#include <kvhost/treelist.hxx>

namespace ZEV {

int TL_tree_list_application::ThisClassId = 0;
int KVTL_tree_list_application::ThisClassId = 0;
int TL_tree_list_item::ThisClassId = 0;
int KVTL_node::ThisClassId = 0;

namespace {
using kvhost::om::RegisterHostClass;
// Bases only: the tree list never makes these itself.
[[maybe_unused]] OM::ClassRegistrant* const s_registrants[] = {
    RegisterHostClass("ZEV::TL_tree_list_application", "ZEV::OM::MethodicObject",
                      &TL_tree_list_application::ThisClassId, nullptr, nullptr),
    RegisterHostClass("ZEV::KVTL_tree_list_application", "ZEV::TL_tree_list_application",
                      &KVTL_tree_list_application::ThisClassId, nullptr, nullptr),
    RegisterHostClass("ZEV::TL_tree_list_item", "ZEV::OM::MethodicObject", &TL_tree_list_item::ThisClassId,
                      nullptr, nullptr),
    RegisterHostClass("ZEV::KVTL_node", "ZEV::TL_tree_list_item", &KVTL_node::ThisClassId, nullptr, nullptr),
};
}  // namespace

}  // namespace ZEV
