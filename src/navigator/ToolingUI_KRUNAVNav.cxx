/*
 * Creates and tears down the reuse library navigator and carries host notifications to it.
 * Creation links the tree manager, the member view and the other components, then registers
 * callbacks under the navigator's address; each callback first checks that its user data is still
 * a navigator. Application changes update the library entry set and replace the root nodes, while
 * path and member notifications look up their nodes among those of the module root. Work that can
 * delete objects holds tags or tests validity again afterwards. Tree states are stored per root
 * part on the module root, recorded before a part change and applied after it.
 */
#include "navigator/ToolingUI_KRUNAVNav.hxx"

#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/ToolingUI_ReuseLibrary_EventManager.hxx"
#include "navigator/ToolingUI_ReuseTreeListState.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_utils.hxx"

#include <kvhost/core/callback.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/model/partcontext.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/ui/uitools.hxx>

#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace ZEV::ToolingUI {

namespace {

// The host knows these by text: the first is turned into a callback reason number, the class names
// select the components asked of the tree manager.
constexpr const char* kBeginApplication = "Begin Application";
constexpr const char* kClassSearchClass = "ZEV::ToolingUI::UICompDxClassSearch";
constexpr const char* kBrowseViewClass = "ZEV::ToolingUI::UICompBrowseView";
constexpr const char* kPreviewClass = "ZEV::ToolingUI::UICompReuseBrowserPreview";

// The registrations of one navigator. Kept per navigator (by address, never
// dereferenced) so that a second navigator, one on a dialog's tree list, cannot
// overwrite the handles of the shown one.
struct Registrations {
    // Null when the host gave no handle; removal then skips it.
    CALLBACK_registered_fn_p beginApplication = nullptr;
    // Holds only the pairs the host accepted, so that removal undoes exactly what was added.
    std::vector<std::pair<KRUNAV__callback_type_t, KRU_callback_fn_t>> kinds;
};
// Made on first use and never destroyed, so a removal that runs during static destruction still
// finds the map.
std::map<const void*, Registrations>& CallbackRegistry() {
    static auto* registry = new std::map<const void*, Registrations>;
    return *registry;
}

// The entry is moved out and erased before the host is called. A second call for the same address,
// even one made from within a removal, finds nothing and returns.
void RemoveCallbacksOf(const void* navigator) {
    auto& registry = CallbackRegistry();
    auto it = registry.find(navigator);
    if (it == registry.end()) return;
    Registrations r = std::move(it->second);
    registry.erase(it);
    if (r.beginApplication) CALLBACK_remove_function(r.beginApplication);
    for (const auto& [kind, fn] : r.kinds) KRUNAV_remove_callback(kind, fn, const_cast<void*>(navigator));
}

void RemoveCallbacksOfData(void* navigator) { RemoveCallbacksOf(navigator); }

// Adapts the host's callback type, which has const data and an int result, to the navigator's
// handler. The handler only reads the id through the data, so the cast leads to no write.
int BeginApplicationCB(int reason, const void* data, void* navigator) {
    KRUNAV__application_change_cb(reason, const_cast<void*>(data), navigator);
    return 0;
}

// The navigator's address serves both as the key of the record and as the user data each callback
// gets back. The reference r stays valid while callbacks are added, because a map does not move
// its entries.
void RegisterCallbacks(KRUNAVNav* navigator) {
    // A navigator registers once, when it is made: an entry already under its
    // address is one of an object freed without teardown, whose handles may since
    // belong to others, so it is dropped, not removed.
    Registrations& r = CallbackRegistry()[navigator];
    r = Registrations{};
    r.beginApplication =
        CALLBACK_add_function(CALLBACK_ask_reason_number(kBeginApplication), BeginApplicationCB, navigator);
    // Both application routes, the host's begin-application reason and
    // KRUNAV_APPLICATION_CHANGED_CB, end in the same handler. Updated and deleted members share
    // one too, which tells them apart by the name of the reason.
    const std::pair<KRUNAV__callback_type_t, KRU_callback_fn_t> kinds[] = {
        {KRUNAV_APPLICATION_CHANGED_CB, KRUNAV__application_change_cb},
        {KRUNAV_REFRESH_PATH_CB, KRUNAV__refresh_nodes_cb},
        {KRUNAV_REFRESH_REUSABLE_OBJECT_INFO_CB, KRUNAV__reusable_object_info_cb},
        {KRUNAV_MEMBER_ITEM_UPDATED_CB, KRUNAV__member_item_changed_cb},
        {KRUNAV_MEMBER_ITEM_DELETED_CB, KRUNAV__member_item_changed_cb},
    };
    for (const auto& [kind, fn] : kinds)
        if (KRUNAV_add_callback(kind, fn, navigator)) r.kinds.emplace_back(kind, fn);
}

// The navigator a callback was registered for, while it is one.
KRUNAVNav* NavigatorOf(void* userData) {
    // Validity is tested before the class, because callbacks stay registered for a while after a
    // navigator is deleted and the address may then name no object. The class test also turns away
    // a different kind of object at that address.
    auto* object = static_cast<ZEV::OM::Object*>(userData);
    if (!ZEV::OM::OM_valid_pointer(object) || !ZEV::OM::IsSubClass<KRUNAVNav>(object)) return nullptr;
    return static_cast<KRUNAVNav*>(object);
}

MemberViewItem* AsItem(ZEV::OM::Object* object) {
    return ZEV::OM::IsSubClass<MemberViewItem>(object) ? static_cast<MemberViewItem*>(object) : nullptr;
}

KRUNAVNode* AsNode(ZEV::OM::Object* object) {
    return ZEV::OM::IsSubClass<KRUNAVNode>(object) ? static_cast<KRUNAVNode*>(object) : nullptr;
}

// Returns a separate list, so a caller can update or delete children while looping over it.
// Children that are no longer valid or are not member items are left out, and a null item gives an
// empty list.
std::vector<MemberViewItem*> ChildrenOf(MemberViewItem* item) {
    std::vector<MemberViewItem*> out;
    if (!item) return out;
    for (ZEV::OM::Object* child : item->GetChildrenRange())
        if (ZEV::OM::OM_valid_pointer(child))
            if (MemberViewItem* c = AsItem(child)) out.push_back(c);
    return out;
}

// The member view's operations; each does nothing without its widget.
void ClearMemberView(MemberViewApp* view) {
    if (view && ZEV::OM::OM_valid_pointer(view)) view->Clear();
}
void DeleteFromMemberView(MemberViewApp* view, MemberViewItem* item) {
    if (view && ZEV::OM::OM_valid_pointer(view) && ZEV::OM::OM_valid_pointer(item)) view->DeleteItem(item);
}
void UpdateMemberItem(MemberViewItem* item, MemberViewApp* view) {
    if (ZEV::OM::OM_valid_pointer(item)) item->UpdateItem(view);
}
// The first selected item.
MemberViewItem* SelectedMemberItem(MemberViewApp* view) {
    if (!view || !ZEV::OM::OM_valid_pointer(view)) return nullptr;
    std::vector<MemberViewItem*> selected;
    view->GetSelectedItems(selected);
    return selected.empty() ? nullptr : selected.front();
}

// Application ids of library entries by task name; others are the host's.
int ApplicationIdOfName(const ZEV::UString& name) {
    // The comparison is exact: "KV_APP_PMI" gives 100003 from the table, a name that is not listed
    // is passed to the host, and an empty name gives -1 without asking it.
    static const std::pair<const char*, int> table[] = {
        {"KV_APP_FORMAVEX", 100001},         {"KV_APP_ZORPAL", 100002},
        {"KV_APP_QUENTAR", 100005},          {"KV_APP_DIEDESIGN", 100006},
        {"KV_APP_ELECTRODE_DESIGN", 100004}, {"KV_APP_MIRLOX", 100008},
        {"KV_APP_PMI", 100003},              {"Classification", 100000},
        {"KV_APP_VQ_LAYOUT", 100007},        {"KV_APP_SHIP_BASICDESIGN", 98},
        {"KV_APP_SHIP_DETAILSDESIGN", 99},   {"KV_APP_SHIP_MANUFACTURE", 100},
    };
    if (name.empty()) return -1;
    for (const auto& [n, id] : table)
        if (name.str() == n) return id;
    return APP_get_id(name.c_str());
}

// The key a folder item is found by: outside managed mode the path as a
// directory specification (the text as it is when it is none); managed path
// ids are kept as they are.
std::string DirectoryKey(const std::string& path) {
    if (RTENV_ask_kvmanager_active()) return path;
    std::string merged;
    if (CFI_merge_filespec(path.c_str(), nullptr, 100, &merged) == 0 && !merged.empty()) return merged;
    return ZEV::UString(path).GetLocaleText();
}

// Both paths go through the same conversion first, so a stored path id and the path of a
// notification are compared in the same form.
bool SameKey(const std::string& a, const std::string& b) {
    return KRUNAV__is_same_path(ZEV::UString(DirectoryKey(a)), ZEV::UString(DirectoryKey(b)));
}

ReuseTreeListState* AsReuseState(ZEV::UITools::TreeListState* state) {
    return ZEV::OM::IsSubClass<ReuseTreeListState>(state) ? static_cast<ReuseTreeListState*>(state) : nullptr;
}

// The error code overload keeps a file that cannot be examined from throwing; the answer is then
// false, as it is for a directory or an empty name.
bool FileExists(const ZEV::UString& file) {
    std::error_code ec;
    return !file.empty() && std::filesystem::is_regular_file(file.str(), ec);
}

bool DialogActive() { return KRUNAV_is_dialog_active(); }

}  // namespace

