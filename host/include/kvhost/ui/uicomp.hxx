// UI components of the host UI framework, made by class name for an owner (the
// tree manager of a navigator) and deleted with it:
//   "ZEV::ToolingUI::UICompDxClassSearch"        the class search (client data: the navigator)
//   "ZEV::ToolingUI::UICompBrowseView"           the member-view command; it yields the
//                                                member-view component, which holds the member view
//   "ZEV::ToolingUI::UICompReuseBrowserPreview"  the member preview and its preview dialog
//   "ZEV::ToolingUI::UICompSearchForCadenas"     the outside parts catalog's web-search pane
// Headless: the components record what they are told, for checks; the member-view
// component calls back the member-select callback its navigator gave it when it
// is asked to fill itself.
#pragma once
#include <kvhost/ui/adapters.hxx>
#include <memory>
#include <kvhost/core/hosttypes.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/ui/treelist.hxx>

#include <string>
#include <vector>

namespace ZEV::ToolingUI {

class MemberViewApp;   // the member view, a class of the loaded library
class MemberViewWidget;   // kvhost/ui/memberview.hxx
class UICompMemberView;

class UICompDxClassSearch : public ZEV::UIFW_navigator_command {
public:
    static int ThisClassId;
    void* AskClientData() const { return m_clientData; }
    void SetClientData(void* data) { m_clientData = data; }
    // The navigator deselected a search folder: the search dialog forgets its hit.
    void OnSearchFolderDeselected() { ++m_deselections; }
    int SearchFolderDeselections() const { return m_deselections; }

private:
    void* m_clientData = nullptr;
    int m_deselections = 0;
};

// The preview dialog of one file.
class ReuseBrowserPreviewDialog {
public:
    explicit ReuseBrowserPreviewDialog(std::string file) : m_file(std::move(file)) {}
    const std::string& File() const { return m_file; }
    void Show(const char* file);   // shows the file (null: the dialog's own)
    void Clear();
    void Hide();
    // "show FILE", "clear", "hide" in the order asked.
    const std::vector<std::string>& Calls() const { return m_calls; }
    bool Shown() const { return m_shown; }

private:
    std::string m_file;
    std::vector<std::string> m_calls;
    bool m_shown = false;
};

class UICompReuseBrowserPreview : public ZEV::UIFW_navigator_command {
public:
    static int ThisClassId;
    // The preview dialog, made for the file on the first ask and then kept (it
    // takes the new file); null for a null file.
    ReuseBrowserPreviewDialog* AskPreviewDialog(const char* file);
    // The dialog when one was made; never makes one.
    ReuseBrowserPreviewDialog* PreviewDialog() const { return m_dialog; }
    ~UICompReuseBrowserPreview() override;

private:
    ReuseBrowserPreviewDialog* m_dialog = nullptr;
};

// Called when the member-view component fills itself for a navigator: the host's
// member-view window asks the navigator for the members of its selected node.
using UICOMP_member_select_fn_t = void (*)(UICompMemberView* component, void* userData);

// The member-view component: the member view (the library's MemberViewApp, made
// by class name when that class is registered) and the host window showing it.
class UICompMemberView : public ZEV::UICOMP {
public:
    static int ThisClassId;

    // Null when the library registers no member view class, or it was deleted.
    MemberViewApp* AskMemberViewApp() const;
    ZEV::OM::Object* AskMemberViewObject() const;

    void SetMemberSelectCallback(UICOMP_member_select_fn_t fn, void* userData);
    // Fills the view for the navigator: recorded, then the member-select callback,
    // then the widget takes the members collected.
    void FillForNavigator(ZEV::KVTL_tree_list_application* navigator);
    // The window's widget; null when no member view was made.
    MemberViewWidget* AskWidget() const { return m_widget; }
    void SetTitle(const char* title);
    void Refresh() { ++m_refreshes; }
    // The member filter types to show, then applying them.
    void SetFilterTypes(const std::vector<std::string>& names) { m_filterTypes = names; }
    void ApplyFilterTypes() { ++m_filterApplies; }
    // The host window of the view.
    void ResetWindow() { ++m_windowResets; }
    void RefreshWindow() { ++m_windowRefreshes; }
    void SetPreviewComponent(UICompReuseBrowserPreview* preview);
    UICompReuseBrowserPreview* AskPreviewComponent() const;

