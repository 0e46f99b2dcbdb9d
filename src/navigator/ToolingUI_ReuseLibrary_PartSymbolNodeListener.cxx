/*
 * Hands the base listener a callback for each of its two events, and both callbacks end in
 * RefreshItemNode. That method is virtual, so an override changes the active-part refresh and the
 * postponed retry together.
 */
#include "navigator/ToolingUI_ReuseLibrary_PartSymbolNodeListener.hxx"

#include "libraries/drafting/krunav_drafting_services.hxx"

namespace ZEV::ToolingUI::ReuseLibrary {

bool PartSymbolNodeListener::RefreshItemNode(MemberViewItem* item) { return KRUNAV__refresh_part_symbol_node(item); }

// The refresh finds the work part itself.
void PartSymbolNodeListener::OnPostActiveWorkPartChanged(unsigned int) {
    RefreshObservedItems([&](MemberViewItem* item) { return RefreshItemNode(item); });
}

void PartSymbolNodeListener::OnPostponeApplicationChanged() {
    RetryPostponedItems([&](MemberViewItem* item) { return RefreshItemNode(item); });
}

}  // namespace ZEV::ToolingUI::ReuseLibrary
