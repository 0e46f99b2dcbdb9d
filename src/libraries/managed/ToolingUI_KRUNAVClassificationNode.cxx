/*
 * Draws the class tree of the reuse library and runs its menu: labels with object counts, icons,
 * unit choice, classifying, pasting members and filtering. A tree row leads to its node, the node
 * to its folder item, and the folder's path id to the class held by the classification service.
 * Menu commands pass through ExecuteCommand, where a handler registered for the current
 * application runs before the built-in case. Counts live as text in the folder labels, so a
 * refresh or a filter rewrites the "[n]" part here and on the parent rows. The member view
 * application carries the shared state, namely the displayed unit base and the three filter flags,
 * which the filter functions set and RefreshNode clears.
 */
#include "libraries/managed/ToolingUI_KRUNAVClassificationNode.hxx"

#include "libraries/managed/ToolingUI_KRUNAVClassificationRootNode.hxx"
#include "libraries/managed/ToolingUI_KRUNAVClassificationRules.hxx"
#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderClassificationItem.hxx"
#include "libraries/managed/Tooling_KRUNAVClassificationUtils.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_types.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/l10n.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/working.hxx>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace ZEV::ToolingUI {

namespace {

using ZEV::OM::Object;
using Service = ZEV::DataManagement::Services::IClassificationService;

// These ids tie the menu rows to the cases in ExecuteCommand, so a row and its case must change
// together.
constexpr int kClassifyPart = 56336;
constexpr int kClassifyPartFamily = 56337;
constexpr int kUnit = 56426;
constexpr int kMetric = 56427;
constexpr int kInch = 56428;
constexpr int kBoth = 56429;
constexpr int kPaste = 56362;
constexpr int kRefresh = 56327;
constexpr const char* kUnitContext = "Reuse Library->Class->Menu";
constexpr const char* kSource = "ToolingUI_KRUNAVClassificationNode";

// Asked for anew at each use; callers test the result, since they go on without a service.
Service* ClassificationService() { return ZEV::DataManagement::Services::ServiceFactory::GetClassificationService(); }

// Null, a pointer that is no longer valid and an object of another type all come back as null, so
// callers need one test before using the folder.
MemberViewFolderClassificationItem* FolderOf(Object* object) {
    return object && ZEV::OM::OM_valid_pointer(object) && ZEV::OM::IsSubClass<MemberViewFolderClassificationItem>(object)
               ? static_cast<MemberViewFolderClassificationItem*>(object)
               : nullptr;
}

KRUNAVNavBase* NavigatorOf(TL_tree_list* tree) {
    ZEV::KVTL_tree_list_application* app = tree ? TL_ask_application(tree) : nullptr;
    return ZEV::OM::IsSubClass<KRUNAVNavBase>(app) ? static_cast<KRUNAVNavBase*>(app) : nullptr;
}

// The cast depends on the type test before it, because a tree can hold nodes of other kinds.
// Callers must expect null.
KRUNAVNode* NodeAt(TL_tree_list* tree, TL_item_s* item) {
    ZEV::KVTL_node* node = tree && item ? TL_ask_node_of_item(tree, item) : nullptr;
    return ZEV::OM::IsSubClass<KRUNAVNode>(node) ? static_cast<KRUNAVNode*>(node) : nullptr;
}

// A class that is not a group and has a path id: its label carries a count.
bool IsCountedClass(MemberViewFolderClassificationItem* folder) {
    return folder && !folder->GetPathId().empty() && folder->GetClassificationType() != 0;
}

void SetRowState(TL_menu_entry_s* menu, int id, int bits) { KRUNAV__set_menu_item_state(menu, id, bits); }

// Only the presence of the variable counts; its value is not read.
bool ClassifyPartFamilyOffered() {
    return kvhost::settings::GetEnv("KVII_CLASSIFICATION_ADMIN").has_value();
}

bool DebugMenus() { return RDEBUG__enabled() && RDEBUG_ask_flag("KRU_debug") == 1; }

// The label's count, between its first '[' and its first ']'.
bool BracketText(const std::string& label, std::string* text) {
    // "Bolts [12]" gives "12". Without a closing bracket the rest of the label is taken, and
    // without an opening one the output text is left untouched.
    const auto open = label.find('[');
    if (open == std::string::npos) return false;
    const auto close = label.find(']', open);
    *text = label.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    return true;
}

// Relabels the folder from its class; true when the label was set.
bool RelabelFromClass(MemberViewFolderClassificationItem* folder,
                      const std::shared_ptr<ZEV::Classification::ClassificationClass>& cls) {
    // A class named "Bolts" with 12 objects becomes "Bolts [12]"; a class of type 0 is a group and
    // gets its bare name. The later count functions look for exactly this bracket form, so it must
    // stay in step with BracketText and ReduceCount.
    if (!folder || !cls) return false;
    std::string name = cls->GetName().str();
    if (cls->GetClassType() != 0) name += " [" + std::to_string(cls->GetNumberOfObjects()) + "]";
    if (name.empty()) return false;
    folder->SetDescriptiveName(ZEV::UString(name));
    folder->SetInstanceCount(cls->GetNumberOfObjects());
    return true;
}

// Reduces the count of the node's label by the amount; the amount used, 0 when none.
int ReduceCount(KRUNAVNode* node, TL_tree_list* tree, int amount) {
    // With amount 5, "Bolts [12]" becomes "Bolts [7]", and any text after the closing bracket is
    // kept. If the label's number is smaller than the amount, the label stays as it is but the
    // amount is still returned.
    MemberViewFolderClassificationItem* folder = node ? FolderOf(node->AskObject()) : nullptr;
    if (!IsCountedClass(folder)) return 0;
    const std::string label = folder->GetDescriptiveName().str();
    const auto open = label.find('[');
    if (open == std::string::npos) return 0;
    const auto close = label.find(']', open);
    const int number = std::atoi(label.c_str() + open + 1);
    if (amount == 0 || number < amount) return amount;
    const int left = number - amount;
    if (left != number) {
        const std::string relabelled = label.substr(0, open + 1) + std::to_string(left) +
                                       (close == std::string::npos ? std::string() : label.substr(close));
        folder->SetDescriptiveName(ZEV::UString(relabelled));
        node->UpdateNode(tree);
    }
    return amount;
}

// The local struct ends the special mode in its destructor, so begin and end stay paired even if
// the command throws.
void Launch(const char* className, void* record) {
    kvUIbeginSpecial();
    struct End {
        ~End() { kvUIendSpecial(); }
    } end;
    (void)end;
    UIFW_create_command(className, nullptr, record);
}

}  // namespace

