#include "memberview/ToolingUI_MemberViewItem.hxx"

#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_InformationDialog.hxx"
#include "memberview/ToolingUI_TableViewNode.hxx"
#include "libraries/drafting/Layout2dUI_DefinitionFolderItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewPartFolderItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderClassificationItem.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_ReuseLibrary_EventManager.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_startup.hxx"
#include "memberview/pal_kru.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "search/ToolingUI_MemberViewSearchFolderItem.hxx"
#include "search/ToolingUI_ReuseSearchService.hxx"

#include <kvhost/files/cfi.hxx>
#include <kvhost/model/dbobject.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/model/pdm.hxx>
#include <kvhost/ui/dynpop.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/ui/uicomp.hxx>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <unordered_set>

namespace ZEV::ToolingUI {

namespace {

// Column types of the attribute columns of the table mode.
enum : int {
    kPartAttributeColumn = 1000,
    kPartExpressionColumn = 1001,
    kClassAttributeNameColumn = 1002,
    kClassAttributeIdColumn = 1003,
};
constexpr int kViewAllFilter = 23;
constexpr int kMaterialFileType = 13;
constexpr int kFirstRuntimeFileType = 100;
constexpr int kPlainFavoritesEntry = -2;   // position: where the plain "Add to Saved Search" entry is
constexpr const char* kSourceFile = "ToolingUI_MemberViewItem";

// Parent chains are built by the rules; a bad chain must not hang the walk.
template <class Test>
bool AnyUpward(MemberViewItem* item, Test test) {
    std::unordered_set<const void*> seen;
    ZEV::OM::Object* at = item;
    while (at && ZEV::OM::OM_valid_pointer(at) && ZEV::OM::IsSubClass<MemberViewItem>(at) && seen.insert(at).second) {
        auto* member = static_cast<MemberViewItem*>(at);
        if (test(member)) return true;
        at = member->GetParent();
    }
    return false;
}


// The column title without the suffix that names the column kind, cut at its last occurrence.
std::string TitleWithoutSuffix(const char* title, const char* suffix) {
    std::string t = title ? title : "";
    const std::size_t at = t.rfind(suffix);
    if (at != std::string::npos) t.erase(at);
    return t;
}

// Titles and values come from index data: read only the pairs both arrays hold.
char* ValueOfTitle(ZEV::OM::Utf8StringVla* titles, ZEV::OM::Utf8StringVla* values, const std::string& title) {
    const int n = std::min(titles ? titles->Count() : 0, values ? values->Count() : 0);
    for (int i = 0; i < n; ++i)
        if (STR_compare_i(titles->GetUString(i).c_str(), title.c_str()) == 0)
            return SM_string_copy(values->GetUString(i).GetLocaleText().c_str());
    return nullptr;
}

std::vector<tag_t> ChildTags(MemberViewItem* item) {
    std::vector<tag_t> tags;
    for (ZEV::OM::Object* child : item->GetChildrenRange())
        if (child) tags.push_back(ZEV::OM::OM_ask_object_tag(child));
    return tags;
}

// The module root whose member-item set is among the item's holders; never creates one.
KRUNAVModuleRoot* RootHoldingItem(const std::vector<ZEV::OM::Object*>& holders, ZEV::OM::Set** setOut) {
    for (ZEV::OM::Object* holder : holders) {
        if (!ZEV::OM::IsSubClass<ZEV::OM::Set>(holder)) continue;
        for (ZEV::OM::Object* owner : ZEV::OM::OM_ask_referencing_objects(holder)) {
            if (!ZEV::OM::IsOfClass<KRUNAVModuleRoot>(owner)) continue;
            auto* root = static_cast<KRUNAVModuleRoot*>(owner);
            if (root->GetMemberItemSet() == holder) {
                *setOut = static_cast<ZEV::OM::Set*>(holder);
                return root;
            }
        }
    }
    return nullptr;
}

}  // namespace

void MemberViewItem::InitCreate(tag_t tag) {
    KRUNAV__ask_module_root();
    SetObjectTag(tag);
    SetPaletteItem(nullptr);
    SetTreeItem(nullptr);
    m_statusFlag = 0;
}

// ---- virtual operations -----------------------------------------------------------

void MemberViewItem::CopyCustomData(const MemberViewItem* other) {
    if (!other) return;
    auto* from = const_cast<MemberViewItem*>(other);
    SetImageFile(from->GetImageFile());
    SetDescriptiveName(from->GetDescriptiveName());
    SetPathId(from->GetPathId());
    SetKrxFile(from->GetKrxFile());
    SetRuleType(from->GetRuleType());
    SetDorvexUid(from->GetDorvexUid());
    SetParent(nullptr);
    // The children are this item's own: they go with it rather than being orphaned.
    DeleteAllChildrenItems();
    SetMemberViewApp(nullptr);
    SetTreeItem(nullptr);
    SetPaletteItem(nullptr);
    SetStatusFlag(from->GetStatusFlag());
}

const char* MemberViewItem::GetPaletteTitle() { return "Part"; }

char* MemberViewItem::GetPaletteImage(int) { return nullptr; }

char* MemberViewItem::AskItemText(ZEV::NAV_column* column) {
    if (!column) return nullptr;
    switch (column->ask_type()) {
        case kPartAttributeColumn:
            return ValueOfTitle(m_partAttrTitles, m_partAttrValues, TitleWithoutSuffix(column->ask_title(), " (a)"));
        case kPartExpressionColumn:
            return ValueOfTitle(m_partExpTitles, m_partExpValues, TitleWithoutSuffix(column->ask_title(), " (e)"));
        case kClassAttributeNameColumn:
            return ValueOfTitle(m_classAttrTitles, m_classAttrValues,
                                TitleWithoutSuffix(column->ask_title(), " (aname)"));
        case kClassAttributeIdColumn:
            // Without the design-side companion library there is no further entry to ask.
            return ValueOfTitle(m_classAttrIdTitles, m_classAttrIdValues,
                                TitleWithoutSuffix(column->ask_title(), " (aid)"));
        default:
            return nullptr;
    }
}

char* MemberViewItem::AskItemColumnText(MemberViewApp*, int) { return nullptr; }

ZEV::UString MemberViewItem::GetIconName() { return {}; }

bool MemberViewItem::Compare(MemberViewItem* other) {
    if (!other) return false;
    return SortKeyBefore(GetSortKey(), other->GetSortKey());
}

MemberViewItem::SortKey MemberViewItem::GetSortKey() {
    return SortKey{ZEV::OM::IsSubClass<MemberViewFolderItem>(this), GetSortName()};
}

std::string MemberViewItem::GetSortName(std::string_view lead) const {
    // The name's own text in the locale encoding, without a copy of it on the way.
    std::string bytes(lead);
    if (m_descriptiveName) {
        const std::string& text = m_descriptiveName->m_text;
        if (kvhost::utf8::IsValid(text)) bytes += text;
        else bytes += kvhost::utf8::Sanitize(text);
    }
    for (std::size_t k = lead.size(); k < bytes.size(); ++k)
        bytes[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(bytes[k])));
    return bytes;
}

