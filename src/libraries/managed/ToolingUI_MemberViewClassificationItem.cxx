/*
 * Implements the member view's rows for classification objects and the class folders that list
 * them. A row refers to its object through a registered heap holder and may own a second item
 * standing for the database object that was classified; the view option decides which of the two
 * answers for texts, images and commands. Rows are made from a class's object list without that
 * second item, which is built later by a refresh, a bulk pass over a page, a drag or a menu.
 * Changes go to the classification service first, and the view, the tree and the search index
 * follow its reported status. The free functions at the end fill a class folder with rows and drop
 * from a page those that the current settings hide.
 */
#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"

#include "libraries/managed/ToolingUI_KRUNAVClassificationNode.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderClassificationItem.hxx"
#include "libraries/managed/Tooling_KRUNAVClassificationUtils.hxx"
#include "libraries/folder/ToolingUI_MemberViewFeatureObjectItem.hxx"
#include "libraries/managed/krunav_database_object.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVColumn.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_config_context.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/config.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/dbobject.hxx>
#include <kvhost/model/family.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/model/partload.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/model/partcontext.hxx>
#include <kvhost/model/placement.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/reuse/diagramming.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/reuse/navservice.hxx>
#include <kvhost/ui/working.hxx>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace ZEV::ToolingUI {

namespace {

using ZEV::OM::Object;
using ObjectPtr = std::shared_ptr<ZEV::Classification::IClassificationObject>;
using Service = ZEV::DataManagement::Services::IClassificationService;

// Ids that OnMenuCommand switches on beside the shared KRUNAV_CMD_ ones. kFamilyMember and kUpdate
// are handled there although GetContextMenu adds no row of its own for them.
constexpr int kInsert = 56414;
constexpr int kPlacePart = 56436;
constexpr int kClassifyPart = 56336;
constexpr int kFamilyMember = 56338;
constexpr int kEditClassified = 56363;
constexpr int kRemoveClassified = 56364;
constexpr int kUpdate = 56401;

// The callers here test the result for null and give up quietly without a service.
Service* ClassificationService() { return ZEV::DataManagement::Services::ServiceFactory::GetClassificationService(); }

// The holders alive: a holder the item's saved state names after undo may be gone.
std::set<const void*>& Holders() {
    // Allocated once and not deleted, so an item destroyed during program exit can still look its
    // holder up; a plain static set might already be gone by then.
    static auto* holders = new std::set<const void*>;
    return *holders;
}

// The shared pointer is copied to the heap because the item's field stores an untyped pointer.
// While the copy exists it keeps the classification object alive, so each holder made here has to
// end in FreeHolder.
ObjectPtr* NewHolder(const ObjectPtr& object) {
    auto* holder = new ObjectPtr(object);
    Holders().insert(holder);
    return holder;
}

void FreeHolder(void* holder) {
    // The erase is also the test: it returns 0 for an address that is not registered, so a null,
    // stale or already freed holder is left alone instead of being deleted.
    if (!holder || !Holders().erase(holder)) return;
    delete static_cast<ObjectPtr*>(holder);
}

// The pointer's validity is checked before its class is asked, since the class test would
// otherwise read a deleted object.
MemberViewItem* ItemOf(Object* object) {
    return object && ZEV::OM::OM_valid_pointer(object) && ZEV::OM::IsSubClass<MemberViewItem>(object)
               ? static_cast<MemberViewItem*>(object)
               : nullptr;
}

// The code here reads the classified item through this function and not through the getter,
// because the stored pointer may name an item deleted elsewhere. Null therefore means either none
// made yet or no longer there.
MemberViewItem* Classified(MemberViewClassificationItem* item) {
    MemberViewItem* classified = item->GetClassifiedItem();
    return classified && ZEV::OM::OM_valid_pointer(classified) ? classified : nullptr;
}

TL_menu_entry_s Row(int id, const char* label, const char* icon) {
    return TL_menu_entry_s{TL_MENU_ITEM, 0, id, nullptr, label, icon, nullptr, nullptr};
}
TL_menu_entry_s End() { return TL_menu_entry_s{TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr}; }

// The bits are added to a row's present state, so several calls may mark the same row in any
// order. A null menu is accepted, and the row limit ends the walk if no end row turns up. Rows are
// matched by id, so a merged menu with two rows of one id would have both changed.
void SetState(TL_menu_entry_s* menu, int id, int bits) {
    for (int i = 0; menu && i < TL_MENU_MAX_ROWS && menu[i].kind != TL_MENU_END; ++i)
        if (menu[i].id == id && menu[i].kind != TL_MENU_SEPARATOR) menu[i].state |= bits;
}

// Under option 7 the classified item answers for the row where there is one; under 8 the row keeps
// the fixed title and icon of a classification object. Other values fall between the two, as the
// methods below spell out.
int ViewOption(MemberViewItem* item) { return KRUNAV_get_view_option(item->GetMemberViewApp()); }

// Falls back to the current navigator when the view is null, deleted or without a valid navigator
// of its own. The result can still be null, so callers test it.
KRUNAVNavBase* NavigatorOfView(MemberViewApp* view) {
    KRUNAVNavBase* navigator = view && ZEV::OM::OM_valid_pointer(view) ? view->GetHierarchyViewApp() : nullptr;
    if (!navigator || !ZEV::OM::OM_valid_pointer(navigator)) navigator = KRUNAV__get_current_navigator();
    return navigator;
}

// Null also when another kind of node is selected, so the result doubles as the test that a class
// is selected.
KRUNAVClassificationNode* SelectedClassificationNode(KRUNAVNavBase* navigator) {
    KRUNAVNode* node = navigator ? navigator->AskSelNode() : nullptr;
    return ZEV::OM::IsSubClass<KRUNAVClassificationNode>(node) ? static_cast<KRUNAVClassificationNode*>(node) : nullptr;
}

// The number of a placeholder: its text from the second character up to the first
// '>' or '}', digits with an optional sign; false for anything else.
bool PlaceholderId(const std::string& placeholder, int* id) {
    // Example: "<40123>" loses its first character, the '>' is found at index 5 of "40123>", and
    // the id is 40123. With neither closing character, find_first_of gives npos and substr takes
    // the whole rest.
    if (placeholder.size() < 2) return false;
    const std::string body = placeholder.substr(1);
    const auto close = body.find_first_of(">}");
    const std::string digits = body.substr(0, close);
    if (digits.empty()) return false;
    std::size_t at = digits[0] == '-' || digits[0] == '+' ? 1 : 0;
    // A lone sign is refused here. Eleven characters are enough for the longest int,
    // "-2147483648", and few enough that std::stoll below cannot overflow and throw.
    if (at == digits.size() || digits.size() > 11) return false;
    for (std::size_t i = at; i < digits.size(); ++i)
        if (digits[i] < '0' || digits[i] > '9') return false;
    const long long value = std::stoll(digits);
    // Eleven characters can still exceed an int: "99999999999" parses as a long long and is turned
    // down here. The output is written only on success.
    if (value < INT32_MIN || value > INT32_MAX) return false;
    *id = static_cast<int>(value);
    return true;
}

// The classified objects loaded from the server; those loaded now get their part
// files and forms made ready too.
void PreloadClassified(const std::vector<ZEV::UString>& uids) {
    auto* navigator = ZEV::Tooling::ReuseLibraryNavigatorService::GetInstance();
    if (!navigator) return;
    // The answers run parallel to the uids: for uids A, B, C and answers true, false, true, the
    // list of fresh ones becomes A, C. The loop is bounded by both sizes, so a shorter answer is
    // not read past its end.
    const std::vector<bool> loaded = navigator->Preload(uids);
    std::vector<ZEV::UString> fresh;
    for (std::size_t i = 0; i < uids.size() && i < loaded.size(); ++i)
        if (loaded[i]) fresh.push_back(uids[i]);
    // When this call loaded nothing new, the two calls below are skipped, so repeated refreshes of
    // the same rows do not prepare files and forms again.
    if (fresh.empty()) return;
    KRU_ResolvePartFilesForWSO(fresh);
    KRU_GetKVPartFormsForWSO(fresh);
}

// The tree's node whose object is the item; null when no shown row has it.
KRUNAVNode* NodeShowing(TL_tree_list* tree, Object* item) {
    // Depth-first search with the vector as its stack, so a deep tree costs no recursion. Rows are
    // taken from the back, so the last root and its descendants are searched first; if two rows
    // showed the same item, the one under the later root would be returned.
    if (!tree) return nullptr;
    std::vector<TL_item_s*> rows;
    for (TL_item_s* r = TL_ask_first_root_item(tree); r; r = TL_ask_next_sibling(tree, r)) rows.push_back(r);
    while (!rows.empty()) {
        TL_item_s* row = rows.back();
        rows.pop_back();
        Object* node = TL_ask_node_of_item(tree, row);
        if (ZEV::OM::IsSubClass<KRUNAVNode>(node) && static_cast<KRUNAVNode*>(node)->AskObject() == item)
            return static_cast<KRUNAVNode*>(node);
        for (TL_item_s* c = TL_ask_first_child(tree, row, false); c; c = TL_ask_next_sibling(tree, c)) rows.push_back(c);
    }
    return nullptr;
}

// This item or an ancestor is the routing reuse library's part root.
bool InRoutingPartRoot(MemberViewItem* item) {
    const std::string root = ZEV::Routing::ReuseLibraryDatabase::Get().GetPartRoot().GetIdentifier();
    // Without this test an empty root would equal the path id of an item that has none, and such
    // an item would count as being inside the part root.
    if (root.empty()) return false;
    for (Object* o = item; o && ZEV::OM::OM_valid_pointer(o) && ZEV::OM::IsSubClass<MemberViewItem>(o);
         o = static_cast<MemberViewItem*>(o)->GetParent())
        if (static_cast<MemberViewItem*>(o)->GetPathId().str() == root) return true;
    return false;
}

}  // namespace