// ---- forced selection ------------------------------------------------------------

KRUNAVForcedSelection::KRUNAVForcedSelection(KRUNAVNav* navigator)
    : m_navigator(navigator ? navigator->Tag() : NULL_TAG), m_previous(false) {
    if (!navigator) return;
    // Guards can nest. An inner guard that finds the flag already true leaves it alone at both
    // ends, and only the guard that found it false switches it back.
    m_previous = navigator->m_forceToSelectNode;
    if (!m_previous) navigator->SetForceToSelectNode(true);
}

KRUNAVForcedSelection::~KRUNAVForcedSelection() {
    // The selection may have deleted the navigator.
    if (auto* navigator = ZEV::OM::TagToTypedPointer<KRUNAVNav>(m_navigator))
        if (navigator->m_forceToSelectNode != m_previous) navigator->SetForceToSelectNode(m_previous);
}

// ---- creation and teardown ---------------------------------------------------------

void KRUNAVNav::InitCreate(KRUNAVModuleRoot* moduleRoot, TL_tree_list* tree) {
    // A null tree marks the navigator that the module root registers and that gets the search,
    // browse, member view and preview components. One made for a given tree skips those steps but
    // still gets its callbacks, listener and undo handler.
    ConstructTree(moduleRoot, tree);
    if (!moduleRoot) ERROR_assertion_failed(__FILE__, __LINE__, "module_root != NULL");
    if (!tree && moduleRoot) moduleRoot->RegisterNavigator(this);

    // The object is logged before its plain members are written, unless status bit 4 is set
    // already. ReleaseTreeManager keeps the same order.
    if (!(Status() & 4)) ZEV::OM::OM__log(this);
    m_memberSelectDialogData = nullptr;
    m_previewDialog = nullptr;
    if (KRUNAVNavRules* rules = ZEV::OM::IsSubClass<KRUNAVNavRules>(m_rules) ? static_cast<KRUNAVNavRules*>(m_rules) : nullptr)
        rules->SetNavigator(this);

    if (!tree && m_treeManager) {
        ZEV::OM::SetReferencedObject(this, m_treeSearchUicompAttId,
                                     UIFW_ask_uifw(kClassSearchClass, m_treeManager, static_cast<ZEV::OM::Object*>(this)));
        auto* browse = static_cast<UICompBrowseView*>(UIFW_ask_uifw(kBrowseViewClass, m_treeManager, nullptr));
        ZEV::OM::SetReferencedObject(this, m_browseViewCommandAttId, browse);
        // The member view is reached through the browse component, so without the latter there is
        // no member view and no member select callback either.
        UICompMemberView* memberView = browse ? browse->AskMemberViewComponent() : nullptr;
        if (memberView) {
            SetMemberViewUicomp(memberView);
            // The link back to the navigator lets KRUNAV__member_item_changed_cb go from a
            // member's view to its navigator and ask whether a node is selected.
            if (MemberViewApp* view = memberView->AskMemberViewApp()) view->SetHierarchyViewApp(this);
            // The member-view window asks the navigator for the members of its selected node.
            memberView->SetMemberSelectCallback(
                [](UICompMemberView*, void* data) {
                    // The navigator is checked again at every call instead of being captured,
                    // since the window may call back after it was deleted.
                    KRUNAVNav* navigator = NavigatorOf(data);
                    if (KRUNAVNavRules* rules = navigator ? navigator->AskRules() : nullptr)
                        rules->DisplayMemberSelectItems(nullptr, nullptr, nullptr);
                },
                static_cast<ZEV::OM::Object*>(this));
        }
        auto* preview = static_cast<UICompReuseBrowserPreview*>(UIFW_ask_uifw(kPreviewClass, m_treeManager, nullptr));
        ZEV::OM::SetReferencedObject(this, m_previewUicompAttId, preview);
        // The preview is made after the member view, so the two can only be joined here.
        if (memberView) memberView->SetPreviewComponent(preview);
    }
    if (m_treeManager && m_tree) KVTL_attach_tree_list(m_treeManager, m_tree);

    // Registration waits until the components are attached, so that a notification does not meet a
    // navigator that still lacks them.
    RegisterCallbacks(this);
    ReuseLibrary::EventManager::GetEventManager()->Register(static_cast<ReuseLibrary::IListener*>(this));

    // The per-part states outlive the navigator: a reopened navigator keeps them.
    if (moduleRoot && !moduleRoot->GetNavigatorSavedState())
        moduleRoot->SetNavigatorSavedState(ZEV::UITools::PerPartTreeListStateFactory::Create());
    // Owned by the navigator, so it goes with it.
    SetSavedShownItemSet(ZEV::OM::TagSetFactory::object(this));

    // The handler looks the navigator up by address only, and does nothing when its registrations
    // are already gone.
    UNDO_set_handler(this, KRUNAV__remove_navigator_callbacks);
}


