/*
 * Shows a reusable cloud object in the member view and lets a linked local item do most of the
 * work. Refresh makes that linked item once; SyncWithCloud then fetches the part and the further
 * datasets of the reuse type into the mirror folder and gives the linked item its path, before
 * drags and most menu commands are passed on. In managed mode UploadToDX swaps the local path for
 * a server id. The free functions near the end give items their preview images and match
 * downloaded files to items by dataset key.
 */
#include "libraries/managed/ToolingUI_MemberViewCloudLibraryItem.hxx"

#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "libraries/managed/ToolingUI_CloudFileService.hxx"
#include "libraries/managed/ToolingUI_ContentSync.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryUtils.hxx"
#include "libraries/managed/ToolingUI_MemberViewCloudLibraryFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/files/imageio.hxx>
#include <kvhost/files/tempfiles.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/ui/menu.hxx>

#include <cstring>
#include <string>

namespace ZEV::ToolingUI {

namespace {

constexpr int kImportToDorvex = 1;
constexpr int kObjectCommand = 4;
constexpr int kFavorites = 56438;

MemberViewItem* ItemOf(ZEV::OM::Object* object) {
    return object && ZEV::OM::OM_valid_pointer(object) && ZEV::OM::IsSubClass<MemberViewItem>(object)
               ? static_cast<MemberViewItem*>(object)
               : nullptr;
}

// The pointer must pass the null and validity tests before its class is asked, and the class test
// is what makes the static_cast correct; anything else answers null, so callers can pass objects
// of other kinds.
MemberViewCloudLibraryItem* CloudItemOf(ZEV::OM::Object* object) {
    return object && ZEV::OM::OM_valid_pointer(object) && ZEV::OM::IsSubClass<MemberViewCloudLibraryItem>(object)
               ? static_cast<MemberViewCloudLibraryItem*>(object)
               : nullptr;
}

bool StartsWithHttp(const std::string& s) {
    return s.size() >= 4 && STR_compare_i(s.substr(0, 4).c_str(), "http") == 0;
}

// Without a VQOpen session interface the cast gives null and nothing is blocked.
bool SessionBlocks() {
    auto* session = dynamic_cast<ZEV::VQOpen::Session*>(JA_ask_unjournalled_interface("VQOpen.Session"));
    return session && session->AskStateFlag();
}

// Adds the state bits to each row with the id and keeps the bits already set. The scan ends at the
// TL_MENU_END row or after TL_MENU_MAX_ROWS rows, and a null menu is left alone.
void SetState(TL_menu_entry_s* menu, int id, int state) {
    for (int i = 0; menu && i < TL_MENU_MAX_ROWS && menu[i].kind != TL_MENU_END; ++i)
        if (menu[i].id == id && menu[i].kind != TL_MENU_SEPARATOR) menu[i].state |= state;
}

// The key of the object's dataset of the kind; the name only when it is one plain name.
bool DatasetKey(ZEV::Tooling::ICloudFileService* service, const ZEV::UString& json, const char* kind,
                ZEV::UString* key, ZEV::UString* name) {
    service->GetDatasetFile(json, ZEV::UString(kind), *key, *name);
    return !key->str().empty();
}

// folder joined with a plain name, checked to lie in the mirror; empty when refused.
std::string LocalFile(MemberViewItem* owner, const ZEV::UString& folder, const ZEV::UString& name, const char* what) {
    // The name is supplied by the cloud service, so it is tested before the join, and the joined
    // path is tested again against the mirror folder. Both tests are needed: the first looks at
    // the name alone, the second at where the result ends up.
    const std::string plain = name.GetLocaleText();
    if (!IsPlainCloudName(plain, what)) return std::string();
    std::string path;
    if (CFI_merge_filespec(folder.GetLocaleText().c_str(), plain.c_str(), -1, &path) != 0) return std::string();
    return IsInsideCloudMirror(owner, path) ? path : std::string();
}

}  // namespace

// Case does not matter: "reusablecomponent" gives the component part type with KRX, Legend and
// Spreadsheet to fetch. A type not listed here takes its registered id, or 0 when the id is -1,
// and no datasets. AME_SCHEMATIC_SYMBOL passes the registered id on unchanged, so -1 can reach
// Refresh, which has a branch for it.
CloudReuseType KRUNAV_ask_cloud_reuse_type(const ZEV::UString& reuseType) {
    using namespace CloudDatasetKind;
    const char* type = reuseType.c_str();
    if (STR_compare_i(type, "ReusableObject") == 0) return {KRUNAV_FILE_TYPE_REUSABLE_OBJECT, {Spreadsheet, Legend}};
    if (STR_compare_i(type, "ReusableComponent") == 0)
        return {KRUNAV_FILE_TYPE_REUSABLE_COMPONENT, {KRX, Legend, Spreadsheet}};
    if (STR_compare_i(type, "CustomSymbol") == 0) return {KRUNAV_FILE_TYPE_CUSTOM_SYMBOL, {}};
    if (STR_compare_i(type, "QRV") == 0) return {KRUNAV_FILE_TYPE_PRODUCT_TEMPLATE, {}};
    const int registered = KRUNAV_ask_file_type_id(reuseType);
    if (STR_compare_i(type, "AME_SCHEMATIC_SYMBOL") == 0) return {registered, {XML}};
    return {registered == -1 ? 0 : registered, {}};
}

const char* MemberViewCloudLibraryItem::GetPaletteTitle() { return "Cloud Item"; }

// A fetched preview replaces the address as the item's image file, so the next call finds a file
// name and downloads nothing. When the download fails the address stays, is returned as it is, and
// the next call tries again.
char* MemberViewCloudLibraryItem::GetPaletteImage(int) {
    const std::string image = GetImageFile();
    if (StartsWithHttp(image)) {
        const std::string path = CFI_ask_new_temp_filespec(CFI_TYPE_JPG);
        ZEV::Tooling::ICloudFileService* service = path.empty() ? nullptr : GetCloudFileService("a preview address");
        int status = 0;
        if (service && service->DownloadUrl(ZEV::UString(image), ZEV::UString::FromLocale(path.c_str()), status))
            SetImageFile(path.c_str());
    }
    return SM_string_copy(GetImageFile());
}

char* MemberViewCloudLibraryItem::AskItemText(ZEV::NAV_column* column) {
    return MemberViewContainerItem::AskItemText(column);
}

ZEV::UString MemberViewCloudLibraryItem::GetIconName() {
    MemberViewItem* linked = GetLinkedItem();
    return linked && ZEV::OM::OM_valid_pointer(linked) ? linked->GetIconName() : ZEV::UString("itemrev_tracelink");
}

void MemberViewCloudLibraryItem::OnSelected(MemberViewApp* app, MemberView_cell_t cell, bool selected) {
    MemberViewItem* linked = GetLinkedItem();
    // Files are fetched on selection just while the linked item has no path; once it has one,
    // selecting again costs no service call here.
    if (linked && linked->GetPathId().str().empty()) SyncWithCloud();
    MemberViewItem::OnSelected(app, cell, selected);
}

DDM_droptype_t MemberViewCloudLibraryItem::OnDragStart(MemberView_cell_t cell, int* count, char*** formats,
                                                      int** sizes, void*** data) {
    MemberViewItem* linked = GetLinkedItem();
    if (!linked) return MemberViewItem::OnDragStart(cell, count, formats, sizes, data);
    // The sync must come before the linked item's drag starts, because that drag is built by the
    // linked item, whose path may still be empty until now.
    SyncWithCloud();
    return linked->OnDragStart(cell, count, formats, sizes, data);
}

TL_menu_entry_s* MemberViewCloudLibraryItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t cell,
                                                            MemberView_point_t point) {
    // Selecting first fetches the files of a linked item without a path, so its menu is built
    // after that. This happens even when the next line then answers no menu.
    OnSelected(app, cell, true);
    if (KRUNAV_is_dialog_active() || SessionBlocks()) return nullptr;
    MemberViewItem* linked = GetLinkedItem();
    TL_menu_entry_s* linkedMenu = linked ? linked->GetContextMenu(app, cell, point) : nullptr;
    // The import row is shown in both modes but is unavailable while the manager is not active,
    // matching the test in UploadToDX.
    const TL_menu_entry_s rows[] = {
        TL_menu_entry_s{TL_MENU_ITEM, RTENV_ask_kvmanager_active() ? 0 : TL_MENU_STATE_UNAVAILABLE, kImportToDorvex,
                        nullptr, "Import to Dorvex", "save_to_dorvex", nullptr, nullptr},
        TL_menu_entry_s{TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    TL_menu_entry_s* own = NAV_create_translated_menu(rows);
    // With no menu from the linked item the own menu goes to the caller and must not be freed;
    // after a merge it is freed here and the merged menu is handed out instead.
    if (!linkedMenu) return own;
    TL_menu_entry_s* merged = KRUNAV_insert_menu_items(linkedMenu, own, -1);
    // Cut, copy and the favorites command are greyed out in the merged menu, since their rows come
    // from the linked item and would act on it rather than on the cloud object.
    for (int id : {int{KRUNAV_CMD_CUT}, int{KRUNAV_CMD_COPY}, kFavorites}) SetState(merged, id, TL_MENU_STATE_UNAVAILABLE);
    KRUNAV_free_menu(own);
    return merged;
}

void MemberViewCloudLibraryItem::OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) {
    MemberViewItem* linked = GetLinkedItem();
    if (!linked) return;
    // Ids 1 and 4 are taken by the cloud item itself and do not reach the linked item; a linked
    // menu row with one of these ids would run the command here. Without a linked item no command
    // runs, the import included.
    switch (id) {
    case kImportToDorvex:
        UploadToDX();
        return;
    case kObjectCommand: {
        MemberViewApp* view = app && ZEV::OM::OM_valid_pointer(app) ? app : GetMemberViewApp();
        // The member view's first item, and only when it is a cloud object.
        MemberViewCloudLibraryItem* first =
            view && view->GetNumMemberItem() > 0 ? CloudItemOf(view->GetNthMemberItem(0)) : nullptr;
        if (!first) return;
        if (ZEV::Tooling::ICloudFileService* service = GetCloudFileService("the object command"))
            service->RunObjectCommand(Tooling_GetCollabContainterId(this), first->GetUrn());
        return;
    }
    default:
        SyncWithCloud();
        // The linked item is asked for again after the sync instead of using the pointer taken at
        // the top, and the command is dropped if there is none any more.
        if (MemberViewItem* still = GetLinkedItem()) still->OnMenuCommand(app, cell, id, data);
        return;
    }
}

MemberViewItem* MemberViewCloudLibraryItem::Refresh() {
    if (GetLinkedItem()) return nullptr;
    const CloudReuseType type = KRUNAV_ask_cloud_reuse_type(GetReuseType());
    // The key is not used here, just the file name; both stay empty when there is no service,
    // which leads to an empty path outside managed mode.
    ZEV::UString key, name;
    if (ZEV::Tooling::ICloudFileService* service = GetCloudFileService("the object's part"))
        DatasetKey(service, GetDatasetJsonStr(), CloudDatasetKind::Part, &key, &name);
    std::string path;
    if (!RTENV_ask_kvmanager_active()) {
        // Only a plain name: the file must be in the temporary folder itself.
        const std::string plain = name.GetLocaleText();
        std::string candidate;
        if (!plain.empty() && IsPlainCloudName(plain, "cloud part") &&
            CFI_merge_filespec(CFI_ask_temp_directory().c_str(), plain.c_str(), -1, &candidate) == 0 &&
            CFI_ask_file_exist(candidate.c_str()) == 0)
            path = candidate;
    } else {
        // In managed mode the path is the server item recorded for this object's URN. It is empty
        // until the object has been imported, and SyncWithCloud then fills in the local file.
        path = ContentSync::GetInstance()->GetDxItem(GetUrn()).GetLocaleText();
    }
    const std::string itemName = GetDescriptiveName().GetLocaleText();
    MemberViewItem* linked = nullptr;
    if (type.partType == -1) {
        // Reached for a part type of -1, as for an AME_SCHEMATIC_SYMBOL that is not registered.
        // The id is looked up again and -1 becomes 0, so the plain container item gets part type 0
        // but keeps the reuse type as its type text.
        MemberViewContainerItem* item = MemberViewContainerItemFactory::Create(NULL_TAG);
        item->SetDescriptiveName(GetDescriptiveName());
        const int id = KRUNAV_ask_file_type_id(GetReuseType());
        item->SetPartType(id == -1 ? 0 : id);
        item->SetRuleType(2);
        item->SetPartTypeStr(GetReuseType());
        item->SetPathId(ZEV::UString::FromLocale(path.c_str()));
        linked = item;
    } else {
        int count = 0;
        ZEV::OM::Object** items = nullptr;
        KRUNAV_create_object_item(nullptr, itemName.c_str(), path.c_str(), nullptr, type.partType, &count, &items);
        // One file may yield several items, but a cloud object has a single linked item: the first
        // usable one is kept and those after it are deleted. SM_free then releases the array, not
        // the kept object.
        for (int i = 0; i < count; ++i) {
            if (!linked) linked = ItemOf(items[i]);
            else ZEV::OM::OM_delete_object(items[i]);
        }
        SM_free(items);
    }
    if (!linked) return nullptr;
    linked->SetParent(this);
    SetLinkedItem(linked);
    // A path that is no server name marks the item as native; UploadToDX takes the flag off again
    // once the part is imported.
    if (!KVMGR_is_hookup_full_name(path.c_str())) linked->AddStatusFlag(MemberViewItem::NativeItem);
    return nullptr;
}

void MemberViewCloudLibraryItem::SyncWithCloud(const ZEV::UString&) {
    const ZEV::UString folder = GetNativeFolderOfCloudItem(this);
    MemberViewItem* linked = GetLinkedItem();
    const ZEV::UString json = GetDatasetJsonStr();
    if (!linked || json.str().empty()) return;
    // The part comes first: without it the method returns before any other dataset is fetched, and
    // the linked item keeps its present path and KRX file.
    const ZEV::UString part = FetchCloudDataset(this, json, ZEV::UString(CloudDatasetKind::Part), folder);
    if (part.str().empty()) return;
    ZEV::UString krx;
    // For a ReusableComponent this fetches KRX, Legend and Spreadsheet in turn. KRX and XML paths
    // are recorded on an item; the other kinds are just placed in the folder beside the part.
    for (const std::string& kind : KRUNAV_ask_cloud_reuse_type(GetReuseType()).datasets) {
        const ZEV::UString path = FetchCloudDataset(this, json, ZEV::UString(kind), folder);
        if (kind == CloudDatasetKind::KRX) krx = path;
        if (kind == CloudDatasetKind::XML) AddAssocFile(ZEV::UString("XML"), path);
    }
    // In managed mode a path already set may be the server id from an import, and overwriting it
    // would point the item back at the local file. Outside managed mode the path is set on each
    // sync.
    if (!RTENV_ask_kvmanager_active() || linked->GetPathId().str().empty()) linked->SetPathId(part);
    // Set even when empty, so an object without a KRX dataset, or one whose download failed, loses
    // an earlier KRX file.
    linked->SetKrxFile(krx);
}

// Answers 0 on each path, so the result does not tell whether anything was imported. It fetches
// nothing itself: the linked item's path must already be set, which opening the context menu sees
// to through OnSelected.
int MemberViewCloudLibraryItem::UploadToDX() {
    MemberViewItem* linked = GetLinkedItem();
    if (!RTENV_ask_kvmanager_active() || !linked) return 0;
    ContentSync* sync = ContentSync::GetInstance();
    // An object already mapped to a server item is not imported a second time.
    if (!sync->GetDxItem(GetUrn()).str().empty()) return 0;
    ZEV::OM::Object* parent = GetParent();
    // The parent must be a cloud folder, because the target folder on the server is derived from
    // the chain of folder names above the object.
    if (!parent || !ZEV::OM::IsSubClass<MemberViewCloudLibraryFolderItem>(parent)) return 0;
    const ZEV::UString id =
        sync->AddDxItem(GetUrn(), linked->GetPathId(),
                        MemberViewCloudLibraryFolderItem::GetDxFolderPath(static_cast<MemberViewCloudLibraryFolderItem*>(parent)));
    if (id.str().empty()) return 0;
    // The server id takes the place of the local path; from here on SyncWithCloud leaves it alone
    // while the manager is active.
    linked->SetPathId(id);
    linked->RemoveStatusFlag(MemberViewItem::NativeItem);
    // The server keeps the mapping: a later run finds the imported item again.
    sync->UpdateDxMapping();
    return 0;
}

// Types and names are two parallel lists joined by index. A type already present, in any case,
// gets its name replaced, so adding "xml" after "XML" leaves one entry. An empty type or name
// changes nothing.
void MemberViewCloudLibraryItem::AddAssocFile(const ZEV::UString& type, const ZEV::UString& name) {
    if (type.str().empty() || name.str().empty()) return;
    const int n = GetAssocFileTypeCount();
    for (int i = 0; i < n; ++i)
        if (STR_compare_i(GetNthAssocFileType(i).c_str(), type.c_str()) == 0) {
            SetNthAssocFileName(i, name);
            return;
        }
    // The name goes to the end of its own list, so type and name share an index as long as both
    // lists are equally long; keep them in step when changing either.
    SetNthAssocFileType(n, type);
    SetNthAssocFileName(GetAssocFileNameCount(), name);
}

// The first type that matches decides. An index beyond the name list gives an empty text instead
// of a read past its end.
ZEV::UString MemberViewCloudLibraryItem::GetAssocFile(const ZEV::UString& type) {
    if (type.str().empty()) return ZEV::UString();
    const int n = GetAssocFileTypeCount();
    for (int i = 0; i < n; ++i)
        if (STR_compare_i(GetNthAssocFileType(i).c_str(), type.c_str()) == 0)
            return i < GetAssocFileNameCount() ? GetNthAssocFileName(i) : ZEV::UString();
    return ZEV::UString();
}

ZEV::UString FetchCloudDataset(MemberViewItem* owner, const ZEV::UString& datasetJson, const ZEV::UString& kind,
                               const ZEV::UString& folder) {
    ZEV::Tooling::ICloudFileService* service = GetCloudFileService("a dataset");
    if (!service) return ZEV::UString();
    ZEV::UString key, name;
    service->GetDatasetFile(datasetJson, kind, key, name);
    if (key.str().empty()) return name;
    const std::string path = LocalFile(owner, folder, name, "cloud dataset file");
    if (path.empty()) return ZEV::UString();
    // CFI_ask_file_exist answers 0 for a file that exists, so a file already in the folder is used
    // as it is, without a comparison with the cloud.
    const ZEV::UString local = ZEV::UString::FromLocale(path.c_str());
    // A failed download is no file: the caller must not point at it.
    if (CFI_ask_file_exist(path.c_str()) != 0 && !service->DownloadFile(key, local)) {
        ERROR_lprintf("Cloud Library: %s of %s could not be downloaded\n", kind.c_str(), path.c_str());
        return ZEV::UString();
    }
    return local;
}

void RefreshCloudPreviewImages(std::vector<MemberViewItem*> items) {
    std::vector<MemberViewCloudLibraryItem*> cloud;
    for (MemberViewItem* item : items)
        if (MemberViewCloudLibraryItem* c = CloudItemOf(item)) cloud.push_back(c);
    if (cloud.empty()) return;
    ZEV::Tooling::ICloudFileService* service = GetCloudFileService("the preview images");
    if (!service) return;
    FileDownloadManager* manager = FileDownloadManager::GetInstance();
    // The download manager is one shared instance, so it is reset before the queue is filled, and
    // the results are waited for once after all requests are in.
    manager->Reset();
    bool queued = false;
    for (MemberViewCloudLibraryItem* item : cloud) {
        const std::string image = item->GetImageFile();
        // An address is no file here: the preview dataset is fetched instead.
        if (!image.empty() && !StartsWithHttp(image) && CFI_ask_file_exist(image.c_str()) == 0) continue;
        ZEV::UString key, name;
        if (!DatasetKey(service, item->GetDatasetJsonStr(), CloudDatasetKind::Preview, &key, &name)) continue;
        const std::string path = LocalFile(item, GetNativeFolderOfCloudItem(item), name, "cloud preview file");
        if (path.empty()) continue;
        manager->QueueDownload(key, ZEV::UString::FromLocale(path.c_str()));
        queued = true;
    }
    FileDownloadManager::KeyFileMap files;
    if (queued) manager->WaitForAllKeys(files);
    // The service is asked for the keys again, since the results are stored by key and not by
    // item. Two items with the same preview key therefore both receive the one downloaded file.
    for (MemberViewCloudLibraryItem* item : cloud) {
        ZEV::UString key, name;
        if (!DatasetKey(service, item->GetDatasetJsonStr(), CloudDatasetKind::Preview, &key, &name)) continue;
        auto it = files.find(key);
        // A failed download keeps what the item showed (an address, an older file).
        if (it != files.end() && !it->second.str().empty()) item->SetImageFile(it->second.GetLocaleText().c_str());
    }
}

// Downloads nothing itself: it takes files already fetched and looks up each shown cloud object by
// its preview key. Items whose key is not in the map keep their image, and without a navigator or
// member view nothing happens.
void RefreshNavigatorDownloadPreview(const FileDownloadManager::KeyFileMap& files) {
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    MemberViewApp* view = navigator ? KRUNAV_get_member_view_app(navigator) : nullptr;
    if (!view) return;
    ZEV::Tooling::ICloudFileService* service = GetCloudFileService("the preview images");
    if (!service) return;
    for (MemberViewItem* shown : view->GetShownItemsRange()) {
        MemberViewCloudLibraryItem* item = CloudItemOf(shown);
        if (!item) continue;
        ZEV::UString key, name;
        if (!DatasetKey(service, item->GetDatasetJsonStr(), CloudDatasetKind::Preview, &key, &name)) continue;
        if (auto it = files.find(key); it != files.end()) item->SetImageFile(it->second.GetLocaleText().c_str());
    }
}

}  // namespace ZEV::ToolingUI

ZEV::UString KRUNAV_AskCloudAssocFile(ZEV::OM::Object* object, const ZEV::UString& type) {
    if (!object || type.str().empty() || !ZEV::OM::OM_valid_pointer(object)) return ZEV::UString();
    // Callers hold an object such as the linked item, so the cloud item is found through the
    // references to it. The first cloud item found decides, even when its answer is empty.
    for (ZEV::OM::Object* top : ZEV::OM::OM_ask_referencing_top_objects(object))
        if (auto* item = ZEV::ToolingUI::CloudItemOf(top)) return item->GetAssocFile(type);
    return ZEV::UString();
}