// ---- the rows other applications register -------------------------------------------------

TL_menu_entry_s* KRUNAV__classification_extend_menu(TL_menu_entry_s* menu, KRUNAVNode* node) {
    // Callers must go on with the returned pointer and drop the one they passed in. With the flag
    // set, the registered rows are inserted into the given menu and then freed; without it, the
    // given menu is freed and the registered rows take its place. If nothing is registered for the
    // current application, the menu comes back unchanged.
    const KRUNAV_classification_node_menu_info_s* info = KRUNAV_ask_classification_node_menu(APP_ask_current_app_name());
    if (!info || !info->menuBuilder) return menu;
    TL_menu_entry_s* rows = info->menuBuilder(node ? node->AskObject() : nullptr, nullptr);
    if (info->flag) {
        menu = KRUNAV_insert_menu_items(menu, rows, -1);
        KRUNAV_free_menu(rows);
        return menu;
    }
    KRUNAV_free_menu(menu);
    return rows;
}

// The handler returns nothing that is looked at here, so callers carry on with their own handling
// of the same id.
void KRUNAV__classification_registered_command(int id, KRUNAVNode* node) {
    const KRUNAV_classification_node_menu_info_s* info = KRUNAV_ask_classification_node_menu(APP_ask_current_app_name());
    if (info && info->commandHandler) info->commandHandler(id, node ? node->AskObject() : nullptr, nullptr);
}

// ---- texts and icons ----------------------------------------------------------------------

char* KRUNAVClassificationNode::AskNameLabel() {
    // With the default switched on, path id "A12" and name "Bolts [4]" give "{A12} Bolts [4]". The
    // text is copied because the local string ends with this block, while the label is handed to
    // the caller.
    MemberViewFolderClassificationItem* folder = FolderOf(AskObject());
    if (folder && KRU_ask_bool_default("KRU_Classification_Show_Class_Id", false)) {
        const std::string label = "{" + folder->GetPathId().str() + "} " + folder->GetDescriptiveName().str();
        return SM_string_copy(label.c_str());
    }
    return KRUNAVNode::AskNameLabel();
}

// An icon file set on the folder wins over the icon for its type. Type 3 returns early and keeps
// whatever icon the row has; unknown types look like abstract classes.
void KRUNAVClassificationNode::UpdateIcon() {
    MemberViewFolderClassificationItem* folder = FolderOf(AskObject());
    TL_tree_list* tree = GetTree();
    TL_item_s* item = GetItem();
    if (!folder || !tree || !item) return;
    const std::string own = folder->GetIconFile() ? folder->GetIconFile() : "";
    if (!own.empty()) {
        TL_set_item_icons(tree, item, own.c_str(), own.c_str());
        return;
    }
    const char* icon = nullptr;
    switch (folder->GetClassificationType()) {
        case 0: icon = "classification_group"; break;
        case 1: icon = "classification_abstract_class"; break;
        case 2: icon = "classification_storage_class"; break;
        case 3: return;
        default: icon = "classification_abstract_class"; break;
    }
    TL_set_item_icons(tree, item, icon, icon);
}

