/*
 * Presents fastener assembly configurations in the member view and carries out their add, edit,
 * change and delete commands through the design utilities. A configuration is addressed by name,
 * which LookupName supplies to the commands and to the image search alike. Single and multiple
 * deletion share KRUNAV__delete_fastener_configurations, whose result of -2 leads to a refresh of
 * the navigator node, a new index and a reset of the undo history. Since the refresh can delete
 * the item that started it, the steps after it must not touch members.
 */
#include "libraries/folder/ToolingUI_MemberViewFastenerAssemItem.hxx"

#include "libraries/folder/ToolingUI_KRUNAVFastenerAssemRootNode.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFastenerAssemRules.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryUtils.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_design_utils.hxx"
#include "navigator/krunav_pulldown.hxx"

#include <kvhost/core/l10n.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assyui.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/model/sketch.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/reuse/rootentries.hxx>

#include <cstring>
#include <optional>
#include <string>

namespace ZEV::ToolingUI {

namespace {

constexpr const char* kSourceFile = "ToolingUI_MemberViewFastenerAssemItem";
constexpr const char* kTitle = "Fastener Assembly Configuration";
constexpr const char* kNoPartApplication = "KV_APP_NOPART";
constexpr const char* kDefaultIcon = "fastener_configuration.2l";
constexpr const char* kUndoContext = "Reuse Library navigator->Member Select Area->Delete Configuration Item";
constexpr int kNotInAssemblies = 3860083;
constexpr std::size_t kNameField = 3469;

bool NoPart() { return APP_ask_current_app_name().str() == kNoPartApplication; }
bool SketchActive() { return SKET_ask_active_sketch() != NULL_TAG; }

TL_menu_entry_s Row(int id, const char* label, const char* icon) {
    return TL_menu_entry_s{TL_MENU_ITEM, 0, id, nullptr, label, icon, nullptr, nullptr};
}
TL_menu_entry_s EndRow() { return TL_menu_entry_s{TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr}; }
void Hide(TL_menu_entry_s* menu, int id) { KRUNAV__mark_menu_item_unavailable(menu, id); }

// The installed default bitmap; the installation root is read once.
std::optional<std::string> DefaultImage() {
    // A result that still contains a dollar sign, such as an unexpanded $KVII_BASE_DIR, counts as
    // no root. As the value is kept in a static, that outcome also lasts, and later calls return
    // no default image.
    static const std::string base = [] {
        const std::string expanded = KRU_expand_library_path(ZEV::UString("$KVII_BASE_DIR")).str();
        return expanded.find('$') == std::string::npos ? expanded : std::string();
    }();
    if (base.empty()) return std::nullopt;
    ZEV::UString path(base);
    // Each pass joins one part to the path so far, so the order of the list is the order of the
    // folders, with the bitmap's name last.
    for (const char* part : {"vqparts", "Reuse Library", "Configure", "fastener_configuration.bmp"})
        path = KRU_get_path_from_relative_path(path, ZEV::UString(part));
    return path.str();
}

// The rows of one item's menu, decided in this order.
void KRUNAV__fastener_item_menu_rows(MemberViewItem* item, TL_menu_entry_s* menu) {
    // The tests below only hide rows and never bring one back, so a row stays when none of them
    // objects to it.
    if (NoPart())
        for (int id : {KRUNAV_CMD_ADD_FASTENER_ASSEMBLY, KRUNAV_CMD_FASTENER_EDIT, KRUNAV_CMD_FASTENER_CHANGE})
            Hide(menu, id);
    if (!KRUNAV__is_fastener_configuration_writable())
        for (int id : {KRUNAV_CMD_FASTENER_EDIT, KRUNAV_CMD_FASTENER_CHANGE, KRUNAV_CMD_FASTENER_DELETE}) Hide(menu, id);
    if (!item->IsAddItemToFavoriteAvailable()) Hide(menu, KRUNAV_CMD_ADD_TO_SAVED_SEARCH);
    // Two rows carry the label Delete, one for the configuration and one for the saved search.
    // This choice hides one of them, so the user never sees both.
    if (item->IsDeleteItemFromFavoriteAvailable())
        Hide(menu, KRUNAV_CMD_FASTENER_DELETE);
    else
        Hide(menu, KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH);
    // An item that is not a saved-search entry and has flag 1 loses both Delete rows: the
    // saved-search one above and the configuration one here.
    if (item->GetMemberViewItemFlag() == 1) Hide(menu, KRUNAV_CMD_FASTENER_DELETE);
}

// After a deletion: the index follows and the undo history, which cannot bring
// the configurations back, is let go.
void AfterDelete(const char* key, const char* text) {
    // Works from its arguments alone, because the item whose command led here may already be gone
    // after the refresh.
    KRUNAV__reindex_fastener_library();
    UNDO_KV_reset_mark_list(ZEV::System::L10N::Localize(kSourceFile, key, text, kUndoContext).c_str());
}

}  // namespace

void MemberViewFastenerAssemItem::InitCreate(tag_t tag) { MemberViewItem::InitCreate(tag); }

const char* MemberViewFastenerAssemItem::GetPaletteTitle() { return kTitle; }

char* MemberViewFastenerAssemItem::AskItemText(ZEV::NAV_column* column) {
    const int type = column ? column->ask_type() : 0;
    if (type == 0) return SM_string_copy(GetDescriptiveName().GetLocaleText().c_str());
    if (type == 1) return SM_string_copy(kTitle);
    return nullptr;
}

// Gives the untranslated name where there is one, so that a configuration is found whatever
// language its name is shown in; otherwise the displayed name has to do.
ZEV::UString MemberViewFastenerAssemItem::LookupName() {
    const ZEV::UString untranslated = KRU_get_untranslated_descriptive_name(GetDescriptiveName());
    return untranslated.empty() ? GetDescriptiveName() : untranslated;
}

ZEV::UString MemberViewFastenerAssemItem::ConfigurationImage() {
    const auto data = KRUNAV__ask_fastener_configuration_data();
    if (!data) return {};
    const ZEV::UString name = LookupName();
    for (int i = 0; i < data->GetCount(); ++i) {
        const ZEV::Tooling::IFastenerConfiguration* c = data->GetConfiguration(i);
        // A match without a usable image does not end the search: a later configuration of the
        // same name can still supply one. Here a result of 0 from CFI_ask_file_exist means that
        // the file was found.
        if (!c || STR_compare_i(c->GetName().c_str(), name.c_str()) != 0) continue;
        const ZEV::UString image = c->GetImageFile();
        if (!image.empty() && CFI_ask_file_exist(image.c_str()) == 0) return image;
    }
    return {};
}

// Falls back to the name of an icon, whereas GetPaletteImage falls back to the path of a bitmap;
// only this method puts the image through the PNG conversion.
ZEV::UString MemberViewFastenerAssemItem::GetIconName() {
    ZEV::UString image = ConfigurationImage();
    if (image.empty()) return kDefaultIcon;
    KRUNAV_convert_png_file(image);
    return image;
}

// The configuration's own image comes first, then the installed bitmap. Null is returned when the
// installation root is not known either.
char* MemberViewFastenerAssemItem::GetPaletteImage(int) {
    const ZEV::UString image = ConfigurationImage();
    if (!image.empty()) return SM_string_copy(image.GetLocaleText().c_str());
    const std::optional<std::string> fallback = DefaultImage();
    return fallback ? SM_string_copy(fallback->c_str()) : nullptr;
}

void MemberViewFastenerAssemItem::OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) {
    // Tested first, so that the user gets an error when the assemblies application is off. The
    // conditions after it end the action without a message.
    if (!KRUNAV_IsAssembliesApplicationOn()) {
        KRU_display_error(kNotInAssemblies);
        return;
    }
    if (KRUNAV_is_dialog_active() || GetPathId().empty() || NoPart()) return;
    OnMenuCommand(app, cell, KRUNAV_CMD_ADD_FASTENER_ASSEMBLY, nullptr);
}

