/*
 * Keeps the state of one member-area palette: its thumbnail or table view mode, the set of objects
 * it shows, and the secondary dialogs opened from it. InitCreate must run first, because it seeds
 * the dialog id counter and creates the object set that the item methods work on. Dialogs and
 * their tree-list managers sit in two parallel arrays, where the same index means the same pair.
 * The palette and its navigator refer to each other, and teardown undoes the navigator's side.
 * Pointers to other objects are tested for being alive before use, since they can outlast their
 * target.
 */
#include "memberview/ToolingUI_KRUNAVPalette.hxx"

#include "memberview/ToolingUI_KRUNAVTableView.hxx"
#include "memberview/ToolingUI_KRUNAVThumbnailView.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/ui/palette.hxx>

#include <vector>

namespace ZEV::ToolingUI {

namespace {

// Ids are handed out from 7860 up to and including 7899, so one palette has 40 before
// AllocateDialogId reports an error.
constexpr int kFirstDialogId = 7860, kLowestDialogId = 7800, kHighestDialogId = 7899;
constexpr int kFilterButton = 2;
constexpr int kViewAllFilter = 23, kNoneFilter = 2;

// Null counts as not alive, so callers need no separate null test.
bool Alive(const void* p) { return p && ZEV::OM::OM_valid_pointer(p); }

// The window takes no request while the palette shows nothing.
bool RefuseEveryRequest(void*) { return false; }

// Returns a copy, empty for a null array, so the caller can edit it while the stored array is
// resized.
std::vector<void*> Elements(const ZEV::OM::UntypedPointerVla* v) { return v ? v->m_elements : std::vector<void*>(); }

}  // namespace

void KRUNAVPalette::InitCreate(KRUNAVNav* navigator) {
    if (Alive(navigator)) navigator->SetCurrentPal(this);
    SetHierachyView(navigator);
    if (!(ZEV::OM::StatusOf(this) & 4)) ZEV::OM::OM__log(this);
    m_nextDialogId = kFirstDialogId;
    // Only the value 1 selects the table; the default 0 and every other value give thumbnails.
    m_viewType = KRU_ask_int_default("KRU_MemberAreaViewType", 0) == 1 ? TableMode : ThumbnailMode;
    m_filterType = kNoneFilter;
    ZEV::OM::SetReferencedObject(this, m_objectsAttId, ZEV::OM::OM_create_set(this));
    m_previewImageType = 0;
}

// Ids only go up: DeleteDialog does not give one back, so opening and closing dialogs uses up the
// range too. The first call returns 7860 and leaves 7861 for the next.
int KRUNAVPalette::AllocateDialogId() {
    const int id = m_nextDialogId;
    if (id > kHighestDialogId)
        ERROR_internal(__FILE__, __LINE__, "Too many secondary dialog ids allocated, now want %d\n", id);
    if (id < kLowestDialogId) ERROR_internal(__FILE__, __LINE__, "Too small a secondary dialog id allocated %d\n", id);
    if (!(ZEV::OM::StatusOf(this) & 4)) ZEV::OM::OM__log(this);
    m_nextDialogId = id + 1;
    return id;
}

int KRUNAVPalette::AskDialogCount() const { return m_dialogs ? m_dialogs->Count() : 0; }
// No bounds or null check here: i must be from 0 to AskDialogCount() - 1.
DLG_cb_data_s* KRUNAVPalette::AskDialog(int i) const { return static_cast<DLG_cb_data_s*>(m_dialogs->At(i)); }
KVTL_tree_list_manager* KRUNAVPalette::AskManager(int i) const {
    return static_cast<KVTL_tree_list_manager*>(m_managers->At(i));
}

// A dialog already listed is left as it is, and the manager passed with it is ignored. Otherwise
// both go at the end of their arrays, which keeps the indexes matched for DeleteDialog.
void KRUNAVPalette::AddDialog(DLG_cb_data_s* dialog, KVTL_tree_list_manager* manager) {
    const std::vector<void*> dialogs = Elements(m_dialogs);
    for (void* d : dialogs)
        if (d == dialog) return;
    const int n = static_cast<int>(dialogs.size());
    ZEV::OM::OM_set_array_length(this, m_dialogsAttId, n + 1);
    m_dialogs->SetValue(n, dialog);
    const int m = m_managers ? m_managers->Count() : 0;
    ZEV::OM::OM_set_array_length(this, m_managersAttId, m + 1);
    m_managers->SetValue(m, manager);
}

// Finds the pair by its manager and closes the gap in both arrays. With managers A, B, C, deleting
// B gives index 1, and dialogs and managers alike keep their old entries 0 and 2. An unknown
// manager changes nothing.
void KRUNAVPalette::DeleteDialog(KVTL_tree_list_manager* manager) {
    std::vector<void*> dialogs = Elements(m_dialogs), managers = Elements(m_managers);
    const bool checking = ERROR_ask_checking_level() > 0;
    if (checking && dialogs.size() != managers.size())
        ERROR_assertion_failed(__FILE__, __LINE__, "n_dialogs == n_managers");
    if (checking && !manager) ERROR_assertion_failed(__FILE__, __LINE__, "manager != NULL");
    std::size_t at = 0;
    while (at < managers.size() && managers[at] != manager) ++at;
    if (at == managers.size()) {
        if (checking) ERROR_assertion_failed(__FILE__, __LINE__, "found");
        return;
    }
    managers.erase(managers.begin() + static_cast<long>(at));
    if (at < dialogs.size()) dialogs.erase(dialogs.begin() + static_cast<long>(at));
    // Shrink first, then rewrite every slot from the edited copy, as entries after the removed one
    // move down by one.
    ZEV::OM::OM_set_array_length(this, m_dialogsAttId, static_cast<int>(dialogs.size()));
    for (std::size_t i = 0; i < dialogs.size(); ++i) m_dialogs->SetValue(static_cast<int>(i), dialogs[i]);
    ZEV::OM::OM_set_array_length(this, m_managersAttId, static_cast<int>(managers.size()));
    for (std::size_t i = 0; i < managers.size(); ++i) m_managers->SetValue(static_cast<int>(i), managers[i]);
}

void KRUNAVPalette::SetPalId(PAL__window_info_s* window) {
    if (!(ZEV::OM::StatusOf(this) & 4)) ZEV::OM::OM__log(this);
    m_palId = window;
}

KRUNAVTableView* KRUNAVPalette::AskTableView() {
    return Alive(m_tableView) ? reinterpret_cast<KRUNAVTableView*>(m_tableView) : nullptr;
}

void KRUNAVPalette::SetTableView(KRUNAVTableView* view) {
    ZEV::OM::SetReferencedObject(this, m_tableViewAttId, reinterpret_cast<ZEV::OM::Object*>(view));
}

// Acts only in thumbnail mode with a live thumbnail view. A type other than 23 or 2 leaves the
// window's present filter in place.
void KRUNAVPalette::ApplyViewFilter(int type) {
    if (m_viewType != ThumbnailMode || !Alive(GetThumbnailView())) return;
    if (type == kViewAllFilter)
        PAL_reset_window(m_palId);
    else if (type == kNoneFilter)
        PAL_set_window_filter(m_palId, RefuseEveryRequest);
}

void KRUNAVPalette::ShowFilterButton(bool show) {
    KRUNAVNav* navigator = GetHierachyView();
    mtChangeItemVisibility(Alive(navigator) ? navigator->AskMemberSelectDialogData() : nullptr, kFilterButton, show);
}

void KRUNAVPalette::RemoveAllItems() {
    auto* set = static_cast<ZEV::OM::Set*>(m_objects);
    if (!Alive(set)) return;
    for (ZEV::OM::Object* member : set->Members()) ZEV::OM::OM_delete_from_set(set, member);
}

void KRUNAVPalette::GetViewItems(int* count, ZEV::OM::Object*** objects) {
    // Outputs are cleared before any check, so a caller that gets an early return sees zero
    // objects and a null array.
    if (count) *count = 0;
    if (objects) *objects = nullptr;
    auto* set = static_cast<ZEV::OM::Set*>(m_objects);
    if (!Alive(set) || !count || !objects) return;
    ZEV::OM::OM_flatten_set(set, count, objects);
}

void KRUNAVPalette::AddViewItems(int count, ZEV::OM::Object** objects) {
    auto* set = static_cast<ZEV::OM::Set*>(m_objects);
    if (!Alive(set) || !objects) return;
    for (int i = 0; i < count; ++i)
        if (Alive(objects[i])) ZEV::OM::OM_insert_into_set(set, objects[i]);
}

void KRUNAVPalette::DisplayView() {
    KRUNAVThumbnailView* thumbnails = GetThumbnailView();
    KRUNAVTableView* table = AskTableView();
    // Both views must exist, though only the one matching the current mode is marked as displayed.
    if (!Alive(thumbnails) || !table) return;
    if (m_viewType == ThumbnailMode)
        thumbnails->SetDisplayedOnce(true);
    else if (m_viewType == TableMode)
        table->SetDisplayedOnce(true);
}

void KRUNAVPalette::implement_destroy() {
    // The navigator is cleared only if it still points here; another palette may have become
    // current since, and must stay so.
    if (KRUNAVNav* navigator = GetHierachyView(); Alive(navigator) && navigator->AskCurrentPal() == this)
        navigator->SetCurrentPal(nullptr);
}

// A palette has one teardown, whether deleted or unloaded.
void KRUNAVPalette::implement_unload() { implement_destroy(); }

}  // namespace ZEV::ToolingUI
