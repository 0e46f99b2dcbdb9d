#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryNode.hxx"

#include "libraries/managed/ToolingUI_CloudFileService.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryRootNode.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryUtils.hxx"
#include "libraries/managed/ToolingUI_MemberViewCloudLibraryFolderItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewCloudLibraryProjectItem.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_toggles.hxx"
#include "navigator/krunav_utils.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/files/tempfiles.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/partinternal.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/ui/dynpop.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/working.hxx>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ZEV::ToolingUI {

namespace {

constexpr int kUpload = 9002;
constexpr int kShareWith = 9003;
constexpr const char* kMembersDialog = "ZEV::ToolingUI::UICompProjectMembers";
constexpr const char* kViewerRole = "ProjectViewer";
constexpr unsigned kStateIconIndexData = 1000;

MemberViewItem* ItemOf(ZEV::OM::Object* object) {
    return object && ZEV::OM::OM_valid_pointer(object) && ZEV::OM::IsSubClass<MemberViewItem>(object)
               ? static_cast<MemberViewItem*>(object)
               : nullptr;
}

void SetState(TL_menu_entry_s* menu, int id, int state) {
    for (int i = 0; menu && i < TL_MENU_MAX_ROWS && menu[i].kind != TL_MENU_END; ++i)
        if (menu[i].id == id && menu[i].kind != TL_MENU_SEPARATOR) menu[i].state |= state;
}

void FreeNodeRecord(void* data) { delete static_cast<KRUNAV_dyn_menu_node_data_s*>(data); }

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

KRUNAVNavBase* NavBaseOf(TL_tree_list* tree) {
    ZEV::KVTL_tree_list_application* app = tree ? TL_ask_application(tree) : nullptr;
    return app && ZEV::OM::IsSubClass<KRUNAVNavBase>(app) ? static_cast<KRUNAVNavBase*>(app) : nullptr;
}

}  // namespace

void KRUNAVCloudLibraryNode::OnSelected(TL_tree_list* tree, TL_cell_t cell, bool selected) {
    KRUNAVNode::OnSelected(tree, cell, selected);
}

void KRUNAVCloudLibraryNode::UpdateIcon() {
    TL_tree_list* tree = GetTree();
    TL_item_s* treeItem = GetItem();
    if (!tree || !treeItem) return;
    MemberViewItem* item = ItemOf(AskObject());
    if (item && ZEV::OM::IsSubClass<MemberViewCloudLibraryProjectItem>(item)) {
        TL_set_item_icons(tree, treeItem, "project", "project");
    } else {
        const char* icon = TL_ask_item_state(tree, treeItem, TL_state_expanded) ? "folder_open_sc" : "folder_closed_sc";
        TL_set_item_icons(tree, treeItem, icon, icon);
    }
    if (!item) return;
    ZEV::UString name;
    int depth = -1;
    KRUNAV_ask_path_of_object(item, true, name, &depth);
    if (depth != 0) return;
    TL_set_item_state(tree, treeItem, TL_state_image, item->GetMemberViewItemFlag() == 2 ? kStateIconIndexData : 0);
}