void MemberViewItem::OnDefaultAction(MemberViewApp* app, MemberView_cell_t) {
    CreateChilrenItem(app, app ? app->GetViewType() : 0);
}

void MemberViewItem::OnSelected(MemberViewApp* app, MemberView_cell_t cell, bool selected) {
    ShowItemImage(app, cell, selected);
    if (selected) {
        KRUNAV_call_cbs(KRUNAV_MEMBER_SELECTED_CB, this);
        return;
    }
    KRUNAV_call_cbs(KRUNAV_MEMBER_SELECTED_UNFLAGGED_CB, this);
    if (app && ZEV::OM::OM_valid_pointer(app) && !app->IsClearAllItems()) app->RemoveFromLastSelectedItems(this);
}

void MemberViewItem::ShowItemImage(MemberViewApp*, MemberView_cell_t, bool selected) {
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    if (UICompReuseBrowserPreview* preview = navigator ? navigator->AskPreviewComponent() : nullptr) {
        if (ReuseBrowserPreviewDialog* dialog = preview->PreviewDialog()) dialog->Clear();
        // Classification values would come first; this host has no classification service.
        if (selected && GetClassAttributesValues().empty()) {
            std::string image = GetImageFile();
            if (image.empty()) {
                char* palette = GetPaletteImage(0);
                int type = CFI_TYPE_UNKNOWN;
                const bool usable = palette && *palette &&
                                    !(CFI_get_file_type(palette, &type) == 0 && type == CFI_TYPE_PREVIEW);
                if (usable) image = palette;
                SM_free(palette);
                if (image.empty()) image = GetPathId().str();
            }
            if (!image.empty())
                if (ReuseBrowserPreviewDialog* dialog = preview->AskPreviewDialog(image.c_str()))
                    dialog->Show(image.c_str());
        }
    }
    // The HTML companion next to the part becomes the information text.
    if (selected && !(RTENV_ask_kvmanager_active() && !IsRootNativeItem()) && GetInformationData().IsEmpty()) {
        const std::string companion = KRUNAV__html_companion_of(GetPathId().str());
        if (!companion.empty()) SetInformationData(companion);
    }
    ToolingUI_InformationDialogFollowsSelection(GetInformationData(), selected);
}