// Example: with the pattern "Size <101>", the name "Bolt" and the value "M8" for attribute 101,
// the result is "Bolt", a line break and " Size M8". The name comes back unchanged when there is
// no pattern, no object, or no placeholder yields a text, so a row does not show a pattern with
// nothing filled in.
std::string KRUNAV__classification_display_text(const std::string& name, const ObjectPtr& object) {
    const std::string pattern = KRU_ask_string_default("KRU_Classification_Attributes_Display", "").str();
    if (pattern.empty() || !object) return name;
    // The pattern and the values filling it may be of any length: a growing string.
    std::string filled = pattern;
    // One value is enough to show the filled pattern; the placeholders of the empty attributes are
    // then replaced by nothing.
    bool anyValue = false;
    int count = 0;
    char** placeholders = nullptr;
    KRU_ask_var_in_str(pattern.c_str(), &count, &placeholders);
    for (int i = 0; i < count; ++i) {
        const std::string placeholder = placeholders[i] ? placeholders[i] : "";
        int id = 0;
        // Nothing before the closing character, or no number there: it stays as written.
        if (!PlaceholderId(placeholder, &id)) continue;
        // The value is a string this code must free, and it may be null. It is copied into a
        // std::string first, so it can be freed at once and null reads as empty.
        char* value = KRUNAV_GetICOAttrValueById(object, id);
        const std::string text = value ? value : "";
        SM_free(value);
        if (!text.empty()) anyValue = true;
        char* replaced = KRU_replace_substr(filled.c_str(), placeholder.c_str(), text.c_str());
        // A null result keeps the text filled so far. Each round works on the previous round's
        // output, so the replacements add up.
        if (replaced) filled = replaced;
        SM_free(replaced);
    }
    // The strings are freed here and not in the loop above, because that loop skips entries with
    // continue. The array itself goes last, as it holds the pointers.
    for (int i = 0; i < count; ++i) SM_free(placeholders[i]);
    SM_free(placeholders);
    return anyValue ? name + "\n " + filled : name;
}

// ---- the object ---------------------------------------------------------------------------

void MemberViewClassificationItem::implement_destroy() {
    // The field is cleared before the deletion, so the row does not refer to the classified item
    // while that is being destroyed. The row owns this item, which is why it goes away with it.
    if (MemberViewItem* classified = Classified(this)) {
        SetClassifiedItem(nullptr);
        ZEV::OM::OM_delete_object(classified);
    }
    FreeHolder(m_classificationObject);
    m_classificationObject = nullptr;
}

// The new holder is made before the old one is freed, so the call also works when the argument is
// a reference into the old holder. A null object clears the field and makes no holder.
void MemberViewClassificationItem::SetClassificationObjectPtr(const ObjectPtr& object) {
    void* old = GetClassificationObject();
    SetClassificationObject(object ? NewHolder(object) : nullptr);
    FreeHolder(old);
}

// Null in three cases: no holder, a holder no longer registered, or an object that has become
// invalid. The registry is asked before the pointer is followed, because a stale address must not
// be read. The result is a copy of the shared pointer, so the object outlives a change of holder
// during the caller's work.
ObjectPtr MemberViewClassificationItem::GetClassificationObjectPtr() {
    void* holder = GetClassificationObject();
    if (!holder || !Holders().count(holder)) return nullptr;
    ObjectPtr object = *static_cast<ObjectPtr*>(holder);
    return object && object->IsValid() ? object : nullptr;
}

ObjectPtr MemberViewClassificationItem::GetClassificationObjectFromItem() { return GetClassificationObjectPtr(); }

std::map<int, ZEV::UString> MemberViewClassificationItem::GetClassAttributesValues() {
    ObjectPtr object = GetClassificationObjectPtr();
    return object ? object->GetAttributeValues() : std::map<int, ZEV::UString>();
}

void MemberViewClassificationItem::CopyCustomData(const MemberViewItem* other) {
    MemberViewContainerItem::CopyCustomData(other);
    // A holder of its own: sharing the source's would free it twice.
    SetClassificationObject(nullptr);
    if (other && ZEV::OM::IsSubClass<MemberViewClassificationItem>(other)) {
        // The const is cast away because GetClassificationObjectPtr is not a const method; the
        // source's object is read and shared, while the holder made for this row is new.
        auto* source = const_cast<MemberViewClassificationItem*>(static_cast<const MemberViewClassificationItem*>(other));
        SetClassificationObjectPtr(source->GetClassificationObjectPtr());
    }
    // The classified item belongs to the source, which deletes it in implement_destroy. The copy
    // starts without one and builds its own when it is needed.
    SetClassifiedItem(nullptr);
}

// ---- texts, icons, images -----------------------------------------------------------------

const char* MemberViewClassificationItem::GetPaletteTitle() {
    // An object with no database id stands for no part, so it gets the plain title whatever the
    // option. One that has an id but whose classified item is not built yet gets the container's
    // title. The returned text is not the caller's to free, which is why AskItemText copies it.
    ObjectPtr object = GetClassificationObjectPtr();
    if (ViewOption(this) == 8 || !object || !object->GetClassifiedDatabaseId()) return "Classification Object";
    if (MemberViewItem* classified = Classified(this)) return classified->GetPaletteTitle();
    return MemberViewContainerItem::GetPaletteTitle();
}

char* MemberViewClassificationItem::GetPaletteImage(int size) {
    const int option = ViewOption(this);
    if (option == 7)
        if (MemberViewItem* classified = Classified(this)) return classified->GetPaletteImage(size);
    // Flag 1 marks the rows that CreateClassifiedItemForIndex completes later. Until then the
    // stored path of the classified part is the source of their picture.
    if (GetMemberViewItemFlag() == 1 && !GetClassifiedPathId().empty()) return GetPaletteImageForIndex();
    // A row that knows a part's path but has no classification object gets no picture, rather than
    // the general symbol below.
    if (!GetClassificationObjectPtr() && !GetClassifiedPathId().empty()) return nullptr;
    return SM_string_copy("classification_object");
}

