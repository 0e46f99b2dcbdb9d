// The host's member-view widget, headless: the pane under the navigator tree that
// shows the members of the selected node one page at a time. The member view of
// the loaded library (a model object) tells it what to show; the widget asks the
// member view and its items back through a MemberViewClient the library hands
// over when it binds its member view to the widget.
// Items are held by object-model tag, so a member deleted elsewhere simply drops out.
// What the widget shows mirrors the model (the member items of the navigator's
// selected node): with an undo owner set, the owner is logged before the view
// changes and saves the view with it (SavedView, RestoreView), so undo puts back the
// rows, selection, parent item and paging of the mark.
#pragma once
#include <kvhost/core/om.hxx>

#include <memory>
#include <string>
#include <vector>

struct TL_menu_entry_s;

// A cell of the widget: the item's tag and the column (0 the name column).
struct MemberView_cell_t {
    tag_t item = NULL_TAG;
    int column = 0;
};
// A point in the widget, in pixels.
struct MemberView_point_t {
    int x = 0;
    int y = 0;
};

namespace ZEV::ToolingUI {

// First shown position (1-based), page length (0: everything on one page) and
// the number of members the widget pages over.
class MemberViewPagingState {
public:
    int FirstPosition() const { return m_first; }
    int PageLength() const { return m_length; }
    int TotalCount() const { return m_total; }
    void SetPageLength(int length) { m_length = length < 0 ? 0 : length; }
    void SetTotalCount(int count, int /*unused*/) { m_total = count < 0 ? 0 : count; }
    void SetFirstPosition(int position, int /*unused*/) { m_first = position < 1 ? 1 : position; }

private:
    int m_first = 1;
    int m_length = 0;
    int m_total = 0;
};

// What the widget asks of the member view and of its items.
class MemberViewClient {
public:
    virtual ~MemberViewClient() = default;

    // The view.
    virtual void FillFromNavigator() = 0;   // takes the members of the navigator's selected node
    virtual void ShowPage() = 0;            // rebuilds the current page
    virtual int CountItems() = 0;           // members that pass the filters
    virtual bool GoToPosition(int position) = 0;   // false: nothing moved
    virtual bool SetFilter(const std::string& name) = 0;   // false: no such filter
    virtual bool Sort(const std::string& column) = 0;      // false: no such column
    virtual void ViewCommand(int id) = 0;
    virtual int ViewType() = 0;

    // The items, by tag.
    virtual std::string ItemName(tag_t item) = 0;
    virtual int ItemFileType(tag_t item) = 0;
    virtual std::string ItemClass(tag_t item) = 0;
    virtual std::string ItemIcon(tag_t item) = 0;
    virtual TL_menu_entry_s* ItemMenu(tag_t item) = 0;   // the caller frees it with FreeMenu
    // A right click on the item: the member view shows the item's popup menu
    // (DYN_POP_show_menu) at the point, or nothing.
    virtual void ItemContextMenu(tag_t item, MemberView_point_t point) = 0;
    virtual void FreeMenu(TL_menu_entry_s* menu) = 0;
    virtual void ItemCommand(tag_t item, int id) = 0;
    virtual void ItemSelected(tag_t item, bool selected) = 0;
    virtual void ItemDefaultAction(tag_t item) = 0;
};

class MemberViewWidget {
public:
    // One shown row.
    struct Row {
        int index;   // 1-based position among all members that pass the filters
        std::string name;
        int fileType;
        std::string itemClass;
    };

    MemberViewWidget();
    ~MemberViewWidget();
    MemberViewWidget(const MemberViewWidget&) = delete;
    MemberViewWidget& operator=(const MemberViewWidget&) = delete;

    void SetClient(std::unique_ptr<MemberViewClient> client) { m_client = std::move(client); }
    MemberViewClient* Client() const { return m_client.get(); }

    // What undo covers of the widget.
    struct View {
        int displayMode = 3;
        bool listFlag = false;
        int viewIndex = -1;
        std::vector<tag_t> shown;
        std::vector<tag_t> selected;
        bool paging = true;
        MemberViewPagingState pagingState;
        tag_t parentItem = NULL_TAG;
        std::string previewImage;
    };
    // The object logged (OM__log) before the view changes; it keeps SavedView in its
    // saved state and hands it back to RestoreView.
    void SetUndoOwner(tag_t owner) { m_undoOwner = owner; }
    const View& SavedView() const { return m_view; }
    void RestoreView(const View& view) { m_view = view; }

    // ---- what the member view tells the widget ----
    void SetDisplayMode(int mode) { Changing().displayMode = mode; }
    void SetListFlag(bool list) { Changing().listFlag = list; }
    void SetViewIndex(int index) { Changing().viewIndex = index; }
    void ClearShownItems() { Changing().shown.clear(); }
    void ShowPage(const std::vector<tag_t>& items);
    void GetSelectedItems(std::vector<tag_t>& out) const;   // live ones only
    void DeselectAll() { Changing().selected.clear(); }
    void SelectItems(const std::vector<tag_t>& items);
    // Null while the widget does not page (SetPaging(false)). The state is the
    // caller's to change: asking for it counts as a change.
    MemberViewPagingState* PagingState() { return m_view.paging ? &Changing().pagingState : nullptr; }
    void SetPaging(bool on) { Changing().paging = on; }
    void Refresh() { ++m_refreshes; }
    // Clears the view's own filter over its rows (recorded; none headless).
    void ResetItemFilter() { ++m_itemFilterResets; }
    int ItemFilterResets() const { return m_itemFilterResets; }
    void RedrawItem(tag_t item) { m_redrawn.push_back(item); }
    // The attached view (a table or palette view showing the same members); none headless.
    void* AttachedView() const { return m_attachedView; }
    void ResetAttachedView() { ++m_attachedViewResets; }
    // The member item whose members are shown.
    tag_t ParentItem() const { return m_view.parentItem; }
    void SetParentItem(tag_t item) { Changing().parentItem = item; }
    // The preview area beside the members (present unless SetPreviewArea(false)) and
    // the image it shows.
    bool HasPreviewArea() const { return m_previewArea; }
    void ShowPreviewImage(const char* file) {
        if (m_previewArea) Changing().previewImage = file ? file : "";
    }