void MemberViewFastenerAssemItem::OnSelected(MemberViewApp* app, MemberView_cell_t cell, bool selected) {
    MemberViewItem::OnSelected(app, cell, selected);
}

DDM_droptype_t MemberViewFastenerAssemItem::OnDragStart(MemberView_cell_t cell, int* count, char*** formats,
                                                        int** sizes, void*** data) {
    if (count) *count = 0;
    if (formats) *formats = nullptr;
    if (sizes) *sizes = nullptr;
    if (data) *data = nullptr;
    MemberViewApp* app = GetMemberViewApp();
    // The item is selected before the outputs and the dialog are tested, so a refused drag still
    // leaves it selected.
    if (app && ZEV::OM::OM_valid_pointer(app)) OnSelected(app, cell, true);
    if (!count || !formats || !sizes || !data || KRUNAV_is_dialog_active()) return DDM_droptype_none;
    auto* record = static_cast<KRUNAV_drag_data_s*>(SM_alloc(sizeof(KRUNAV_drag_data_s)));
    std::memset(record, 0, sizeof(KRUNAV_drag_data_s));
    KRUNAV_get_drag_data(this, record);
    // Must follow KRUNAV_get_drag_data, which fills the record from the item: the part name is
    // then replaced by the descriptive name, because a configuration is known by name.
    kvhost::utf8::CopyToField(record->part_name, kNameField, GetDescriptiveName().str());
    KRUNAV__hand_out_drag_record(record, count, formats, sizes, data);
    // Set only once the record is handed out, so a refused drag does not change the view's dragged
    // item.
    if (app && ZEV::OM::OM_valid_pointer(app)) app->SetDraggedItem(this);
    return KRUNAV_DDM_DROPTYPE_DRAG;
}