// Tries the cheap sources first: the row's own image file, then a cached preview, then one
// extracted from the part. If none of them gives an existing file, the part's path itself is
// returned.
char* MemberViewClassificationItem::GetPaletteImageForIndex() {
    if (ViewOption(this) == 8) return SM_string_copy("classification_object");
    if (GetImageFile() && *GetImageFile()) return SM_string_copy(GetImageFile());
    const ZEV::UString path = GetClassifiedPathId();
    if (IsRootNativeItem() || path.empty()) return nullptr;
    if (auto* cache = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance()) {
        ZEV::UString preview;
        if (!cache->GetPreviewImage(path, preview, false) || preview.empty())
            preview = cache->ExtractPartPreviewToFile(path, nullptr, false);
        // The file test answers 0 for a file that exists. A cached name whose file has been
        // removed falls through to the path below.
        if (!preview.empty() && CFI_ask_file_exist(preview.c_str()) == 0) return SM_string_copy(preview.c_str());
    }
    return SM_string_copy(path.c_str());
}

// A null column counts as type 0, the name. Type 1 is the type text and type -1 an attribute
// column, whose attribute id picks the value from the object's map. The returned string belongs to
// the caller, and null leaves the cell without a text.
char* MemberViewClassificationItem::AskItemText(ZEV::NAV_column* column) {
    const int kind = column ? column->ask_type() : 0;
    const int option = ViewOption(this);
    ObjectPtr object = GetClassificationObjectPtr();
    if (kind == -1) {
        if (!ZEV::OM::IsSubClass<KRUNAVColumn>(column) || !object) return nullptr;
        const auto& values = object->GetAttributeValues();
        auto it = values.find(static_cast<KRUNAVColumn*>(column)->GetClassificationAttrId());
        // An attribute with an empty value is treated like one that is missing, so both give null.
        return it == values.end() || it->second.empty() ? nullptr : SM_string_copy(it->second.c_str());
    }
    if (kind == 1) {
        if (option == 7 && GetMemberViewItemFlag() == 1) return SM_string_copy(GetClassifiedObjectType().c_str());
        return SM_string_copy(GetPaletteTitle());
    }
    if (kind != 0) return nullptr;
    std::string name;
    // The name comes from the first source that applies: the classified item under option 7, then
    // the object's identifier, then the texts stored on a flag 1 row. The attribute text is added
    // at the end for each of them, if there is an object.
    if (MemberViewItem* classified = option == 7 ? Classified(this) : nullptr) {
        char* text = classified->AskItemText(column);
        name = text ? text : "";
        SM_free(text);
    } else if (object) {
        name = object->GetIdentifier().str();
    } else if (GetMemberViewItemFlag() == 1) {
        name = option == 7 ? GetClassifiedObjectDescriptiveName().str() : GetDescriptiveName().str();
    } else {
        return nullptr;
    }
    return SM_string_copy(KRUNAV__classification_display_text(name, object).c_str());
}

ZEV::UString MemberViewClassificationItem::GetIconName() {
    if (ViewOption(this) == 8) return "classification_object";
    if (GetMemberViewItemFlag() == 1 && !GetClassifiedIconName().empty()) return GetClassifiedIconName();
    ObjectPtr object = GetClassificationObjectPtr();
    // An object with no database id gets the question mark. The test stands before the classified
    // item is asked, while a flag 1 row has already answered above with its stored icon, before
    // its object is looked up.
    if (object && !object->GetClassifiedDatabaseId()) return "questionmark";
    if (MemberViewItem* classified = Classified(this)) return classified->GetIconName();
    return MemberViewContainerItem::GetIconName();
}

// ---- selection, default action, drag ------------------------------------------------------

void MemberViewClassificationItem::OnSelected(MemberViewApp* app, MemberView_cell_t cell, bool selected) {
    // Selection is passed on whatever the view option is, unlike the default action below, which
    // does so under option 7.
    if (MemberViewItem* classified = Classified(this)) {
        classified->OnSelected(app, cell, selected);
        return;
    }
    MemberViewContainerItem::OnSelected(app, cell, selected);
}

void MemberViewClassificationItem::OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) {
    if (KRUNAV_is_dialog_active()) return;
    if (ViewOption(this) == 7)
        if (MemberViewItem* classified = Classified(this)) {
            classified->OnDefaultAction(app, cell);
            return;
        }
    // Inserting needs an active root part; without one the action does nothing. It goes through
    // OnMenuCommand so that a double click and the Insert menu row take the same path.
    if (ZEV::Part::Context::GetActiveRootPartTag() != 0) OnMenuCommand(app, cell, kInsert, nullptr);
}

DDM_droptype_t MemberViewClassificationItem::OnDragStart(MemberView_cell_t cell, int* count, char*** formats,
                                                         int** sizes, void*** data) {
    // Runs first because a flag 1 row has neither an object nor a classified item until this call
    // finds them, and the tests below need both.
    CreateClassifiedItemForIndex();
    ObjectPtr object = GetClassificationObjectPtr();
    // Under option 8 a refresh does not build the classified item, so it is made here at the first
    // drag. Objects with no database id are left out, since there is nothing to drag for them but
    // the row itself.
    if (ViewOption(this) == 8 && !Classified(this) && !GetHasRefreshed() && object && object->GetClassifiedDatabaseId()) {
        // The classified object is resolved under the navigator's revision rule.
        KRUNAVNavBase* navigator = NavigatorOfView(GetMemberViewApp());
        // The scope object lives up to the closing brace and so covers MakeClassifiedItem; moving
        // that call out of the block would resolve the object under another context.
        const ScopedConfigurationContext scope(ZEV::DataManagement::Services::ServiceFactory::GetConfigurationService(),
                                               navigator ? navigator->GetConfigurationContextPtr() : nullptr);
        MakeClassifiedItem();
    }
    if (MemberViewItem* classified = Classified(this)) return classified->OnDragStart(cell, count, formats, sizes, data);
    return MemberViewItem::OnDragStart(cell, count, formats, sizes, data);
}

void MemberViewClassificationItem::OnDelete() {
    if (MemberViewItem* classified = Classified(this)) classified->OnDelete();
}

// ---- the classified item ------------------------------------------------------------------

ZEV::UString MemberViewClassificationItem::MakeClassifiedItem() {
    // Replaces the row's classified item by a new one for the object's database id. The old item
    // is detached and deleted first, so the row owns at most one. Without an object the old item
    // stays and the result is empty. The returned text is what CreateClassifiedItemForIndex stores
    // as the row's item revision id.
    ObjectPtr object = GetClassificationObjectPtr();
    if (!object) return {};
    if (MemberViewItem* old = Classified(this)) {
        SetClassifiedItem(nullptr);
        ZEV::OM::OM_delete_object(old);
    }
    const ZEV::UString* uid = object->GetClassifiedDatabaseId();
    int count = 0;
    Object** made = nullptr;
    const ZEV::UString name = KRUNAV_create_database_object(
        this, uid ? ZEV::DataManagement::DatabaseIdentifier(uid->str()) : ZEV::DataManagement::DatabaseIdentifier(),
        &count, &made);
    // Example: of three objects made, the first is kept and the other two are deleted. If the
    // first is not a member view item it is deleted as well, and the row is left without a
    // classified item.
    for (int i = 0; i < count; ++i) {
        MemberViewItem* item = ItemOf(made[i]);
        if (i == 0 && item) {
            // The new item needs a view, because its texts and menus may ask the view for its
            // option; one that already has a view keeps it.
            if (!item->GetMemberViewApp()) item->SetMemberViewApp(GetMemberViewApp());
            SetClassifiedItem(item);
        } else if (made[i]) {
            // Only the first stands for the object.
            ZEV::OM::OM_delete_object(made[i]);
        }
    }
    SM_free(made);
    return name;
}

