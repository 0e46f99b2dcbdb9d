#include "libraries/managed/ToolingUI_MemberViewDXLibraryItem.hxx"

#include "libraries/managed/ToolingUI_KRUNAVDXLibraryHandle.hxx"
#include "libraries/managed/ToolingUI_MemberViewDXLibraryFolderItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewDesignElementItem.hxx"
#include "libraries/managed/krunav_database_object.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVColumn.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_types.hxx"

#include <kvhost/core/callback.hxx>
#include <kvhost/core/config.hxx>
#include <kvhost/model/dbobject.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/partcontext.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/reuse/navservice.hxx>
#include <kvhost/ui/working.hxx>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace ZEV::ToolingUI {

namespace {

namespace lm = ZEV::DataManagement::Model::LibraryManagement;
using ZEV::OM::Object;
using ZEV::UString;
using LbrService = ZEV::DataManagement::Services::ILibraryManagementService;
using Classification = ZEV::DataManagement::Services::IClassificationService;

constexpr int kInsert = 56414;
constexpr int kPublish = 56413;
constexpr int kEdit = 56363;
constexpr int kRetract = 56364;
constexpr int kLocate = KRUNAV_CMD_LOCATE;
constexpr int kRename = KRUNAV_CMD_RENAME_ITEM;
constexpr int kDelete = 56400;
constexpr int kApplication80 = 80;

LbrService* Lbr() { return ZEV::DataManagement::Services::ServiceFactory::GetLibraryManagementService(); }
Classification* ClassificationService() {
    return ZEV::DataManagement::Services::ServiceFactory::GetClassificationService();
}

bool Option7(MemberViewItem* item) {
    MemberViewApp* view = item->GetMemberViewApp();
    return view && ZEV::OM::OM_valid_pointer(view) && view->GetDxLibraryViewOption() == 7;
}

TL_menu_entry_s Row(int id, const char* label, const char* icon) {
    return TL_menu_entry_s{TL_MENU_ITEM, 0, id, nullptr, label, icon, nullptr, nullptr};
}
TL_menu_entry_s End() { return TL_menu_entry_s{TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr}; }

struct SetupRecord {
    unsigned char* block;
    Object* object;
    unsigned char flag;
};

// The classification object of the identifier; null without service or object.
std::shared_ptr<ZEV::Classification::IClassificationObject> ClassificationObject(Classification* service,
                                                                                const ZEV::UString& identifier) {
    if (!service) return nullptr;
    ZEV::Classification::ObjectList found = service->FindObjectsByIdentifier(identifier);
    return found.empty() ? nullptr : found.front();
}

MemberViewDXLibraryItem* ElementItemOf(MemberViewItem* item) {
    return item && ZEV::OM::OM_valid_pointer(item) && ZEV::OM::IsSubClass<MemberViewDXLibraryItem>(item)
               ? static_cast<MemberViewDXLibraryItem*>(item)
               : nullptr;
}

// The hierarchy node an element item's element hangs on: its parent folder's, else its own.
LbrService::Node NodeOfItem(MemberViewDXLibraryItem* item) {
    Object* parent = item->GetParent();
    if (parent && ZEV::OM::OM_valid_pointer(parent) && ZEV::OM::IsSubClass<MemberViewDXLibraryFolderItem>(parent))
        return static_cast<MemberViewDXLibraryFolderItem*>(parent)->GetHierarchyNodePtr();
    return item->GetHierarchyNodePtr();
}

void ResetUndoList() {
    UNDO_KV_reset_mark_list(ZEV::System::L10N::Localize("ToolingUI_MemberViewDXLibraryItem",
                                                       "PublishLibraryElementDialogTitle", "Publish Library Element",
                                                       "Reuse Library->Publish Library Element->Dialog Title")
                                .c_str());
}

void FreeDragLists(int count, char** formats, int* sizes, void** records) {
    for (int i = 0; i < count; ++i) {
        if (formats) SM_free(formats[i]);
        if (records) SM_free(records[i]);
    }
    SM_free(formats);
    SM_free(sizes);
    SM_free(records);
}

bool SessionBlocks() {
    auto* session = dynamic_cast<ZEV::VQOpen::Session*>(JA_ask_unjournalled_interface("VQOpen.Session"));
    return session && session->AskStateFlag();
}

KRUNAV_file_type_s* LibraryElementFileType() {
    return KRUNAV_ask_registered_file_type_and_application(KRUNAV_FILE_TYPE_PDM_LIBRARY_ELEMENT,
                                                          APP_ask_current_app_name().c_str());
}

}  // namespace

