/*
 * Presents one 2D component definition as a member item and carries out its menu commands. The
 * preview image is a temporary file whose holder belongs to the item: it is fetched from the
 * location's library manager on demand, reused while the file exists, and dropped on update and
 * destruction. Most commands are passed on to the definition utilities. Deletion is handled here,
 * because the definition must leave the library first and then the view, the index and the parent
 * folder.
 */
#include "libraries/drafting/Layout2dUI_DefinitionItem.hxx"

#include "libraries/drafting/Layout2dUI_DefinitionFolderItem.hxx"
#include "libraries/drafting/Layout2dUI_DefinitionRules.hxx"
#include "libraries/drafting/Layout2dUI_KRUNAVDefinitionUtils.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_types.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/layout2d.hxx>
#include <kvhost/model/placement.hxx>
#include <kvhost/ui/nav.hxx>

#include <cstdio>
#include <memory>

namespace {

constexpr const char* kItemSource = "Layout2dUI_DefinitionItem";
constexpr int kPublish = 56406;
constexpr int kInsert = 56407;
constexpr int kEditPreview = 56408;
constexpr int kRename = 56409;
constexpr int kDelete = 56410;
constexpr int kEditInIsolation = 56411;
constexpr int kYes = -2;

// The CFI call returns 0 for a file that exists; an empty path counts as no file and is not passed
// to it.
bool FileExists(const std::string& path) { return !path.empty() && CFI_ask_file_exist(path.c_str()) == 0; }

}  // namespace

