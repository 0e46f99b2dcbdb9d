#include "memberview/ToolingUI_MemberViewApp.hxx"

#include "libraries/managed/ToolingUI_MemberViewCloudLibraryItem.hxx"

#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewDXLibraryItem.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCadenasNode.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCadenasRootNode.hxx"

#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/ToolingUI_TableViewApp.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_config_context.hxx"
#include "navigator/krunav_merge_sort.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_startup.hxx"
#include "memberview/pal_kru.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"
#include "search/ToolingUI_ReuseSearchService.hxx"

#include <kvhost/files/cfi.hxx>
#include <kvhost/core/config.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/ui/treelist.hxx>

#include <algorithm>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace ZEV::ToolingUI {

namespace {

using ZEV::OM::Object;

bool Alive(const void* p) { return ZEV::OM::OM_valid_pointer(p); }

// Classes of other member kinds, known here by name only.
bool IsOfClassNamed(const Object* o, const char* name) {
    const int id = ZEV::OM::ClassIdOf(name);
    return o && id && o->IsSubClass(id);
}
bool IsClassificationItem(const Object* o) { return IsOfClassNamed(o, "ZEV::ToolingUI::MemberViewClassificationItem"); }
bool IsLibraryElementItem(const Object* o) { return IsOfClassNamed(o, "ZEV::ToolingUI::MemberViewDXLibraryItem"); }
bool IsClassificationOrLibraryItem(const Object* o) { return IsClassificationItem(o) || IsLibraryElementItem(o); }
bool IsFolderClassificationItem(const Object* o) {
    return IsOfClassNamed(o, "ZEV::ToolingUI::MemberViewFolderClassificationItem");
}
bool IsStandardPartItem(const Object* o) { return IsOfClassNamed(o, "ZEV::ToolingUI::FormavexStandardMemberViewItem"); }
bool IsFolderItem(const Object* o) { return ZEV::OM::IsSubClass<MemberViewFolderItem>(o); }
bool IsContainerItem(const Object* o) { return ZEV::OM::IsSubClass<MemberViewContainerItem>(o); }

MemberViewItem* ItemOf(Object* o) {
    return Alive(o) && ZEV::OM::IsSubClass<MemberViewItem>(o) ? static_cast<MemberViewItem*>(o) : nullptr;
}
MemberViewItem* ItemOfTag(tag_t tag) { return ItemOf(tag ? ZEV::OM::TAG_ask_pointer_of_tag(tag) : nullptr); }

std::vector<tag_t> TagsOf(const std::vector<MemberViewItem*>& items) {
    std::vector<tag_t> tags;
    for (MemberViewItem* item : items) tags.push_back(item->Tag());
    return tags;
}

bool IsPartKindThatMustExist(int type) { return type == 0 || type == 2 || type == 6 || type == 9; }

// The member's file is still there (managed members are the server's to judge).
bool MemberFileExists(MemberViewItem* item) {
    if (RTENV_ask_kvmanager_active() && !item->IsRootNativeItem()) return true;
    const std::string path = item->GetPathId().str();
    return !path.empty() && CFI_ask_file_exist(path.c_str()) == 0;
}

// Makes the navigator's configuration context current for the page build and puts
// the previous one back however the build ends.
class PageContext {
public:
    PageContext() {
        if (!RTENV_ask_kvmanager_active()) return;
        KRUNAVNav* navigator = KRUNAV__get_current_navigator();
        auto* service = ZEV::DataManagement::Services::ServiceFactory::GetConfigurationService();
        if (navigator && service) m_scope.emplace(service, navigator->GetConfigurationContextPtr());
    }

private:
    std::optional<ScopedConfigurationContext> m_scope;
};

// Deletes each object once: deleting one may already have taken others with it.
void DeleteOnce(std::vector<Object*> objects) {
    std::unordered_set<const Object*> done;
    for (Object* o : objects) {
        if (!done.insert(o).second) continue;
        if (Alive(o)) ZEV::OM::OM_delete_object(o);
    }
}

// The item, and for index-search and saved-search items the chain of their
// parent items, nearest first.
void AppendWithParents(MemberViewItem* item, bool withParents, std::vector<Object*>& out) {
    out.push_back(item);
    if (!withParents) return;
    for (MemberViewItem* p = ItemOf(item->GetParent()); p; p = ItemOf(p->GetParent())) {
        if (std::find(out.begin(), out.end(), p) != out.end()) break;   // a loop in the parents
        out.push_back(p);
    }
}

// Stable, in the order MemberViewItem::Compare gives. Each key is taken once (the
// folder test once per class) as one byte string, folders first, and the keyed
// records are sorted themselves; equal keys keep their order by their position.
// True when the order changed.
bool SortAsCompare(std::vector<MemberViewItem*>& items) {
    struct Keyed {
        std::string key;   // 0 for a folder, 1 for any other item, then the name's sort bytes
        std::uint32_t at;  // the item's place before the sort
    };
    std::vector<Keyed> keyed;
    keyed.reserve(items.size());
    int lastClass = 0;
    bool lastFolder = false;
    constexpr std::size_t kAhead = 16;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k + kAhead < items.size()) items[k + kAhead]->PrefetchSortKey(false);
        if (k + kAhead / 2 < items.size()) items[k + kAhead / 2]->PrefetchSortKey(true);
        MemberViewItem* item = items[k];
        if (const int cls = item->ClassId(); cls != lastClass || !cls) {
            lastClass = cls;
            lastFolder = IsFolderItem(item);
        }
        const char lead = lastFolder ? '\0' : '\1';
        keyed.push_back({item->GetSortName(std::string_view(&lead, 1)), static_cast<std::uint32_t>(k)});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (const int c = a.key.compare(b.key); c != 0) return c < 0;
        return a.at < b.at;
    });
    bool changed = false;
    std::vector<MemberViewItem*> sorted;
    sorted.reserve(items.size());
    for (std::size_t k = 0; k < keyed.size(); ++k) {
        changed = changed || keyed[k].at != k;
        sorted.push_back(items[keyed[k].at]);
    }
    items.swap(sorted);
    return changed;
}

// Search results and the catalog keep the order they were answered in.
bool KeepsAnsweredOrder(const std::vector<MemberViewItem*>& items) {
    if (items.empty()) return true;
    const int first = items.front()->GetRuleType();
    return first == KRUNAV_ROOT_NODE_SEARCH || first == KRUNAV_ROOT_NODE_CADENAS;
}

// The children lists of parents whose members are dropped while a page is built.
// Each edit of a two-way list copies and re-indexes it, so the lists are taken out
// on first use, edited here and written back once. Entries are tags:
// children deleted meanwhile drop out, as the object model drops them from a list.
class ChildListEdits {
public:
    ChildListEdits() = default;
    ChildListEdits(const ChildListEdits&) = delete;
    ChildListEdits& operator=(const ChildListEdits&) = delete;
    ~ChildListEdits() {
        try {
            WriteBack();
        } catch (const std::exception& e) {
            ZEV::Error::Severe(e, __FILE__, __LINE__).Report();
        }
    }