void KRUNAVNav::ReleaseTreeManager() {
    // Both CleanUp and implement_destroy come here. The member is null after the first pass, so
    // the second returns at once.
    if (!m_treeManager) return;
    // A local keeps the manager because the member is cleared before the manager is released.
    // Anything that asks the navigator during the release finds no manager; AskVisibility, for
    // one, answers false.
    KVTL_tree_list_manager* manager = m_treeManager;
    KVTL_detach_tree_list(manager);
    // Nothing may point at the components once they are gone.
    SetMemberViewUicomp(nullptr);
    ZEV::OM::SetReferencedObject(this, m_treeSearchUicompAttId, nullptr);
    ZEV::OM::SetReferencedObject(this, m_browseViewCommandAttId, nullptr);
    ZEV::OM::SetReferencedObject(this, m_previewUicompAttId, nullptr);
    // The components go only after the references above are cleared and before their manager is
    // released.
    UIFW_release_uifws(manager);
    if (!(Status() & 4)) ZEV::OM::OM__log(this);
    m_treeManager = nullptr;
    // The manager's tree list goes with it.
    m_tree = nullptr;
    KVTL_release_tree_manager(manager);
}

void KRUNAVNav::CleanUp() {
    ReleaseTreeManager();
    KRUNAVNavBase::CleanUp();
}