void MemberViewItem::OnPreSelected(bool preSelected) {
    if (preSelected) KRUNAV_call_cbs(KRUNAV_MEMBER_PRESELECTED_CB, this);
}

DDM_droptype_t MemberViewItem::OnDragStart(MemberView_cell_t cell, int* count, char*** formats, int** sizes,
                                           void*** data) {
    // A refused drag still selects the item.
    MemberViewApp* app = GetMemberViewApp();
    if (app) OnSelected(app, cell, true);
    if (count) *count = 0;
    if (formats) *formats = nullptr;
    if (sizes) *sizes = nullptr;
    if (data) *data = nullptr;
    if (!count || !formats || !sizes || !data) return DDM_droptype_none;
    if (KRUNAV_is_dialog_active()) return DDM_droptype_none;

    auto* record = static_cast<KRUNAV_drag_data_s*>(SM_alloc(sizeof(KRUNAV_drag_data_s)));
    std::memset(record, 0, sizeof(KRUNAV_drag_data_s));
    KRUNAV_get_drag_data(this, record);
    // Nothing to place without a part path.
    if (record->part_name[0] == '\0') {
        SM_free(record);
        return DDM_droptype_none;
    }

    KRUNAV__hand_out_drag_record(record, count, formats, sizes, data);
    if (app) app->SetDraggedItem(this);
    return KRUNAV_DDM_DROPTYPE_DRAG;
}

void MemberViewItem::OnDelete() {}

int MemberViewItem::OnPaste(MemberViewItem*, MemberViewItem*, int) { return 0; }

TL_menu_entry_s* MemberViewItem::GetContextMenu(MemberViewApp*, MemberView_cell_t, MemberView_point_t) {
    return nullptr;
}

TL_menu_entry_s* MemberViewItem::GetMultiObjectContextMenu() { return nullptr; }

void MemberViewItem::AppendFavoritesMenu(DYN_POP_manager_list_s* menu, void* callbackData, int position) {
    if (GetMemberViewItemFlag() == 3) {
        AppendAddToLocationMenu(menu);
        return;
    }
    if (!menu) return;
    if (position == kPlainFavoritesEntry) {
        // The cascade takes the place of the plain "Add to Saved Search" entry, which is hidden.
        position = 0;
        for (int n = 1; n <= DYN_POP_count_items(menu) && !position; ++n) {
            DYN_POP_item_s* entry = DYN_POP_ask_item(menu, n);
            if (entry->state != DYN_POP_STATE_NORMAL || !entry->name) continue;
            if (std::strcmp(entry->name, "56424") == 0 || std::strcmp(entry->name, "56419") == 0) position = n;
        }
        if (!position) return;
        DYN_POP_ask_item(menu, position)->state = DYN_POP_STATE_HIDDEN;
    }
    const bool searchFolder = ZEV::OM::IsSubClass<MemberViewSearchFolderItem>(this);
    DYN_POP_manager_list_s* sub = DYN_POP_init_list();
    const ZEV::UString add = ZEV::System::L10N::Localize(kSourceFile, "Add to Saved Search", "Add to Saved Search", "");
    KRUNAV_AppendDynMenuItem(sub, callbackData, KRUNAV_OnDynMenuCmdCbForItem, searchFolder ? "56419" : "56424",
                             add.c_str(), "", DYN_POP_ITEM_COMMAND, nullptr, DYN_POP_STATE_NORMAL);
    const ZEV::UString favorites = ZEV::System::L10N::Localize(kSourceFile, "Favorites", "Favorites", "");
    DYN_POP_item_s* cascade = KRUNAV__make_dyn_menu_item(nullptr, nullptr, "56438", favorites.c_str(), "favorites",
                                                         DYN_POP_ITEM_CASCADE, nullptr, DYN_POP_STATE_NORMAL);
    cascade->sub_list = sub;
    DYN_POP_add_item(menu, cascade, position);
    AppendAddToLocationMenu(sub);
}

