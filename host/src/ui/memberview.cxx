#include <kvhost/ui/memberview.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/ui/ddm.hxx>
#include <kvhost/ui/membertable.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/core/sm.hxx>

#include <algorithm>
#include <sstream>

namespace {

struct State {
    kvhost::memberview::BindFn bind = nullptr;
    kvhost::memberview::DragStartFn dragStart = nullptr;
    std::vector<ZEV::ToolingUI::MemberViewWidget*> live;   // in the order made
    ZEV::ToolingUI::MemberViewWidget* current = nullptr;
};
State& S() {
    static State* s = new State;
    return *s;
}

bool Alive(tag_t tag) { return tag != NULL_TAG && ZEV::OM::TAG_ask_pointer_of_tag(tag) != nullptr; }

}  // namespace

namespace ZEV::ToolingUI {

MemberViewWidget::MemberViewWidget() { S().live.push_back(this); }

MemberViewWidget::~MemberViewWidget() {
    kvhost::membertable::Forget(this);
    auto& live = S().live;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (S().current == this) S().current = nullptr;
}

MemberViewWidget::View& MemberViewWidget::Changing() {
    if (m_undoOwner)
        if (OM::Object* owner = OM::TAG_ask_pointer_of_tag(m_undoOwner)) OM::OM__log(owner);
    return m_view;
}

void MemberViewWidget::ShowPage(const std::vector<tag_t>& items) {
    ++m_showPageCalls;
    View& view = Changing();
    view.shown = items;
    // A selection of members no longer shown goes.
    std::vector<tag_t> kept;
    for (tag_t t : view.selected)
        if (std::find(view.shown.begin(), view.shown.end(), t) != view.shown.end()) kept.push_back(t);
    view.selected = std::move(kept);
}

void MemberViewWidget::GetSelectedItems(std::vector<tag_t>& out) const {
    for (tag_t t : m_view.selected)
        if (Alive(t)) out.push_back(t);
}

void MemberViewWidget::SelectItems(const std::vector<tag_t>& items) {
    std::vector<tag_t>& selected = Changing().selected;
    for (tag_t t : items)
        if (Alive(t) && std::find(selected.begin(), selected.end(), t) == selected.end()) selected.push_back(t);
}

std::vector<tag_t> MemberViewWidget::ShownItems() const {
    std::vector<tag_t> out;
    for (tag_t t : m_view.shown)
        if (Alive(t)) out.push_back(t);
    return out;
}

std::vector<tag_t> MemberViewWidget::SelectedItems() const {
    std::vector<tag_t> out;
    GetSelectedItems(out);
    return out;
}

int MemberViewWidget::CurrentPage() const {
    const int length = m_view.pagingState.PageLength();
    return length > 0 ? (m_view.pagingState.FirstPosition() - 1) / length + 1 : 1;
}

int MemberViewWidget::PageCount() const {
    const int length = m_view.pagingState.PageLength(), total = m_view.pagingState.TotalCount();
    if (length <= 0 || total <= length) return 1;
    return (total + length - 1) / length;
}

std::vector<MemberViewWidget::Row> MemberViewWidget::Rows() const {
    std::vector<Row> rows;
    if (!m_client) return rows;
    int position = m_view.pagingState.FirstPosition();
    for (tag_t t : ShownItems())
        rows.push_back(Row{position++, m_client->ItemName(t), m_client->ItemFileType(t), m_client->ItemClass(t)});
    return rows;
}

std::string MemberViewWidget::Print() const {
    std::ostringstream out;
    const int total = MemberCount();
    out << "page " << CurrentPage() << " of " << PageCount() << ", " << total << (total == 1 ? " member" : " members")
        << "\n";
    for (const Row& r : Rows()) out << r.index << "\t" << r.name << "\t" << r.fileType << "\t" << r.itemClass << "\n";
    return out.str();
}

std::string MemberViewWidget::PrintColumns() const {
    std::ostringstream out;
    for (const Column& c : m_columns) {
        out << c.type << "\t" << c.title << "\t" << c.width;
        if (c.canBeFirst) out << "\tfirst";
        if (c.sortable) out << "\tsortable";
        if (c.shown) out << "\tshown";
        out << "\n";
    }
    return out.str();
}

void MemberViewWidget::UpdateCount() {
    if (!m_client) return;
    const int count = m_client->CountItems();
    if (count != m_view.pagingState.TotalCount()) Changing().pagingState.SetTotalCount(count, 0);
}

void MemberViewWidget::FillFromNavigator() {
    S().current = this;
    if (!m_view.selected.empty()) Changing().selected.clear();
    if (!m_client) return;
    m_client->FillFromNavigator();
    UpdateCount();
}

void MemberViewWidget::ShowNewMembers() {
    S().current = this;
    UpdateCount();
}

bool MemberViewWidget::GoToPage(int page) {
    if (!m_client || page < 1 || page > PageCount()) return false;
    const int length = m_view.pagingState.PageLength();
    if (length <= 0) return true;   // one page holds everything
    const bool moved = m_client->GoToPosition((page - 1) * length + 1);
    UpdateCount();
    return moved || page == CurrentPage();
}

bool MemberViewWidget::Filter(const std::string& name) {
    if (!m_client || !m_client->SetFilter(name)) return false;
    Changing().pagingState.SetFirstPosition(1, 0);
    m_client->ShowPage();
    UpdateCount();
    return true;
}

bool MemberViewWidget::Sort(const std::string& column) {
    if (!m_client || !m_client->Sort(column)) return false;
    Changing().pagingState.SetFirstPosition(1, 0);
    m_client->ShowPage();
    UpdateCount();
    return true;
}

void MemberViewWidget::SetViewType(int type) {
    // The view's own commands 56328..56333 choose view types 1, 2, 3, 0, 4, 5.
    static const int commands[] = {56331, 56328, 56329, 56330, 56332, 56333};
    if (m_client && type >= 0 && type <= 5) m_client->ViewCommand(commands[type]);
}

tag_t MemberViewWidget::ShownAt(int position) const {
    const int offset = position - m_view.pagingState.FirstPosition();
    const std::vector<tag_t> shown = ShownItems();
    return offset >= 0 && offset < static_cast<int>(shown.size()) ? shown[static_cast<std::size_t>(offset)] : NULL_TAG;
}

bool MemberViewWidget::Select(int position) {
    const tag_t item = ShownAt(position);
    if (!item || !m_client) return false;
    for (tag_t t : SelectedItems())
        if (t != item) m_client->ItemSelected(t, false);
    Changing().selected.assign(1, item);
    m_client->ItemSelected(item, true);
    return true;
}

bool MemberViewWidget::DefaultAction(int position) {
    const tag_t item = ShownAt(position);
    if (!item || !m_client) return false;
    m_client->ItemDefaultAction(item);
    return true;
}

std::vector<std::string> MemberViewWidget::Menu(int position) {
    std::vector<std::string> lines;
    const tag_t item = ShownAt(position);
    if (!item || !m_client) return lines;
    TL_menu_entry_s* menu = m_client->ItemMenu(item);
    if (!menu) return lines;
    for (int i = 0; i < TL_MENU_MAX_ROWS && menu[i].kind != TL_MENU_END; ++i) {
        if (menu[i].kind == TL_MENU_SEPARATOR) continue;
        if (menu[i].state & TL_MENU_STATE_UNAVAILABLE) continue;
        lines.push_back(std::to_string(menu[i].id) + " " + (menu[i].label ? menu[i].label : ""));
    }
    m_client->FreeMenu(menu);
    return lines;
}

bool MemberViewWidget::ContextMenu(int position, MemberView_point_t point) {
    const tag_t item = ShownAt(position);
    if (!item || !m_client) return false;
    m_client->ItemContextMenu(item, point);
    return true;
}

bool MemberViewWidget::Command(int position, int id) {
    const tag_t item = ShownAt(position);
    if (!item || !m_client) return false;
    m_client->ItemCommand(item, id);
    return true;
}

bool MemberViewWidget::Drag(int position, const std::string& format) {
    const tag_t item = ShownAt(position);
    if (!item || !S().dragStart) return false;
    int count = 0;
    char** formats = nullptr;
    int* sizes = nullptr;
    void** data = nullptr;
    const int type = S().dragStart(item, &count, &formats, &sizes, &data);
    bool started = false;
    for (int i = 0; i < count && formats && sizes && data; ++i) {
        if (type != 0 && !started && formats[i] && format == formats[i] && sizes[i] >= 0)
            started = kvhost::ddm::BeginDrag(format, data[i], static_cast<std::size_t>(sizes[i]));
        // The manager keeps its own copy: what the item handed over is ours to free.
        SM_free(formats[i]);
        SM_free(data[i]);
    }
    SM_free(formats);
    SM_free(sizes);
    SM_free(data);
    return started;
}

}  // namespace ZEV::ToolingUI

namespace kvhost::memberview {

void SetBinder(BindFn bind) { S().bind = bind; }
void SetDragStarter(DragStartFn start) { S().dragStart = start; }

ZEV::ToolingUI::MemberViewWidget* CreateWidget(ZEV::OM::Object* view) {
    auto* widget = new ZEV::ToolingUI::MemberViewWidget;
    if (view && S().bind) widget->SetClient(S().bind(view, widget));
    return widget;
}

ZEV::ToolingUI::MemberViewWidget* CurrentWidget() {
    if (S().current) return S().current;
    return S().live.empty() ? nullptr : S().live.front();
}

void HideWidget(ZEV::ToolingUI::MemberViewWidget* widget) {
    auto& live = S().live;
    live.erase(std::remove(live.begin(), live.end(), widget), live.end());
    if (S().current == widget) S().current = nullptr;
}

void ShowWidget(ZEV::ToolingUI::MemberViewWidget* widget) {
    auto& live = S().live;
    if (widget && std::find(live.begin(), live.end(), widget) == live.end()) live.push_back(widget);
}

}  // namespace kvhost::memberview