void KRUNAVNav::implement_destroy() {
    // Hiding has to come first: SetVisibility does nothing once the tree manager has been
    // released.
    SetVisibility(false);
    ReleaseTreeManager();
    ReuseLibrary::EventManager::GetEventManager()->UnRegister(static_cast<ReuseLibrary::IListener*>(this));
    // Only the navigator the root holds as current is taken out, so deleting one that belongs to a
    // dialog leaves the shown one registered.
    if (auto* root = ZEV::OM::IsSubClass<KRUNAVModuleRoot>(m_moduleRoot) ? static_cast<KRUNAVModuleRoot*>(m_moduleRoot) : nullptr)
        if (root->GetCurrentNavigator() == this) root->UnregisterNavigator(this);
    // No callback reaches a deleted navigator (each asks whether it is still one), but
    // undoing the deletion brings it back with them: they go once it cannot be undone.
    UNDO_set_delayed_call(RemoveCallbacksOfData, this);
}

// Unloading takes the navigator out of the host exactly as deleting it does.
void KRUNAVNav::implement_unload() { implement_destroy(); }

// ---- names, tree, visibility -------------------------------------------------------

const char* KRUNAVNav::Identifier() { return "KRUNAV"; }
const char* KRUNAVNav::ShortName() { return "KRUNAV"; }
const char* KRUNAVNav::LongName() { return KRUNAVNavBase::LongName(); }

void KRUNAVNav::RebuildTree() {
    // The customer defaults are loaded before the base class rebuilds, so that the rebuild can use
    // them.
    SetDataFromCustomerDefaults();
    KRUNAVNavBase::RebuildTree();
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* entries = GetLibraryEntrySet();
    const ZEV::UString name = entries ? entries->GetApplicationName() : ZEV::UString();
    // Without an entry set or a name in it, the base application decides. With the name
    // "KV_APP_ZORPAL", for example, the root nodes of id 100002 are shown.
    ShowRootNodesByApplication(name.empty() ? APP_ask_base_application() : ApplicationIdOfName(name));
}

void KRUNAVNav::ShowRootNodesByApplication(int application) {
    // Cleared before the root nodes change, so the member view does not go on showing members of a
    // node that is no longer there.
    ClearMemberView(AskMemberView());
    KRUNAVNavBase::ShowRootNodesByApplication(application);
}

bool KRUNAVNav::AskVisibility() { return m_treeManager && KVTL_ask_visibility(m_treeManager); }

void KRUNAVNav::SetVisibility(bool visible) {
    if (m_treeManager) KVTL_set_visibility(m_treeManager, visible);
}

// The palette is kept in an object reference and read back with the same kind of cast that
// SetCurrentPal stores it with; the two must change together.
KRUNAVPalette* KRUNAVNav::AskCurrentPal() { return reinterpret_cast<KRUNAVPalette*>(m_currentPal); }

void KRUNAVNav::SetCurrentPal(KRUNAVPalette* palette) {
    ZEV::OM::SetReferencedObject(this, m_currentPalAttId, reinterpret_cast<ZEV::OM::Object*>(palette));
}

void* KRUNAVNav::AskMemberSelectDialogData() { return m_memberSelectDialogData; }
void* KRUNAVNav::AskPreviewDialog() { return m_previewDialog; }
void KRUNAVNav::CreateSecondaryDialogs() {}

// Does nothing without a member view component. An empty list is still passed on and applied, not
// skipped.
void KRUNAVNav::ApplyMemberFilterTypes(const std::vector<ZEV::UString>& names) {
    UICompMemberView* component = AskMemberViewComponent();
    if (!component) return;
    std::vector<std::string> filters;
    filters.reserve(names.size());
    for (const ZEV::UString& name : names) filters.push_back(name.str());
    component->SetFilterTypes(filters);
    component->ApplyFilterTypes();
}

// The store hangs on the module root and not on the navigator, so the result is null when either
// the root or the store is missing or no longer valid. Callers have to test it.
ZEV::UITools::PerPartTreeListState* KRUNAVNav::AskPartTreeStates() {
    auto* root = ZEV::OM::OM_valid_pointer(m_moduleRoot) && ZEV::OM::IsSubClass<KRUNAVModuleRoot>(m_moduleRoot)
                     ? static_cast<KRUNAVModuleRoot*>(m_moduleRoot)
                     : nullptr;
    ZEV::UITools::PerPartTreeListState* store = root ? root->GetNavigatorSavedState() : nullptr;
    return ZEV::OM::OM_valid_pointer(store) ? store : nullptr;
}

UICompReuseBrowserPreview* KRUNAVNav::AskPreviewComponent() {
    ZEV::OM::Object* component = m_previewUicomp;
    return ZEV::OM::OM_valid_pointer(component) && ZEV::OM::IsSubClass<UICompReuseBrowserPreview>(component)
               ? static_cast<UICompReuseBrowserPreview*>(component)
               : nullptr;
}