namespace ZEV::Layout2dUI {

// Without this the temporary file would stay on disk after its item is gone.
void DefinitionItem::implement_destroy() { CleanPreview(); }

void DefinitionItem::CleanPreview() {
    ZEV::Layout2d::TemporaryFile* holder = GetPreviewImage();
    if (!holder) return;
    // The file goes before the holder, because the holder carries its path. Clearing the field
    // afterwards makes a second call do nothing.
    if (FileExists(holder->path)) std::remove(holder->path.c_str());
    ZEV::Layout2d::FreeTemporaryFile(holder);
    SetPreviewImage(nullptr);
}

const char* DefinitionItem::GetPaletteTitle() {
    // Static, so the returned pointer stays valid after the call; the label is worked out once, on
    // first use.
    static const std::string title = Component2dLibraryLabel(kItemSource).str();
    return title.c_str();
}

char* DefinitionItem::GetPaletteImage(int) {
    // The caller gets its own copy of the path, while the file itself still belongs to this item
    // and can vanish with the next update.
    if (ZEV::Layout2d::TemporaryFile* holder = GetPreviewImage(); holder && FileExists(holder->path))
        return SM_string_copy(holder->path.c_str());
    const tag_t part = GetCoreRootPartTag();
    if (part == NULL_TAG) return nullptr;
    std::shared_ptr<ZEV::Layout2d::IDefinitionLibraryManager> manager =
        ZEV::Layout2d::IComponentAPI::GetIDefinitionLibraryManager(GetLocation(), part);
    if (!manager) return nullptr;
    // A holder whose file went is let go before the image is fetched again.
    CleanPreview();
    // Until SetPreviewImage takes it, the new holder belongs to this method, so the path without
    // an image has to free it.
    ZEV::Layout2d::TemporaryFile* fresh = ZEV::Layout2d::NewTemporaryFile();
    manager->GetPreviewImage(GetPathId(), fresh);
    // An empty path after the call is the sign that the manager supplied no image. Nothing is
    // stored then, and the next request asks again.
    if (fresh->path.empty()) {
        ZEV::Layout2d::FreeTemporaryFile(fresh);
        return nullptr;
    }
    SetPreviewImage(fresh);
    return SM_string_copy(fresh->path.c_str());
}

char* DefinitionItem::AskItemText(ZEV::NAV_column* column) {
    const int id = column ? column->ask_type() : 0;
    if (id == 0) return SM_string_copy(GetDescriptiveName().GetLocaleText().c_str());
    if (id == 1) return SM_string_copy(GetPaletteTitle());
    return nullptr;
}

ZEV::UString DefinitionItem::GetIconName() { return ZEV::UString("comp_2d_single_non_active"); }

void DefinitionItem::OnDefaultAction(ZEV::ToolingUI::MemberViewApp* app, MemberView_cell_t) {
    // Does nothing while a dialog is active; otherwise the definition is inserted with the origin
    // as its point.
    if (app && !KRUNAV_is_dialog_active()) KRUNAVDefinitionUtils::KRUNAVInsertDefinition(this, ZEV::Math::Point3{0, 0, 0});
}

TL_menu_entry_s* DefinitionItem::GetContextMenu(ZEV::ToolingUI::MemberViewApp*, MemberView_cell_t,
                                                MemberView_point_t) {
    return KRUNAVDefinitionUtils::GetContextMenu(GetLocation(), false, this);
}

void DefinitionItem::OnMenuCommand(ZEV::ToolingUI::MemberViewApp* app, MemberView_cell_t cell, int id, void* data) {
    switch (id) {
    case kPublish: KRUNAVDefinitionUtils::KRUNAVPublishComponent(this); return;
    case kInsert: {
        // The drag record is filled only to learn the item's file type; anything but a 2D
        // component is not inserted.
        auto record = std::make_unique<KRUNAV_drag_data_s>();
        KRUNAV_get_drag_data(this, record.get());
        if (record->type == KRUNAV_FILE_TYPE_2D_COMPONENT)
            KRUNAVDefinitionUtils::KRUNAVInsertDefinition(this, ZEV::Math::Point3{0, 0, 0});
        return;
    }
    case kEditPreview:
        KRUNAVDefinitionUtils::KRUNAVEditDefinitionPreview(this);
        // Definitions kept in the part leave the undo mark list alone; for other locations it is
        // reset under a localized label.
        if (GetLocation() != JA_LAYOUT2D_DEFINITION_LOCATION_Part) {
            const ZEV::UString name = ZEV::System::L10N::Localize(
                kItemSource, "EditPreviewUndoMarkLabel", "Edit Preview",
                "Reuse Library -> 2D Component Library -> Member select -> Edit image -> Undo List");
            UNDO_KV_reset_mark_list(name.c_str());
        }
        return;
    case kRename: KRUNAVDefinitionUtils::KRUNAVRenameComponent(this); return;
    case kDelete: {
        const char* context = "Reuse Library -> 2D Component Library Delete";
        const ZEV::UString title =
            ZEV::System::L10N::Localize(kItemSource, "DeleteDefinition2DComponentTitle", "Delete Definition", context);
        const ZEV::UString text = ZEV::System::L10N::Localize(
            kItemSource, "DeleteDefinition2DComponentWaring", "Are you sure you want to delete this definition?", context);
        // Any answer but -2 leaves the definition untouched.
        if (UCM_show_message("DeleteDefinition2DComponentWaring", 1, title.c_str(), text.c_str()) != kYes) return;
        // The parent is checked before anything is deleted: its path id is an argument of the
        // deletion, and the item has to be detached from it afterwards.
        ZEV::OM::Object* parent = GetParent();
        if (!ZEV::OM::IsSubClass<DefinitionFolderItem>(parent)) {
            ReportCondition("Always condition false: %s", "definitionFolderItem != nullptr");
            return;
        }
        std::shared_ptr<ZEV::Layout2d::IDefinitionLibraryManager> manager =
            ZEV::Layout2d::IComponentAPI::GetIDefinitionLibraryManager(GetLocation(), GetCoreRootPartTag());
        // When the manager is missing or refuses, the item stays in the view, since its definition
        // still exists.
        if (!manager ||
            !manager->DeleteDefinition(GetPathId(), static_cast<DefinitionFolderItem*>(parent)->GetPathId()))
            return;
        // The definition is gone: it leaves the member view and the index as a deleted member does.
        if (app && ZEV::OM::OM_valid_pointer(app)) {
            app->DeleteItem(this);
        } else {
            // Order matters without a view: the index entry is removed while the item can still be
            // read, then the parent lets go of it, and the object is deleted last. Nothing may use
            // this item after that, so the case returns at once.
            if (auto* search = ZEV::ToolingUI::IndexSearchService::GetInstance())
                search->DeleteIndexFromMemberViewItem(this);
            static_cast<DefinitionFolderItem*>(parent)->RemoveChild(this);
            ZEV::OM::OM_delete_object(this);
        }
        return;
    }
    case kEditInIsolation: KRUNAVDefinitionUtils::KRUNAVEditComponent(this); return;
    default: MemberViewItem::OnMenuCommand(app, cell, id, data); return;
    }
}

void DefinitionItem::UpdateItem(ZEV::ToolingUI::MemberViewApp* app) {
    // Dropped before the base update, so that the next request for the palette image fetches a
    // current one instead of reusing the old file.
    CleanPreview();
    MemberViewItem::UpdateItem(app);
}

}  // namespace ZEV::Layout2dUI