    // As MemberViewItem::RemoveChild: the first listing goes and the child forgets the parent.
    void Remove(MemberViewItem* parent, MemberViewItem* child) {
        if (!Take(parent).RemoveFirst(ZEV::OM::OM_ask_object_tag(child))) return;
        if (child->GetParent() == parent) child->SetParent(nullptr);
    }

    void WriteBack() {
        for (auto& [parentTag, list] : m_lists) {
            MemberViewItem* parent = ItemOfTag(parentTag);
            if (!parent) continue;
            // Anything listed meanwhile by others follows this view's edits.
            std::vector<Object*> added;
            for (Object* child : parent->GetChildrenRange()) added.push_back(child);
            parent->SetNumChildren(0);
            for (std::size_t i = 0; i < list.tags.size(); ++i) {
                if (list.removed[i]) continue;
                const tag_t t = list.tags[i];
                Object* child = t ? ZEV::OM::TAG_ask_pointer_of_tag(t) : nullptr;
                if (t && !child) continue;   // deleted meanwhile
                parent->SetNthChild(parent->GetNumChildren(), child);
            }
            for (Object* child : added)
                if (!child || Alive(child)) parent->SetNthChild(parent->GetNumChildren(), child);
        }
        m_lists.clear();
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    struct List {
        std::vector<tag_t> tags;   // NULL_TAG: an empty slot of the list
        std::vector<unsigned char> removed;
        std::vector<std::size_t> nextSame;   // the next listing of the same tag, or kNone
        // The first and last listing of each tag not removed yet.
        std::unordered_map<tag_t, std::pair<std::size_t, std::size_t>> listed;
        void Add(tag_t t) {
            const std::size_t at = tags.size();
            tags.push_back(t);
            removed.push_back(0);
            nextSame.push_back(kNone);
            auto [it, first] = listed.try_emplace(t, at, at);
            if (!first) {
                nextSame[it->second.second] = at;
                it->second.second = at;
            }
        }
        bool RemoveFirst(tag_t t) {
            auto it = listed.find(t);
            if (it == listed.end()) return false;
            const std::size_t at = it->second.first;
            removed[at] = 1;
            if (nextSame[at] == kNone) listed.erase(it);
            else it->second.first = nextSame[at];
            return true;
        }
    };

    List& Take(MemberViewItem* parent) {
        auto [it, made] = m_lists.try_emplace(parent->Tag());
        if (made) {
            for (Object* child : parent->GetChildrenRange())
                it->second.Add(child ? ZEV::OM::OM_ask_object_tag(child) : NULL_TAG);
            parent->SetNumChildren(0);
        }
        return it->second;
    }

    std::unordered_map<tag_t, List> m_lists;
};

// Where each member sits in its folder's children, so that a replaced member's new
// item takes the old one's place with one write (the folder keeps the library's
// order). Found on first use per folder; a place found changed is looked up anew.
class ChildSlots {
public:
    // Puts fresh in the place of old's first listing among parent's children; false
    // when old is not listed there.
    bool Replace(MemberViewItem* parent, Object* old, Object* fresh) {
        const tag_t oldTag = ZEV::OM::OM_ask_object_tag(old), freshTag = ZEV::OM::OM_ask_object_tag(fresh);
        auto known = m_slots.find(parent->Tag());
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (known == m_slots.end() || attempt == 1) known = Find(parent);
            std::unordered_map<tag_t, int>& slots = known->second;
            const auto at = slots.find(oldTag);
            if (at == slots.end() && attempt == 0) continue;
            if (at == slots.end()) return false;
            const int index = at->second;
            if (index >= parent->GetNumChildren() || parent->GetNthChild(index) != old) continue;
            parent->SetNthChild(index, fresh);
            slots.erase(at);
            slots.try_emplace(freshTag, index);
            return true;
        }
        return false;
    }
    // The parent's list was changed as a whole.
    void Forget(MemberViewItem* parent) { m_slots.erase(parent->Tag()); }

private:
    std::unordered_map<tag_t, std::unordered_map<tag_t, int>>::iterator Find(MemberViewItem* parent) {
        std::unordered_map<tag_t, int> slots;
        const int n = parent->GetNumChildren();
        slots.reserve(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k)
            if (Object* child = parent->GetNthChild(k)) slots.try_emplace(ZEV::OM::OM_ask_object_tag(child), k);
        auto [it, made] = m_slots.insert_or_assign(parent->Tag(), std::move(slots));
        return it;
    }

    std::unordered_map<tag_t, std::unordered_map<tag_t, int>> m_slots;   // parent -> child -> index
};

// Steps of one GoToItemPage: nothing else runs between them, so a step starts its
// walk where an earlier one reached its first position, and the map the first step
// sorted stays sorted unless a replaced member's sort key changed.
struct PagingSession {
    tag_t view = NULL_TAG;
    bool sorted = false;
    // Running number -> index of the map at which a walk reached it.
    std::map<int, int> starts;
    ChildSlots slots;
    void Forget() {
        sorted = false;
        starts.clear();
    }
};
// Member views are paged on the UI thread only: a plain static keeps the library free
// of dynamic thread-local storage, which the leak checker reads at exit.
PagingSession* t_paging = nullptr;

class PagingScope {
public:
    explicit PagingScope(PagingSession* session) : m_previous(t_paging) { t_paging = session; }
    ~PagingScope() { t_paging = m_previous; }
    PagingScope(const PagingScope&) = delete;
    PagingScope& operator=(const PagingScope&) = delete;

private:
    PagingSession* m_previous;
};

// MemberViewApp::ReplaceMemberItem. The new item takes the old one's place among
// its parent's children (slots: where they are, when known); the old one leaves
// its parent. at: where the old item is in the items map, or -1 (its first listing
// is found).
void ReplaceItem(MemberViewApp* view, MemberViewItem* oldItem, MemberViewItem* newItem, ChildSlots& slots,
                 int at) {
    if (!Alive(oldItem) || !Alive(newItem)) return;
    newItem->SetMemberViewApp(oldItem->GetMemberViewApp());
    // Unchanged values are not written: each write makes a new value.
    const char* uid = oldItem->GetDorvexUid();
    const char* newUid = newItem->GetDorvexUid();
    if (std::strcmp(uid ? uid : "", newUid ? newUid : "") != 0) newItem->SetDorvexUid(uid ? uid : "");
    const ZEV::UString context = oldItem->GetConfigurationContext();
    if (!(context == newItem->GetConfigurationContext())) newItem->SetConfigurationContext(context);
    if (!newItem->GetDatabaseObjectPtr() && uid && *uid) newItem->SetDatabaseObjectFromUid(uid);
    oldItem->SetItemRevisionPtr(nullptr);
    if (MemberViewItem* parent = ItemOf(oldItem->GetParent())) {
        newItem->SetParent(parent);
        if (slots.Replace(parent, oldItem, newItem)) oldItem->SetParent(nullptr);
        else parent->AddChild(newItem);
    }
    if (at >= 0 && at < view->GetNumMemberItem() && view->GetNthMemberItem(at) == oldItem) {
        view->SetNthMemberItem(at, newItem);
    } else {
        for (int i = 0; i < view->GetNumMemberItem(); ++i)
            if (view->GetNthMemberItem(i) == oldItem) {
                view->SetNthMemberItem(i, newItem);
                break;
            }
    }
    view->RemoveFromItemsMap(oldItem);
    ZEV::OM::OM_insert_into_set(view->GetItemSet(), newItem);
}

}  // namespace