// The file also picks the dialog, so a null file does nothing even when hide or clear is set. Hide
// wins over clear, and the file is shown only when both are false.
void KRUNAVNav::PreviewFile(const char* file, bool clear, bool hide) {
    if (!file) return;
    UICompReuseBrowserPreview* preview = AskPreviewComponent();
    ReuseBrowserPreviewDialog* dialog = preview ? preview->AskPreviewDialog(file) : nullptr;
    if (!dialog) return;
    if (hide)
        dialog->Hide();
    else if (clear)
        dialog->Clear();
    else
        dialog->Show(file);
}

// The navigator's own flag, which KRUNAVForcedSelection sets, answers first. Otherwise the shared
// cached data service decides, and without the service the answer is false.
bool KRUNAVNav::IsForcedToSelectNode() {
    if (m_forceToSelectNode) return true;
    auto* cached = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance();
    return cached && cached->IsForceToSelectNavNode();
}

void KRUNAVNav::OnApplicationChange(int application) {
    ZEV::UITools::TreeListState* state = GetNavigatorTreeListState();
    TL_tree_list* tree = m_tree;
    // Recording needs both a state and a tree, and it has to happen before the root nodes are
    // replaced. Without it nothing is applied afterwards.
    const bool recorded = state && tree;
    if (recorded) state->RecordTreeState(tree);
    ShowRootNodesByApplication(application);
    ReuseLibrary::EventManager::GetEventManager()->ApplicationChangeCB();
    // Replacing the root nodes and notifying the listeners can delete the state, so it is tested
    // again before use.
    if (recorded && ZEV::OM::OM_valid_pointer(state)) {
        // Makes IsForcedToSelectNode answer true while the recorded state selects nodes; the guard
        // ends with this block, before the preview is cleared.
        KRUNAVForcedSelection forced(this);
        state->ApplyTreeState(tree);
    }
    if (UICompReuseBrowserPreview* preview = AskPreviewComponent())
        if (ReuseBrowserPreviewDialog* dialog = preview->PreviewDialog()) dialog->Clear();
}

// ---- listener ------------------------------------------------------------------------

void KRUNAVNav::ObjectDelete(const ZEV::OM::Object* object) {
    // The saved set holds tags, so the tag of a deleted item has to leave it here; otherwise the
    // set would keep naming an item that is gone.
    if (!ZEV::OM::IsSubClass<MemberViewItem>(object)) return;
    if (ZEV::OM::TagSet* shown = GetSavedShownItemSet(); ZEV::OM::OM_valid_pointer(shown))
        shown->Remove(object->Tag());
}

// Saves the tree under the part being left, while the tree still shows it. Tag 0 means there was
// no such part.
void KRUNAVNav::OnPreActiveRootPartChanged(unsigned int oldRootPart) {
    if (oldRootPart == 0) return;
    ZEV::UITools::PerPartTreeListState* store = AskPartTreeStates();
    if (!store) return;
    ReuseTreeListState* state = ReuseTreeListStateFactory::CreateObject();
    state->RecordTreeState(m_tree);
    // The application name is stored with the tree so that OnPostActiveRootPartChanged can tell
    // whether the state fits the application in use.
    state->SetAppName(KRUNAV__ask_current_application_name());
    store->StoreStateForPart(oldRootPart, state);
}

void KRUNAVNav::OnPostActiveRootPartChanged(unsigned int oldRootPart, unsigned int newRootPart) {
    if (newRootPart == 0 || DialogActive()) return;
    ZEV::UITools::PerPartTreeListState* store = AskPartTreeStates();
    if (!store) return;
    ReuseTreeListState* oldState = AsReuseState(store->GetStateForPart(oldRootPart));
    ReuseTreeListState* newState = AsReuseState(store->GetStateForPart(newRootPart));
    const ZEV::UString oldName = oldState ? oldState->GetAppName() : ZEV::UString();
    // The state of the new part is applied only if it was saved under the same application as that
    // of the old part. If the old one was saved under KV_APP_PMI and the new one under
    // KV_APP_ZORPAL, the tree stays as it is. Without an old state the name is empty and matches
    // only a state saved without a name.
    if (newState && newState->GetAppName() == oldName) newState->ApplyTreeState(m_tree);
}

}  // namespace ZEV::ToolingUI

using ZEV::ToolingUI::KRUNAVForcedSelection;
using ZEV::ToolingUI::KRUNAVNav;
using ZEV::ToolingUI::KRUNAVNode;
using ZEV::ToolingUI::MemberViewApp;
using ZEV::ToolingUI::MemberViewItem;

// ---- free functions --------------------------------------------------------------------

void KRUNAV__remove_navigator_callbacks(ZEV::OM::Object* navigator) { ZEV::ToolingUI::RemoveCallbacksOf(navigator); }

// A valid dragged item is handed out once: it is cleared from the view, so the next call falls
// back to the selection. The selection is also used when the dragged item is no longer valid, and
// the result is null when nothing is selected.
MemberViewItem* KRUNAV_ask_selected_member_item(bool dragged) {
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    if (!navigator || !navigator->AskMemberViewComponent()) return nullptr;
    MemberViewApp* view = navigator->AskMemberView();
    if (!view) return nullptr;
    if (dragged)
        if (MemberViewItem* item = view->GetDraggedItem(); ZEV::OM::OM_valid_pointer(item)) {
            view->SetDraggedItem(nullptr);
            return item;
        }
    return ZEV::ToolingUI::SelectedMemberItem(view);
}