TL_menu_entry_s* KRUNAVCloudLibraryNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) {
    if (tree && cell.item && !TL_ask_item_state(tree, cell.item, TL_state_selected)) TL_select_item(tree, cell.item, true);
    if (!IsPartSafeToOpen()) return nullptr;
    TL_menu_entry_s* rows = KRUNAVNode::GetContextMenu(tree, cell, point);
    for (int id : {int{KRUNAV_CMD_BUILD_BY_INDEX_DATA}, int{KRUNAV_CMD_OPEN_SOURCE_FOLDER},
                   int{KRUNAV_CMD_SEARCH_NODES_BELOW}, int{KRUNAV_CMD_ADD_TO_SAVED_SEARCH}, int{KRUNAV_CMD_RENAME},
                   int{KRUNAV_CMD_DELETE}})
        SetState(rows, id, TL_MENU_STATE_UNAVAILABLE);
    const std::string upload = ZEV::System::L10N::Localize("ToolingUI_KRUNAVCloudLibraryNode", "UploadFile", "Upload",
                                                           "Reuse Library->Cloud Folder->Upload File")
                                   .str();
    const std::string share = ZEV::System::L10N::Localize("ToolingUI_KRUNAVCloudLibraryNode", "ShareWith",
                                                          "Share With", "Reuse Library->Cloud Folder->Share Project")
                                  .str();
    const bool project = ZEV::OM::IsSubClass<MemberViewCloudLibraryProjectItem>(AskObject());
    const TL_menu_entry_s own[] = {
        TL_menu_entry_s{TL_MENU_ITEM, 0, kUpload, nullptr, upload.c_str(), "upload", nullptr, nullptr},
        TL_menu_entry_s{TL_MENU_SEPARATOR, 0, KRUNAV_CMD_SEPARATOR, nullptr, nullptr, nullptr, nullptr, nullptr},
        TL_menu_entry_s{TL_MENU_ITEM, project ? 0 : TL_MENU_STATE_UNAVAILABLE, kShareWith, nullptr, share.c_str(),
                        "cmd_share", nullptr, nullptr},
        TL_menu_entry_s{TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    rows = KRUNAV_insert_menu_items(rows, own, -1);
    if (!ZEV::Toggles::ReuseLibrary_EnableMultipleLibrary::IsEnabled())
        for (int id : {int{KRUNAV_CMD_NEW_FOLDER}, kUpload, kShareWith}) SetState(rows, id, TL_MENU_STATE_UNAVAILABLE);

    auto record = std::make_unique<KRUNAV_dyn_menu_node_data_s>(KRUNAV_dyn_menu_node_data_s{this, tree, cell.item});
    DYN_POP_manager_list_s* list = KRUNAV_ConvertTlMenuToDynMenu(rows, KRUNAV_OnDynMenuCmdCbForNode, record.get());
    KRUNAV_free_menu(rows);
    if (!list) return nullptr;
    if (!list->items.empty()) {
        list->items.front()->owned_data = record.release();
        list->items.front()->free_owned_data = FreeNodeRecord;
    }
    if (point.x != -1 && !list->items.empty())
        DYN_POP_show_menu(list, tree, point.x, point.y);
    else
        DYN_POP_free_list(list);
    return nullptr;
}

void KRUNAVCloudLibraryNode::OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    switch (id) {
    case kUpload: Upload(); return;
    case kShareWith: ShareWith(); return;
    case KRUNAV_CMD_NEW_FOLDER: NewFolder(tree, item); return;
    case KRUNAV_CMD_RENAME: Rename(tree); return;
    default: KRUNAVNode::ExecuteCommand(tree, item, id, data); return;
    }
}

void KRUNAVCloudLibraryNode::Upload() {
    tag_t part = CONTEXT_ask_work_part();
    if (!part) part = CONTEXT_ask_root_part();
    if (!part) return;
    const ZEV::UString file = PART_ask_filename_of_part(part);
    if (file.str().empty()) return;
    MemberViewItem* item = ItemOf(AskObject());
    const ZEV::UString libraryId = Tooling_GetCollabContainterId(item);
    const ZEV::UString folderUrn = item && ZEV::OM::IsSubClass<MemberViewCloudLibraryFolderItem>(item)
                                       ? static_cast<MemberViewCloudLibraryFolderItem*>(item)->GetUrn()
                                       : ZEV::UString();
    ZEV::Tooling::ICloudFileService* service = GetCloudFileService("Upload");
    if (!service) return;
    ZEV::UString key;
    if (!service->UploadFile(libraryId, folderUrn, file, key)) return;
    const ZEV::UString preview = ExtractPartPreviewImage(file);
    if (preview.str().empty()) return;
    ERROR_lprintf("Preview file = %s\n", preview.GetLocaleText().c_str());
    service->AttachPreview(libraryId, key, preview, ZEV::UString("Preview"));
}

void KRUNAVCloudLibraryNode::ShareWith() {
    const ZEV::UString libraryId = Tooling_GetCollabContainterId(ItemOf(AskObject()));
    ZEV::Tooling::ICloudFileService* service = GetCloudFileService("Share With");
    if (!service) return;
    std::vector<ZEV::UString> current;
    service->GetProjectMembers(libraryId, current);
    auto edited = std::make_shared<std::vector<ZEV::UString>>(current);
    if (UIFW_create_command(kMembersDialog, nullptr, &edited) != -2) return;
    std::set<std::string> before, after;
    for (const ZEV::UString& m : current) before.insert(Lower(m.str()));
    for (const ZEV::UString& m : *edited) after.insert(Lower(m.str()));
    const std::vector<ZEV::UString> roles{ZEV::UString(kViewerRole)};
    ZEV::Tooling::CloudMemberRoles members;
    for (const ZEV::UString& m : *edited)
        if (!m.str().empty() && !before.count(Lower(m.str()))) members[m] = roles;
    if (!members.empty()) service->AddProjectMembers(libraryId, members);
    // A fresh map: the added members must not be removed again.
    members.clear();
    for (const ZEV::UString& m : current)
        if (!m.str().empty() && !after.count(Lower(m.str()))) members[m] = roles;
    if (!members.empty()) service->RemoveProjectMembers(libraryId, members);
}

void KRUNAVCloudLibraryNode::NewFolder(TL_tree_list* tree, TL_item_s* item) {
    KRUNAVNavBase* navigator = NavBaseOf(tree);
    if (!navigator) return;
    if (item) TL_expand_item(tree, item, 2);
    KRUNAVNavRules* rules = navigator->AskRules();
    KRUNAVNode* made = nullptr;
    char* text = nullptr;
    const tag_t self = Tag();
    const bool done = rules && rules->NodeOperation(navigator, this, KRUNAV_CMD_NEW_FOLDER, &made, &text);
    if (done && made && ZEV::OM::TAG_ask_pointer_of_tag(self) == this) {
        MemberViewItem* own = ItemOf(AskObject());
        MemberViewItem* child = ItemOf(made->AskObject());
        if (own && child) {
            own->AddChild(child);
            child->SetParent(own);
        }
        if (made->GetTree() && made->GetItem()) {
            const TL_cell_t cell{made->GetItem(), 0};
            TL_select_item(made->GetTree(), made->GetItem(), true);
            TL_set_current_cell(made->GetTree(), cell, 0);
            TL_edit_label(made->GetTree(), cell);
        }
    }
    if (text) {
        UI_error_box("Reuse Library", text);
        SM_free(text);
    }
}

void KRUNAVCloudLibraryNode::Rename(TL_tree_list* tree) {
    if (!NavBaseOf(tree) || !GetTree() || !GetItem()) return;
    const TL_cell_t cell{GetItem(), 0};
    TL_set_current_cell(GetTree(), cell, 0);
    TL_edit_label(GetTree(), cell);
}

ZEV::UString ExtractPartPreviewImage(const ZEV::UString& partFile) {
    const std::string part = partFile.GetLocaleText();
    if (part.empty()) return ZEV::UString();
    std::string data;
    if (!PART_read_internal_folder(part.c_str(), "images/preview", "R", &data)) return ZEV::UString();
    const std::string target = CFI_ask_new_temp_filespec(CFI_TYPE_PNG);
    if (target.empty()) return ZEV::UString();
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << data;
    out.close();
    if (!out) {
        CFI_delete_file(target.c_str());
        return ZEV::UString();
    }
    return ZEV::UString::FromLocale(target.c_str());
}

}  // namespace ZEV::ToolingUI