void MemberViewItem::AppendAddToLocationMenu(DYN_POP_manager_list_s* menu) {
    if (!menu) return;
    KRUNAV_AppendDynMenuItem(menu, nullptr, nullptr, "", "", "", DYN_POP_ITEM_SEPARATOR, nullptr, 0);
    ZEV::UITools::Services::AddToLocationMenu locations(KRUNAV_CreateDynamicButtonCB, this);
    const ZEV::UString name = ReuseSearchService::GetInstance()->GetSearchFavorites()->GetRibbonBarButtonName(
        GetDescriptiveName(), ToolingUI_GetPathIdForSavedSearch(this),
        ZEV::OM::IsSubClass<MemberViewSearchFolderItem>(this));
    locations.AppendMenuEntries(menu, nullptr, name.str());
}

void MemberViewItem::OnMenuCommand(MemberViewApp*, MemberView_cell_t, int, void*) {}

void MemberViewItem::OnMultiMenuCommand(int, std::vector<MemberViewItem*>) {}

bool MemberViewItem::IsDesiredItem(std::vector<int> filterTypes) {
    if (filterTypes.empty()) return true;
    if (std::find(filterTypes.begin(), filterTypes.end(), kViewAllFilter) != filterTypes.end()) return true;
    return std::find(filterTypes.begin(), filterTypes.end(), GetPartType()) != filterTypes.end();
}

void MemberViewItem::UpdateItem(MemberViewApp* app) {
    if (!app || !ZEV::OM::OM_valid_pointer(app)) return;
    if (MemberViewWidget* widget = app->Widget()) widget->RedrawItem(ZEV::OM::OM_ask_object_tag(this));
}

MemberViewItem* MemberViewItem::Refresh() { return nullptr; }

void MemberViewItem::AskChildren(int* count, ZEV::OM::Object*** children) {
    std::vector<ZEV::OM::Object*> live;
    for (ZEV::OM::Object* child : GetChildrenRange())
        if (child) live.push_back(child);
    if (count) *count = static_cast<int>(live.size());
    if (!children) return;
    *children = nullptr;
    if (live.empty()) return;
    *children = static_cast<ZEV::OM::Object**>(SM_alloc(live.size() * sizeof(ZEV::OM::Object*)));
    std::copy(live.begin(), live.end(), *children);
}

void MemberViewItem::SetChildren(int count, ZEV::OM::Object** children) {
    std::vector<ZEV::OM::Object*> wanted;
    for (int i = 0; children && i < count; ++i)
        if (children[i] && ZEV::OM::OM_valid_pointer(children[i])) wanted.push_back(children[i]);
    const std::unordered_set<const ZEV::OM::Object*> kept(wanted.begin(), wanted.end());
    // Children kept in the new list live on; only the others are deleted.
    std::vector<tag_t> dropped;
    for (tag_t tag : ChildTags(this)) {
        ZEV::OM::Object* child = ZEV::OM::TAG_ask_pointer_of_tag(tag);
        if (child && !kept.count(child)) dropped.push_back(tag);
    }
    SetNumChildren(0);
    for (ZEV::OM::Object* child : wanted) SetNthChild(GetNumChildren(), child);
    for (tag_t tag : dropped) {
        ZEV::OM::Object* child = ZEV::OM::TAG_ask_pointer_of_tag(tag);
        if (!child) continue;   // went with an earlier sibling
        if (ZEV::OM::IsSubClass<MemberViewItem>(child)) static_cast<MemberViewItem*>(child)->DeleteAllChildrenItems();
        ZEV::OM::OM_delete_object(child);
    }
}