// ---- set-up and teardown ------------------------------------------------------------

void MemberViewApp::InitCreate(void* /*clientData*/) {
    int length = PMAN_ask_int("KRU_MemberSelectPageSize");
    if (length < 0) {
        ERROR_lprintf("KRU_MemberSelectPageSize %d is not a page length; all members go on one page\n", length);
        length = 0;
    }
    SetNumberPerPage(length);
    KRUNAV_LoadDynamicButtons();
}

void MemberViewApp::implement_destroy() {
    // The items belong to the module root: they only forget this view.
    if (ZEV::OM::Set* set = static_cast<ZEV::OM::Set*>(m_allItems); Alive(set)) {
        int count = 0;
        Object** members = nullptr;
        ZEV::OM::OM_flatten_set(set, &count, &members);
        for (int i = 0; i < count; ++i)
            if (MemberViewItem* item = ItemOf(members[i])) {
                item->SetTreeItem(nullptr);
                item->SetPaletteItem(nullptr);
                if (item->GetMemberViewApp() == this) item->SetMemberViewApp(nullptr);
            }
        SM_free(members);
        ZEV::OM::OM_reset_reference(this, m_allItemsAttId);
        ZEV::OM::OM_delete_object(set);
    }
}

// ---- arrays -----------------------------------------------------------------------------

std::vector<MemberViewItem*> MemberViewApp::LiveItems() const {
    std::vector<MemberViewItem*> out;
    out.reserve(static_cast<std::size_t>(GetNumMemberItem()));
    for (MemberViewItem* item : const_cast<MemberViewApp*>(this)->GetItemsVectorRange())
        if (Alive(item)) out.push_back(item);
    return out;
}

std::vector<MemberViewItem*> MemberViewApp::ShownItems() const {
    std::vector<MemberViewItem*> out;
    for (int i = 0; i < GetNumShowItems(); ++i)
        if (MemberViewItem* item = GetNthShowItems(i); Alive(item)) out.push_back(item);
    return out;
}

std::vector<MemberViewItem*> MemberViewApp::LastSelectedItems() const {
    std::vector<MemberViewItem*> out;
    for (int i = 0; i < GetNumLastSelectedItems(); ++i)
        if (MemberViewItem* item = GetLastSelectedItems(i); Alive(item)) out.push_back(item);
    return out;
}

void MemberViewApp::StoreItemsMap(const std::vector<MemberViewItem*>& items) {
    // Sized once, then filled: growing it by one for each item costs a resize each.
    SetNumMemberItem(static_cast<int>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) SetNthMemberItem(static_cast<int>(i), items[i]);
}

void MemberViewApp::StoreShownItems(const std::vector<MemberViewItem*>& items) {
    SetNumShowItems(0);
    for (std::size_t i = 0; i < items.size(); ++i) SetNthShowItems(static_cast<int>(i), items[i]);
}

void MemberViewApp::StoreLastSelectedItems(const std::vector<MemberViewItem*>& items) {
    SetNumLastSelectedItems(0);
    for (std::size_t i = 0; i < items.size(); ++i) SetLastSelectedItems(static_cast<int>(i), items[i]);
}

std::vector<int> MemberViewApp::GetFilterTypes() {
    std::vector<int> out;
    for (int i = 0; i < GetNumberFilterTypes(); ++i) out.push_back(GetFilterType(i));
    return out;
}

void MemberViewApp::SetFilterTypes(std::vector<int>& types) {
    SetNumberFilterTypes(0);
    for (std::size_t i = 0; i < types.size(); ++i) SetFilterType(static_cast<int>(i), types[i]);
}

std::vector<int> MemberViewApp::GetSmartFilterTypes() {
    std::vector<int> out;
    for (int t = 1; t <= 22; ++t)
        if (t != 14) out.push_back(t);
    return out;
}

std::vector<MemberViewItem*>* MemberViewApp::GetItemsMap() { return new std::vector<MemberViewItem*>(LiveItems()); }

void MemberViewApp::SetItemsMap(std::vector<MemberViewItem*>* items) {
    if (!items) return;
    std::vector<MemberViewItem*> live;
    for (MemberViewItem* item : *items)
        if (Alive(item)) live.push_back(item);
    StoreItemsMap(live);
}

ZEV::OM::Set* MemberViewApp::ItemSetIfMade() const {
    return Alive(m_allItems) ? static_cast<ZEV::OM::Set*>(m_allItems) : nullptr;
}

ZEV::OM::Set* MemberViewApp::GetItemSet() {
    if (!Alive(m_allItems)) ZEV::OM::SetReferencedObject(this, m_allItemsAttId, ZEV::OM::OM_create_set(nullptr));
    return static_cast<ZEV::OM::Set*>(m_allItems);
}

void MemberViewApp::AddToItemsMap(MemberViewItem* item) {
    if (!Alive(item)) return;
    SetNthMemberItem(GetNumMemberItem(), item);
    ZEV::OM::OM_insert_into_set(GetItemSet(), item);
    const int ruleType = item->GetRuleType();
    if (!IsInDialog() || ruleType == 6 || ruleType == 7) item->SetMemberViewApp(this);
}

void MemberViewApp::RemoveFromItemsMap(MemberViewItem* item) {
    if (item && Alive(m_allItems)) ZEV::OM::OM_delete_from_set(static_cast<ZEV::OM::Set*>(m_allItems), item);
}

void MemberViewApp::RemoveFromShowItem(MemberViewItem* item) {
    const int n = GetNumShowItems();
    int at = 0;
    while (at < n && GetNthShowItems(at) != item) ++at;
    if (at == n) return;
    std::vector<MemberViewItem*> shown;
    shown.reserve(static_cast<std::size_t>(n - 1));
    for (int i = 0; i < n; ++i)
        if (i != at) shown.push_back(GetNthShowItems(i));
    StoreShownItems(shown);
}