// Shows the application in one of two ways. If a library file is registered for it and exists, the
// entry set takes that file and the navigator is updated from it; otherwise OnApplicationChange
// shows the root nodes of the id. Without an entry set neither happens, but the member filters and
// the tree state of the part are still brought up to date.
void KRUNAV__apply_application_change(int application, KRUNAVNav* navigator) {
    if (!navigator) return;
    KRUNAV_register_system_file_types();
    bool special = false;
    const ZEV::UString name = KRU_ask_application_name_from_id(application, &special);
    auto* cached = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance();
    // Without the cached data service the file name is empty, which counts as a file that does not
    // exist.
    auto registeredKrx = [&](const ZEV::UString& app) {
        return cached ? cached->GetRegisterKrxByAppName(app) : ZEV::UString();
    };
    auto exists = [](const ZEV::UString& file) { return ZEV::ToolingUI::FileExists(file); };
    const ZEV::UString krx = registeredKrx(name);

    if (ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* entries = navigator->GetLibraryEntrySet()) {
        const ZEV::UString current = entries->GetApplicationName();
        if (exists(krx)) {
            entries->SetApplicationName(name);
            entries->SetXmlFileName(krx);
            navigator->UpdateNavAfterManage();
        } else if (current.empty() || (application == 100003 && current.str() == "KV_APP_DRAFTING")) {
            // With no earlier name, or on the way from KV_APP_DRAFTING to id 100003, only the root
            // nodes change and the entry set keeps the name it has.
            navigator->OnApplicationChange(application);
        } else {
            const std::vector<ZEV::UString> names = KRUNAV__ask_current_application_names();
            // The second current name is preferred: "A" and "B" give "B", "A" alone gives "A", and
            // no names give an empty one.
            const ZEV::UString chosen = names.size() > 1 ? names[1] : (names.empty() ? ZEV::UString() : names[0]);
            const ZEV::UString previous = current;
            bool listed = false;
            for (const ZEV::UString& n : names) listed = listed || n == name;
            // Id 100003 takes the chosen name in every case. Another id takes it only if it is
            // special and its name is not among the current ones: with the names "A" and "B", a
            // special "C" becomes "B", while a special "A" stays "A".
            if (application == 100003)
                entries->SetApplicationName(chosen);
            else
                entries->SetApplicationName(special && !listed ? chosen : name);
            // This asks about the application being left, not the new one. If a file registered
            // for it exists, the entry set may still name that file, so the name is emptied before
            // the update.
            if (exists(registeredKrx(previous))) {
                entries->SetXmlFileName(ZEV::UString());
                navigator->UpdateNavAfterManage();
            } else {
                navigator->OnApplicationChange(application);
            }
        }
    }
    // The updates above can delete the navigator, so it is tested before it is used again.
    if (!ZEV::OM::OM_valid_pointer(navigator)) return;
    // The filters follow the base application, not the id that was passed in.
    navigator->ApplyMemberFilterTypes(KRUNAV_get_member_filter_types(APP_ask_name_of_id(APP_ask_base_application())));
    const unsigned int root = ZEV::Part::Context::GetActiveRootPartTag();
    // Passing the same part twice makes the name comparison hold for whatever state is stored, so
    // that state is applied. Nothing happens without a stored state, without a root part or while
    // a dialog is active.
    navigator->OnPostActiveRootPartChanged(root, root);
}

// For both registrations that lead here the data must point to an int holding the application id;
// a null pointer is reported and ignored. The reason is not needed.
void KRUNAV__application_change_cb(int /*reason*/, void* data, void* userData) {
    KRUNAVNav* navigator = ZEV::ToolingUI::NavigatorOf(userData);
    if (!navigator) return;
    if (!data) {
        ERROR_lprintf("KRUNAV: application change without application id ignored\n");
        return;
    }
    KRUNAV__apply_application_change(*static_cast<const int*>(data), navigator);
}

// Count and nodes are each optional. Both are reset first, so every early return leaves zero and
// null. A non-empty result is an array from SM_alloc that the caller frees with SM_free; the nodes
// in it are not the caller's.
void KRUNAV__find_nodes_by_path(const char* path, int* count, KRUNAVNode*** nodes) {
    if (count) *count = 0;
    if (nodes) *nodes = nullptr;
    if (!path) return;
    std::vector<KRUNAVNode*> found;
    ZEV::OM::SetIterator it(KRUNAV__ask_module_root()->GetAllNodes());
    while (ZEV::OM::Object* member = it.Next()) {
        KRUNAVNode* node = ZEV::ToolingUI::AsNode(member);
        // The set holds every node ever initialised, so those without a navigator have to be
        // skipped.
        if (!node || !node->AskNavigator()) continue;
        ZEV::OM::Object* object = node->AskObject();
        if (!ZEV::OM::IsSubClass<ZEV::ToolingUI::MemberViewFolderItem>(object)) continue;
        auto* item = static_cast<MemberViewItem*>(object);
        if (ZEV::ToolingUI::SameKey(item->GetPathId().str(), path)) found.push_back(node);
    }
    if (count) *count = static_cast<int>(found.size());
    if (!nodes || found.empty()) return;
    *nodes = static_cast<KRUNAVNode**>(SM_alloc(sizeof(KRUNAVNode*) * found.size()));
    std::copy(found.begin(), found.end(), *nodes);
}

