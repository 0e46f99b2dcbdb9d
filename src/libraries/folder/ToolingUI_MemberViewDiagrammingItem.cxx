/*
 * Presents a diagramming symbol in the member view by passing the view's questions about text,
 * image, filter and selection to the current diagramming application. Nearly all of them first go
 * through GetSymbolId, which works out the id from the classification object or the path and
 * stores it in the item. The image name and the filter verdict are stored too, but are asked for
 * again at each call.
 */
#include "libraries/folder/ToolingUI_MemberViewDiagrammingItem.hxx"

#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"

#include <kvhost/core/l10n.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/reuse/diagramming.hxx>

#include <string>

namespace ZEV::ToolingUI {

namespace {
// Asked for at each use and not kept, so the callers follow a change of application and must test
// for null.
ZEV::DiagrammingKRU::IApplication* Application() { return ZEV::DiagrammingKRU::GetCurrentApplication(); }
}  // namespace

const char* MemberViewDiagrammingItem::GetPaletteTitle() {
    // The UI thread's one copy; the catalog may change its text between calls.
    static std::string* title = new std::string;
    *title = ZEV::System::L10N::Localize("ToolingUI_MemberViewDiagrammingItem", "MemberViewDiagrammingItemTitle",
                                        "Symbol", "Reuse Library->VQLE Library->Standard Column")
                .str();
    return title->c_str();
}

// A stored id is returned before the application is looked up, so it is available even when there
// is none. Without both, nothing is stored and the next call tries again.
ZEV::UString MemberViewDiagrammingItem::GetSymbolId() {
    const ZEV::UString stored = GetSymbolIdAttr();
    if (!stored.empty()) return stored;
    ZEV::DiagrammingKRU::IApplication* app = Application();
    if (!app) return {};
    const std::shared_ptr<ZEV::Classification::IClassificationObject> object = GetClassificationObjectPtr();
    const ZEV::UString id = object ? ZEV::UString(app->GetSymbolIdOfClassificationObject(object)) : GetPathId();
    // Stored even when empty: an empty id is worked out again next time.
    SetSymbolIdAttr(id);
    return id;
}

// The link is followed backwards: the classification items that refer to this item are tried in
// turn, and the first that yields an object wins. A referrer without one does not end the search.
std::shared_ptr<ZEV::Classification::IClassificationObject> MemberViewDiagrammingItem::GetClassificationObjectPtr() {
    if (!RTENV_ask_kvmanager_active()) return nullptr;
    for (ZEV::OM::Object* referrer : ZEV::OM::OM_ask_referencing_objects(this)) {
        if (!ZEV::OM::IsSubClass<MemberViewClassificationItem>(referrer)) continue;
        if (auto object = static_cast<MemberViewClassificationItem*>(referrer)->GetClassificationObjectFromItem())
            return object;
    }
    return nullptr;
}

// A missing column is treated as type 0, the text column; type 1 gives the title, and other types
// give null. The texts are returned as SM copies.
char* MemberViewDiagrammingItem::AskItemText(ZEV::NAV_column* column) {
    const int type = column ? column->ask_type() : 0;
    if (type == 0) {
        ZEV::DiagrammingKRU::IApplication* app = Application();
        if (!app) return SM_string_copy(GetDescriptiveName().GetLocaleText().c_str());
        const std::string text =
            app->GetDisplayText(GetSymbolId().str(), GetClassificationObjectPtr(), GetPathId().str());
        return SM_string_copy(ZEV::UString(text).GetLocaleText().c_str());
    }
    if (type == 1) return SM_string_copy(GetPaletteTitle());
    return nullptr;
}

char* MemberViewDiagrammingItem::GetPaletteImage(int) {
    ZEV::DiagrammingKRU::IApplication* app = Application();
    if (!app) return nullptr;
    const std::string image = ZEV::UString(app->GetSymbolImage(GetSymbolId().str())).GetLocaleText();
    // Asked on every paint: only a changed name is recorded for undo.
    if (image != GetImageFile()) SetImageFile(image.c_str());
    return SM_string_copy(image.c_str());
}

void MemberViewDiagrammingItem::OnSelected(MemberViewApp* app, MemberView_cell_t cell, bool selected) {
    // In managed mode the base class is not told of the selection, but the diagramming application
    // is. A negative column, such as -1, keeps the news from the application only.
    if (!RTENV_ask_kvmanager_active()) MemberViewItem::OnSelected(app, cell, selected);
    ZEV::DiagrammingKRU::IApplication* diagramming = Application();
    if (cell.column < 0 || !diagramming) return;
    const std::string id = GetSymbolId().str();
    if (selected)
        diagramming->OnSymbolSelected(id);
    else
        diagramming->OnSymbolDeselected(id);
}

TL_menu_entry_s* MemberViewDiagrammingItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t cell,
                                                           MemberView_point_t point) {
    return MemberViewItem::GetContextMenu(app, cell, point);
}

void MemberViewDiagrammingItem::OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) {
    MemberViewItem::OnMenuCommand(app, cell, id, data);
}

bool MemberViewDiagrammingItem::ApplyFilter() {
    ZEV::DiagrammingKRU::IApplication* app = Application();
    // Without an application the member is never filtered out, and a stored verdict of true is set
    // back to false.
    const bool out = app && app->IsSymbolFilteredOut(GetSymbolId().str());
    // A filter pass asks every member: only a changed verdict is recorded for undo.
    if (out != GetIsFilterOut()) SetIsFilterOut(out);
    return out;
}

// Only the application's cache is cleared; the id and image name stored in the item stay as they
// are.
void MemberViewDiagrammingItem::ClearCacheData() {
    if (ZEV::DiagrammingKRU::IApplication* app = Application()) app->ClearSymbolCache(GetSymbolId().str());
}

}  // namespace ZEV::ToolingUI
