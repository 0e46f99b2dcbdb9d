/*
 * Shows a design element as a read-only member item that can be selected and dragged. The item
 * keeps its library element as a weak handle, which the setter replaces, the getter resolves and
 * destruction releases. Text comes back as host-allocated copies. A drag turns the item's path id
 * into a zeroed drag record tagged with the design element type, and a context click only selects
 * the item.
 */
#include "libraries/managed/ToolingUI_MemberViewDesignElementItem.hxx"

#include "libraries/managed/ToolingUI_KRUNAVDXLibraryHandle.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_types.hxx"

#include <kvhost/core/sm.hxx>
#include <kvhost/model/assembly.hxx>

#include <cstring>
#include <string>

namespace ZEV::ToolingUI {

namespace lm = ZEV::DataManagement::Model::LibraryManagement;

void MemberViewDesignElementItem::implement_destroy() {
    // The member is cleared before the release, so the item never holds a pointer to a released
    // handle.
    void* block = m_libraryElement;
    m_libraryElement = nullptr;
    KRUNAV__release_weak_handle(block);
}

MemberViewDesignElementItem::Element MemberViewDesignElementItem::GetLibraryElementPtr() {
    return KRUNAV__read_weak_handle_as<lm::ILbrLibraryElement>(GetLibraryElement());
}

void MemberViewDesignElementItem::SetLibraryElementPtr(const Element& element) {
    // The old handle must be read before the setter overwrites the member, or nothing could
    // release it. It is released last, once the member already points to the new one.
    void* old = GetLibraryElement();
    SetLibraryElement(KRUNAV__make_weak_handle(element));
    KRUNAV__release_weak_handle(old);
}

const char* MemberViewDesignElementItem::GetPaletteTitle() { return "Design Element"; }

// A name, not an image file: callers cope with a name that is no file.
char* MemberViewDesignElementItem::GetPaletteImage(int) { return SM_string_copy("Design Element"); }

char* MemberViewDesignElementItem::AskItemText(ZEV::NAV_column* column) {
    // A null column counts as kind 0, so the caller gets the name rather than null.
    const int index = column ? column->ask_type() : 0;
    if (index == 0) return SM_string_copy(GetDescriptiveName().GetLocaleText().c_str());
    if (index == 1) return SM_string_copy(GetPaletteTitle());
    return nullptr;
}

TL_menu_entry_s* MemberViewDesignElementItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t cell,
                                                             MemberView_point_t) {
    // With a dialog active or no work part the click does not even select the item; otherwise
    // selecting is its only effect, as null is returned either way.
    if (KRUNAV_is_dialog_active() || CONTEXT_ask_work_part() == NULL_TAG) return nullptr;
    OnSelected(app, cell, true);
    return nullptr;
}

void MemberViewDesignElementItem::OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) {
    MemberViewItem::OnMenuCommand(app, cell, id, data);
}

DDM_droptype_t MemberViewDesignElementItem::OnDragStart(MemberView_cell_t, int* count, char*** formats, int** sizes,
                                                        void*** data) {
    mtStatusArea("");
    // The outputs are cleared before any check, so a refused drag leaves a zero count and null
    // arrays.
    if (count) *count = 0;
    if (formats) *formats = nullptr;
    if (sizes) *sizes = nullptr;
    if (data) *data = nullptr;
    char* path = SM_string_copy(GetPathId().c_str());
    if (!path || !count || !formats || !sizes || !data) {
        SM_free(path);
        return DDM_droptype_none;
    }
    auto* record = static_cast<KRUNAV_drag_data_s*>(SM_alloc(sizeof(KRUNAV_drag_data_s)));
    std::memset(record, 0, sizeof(KRUNAV_drag_data_s));
    // The copy is bounded by the field's size and by kPartNameChars, and must come before path is
    // freed.
    kvhost::utf8::CopyToField(record->part_name, sizeof record->part_name, path, KRUNAV_drag_data_s::kPartNameChars);
    SM_free(path);
    record->type = KRUNAV_FILE_TYPE_DESIGN_ELEMENT;
    KRUNAV__hand_out_drag_record(record, count, formats, sizes, data);
    return KRUNAV_DDM_DROPTYPE_DRAG;
}

}  // namespace ZEV::ToolingUI