// ---- the object -------------------------------------------------------------------

void MemberViewDXLibraryItem::InitCreate(tag_t tag) { MemberViewItem::InitCreate(tag); }

void MemberViewDXLibraryItem::implement_destroy() {
    if (MemberViewItem* wrapped = Wrapped()) {
        SetLibraryObjectItem(nullptr);
        ZEV::OM::OM_delete_object(wrapped);
    }
    // The item releases the handles it holds, whoever stored them.
    for (void** handle : {&m_libraryElement, &m_hierarchyNode}) {
        void* block = *handle;
        *handle = nullptr;
        KRUNAV__release_weak_handle(block);
    }
}

MemberViewDXLibraryItem::Element MemberViewDXLibraryItem::GetLibraryElementPtr() {
    return KRUNAV__read_weak_handle_as<lm::ILbrLibraryElement>(GetLibraryElement());
}
MemberViewDXLibraryItem::Node MemberViewDXLibraryItem::GetHierarchyNodePtr() {
    return KRUNAV__read_weak_handle_as<lm::ILbrHierarchyNode>(GetHierarchyNode());
}
void MemberViewDXLibraryItem::SetLibraryElementPtr(const Element& element) {
    void* old = GetLibraryElement();
    SetLibraryElement(KRUNAV__make_weak_handle(element));
    KRUNAV__release_weak_handle(old);
}
void MemberViewDXLibraryItem::SetHierarchyNodePtr(const Node& node) {
    void* old = GetHierarchyNode();
    SetHierarchyNode(KRUNAV__make_weak_handle(node));
    KRUNAV__release_weak_handle(old);
}

MemberViewItem* MemberViewDXLibraryItem::Wrapped() {
    MemberViewItem* wrapped = GetLibraryObjectItem();
    return wrapped && ZEV::OM::OM_valid_pointer(wrapped) ? wrapped : nullptr;
}

bool MemberViewDXLibraryItem::UsesWrapped() { return Option7(this) && Wrapped(); }

bool MemberViewDXLibraryItem::MakeWrappedItem(bool inNavigatorContext) {
    Element element = GetLibraryElementPtr();
    if (!element) return false;
    const ZEV::DataManagement::DatabaseIdentifier id = element->GetReferencedObject();
    // The navigator's revision rule for the look-up, put back afterwards also when
    // the creation throws.
    struct Context {
        ZEV::DataManagement::Services::IConfigurationService* service = nullptr;
        ZEV::DataManagement::ConfigurationContextPtr previous;
        ~Context() {
            if (service) service->SetCurrentConfigurationContext(previous);
        }
    } context;
    if (inNavigatorContext && !id.IsNull()) {
        auto* service = ZEV::DataManagement::Services::ServiceFactory::GetConfigurationService();
        KRUNAVNav* navigator = KRUNAV__get_current_navigator();
        ZEV::DataManagement::ConfigurationContextPtr own =
            navigator ? navigator->GetConfigurationContextPtr() : ZEV::DataManagement::ConfigurationContextPtr();
        if (service && own && own != service->GetCurrentConfigurationContext()) {
            context.previous = service->GetCurrentConfigurationContext();
            service->SetCurrentConfigurationContext(own);
            context.service = service;
        }
    }
    int count = 0;
    Object** objects = nullptr;
    KRUNAV_create_database_object(this, id, &count, &objects);
    MemberViewItem* made = count > 0 && objects && objects[0] && ZEV::OM::IsSubClass<MemberViewItem>(objects[0])
                               ? static_cast<MemberViewItem*>(objects[0])
                               : nullptr;
    SM_free(objects);
    if (!made) return false;
    if (!made->GetMemberViewApp()) made->SetMemberViewApp(GetMemberViewApp());
    // A design element keeps the element it came from.
    if (ZEV::OM::IsSubClass<MemberViewDesignElementItem>(made))
        static_cast<MemberViewDesignElementItem*>(made)->SetLibraryElementPtr(element);
    SetLibraryObjectItem(made);
    return true;
}