void MemberViewApp::RemoveFromLastSelectedItems(MemberViewItem* item) {
    const int n = GetNumLastSelectedItems();
    int at = 0;
    while (at < n && GetLastSelectedItems(at) != item) ++at;
    if (at == n) return;
    std::vector<MemberViewItem*> saved;
    saved.reserve(static_cast<std::size_t>(n - 1));
    for (int i = 0; i < n; ++i)
        if (i != at) saved.push_back(GetLastSelectedItems(i));
    StoreLastSelectedItems(saved);
}

void MemberViewApp::GetSavedItemTags(std::vector<unsigned>& out) {
    for (int i = 0; i < GetNumSavedItemTags(); ++i)
        if (tag_t t = GetNthSavedItemTags(i)) out.push_back(t);
}

void MemberViewApp::SetSavedItemTag(unsigned tag) {
    if (tag == 0) {
        SetNumSavedItemTags(0);
        return;
    }
    for (int i = 0; i < GetNumSavedItemTags(); ++i)
        if (GetNthSavedItemTags(i) == tag) return;
    SetNthSavedItemTags(GetNumSavedItemTags(), tag);
}

// ---- paging -------------------------------------------------------------------------------

int MemberViewApp::PageLength(int n) const {
    const int p = GetNumberPerPage();
    return p > 0 ? p : n;
}

void MemberViewApp::GetStartAndEndIndex(int& start, int& end) {
    const int n = GetNumMemberItem(), p = PageLength(n), c = std::max(1, GetCurrentNumber());
    start = c - 1;
    end = n;
    if (n > p) {
        if (c == 1)
            end = p;
        else if (n - start > p)
            end = start + p;
    }
}

void MemberViewApp::SortItemsInMap() {
    std::vector<MemberViewItem*> items = LiveItems();
    const bool dropped = static_cast<int>(items.size()) != GetNumMemberItem();
    if (KeepsAnsweredOrder(items)) return;
    if (SortAsCompare(items) || dropped) StoreItemsMap(items);
}

void MemberViewApp::ShowCurrentPage(std::vector<int>& filterTypes) {
    // Refreshing a member, checking it exists and settling its kind ask about the
    // same file several times: the host answers each once for the page build.
    kvhost::cfi::StatusScope files;
    PagingSession* session = t_paging && t_paging->view == Tag() ? t_paging : nullptr;
    PagingScope inner(nullptr);   // a page built from within this one is built whole
    const int c = std::max(1, GetCurrentNumber());
    const bool managed = RTENV_ask_kvmanager_active();
    PageContext context;
    KRU_is_precise(true);

    MemberViewWidget* widget = Widget();
    MemberViewItem* parent = widget ? ItemOfTag(widget->ParentItem()) : nullptr;
    // A step of a paging session finds the map as the step before left it: every
    // item alive, in order.
    if (!session || !session->sorted) {
        // Members deleted elsewhere (a rescan, a delete) are dropped first.
        std::vector<MemberViewItem*> items = LiveItems();
        bool store = static_cast<int>(items.size()) != GetNumMemberItem();
        // Search results keep the order of the hits.
        const bool keepOrder = IsSearchResultView() || (parent && (IsStandardPartItem(parent) ||
                                                                   parent->GetRuleType() == KRUNAV_ROOT_NODE_SEARCH));
        if (!keepOrder && IsSortedItems() && !KeepsAnsweredOrder(items)) store = SortAsCompare(items) || store;
        if (store) StoreItemsMap(items);
        if (session) {
            session->Forget();
            session->sorted = true;
        }
    }
    int n = GetNumMemberItem(), p = PageLength(n);
    ResolvePartFilesForCurrentPage();
    GetItemRevisionsForCurrentPage();

    const MemberViewItemFilterCB callback = GetMemberItemFilterCB();
    IndexSearchService* search = IndexSearchService::GetInstance();
    const bool browseIndex = search && search->GetBrowseFromIndexSearchServer();
    std::vector<MemberViewItem*> page;
    std::vector<int> removal;
    ChildSlots ownSlots;
    ChildSlots& slots = session ? session->slots : ownSlots;
    bool classificationSeen = false, resort = false, keyChanged = false;
    int r = 1, i = 0;
    if (session)
        if (auto start = session->starts.find(c); start != session->starts.end() && start->second <= n) {
            r = c;
            i = start->second;
        }
    // Where the walk reaches the first position of a page, for later steps.
    int noted = 0;
    const auto note = [&](int at) {
        if (!session || r == noted || r > c + p || p <= 0 || (r - 1) % p != 0) return;
        session->starts[r] = at;
        noted = r;
    };
    for (; i < n; ++i) {
        note(i);
        MemberViewItem* item = GetNthMemberItem(i);
        if (!Alive(item)) continue;   // a second listing of a member replaced at its first
        const bool filtered = GetFilterWhenSelectOn() ? item->ApplyFilter() : item->GetIsFilterOut();
        if (filtered && !(IsFolderClassificationItem(item) && !GetHideLeafNode())) continue;
        const bool classLike = IsClassificationOrLibraryItem(item);
        if (classLike) {
            classificationSeen = true;
        } else {
            if (managed && i >= c - 1 + p) {
                std::vector<MemberViewItem*> one{item};
                GetKVPartFormsForCurrentPage(one);
            }
            if (MemberViewItem* fresh = item->Refresh(); fresh && fresh != item) {
                const ZEV::UString oldName = item->GetDescriptiveName();
                const MemberViewItem::SortKey oldKey = session ? item->GetSortKey() : MemberViewItem::SortKey{};
                ReplaceItem(this, item, fresh, slots, i);
                RemoveFromShowItem(item);
                RemoveFromLastSelectedItems(item);
                ZEV::OM::OM_delete_object(item);
                item = fresh;
                if (IsSortedItems() && !(fresh->GetDescriptiveName() == oldName)) resort = true;
                if (session) {
                    const MemberViewItem::SortKey key = fresh->GetSortKey();
                    keyChanged = keyChanged || key.folder != oldKey.folder || key.name != oldKey.name;
                }
                // A part that stores several reusable objects settles into one member per object.
                if (const std::vector<MemberViewItem*> more = KRUNAV__take_settled_siblings(fresh); !more.empty()) {
                    std::vector<MemberViewItem*> map;
                    map.reserve(static_cast<std::size_t>(n) + more.size());
                    for (MemberViewItem* listed : GetItemsVectorRange()) map.push_back(listed);
                    for (MemberViewItem* sibling : more) {
                        sibling->SetMemberViewApp(this);
                        ZEV::OM::OM_insert_into_set(GetItemSet(), sibling);
                    }
                    map.insert(map.begin() + i + 1, more.begin(), more.end());
                    StoreItemsMap(map);
                    n = GetNumMemberItem();
                    p = PageLength(n);
                    if (IsSortedItems()) resort = true;
                    keyChanged = true;   // the later members moved: the next step starts afresh
                }
            } else if (!fresh && managed && !item->IsRootNativeItem() && item->GetPartType() == -1 &&
                       IsContainerItem(item) && !IsFolderItem(item) && !IsClassificationItem(item) &&
                       !ZEV::OM::IsSubClass<MemberViewCloudLibraryItem>(item)) {
                removal.push_back(i);
                continue;
            }
            if (item->GetMemberViewItemFlag() != 1 && IsPartKindThatMustExist(item->GetPartType()) &&
                !MemberFileExists(item)) {
                removal.push_back(i);
                continue;
            }
        }
        const bool accepted = (!callback || callback(item)) && (classLike || item->IsDesiredItem(filterTypes)) &&
                              (!callback || r < c + p);
        if (accepted) {
            if (r >= c) page.push_back(item);
            ++r;
        }
        if (r >= c + p && !browseIndex && !callback) {
            ++i;
            break;
        }
    }
    note(i);

    if (!page.empty()) page.back()->OperationInBulk(page);
    // The classification pass: classified members this view does not show leave the page.
    if (classificationSeen) KRUNAV__drop_hidden_classification_items(this, page);
    CachePartQAFFilesForCurrentPage(page);
    if (resort) SortAsCompare(page);
    StoreShownItems(page);
    // The page's cloud objects get their previews, four downloads at a time.
    RefreshCloudPreviewImages(page);

    if (!removal.empty()) {
        // The map without the removed members, taken before any is deleted.
        std::vector<MemberViewItem*> kept, gone;
        kept.reserve(static_cast<std::size_t>(n) - removal.size());
        for (int k = 0, next = 0; k < n; ++k) {
            if (next < static_cast<int>(removal.size()) && removal[static_cast<std::size_t>(next)] == k) {
                gone.push_back(GetNthMemberItem(k));
                ++next;
            } else {
                kept.push_back(GetNthMemberItem(k));
            }
        }
        // The highest index first, as the map was walked. Each parent's list is
        // edited once for all of its members that go.
        ChildListEdits edits;
        for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
            MemberViewItem* item = *it;
            if (!Alive(item)) continue;
            RemoveFromItemsMap(item);
            RemoveFromLastSelectedItems(item);
            if (GetDraggedItem() == item) SetDraggedItem(nullptr);
            if (MemberViewItem* owner = ItemOf(item->GetParent())) {
                edits.Remove(owner, item);
                slots.Forget(owner);
            }
            ZEV::OM::OM_delete_object(item);
        }
        edits.WriteBack();
        StoreItemsMap(kept);
        // The walk's later starts move up past the members taken out before them.
        if (session)
            for (auto& [position, at] : session->starts)
                at -= static_cast<int>(std::lower_bound(removal.begin(), removal.end(), at) - removal.begin());
    }
    // A member whose key changed puts the map out of order: the next step sorts again.
    if (session && keyChanged) session->Forget();

    std::vector<MemberViewItem*> reselect;
    for (MemberViewItem* item : LastSelectedItems())
        if (std::find(page.begin(), page.end(), item) != page.end()) reselect.push_back(item);
    StoreLastSelectedItems(reselect);
    if (widget) {
        widget->ShowPage(TagsOf(page));
        if (!reselect.empty()) widget->SelectItems(TagsOf(reselect));
    }
}