void MemberViewItem::RemoveChild(ZEV::OM::Object* child) {
    if (!child) return;
    const int n = GetNumChildren();
    for (int i = 0; i < n; ++i) {
        if (GetNthChild(i) != child) continue;
        if (ZEV::OM::IsSubClass<MemberViewItem>(child) && ZEV::OM::OM_valid_pointer(child)) {
            auto* item = static_cast<MemberViewItem*>(child);
            if (item->GetParent() == this) item->SetParent(nullptr);
        }
        std::vector<ZEV::OM::Object*> kept;
        kept.reserve(static_cast<std::size_t>(n - 1));
        for (int j = 0; j < n; ++j)
            if (j != i) kept.push_back(GetNthChild(j));
        // Emptied and refilled: shortening a long two-way list to a middle length costs
        // the object model a pass over the whole list per element kept.
        SetNumChildren(0);
        for (ZEV::OM::Object* o : kept) SetNthChild(GetNumChildren(), o);
        return;
    }
}

void MemberViewItem::AddChild(ZEV::OM::Object* child) {
    if (!child) return;
    SetNthChild(GetNumChildren(), child);
}

bool MemberViewItem::HasChildItem() { return false; }

void MemberViewItem::CreateChilrenItem(MemberViewApp*, int) {}

void MemberViewItem::DeleteAllChildrenItems() {
    // By tag: an item listed twice, or deleted with a sibling's subtree, is deleted once.
    const std::vector<tag_t> taken = ChildTags(this);
    SetNumChildren(0);
    SetChildren(0, nullptr);
    for (tag_t tag : taken) {
        ZEV::OM::Object* child = ZEV::OM::TAG_ask_pointer_of_tag(tag);
        if (!child) continue;
        if (ZEV::OM::IsSubClass<MemberViewItem>(child)) static_cast<MemberViewItem*>(child)->DeleteAllChildrenItems();
        RemoveChild(child);
        ZEV::OM::OM_delete_object(child);
    }
}

namespace {
using DatabaseObjectPtr = std::shared_ptr<ZEV::DataManagement::IPropertyQuery>;
// The holders alive: a pointer the item's saved state names after undo may be gone.
std::set<const void*>& ServerHolders() {
    static auto* holders = new std::set<const void*>;
    return *holders;
}
void* NewServerHolder(const DatabaseObjectPtr& object) {
    if (!object) return nullptr;
    auto* holder = new DatabaseObjectPtr(object);
    ServerHolders().insert(holder);
    return holder;
}
void FreeServerHolder(void* holder) {
    if (holder && ServerHolders().erase(holder)) delete static_cast<DatabaseObjectPtr*>(holder);
}
DatabaseObjectPtr Held(void* holder) {
    return holder && ServerHolders().count(holder) ? *static_cast<DatabaseObjectPtr*>(holder) : nullptr;
}
}  // namespace

void MemberViewItem::SetDatabaseObjectPtr(const DatabaseObjectPtr& object) {
    void* old = GetDatabaseObject();
    SetDatabaseObject(NewServerHolder(object));
    FreeServerHolder(old);
}

void MemberViewItem::SetItemRevisionPtr(const DatabaseObjectPtr& revision) {
    void* old = GetItemRevision();
    SetItemRevision(NewServerHolder(revision));
    FreeServerHolder(old);
}

DatabaseObjectPtr MemberViewItem::GetDatabaseObjectPtr() { return Held(GetDatabaseObject()); }

// The revision held, else the server object when that is a revision.
DatabaseObjectPtr MemberViewItem::GetItemRevisionPtr() {
    if (DatabaseObjectPtr revision = Held(GetItemRevision())) return revision;
    DatabaseObjectPtr object = GetDatabaseObjectPtr();
    return object && object->GetClassType() == 117 ? object : nullptr;
}

