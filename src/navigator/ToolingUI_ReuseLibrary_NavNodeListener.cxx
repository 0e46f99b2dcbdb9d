#include "navigator/ToolingUI_ReuseLibrary_NavNodeListener.hxx"

#include "memberview/ToolingUI_MemberViewItem.hxx"

#include <kvhost/core/error.hxx>

#include <vector>

namespace ZEV::ToolingUI::ReuseLibrary {

namespace {
// Members of the set in its order, each a member item, up to the first that is not one.
// The iterator skips members removed meanwhile, so a refresh may delete other items.
template <class Visit>
void WalkItems(ZEV::OM::Set* set, Visit&& visit) {
    ZEV::OM::SetIterator it(set);
    while (ZEV::OM::Object* member = it.Next()) {
        auto* item = ZEV::OM::IsSubClass<MemberViewItem>(member) ? static_cast<MemberViewItem*>(member) : nullptr;
        if (!item) {
            ERROR_lprintf("ReuseLibrary::NavNodeListener: walk ended at %s, not a member item\n",
                          ZEV::OM::OM_ask_class_name(member));
            return;
        }
        visit(item);
    }
}
}  // namespace

void NavNodeListener::InitCreate() {
    SetObservedItemSet(ZEV::OM::OM_create_set(nullptr));
    SetPostponeItemSet(ZEV::OM::OM_create_set(nullptr));
}

void NavNodeListener::AddObservedItem(ZEV::OM::Object* item) {
    if (item) ZEV::OM::OM_insert_into_set(GetObservedItemSet(), item);
}

void NavNodeListener::AddPostponeItem(ZEV::OM::Object* item) {
    if (item) ZEV::OM::OM_insert_into_set(GetPostponeItemSet(), item);
}

void NavNodeListener::RemovePostponeItem(ZEV::OM::Object* item) {
    if (item) ZEV::OM::OM_delete_from_set(GetPostponeItemSet(), item);
}

void NavNodeListener::ObjectDelete(const ZEV::OM::Object* object) {
    if (!object) return;
    // The sets compare members by address only.
    auto* member = const_cast<ZEV::OM::Object*>(object);
    ZEV::OM::OM_delete_from_set(GetObservedItemSet(), member);
    ZEV::OM::OM_delete_from_set(GetPostponeItemSet(), member);
}

void NavNodeListener::RefreshObservedItems(const RefreshFn& refresh) {
    WalkItems(GetObservedItemSet(), [&](MemberViewItem* item) {
        if (!refresh(item)) AddPostponeItem(item);
    });
}

void NavNodeListener::RetryPostponedItems(const RefreshFn& refresh) {
    std::vector<tag_t> refreshed;
    WalkItems(GetPostponeItemSet(), [&](MemberViewItem* item) {
        if (refresh(item)) refreshed.push_back(item->Tag());
    });
    // By tag: a refresh may have deleted an item collected before it.
    for (tag_t tag : refreshed)
        if (ZEV::OM::Object* item = ZEV::OM::TAG_ask_pointer_of_tag(tag)) RemovePostponeItem(item);
}

void NavNodeListener::implement_destroy() {
    ZEV::OM::OM_delete_object(GetObservedItemSet());
    ZEV::OM::OM_delete_object(GetPostponeItemSet());
    SetObservedItemSet(nullptr);
    SetPostponeItemSet(nullptr);
}

}  // namespace ZEV::ToolingUI::ReuseLibrary
