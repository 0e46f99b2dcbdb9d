/*
 * Refreshes items for a given root part. The part-change event brings the new tag with it; the
 * postponed retry gets none, so it asks the part context once, before the items are handled, and
 * uses that tag for them all.
 */
#include "navigator/ToolingUI_ReuseLibrary_ToolingNodeListener.hxx"

#include "libraries/tooling/krunav_tooling_services.hxx"

#include <kvhost/model/partcontext.hxx>

namespace ZEV::ToolingUI::ReuseLibrary {

bool ToolingNodeListener::RefreshItemNode(unsigned int part, MemberViewItem* item) {
    return KRUNAV__refresh_tooling_library_node(part, item);
}

void ToolingNodeListener::OnPostActiveRootPartChanged(unsigned int, unsigned int newRootPart) {
    RefreshObservedItems([&](MemberViewItem* item) { return RefreshItemNode(newRootPart, item); });
}

void ToolingNodeListener::OnPostponeApplicationChanged() {
    const unsigned int rootPart = ZEV::Part::Context::GetActiveRootPartTag();
    RetryPostponedItems([&](MemberViewItem* item) { return RefreshItemNode(rootPart, item); });
}

}  // namespace ZEV::ToolingUI::ReuseLibrary
