#include "navigator/ToolingUI_ReuseLibrary_LocalComponentNodeListener.hxx"

#include "libraries/drafting/krunav_drafting_services.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/model/partcontext.hxx>

#include <exception>

namespace ZEV::ToolingUI::ReuseLibrary {

namespace {
constexpr const char* kSource = "ToolingUI_ReuseLibrary_LocalComponentNodeListener";
}

bool LocalComponentNodeListener::RefreshItemNode(MemberViewItem* item, unsigned int part) {
    return KRUNAV__refresh_local_component_node(item, part);
}

// The walks release their set iterators while unwinding, before the severe error is raised.
void LocalComponentNodeListener::OnPostActiveWorkPartChanged(unsigned int newWorkPart) {
    try {
        RefreshObservedItems([&](MemberViewItem* item) { return RefreshItemNode(item, newWorkPart); });
    } catch (const std::exception& e) {
        throw ZEV::Error::Severe(e, kSource, __LINE__);
    }
}

// Nothing leaves the postponed set when the walk fails.
void LocalComponentNodeListener::OnPostponeApplicationChanged() {
    try {
        const unsigned int workPart = ZEV::Part::Context::GetActiveWorkPartTag();
        RetryPostponedItems([&](MemberViewItem* item) { return RefreshItemNode(item, workPart); });
    } catch (const std::exception& e) {
        throw ZEV::Error::Severe(e, kSource, __LINE__);
    }
}

}  // namespace ZEV::ToolingUI::ReuseLibrary