    // What it was told.
    const std::vector<ZEV::KVTL_tree_list_application*>& Fills() const { return m_fills; }
    const std::string& Title() const { return m_title; }
    int Refreshes() const { return m_refreshes; }
    const std::vector<std::string>& FilterTypes() const { return m_filterTypes; }
    int FilterApplies() const { return m_filterApplies; }
    int WindowResets() const { return m_windowResets; }
    int WindowRefreshes() const { return m_windowRefreshes; }

    void cascade_destroy() override;
    // Undo covers the window and what it shows (the component is the widget's undo
    // owner): a deletion undone shows it again, a creation undone deletes it.
    void on_undo_allocate() override;
    void* om_save_state() const override;
    void om_restore_state(const void* state) override;
    void om_free_state(void* state) const override;
    void om_describe(std::string& out) const override;

    // Set-up by the framework: the member view of the class name, when registered.
    void InitCreate(const char* memberViewClass);

    // The handle of the navigator the member view serves, made with the component
    // (none while kvhost::uicomp::SetNavigatorHandlePresent(false)).
    ReuseLibraryNavigator* AskReuseLibraryNavigator() const override { return m_navigatorHandle.get(); }

private:
    std::shared_ptr<ReuseLibraryNavigator> m_navigatorHandle;
    tag_t m_memberView = NULL_TAG;
    MemberViewWidget* m_widget = nullptr;
    tag_t m_preview = NULL_TAG;
    UICOMP_member_select_fn_t m_selectFn = nullptr;
    void* m_selectData = nullptr;
    std::vector<ZEV::KVTL_tree_list_application*> m_fills;
    std::string m_title;
    std::vector<std::string> m_filterTypes;
    int m_refreshes = 0, m_filterApplies = 0, m_windowResets = 0, m_windowRefreshes = 0;
};

// The member-view command of the navigator pane.
class UICompBrowseView : public ZEV::UIFW_navigator_command {
public:
    static int ThisClassId;
    // Its member-view component; null when the host runs without one
    // (kvhost::uicomp::SetMemberViewPresent(false)).
    UICompMemberView* AskMemberViewComponent() const;
    // Set-up by the framework: makes the member-view component and its member view.
    void InitCreate();
    void cascade_destroy() override;

private:
    tag_t m_memberViewComponent = NULL_TAG;
};

// Host window attributes a component is made with.
struct UIFW_window_attributes_s {
    int kind = 0;
};

// The outside parts catalog's web-search pane: a browse view of its own (its
// member view shows the search's hits), made with window attributes (client data:
// a UIFW_window_attributes_s).
class UICompSearchForCadenas : public UICompBrowseView {
public:
    static int ThisClassId;
    int WindowAttributesKind() const { return m_windowKind; }
    void SetWindowAttributesKind(int kind) { m_windowKind = kind; }

private:
    int m_windowKind = 0;
};

}  // namespace ZEV::ToolingUI

// The component of the class for the owner: made on the first ask (with the
// client data), the same one on later asks. Null, with a log line, for an unknown
// class name or a null owner.
ZEV::UICOMP* UIFW_ask_uifw(const char* className, KVTL_tree_list_manager* owner, void* clientData);
// The owner is being released: its components are deleted.
void UIFW_release_uifws(KVTL_tree_list_manager* owner);

namespace kvhost::uicomp {
// Whether the browse view yields a member-view component (yes by default); read
// when the browse view is made.
void SetMemberViewPresent(bool present);
// Whether a member-view component made from now on carries a navigator handle (yes by default).
void SetNavigatorHandlePresent(bool present);
// Live components of the owner, in the order they were made.
std::vector<ZEV::UICOMP*> ComponentsOf(KVTL_tree_list_manager* owner);
// Every UIFW_ask_uifw call: class names in order.
std::vector<std::string> AskCalls();
// Forgets the owners, the calls and the setting (components are the object model's).
void Reset();
}  // namespace kvhost::uicomp