void MemberViewClassificationItem::CreateClassifiedItemForIndex() {
    // Once the classified item exists this returns at once, so drags, menus and commands can call
    // it first without cost. If the search finds nothing, the next call searches again.
    if (GetMemberViewItemFlag() != 1 || Classified(this)) return;
    Service* service = ClassificationService();
    if (!service) return;
    service->GetClassAttributes(GetPathId());
    ZEV::Classification::ObjectList found = service->FindObjectsByIdentifier(GetDescriptiveName());
    service->LoadObjects(found, 1);
    ObjectPtr chosen;
    for (const ObjectPtr& o : found)
        if (o && (GetPathId().empty() || STR_compare_i(o->GetClassId().c_str(), GetPathId().c_str()) == 0)) {
            chosen = o;
            break;
        }
    if (!chosen) return;
    SetClassificationObjectPtr(chosen);
    // The database object is loaded before MakeClassifiedItem below builds an item for it.
    if (const ZEV::UString* uid = chosen->GetClassifiedDatabaseId())
        if (auto* navigator = ZEV::Tooling::ReuseLibraryNavigatorService::GetInstance()) navigator->Preload({*uid});
    const ZEV::UString revision = MakeClassifiedItem();
    if (!(revision == GetItemRevisionId())) SetItemRevisionId(revision);
}

// Completes a single row; the result is null on each path, so callers learn nothing from it. The
// steps match those of OperationInBulk, and a change to one of them belongs in the other too.
MemberViewItem* MemberViewClassificationItem::Refresh() {
    ObjectPtr object = GetClassificationObjectPtr();
    Service* service = ClassificationService();
    if (!object || !service) return nullptr;
    if (!object->IsFullyLoaded()) {
        service->LoadObjects({object}, KRUNAV_get_unit_base(GetMemberViewApp()));
        if (!(GetDescriptiveName() == object->GetIdentifier())) SetDescriptiveName(object->GetIdentifier());
        if (GetPathId().empty()) SetPathId(object->GetClassId());
    }
    if (const ZEV::UString* uid = object->GetClassifiedDatabaseId()) PreloadClassified({*uid});
    if (ViewOption(this) == 7 && !Classified(this)) {
        MakeClassifiedItem();
        // Set even if no item could be made. IsDesiredItem reads the flag: before it is set a row
        // of unknown type passes the filter, afterwards it is judged by its type.
        SetHasRefreshed(true);
    }
    return nullptr;
}

// Does for a page of rows what Refresh does for one, but collects the objects and uids first, so
// the service and the preload are each called at most once and not once per row. This row itself
// supplies just the view.
void MemberViewClassificationItem::OperationInBulk(const std::vector<MemberViewItem*>& items) {
    Service* service = ClassificationService();
    if (!service) return;
    std::vector<MemberViewClassificationItem*> own;
    ZEV::Classification::ObjectList unloaded;
    std::vector<ZEV::UString> uids;
    for (MemberViewItem* item : items) {
        if (!item || !ZEV::OM::OM_valid_pointer(item) || !ZEV::OM::IsSubClass<MemberViewClassificationItem>(item))
            continue;
        auto* member = static_cast<MemberViewClassificationItem*>(item);
        own.push_back(member);
        if (ObjectPtr object = member->GetClassificationObjectPtr()) {
            if (!object->IsFullyLoaded()) unloaded.push_back(object);
            if (const ZEV::UString* uid = object->GetClassifiedDatabaseId()) uids.push_back(*uid);
        }
    }
    // Must come before the second loop, which copies the identifier and the class id from the
    // loaded objects to their rows.
    if (!unloaded.empty()) service->LoadObjects(unloaded, KRUNAV_get_unit_base(GetMemberViewApp()));
    if (!uids.empty()) PreloadClassified(uids);
    // The page is of one member view: its option is asked once.
    const int option = ViewOption(this);
    for (MemberViewClassificationItem* member : own) {
        ObjectPtr object = member->GetClassificationObjectPtr();
        if (!object) continue;
        if (!(member->GetDescriptiveName() == object->GetIdentifier())) member->SetDescriptiveName(object->GetIdentifier());
        if (member->GetPathId().empty()) member->SetPathId(object->GetClassId());
        // A row that already has its classified item keeps it, so running the pass again over the
        // same page does not rebuild items.
        if (option == 7 && !Classified(member)) {
            member->MakeClassifiedItem();
            member->SetHasRefreshed(true);
        }
    }
}

// ---- paste, removal, filters --------------------------------------------------------------

int MemberViewClassificationItem::OnPaste(MemberViewItem* pasted, MemberViewItem* target, int mode) {
    // The target's path id is the class to paste into; mode 1 moves the object there and the other
    // modes create a new one. The result is 0 on success, -1 when the paste is refused before the
    // service is asked to write, and otherwise the service's status code.
    if (!RTENV_ask_kvmanager_active() || !pasted || !target || !ZEV::OM::IsSubClass<MemberViewClassificationItem>(pasted))
        return -1;
    auto* source = static_cast<MemberViewClassificationItem*>(pasted);
    ObjectPtr object = source->GetClassificationObjectPtr();
    Service* service = ClassificationService();
    if (!object || !service) return -1;
    const ZEV::UString classId = target->GetPathId();
    auto cls = service->GetClass(classId);
    if (!cls) return -1;
    // Pasting into the object's own class is refused for both modes, but the message appears for
    // mode 0 alone; a move to where the object already is ends silently.
    if (object->GetClassId() == classId) {
        if (mode == 0) KRUNAV__show_host_message(941224, object->GetIdentifier().str());
        return -1;
    }
    std::map<int, ZEV::UString> values = source->GetClassAttributesValues();
    const int unitBase = cls->GetUnitBase();
    std::map<int, ZEV::UString> moved = object->GetAttributeValues();
    ZEV::Classification::PropertyList properties;
    // Only attributes that the target class defines are carried over. Example: with source values
    // for 10 and 20 and a target class defining 10 and 30, properties are made for 10 alone. The
    // values are converted for the target class's unit base.
    for (const auto& definition : service->GetClassAttributes(classId)) {
        if (!definition) continue;
        auto value = values.find(definition->GetId());
        if (value == values.end()) continue;
        if (mode == 1) moved[definition->GetId()] = value->second;
        ZEV::Classification::PropertyList made = ZEV::Tooling::KRUNAVClassificationUtils::GetICOPropertiesValues(
            definition, service, value->second, definition->GetFormatKind(unitBase), unitBase, definition->GetId(),
            object);
        properties.insert(properties.end(), made.begin(), made.end());
    }
    ZEV::Classification::Status status;
    if (mode == 1) {
        // The change of class travels as one more property in the same save, so the new class and
        // the new values are written together.
        properties.push_back(
            service->MakePropertyValue(ZEV::Classification::kMoveToClassAttribute, classId, ZEV::UString()));
        object->SetPropertyValues(properties);
        status = service->SaveObject(object);
    } else {
        // The new object keeps the identifier and the database id of the source, so both then
        // classify the same part.
        status = service->CreateObject(object->GetIdentifier(), classId, unitBase, object->GetClassifiedDatabaseId(),
                                       properties);
    }
    if (status.code == 0) {
        // The values held in memory are set after the service has accepted the save, so a failed
        // move does not reach this step.
        if (mode == 1) object->SetAttributeValues(moved);
        return 0;
    }
    // The status's own text when it has one, else 941222 naming the object.
    if (!status.text.empty()) KRUNAV__show_host_message(status.code, "", status.text.str());
    else KRUNAV__show_host_message(941222, object->GetIdentifier().str());
    return status.code;
}