// The stand-in host has no bulk server services: managed members keep what they hold.
void MemberViewApp::ResolvePartFilesForCurrentPage() {}
void MemberViewApp::GetItemRevisionsForCurrentPage() {}
void MemberViewApp::GetKVPartFormsForCurrentPage(std::vector<MemberViewItem*>& /*items*/) {}
void MemberViewApp::CachePartQAFFilesForCurrentPage(std::vector<MemberViewItem*>& /*items*/) {}

void MemberViewApp::UpdateNodeIconForCadenas() {
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    KRUNAVNode* node = navigator ? navigator->AskSelNode() : nullptr;
    if (!node || !ZEV::OM::OM_valid_pointer(node)) return;
    if (!ZEV::OM::IsSubClass<KRUNAVCadenasNode>(node) && !ZEV::OM::IsSubClass<KRUNAVCadenasRootNode>(node)) return;
    if (node->GetTree() && node->GetItem()) node->UpdateChildrenIcon(node->GetTree(), node->GetItem());
}

void MemberViewApp::UpdateCurrentPage() {
    KRU_is_precise(true);
    PageContext context;
    const std::vector<MemberViewItem*> items = LiveItems();
    const int n = static_cast<int>(items.size()), c = std::max(1, GetCurrentNumber()), p = PageLength(n);
    std::vector<MemberViewItem*> page;
    for (int i = c - 1; i < std::min(n, c - 1 + p); ++i) page.push_back(items[static_cast<std::size_t>(i)]);
    if (page.empty()) return;
    page.back()->OperationInBulk(page);
    if (MemberViewWidget* widget = Widget())
        for (MemberViewItem* item : page) widget->RedrawItem(item->Tag());
}

int MemberViewApp::QueryFilteredItems(std::vector<int>& filterTypes, bool& hasUntypedItems) {
    const std::vector<MemberViewItem*> items = LiveItems();
    const int n = static_cast<int>(items.size());
    const int end = std::max(1, GetCurrentNumber()) + PageLength(n);
    const MemberViewItemFilterCB callback = GetMemberItemFilterCB();
    const bool typed = !filterTypes.empty() && filterTypes.front() != 23;
    int count = 0;
    for (MemberViewItem* item : items) {
        bool filtered = item->GetIsFilterOut();
        if (count >= end && GetFilterWhenSelectOn()) filtered = item->ApplyFilter();
        if (typed) {
            if (filtered) continue;
            const int type = item->GetPartType();
            const bool untypedCounts = type == -1 && !IsFolderItem(item) && !IsStandardPartItem(item) &&
                                       !IsClassificationOrLibraryItem(item);
            if (item->IsDesiredItem(filterTypes) || untypedCounts) {
                ++count;
                if (type == -1) hasUntypedItems = true;
            }
        } else if (callback) {
            if (callback(item)) ++count;
        } else if (!filtered) {
            ++count;
        }
    }
    return count;
}

void MemberViewApp::MovePage(int first) {
    MemberViewWidget* widget = Widget();
    MemberViewPagingState* paging = widget ? widget->PagingState() : nullptr;
    if (!paging) return;
    paging->SetFirstPosition(first, 0);
    widget->Refresh();
    SetCurrentNumber(paging->FirstPosition());
    UnloadCurrentItems(-1);
    std::vector<int> types = GetFilterTypes();
    ShowCurrentPage(types);
}