void KRUNAVClassificationNode::AskColumnIcon(KRUNAVNavBase*, char***) {
    // The check mark of column 3 comes from a diagramming application using the class;
    // this host has none.
}

// Only storage classes, type 2, can be dragged, and only from a real cell: in a tree of three
// columns, columns 0 to 2 pass.
int KRUNAVClassificationNode::IsDragAllowed(TL_tree_list* tree, TL_cell_t cell) {
    MemberViewFolderClassificationItem* folder = FolderOf(AskObject());
    if (!folder || folder->GetClassificationType() != 2) return 0;
    return tree && cell.item && TL_is_valid_item(tree, cell.item) && cell.column >= 0 &&
                   cell.column < TL_ask_column_count(tree)
               ? 1
               : 0;
}

// The selected flag is handed on as it is, so the folder's image also hears of a row being
// deselected.
void KRUNAVClassificationNode::OnSelected(TL_tree_list* tree, TL_cell_t cell, bool selected) {
    KRUNAVNode::OnSelected(tree, cell, selected);
    MemberViewFolderClassificationItem* folder = FolderOf(AskObject());
    if (!folder) return;
    if (MemberViewApp* view = KRUNAV_get_member_view_app(nullptr)) folder->ShowItemImage(view, MemberView_cell_t{}, selected);
}

void KRUNAVClassificationNode::FreeMenu(TL_menu_entry_s* menu) {
    // The rows were built for this menu alone: they go with it.
    KRUNAV_free_menu_contents(menu);
}

// ---- menu and commands --------------------------------------------------------------------