    // The columns of the widget's table beyond the name: a kind, a title, a width and
    // whether it may come first, sorts and is shown. The member view sets them.
    struct Column {
        int type = 0;
        std::string title;
        int width = 0;
        bool canBeFirst = false;
        bool sortable = false;
        bool shown = true;
    };
    const std::vector<Column>& Columns() const { return m_columns; }
    void SetColumns(std::vector<Column> columns) { m_columns = std::move(columns); }
    // One line per column: kind, title, width, then "first", "sortable" and "shown"
    // for the flags set (tab-separated).
    std::string PrintColumns() const;

    // ---- what the widget shows ----
    int DisplayMode() const { return m_view.displayMode; }
    bool ListFlag() const { return m_view.listFlag; }
    int ViewIndex() const { return m_view.viewIndex; }
    std::vector<tag_t> ShownItems() const;   // live ones, in page order
    std::vector<tag_t> SelectedItems() const;
    int Refreshes() const { return m_refreshes; }
    const std::vector<tag_t>& RedrawnItems() const { return m_redrawn; }
    int AttachedViewResets() const { return m_attachedViewResets; }
    int ShowPageCalls() const { return m_showPageCalls; }
    const std::string& PreviewImage() const { return m_view.previewImage; }
    void SetPreviewArea(bool present) { m_previewArea = present; }
    // Page number, page count and member count as the header shows them.
    int CurrentPage() const;
    int PageCount() const;
    int MemberCount() const { return m_view.pagingState.TotalCount(); }
    std::vector<Row> Rows() const;
    // "page P of N, M members" and one line per row, tab-separated.
    std::string Print() const;

    // ---- drivers: what the user does ----
    // The window is asked to fill itself (after the navigator collected the members).
    void FillFromNavigator();
    // The member view put new members into itself on its own (the search dialog's
    // hits): the widget becomes the current one and counts them again.
    void ShowNewMembers();
    // Shows page number (1-based); false when there is no such page.
    bool GoToPage(int page);
    bool Filter(const std::string& name);
    bool Sort(const std::string& column);
    void SetViewType(int type);
    // Selects the shown row of the position (1-based among the members); false when not shown.
    bool Select(int position);
    // Double click on a shown row.
    bool DefaultAction(int position);
    // The item's menu rows (freed by the widget) as "id label" lines.
    std::vector<std::string> Menu(int position);
    // A right click on the shown row: the member view shows its popup menu (see
    // kvhost::dynpop::ShownPopup). False when the row is not shown.
    bool ContextMenu(int position, MemberView_point_t point = {});
    bool Command(int position, int id);
    // The item shown at the position (1-based among the members); 0 when not shown.
    tag_t ItemAt(int position) const { return ShownAt(position); }
    // Starts a drag of the shown row: the item answers its formats and records, the
    // first one of format hands its bytes to the drag-and-drop manager. Every array
    // the item answered is freed. False when the row is not shown or the item refused.
    bool Drag(int position, const std::string& format = "ReuseNavigatorDrag");

private:
    tag_t ShownAt(int position) const;
    void UpdateCount();
    // The view, once its undo owner is logged.
    View& Changing();

    std::unique_ptr<MemberViewClient> m_client;
    View m_view;
    tag_t m_undoOwner = NULL_TAG;
    int m_refreshes = 0;
    int m_itemFilterResets = 0;
    std::vector<tag_t> m_redrawn;
    void* m_attachedView = nullptr;
    int m_attachedViewResets = 0;
    int m_showPageCalls = 0;
    bool m_previewArea = true;
    std::vector<Column> m_columns;
};

}  // namespace ZEV::ToolingUI

namespace kvhost::memberview {
// How the library binds its member view (a model object made by class name) to a
// new widget: it sets the member view up, hands it the widget and answers the
// client the widget asks. Registered by the library when it is loaded.
using BindFn = std::unique_ptr<ZEV::ToolingUI::MemberViewClient> (*)(ZEV::OM::Object* view,
                                                                       ZEV::ToolingUI::MemberViewWidget* widget);
void SetBinder(BindFn bind);
// How the widget starts a drag of an item (registered by the library): the item's
// drag start with SM_alloc'd format names, sizes and data; non-zero when it starts.
using DragStartFn = int (*)(tag_t item, int* count, char*** formats, int** sizes, void*** data);
void SetDragStarter(DragStartFn start);
// A widget for the view, bound when a binder is registered (no client otherwise).
// The caller owns it and deletes it after the view.
ZEV::ToolingUI::MemberViewWidget* CreateWidget(ZEV::OM::Object* view);
// The widget that filled itself last and is still alive; null when none.
ZEV::ToolingUI::MemberViewWidget* CurrentWidget();
// A widget whose window closed in a step that can still be undone: it is no
// current widget until it is shown again.
void HideWidget(ZEV::ToolingUI::MemberViewWidget* widget);
void ShowWidget(ZEV::ToolingUI::MemberViewWidget* widget);
}  // namespace kvhost::memberview