TL_menu_entry_s* MemberViewFastenerAssemItem::GetContextMenu(MemberViewApp*, MemberView_cell_t, MemberView_point_t) {
    if (SketchActive() || KRUNAV_is_dialog_active() || !UI_PAL_is_safe_to_open_part(nullptr)) return nullptr;
    // Both Delete rows are put in here, and KRUNAV__fastener_item_menu_rows then hides the ones
    // that do not suit this item.
    const TL_menu_entry_s rows[] = {
        Row(KRUNAV_CMD_ADD_FASTENER_ASSEMBLY, "Add Fastener Assembly", "comp_insert"),
        Row(KRUNAV_CMD_FASTENER_EDIT, "Edit", "edit"),
        Row(KRUNAV_CMD_FASTENER_DELETE, "Delete", "delete"),
        Row(KRUNAV_CMD_ADD_TO_SAVED_SEARCH, "Add to Saved Search", "favorites"),
        Row(KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH, "Delete", "delete"),
        EndRow(),
    };
    TL_menu_entry_s* menu = NAV_create_translated_menu(rows);
    if (menu) KRUNAV__fastener_item_menu_rows(this, menu);
    return menu;
}

// No items are passed in, so this one item decides the rows for the whole selection. The command
// itself later receives the full list in OnMultiMenuCommand.
TL_menu_entry_s* MemberViewFastenerAssemItem::GetMultiObjectContextMenu() {
    if (SketchActive() || KRUNAV_is_dialog_active()) return nullptr;
    const TL_menu_entry_s rows[] = {
        Row(KRUNAV_CMD_FASTENER_DELETE, "Delete", "delete"),
        Row(KRUNAV_CMD_ADD_TO_SAVED_SEARCH, "Add to Saved Search", "favorites"),
        Row(KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH, "Delete", "delete"),
        EndRow(),
    };
    TL_menu_entry_s* menu = NAV_create_translated_menu(rows);
    if (!menu) return nullptr;
    // Any one of the three conditions removes the configuration's Delete. A saved-search item
    // therefore keeps only the Delete that takes it out of the search, even when the
    // configurations are writable.
    if (GetMemberViewItemFlag() == 1 || IsDeleteItemFromFavoriteAvailable() ||
        !KRUNAV__is_fastener_configuration_writable())
        Hide(menu, KRUNAV_CMD_FASTENER_DELETE);
    if (!IsAddItemToFavoriteAvailable()) Hide(menu, KRUNAV_CMD_ADD_TO_SAVED_SEARCH);
    if (!IsDeleteItemFromFavoriteAvailable()) Hide(menu, KRUNAV_CMD_DELETE_FROM_SAVED_SEARCH);
    return menu;
}

