/*
 * Brings a tooling library into the unit of a given part and then rebuilds the root node that
 * shows it; a false answer means a check failed and nothing was switched.
 */
#include "libraries/tooling/krunav_tooling_services.hxx"

#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardRootNode.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/model/assembly.hxx>
#include <kvhost/model/assyui.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/reuse/tooling.hxx>

#include <cstring>

bool KRUNAV__refresh_tooling_library_node(tag_t part, ZEV::ToolingUI::MemberViewItem* item) {
    using namespace ZEV::ToolingUI;
    // Without a service the refresh counts as allowed; only a service that forbids it stops here.
    auto* service = ZEV::Tooling::ReuseLibraryRootNodeService::GetInstance();
    if ((service && !service->IsAllowRefreshRootNode()) || part == NULL_TAG) return false;
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    if (!navigator) return false;
    if (std::strcmp(UIFW_ask_current_dialog_class_name(), "ZEV::ToolingUI::UICompDesignEjectorPin") == 0) return false;
    if (!ZEV::OM::IsSubClass<FormavexStandardMemberViewItem>(item)) return false;
    auto* standard = static_cast<FormavexStandardMemberViewItem*>(item);
    ZEV::Tooling::StandardPartClientData* library = ZEV::Tooling::ToolingDataBaseCollection::GetLibrary(
        standard->GetWizardType(), standard->GetLibraryDataType(), standard->GetLibraryName(),
        standard->GetLibraryPath());
    const int unit = PART_ask_units(part);
    if (!library || unit < 0 || library->GetUnit() == unit) return false;
    KRUNAVNode* node = KRUNAV__ask_navigator_node_of_item(item);
    // Tested before the switch, so that a library never changes its unit without its root being
    // rebuilt.
    if (!ZEV::OM::IsSubClass<FormavexStandardRootNode>(node)) return false;
    // The call names no target unit, so the inequality test above keeps it from switching away
    // from the part's unit. The rebuild has to follow the switch.
    ZEV::Tooling::StandardPartClientData::SwitchLibraryUnit(library);
    static_cast<FormavexStandardRootNode*>(node)->RefreshRoot(navigator->AskTree(), node->GetItem(), nullptr);
    return true;
}
