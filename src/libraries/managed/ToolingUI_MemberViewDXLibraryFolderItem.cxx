#include "libraries/managed/ToolingUI_MemberViewDXLibraryFolderItem.hxx"

#include "libraries/managed/ToolingUI_KRUNAVDXLibraryHandle.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"

#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/reuse/fastener.hxx>

#include <string>

namespace ZEV::ToolingUI {

namespace lm = ZEV::DataManagement::Model::LibraryManagement;

const char* KRUNAV__dx_library_kind_icon(int kind) {
    if (kind == 3) return "storage_classification_class";
    if (kind == 2) return "abstract_classification_class";
    return "general_library_node";
}

// ---- handles ----------------------------------------------------------------------

void MemberViewDXLibraryFolderItem::implement_destroy() {
    // Every handle the item holds goes with it, whatever the level.
    for (void** handle : {&m_hierarchyNode, &m_hierarchy, &m_library}) {
        void* block = *handle;
        *handle = nullptr;
        KRUNAV__release_weak_handle(block);
    }
}

MemberViewDXLibraryFolderItem::Library MemberViewDXLibraryFolderItem::GetLibraryPtr() {
    return KRUNAV__read_weak_handle_as<lm::ILbrLibrary>(GetLibrary());
}
MemberViewDXLibraryFolderItem::Hierarchy MemberViewDXLibraryFolderItem::GetHierarchyPtr() {
    return KRUNAV__read_weak_handle_as<lm::ILbrHierarchy>(GetHierarchy());
}
MemberViewDXLibraryFolderItem::Node MemberViewDXLibraryFolderItem::GetHierarchyNodePtr() {
    return KRUNAV__read_weak_handle_as<lm::ILbrHierarchyNode>(GetHierarchyNode());
}

void MemberViewDXLibraryFolderItem::SetLibraryPtr(const Library& library) {
    void* old = GetLibrary();
    SetLibrary(KRUNAV__make_weak_handle(library));
    KRUNAV__release_weak_handle(old);
}
void MemberViewDXLibraryFolderItem::SetHierarchyPtr(const Hierarchy& hierarchy) {
    void* old = GetHierarchy();
    SetHierarchy(KRUNAV__make_weak_handle(hierarchy));
    KRUNAV__release_weak_handle(old);
}
void MemberViewDXLibraryFolderItem::SetHierarchyNodePtr(const Node& node) {
    void* old = GetHierarchyNode();
    SetHierarchyNode(KRUNAV__make_weak_handle(node));
    KRUNAV__release_weak_handle(old);
}

// ---- texts, icons, menu -----------------------------------------------------------

const char* MemberViewDXLibraryFolderItem::GetPaletteTitle() { return "DX Library Catalog"; }

char* MemberViewDXLibraryFolderItem::AskItemText(ZEV::NAV_column* column) {
    const int index = column ? column->ask_type() : 0;
    if (index == 0) return SM_string_copy(GetDescriptiveName().GetLocaleText().c_str());
    if (index == 1) return SM_string_copy(GetPaletteTitle());
    return nullptr;
}

ZEV::UString MemberViewDXLibraryFolderItem::GetIconName() {
    const char* own = GetIconFile();
    if (own && *own) return ZEV::UString(own);
    return ZEV::UString(KRUNAV__dx_library_kind_icon(GetLibraryNodeType()));
}

char* MemberViewDXLibraryFolderItem::GetPaletteImage(int kind) {
    const ZEV::UString name(KRUNAV__dx_library_kind_icon(GetLibraryNodeType()));
    if (kind == 9) return SM_string_copy(name.GetLocaleText().c_str());
    return KRUNAV_get_palette_image_from_configure_dir(name);
}

TL_menu_entry_s* MemberViewDXLibraryFolderItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t cell,
                                                               MemberView_point_t point) {
    TL_menu_entry_s* menu = MemberViewFolderItem::GetContextMenu(app, cell, point);
    KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_ADD_TO_SAVED_SEARCH);
    return menu;
}

}  // namespace ZEV::ToolingUI

char* KRUNAV_get_palette_image_from_configure_dir(ZEV::UString name) {
    if (name.empty()) return nullptr;
    static std::string base;
    if (base.empty()) base = kvhost::settings::GetEnv("KVII_BASE_DIR").value_or("");
    if (base.empty()) return nullptr;
    ZEV::UString path(base);
    for (const char* part : {"vqparts", "Reuse Library", "Configure"})
        path = KRU_get_path_from_relative_path(path, ZEV::UString(part));
    path = KRU_get_path_from_relative_path(path, name + ZEV::UString(".bmp"));
    return SM_string_copy(path.c_str());
}