// ---- texts, icons, images ---------------------------------------------------------

const char* MemberViewDXLibraryItem::GetPaletteTitle() {
    Element element = GetLibraryElementPtr();
    if (!Option7(this) || (element && element->GetReferencedObject().IsNull())) return "Library Element";
    const int type = element ? KVMGR_ask_object_class_type(element->GetReferencedObject()) : 0;
    if (type == 57) return "Collaborative Design";
    if (type == 75) return "Design Element";
    if (MemberViewItem* wrapped = Wrapped()) return wrapped->GetPaletteTitle();
    return MemberViewItem::GetPaletteTitle();
}

char* MemberViewDXLibraryItem::AskItemText(ZEV::NAV_column* column) {
    const int index = column ? column->ask_type() : 0;
    Element element = GetLibraryElementPtr();
    switch (index) {
    case 0:
        if (UsesWrapped()) return Wrapped()->AskItemText(column);
        return element ? SM_string_copy(element->GetName().GetLocaleText().c_str()) : nullptr;
    case 1: return SM_string_copy(GetPaletteTitle());
    case -1: {
        const ZEV::UString* id = element ? element->GetClassificationObjectId() : nullptr;
        auto object = id ? ClassificationObject(ClassificationService(), *id) : nullptr;
        if (!object || !ZEV::OM::IsSubClass<KRUNAVColumn>(column)) return nullptr;
        const auto& values = object->GetAttributeValues();
        auto it = values.find(static_cast<KRUNAVColumn*>(column)->GetClassificationAttrId());
        return it == values.end() || it->second.empty() ? nullptr : SM_string_copy(it->second.c_str());
    }
    default: return nullptr;
    }
}

ZEV::UString MemberViewDXLibraryItem::GetIconName() {
    if (Option7(this)) {
        if (MemberViewItem* wrapped = Wrapped()) return wrapped->GetIconName();
        return ZEV::UString("library_element");
    }
    Element element = GetLibraryElementPtr();
    if (!element) return MemberViewItem::GetIconName();
    return ZEV::UString(element->GetSecondIdentifier().IsNull() ? "library_element" : "classification_object");
}

char* MemberViewDXLibraryItem::GetPaletteImage(int kind) {
    std::string name;
    if (Option7(this)) {
        if (MemberViewItem* wrapped = Wrapped()) return wrapped->GetPaletteImage(kind);
        name = "library_element";
    } else if (Element element = GetLibraryElementPtr()) {
        name = element->GetSecondIdentifier().IsNull() ? "library_element" : "classification_object";
    }
    if (name.empty()) return nullptr;
    if (kind == 9) return SM_string_copy(ZEV::UString(name).GetLocaleText().c_str());
    return KRUNAV_get_palette_image_from_configure_dir(ZEV::UString(name));
}

bool MemberViewDXLibraryItem::IsDesiredItem(std::vector<int> filterTypes) {
    if (filterTypes.empty()) return true;
    int type = GetPartType();
    if (type == -1) {
        if (MemberViewItem* wrapped = Wrapped()) type = wrapped->GetPartType();
        else if (!GetHasRefreshed() && Option7(this)) return true;
    }
    for (int t : filterTypes)
        if (t == 23 || t == type) return true;
    return false;
}

// ---- menus and commands -----------------------------------------------------------