namespace {
// Copies the array and frees it at once, so callers have no memory to look after. When nothing is
// found, the null array and zero count give an empty list.
std::vector<KRUNAVNode*> NodesOfPath(const std::string& path) {
    int count = 0;
    KRUNAVNode** nodes = nullptr;
    KRUNAV__find_nodes_by_path(path.c_str(), &count, &nodes);
    std::vector<KRUNAVNode*> out(nodes, nodes + count);
    SM_free(nodes);
    return out;
}
}  // namespace

void KRUNAV__refresh_nodes_cb(int /*reason*/, void* path, void* userData) {
    KRUNAVNav* navigator = ZEV::ToolingUI::NavigatorOf(userData);
    if (!navigator || !path) return;
    std::vector<KRUNAVNode*> nodes = NodesOfPath(static_cast<const char*>(path));
    // All tags are collected before the first refresh, while every node found is still there.
    std::vector<tag_t> tags;
    for (KRUNAVNode* node : nodes) tags.push_back(node->Tag());
    KRUNAVForcedSelection forced(navigator);
    // A refresh may delete nodes found later.
    for (tag_t tag : tags)
        if (auto* node = ZEV::OM::TagToTypedPointer<KRUNAVNode>(tag))
            if (node->GetTree() && node->GetItem()) node->RefreshNode(node->GetTree(), node->GetItem());
}

// The item's own file comes first and its path id stands in when there is none; a null item gives
// an empty key.
ZEV::UString KRUNAV__ask_item_file_key(MemberViewItem* item) {
    if (!item) return {};
    ZEV::UString krx = item->GetKrxFile();
    return krx.empty() ? item->GetPathId() : krx;
}

void KRUNAV__reusable_object_info_cb(int /*reason*/, void* file, void* userData) {
    if (!ZEV::ToolingUI::NavigatorOf(userData) || !file) return;
    const std::string path = static_cast<const char*>(file);
    ZEV::OM::SetIterator it(KRUNAV__ask_module_root()->GetAllNodes());
    while (ZEV::OM::Object* member = it.Next()) {
        KRUNAVNode* node = ZEV::ToolingUI::AsNode(member);
        MemberViewItem* item = node ? ZEV::ToolingUI::AsItem(node->AskObject()) : nullptr;
        for (MemberViewItem* child : ZEV::ToolingUI::ChildrenOf(item)) {
            // The file is compared as it arrives, without the directory conversion that the folder
            // lookup applies to paths.
            if (!KRUNAV__is_same_path(KRUNAV__ask_item_file_key(child), ZEV::UString(path))) continue;
            // The description record of a template item is re-read by the folder
            // library's item kind; here the item's view is told it changed.
            if (MemberViewApp* view = child->GetMemberViewApp()) ZEV::ToolingUI::UpdateMemberItem(child, view);
            // One matching child per node is enough, but the outer loop goes on because the same
            // file can be listed under several nodes.
            break;
        }
    }
}

namespace ZEV::ToolingUI {

// Fields may hold "*" themselves, so every way of cutting the text into path, name and optional
// new name is returned and the caller finds out which one exists. "lib*a*b" gives three: member
// "a" of "lib" with new name "b", member "a*b" of "lib", and member "b" of "lib*a".
std::vector<KRUNAV_member_item_fields_s> KRUNAV__split_member_item_text(const char* text) {
    std::vector<KRUNAV_member_item_fields_s> out;
    if (!text) return out;
    std::string s = text;
    // The writer ends every field with "*"; the last one may be missing.
    if (!s.empty() && s.back() == '*') s.pop_back();
    std::vector<std::string> parts;
    // At least one part is added, even for an empty text. A single part leaves no room for a name,
    // so the result is then empty.
    for (std::string::size_type start = 0;;) {
        auto star = s.find('*', start);
        parts.push_back(s.substr(start, star == std::string::npos ? std::string::npos : star - start));
        if (star == std::string::npos) break;
        start = star + 1;
    }
    // The number of cuts grows with the square of the number of parts, hence the limit. A text
    // above it gives no candidates, which the caller reports and ignores.
    if (parts.size() > KRUNAV_MEMBER_ITEM_TEXT_MAX_FIELDS) return out;
    // Puts the stars back between the parts it joins; an empty range gives an empty string.
    auto join = [&](std::size_t from, std::size_t to) {
        std::string r;
        for (std::size_t k = from; k < to; ++k) r += (k == from ? "" : "*") + parts[k];
        return r;
    };
    const std::size_t n = parts.size();
    for (std::size_t i = 1; i < n; ++i)          // the path is parts[0, i)
        for (std::size_t j = i + 1; j <= n; ++j) {   // the name is parts[i, j)
            // The last value keeps a missing new name apart from an empty one: it is true only
            // when parts remain after the name.
            KRUNAV_member_item_fields_s f{join(0, i), join(i, j), join(j, n), j < n};
            if (f.path.empty() || f.name.empty()) continue;
            out.push_back(std::move(f));
        }
    return out;
}

}  // namespace ZEV::ToolingUI

