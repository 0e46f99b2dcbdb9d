// Host types that object-model classes derive from, refer to or hold pointers to.
//
// Object-model classes of the host (registered at load; "A < B": A derives from B):
//   object model      ZEV::OM::Object, MethodicObject, StorableObject, TaggedObject,
//                     Set, TagSet, ZEV::OM_string_object_map,
//                     ZEV::OM_one2many_tag_object_map                    (om.hxx)
//   tree list         ZEV::KVTL_tree_list_application < TL_tree_list_application,
//                     ZEV::KVTL_node < TL_tree_list_item                 (treelist.hxx)
//   navigator         ZEV::NAV_module_root, NAV_node < KVTL_node, NAV_rules,
//                     NAV_column                                          (nav.hxx)
//   tree-list states  ZEV::UITools::TreeListState, PerPartTreeListState (uitools.hxx)
//   UI components     ZEV::UICOMP, ZEV::UIFW_navigator_command < UICOMP  (here)
//   reuse library     ZEV::Tooling::ReusableObjectOM                       (reusable.hxx)
//
// Records held only by pointer:
//   tree list         KVTL_tree_list_manager, TL_tree_list, TL_item_s,
//                     TL_menu_entry_s                                     (treelist.hxx)
//   callbacks         CALLBACK_registered_fn_s                            (callback.hxx)
//   dialogs, palette  DLG_cb_data_s, PAL__window_info_s, TNL_thumbnail_list_s,
//                     UICOM_thumbnail_item_s, XERCES_DOM_ctx              (here)
//   reuse library     ZEV::Tooling::ReusableObject                         (reusable.hxx),
//                     ZEV::Tooling::ReuseLibraryRootNodeEntryCollection    (rootentries.hxx)
//   2D layout         ZEV::Layout2d::TemporaryFile                         (here)
//
// Enums: JA_LAYOUT2D_DEFINITION_LOCATION (here).
#pragma once
#include <kvhost/core/callback.hxx>
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/reuse/reusable.hxx>      // ZEV::Tooling::ReusableObject, ReusableObjectOM
#include <kvhost/reuse/rootentries.hxx>   // ZEV::Tooling::ReuseLibraryRootNodeEntryCollection
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/uitools.hxx>

struct DLG_cb_data_s;           // data of a host dialog's callbacks
struct PAL__window_info_s;      // a palette window
struct TNL_thumbnail_list_s;    // a thumbnail list
struct UICOM_thumbnail_item_s;  // one item of a thumbnail list
struct XERCES_DOM_ctx;          // an XML document context

namespace ZEV::Layout2d {
class TemporaryFile;
}  // namespace ZEV::Layout2d

// Where 2D component definitions are stored.
enum JA_LAYOUT2D_DEFINITION_LOCATION {
    JA_LAYOUT2D_DEFINITION_LOCATION_Unspecified = 0,
    JA_LAYOUT2D_DEFINITION_LOCATION_Part = 1,      // the part's own definition folders
    JA_LAYOUT2D_DEFINITION_LOCATION_Folder = 2,    // a folder on disk
    JA_LAYOUT2D_DEFINITION_LOCATION_DxEng = 3,     // a product-data-management folder
};

namespace ZEV::ToolingUI {
class ReuseLibraryNavigator;   // kvhost/ui/adapters.hxx
}  // namespace ZEV::ToolingUI

namespace ZEV {

// A UI component.
class UICOMP : public OM::MethodicObject {
public:
    static int ThisClassId;
    // The handle of the navigator the component serves; null for most components.
    virtual ToolingUI::ReuseLibraryNavigator* AskReuseLibraryNavigator() const { return nullptr; }
};

// A UI component run as a navigator command.
class UIFW_navigator_command : public UICOMP {
public:
    static int ThisClassId;
};

}  // namespace ZEV