void MemberViewClassificationItem::RemoveClassificationItems(std::vector<MemberViewItem*> items) {
    const std::string text = ZEV::System::L10N::Localize("ToolingUI_MemberViewClassificationItem", "DeleteICOMessage",
                                                         "Are you sure to delete the classification object?",
                                                         "Reuse Library->Delete ICO")
                                 .str();
    // Any answer other than -2 ends here, before anything has been touched.
    if (UCM_show_message("ClassificationDeleteItems", 1, "Confirm Delete", text.c_str()) != -2) return;
    Service* service = ClassificationService();
    if (!service) return;
    std::vector<MemberViewItem*> removed;
    ZEV::Classification::ObjectList objects;
    for (MemberViewItem* item : items) {
        if (!item || !ZEV::OM::OM_valid_pointer(item) || !ZEV::OM::IsSubClass<MemberViewClassificationItem>(item))
            continue;
        // The two lists are filled together, so they name the same rows: objects goes to the
        // service, removed to the index and the view. Rows without a usable object are in neither.
        if (ObjectPtr object = static_cast<MemberViewClassificationItem*>(item)->GetClassificationObjectPtr()) {
            objects.push_back(object);
            removed.push_back(item);
        }
    }
    if (objects.empty()) return;
    // View and navigator are looked up before the deletion, because this row may be among those
    // removed.
    MemberViewApp* view = GetMemberViewApp();
    if (!view || !ZEV::OM::OM_valid_pointer(view)) view = KRUNAV_get_member_view_app(nullptr);
    KRUNAVNavBase* navigator = NavigatorOfView(view);
    const ZEV::Classification::Status status = service->DeleteObjects(objects);
    if (status.code == 0) {
        // Every removed object leaves the index, not only this one.
        if (IndexSearchService* search = IndexSearchService::GetInstance())
            for (MemberViewItem* item : removed) search->DeleteIndexFromMemberViewItem(item);
        if (KRUNAVClassificationNode* node = SelectedClassificationNode(navigator)) node->UpdateNodeText(node->GetTree());
        // Comes last because the index calls above still need the items. This row may be gone once
        // it returns, so no member may be used after it.
        if (view) view->DeleteItems(removed);
        return;
    }
    // A failed call may still have deleted some of the objects. Example: 10 rows are listed, three
    // are to go and the service stops after two; 8 objects are left in the class, 10 is more than
    // 8, and the selected node is refreshed. With a single item there is no such partial result.
    if (items.size() > 1 && view) {
        MemberViewItem* parent = items.front() ? ItemOf(items.front()->GetParent()) : nullptr;
        const int left = parent ? static_cast<int>(service->GetObjectsOfClass(parent->GetPathId()).size()) : 0;
        int listed = 0;
        for (MemberViewItem* listedItem : view->GetItemsVectorRange())
            if (ZEV::OM::IsSubClass<MemberViewClassificationItem>(listedItem)) ++listed;
        if (listed > left)
            if (KRUNAVNode* node = navigator ? navigator->AskSelNode() : nullptr) node->RefreshNode(node->GetTree(), node->GetItem());
    }
    if (!status.text.empty()) KRUNAV__show_host_message(status.code, "", status.text.str());
}

// An empty filter accepts everything. The row's own type is used first and the classified item's
// when the row's is -1. Example: a row of type -1 whose classified item has type 4 passes the
// filter {4}. A filter containing 23 lets through whatever type was found.
bool MemberViewClassificationItem::IsDesiredItem(std::vector<int> filterTypes) {
    if (filterTypes.empty()) return true;
    int type = GetPartType();
    MemberViewItem* classified = Classified(this);
    if (type == -1 && classified) type = classified->GetPartType();
    // Under option 7 the type is not known until the first refresh. The row is let through so that
    // it stays on the page and can be refreshed at all.
    if (type == -1 && !classified && ViewOption(this) == 7 && !GetHasRefreshed()) return true;
    return std::find(filterTypes.begin(), filterTypes.end(), type) != filterTypes.end() ||
           std::find(filterTypes.begin(), filterTypes.end(), 23) != filterTypes.end();
}

bool MemberViewClassificationItem::ApplyFilter() {
    // The filter state of a symbol is the diagramming application's.
    ZEV::DiagrammingKRU::IApplication* diagramming = ZEV::DiagrammingKRU::GetCurrentApplication();
    if (!diagramming) return false;
    ObjectPtr object = GetClassificationObjectPtr();
    const std::string symbol = object ? diagramming->GetSymbolIdOfClassificationObject(object) : std::string();
    // An object without a symbol id is not filtered out.
    const bool out = !symbol.empty() && diagramming->IsSymbolFilteredOut(symbol);
    if (out != GetIsFilterOut()) SetIsFilterOut(out);
    return out;
}

// ---- menus and commands -------------------------------------------------------------------

void MemberViewClassificationItem::ShowHideOfCutCopyMenu(TL_menu_entry_s* menu, bool multiple) {
    // With hide set, both rows become unavailable and the object is not looked at. The last test
    // concerns a single row: its Copy is marked when there is no classified part behind it, while
    // for several rows this item cannot speak for the others.
    MemberViewApp* view = KRUNAV_get_member_view_app(nullptr);
    const bool hide = (view && view->IsClassificationSearchView()) || IsDeleteItemFromFavoriteAvailable() ||
                      GetMemberViewItemFlag() == 1 ||
                      ZEV::Tooling::KRUNAVClassificationUtils::IsMenuHiddenInCurrentApp(KRUNAV_CMD_COPY);
    if (hide) {
        SetState(menu, KRUNAV_CMD_CUT, TL_MENU_STATE_UNAVAILABLE);
        SetState(menu, KRUNAV_CMD_COPY, TL_MENU_STATE_UNAVAILABLE);
        return;
    }
    ObjectPtr object = GetClassificationObjectPtr();
    if (!multiple && (!object || !object->GetClassifiedDatabaseId())) SetState(menu, KRUNAV_CMD_COPY, TL_MENU_STATE_16);
}