bool MemberViewApp::GoToItemPage(int position) {
    MemberViewWidget* widget = Widget();
    MemberViewPagingState* paging = widget ? widget->PagingState() : nullptr;
    if (!paging) return false;
    const int l = paging->PageLength();
    // A page length of 0 holds everything on one page: there is nowhere to move.
    if (l <= 0) return false;
    const int n = GetNumMemberItem();
    int f = paging->FirstPosition();
    const auto onPage = [&](int first) { return position >= first && position <= first + l - 1; };
    if (onPage(f)) return false;
    // One page at a time, each step costing about one page.
    PagingSession session;
    session.view = Tag();
    PagingScope steps(&session);
    bool moved = false;
    if (position < f) {
        while (!onPage(f)) {
            f = std::max(1, f - l);
            MovePage(f);
            moved = true;
            f = paging->FirstPosition();
            if (f < 2 || f > n) break;
        }
    } else {
        while (!onPage(f)) {
            const int next = f + l;
            if (next > n || next < 1) break;
            MovePage(next);
            moved = true;
            f = paging->FirstPosition();
        }
    }
    return moved;
}

int MemberViewApp::GoToItemPage(MemberViewItem* wanted) {
    if (!Alive(wanted)) return -1;
    const std::string path = wanted->GetPathId().str();
    const ZEV::UString name = wanted->GetDescriptiveName();
    const char* uidText = wanted->GetDorvexUid();
    const std::string uid = uidText ? uidText : "";
    const bool managed = RTENV_ask_kvmanager_active();
    const auto find = [&]() {
        const std::vector<MemberViewItem*> items = LiveItems();
        for (std::size_t i = 0; i < items.size(); ++i) {
            MemberViewItem* item = items[i];
            if (!path.empty() && STR_compare_i(item->GetPathId().c_str(), path.c_str()) == 0 &&
                (item->GetRuleType() != KRUNAV_ROOT_NODE_CLASSIFICATION || item->GetDescriptiveName() == name))
                return static_cast<int>(i);
            const char* other = item->GetDorvexUid();
            if (managed && !uid.empty() && other && uid == other) return static_cast<int>(i);
            if (STR_compare_i(item->GetDescriptiveName().c_str(), name.c_str()) == 0) return static_cast<int>(i);
        }
        return -1;
    };
    const int index = find();
    if (index < 0) return -1;
    if (!GoToItemPage(index + 1)) return index;
    const int again = find();
    return again < 0 ? index : again;
}

// ---- view types and commands ----------------------------------------------------------------

void MemberViewApp::OnMenuCommand(MemberView_cell_t /*cell*/, int id, void* /*data*/) {
    switch (id) {
    case 56328: SetViewType(1); break;
    case 56329: SetViewType(2); break;
    case 56330: SetViewType(3); break;
    case 56331: SetViewType(0); break;
    case 56332: SetViewType(4); break;
    case 56333: SetViewType(5); break;
    case 56324: SetDxLibraryViewOption(6); UpdateCurrentPage(); break;
    case 56325: SetDxLibraryViewOption(7); UpdateCurrentPage(); break;
    case 56326: SetClassificationViewOption(8); UpdateCurrentPage(); break;
    case 56327: SetClassificationViewOption(7); UpdateCurrentPage(); break;
    default: break;
    }
}

void MemberViewApp::FreeMenu(TL_menu_entry_s* menu) { KRUNAV_free_menu(menu); }

void MemberViewApp::SetViewType(int type) { SetViewType2(type, true); }

void MemberViewApp::SetViewType2(int type, bool onlyIfChanged) {
    if (onlyIfChanged && type == GetViewType()) return;
    if (!(ZEV::OM::StatusOf(this) & 4)) ZEV::OM::OM__log(this);
    m_viewType = type;
    MemberViewWidget* widget = Widget();
    if (!widget) return;
    // Widget mode of view types 0..5; other types keep the initial presentation.
    static const int modes[] = {3, 3, 9, 8, 10, 2};
    const bool known = type >= 0 && type <= 5;
    widget->SetDisplayMode(known ? modes[type] : 3);
    widget->SetListFlag(type == 1);
    widget->SetViewIndex(known ? type - 1 : -1);
}

MemberViewItem* MemberViewApp::CreateMemberViewItem(unsigned tag, KRUNAV_root_node_id_t ruleType) {
    // The kinds whose classes are built so far; the others answer null until theirs are.
    if (ruleType == KRUNAV_ROOT_NODE_FOLDER) return MemberViewContainerItemFactory::Create(tag);
    if (ruleType == KRUNAV_ROOT_NODE_CLASSIFICATION) {
        MemberViewClassificationItem* item = MemberViewClassificationItemFactory::Create(tag);
        item->SetRuleType(KRUNAV_ROOT_NODE_CLASSIFICATION);
        return item;
    }
    if (ruleType == KRUNAV_ROOT_NODE_PDM_LIBRARY) {
        MemberViewDXLibraryItem* item = MemberViewDXLibraryItemFactory::Create(tag);
        item->SetRuleType(KRUNAV_ROOT_NODE_PDM_LIBRARY);
        return item;
    }
    return nullptr;
}

// ---- selection ------------------------------------------------------------------------------

void MemberViewApp::SelectItem(MemberViewItem* item) {
    MemberViewWidget* widget = Widget();
    if (!Alive(item) || !widget) return;
    DeselectItems();
    widget->SelectItems({item->Tag()});
}

void MemberViewApp::DeselectItems() {
    if (MemberViewWidget* widget = Widget()) widget->DeselectAll();
}

void MemberViewApp::GetSelectedItems(std::vector<MemberViewItem*>& out) {
    MemberViewWidget* widget = Widget();
    if (!widget) return;
    std::vector<tag_t> tags;
    widget->GetSelectedItems(tags);
    for (tag_t t : tags)
        if (MemberViewItem* item = ItemOfTag(t)) out.push_back(item);
}

void MemberViewApp::UnloadCurrentItems(int) {
    MemberViewWidget* widget = Widget();
    if (!widget) return;
    std::vector<MemberViewItem*> selected;
    GetSelectedItems(selected);
    if (!selected.empty()) StoreLastSelectedItems(selected);
    widget->ClearShownItems();
    SetNumShowItems(0);
}

// ---- deletion, replacement, clearing ---------------------------------------------------------

void MemberViewApp::DeleteItem(MemberViewItem* item) {
    if (item) DeleteItems({item});
}