TL_menu_entry_s* MemberViewDXLibraryItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t cell,
                                                         MemberView_point_t point) {
    if (KRUNAV_is_dialog_active()) return nullptr;
    if (app) app->SelectItem(this);
    if (KRUNAV_is_dialog_active()) return nullptr;
    const TL_menu_entry_s rows[] = {
        Row(kInsert, "Insert", "comp_insert"),
        Row(kPublish, "Publish Library Element", "library_element"),
        Row(kEdit, "Edit Library Element", "edit"),
        Row(kRetract, "Retract Library Element", "delete"),
        Row(kLocate, "Locate", "folder"),
        End(),
    };
    TL_menu_entry_s* own = NAV_create_translated_menu(rows);
    MemberViewItem* wrapped = Wrapped();
    TL_menu_entry_s* base = nullptr;
    if (Option7(this) && wrapped) {
        base = wrapped->GetContextMenu(app, cell, point);
        for (int id : {KRUNAV_CMD_CUT, KRUNAV_CMD_COPY, KRUNAV_CMD_ADD_TO_SAVED_SEARCH})
            KRUNAV__mark_menu_item_unavailable(base, id);
    }
    KRUNAV_delete_menu_item(base, kLocate, 1);
    const int wrappedType = wrapped ? wrapped->GetPartType() : -1;
    // A material shows its own menu alone; under option 6 there is no such menu, and
    // the element keeps its rows.
    if (base && wrappedType == 13) {
        KRUNAV_free_menu(own);
        return base;
    }
    if (wrappedType == 6 || wrappedType == 9) KRUNAV__mark_menu_item_unavailable(base, kDelete);
    if (!app || !app->IsSearchResultView()) KRUNAV__mark_menu_item_unavailable(own, kLocate);
    Element element = GetLibraryElementPtr();
    if (UsesWrapped() || APP_ask_current_app_id() == kApplication80 || (element && element->GetReferencedObject().IsNull()))
        KRUNAV__mark_menu_item_unavailable(own, kInsert);
    TL_menu_entry_s* menu = KRUNAV_insert_menu_items(base, own, -1);
    KRUNAV_free_menu(own);
    if (GetPathId().empty()) KRUNAV__mark_menu_item_unavailable(menu, kEdit);
    return menu;
}

TL_menu_entry_s* MemberViewDXLibraryItem::GetMultiObjectContextMenu() {
    if (KRUNAV_is_dialog_active() || SessionBlocks()) return nullptr;
    const TL_menu_entry_s rows[] = {Row(kRetract, "Retract Library Element", "delete"), End()};
    return NAV_create_translated_menu(rows);
}

void MemberViewDXLibraryItem::OnMultiMenuCommand(int id, std::vector<MemberViewItem*> items) {
    if (!items.empty() && id == kRetract) RemoveDXLibraryItems(items);
}

void MemberViewDXLibraryItem::OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) {
    if (KRUNAV_is_dialog_active()) return;
    if (UsesWrapped()) {
        Wrapped()->OnDefaultAction(app, cell);
        return;
    }
    if (ZEV::Part::Context::GetActiveRootPartTag() != 0) OnMenuCommand(app, cell, kInsert, nullptr);
}

void MemberViewDXLibraryItem::OnDelete() {
    if (MemberViewItem* wrapped = Wrapped()) wrapped->OnDelete();
}

void MemberViewDXLibraryItem::OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) {
    // The wrapped item's own Locate row was taken out of the menu: Locate is this
    // item's alone, so it runs once.
    if (UsesWrapped()) {
        if (id != kLocate) Wrapped()->OnMenuCommand(app, cell, id, data);
    } else {
        MemberViewItem::OnMenuCommand(app, cell, id, data);
    }
    switch (id) {
    case kLocate: KRUNAV_locate_selected_item(app, this); break;
    case kEdit: {
        SetupRecord record{nullptr, this, 0};
        kvUIbeginSpecial();
        const int result = UIFW_edit_command("ZEV::ToolingUI::UICompEditClassificationObject", nullptr, &record);
        kvUIendSpecial();
        if (result != -3) UpdateItem(app);
        break;
    }
    case kRetract: RemoveDXLibraryItems({this}); break;
    case kRename:
        if (UsesWrapped()) UpdateItem(app);
        break;
    case kPublish: {
        SetupRecord record{nullptr, this, 0};
        kvUIbeginSpecial();
        const int result = UIFW_create_command("ZEV::ToolingUI::UICompClassifyPart", nullptr, &record);
        kvUIendSpecial();
        KRUNAVNavBase* navigator = app && ZEV::OM::OM_valid_pointer(app) ? app->GetHierarchyViewApp() : nullptr;
        if (navigator && ZEV::OM::OM_valid_pointer(navigator) && result != -3)
            if (KRUNAVNode* node = navigator->AskSelNode()) node->RefreshNode(navigator->AskTree(), node->GetItem());
        if (result == -2) ResetUndoList();
        break;
    }
    case kInsert: Insert(app, cell); break;
    default: break;
    }
}