void MemberViewFastenerAssemItem::OnMenuCommand(MemberViewApp*, MemberView_cell_t, int id, void*) {
    if (KRUNAV_is_dialog_active()) return;
    // Taken as a local copy before the command runs, so the name does not depend on the item while
    // the design utilities work.
    const ZEV::UString name(LookupName().GetLocaleText());
    TESSALORDesignUtils* design = KRUNAV__ask_design_utils();
    switch (id) {
    case KRUNAV_CMD_FASTENER_EDIT:
        if (design) design->EditFastenerConfiguration(name, this);
        // The view is refreshed whatever the edit did, and the method returns at once because this
        // item may not outlive the refresh.
        RefreshMemberView();
        return;
    case KRUNAV_CMD_FASTENER_DELETE:
        // Only -2 is followed by a refresh and an undo reset. Any other result, such as -1 when
        // there are no design utilities, leaves the view and the undo history alone.
        if (KRUNAV__delete_fastener_configurations({this}) == -2) {
            // The refresh deletes this item: nothing of it is used afterwards.
            RefreshMemberView();
            AfterDelete("DeleteSingleFastenerAssemblyConfigurationItem",
                        "Delete Single Fastener Assembly Configuration Item");
        }
        return;
    case KRUNAV_CMD_ADD_FASTENER_ASSEMBLY:
        if (design) design->AddFastenerAssembly(name, this);
        return;
    case KRUNAV_CMD_FASTENER_CHANGE:
        if (design && design->FastenerConfigurationCommand(name, this) == -2) RefreshMemberView();
        return;
    // Ids without a case, the saved-search ones among them, do nothing here, and the base class is
    // not called.
    default:
        return;
    }
}

void MemberViewFastenerAssemItem::OnMultiMenuCommand(int id, std::vector<MemberViewItem*> items) {
    if (id != KRUNAV_CMD_FASTENER_DELETE || items.empty()) return;
    // The list is moved into the call and must not be read afterwards. This item may itself be
    // among those deleted, so the steps that follow keep to the same order as for a single
    // deletion.
    if (KRUNAV__delete_fastener_configurations(std::move(items)) != -2) return;
    RefreshMemberView();
    AfterDelete("DeleteMultipleFastenerAssemblyConfigurationItems",
                "Delete Multiple Fastener Assembly Configuration Items");
}

// Refreshes the selected navigator node if there is one. Otherwise it looks for the fastener
// assembly root, and when neither is found the view stays as it is.
void MemberViewFastenerAssemItem::RefreshMemberView() {
    MemberViewApp* view = GetMemberViewApp();
    if (!view || !ZEV::OM::OM_valid_pointer(view)) return;
    KRUNAVNavBase* navigator = view->GetHierarchyViewApp();
    if (!navigator) return;
    TL_tree_list* tree = navigator->AskTree();
    if (KRUNAVNode* node = navigator->AskSelNode()) {
        node->RefreshNode(tree, node->GetItem());
        return;
    }
    if (!tree) return;
    // Only the top level is walked, by siblings, since the node sought is a root. The cast and the
    // subclass test come before the rule type is read, because other kinds of node can stand
    // beside it.
    for (TL_item_s* item = TL_ask_first_root_item(tree); item; item = TL_ask_next_sibling(tree, item)) {
        auto* node = dynamic_cast<KRUNAVNode*>(TL_ask_node_of_item(tree, item));
        ZEV::OM::Object* object = node ? node->AskObject() : nullptr;
        if (ZEV::OM::IsSubClass<MemberViewItem>(object) &&
            static_cast<MemberViewItem*>(object)->GetRuleType() == KRUNAV_ROOT_NODE_FASTENER_ASSEMBLY) {
            node->RefreshNode(tree, item);
            return;
        }
    }
}

}  // namespace ZEV::ToolingUI

// Returns -1 without design utilities, and otherwise their own result, which callers compare with
// -2.
int KRUNAV__delete_fastener_configurations(std::vector<ZEV::ToolingUI::MemberViewItem*> items) {
    TESSALORDesignUtils* design = KRUNAV__ask_design_utils();
    if (!design) return -1;
    std::vector<TESSALORDesignUtils::FastenerItem> copy;
    for (ZEV::ToolingUI::MemberViewItem* item : items) {
        // Null entries are dropped, so a list of nothing but nulls still reaches the design
        // utilities, as an empty one.
        if (!item) continue;
        auto* fastener = dynamic_cast<ZEV::ToolingUI::MemberViewFastenerAssemItem*>(item);
        // The name is worked out now, while the item surely exists, and travels beside its
        // pointer. A fastener item gives its lookup name, any other member its descriptive name.
        copy.push_back({fastener ? fastener->LookupName() : item->GetDescriptiveName(), item});
    }
    return design->DeleteFastenerConfigurations(std::move(copy));
}