void MemberViewApp::DeleteItems(std::vector<MemberViewItem*> items) {
    MemberViewWidget* widget = Widget();
    if (items.empty() || !widget) return;
    const bool partSymbol = IsOfClassNamed(items.front(), "ZEV::ToolingUI::MemberViewPartSymbolItem");
    try {
        std::vector<MemberViewItem*> map = LiveItems();
        for (MemberViewItem* item : items) {
            if (!Alive(item)) continue;
            if (auto it = std::find(map.begin(), map.end(), item); it != map.end()) map.erase(it);
            RemoveFromItemsMap(item);
            RemoveFromLastSelectedItems(item);
            item->OnDelete();
        }
        StoreItemsMap(map);
        std::vector<int> types = GetFilterTypes();
        UnloadCurrentItems(-1);
        ShowCurrentPage(types);
        std::vector<Object*> doomed;
        for (MemberViewItem* item : items) {
            if (!Alive(item)) continue;
            if (IndexSearchService* search = IndexSearchService::GetInstance()) search->DeleteIndexFromMemberViewItem(item);
            AppendWithParents(item, item->GetMemberViewItemFlag() == 1, doomed);
        }
        DeleteOnce(doomed);
        if (widget->AttachedView()) widget->ResetAttachedView();
        if (MemberViewPagingState* paging = widget->PagingState()) {
            bool untyped = false;
            const int count = QueryFilteredItems(types, untyped);
            paging->SetTotalCount(count, 0);
            const int l = paging->PageLength();
            if (l > 0 && count >= l && paging->FirstPosition() > count) {
                paging->SetFirstPosition(std::max(1, paging->FirstPosition() - l), 0);
                SetCurrentNumber(paging->FirstPosition());
                UnloadCurrentItems(-1);
                ShowCurrentPage(types);
            }
        }
        widget->Refresh();
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, __FILE__, __LINE__).Report();
    }
    if (!partSymbol) UNDO_KV_reset_mark_list("Reuse Library Item Deleted");
}

void MemberViewApp::ReplaceMemberItem(MemberViewItem* oldItem, MemberViewItem* newItem) {
    ChildSlots slots;
    ReplaceItem(this, oldItem, newItem, slots, -1);
}

void MemberViewApp::Clear() {
    UnloadCurrentItems(-1);
    if (IndexSearchService* search = IndexSearchService::GetInstance())
        if (IndexSearchQuery* query = search->GetQueryInterface()) query->Reset(true);
    // The set goes whole, and the next use makes an empty one: taking its members
    // out one by one would search it once for each.
    if (ZEV::OM::Set* set = ItemSetIfMade()) {
        ZEV::OM::OM_reset_reference(this, m_allItemsAttId);
        ZEV::OM::OM_delete_object(set);
    }
    // Items made from index hits belong to the view that shows them: nobody else
    // would delete them (or the folders made above them).
    const bool searchResults = IsSearchResultView();
    if (searchResults) SetSearchResultView(false);
    if (GetDeleteOnClear() || searchResults) {
        std::vector<Object*> doomed;
        for (MemberViewItem* item : LiveItems()) {
            const int flag = item->GetMemberViewItemFlag();
            if (!GetDeleteOnClear() && flag != 1 && flag != 3) continue;
            AppendWithParents(item, flag == 1 || flag == 3, doomed);
        }
        SetNumMemberItem(0);
        SetNumShowItems(0);
        SetNumLastSelectedItems(0);
        DeleteOnce(doomed);
    }
    SetCurrentNumber(1);
    SetTotalPages(0);
    SetNumMemberItem(0);
    SetNumShowItems(0);
    // The widget pages over nothing from the start again.
    if (MemberViewPagingState* paging = Widget() ? Widget()->PagingState() : nullptr) {
        paging->SetFirstPosition(1, 0);
        paging->SetTotalCount(0, 0);
    }
}

// ---- the host widget's side --------------------------------------------------------------

namespace {

// What the host's member-view widget asks of a member view and its items. The view
// is held by tag: the widget may outlive it.
class MemberViewAppClient : public MemberViewClient {
public:
    MemberViewAppClient(MemberViewApp* view, MemberViewWidget* widget) : m_view(view->Tag()), m_widget(widget) {}

    void FillFromNavigator() override {
        MemberViewApp* view = View();
        if (!view) return;
        KRUNAVNavBase* navigator = view->GetHierarchyViewApp();
        KRUNAVNode* node = Alive(navigator) ? navigator->AskSelNode() : nullptr;
        MemberViewItem* parent = Alive(node) ? ItemOf(node->AskObject()) : nullptr;
        view->Clear();
        // The members were made anew: a selection saved from the old ones means nothing.
        view->SetNumLastSelectedItems(0);
        view->SetCurrentHierarchyNode(Alive(node) ? node : nullptr);
        m_widget->SetParentItem(parent ? parent->Tag() : NULL_TAG);
        if (parent)
            for (MemberViewItem* child : ChildrenOf(parent)) view->AddToItemsMap(child);
        // A storage class lists its classification objects after its sub-classes.
        if (parent) KRUNAV__add_classification_objects(view, parent);
        // A hierarchy node lists its library elements after its child nodes.
        if (parent) KRUNAV__add_dx_library_elements(view, parent);
        if (MemberViewPagingState* paging = m_widget->PagingState()) {
            paging->SetPageLength(view->GetNumberPerPage());
            paging->SetFirstPosition(1, 0);
        }
        std::vector<int> types = view->GetFilterTypes();
        view->ShowCurrentPage(types);
    }

    void ShowPage() override {
        MemberViewApp* view = View();
        if (!view) return;
        if (MemberViewPagingState* paging = m_widget->PagingState()) view->SetCurrentNumber(paging->FirstPosition());
        std::vector<int> types = view->GetFilterTypes();
        view->UnloadCurrentItems(-1);
        view->ShowCurrentPage(types);
    }

    int CountItems() override {
        MemberViewApp* view = View();
        if (!view) return 0;
        std::vector<int> types = view->GetFilterTypes();
        bool untyped = false;
        return view->QueryFilteredItems(types, untyped);
    }

    bool GoToPosition(int position) override {
        MemberViewApp* view = View();
        return view && view->GoToItemPage(position);
    }

    bool SetFilter(const std::string& name) override {
        MemberViewApp* view = View();
        if (!view) return false;
        std::vector<int> types;
        MemberViewItemFilterCB predicate = nullptr;
        if (name != "all") {
            ZEV::UString label, icon;
            KRUNAV_filter_predicate_fn_t fn = nullptr;
            int type = -1;
            if (!KRUNAV_ask_registered_filter_type(ZEV::UString(name), label, icon, &fn, &type)) return false;
            if (type >= 0) types.push_back(type);
            else if (fn) predicate = fn;
            else return false;
        }
        view->SetFilterTypes(types);
        view->SetMemberItemFilterCB(predicate);
        view->SetCurrentNumber(1);
        return true;
    }