void MemberViewDXLibraryItem::Insert(MemberViewApp*, MemberView_cell_t cell) {
    int count = 0;
    char** formats = nullptr;
    int* sizes = nullptr;
    void** records = nullptr;
    OnDragStart(cell, &count, &formats, &sizes, &records);
    if (count > 0 && records && records[0]) {
        double point[3] = {0, 0, 0};
        OnDrop(static_cast<KRUNAV_drag_data_s*>(records[0]), NULL_TAG, point, CONTEXT_ask_work_part());
    }
    // The record this drag made is not handed to the host: it goes here.
    FreeDragLists(count, formats, sizes, records);
}

// ---- drag and drop ----------------------------------------------------------------

DDM_droptype_t MemberViewDXLibraryItem::OnDragStart(MemberView_cell_t cell, int* count, char*** formats, int** sizes,
                                                    void*** data) {
    KRUNAV_file_type_s* fileType = LibraryElementFileType();
    if (fileType && fileType->pre_drop && count && formats && sizes && data) {
        Element element = GetLibraryElementPtr();
        const std::string name = element ? element->GetName().str() : std::string();
        if (name.empty()) return MemberViewItem::OnDragStart(cell, count, formats, sizes, data);
        auto* record = static_cast<KRUNAV_drag_data_s*>(SM_alloc(sizeof(KRUNAV_drag_data_s)));
        std::memset(record, 0, sizeof(KRUNAV_drag_data_s));
        record->type = KRUNAV_FILE_TYPE_PDM_LIBRARY_ELEMENT;
        record->reuse_part_kind = 0;
        record->native_root = 0;
        record->preview = nullptr;
        // The element's name goes into the settled field of the record's layout.
        kvhost::utf8::CopyToField(record->text_4, sizeof record->text_4, name, KRUNAV_drag_data_s::kManagedNameChars);
        double zero[3] = {0, 0, 0};
        fileType->pre_drop(record, NULL_TAG, zero, CONTEXT_ask_work_part());
        KRUNAV__hand_out_drag_record(record, count, formats, sizes, data);
        if (MemberViewApp* app = GetMemberViewApp(); app && ZEV::OM::OM_valid_pointer(app)) app->SetDraggedItem(this);
        return KRUNAV_DDM_DROPTYPE_DRAG;
    }
    if (!Option7(this) && !Wrapped() && !GetHasRefreshed() && GetLibraryElementPtr()) MakeWrappedItem(true);
    if (MemberViewItem* wrapped = Wrapped()) return wrapped->OnDragStart(cell, count, formats, sizes, data);
    return MemberViewItem::OnDragStart(cell, count, formats, sizes, data);
}

int MemberViewDXLibraryItem::OnDrop(KRUNAV_drag_data_s* record, tag_t target, double* point, tag_t workPart) {
    if (!record) return -1;
    KRUNAV_file_type_s* fileType = LibraryElementFileType();
    if (fileType && fileType->drop) {
        if (record->type != KRUNAV_FILE_TYPE_PDM_LIBRARY_ELEMENT)
            if (Element element = GetLibraryElementPtr(); element && !element->GetName().empty())
                kvhost::utf8::CopyToField(record->text_4, sizeof record->text_4, element->GetName().str(),
                                          KRUNAV_drag_data_s::kManagedNameChars);
        fileType->drop(record, target, point, workPart);
    } else if (record->type != KRUNAV_FILE_TYPE_PDM_LIBRARY_ELEMENT) {
        KRUNAV_table_view_drop_entry(record, target, point, workPart);
    }
    return -1;
}