// An item's revision under the revision rule in force.
DatabaseObjectPtr MemberViewItem::GetItemRevisionPtrBySetting() {
    if (DatabaseObjectPtr revision = GetItemRevisionPtr()) return revision;
    DatabaseObjectPtr object = GetDatabaseObjectPtr();
    return object && object->GetClassType() == 116 ? KRU_DX_GetItemRevFromItemBySetting(object) : nullptr;
}

void MemberViewItem::SetDatabaseObjectFromUid(std::string uid) {
    if (uid.empty() || !RTENV_ask_kvmanager_active()) return;
    if (DatabaseObjectPtr object = PDM_ask_database_object(ZEV::DataManagement::DatabaseIdentifier(uid)))
        SetDatabaseObjectPtr(object);
}

void MemberViewItem::OperationInBulk(const std::vector<MemberViewItem*>&) {}

// No classification service either.
std::shared_ptr<ZEV::Classification::IClassificationObject> MemberViewItem::GetClassificationObjectFromItem() {
    return nullptr;
}
std::map<int, ZEV::UString> MemberViewItem::GetClassAttributesValues() { return {}; }

bool MemberViewItem::ApplyFilter() {
    SetIsFilterOut(false);
    return false;
}

MemberViewItem* MemberViewItem::GetReferencingItem() { return nullptr; }

void MemberViewItem::GetWebLinkOfItem(char* partNumber, char* revision) {
    // The web links are the server revision's; no member holds one here.
    if (!RTENV_ask_kvmanager_active() || !partNumber || !revision || ZEV::OM::IsSubClass<MemberViewFolderItem>(this))
        return;
    if (!GetItemRevisionPtrBySetting()) return;
}

void MemberViewItem::GetAuxiliaryFile() {
    if (RTENV_ask_kvmanager_active() && !IsRootNativeItem()) {
        // Materials collect their specification files themselves.
        if (GetPartType() == kMaterialFileType) return;
        std::string number, revision;
        if (!KVMGR_decode_part_filename(KRU_DX_decode_cli_part_file(GetPathId().c_str()).c_str(), &number, &revision,
                                        nullptr, nullptr))
            return;
        GetWebLinkOfItem(number.data(), revision.data());
        return;
    }
    ToolingUI_AddNativeAuxiliaryFileForItem(this);
}

bool MemberViewItem::HasAuxiliaryFile() {
    const int n = GetSpecFileCount();
    for (int i = 0; i < n; ++i)
        if (CFI_is_file(GetSpecFile(i))) return true;
    return false;
}

// ---- status, kind, server links ---------------------------------------------------

void MemberViewItem::AddStatusFlag(StatusFlag flag) { m_statusFlag |= flag; }
bool MemberViewItem::HasStatusFlag(StatusFlag flag) const { return (m_statusFlag & flag) == flag; }
void MemberViewItem::RemoveStatusFlag(StatusFlag flag) { m_statusFlag &= ~static_cast<int>(flag); }

bool MemberViewItem::CanRootItemDelete() {
    return !AnyUpward(this, [](MemberViewItem* i) { return i->HasStatusFlag(LibraryRootItem); });
}

bool MemberViewItem::IsRootNativeItem() {
    return AnyUpward(this, [](MemberViewItem* i) { return i->HasStatusFlag(NativeItem); });
}

int MemberViewItem::GetPartType() {
    const ZEV::UString token = GetPartTypeStr();
    if (token.IsEmpty()) return m_partType;
    const int id = KRUNAV_ask_file_type_id(token);
    if (id != -1) return id;
    if (m_partType != -1) return m_partType;
    // A managed member would be resolved from its server object; none is held here.
    return -1;
}

void MemberViewItem::SetPartType(int id) {
    if (id >= kFirstRuntimeFileType) {
        // The token of a registered file type; an unregistered id is answered in decimal.
        const ZEV::UString token = KRUNAV_ask_registered_file_type_token(id);
        if (token.IsEmpty() || !KRUNAV_ask_registered_file_type(id)) return;
        SetPartTypeStr(token);
        return;
    }
    if (!(Status() & 4)) ZEV::OM::OM__log(this);
    m_partType = id;
    // An empty token is not written again: each write makes a new value.
    if (m_partTypeStr && !m_partTypeStr->m_text.empty()) SetPartTypeStr(ZEV::UString());
}