// Tries each possible cut of the text against the nodes and members that exist, and acts only if
// exactly one cut fits. The matches of that cut are then renamed, deleted or updated, depending on
// the reason.
void KRUNAV__member_item_changed_cb(int reason, void* data, void* userData) {
    KRUNAVNav* navigator = ZEV::ToolingUI::NavigatorOf(userData);
    if (!navigator || !data) return;
    // Tags are kept instead of pointers, because handling one match can delete the objects of a
    // later one.
    struct Match {
        tag_t node, child;
    };
    const ZEV::ToolingUI::KRUNAV_member_item_fields_s* chosen = nullptr;
    std::vector<Match> matches;
    const auto candidates = ZEV::ToolingUI::KRUNAV__split_member_item_text(static_cast<const char*>(data));
    if (candidates.empty()) {
        ERROR_lprintf("KRUNAV: member item notification \"%.200s\" names no library path and member; ignored\n",
                      static_cast<const char*>(data));
        return;
    }
    int matching = 0;
    for (const auto& f : candidates) {
        std::vector<Match> found;
        const ZEV::UString name = ZEV::UString::FromLocale(f.name.c_str());
        for (KRUNAVNode* node : NodesOfPath(f.path)) {
            // Only nodes that are shown in a tree count as matches.
            if (!node->GetTree() || !node->GetItem()) continue;
            for (MemberViewItem* child : ZEV::ToolingUI::ChildrenOf(ZEV::ToolingUI::AsItem(node->AskObject())))
                if (child->GetDescriptiveName() == name) {
                    found.push_back({node->Tag(), child->Tag()});
                    break;
                }
        }
        if (found.empty()) continue;
        ++matching;
        // Points into candidates, which is not changed and lasts until the end of the function.
        chosen = &f;
        matches = std::move(found);
    }
    // A member that no shown node holds is a normal case and passes without a message.
    if (matching == 0) return;
    // If "lib" holds both "a" and "a*b", the text "lib*a*b" fits two cuts and nothing is changed.
    if (matching > 1) {
        // Names holding "*" make the text ambiguous: touching a member then could hit the wrong one.
        ERROR_lprintf("KRUNAV: member item notification \"%s\" matches several members; ignored\n",
                      static_cast<const char*>(data));
        return;
    }
    const char* reasonName = KRU_ask_callback_reason_name(reason);
    // With any other reason both flags stay false: nothing is renamed, deleted or updated, but the
    // selection and the refresh below still take place.
    const bool updated = reasonName && STR_compare_i(reasonName, "KRU:MEMBER_ITEM_UPDATED") == 0;
    const bool deleted = reasonName && STR_compare_i(reasonName, "KRU:MEMBER_ITEM_DELETED") == 0;
    for (const Match& m : matches) {
        auto* node = ZEV::OM::TagToTypedPointer<KRUNAVNode>(m.node);
        auto* child = ZEV::OM::TagToTypedPointer<MemberViewItem>(m.child);
        if (!node || !child) continue;
        // The new name is set before the item is updated, so the update already finds it. An empty
        // new name leaves the old one in place.
        if (updated && chosen->hasNewName && !chosen->newName.empty())
            child->SetDescriptiveName(ZEV::UString::FromLocale(chosen->newName.c_str()));
        MemberViewApp* view = child->GetMemberViewApp();
        // Without a view the new name stays set, but there is nothing to select, delete from or
        // refresh.
        if (!ZEV::OM::OM_valid_pointer(view)) continue;
        ZEV::ToolingUI::KRUNAVNavBase* owner = view->GetHierarchyViewApp();
        // When the navigator of the view has no selected node, the node of the member is selected
        // before the member is deleted or updated. The guard keeps that selection forced for just
        // this call.
        if (ZEV::OM::OM_valid_pointer(owner) && !owner->AskSelNode() && node->GetTree() && node->GetItem()) {
            KRUNAVForcedSelection forced(navigator);
            TL_select_item(node->GetTree(), node->GetItem(), true);
        }
        // The selection can have deleted the child, which is why both helpers test it again.
        if (deleted) ZEV::ToolingUI::DeleteFromMemberView(view, child);
        if (updated) ZEV::ToolingUI::UpdateMemberItem(child, view);
        // The steps above can also delete the navigator; the remaining matches are then dropped.
        if (!ZEV::OM::OM_valid_pointer(navigator)) return;
        if (ZEV::ToolingUI::UICompMemberView* component = navigator->AskMemberViewComponent()) component->Refresh();
    }
}

// With onlyDelayed false the stored state of the active root part is applied and its delay mark is
// left as it is. With true it is applied only if marked, and the mark is cleared, so a second such
// call does nothing.
void KRUNAV__restore_core_part_tree_state(bool onlyDelayed) {
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    const unsigned int part = ZEV::Part::Context::GetActiveRootPartTag();
    if (!navigator || part == 0) return;
    ZEV::UITools::PerPartTreeListState* store = navigator->AskPartTreeStates();
    ZEV::ToolingUI::ReuseTreeListState* state = store ? ZEV::ToolingUI::AsReuseState(store->GetStateForPart(part)) : nullptr;
    if (!state) return;
    if (!onlyDelayed) {
        state->ApplyTreeState(navigator->AskTree());
    } else if (state->GetDelayRestore()) {
        state->ApplyTreeState(navigator->AskTree());
        state->SetDelayRestore(false);
    }
}