TL_menu_entry_s* MemberViewClassificationItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t cell,
                                                              MemberView_point_t point) {
    if (smUIinState(MB_ask_main_menubar(), 457) || KRUNAV_is_dialog_active()) return nullptr;
    CreateClassifiedItemForIndex();
    const int option = ViewOption(this);
    MemberViewItem* classified = Classified(this);
    TL_menu_entry_s* inherited = nullptr;
    if (classified && option == 7) {
        inherited = classified->GetContextMenu(app, cell, point);
        // The inherited Cut and Copy are taken out because the rows added below carry the same ids
        // and act on this item. It has to happen before the merge, since SetState goes by id and
        // would hit both pairs.
        for (int id : {int{KRUNAV_CMD_CUT}, int{KRUNAV_CMD_COPY}, 56424}) SetState(inherited, id, TL_MENU_STATE_UNAVAILABLE);
    } else {
        inherited = MemberViewContainerItem::GetContextMenu(app, cell, point);
    }
    // The inherited Locate goes for the same reason: this class adds its own below and shows it in
    // search results.
    KRUNAV_delete_menu_item(inherited, KRUNAV_CMD_LOCATE, 1);
    // For this type the classified item's menu is returned as it is, with none of the rows below.
    if (classified && classified->GetPartType() == 13) return inherited;
    if (classified && (classified->GetPartType() == 6 || classified->GetPartType() == 9))
        SetState(inherited, 56400, TL_MENU_STATE_UNAVAILABLE);

    ObjectPtr object = GetClassificationObjectPtr();
    const TL_menu_entry_s rows[] = {
        Row(kInsert, "Insert", "comp_insert"),
        Row(kPlacePart, "Place Part", "comp_insert"),
        Row(kClassifyPart, "Classify Part", "classification_object"),
        Row(kEditClassified, "Edit Classified Part", "edit"),
        Row(kRemoveClassified, "Remove Classified Part", "delete"),
        TL_menu_entry_s{TL_MENU_SEPARATOR, 0, KRUNAV_CMD_SEPARATOR, nullptr, nullptr, nullptr, nullptr, nullptr},
        Row(KRUNAV_CMD_CUT, "##70Cut", "cut"),
        Row(KRUNAV_CMD_COPY, "Copy", "copy"),
        Row(KRUNAV_CMD_LOCATE, "Locate", "folder"),
        End(),
    };
    TL_menu_entry_s* own = NAV_create_translated_menu(rows);
    if (!own) return inherited;
    // Insert is offered here for a row whose classified item is not built. It is withdrawn when
    // that item exists, in application 80, or when the object has no part to insert.
    if (classified || APP_ask_current_app_id() == 80 || (object && !object->GetClassifiedDatabaseId()))
        SetState(own, kInsert, TL_MENU_STATE_UNAVAILABLE);
    // Place Part needs the four conditions together; a single one failing makes the row
    // unavailable.
    if (!(RTENV_is_vantrel_routing_enabled() && APP_ask_current_app_id() == 82 && KRU_is_work_part_subset() &&
          InRoutingPartRoot(this)))
        SetState(own, kPlacePart, TL_MENU_STATE_UNAVAILABLE);
    MemberViewApp* view = app && ZEV::OM::OM_valid_pointer(app) ? app : GetMemberViewApp();
    if (!view || !view->IsSearchResultView()) SetState(own, KRUNAV_CMD_LOCATE, TL_MENU_STATE_UNAVAILABLE);
    ShowHideOfCutCopyMenu(own, false);
    // The rows are merged into the inherited menu and the temporary menu is freed right after, so
    // the caller receives and frees one menu.
    TL_menu_entry_s* menu = KRUNAV_insert_menu_items(inherited, own, -1);
    KRUNAV_free_menu(own);
    return menu;
}

TL_menu_entry_s* MemberViewClassificationItem::GetMultiObjectContextMenu() {
    if (KRUNAV_is_dialog_active()) return nullptr;
    // Holds just the commands that make sense for several rows at once. Removal comes back through
    // OnMultiMenuCommand, which hands over the whole selection and so asks for confirmation once.
    const TL_menu_entry_s rows[] = {
        Row(KRUNAV_CMD_CUT, "##70Cut", "cut"),
        Row(KRUNAV_CMD_COPY, "Copy", "copy"),
        Row(kRemoveClassified, "Remove Classified Part", "delete"),
        End(),
    };
    TL_menu_entry_s* menu = NAV_create_translated_menu(rows);
    ShowHideOfCutCopyMenu(menu, true);
    return menu;
}

void MemberViewClassificationItem::OnMultiMenuCommand(int id, std::vector<MemberViewItem*> items) {
    if (id == kRemoveClassified) {
        RemoveClassificationItems(items);
        return;
    }
    MemberViewItem::OnMultiMenuCommand(id, std::move(items));
}

void MemberViewClassificationItem::OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) {
    // A view that has been deleted is treated like none, and the row's own view takes its place.
    // The handlers below may therefore still get null, and those that update the row test for it.
    if (app && !ZEV::OM::OM_valid_pointer(app)) app = nullptr;
    if (!app) app = GetMemberViewApp();
    CreateClassifiedItemForIndex();
    // A command is first offered to the classified item or to the container and then to the switch
    // below, which adds this class's part. The container does not see Cut, Copy and Locate, as the
    // switch carries them out for this item.
    if (MemberViewItem* classified = ViewOption(this) == 7 ? Classified(this) : nullptr)
        classified->OnMenuCommand(app, cell, id, data);
    else if (id != KRUNAV_CMD_CUT && id != KRUNAV_CMD_COPY && id != KRUNAV_CMD_LOCATE)
        MemberViewContainerItem::OnMenuCommand(app, cell, id, data);
    switch (id) {
        case KRUNAV_CMD_LOCATE: KRUNAV_locate_selected_item(app, this); break;
        case kClassifyPart: ClassifyPart(app); break;
        case KRUNAV_CMD_CUT: KRUNAV_cut_copy_item(this, 1); break;
        case KRUNAV_CMD_COPY: KRUNAV_cut_copy_item(this, 0); break;
        case kEditClassified: EditClassifiedPart(app); break;
        case kRemoveClassified: RemoveClassificationItems({this}); break;
        case kUpdate:
            // The classified item has already run the command above; what is left is to bring this
            // row in line with it.
            if (ViewOption(this) == 7 && Classified(this) && app) UpdateItem(app);
            break;
        case kInsert: Insert(cell); break;
        case kPlacePart: PlacePart(); break;
        case kFamilyMember: MakeFamilyMember(app); break;
        default: break;
    }
}

// Inserts by playing a drag through: OnDragStart fills the same data as for a real drag, building
// the classified item if needed, and the drop puts it at the origin of the work part. The outputs
// start as zero and null, so a drag that yields nothing leads to no drop.
void MemberViewClassificationItem::Insert(MemberView_cell_t cell) {
    int count = 0;
    char** formats = nullptr;
    int* sizes = nullptr;
    void** data = nullptr;
    OnDragStart(cell, &count, &formats, &sizes, &data);
    if (count > 0 && data && data[0]) {
        const double origin[3] = {0, 0, 0};
        KRUNAV_table_view_drop_entry(static_cast<KRUNAV_drag_data_s*>(data[0]), NULL_TAG, origin,
                                     CONTEXT_ask_work_part());
    }
    // Runs whether or not there was a drop, because the drag output is this method's to free.
    KRUNAV__free_drag_output(count, formats, sizes, data);
}

// Unlike Insert, this takes the drag record straight from the classified item, and only under
// option 7. The record is zeroed first, so its fields have defined values whatever gets filled in.
void MemberViewClassificationItem::PlacePart() {
    KRUNAV_drag_data_s record{};
    KRUNAV_get_drag_data(ViewOption(this) == 7 ? Classified(this) : nullptr, &record);
    const double origin[3] = {0, 0, 0};
    KRUPAL_pal_item_drop_entry(&record, NULL_TAG, origin, CONTEXT_ask_work_part());
}

