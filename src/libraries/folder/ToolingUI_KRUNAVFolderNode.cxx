#include "libraries/folder/ToolingUI_KRUNAVFolderNode.hxx"

#include "libraries/folder/ToolingUI_CopyPaste.hxx"
#include "libraries/folder/ToolingUI_KRUNAVUdfRootNode.hxx"
#include "libraries/folder/krunav_journal.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_utils.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/l10n.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/model/partsecurity.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/working.hxx>

#include <filesystem>
#include <string>
#include <vector>

namespace ZEV::ToolingUI {

namespace {

constexpr int kDefine = KRUNAV_CMD_DEFINE_REUSABLE_OBJECT;
constexpr int kRecordJournal = KRUNAV_CMD_RECORD_JOURNAL;
constexpr int kStopJournal = KRUNAV_CMD_STOP_JOURNAL;
constexpr int kGreyed = TL_MENU_STATE_128 | TL_MENU_STATE_16;          // 144
constexpr int kHidden = TL_MENU_STATE_128 | TL_MENU_STATE_UNAVAILABLE;  // 192
constexpr int kIndexStateImage = 1000;
constexpr int kRestrictedApplication = 80;
constexpr const char* kJournalContext = "Reuse Library->Folder Node";

TL_menu_entry_s Item(int id, const char* label, const char* icon = nullptr) {
    return TL_menu_entry_s{TL_MENU_ITEM, 0, id, nullptr, label, icon, nullptr, nullptr};
}
TL_menu_entry_s Separator() {
    return TL_menu_entry_s{TL_MENU_SEPARATOR, 0, KRUNAV_CMD_SEPARATOR, nullptr, nullptr, nullptr, nullptr, nullptr};
}
TL_menu_entry_s End() { return TL_menu_entry_s{TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr}; }

MemberViewItem* ItemOf(ZEV::OM::Object* object) {
    return object && ZEV::OM::OM_valid_pointer(object) && ZEV::OM::IsSubClass<MemberViewItem>(object)
               ? static_cast<MemberViewItem*>(object)
               : nullptr;
}

KRUNAVNavBase* NavigatorOf(TL_tree_list* tree) {
    ZEV::KVTL_tree_list_application* app = tree ? TL_ask_application(tree) : nullptr;
    return ZEV::OM::IsSubClass<KRUNAVNavBase>(app) ? static_cast<KRUNAVNavBase*>(app) : nullptr;
}

ZEV::VQOpen::Session* TheSession() {
    return dynamic_cast<ZEV::VQOpen::Session*>(JA_ask_unjournalled_interface("VQOpen.Session"));
}

// Separators and the same folder, however each path is written.
std::string Normalised(const std::string& path) {
    std::string p = std::filesystem::path(path).lexically_normal().string();
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

void SelectClicked(TL_tree_list* tree, TL_cell_t cell) {
    if (tree && cell.item && !TL_ask_item_state(tree, cell.item, TL_state_selected)) TL_select_item(tree, cell.item, true);
}

}  // namespace

// ---- rows both folder menus add ------------------------------------------------------------

bool KRUNAV_folder_menu_rows::IsWritable(KRUNAVNode* node) {
    MemberViewItem* member = node ? ItemOf(node->AskObject()) : nullptr;
    if (!member) return true;
    if (member->IsRootNativeItem() || !RTENV_ask_kvmanager_active())
        return CFI_is_access_permitted(node->GetPathLabel().GetLocaleText().c_str(), 2);
    return member->GetObjectAccess();
}

TL_menu_entry_s* KRUNAV_folder_menu_rows::Build(bool root) {
    const std::string record =
        ZEV::System::L10N::Localize("ToolingUI_KRUNAVFolderNode", "RecordJournalScript", "Record Journal", kJournalContext)
            .str();
    const std::string stop = ZEV::System::L10N::Localize("ToolingUI_KRUNAVFolderNode", "StopRecordingJournalScript",
                                                         "Stop Journal Recording", kJournalContext)
                                 .str();
    std::vector<TL_menu_entry_s> rows{Separator()};
    if (root) {
        rows.push_back(Item(KRUNAV_CMD_NEW_FOLDER, "New Folder"));
        rows.push_back(Separator());
    }
    rows.push_back(Item(KRUNAV_CMD_PASTE, "Paste"));
    rows.push_back(Item(kDefine, "Define Reusable Object"));
    rows.push_back(Separator());
    rows.push_back(Item(kRecordJournal, record.c_str(), "vcr_record"));
    rows.push_back(Item(kStopJournal, stop.c_str(), "vcr_stop"));
    rows.push_back(End());
    TL_menu_entry_s* menu = NAV_create_translated_menu(rows.data());
    SetState(menu, kDefine, TL_MENU_STATE_128);
    return menu;
}

void KRUNAV_folder_menu_rows::SetState(TL_menu_entry_s* menu, int id, int state) {
    for (int i = 0; menu && i < TL_MENU_MAX_ROWS && menu[i].kind != TL_MENU_END; ++i)
        if (menu[i].id == id && menu[i].kind != TL_MENU_SEPARATOR) menu[i].state = state;
}

void KRUNAV_folder_menu_rows::MarkDefineAndPaste(TL_menu_entry_s* menu, KRUNAVNode* node) {
    MemberViewItem* member = ItemOf(node->AskObject());
    ZEV::VQOpen::Session* session = TheSession();
    const bool nativeInManaged = member && member->IsRootNativeItem() && RTENV_ask_kvmanager_active();
    if (((session && session->AskSketchActive()) || APP_ask_current_app_id() == kRestrictedApplication ||
         nativeInManaged) &&
        !(session && session->AskDefineAllowed()))
        SetState(menu, kDefine, kGreyed);

    KRUNAVNavBase* navigator = NavigatorOf(node->GetTree());
    bool paste = false;
    if (navigator && navigator->GetNumCutItems() > 0) {
        MemberViewItem* first = ItemOf(navigator->GetNthCutItems(0));
        paste = first && member && first->IsRootNativeItem() == member->IsRootNativeItem();
    }
    if (!paste) SetState(menu, KRUNAV_CMD_PASTE, kGreyed);
}

void KRUNAV_folder_menu_rows::MarkJournal(TL_menu_entry_s* menu, KRUNAVNode* node, bool writable) {
    const std::string label = node->GetPathLabel().GetLocaleText();
    if (JAM_get_journal_state() == JAM_JOURNAL_RECORDING) {
        std::string recording;
        if (auto* cache = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance()) {
            std::string dir, name;
            CFI_split_filespec(cache->GetCachedJournalFileData().fileName.GetLocaleText().c_str(), &dir, &name);
            recording = dir;
        }
        if (!label.empty() && STR_compare_i(Normalised(recording).c_str(), Normalised(label).c_str()) == 0) {
            SetState(menu, kRecordJournal, TL_MENU_STATE_UNAVAILABLE);
        } else {
            SetState(menu, kRecordJournal, TL_MENU_STATE_16);
            SetState(menu, kStopJournal, TL_MENU_STATE_UNAVAILABLE);
        }
        return;
    }
    SetState(menu, kStopJournal, TL_MENU_STATE_UNAVAILABLE);
    if (label.empty() || CFI_ask_directory_exist(label.c_str()) != 0 || !writable)
        SetState(menu, kRecordJournal, TL_MENU_STATE_16);
}

bool KRUNAV_folder_menu_rows::Run(KRUNAVNode* node, TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    switch (id) {
    case kDefine:
        node->ExecuteCommand(tree, item, id, data);
        return true;
    case kRecordJournal:
        KRUNAV_RecordJournalScript(node);
        return true;
    case kStopJournal:
        KRUNAV_StopJournalRecording();
        node->RefreshNode(tree, item);
        return true;
    default:
        return false;
    }
}

void KRUNAV_folder_menu_rows::Define(KRUNAVNode* node, TL_tree_list* tree) {
    if (::Part::SecurityUtils::CheckBlockStatusForDisplayParts()) {
        UI_PART_ENCRYPT_display_operation_blocked_error(4);
        return;
    }
    KRUNAVNavBase* navigator = NavigatorOf(tree);
    if (IsPartSafeToOpen()) UI_KRUNAV_paste_object_to_reuse_library(navigator, node);
}

// ---- the folder node -----------------------------------------------------------------------

TL_menu_entry_s* KRUNAVFolderNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) {
    SelectClicked(tree, cell);
    if (!IsPartSafeToOpen()) return nullptr;
    TL_menu_entry_s* rows = KRUNAV_folder_menu_rows::Build(false);
    const bool writable = KRUNAV_folder_menu_rows::IsWritable(this);
    TL_menu_entry_s* menu = KRUNAV_insert_menu_items(KRUNAVNode::GetContextMenu(tree, cell, point), rows, -1);
    // The rows were copied into the menu.
    KRUNAV_free_menu(rows);
    if (!menu) return nullptr;
    using Rows = KRUNAV_folder_menu_rows;
    if (writable) {
        Rows::MarkDefineAndPaste(menu, this);
    } else {
        for (int id : {int{kDefine}, int{KRUNAV_CMD_PASTE}, int{KRUNAV_CMD_NEW_FOLDER}, int{KRUNAV_CMD_RENAME}, int{KRUNAV_CMD_DELETE}})
            Rows::SetState(menu, id, kGreyed);
    }
    MemberViewItem* member = ItemOf(AskObject());
    if (member && member->GetRuleType() == KRUNAV_ROOT_NODE_UDF) {
        Rows::SetState(menu, kDefine, kHidden);
        if (ZEV::OM::IsSubClass<KRUNAVUdfRootNode>(GetParentNode())) {
            Rows::SetState(menu, KRUNAV_CMD_DELETE, kHidden);
            Rows::SetState(menu, KRUNAV_CMD_RENAME, kHidden);
            if (IndexSearchService::GetInstance()->IsLibraryIndexed(member->GetDescriptiveName()))
                Rows::SetState(menu, KRUNAV_CMD_BUILD_BY_INDEX_DATA,
                               member->GetMemberViewItemFlag() == 2 ? TL_MENU_STATE_TOGGLE_ON : TL_MENU_STATE_TOGGLE_OFF);
            else
                Rows::SetState(menu, KRUNAV_CMD_BUILD_BY_INDEX_DATA,
                               tree && cell.item && TL_ask_item_state(tree, cell.item, TL_state_image) == kIndexStateImage
                                   ? TL_MENU_STATE_TOGGLE_ON
                                   : TL_MENU_STATE_UNAVAILABLE);
        } else {
            Rows::SetState(menu, KRUNAV_CMD_BUILD_BY_INDEX_DATA, TL_MENU_STATE_UNAVAILABLE);
        }
    } else {
        Rows::SetState(menu, KRUNAV_CMD_BUILD_BY_INDEX_DATA, TL_MENU_STATE_UNAVAILABLE);
    }
    Rows::MarkJournal(menu, this, writable);
    // The rows go to the tree list, which shows them as this node's popup.
    return menu;
}

void KRUNAVFolderNode::OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    if (KRUNAV_folder_menu_rows::Run(this, tree, item, id, data)) return;
    if (id != KRUNAV_CMD_BUILD_BY_INDEX_DATA) {
        KRUNAVNode::ExecuteCommand(tree, item, id, data);
        return;
    }
    MemberViewItem* member = ItemOf(AskObject());
    if (!member || !tree || !item) return;
    if (member->GetMemberViewItemFlag() == 2) {
        member->SetMemberViewItemFlag(0);
        TL_set_item_state(tree, item, TL_state_image, 0);
    } else {
        member->SetMemberViewItemFlag(2);
        TL_set_item_state(tree, item, TL_state_image, kIndexStateImage);
    }
    if (KRUNAVNavBase* navigator = NavigatorOf(tree)) KRUNAV_update_node_entry(member, navigator->GetLibraryEntrySet());
    RefreshNode(tree, item);
}

