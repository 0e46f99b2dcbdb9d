#include <kvhost/ui/uicomp.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/ui/memberview.hxx>

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace ZEV::ToolingUI {

int UICompDxClassSearch::ThisClassId = 0;
int UICompReuseBrowserPreview::ThisClassId = 0;
int UICompMemberView::ThisClassId = 0;
int UICompBrowseView::ThisClassId = 0;
int UICompSearchForCadenas::ThisClassId = 0;

namespace {
using kvhost::om::CreateHostObject;
using kvhost::om::HostObjectSize;
using kvhost::om::RegisterHostClass;
[[maybe_unused]] OM::ClassRegistrant* const s_registrants[] = {
    RegisterHostClass("ZEV::ToolingUI::UICompDxClassSearch", "ZEV::UIFW_navigator_command",
                      &UICompDxClassSearch::ThisClassId, CreateHostObject<UICompDxClassSearch>,
                      HostObjectSize<UICompDxClassSearch>),
    RegisterHostClass("ZEV::ToolingUI::UICompReuseBrowserPreview", "ZEV::UIFW_navigator_command",
                      &UICompReuseBrowserPreview::ThisClassId, CreateHostObject<UICompReuseBrowserPreview>,
                      HostObjectSize<UICompReuseBrowserPreview>),
    RegisterHostClass("ZEV::ToolingUI::UICompMemberView", "ZEV::UICOMP", &UICompMemberView::ThisClassId,
                      CreateHostObject<UICompMemberView>, HostObjectSize<UICompMemberView>),
    RegisterHostClass("ZEV::ToolingUI::UICompBrowseView", "ZEV::UIFW_navigator_command",
                      &UICompBrowseView::ThisClassId, CreateHostObject<UICompBrowseView>,
                      HostObjectSize<UICompBrowseView>),
    RegisterHostClass("ZEV::ToolingUI::UICompSearchForCadenas", "ZEV::ToolingUI::UICompBrowseView",
                      &UICompSearchForCadenas::ThisClassId, CreateHostObject<UICompSearchForCadenas>,
                      HostObjectSize<UICompSearchForCadenas>),
};

constexpr const char* kMemberViewClass = "ZEV::ToolingUI::MemberViewApp";

struct State {
    std::map<KVTL_tree_list_manager*, std::vector<tag_t>> owned;   // in the order made
    std::vector<std::string> asks;
    bool memberViewPresent = true;
    bool navigatorHandlePresent = true;
};
State& S() {
    static State* s = new State;
    return *s;
}

template <class T>
T* Live(tag_t tag) {
    return tag ? OM::TagToTypedPointer<T>(tag) : nullptr;
}
OM::Object* LiveObject(tag_t tag) { return tag ? OM::TAG_ask_pointer_of_tag(tag) : nullptr; }

UICOMP* Make(const std::string& className, void* clientData) {
    if (className == "ZEV::ToolingUI::UICompDxClassSearch") {
        auto* c = kvhost::om::Create<UICompDxClassSearch>();
        c->SetClientData(clientData);
        return c;
    }
    if (className == "ZEV::ToolingUI::UICompBrowseView") {
        auto* c = kvhost::om::Create<UICompBrowseView>();
        c->InitCreate();
        return c;
    }
    if (className == "ZEV::ToolingUI::UICompReuseBrowserPreview") return kvhost::om::Create<UICompReuseBrowserPreview>();
    if (className == "ZEV::ToolingUI::UICompSearchForCadenas") {
        auto* c = kvhost::om::Create<UICompSearchForCadenas>();
        c->InitCreate();
        if (clientData) c->SetWindowAttributesKind(static_cast<UIFW_window_attributes_s*>(clientData)->kind);
        return c;
    }
    return nullptr;
}
}  // namespace

// ---- preview ----------------------------------------------------------------------

void ReuseBrowserPreviewDialog::Show(const char* file) {
    if (file) m_file = file;
    m_calls.push_back("show " + m_file);
    m_shown = true;
}
void ReuseBrowserPreviewDialog::Clear() { m_calls.push_back("clear"); }
void ReuseBrowserPreviewDialog::Hide() {
    m_calls.push_back("hide");
    m_shown = false;
}

ReuseBrowserPreviewDialog* UICompReuseBrowserPreview::AskPreviewDialog(const char* file) {
    if (!file) return nullptr;
    if (!m_dialog) m_dialog = new ReuseBrowserPreviewDialog(file);
    return m_dialog;
}

UICompReuseBrowserPreview::~UICompReuseBrowserPreview() { delete m_dialog; }

// ---- member view ---------------------------------------------------------------

void UICompMemberView::InitCreate(const char* memberViewClass) {
    if (S().navigatorHandlePresent) m_navigatorHandle = std::make_shared<ReuseLibraryNavigator>();
    const int classId = memberViewClass ? OM::ClassIdOf(memberViewClass) : 0;
    if (!classId) return;
    if (OM::Object* view = OM::ObjectFactory::CreateObject(classId, 1, nullptr)) {
        m_memberView = view->Tag();
        m_widget = kvhost::memberview::CreateWidget(view);
        m_widget->SetUndoOwner(Tag());
    }
}

OM::Object* UICompMemberView::AskMemberViewObject() const { return LiveObject(m_memberView); }

// The member view's object-model part is its first base, so the address is the object's.
MemberViewApp* UICompMemberView::AskMemberViewApp() const {
    return reinterpret_cast<MemberViewApp*>(AskMemberViewObject());
}

void UICompMemberView::SetMemberSelectCallback(UICOMP_member_select_fn_t fn, void* userData) {
    m_selectFn = fn;
    m_selectData = userData;
}

void UICompMemberView::FillForNavigator(ZEV::KVTL_tree_list_application* navigator) {
    m_fills.push_back(navigator);
    // The scan and the page build ask about each member's file: once is enough.
    kvhost::cfi::StatusScope files;
    if (m_selectFn) m_selectFn(this, m_selectData);
    if (m_widget) m_widget->FillFromNavigator();
}

void UICompMemberView::SetTitle(const char* title) { m_title = title ? title : ""; }

void UICompMemberView::SetPreviewComponent(UICompReuseBrowserPreview* preview) {
    m_preview = preview ? OM::OM_ask_object_tag(preview) : NULL_TAG;
}

UICompReuseBrowserPreview* UICompMemberView::AskPreviewComponent() const {
    return Live<UICompReuseBrowserPreview>(m_preview);
}

namespace {
void DeleteWidget(void* widget) { delete static_cast<MemberViewWidget*>(widget); }
}  // namespace

void UICompMemberView::cascade_destroy() {
    // The member view lives as long as its window.
    if (OM::Object* view = AskMemberViewObject()) OM::OM_delete_object(view);
    if (m_widget) {
        // Undoing the deletion brings the window back: it goes once that cannot be.
        OM::OM__log(this);
        kvhost::memberview::HideWidget(m_widget);
        UNDO_set_delayed_call(DeleteWidget, m_widget);
        m_widget = nullptr;
    }
    ZEV::UICOMP::cascade_destroy();
}

// Undoing the creation takes the window away with the component.
void UICompMemberView::on_undo_allocate() {
    if (m_widget) {
        kvhost::memberview::HideWidget(m_widget);
        delete m_widget;
        m_widget = nullptr;
    }
    ZEV::UICOMP::on_undo_allocate();
}

namespace {
// The window and what it showed.
struct SavedWindow {
    MemberViewWidget* widget = nullptr;
    MemberViewWidget::View view;
};
}  // namespace

void* UICompMemberView::om_save_state() const {
    auto* saved = kvhost::om::NewBackupState<SavedWindow>();
    saved->widget = m_widget;
    if (m_widget) saved->view = m_widget->SavedView();
    return saved;
}
void UICompMemberView::om_restore_state(const void* state) {
    if (!state) return;
    const auto* saved = static_cast<const SavedWindow*>(state);
    m_widget = saved->widget;
    if (!m_widget) return;
    m_widget->RestoreView(saved->view);
    kvhost::memberview::ShowWidget(m_widget);
}
void UICompMemberView::om_free_state(void* state) const { kvhost::om::DestroyBackupState<SavedWindow>(state); }
void UICompMemberView::om_describe(std::string& out) const {
    out += m_widget ? " widget" : " no widget";
    if (!m_widget) return;
    const auto& v = m_widget->SavedView();
    auto tags = [&](const char* what, const std::vector<tag_t>& list) {
        out += std::string(" ") + what + "=";
        for (tag_t t : list) out += std::to_string(t) + ",";
    };
    out += " mode=" + std::to_string(v.displayMode) + " list=" + std::to_string(v.listFlag) +
           " view=" + std::to_string(v.viewIndex) + " paging=" + std::to_string(v.paging) + " page=" +
           std::to_string(v.pagingState.FirstPosition()) + "/" + std::to_string(v.pagingState.PageLength()) + "/" +
           std::to_string(v.pagingState.TotalCount()) + " parent=" + std::to_string(v.parentItem) +
           " preview=" + v.previewImage;
    tags("shown", v.shown);
    tags("selected", v.selected);
}

// ---- browse view ---------------------------------------------------------------

void UICompBrowseView::InitCreate() {
    if (!S().memberViewPresent) return;
    auto* component = kvhost::om::Create<UICompMemberView>();
    component->InitCreate(kMemberViewClass);
    m_memberViewComponent = component->Tag();
}

UICompMemberView* UICompBrowseView::AskMemberViewComponent() const {
    return Live<UICompMemberView>(m_memberViewComponent);
}

void UICompBrowseView::cascade_destroy() {
    if (UICompMemberView* component = AskMemberViewComponent()) OM::OM_delete_object(component);
    ZEV::UIFW_navigator_command::cascade_destroy();
}

}  // namespace ZEV::ToolingUI