tag_t MemberViewItem::GetDorvexTag() { return static_cast<tag_t>(m_dxeObjTag); }

bool MemberViewItem::GetObjectAccess() {
    // Without a server object or a data-management tag there is no write access to report.
    return false;
}

bool MemberViewItem::IsAddItemToFavoriteAvailable() {
    if (GetMemberViewItemFlag() == 3) return false;
    if (ZEV::OM::IsSubClass<MemberViewFolderClassificationItem>(this) ||
        ZEV::OM::IsSubClass<MemberViewPartFolderItem>(this) ||
        ZEV::OM::IsSubClass<ZEV::Layout2dUI::DefinitionFolderItem>(this))
        return false;
    auto* service = ReuseSearchService::GetInstance();
    return service && service->GetSearchFavorites()->GetDisplayFavoriteNode();
}

bool MemberViewItem::IsDeleteItemFromFavoriteAvailable() const { return m_memberViewItemFlag == 3; }

// ---- teardown -----------------------------------------------------------------------

void MemberViewItem::implement_disconnect() {
    // The sets that hold the item are among the objects that refer to it: a set that
    // let it go already (a replaced member) is not searched again.
    const std::vector<ZEV::OM::Object*> holders = ZEV::OM::OM_ask_referencing_objects(this);
    const auto holds = [&holders](const ZEV::OM::Object* set) {
        return set && std::find(holders.begin(), holders.end(), set) != holders.end();
    };
    if (MemberViewApp* app = GetMemberViewApp(); app && ZEV::OM::OM_valid_pointer(app)) {
        if (holds(app->ItemSetIfMade())) app->RemoveFromItemsMap(this);
        app->RemoveFromShowItem(this);
        app->RemoveFromLastSelectedItems(this);
    }
    if (TableViewNode* row = GetTreeItem(); row && ZEV::OM::OM_valid_pointer(row)) row->SetMemberViewItem(nullptr);
    SetDatabaseObjectPtr(nullptr);
    SetItemRevisionPtr(nullptr);
    DeleteAllChildrenItems();
    if (ZEV::OM::Object* parent = GetParent(); parent && ZEV::OM::IsSubClass<MemberViewItem>(parent) &&
                                               ZEV::OM::OM_valid_pointer(parent))
        static_cast<MemberViewItem*>(parent)->RemoveChild(this);
    // References held by other objects are reset by the object model's delete.
    ZEV::OM::Set* set = nullptr;
    if (RootHoldingItem(holders, &set)) {
        ZEV::OM::OM_delete_from_set(set, this);
        KRUNAV_RootNodeService_RemoveRootNodeItem(ZEV::UString(), this);
    }
    if (auto* service = ZEV::Tooling::ReuseLibraryRootNodeService::GetInstance()) service->RemoveRegisteredFn(this);
    ReuseLibrary::EventManager::GetEventManager()->AddDeleteEvent(this);
}

}  // namespace ZEV::ToolingUI

bool ToolingUI_HasPartIndexInformation(ZEV::ToolingUI::MemberViewItem* item) {
    if (!item || item->GetMemberViewItemFlag() != 2) return false;
    return item->GetNumPartAttrValue() > 0 || item->GetNumPartExpValue() > 0;
}

namespace {

// The host's member-view widget starts a drag of a shown member through the item.
int StartMemberDrag(tag_t tag, int* count, char*** formats, int** sizes, void*** data) {
    ZEV::OM::Object* object = ZEV::OM::TAG_ask_pointer_of_tag(tag);
    if (!ZEV::OM::IsSubClass<ZEV::ToolingUI::MemberViewItem>(object)) return 0;
    auto* item = static_cast<ZEV::ToolingUI::MemberViewItem*>(object);
    return item->OnDragStart(MemberView_cell_t{tag, 0}, count, formats, sizes, data);
}

[[maybe_unused]] const bool s_dragStarter = (kvhost::memberview::SetDragStarter(StartMemberDrag), true);

}  // namespace