    bool Sort(const std::string& column) override {
        MemberViewApp* view = View();
        if (!view) return false;
        if (column == "name") {
            view->SetSortedItems(true);
            return true;
        }
        if (column != "none" && column != "type") return false;
        // The order the library answered (members it did not answer follow in the
        // view's order), then (for "type") by file-type id, keeping the view's own
        // order within one type.
        const std::unordered_map<tag_t, std::size_t> answered = AnsweredOrder();
        const std::unique_ptr<std::vector<MemberViewItem*>> shown(view->GetItemsMap());
        std::vector<std::pair<std::size_t, MemberViewItem*>> ranked;
        ranked.reserve(shown->size());
        for (MemberViewItem* item : *shown) {
            const auto it = answered.find(item->Tag());
            ranked.emplace_back(it == answered.end() ? answered.size() : it->second, item);
        }
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<MemberViewItem*> items;
        items.reserve(ranked.size());
        for (const auto& [rank, item] : ranked) items.push_back(item);
        if (column == "type") {
            SortAsCompare(items);
            KRUNAV__merge_sort(items, [](MemberViewItem* a, MemberViewItem* b) { return a->GetPartType() < b->GetPartType(); });
        }
        view->SetSortedItems(false);
        view->SetItemsMap(&items);
        view->SetCurrentNumber(1);
        return true;
    }

    void ViewCommand(int id) override {
        if (MemberViewApp* view = View()) view->OnMenuCommand(MemberView_cell_t{}, id, nullptr);
    }
    int ViewType() override {
        MemberViewApp* view = View();
        return view ? view->GetViewType() : 0;
    }

    std::string ItemName(tag_t tag) override {
        MemberViewItem* item = ItemOfTag(tag);
        return item ? item->GetDescriptiveName().str() : std::string();
    }
    int ItemFileType(tag_t tag) override {
        MemberViewItem* item = ItemOfTag(tag);
        return item ? item->GetPartType() : -1;
    }
    std::string ItemClass(tag_t tag) override {
        MemberViewItem* item = ItemOfTag(tag);
        if (!item) return std::string();
        const std::string name = ZEV::OM::OM_ask_class_name(item);
        const auto colons = name.rfind("::");
        return colons == std::string::npos ? name : name.substr(colons + 2);
    }
    std::string ItemIcon(tag_t tag) override {
        MemberViewItem* item = ItemOfTag(tag);
        return item ? item->GetIconName().str() : std::string();
    }
    TL_menu_entry_s* ItemMenu(tag_t tag) override {
        MemberViewItem* item = ItemOfTag(tag);
        MemberViewApp* view = View();
        return item && view ? item->GetContextMenu(view, MemberView_cell_t{tag, 0}, MemberView_point_t{}) : nullptr;
    }
    // The member view shows the item's rows as a popup with its favourites cascade.
    void ItemContextMenu(tag_t tag, MemberView_point_t point) override {
        MemberViewItem* item = ItemOfTag(tag);
        MemberViewApp* view = View();
        if (!item || !view) return;
        const MemberView_cell_t cell{tag, 0};
        KRUNAV__show_item_popup(view, item, cell, item->GetContextMenu(view, cell, point), view->Widget(), point.x,
                                point.y);
    }
    void FreeMenu(TL_menu_entry_s* menu) override {
        if (MemberViewApp* view = View()) view->FreeMenu(menu);
        else KRUNAV_free_menu(menu);
    }
    // A picked row goes where the popup's entry goes: the member-view interface takes
    // the rows it handles itself and gives the others to the item.
    void ItemCommand(tag_t tag, int id) override {
        MemberViewItem* item = ItemOfTag(tag);
        MemberViewApp* view = View();
        if (!item || !view) return;
        KRUNAV_dyn_menu_item_data_s record{view, MemberView_cell_t{tag, 0}, item};
        const std::string name = std::to_string(id);
        DYN_POP_item_s* entry = KRUNAV__make_dyn_menu_item(&record, KRUNAV_OnDynMenuCmdCbForItem, name.c_str(), "", "",
                                                           DYN_POP_ITEM_COMMAND, nullptr, 0);
        DYN_POP_data_s data{entry, nullptr};
        KRUNAV_OnDynMenuCmdCbForItem(0, &record, &data);
        DYN_POP_free_item(entry);
    }
    void ItemSelected(tag_t tag, bool selected) override {
        MemberViewItem* item = ItemOfTag(tag);
        if (MemberViewApp* view = View(); item && view) item->OnSelected(view, MemberView_cell_t{tag, 0}, selected);
    }
    void ItemDefaultAction(tag_t tag) override {
        MemberViewItem* item = ItemOfTag(tag);
        if (MemberViewApp* view = View(); item && view) item->OnDefaultAction(view, MemberView_cell_t{tag, 0});
    }

private:
    MemberViewApp* View() const {
        Object* o = ZEV::OM::TAG_ask_pointer_of_tag(m_view);
        return ZEV::OM::IsSubClass<MemberViewApp>(o) ? static_cast<MemberViewApp*>(o) : nullptr;
    }
    static std::vector<MemberViewItem*> ChildrenOf(MemberViewItem* parent) {
        std::vector<MemberViewItem*> out;
        for (int i = 0; i < parent->GetNumChildren(); ++i)
            if (MemberViewItem* child = ItemOf(parent->GetNthChild(i))) out.push_back(child);
        return out;
    }

    // The place of each member in the library's answer: the parent's children keep
    // it, as a page build puts a member's new item in the old one's place.
    std::unordered_map<tag_t, std::size_t> AnsweredOrder() const {
        std::unordered_map<tag_t, std::size_t> rank;
        MemberViewItem* parent = ItemOfTag(m_widget->ParentItem());
        if (!parent) return rank;
        const int n = parent->GetNumChildren();
        rank.reserve(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k)
            if (Object* child = parent->GetNthChild(k))
                rank.try_emplace(ZEV::OM::OM_ask_object_tag(child), static_cast<std::size_t>(k));
        return rank;
    }

    tag_t m_view;
    MemberViewWidget* m_widget;
};

// The host made the view by class name: it is set up as the factory does and
// gets the widget.
std::unique_ptr<MemberViewClient> BindMemberView(Object* object, MemberViewWidget* widget) {
    if (!ZEV::OM::IsSubClass<MemberViewApp>(object) || !widget) return nullptr;
    auto* view = static_cast<MemberViewApp*>(object);
    view->InitCreate(nullptr);
    view->SetMemberViewWidget(widget);
    widget->SetPaging(true);
    if (MemberViewPagingState* paging = widget->PagingState()) paging->SetPageLength(view->GetNumberPerPage());
    return std::make_unique<MemberViewAppClient>(view, widget);
}

[[maybe_unused]] const bool s_bound = (kvhost::memberview::SetBinder(BindMemberView), true);

}  // namespace

}  // namespace ZEV::ToolingUI

ZEV::ToolingUI::MemberViewApp* KRUNAV_GetMemberViewApp(TL_tree_list* tree) {
    ZEV::KVTL_tree_list_application* app = tree ? TL_ask_application(tree) : nullptr;
    if (!ZEV::OM::IsSubClass<ZEV::ToolingUI::TableViewApp>(app)) return nullptr;
    return static_cast<ZEV::ToolingUI::TableViewApp*>(app)->GetMemberViewApp();
}