using ZEV::ToolingUI::S;

ZEV::UICOMP* UIFW_ask_uifw(const char* className, KVTL_tree_list_manager* owner, void* clientData) {
    const std::string name = className ? className : "";
    S().asks.push_back(name);
    if (!owner) {
        ERROR_lprintf("UIFW_ask_uifw: %s without owner refused\n", name.c_str());
        return nullptr;
    }
    const int classId = ZEV::OM::ClassIdOf(name.c_str());
    std::vector<tag_t>& tags = S().owned[owner];
    for (tag_t t : tags)
        if (ZEV::OM::Object* o = ZEV::OM::TAG_ask_pointer_of_tag(t); o && classId && o->IsOfClass(classId))
            return static_cast<ZEV::UICOMP*>(o);
    ZEV::UICOMP* made = ZEV::ToolingUI::Make(name, clientData);
    if (!made) {
        ERROR_lprintf("UIFW_ask_uifw: no UI component class %s\n", name.c_str());
        return nullptr;
    }
    tags.push_back(made->Tag());
    return made;
}

namespace {
// The owner's list stays while its components may come back by undo.
void ForgetOwned(void* owner) { S().owned.erase(static_cast<KVTL_tree_list_manager*>(owner)); }
}  // namespace

void UIFW_release_uifws(KVTL_tree_list_manager* owner) {
    auto it = S().owned.find(owner);
    if (it == S().owned.end()) return;
    const std::vector<tag_t> tags = it->second;
    for (tag_t t : tags) ZEV::OM::OM_delete_object(t);
    UNDO_set_delayed_call(ForgetOwned, owner);
}

namespace kvhost::uicomp {

void SetMemberViewPresent(bool present) { S().memberViewPresent = present; }
void SetNavigatorHandlePresent(bool present) { S().navigatorHandlePresent = present; }

std::vector<ZEV::UICOMP*> ComponentsOf(KVTL_tree_list_manager* owner) {
    std::vector<ZEV::UICOMP*> out;
    auto it = S().owned.find(owner);
    if (it == S().owned.end()) return out;
    for (tag_t t : it->second)
        if (auto* c = ZEV::OM::TagToTypedPointer<ZEV::UICOMP>(t)) out.push_back(c);
    return out;
}

std::vector<std::string> AskCalls() { return S().asks; }

void Reset() {
    S().owned.clear();
    S().asks.clear();
    S().memberViewPresent = true;
    S().navigatorHandlePresent = true;
}

}  // namespace kvhost::uicomp