// ---- loading ----------------------------------------------------------------------

MemberViewItem* MemberViewDXLibraryItem::Refresh() {
    Element element = GetLibraryElementPtr();
    if (!element) return nullptr;
    Classification* service = ClassificationService();
    if (const ZEV::UString* id = element->GetClassificationObjectId(); id && service) {
        auto object = ClassificationObject(service, *id);
        if (object && !object->IsFullyLoaded()) {
            service->LoadObjects({object}, 1);
            SetDescriptiveName(object->GetIdentifier());
            if (const ZEV::UString* classified = object->GetClassifiedDatabaseId()) {
                if (auto* navigator = ZEV::Tooling::ReuseLibraryNavigatorService::GetInstance())
                    navigator->Preload({*classified});
                KRU_ResolvePartFilesForWSO({*classified});
                KRU_GetKVPartFormsForWSO({*classified});
            }
        }
    }
    if (Option7(this) && !Wrapped()) {
        MakeWrappedItem(false);
        SetHasRefreshed(true);
    }
    return nullptr;
}

void MemberViewDXLibraryItem::OperationInBulk(const std::vector<MemberViewItem*>& items) {
    Classification* service = ClassificationService();
    if (!service || items.empty()) return;
    std::vector<MemberViewDXLibraryItem*> elements;
    std::vector<UString> identifiers;
    std::vector<UString> referenced;
    for (MemberViewItem* item : items) {
        MemberViewDXLibraryItem* element = ElementItemOf(item);
        Element e = element ? element->GetLibraryElementPtr() : nullptr;
        if (!e) continue;
        elements.push_back(element);
        if (const UString* id = e->GetClassificationObjectId()) identifiers.push_back(*id);
        if (!e->GetReferencedObject().IsNull()) referenced.emplace_back(e->GetReferencedObject().Uid());
    }
    // The page's classification objects looked up together, each identifier once,
    // and those not loaded loaded in one call.
    std::sort(identifiers.begin(), identifiers.end());
    identifiers.erase(std::unique(identifiers.begin(), identifiers.end()), identifiers.end());
    ZEV::Classification::ObjectList unloaded;
    for (const ZEV::Classification::ObjectList& found : service->FindObjectsByIdentifiers(identifiers))
        if (!found.empty() && found.front() && !found.front()->IsFullyLoaded()) unloaded.push_back(found.front());
    if (!unloaded.empty()) service->LoadObjects(unloaded, 1);
    if (!referenced.empty()) {
        if (auto* navigator = ZEV::Tooling::ReuseLibraryNavigatorService::GetInstance()) navigator->Preload(referenced);
        if (!unloaded.empty()) {
            KRU_ResolvePartFilesForWSO(referenced);
            KRU_GetKVPartFormsForWSO(referenced);
        }
    }
    if (!Option7(this)) return;
    for (MemberViewDXLibraryItem* element : elements) {
        if (element->Wrapped()) continue;
        element->MakeWrappedItem(false);
        element->SetHasRefreshed(true);
    }
}

// ---- removal ----------------------------------------------------------------------