// Loads the family part of the object's class, looks up the member whose name is the object's
// identifier, has that member's part made and saved, and then updates the row. It ends quietly
// when the object, the class's parts, the family part or the member is missing.
void MemberViewClassificationItem::MakeFamilyMember(MemberViewApp* app) {
    ObjectPtr object = GetClassificationObjectPtr();
    if (!object) return;
    try {
        const std::vector<ZEV::Classification::PartIdentifier> parts = KRU_ask_parts_of_class(object->GetClassId());
        if (parts.empty()) return;
        const ZEV::Classification::PartIdentifier& first = parts.front();
        // A part given by file is loaded by that path; otherwise the name is encoded from item id
        // and revision and converted to the form that PART_load is given.
        const std::string spec =
            !first.partFile.empty()
                ? first.partFile
                : KRU_DX_convert_name_to_cli_(KRU_DX_encode_part_filename(first.itemId.c_str(), first.revision.c_str()));
        PART_load_status_s status;
        const tag_t family = PART_load(spec.c_str(), 0, &status);
        PART_process_load_status(&status);
        // The status is freed before the test of the tag, so the early return does not leak it.
        PART_free_load_status(&status);
        if (family == NULL_TAG) return;
        // The member of the identifier's whole name: "A1" is not the member of "A10".
        const std::vector<std::string> names = FAM_ask_first_family_member_names(family);
        const std::string identifier = object->GetIdentifier().str();
        int index = -1;
        // The position in the name list is the index passed on to make the member. The loop stops
        // at the first match, so of two names differing only in case the earlier one counts.
        for (std::size_t i = 0; i < names.size() && index < 0; ++i)
            if (STR_compare_i(names[i].c_str(), identifier.c_str()) == 0) index = static_cast<int>(i);
        if (index < 0) return;
        tag_t member = NULL_TAG;
        try {
            UPDATE_do_update();
            // The part list's update setting is remembered, switched off while the member is made,
            // and put back on both ways out: in the catch block before rethrowing, and after the
            // normal return. A new exit from this stretch has to restore it too.
            const bool listUpdate = UI_PART_ask_part_list_update();
            UI_PART_set_part_list_update(false);
            int code = 0;
            try {
                code = PART_establish_family_instance(family, index, &member);
            } catch (...) {
                UI_PART_set_part_list_update(listUpdate);
                throw;
            }
            UI_PART_set_part_list_update(listUpdate);
            if (code != 0) {
                UI_PART_fam_report_establish_error(code);
                return;
            }
        } catch (const std::exception& e) {
            ZEV::Error::Severe(e, "ToolingUI_MemberViewClassificationItem", 2212).Report();
            return;
        }
        PART_save_failures_s failures;
        // Failures are shown to the user but do not end the method; the lookup below decides
        // whether the row is updated.
        if (PART_save(member, &failures, 50) != 0) PART_process_save_failures(&failures);
        PART_free_save_failures(&failures);
        std::string uid;
        const kvhost::assembly::LoadedPart* saved = kvhost::assembly::Find(member);
        // The row is updated only if the member is loaded, its file is known to the database and
        // there is a view to update.
        if (saved && KRU_find_database_id_of_part(saved->file, &uid) && app) UpdateItem(app);
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, "ToolingUI_MemberViewClassificationItem", 2175).Report();
    }
}

void MemberViewClassificationItem::ClassifyPart(MemberViewApp* app) {
    // The row's path id is set to the object's class before the command starts, as the command
    // receives this row in its record.
    if (ObjectPtr object = GetClassificationObjectPtr()) SetPathId(object->GetClassId());
    unsigned char block[64] = {};
    block[4] = 1;
    block[16] = 1;
    const int application = 100000;
    // The int is copied bytewise because a byte array promises neither the alignment nor the type
    // that a direct int store would need.
    std::memcpy(block + 20, &application, sizeof application);
    block[42] = 1;
    struct {
        unsigned char* block;
        Object* object;
        unsigned char flag;
    } record{block, this, 1};
    // The begin and end calls are a pair around the command, so no return may be placed between
    // them. The record and the block are locals whose addresses the command receives, so they must
    // stay in scope for the call.
    kvUIbeginSpecial();
    const int result = UIFW_create_command("ZEV::ToolingUI::UICompClassifyPart", nullptr, &record);
    kvUIendSpecial();
    // After -3 nothing is refreshed. Other results refresh the selected node, and -2 also adds
    // that node's item to the search index and resets the undo marks.
    if (result == -3) return;
    KRUNAVNavBase* navigator = NavigatorOfView(app);
    KRUNAVNode* node = navigator ? navigator->AskSelNode() : nullptr;
    if (!node) return;
    node->RefreshNode(node->GetTree(), node->GetItem());
    if (result == -2) {
        if (MemberViewItem* object = ItemOf(node->AskObject()))
            if (IndexSearchService* search = IndexSearchService::GetInstance()) search->AddNewIndex(object, true);
        UNDO_KV_reset_mark_list("Classify Part");
    }
}

// Follows the same pattern as ClassifyPart, but afterwards the row itself is updated and indexed
// again, and the tree is left alone.
void MemberViewClassificationItem::EditClassifiedPart(MemberViewApp* app) {
    if (ObjectPtr object = GetClassificationObjectPtr()) SetPathId(object->GetClassId());
    struct {
        unsigned char zero[8];
        Object* object;
        unsigned char flag;
    } record{{}, this, 1};
    kvUIbeginSpecial();
    const int result = UIFW_create_command("ZEV::ToolingUI::UICompEditClassificationObject", nullptr, &record);
    kvUIendSpecial();
    if (result == -3) return;
    if (app) UpdateItem(app);
    if (IndexSearchService* search = IndexSearchService::GetInstance()) search->AddNewIndex(this, false);
}

// ---- the class folder ---------------------------------------------------------------------

const char* MemberViewFolderClassificationItem::GetPaletteTitle() { return "Classification Class"; }

char* MemberViewFolderClassificationItem::GetPaletteImage(int size) {
    // Size 9 gets the plain folder symbol even if the class has an image file of its own.
    if (size == 9) return SM_string_copy("folder");
    if (GetImageFile() && *GetImageFile()) return SM_string_copy(GetImageFile());
    return MemberViewFolderItem::GetPaletteImage(size);
}

char* MemberViewFolderClassificationItem::AskItemText(ZEV::NAV_column* column) {
    const int kind = column ? column->ask_type() : 0;
    if (kind == 0) {
        std::string text = GetDescriptiveName().str();
        // Example: class "ICM01" named "Bolts" reads "{ICM01} Bolts" with the setting on and
        // "Bolts" without it.
        if (KRU_ask_bool_default("KRU_Classification_Show_Class_Id", false))
            text = "{" + GetPathId().str() + "} " + text;
        return SM_string_copy(text.c_str());
    }
    if (kind == 1) return SM_string_copy("Classification Class");
    return nullptr;
}

ZEV::UString MemberViewFolderClassificationItem::GetIconName() {
    // An icon file set for the class wins over the symbol chosen by type. Type 2 is the one whose
    // folders list objects and accept a paste elsewhere in this file.
    if (GetIconFile() && *GetIconFile()) return ZEV::UString(GetIconFile());
    switch (GetClassificationType()) {
        case 0: return "general_library_node";
        case 1: return "abstract_classification_class";
        case 2: return "storage_classification_class";
        default: return "folder";
    }
}

void MemberViewFolderClassificationItem::OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) {
    MemberViewFolderItem::OnDefaultAction(app, cell);
}

void MemberViewFolderClassificationItem::OnSelected(MemberViewApp* app, MemberView_cell_t cell, bool selected) {
    MemberViewFolderItem::OnSelected(app, cell, selected);
}

TL_menu_entry_s* MemberViewFolderClassificationItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t cell,
                                                                    MemberView_point_t point) {
    TL_menu_entry_s* menu = MemberViewFolderItem::GetContextMenu(app, cell, point);
    if (!menu) return nullptr;
    // The state that the base class gave to Paste is cleared first, because the tests below decide
    // it afresh; bits left from the base could otherwise stay set on a folder that accepts the
    // paste.
    for (int i = 0; i < TL_MENU_MAX_ROWS && menu[i].kind != TL_MENU_END; ++i)
        if (menu[i].id == KRUNAV_CMD_PASTE) menu[i].state &= ~(TL_MENU_STATE_16 | TL_MENU_STATE_128);
    if (GetClassificationType() != 2 ||
        ZEV::Tooling::KRUNAVClassificationUtils::IsMenuHiddenInCurrentApp(KRUNAV_CMD_PASTE)) {
        SetState(menu, KRUNAV_CMD_PASTE, TL_MENU_STATE_UNAVAILABLE);
        return menu;
    }
    KRUNAVNavBase* navigator = NavigatorOfView(app && ZEV::OM::OM_valid_pointer(app) ? app : GetMemberViewApp());
    // Only the first item on the navigator's cut list is examined. Paste is marked when the list
    // is empty, the item is gone, or it is not a classification row.
    Object* first = navigator && navigator->GetNumCutItems() > 0 ? navigator->GetNthCutItems(0) : nullptr;
    if (!first || !ZEV::OM::OM_valid_pointer(first) || !ZEV::OM::IsSubClass<MemberViewClassificationItem>(first))
        SetState(menu, KRUNAV_CMD_PASTE, TL_MENU_STATE_16);
    return menu;
}