void KRUNAVFolderNode::ExecuteCommand(TL_tree_list* tree, TL_item_s*, int id, void*) {
    if (id == kDefine) KRUNAV_folder_menu_rows::Define(this, tree);
}

void KRUNAVFolderNode::UpdateIcon() {
    TL_tree_list* tree = GetTree();
    TL_item_s* item = GetItem();
    if (!tree || !item) return;
    const char* icon = TL_ask_item_state(tree, item, TL_state_expanded) ? "folder" : "folder_closed";
    TL_set_item_icons(tree, item, icon, icon);
}

}  // namespace ZEV::ToolingUI

bool IsPartSafeToOpen() {
    tag_t part = CONTEXT_ask_work_part();
    if (part == NULL_TAG) part = CONTEXT_ask_root_part();
    const std::vector<ZEV::Tooling::ReusableObject> entries =
        part != NULL_TAG ? ToolingUI_ask_copied_objects(part) : std::vector<ZEV::Tooling::ReusableObject>();
    bool transferable = true;
    if (!entries.empty()) {
        std::vector<tag_t> live;
        for (tag_t object : entries.front().GetObjects())
            if (KRUNAV__object_exists(object)) live.push_back(object);
        transferable = live.empty() || ::Part::ExportUtils::ExportAskXferRule(live) == 7;
    }
    if (transferable && UI_2DSection_RL_is_safe_to_open_part()) return true;
    return !KRUNAV_is_dialog_active();
}