TL_menu_entry_s* KRUNAVClassificationNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t) {
    // No menu comes up while a dialog is active, so none of its commands can start in the middle
    // of one.
    if (KRUNAV_is_dialog_active()) return nullptr;
    // A click on an unselected row selects it first, so the selection agrees with the row the menu
    // is built for.
    if (tree && cell.item && !TL_ask_item_state(tree, cell.item, TL_state_selected)) TL_select_item(tree, cell.item, true);
    // The texts are kept in named strings because the rows below hold only their character
    // pointers. They must outlive the call that creates the menu from those rows; temporaries
    // would leave the pointers dangling.
    const std::string unit = ZEV::System::L10N::Localize(kSource, "ClassNodeUnitBase", "Unit", kUnitContext).str();
    const std::string metric = ZEV::System::L10N::Localize(kSource, "ClassNodeMetricUnit", "Metric", kUnitContext).str();
    const std::string inch = ZEV::System::L10N::Localize(kSource, "ClassNodeInchUnit", "Inch", kUnitContext).str();
    const std::string both = ZEV::System::L10N::Localize(kSource, "ClassNodeBothUnit", "Both", kUnitContext).str();
    TL_menu_entry_s units[] = {
        {TL_MENU_ITEM, 0, kMetric, nullptr, metric.c_str(), nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, kInch, nullptr, inch.c_str(), nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, kBoth, nullptr, both.c_str(), nullptr, nullptr, nullptr},
        {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    // All rows are built every time, and those that do not fit the clicked class are marked
    // unavailable afterwards. The unit rows hang below the Unit row through its last field.
    TL_menu_entry_s rows[] = {
        {TL_MENU_ITEM, 0, kRefresh, nullptr, "Refresh", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, TL_MENU_STATE_128, kClassifyPart, nullptr, "Classify Part", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, kClassifyPartFamily, nullptr, "Classify Part Family", nullptr, nullptr, nullptr},
        {TL_MENU_CASCADE, 0, kUnit, nullptr, unit.c_str(), nullptr, nullptr, units},
        {TL_MENU_ITEM, 0, kPaste, nullptr, "Paste", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, 101, nullptr, "Apply Filter", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, 102, nullptr, "Apply Filter (Not Hide)", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, 103, nullptr, "Apply Filter (P&ID)", nullptr, nullptr, nullptr},
        {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    TL_menu_entry_s* menu = NAV_create_translated_menu(rows);
    if (!menu) return nullptr;

    // The clicked row decides; this node's own object is used only when no node is found there.
    KRUNAVNode* clicked = NodeAt(tree, cell.item);
    MemberViewFolderClassificationItem* folder = FolderOf(clicked ? clicked->AskObject() : AskObject());
    const bool storage = folder && folder->GetClassificationType() == 2;
    // The value -1 stands for not known. If the service or the class is missing it stays so, and
    // the Unit row is marked unavailable below.
    int classUnitBase = -1;
    if (storage)
        if (Service* service = ClassificationService())
            if (auto cls = service->GetClass(folder->GetPathId())) {
                classUnitBase = cls->GetUnitBase();
                folder->SetUnitBase(classUnitBase);
            }
    // All three toggles go off before one goes on, so exactly one is marked. Unit base 1 marks
    // Metric, 2 marks Inch and any other value marks Both, matching the values ExecuteCommand
    // stores.
    if (MemberViewApp* view = KRUNAV_get_member_view_app(nullptr)) {
        for (int id : {kMetric, kInch, kBoth}) SetRowState(menu, id, TL_MENU_STATE_TOGGLE_OFF);
        const int shown = view->GetDisplayedUnitBase();
        SetRowState(menu, shown == 1 ? kMetric : shown == 2 ? kInch : kBoth, TL_MENU_STATE_TOGGLE_ON);
    }
    if (folder && !storage) KRUNAV__mark_menu_item_unavailable(menu, kClassifyPart);
    if (!ClassifyPartFamilyOffered()) KRUNAV__mark_menu_item_unavailable(menu, kClassifyPartFamily);
    // Choosing a unit is offered only for a storage class whose own unit base is 0.
    if (!storage || classUnitBase != 0) KRUNAV__mark_menu_item_unavailable(menu, kUnit);
    // Paste is taken away for classes that are not storage classes and where the application hides
    // it. Otherwise the row stays, and its state bits are changed when the first cut item is
    // missing or is not a classification member. Only that first item is looked at here;
    // OnICOPaste checks each one.
    if (!storage || ZEV::Tooling::KRUNAVClassificationUtils::IsMenuHiddenInCurrentApp(kPaste)) {
        KRUNAV__mark_menu_item_unavailable(menu, kPaste);
    } else {
        KRUNAVNavBase* navigator = NavigatorOf(tree);
        Object* first = navigator && navigator->GetNumCutItems() > 0 ? navigator->GetNthCutItems(0) : nullptr;
        if (!first || !ZEV::OM::OM_valid_pointer(first) || !ZEV::OM::IsSubClass<MemberViewClassificationItem>(first))
            SetRowState(menu, kPaste, TL_MENU_STATE_128 | TL_MENU_STATE_16);
    }
    // The three filter rows are for debugging and need both debug mode and its flag.
    if (!DebugMenus())
        for (int id : {101, 102, 103}) KRUNAV__mark_menu_item_unavailable(menu, id);
    // This comes last because the registered rows may replace the whole menu; the returned pointer
    // is the one to show.
    return KRUNAV__classification_extend_menu(menu, this);
}

// Ids of 0 and below, such as the 0 in the end row, never reach a command.
void KRUNAVClassificationNode::OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    if (id > 0) ExecuteCommand(tree, item, id, data);
}

// The registered handler sees every id first, including those handled below. Most cases work on
// the node of the given item, while paste and filter 103 use this node itself.
void KRUNAVClassificationNode::ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void*) {
    KRUNAVNode* node = NodeAt(tree, item);
    KRUNAV__classification_registered_command(id, node);
    MemberViewFolderClassificationItem* folder = FolderOf(node ? node->AskObject() : nullptr);
    switch (id) {
        case kRefresh: RefreshNode(tree, item); break;
        case kClassifyPart: ClassifyPart(tree, item); break;
        case kClassifyPartFamily: {
            // The command takes a raw block, in which the folder's address sits at byte 32 and all
            // else is zero. The block lives on the stack for this case only, so it must not be
            // used after the command returns.
            unsigned char block[64] = {};
            void* pointer = folder;
            std::memcpy(block + 32, &pointer, sizeof pointer);
            Launch("ZEV::ToolingUI::ClassAttributeExpressionMap", block);
            break;
        }
        case kPaste: OnICOPaste(FolderOf(AskObject()), tree, item); break;
        case kMetric: case kInch: case kBoth:
            // The new unit base has to be stored before the refresh, because RefreshNode reads the
            // view's state when it loads the objects.
            if (MemberViewApp* view = KRUNAV_get_member_view_app(nullptr)) {
                view->SetDisplayedUnitBase(id == kMetric ? 1 : id == kInch ? 2 : 0);
                RefreshNode(tree, item);
            }
            break;
        // The argument type picks the function: 101 and 102 pass the folder and reach the overload
        // that first finds a node for it, while 103 passes this node and goes straight to the node
        // overload. 101 hides leaf nodes, 102 keeps them, and 103 also filters on selection.
        case 101: KRUNAV_set_filter_to_classification_node(folder, true, false, nullptr); break;
        case 102: KRUNAV_set_filter_to_classification_node(folder, false, false, nullptr); break;
        case 103: KRUNAV_set_filter_to_classification_node(this, true, true, nullptr); break;
        default: break;
    }
}

// The target is taken from the row before the command runs; the refreshes that follow rebuild the
// display, and the index update still needs the folder.
void KRUNAVClassificationNode::ClassifyPart(TL_tree_list* tree, TL_item_s* item) {
    KRUNAVNode* node = NodeAt(tree, item);
    MemberViewFolderClassificationItem* target = FolderOf(node ? node->AskObject() : nullptr);
    // The offsets are a layout shared with the command, so bytes must not be moved here alone. The
    // integer fills bytes 20 to 23 and is copied in, which avoids any assumption about alignment.
    unsigned char block[64] = {};
    block[4] = 1;
    block[6] = 0;
    block[16] = 1;
    const int application = 100000;
    std::memcpy(block + 20, &application, sizeof application);
    block[40] = block[41] = 0;
    block[42] = 1;
    block[58] = 1;
    struct {
        unsigned char* block;
        Object* object;
        unsigned char flag;
    } record{block, AskObject(), 1};
    // Written out instead of using Launch, because the result of the command is needed.
    kvUIbeginSpecial();
    const int result = UIFW_create_command("ZEV::ToolingUI::UICompClassifyPart", nullptr, &record);
    kvUIendSpecial();
    // On -3 nothing more happens: no refresh, no index update and no change to the undo marks.
    if (result == -3) return;
    // When this returns false the target is added to the index only after the refresh below, so
    // exactly one of the two places adds it.
    const bool indexed = UpdateIndexForSearchView(tree, item, target);
    RefreshNode(tree, item);
    if (!indexed && target)
        if (IndexSearchService* search = IndexSearchService::GetInstance()) search->AddNewIndex(target, true);
    UNDO_KV_reset_mark_list("Classify Part");
}

bool KRUNAVClassificationNode::UpdateIndexForSearchView(TL_tree_list* tree, TL_item_s* item,
                                                        MemberViewFolderClassificationItem* folder) {
    // Returns false without touching anything if there is no search service, no folder, the folder
    // is not to be indexed, or attribute search first is off. The caller then does the indexing
    // itself.
    IndexSearchService* search = IndexSearchService::GetInstance();
    if (!search || !folder || !search->AddNewIndexForItemOrNot(folder) ||
        !KRU_ask_bool_default("KRU_Classification_Attribute_Search_First", false))
        return false;
    // Puts the earlier browse setting back on every way out, including an exception during the
    // refresh. The old value is read before the setting is changed.
    struct Browse {
        IndexSearchService* search;
        bool before;
        ~Browse() { search->SetBrowseFromIndexSearchServer(before); }
    } browse{search, search->GetBrowseFromIndexSearchServer()};
    search->SetBrowseFromIndexSearchServer(true);
    RefreshNode(tree, item);
    // Restored here already so that the folder is added under the earlier setting; the guard
    // merely sets the same value again at the end.
    search->SetBrowseFromIndexSearchServer(browse.before);
    search->AddNewIndex(folder, true);
    return true;
}

int KRUNAVClassificationNode::OnICOPaste(MemberViewFolderClassificationItem* folder, TL_tree_list* tree,
                                         TL_item_s* item) {
    // Move type 1 takes the members out of their old class, while the other types leave them
    // there. The result is the last failure, or 0 if none: if the second of three items has no
    // database id under move type 0, the first and third can still be pasted and 941223 is
    // returned.
    KRUNAVNavBase* navigator = NavigatorOf(tree);
    if (!navigator || !folder) return 0;
    const int moveType = navigator->GetMoveItemType();
    MemberViewApp* view = KRUNAV_get_member_view_app(navigator);
    IndexSearchService* search = IndexSearchService::GetInstance();
    int result = 0;
    std::vector<std::string> pasted;
    KRUNAVNode* source = nullptr;
    bool sourceLooked = false;
    // The loop works on its own copy of the list, because moving a member sets its entries in the
    // navigator's list to null.
    std::vector<Object*> cut;
    for (Object* o : navigator->GetCutItemsRange()) cut.push_back(o);
    for (std::size_t k = 0; k < cut.size(); ++k) {
        Object* o = cut[k];
        // Entries that are null, no longer valid or of another kind are passed over without
        // affecting the result.
        if (!o || !ZEV::OM::OM_valid_pointer(o) || !ZEV::OM::IsSubClass<MemberViewClassificationItem>(o)) continue;
        auto* member = static_cast<MemberViewClassificationItem*>(o);
        std::shared_ptr<ZEV::Classification::IClassificationObject> object = member->GetClassificationObjectPtr();
        if (!object) continue;
        // With move type 0 a member must already have a database id; it is reported and left out,
        // and the rest go on.
        if (!object->GetClassifiedDatabaseId() && moveType == 0) {
            KRUNAV__show_host_message(941223, member->GetDescriptiveName().str());
            result = 941223;
            continue;
        }
        const int status = member->OnPaste(member, folder, moveType);
        if (status != 0) {
            result = status;
            continue;
        }
        // The identifier is saved as text now, since a moved member is deleted before the indexing
        // step looks for its new counterpart.
        pasted.push_back(object->GetIdentifier().str());
        if (moveType != 1) continue;
        if (Object* parent = member->GetParent(); parent && ZEV::OM::OM_valid_pointer(parent)) {
            // The source node is looked up once, from the first moved member that has a valid
            // parent. The separate flag keeps a lookup that found nothing from being repeated for
            // each member.
            if (!sourceLooked) {
                sourceLooked = true;
                source = navigator->ExpandTreeByRule(parent, 3);
            }
            // The index entry is removed while the member still exists, since the call needs the
            // member itself.
            if (search) search->DeleteIndexFromMemberViewItem(member);
            KRUNAV_remove_kru_obj_from_parent(member);
        }
        // Out of the member view's lists and the cut list before it goes.
        if (MemberViewApp* holder = member->GetMemberViewApp(); holder && ZEV::OM::OM_valid_pointer(holder)) {
            holder->RemoveFromShowItem(member);
            holder->RemoveFromLastSelectedItems(member);
            holder->RemoveFromItemsMap(member);
        }
        // Entries are set to null instead of being removed, so the positions and the count stay
        // the same while the loop runs.
        for (int i = 0; i < navigator->GetNumCutItems(); ++i)
            if (navigator->GetNthCutItems(i) == member) navigator->SetNthCutItems(i, nullptr);
        ZEV::OM::OM_delete_object(member);
    }
    if (!pasted.empty()) {
        // After a move the old class has fewer objects, so its label and those above it are
        // brought up to date as well.
        if (moveType == 1 && view && source && ZEV::OM::IsSubClass<KRUNAVClassificationNode>(source))
            static_cast<KRUNAVClassificationNode*>(source)->UpdateNodeText(source->GetTree());
        // A flag value of 2 is set aside for the first refresh and put back at the end, where a
        // second refresh follows after a pause.
        const bool byIndexData = folder->GetMemberViewItemFlag() == 2;
        if (byIndexData) folder->SetMemberViewItemFlag(0);
        if (navigator->AskSelNode() != this && tree && item) TL_select_item(tree, item, true);
        // True when the members went into a folder other than the one this node shows; the row of
        // that folder is then looked for among the direct children.
        const bool elsewhere = folder != AskObject();
        RefreshNode(tree, item);
        MemberViewItem* last = folder;
        TL_item_s* worked = item;
        if (search && search->GetUseIndexSearch()) {
            if (elsewhere) {
                // The child is matched by path id without regard to case, and the first match ends
                // the search. If there is none, the given row and folder remain the ones worked
                // on.
                TL_item_s* match = TL_null_item;
                for (TL_item_s* child = TL_ask_first_child(tree, item, true); child && !match;
                     child = TL_ask_next_sibling(tree, child)) {
                    KRUNAVNode* node = NodeAt(tree, child);
                    MemberViewFolderClassificationItem* f = FolderOf(node ? node->AskObject() : nullptr);
                    if (f && STR_compare_i(f->GetPathId().c_str(), folder->GetPathId().c_str()) == 0) match = child;
                }
                if (match) {
                    KRUNAVNode* node = NodeAt(tree, match);
                    if (MemberViewItem* m = FolderOf(node->AskObject()); m && byIndexData) m->SetMemberViewItemFlag(0);
                    TL_select_item(tree, match, true);
                    node->RefreshNode(tree, match);
                    TL_expand_item(tree, match, TL_expand);
                    TL_expand_item(tree, match, TL_collapse);
                    worked = match;
                    last = FolderOf(node->AskObject());
                }
                // The child was selected for its refresh, so the selection goes back to the row
                // the paste was made on.
                if (navigator->AskSelNode() != this && tree && item) TL_select_item(tree, item, true);
            }
            KRUNAVNode* workedNode = NodeAt(tree, worked);
            MemberViewItem* workedItem = workedNode ? FolderOf(workedNode->AskObject()) : nullptr;
            if (workedItem) {
                int n = 0;
                Object** children = nullptr;
                workedItem->AskChildren(&n, &children);
                // Finds the pasted members among the folder's present children by identifier. Each
                // identifier is erased once matched, so it indexes one child only, and the loop
                // ends as soon as all are found.
                for (int i = 0; i < n && !pasted.empty(); ++i) {
                    if (!ZEV::OM::IsSubClass<MemberViewClassificationItem>(children[i])) continue;
                    auto* child = static_cast<MemberViewClassificationItem*>(children[i]);
                    auto object = child->GetClassificationObjectPtr();
                    if (!object) continue;
                    for (auto it = pasted.begin(); it != pasted.end(); ++it)
                        if (*it == object->GetIdentifier().str()) {
                            search->AddNewIndex(child, false);
                            pasted.erase(it);
                            break;
                        }
                }
                // Only the array is released; the children in it stay where they are.
                SM_free(children);
            }
        }
        if (byIndexData) {
            // The flag goes back on the matched child's folder if one was found, otherwise on the
            // target folder, and it must be there before the second refresh.
            if (last) last->SetMemberViewItemFlag(2);
            SYSS::Sleep(1000);
            RefreshNode(tree, item);
        }
    }
    // Reached even when every item failed, so a failed paste also empties the cut list. Only the
    // early return for a missing navigator or folder leaves it as it was.
    KRUNAV__clear_cut_list(navigator);
    return result;
}

void KRUNAVClassificationNode::RefreshNode(TL_tree_list* tree, TL_item_s* item) {
    KRUNAVNavBase* navigator = NavigatorOf(tree);
    MemberViewApp* view = KRUNAV_get_member_view_app(navigator);
    // The mark is set by the filter functions below. A refresh of a marked node therefore ends the
    // filter by switching off all three view flags.
    if (GetClearFilterResults() && view) {
        view->SetHideLeafNode(false);
        view->SetRunFilterFunction(false);
        view->SetFilterWhenSelectOn(false);
    }
    // The objects are loaded in the view's unit base before the base class refreshes the row.
    if (Service* service = ClassificationService())
        if (MemberViewFolderClassificationItem* folder = FolderOf(AskObject()); folder && view)
            service->LoadObjects(service->GetObjectsOfClass(folder->GetPathId()), view->GetUnitBase());
    KRUNAVNode::RefreshNode(tree, item);
    // While a filter runs the labels may hold reduced counts, and relabelling from the class would
    // write the full counts over them.
    if (view && !view->GetRunFilterFunction()) UpdateNodeText(tree);
}

void KRUNAVClassificationNode::UpdateNodeText(TL_tree_list* tree) {
    MemberViewFolderClassificationItem* folder = FolderOf(AskObject());
    if (!IsCountedClass(folder)) return;
    std::string bracket;
    if (!BracketText(folder->GetDescriptiveName().str(), &bracket)) return;
    // The classes up to the first that has no count, fetched together.
    std::vector<KRUNAVNode*> chain;
    std::vector<ZEV::UString> ids{folder->GetPathId()};
    // Walks up only as far as the rows are counted classes. The first group or foreign row ends
    // the chain, and whatever lies above it is left alone.
    for (TL_item_s* up = tree && GetItem() ? TL_ask_parent_item(tree, GetItem()) : TL_null_item; up;
         up = TL_ask_parent_item(tree, up)) {
        KRUNAVNode* node = NodeAt(tree, up);
        MemberViewFolderClassificationItem* f = FolderOf(node ? node->AskObject() : nullptr);
        if (!IsCountedClass(f)) break;
        chain.push_back(node);
        ids.push_back(f->GetPathId());
    }
    Service* service = ClassificationService();
    if (!service) return;
    service->GetClassesByIds(ids);
    auto cls = service->GetClass(folder->GetPathId());
    // The count is compared as text with the label: "[12]" against 12 objects stops here and
    // leaves the parents alone too, while 13 objects relabel this row and then each parent from
    // its own class.
    if (!cls || std::to_string(cls->GetNumberOfObjects()) == bracket) return;
    if (RelabelFromClass(folder, cls)) UpdateNode(tree);
    for (KRUNAVNode* node : chain) {
        MemberViewFolderClassificationItem* f = FolderOf(node->AskObject());
        if (RelabelFromClass(f, service->GetClass(f->GetPathId()))) node->UpdateNode(tree);
    }
}

void KRUNAVClassificationNode::UpdateNodeTextAfterFilter(TL_tree_list* tree) {
    MemberViewFolderClassificationItem* folder = FolderOf(AskObject());
    if (!folder) return;
    // The amount the filter removed is taken off this row and every counted class above. With 3
    // removed, "[10]" here becomes "[7]" and a parent's "[25]" becomes "[22]". If the amount is 0
    // or this row has no count, the parents are not touched.
    const int amount = ReduceCount(this, tree, folder->GetFilterIcoCount());
    if (amount == 0) return;
    for (TL_item_s* up = tree && GetItem() ? TL_ask_parent_item(tree, GetItem()) : TL_null_item; up;
         up = TL_ask_parent_item(tree, up))
        ReduceCount(NodeAt(tree, up), tree, amount);   // groups are skipped, not the end
}

// ---- the classification filter ------------------------------------------------------------

int KRUNAV_set_filter_to_classification_node(KRUNAVNode* node, bool hideLeafNode, bool filterWhenSelectOn,
                                             KRUNAVNavBase* navigator) {
    // Every path returns 0, so the result does not tell whether a filter was applied. Without a
    // navigator the current one is used.
    if (!navigator) navigator = KRUNAV__get_current_navigator();
    if (!node || !navigator) return 0;
    KRUNAVNavRules* registry = navigator->AskRules();
    KRUNAVRules* rules = registry ? registry->AskRulesByType(KRUNAV_ROOT_NODE_CLASSIFICATION) : nullptr;
    // If the rules in use are the classification rules and they do not show the classification,
    // the filter is left unset.
    if (ZEV::OM::IsSubClass<KRUNAVClassificationRules>(rules) &&
        !static_cast<KRUNAVClassificationRules*>(rules)->IsShowClassification())
        return 0;
    MemberViewFolderClassificationItem* folder = FolderOf(node->AskObject());
    if (!folder) return 0;
    folder->ApplyFilter();
    MemberViewApp* view = folder->GetMemberViewApp();
    // The folder's own view is preferred; the navigator's view steps in if that one is missing or
    // no longer valid.
    if (!view || !ZEV::OM::OM_valid_pointer(view)) view = KRUNAV_get_member_view_app(navigator);
    if (view) {
        view->SetRunFilterFunction(true);
        view->SetHideLeafNode(hideLeafNode);
        view->SetFilterWhenSelectOn(filterWhenSelectOn);
    }
    // Makes the next RefreshNode of a classification node drop the filter flags again.
    node->SetClearFilterResults(true);
    TL_tree_list* tree = node->GetTree();
    TL_item_s* item = node->GetItem();
    if (!tree || !item) return 0;
    // Without filtering on selection the whole subtree is expanded first, so that the filter
    // reaches nodes not built yet. With it, a row expanded before has its children filtered
    // directly, and any other row is only expanded.
    if (!filterWhenSelectOn) {
        node->ExpandSubTreeByDetail(tree, item, true);
        node->ApplyFilterToChildNodes(tree, item, hideLeafNode, false);
    } else if (TL_ask_item_state(tree, item, TL_state_expanded_before)) {
        node->ApplyFilterToChildNodes(tree, item, hideLeafNode, filterWhenSelectOn);
    } else {
        TL_expand_item(tree, item, TL_expand);
    }
    // The subtree is closed and the row selected again, whichever way was taken above.
    node->CollapseSubTree(tree, item);
    TL_select_item(tree, item, true);
    return 0;
}

int KRUNAV_set_filter_to_classification_node(MemberViewItem* item, bool hideLeafNode, bool filterWhenSelectOn,
                                             KRUNAVNavBase* navigator) {
    // Works from a folder instead of a node: it sets the flags on the view, finds the folder's
    // node in the hierarchy view and lets the node overload apply the filter. If no node is found
    // the flags stay set. This overload also returns 0 on every path.
    MemberViewFolderClassificationItem* folder = FolderOf(item);
    if (!folder) return 0;
    MemberViewApp* view = folder->GetMemberViewApp();
    if (!view || !ZEV::OM::OM_valid_pointer(view)) view = KRUNAV_get_member_view_app(navigator);
    if (!view) return 0;
    view->SetRunFilterFunction(true);
    view->SetHideLeafNode(hideLeafNode);
    view->SetFilterWhenSelectOn(filterWhenSelectOn);
    KRUNAVNavBase* hierarchy = view->GetHierarchyViewApp();
    if (!hierarchy || !ZEV::OM::OM_valid_pointer(hierarchy)) return 0;
    if (KRUNAVNode* node = hierarchy->ExpandTreeByRule(folder, 3))
        KRUNAV_set_filter_to_classification_node(node, hideLeafNode, filterWhenSelectOn, KRUNAV__get_current_navigator());
    return 0;
}

// ---- the root node ------------------------------------------------------------------------

void KRUNAVClassificationRootNode::UpdateIcon() {
    // The default icon is stored only when none is set, so an icon given earlier is kept.
    if (std::strlen(GetRootNodeIcon()) == 0) SetRootNodeIcon("classification_root");
    TL_tree_list* tree = GetTree();
    TL_item_s* item = GetItem();
    if (tree && item) TL_set_item_icons(tree, item, GetRootNodeIcon(), GetRootNodeIcon());
}

TL_menu_entry_s* KRUNAVClassificationRootNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t) {
    if (KRUNAV_is_dialog_active()) return nullptr;
    if (tree && cell.item && !TL_ask_item_state(tree, cell.item, TL_state_selected)) TL_select_item(tree, cell.item, true);
    // These rows can be static because their texts are literals, unlike the class node's unit
    // rows, which point into local strings.
    static const TL_menu_entry_s kRows[] = {
        {TL_MENU_ITEM, 0, kRefresh, nullptr, "Refresh", nullptr, nullptr, nullptr},
        {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    return KRUNAV__classification_extend_menu(NAV_create_translated_menu(kRows), this);
}

void KRUNAVClassificationRootNode::OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    if (id > 0) ExecuteCommand(tree, item, id, data);
}

void KRUNAVClassificationRootNode::ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void*) {
    // As on the class nodes, the registered handler gets every id first; Refresh is the only
    // command the root handles itself.
    KRUNAV__classification_registered_command(id, NodeAt(tree, item));
    if (id == kRefresh) RefreshNode(tree, item);
}

}  // namespace ZEV::ToolingUI