void MemberViewFolderClassificationItem::OnMenuCommand(MemberViewApp* app, MemberView_cell_t, int id, void*) {
    if (app && !ZEV::OM::OM_valid_pointer(app)) app = nullptr;
    if (!app) app = GetMemberViewApp();
    KRUNAVNavBase* navigator = NavigatorOfView(app);
    if (id == KRUNAV_CMD_OPEN) {
        // Opening a class means expanding the tree down to it. The message appears when there is
        // no navigator or the class cannot be reached in the tree.
        if (!navigator || !navigator->ExpandClassificationTree(this)) {
            const char* lines[] = {"The selected class is not exposed in Reuse Library"};
            UI_information_dialog("Message", 1, lines);
        }
    } else if (id == KRUNAV_CMD_PASTE) {
        // The paste is run by the selected tree node with this folder as an argument, so nothing
        // happens unless a classification node is selected.
        if (KRUNAVClassificationNode* node = SelectedClassificationNode(navigator))
            node->OnICOPaste(this, node->GetTree(), node->GetItem());
    }
}

bool MemberViewFolderClassificationItem::ApplyFilter() {
    ZEV::DiagrammingKRU::IApplication* diagramming = ZEV::DiagrammingKRU::GetCurrentApplication();
    if (!diagramming) return false;
    bool out = false, highlighted = false;
    int count = 0;
    diagramming->GetClassFilterState(GetPathId().str(), &out, &count, &highlighted);
    const bool group = GetClassificationType() == 0;
    if (group) out = false;   // a group is never filtered out
    KRUNAVNavBase* navigator = NavigatorOfView(GetMemberViewApp());
    TL_tree_list* tree = navigator ? navigator->AskTree() : nullptr;
    // The color and the count belong to the tree's row, so both are skipped when no row shows this
    // folder. The filter flag below is still brought up to date.
    if (KRUNAVNode* node = NodeShowing(tree, this)) {
        TL_set_item_color(tree, node->AskItem(), highlighted ? "#0000FF" : "#000000");
        if (!group && !out && count > 0) {
            const std::string label = KRUNAV__label_with_filter_count(GetDescriptiveName().str(), count);
            // Example: with a count of 3 the label "Valves [3]" comes out the same, so the name is
            // not set and the node not updated again.
            if (label != GetDescriptiveName().str()) {
                SetDescriptiveName(ZEV::UString(label));
                node->UpdateNode(tree);
            }
        }
    }
    if (out != GetIsFilterOut()) SetIsFilterOut(out);
    return out;
}

// Replaces an old count or adds a first one. Example: "Valves [3]" with 5 has its '[' at index 7,
// the name "Valves " loses its blank, and the result is "Valves [5]". "Valves" with 5 has no '[',
// so substr keeps the whole label and the result is the same.
std::string KRUNAV__label_with_filter_count(const std::string& label, int count) {
    const std::size_t open = label.find('[');
    // A label that starts with its '[' has no name before the count: it stays.
    if (open == 0) return label;
    std::string name = label.substr(0, open);
    // back() needs a name that is not empty. A '[' at index 0 has returned above, and an empty
    // label has no '[', so the first condition stops it here.
    if (open != std::string::npos && name.back() == ' ') name.pop_back();
    return name + " [" + std::to_string(count) + "]";
}

}  // namespace ZEV::ToolingUI

namespace ZEV::ToolingUI {

// Rebuilds the rows of one class folder. The rows made by the previous call for that folder are
// deleted first, so repeated calls do not pile up duplicates. Folders of a type other than 2 are
// left as they are.
void KRUNAV__add_classification_objects(MemberViewApp* view, MemberViewItem* parent) {
    if (!view || !parent || !ZEV::OM::IsSubClass<MemberViewFolderClassificationItem>(parent)) return;
    auto* folder = static_cast<MemberViewFolderClassificationItem*>(parent);
    if (folder->GetClassificationType() != 2) return;
    Service* service = ClassificationService();
    if (!service) return;
    // Remembers by folder tag which rows the last call made. Tags are kept and not pointers,
    // because a row may have been deleted in between and a pointer to it could not be checked by
    // looking it up.
    static auto* listed = new std::map<tag_t, std::vector<tag_t>>;
    KRUNAVNavBase* navigator = NavigatorOfView(view);
    std::set<Object*> cut;
    if (navigator)
        for (Object* o : navigator->GetCutItemsRange()) cut.insert(o);
    for (tag_t tag : (*listed)[folder->Tag()]) {
        Object* old = ZEV::OM::TAG_ask_pointer_of_tag(tag);
        if (old && ZEV::OM::IsSubClass<MemberViewClassificationItem>(old) && !cut.count(old)) ZEV::OM::OM_delete_object(old);
    }
    // The list is emptied after the old rows are gone and then filled with the new tags, so it
    // describes the rows made by the latest call.
    std::vector<tag_t>& made = (*listed)[folder->Tag()];
    made.clear();
    for (const ObjectPtr& object : service->GetObjectsOfClass(folder->GetPathId())) {
        MemberViewItem* item = view->CreateMemberViewItem(NULL_TAG, KRUNAV_ROOT_NODE_CLASSIFICATION);
        // The view may return an item of another class or none. Such an item is deleted here, as
        // nothing else in this function would own it.
        if (!ZEV::OM::IsSubClass<MemberViewClassificationItem>(item)) {
            if (item) ZEV::OM::OM_delete_object(item);
            continue;
        }
        auto* member = static_cast<MemberViewClassificationItem*>(item);
        member->SetDescriptiveName(object->GetIdentifier());
        member->SetClassificationObjectPtr(object);
        member->SetParent(folder);
        view->AddToItemsMap(member);
        made.push_back(member->Tag());
    }
}

void KRUNAV__drop_hidden_classification_items(MemberViewApp* view, std::vector<MemberViewItem*>& page) {
    if (!view) return;
    const bool hidePure = KRU_ask_bool_default("KRU_Classification_Hide_Pure_Classification_Object", false);
    const std::string filterClass = view->GetFilterClassId().str();
    const int displayed = view->GetDisplayedUnitBase();
    // Says whether a row is to be left out. Rows with flag 1 and rows without a usable object are
    // kept, because the tests below need the object's class, unit system and database id.
    auto hidden = [&](MemberViewItem* item) {
        if (!item || !ZEV::OM::IsSubClass<MemberViewClassificationItem>(item) || item->GetMemberViewItemFlag() == 1)
            return false;
        ObjectPtr object = static_cast<MemberViewClassificationItem*>(item)->GetClassificationObjectPtr();
        if (!object) return false;
        if (hidePure && !object->GetClassifiedDatabaseId()) return true;
        if (!filterClass.empty() && STR_compare_i(filterClass.c_str(), object->GetClassId().c_str()) != 0) return true;
        Object* parent = item->GetParent();
        // The unit test applies to a folder with unit base 0 and a displayed base other than 0.
        // Example: with 1 displayed, an object of unit system 2 is hidden and one of 1 stays; with
        // 0 displayed, neither is hidden by this test.
        if (parent && ZEV::OM::IsSubClass<MemberViewFolderClassificationItem>(parent) &&
            static_cast<MemberViewFolderClassificationItem*>(parent)->GetUnitBase() == 0 && displayed != 0 &&
            displayed != object->GetUnitSystem())
            return true;
        return false;
    };
    // The rows are taken off the page but not deleted, so they can show up again when the filter
    // or the setting changes. The order of the remaining rows is kept.
    page.erase(std::remove_if(page.begin(), page.end(), hidden), page.end());
}

}  // namespace ZEV::ToolingUI