void MemberViewDXLibraryItem::RemoveDXLibraryItems(std::vector<MemberViewItem*> items) {
    LbrService* service = Lbr();
    if (!service) return;
    if (!NodeOfItem(this) || !GetLibraryElementPtr()) return;
    // Each element goes to the node of its own item: a selection may span nodes.
    struct Group {
        Node node;
        std::vector<Element> elements;
        std::vector<MemberViewItem*> items;
        bool classified = false;
    };
    std::vector<Group> groups;
    bool anyClassified = false;
    for (MemberViewItem* item : items) {
        MemberViewDXLibraryItem* element = ElementItemOf(item);
        Element e = element ? element->GetLibraryElementPtr() : nullptr;
        Node node = e ? NodeOfItem(element) : nullptr;
        if (!e || !node) continue;
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.node == node; });
        if (it == groups.end()) it = groups.insert(groups.end(), Group{node, {}, {}, false});
        it->elements.push_back(e);
        it->items.push_back(item);
        if (e->GetClassificationObjectId()) it->classified = anyClassified = true;
    }
    if (groups.empty()) return;
    const int answer =
        anyClassified
            ? UCM_show_message_with_buttons("DXLibraryDeleteItems", "Confirm Delete",
                                            "Would you like to delete the associate classification object?",
                                            {"&Yes", "&No", "&Cancel"})
            : UCM_show_message_with_buttons("DXLibraryDeleteItems", "Confirm Delete",
                                            "Are you sure to delete the library element?", {"&Yes", "&No"});
    if (answer == -3) return;
    const bool deleteClassification = anyClassified && answer == -2;
    std::vector<MemberViewItem*> removed;
    for (const Group& g : groups) {
        const int code = service->RemoveElements(g.node, g.elements, deleteClassification, true);
        if (code != 0) {
            const std::string text = ERROR_decode(code);
            if (!text.empty()) UI_error_box("Error", text.c_str());
            continue;
        }
        if (deleteClassification && g.classified && !g.node->GetReferencedClassId().empty())
            CALLBACK_call(CALLBACK_ask_reason_number("KRU:REFRESH_HIERARCHY_NODE"),
                          g.node->GetReferencedClassId().c_str());
        removed.insert(removed.end(), g.items.begin(), g.items.end());
    }
    MemberViewApp* view = GetMemberViewApp();
    if (!removed.empty() && view && ZEV::OM::OM_valid_pointer(view)) view->DeleteItems(removed);
}

// ---- the member view of a hierarchy node ------------------------------------------

void KRUNAV__add_dx_library_elements(MemberViewApp* view, MemberViewItem* parent) {
    if (!view || !parent || !ZEV::OM::IsSubClass<MemberViewDXLibraryFolderItem>(parent)) return;
    auto* folder = static_cast<MemberViewDXLibraryFolderItem*>(parent);
    LbrService* service = Lbr();
    MemberViewDXLibraryItem::Node node = folder->GetLibraryNodeType() > 0 ? folder->GetHierarchyNodePtr() : nullptr;
    if (!service || !node) return;
    // The items made for the node before are made anew.
    static auto* listed = new std::map<tag_t, std::vector<tag_t>>;
    for (tag_t tag : (*listed)[folder->Tag()]) {
        Object* old = ZEV::OM::TAG_ask_pointer_of_tag(tag);
        if (old && ZEV::OM::IsSubClass<MemberViewDXLibraryItem>(old)) ZEV::OM::OM_delete_object(old);
    }
    std::vector<tag_t>& made = (*listed)[folder->Tag()];
    made.clear();
    std::vector<MemberViewDXLibraryItem::Element> elements;
    service->GetElements(node, elements);
    for (const MemberViewDXLibraryItem::Element& e : elements) {
        if (!e) continue;
        MemberViewItem* item = view->CreateMemberViewItem(NULL_TAG, KRUNAV_ROOT_NODE_PDM_LIBRARY);
        MemberViewDXLibraryItem* element = ElementItemOf(item);
        if (!element) {
            if (item) ZEV::OM::OM_delete_object(item);
            continue;
        }
        element->SetDescriptiveName(e->GetName());
        element->SetPathId(e->GetId());
        element->SetLibraryElementPtr(e);
        element->SetHierarchyNodePtr(node);
        element->SetHasRefreshed(false);
        element->SetParent(folder);
        view->AddToItemsMap(element);
        made.push_back(element->Tag());
    }
}

}  // namespace ZEV::ToolingUI

int KRUNAV_publish_library_element(ZEV::DataManagement::Services::ILibraryManagementService::Node node,
                                   ZEV::DataManagement::DatabaseIdentifier object, ZEV::UString name,
                                   ZEV::UString description, ZEV::UString classId, bool classify,
                                   ZEV::DataManagement::Services::LbrValues values) {
    auto* service = ZEV::DataManagement::Services::ServiceFactory::GetLibraryManagementService();
    if (!service) return -1;
    ZEV::DataManagement::Services::ILibraryManagementService::Element published;
    return service->Publish(node, object, name, description, classId, classify, std::move(values), &published);
}
