/*
 * Shows the symbol folders of the work part as tree nodes and member items, and turns menu
 * commands into changes of that part. An item stores the tag of its folder, and HostFolder
 * resolves it only for a folder of the present work part. Create, rename and delete started by the
 * user run inside UnderMark, which undoes the part when a step throws. PopulatePartSymbolObjects
 * makes the items for the contents of a folder. The functions at the end answer the host's request
 * for a new folder and bind the top item to another work part's root.
 */
#include "libraries/drafting/ToolingUI_KRUNAVPartSymbolNode.hxx"

#include "libraries/drafting/AnnotUI_KRUNAVCustomSymbolUtils.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVCustomSymbolRules.hxx"
#include "libraries/drafting/ToolingUI_MemberViewPartFolderItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewPartSymbolItem.hxx"
#include "libraries/drafting/krunav_drafting_services.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVDorvexSymbolNode.hxx"
#include "libraries/drafting/krunav_symbol_paths.hxx"
#include "navigator/krunav_utils.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"

#include <kvhost/annot/annot.hxx>
#include <kvhost/core/callback.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/files/imageio.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/journalled.hxx>
#include <kvhost/model/partload.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/treelist.hxx>

#include <cstring>
#include <exception>
#include <memory>
#include <string>

namespace ZEV::ToolingUI {

namespace {

using ZEV::Annot::PartSymbolFolder;
using ZEV::Annot::PartSymbolManager;
namespace VQ = ZEV::VQOpen;
namespace VQA = ZEV::VQOpen::Annotations;

// Looks up a host interface by name and casts it to T. The dynamic_cast gives null both when
// nothing was found and when the object has another type, so callers test the pointer before they
// use it.
template <class T>
T* Journalled(const char* name) {
    return dynamic_cast<T*>(JAM::ClassInitializer::GetJournalledInterface(name));
}
VQ::JournalledSession* Session() { return Journalled<VQ::JournalledSession>("VQOpen.Session"); }

// Asks the object model for the class before the static_cast, so an object of another class comes
// back as null. The code below also uses this as a test: a part folder item whose parent is no
// part folder is taken for the top folder.
MemberViewPartFolderItem* PartFolderOf(ZEV::OM::Object* object) {
    return ZEV::OM::IsSubClass<MemberViewPartFolderItem>(object) ? static_cast<MemberViewPartFolderItem*>(object)
                                                                 : nullptr;
}
PartSymbolManager* WorkManager() { return PartSymbolManager::Get(CONTEXT_ask_work_part()); }
// Resolves the tag kept in the item. The result is null for tag 0, for a tag that no longer
// resolves and for a folder of another part, so an item left from a former work part cannot lead
// to a change in the wrong part.
PartSymbolFolder* HostFolder(MemberViewPartFolderItem* item) {
    PartSymbolManager* manager = WorkManager();
    if (!item || !manager || item->GetPartSymbolFolder() == 0) return nullptr;
    auto* folder = ZEV::OM::TagToTypedPointer<PartSymbolFolder>(static_cast<tag_t>(item->GetPartSymbolFolder()));
    return folder && folder->part == manager->Part() ? folder : nullptr;
}
// Gives null for a null tree and for a tree whose application is not a navigator; the callers then
// leave out their navigator step.
KRUNAVNavBase* NavigatorOfTree(TL_tree_list* tree) {
    return dynamic_cast<KRUNAVNavBase*>(tree ? TL_ask_application(tree) : nullptr);
}
// True implies that GetOpenEditor returned an editor, which is why GetContextMenu dereferences it
// without a further test.
bool EditorInUse() {
    return KRUNAVCustomSymbolUtils::CanAccessSymbolEditorFunctionality() &&
           ZEV::Annot::BaseUISymbolEditor::GetOpenEditor() != nullptr;
}

// One change of the part's symbol folders under its undo mark: a failed step is
// reported, the part undone to the mark and the mark deleted. False after a failure.
template <class Steps>
bool UnderMark(const char* markName, int line, Steps&& steps) {
    // The steps have to signal failure by throwing, since nothing they return is looked at. On
    // success the mark is left in place. Without a session or a mark the steps do not run at all
    // and the result is false, with no error reported here.
    VQ::JournalledSession* session = Session();
    if (!session) return false;
    UNDO_mark_id_t mark = 0;
    try {
        if (session->SetUndoMark(0, markName, &mark) != 0 || !mark) return false;
        steps(session);
        return true;
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, __FILE__, line).Report();
        // The mark is still 0 when SetUndoMark itself threw, and then there is nothing to roll
        // back. The undo has to come before the delete, because the mark names the state to return
        // to.
        if (mark) {
            session->UndoToMark(mark);
            session->DeleteUndoMark(mark);
        }
        return false;
    }
}

// Makes a folder through the journalled builders; 0 when none was made.
tag_t BuildFolder(PartSymbolManager* manager, PartSymbolFolder* parent, const std::string& name) {
    // Sets no undo mark itself: CreatePartSymbolFolder calls this inside UnderMark, the host
    // callback calls it directly. A missing interface or builder gives NULL_TAG and no exception,
    // so the caller has to test the tag.
    auto* folders = Journalled<VQA::PartSymbolFolderCollection>("VQOpen.Annotations.PartSymbolFolderCollection");
    auto* setter = Journalled<VQA::PartSymbolFolderBuilderInterface>("VQOpen.Annotations.PartSymbolFolderBuilder");
    auto* builders = Journalled<VQ::Builder>("VQOpen.Builder");
    if (!folders || !setter || !builders) return NULL_TAG;
    // NULL_TAG in place of a folder asks for the builder of a new one. FolderChangeOf makes the
    // same call with the tag of an existing folder to change it.
    std::unique_ptr<VQA::PartSymbolFolderBuilder> builder(
        folders->CreatePartSymbolFolderBuilder(manager->Part(), NULL_TAG));
    if (!builder) return NULL_TAG;
    // A parent is set just for nested folders; one directly below the root is built without it.
    if (parent != manager->GetRootFolder()) setter->SetParentFolder(builder.get(), parent->Tag());
    const ZEV::UString text(name);
    setter->SetFolderName(builder.get(), &text);
    const tag_t made = builders->Commit(builder.get());
    // release() gives up ownership before Destroy takes the builder. With get() the unique_ptr
    // would delete it once more at the end of the function.
    builders->Destroy(builder.release());
    return made;
}

// The journalled interfaces that change an existing folder, with its builder; throws
// when any is missing, so that the change's undo mark is rolled back.
struct FolderChange {
    // Rename and delete unpack this struct by position as setter, builders, update, builder, so a
    // change of the field order must be repeated in their bindings. The builder alone is owned;
    // the three raw pointers come from the interface lookup and are not freed here.
    VQA::PartSymbolFolderBuilderInterface* setter;
    VQ::Builder* builders;
    VQ::Update* update;
    std::unique_ptr<VQA::PartSymbolFolderBuilder> builder;
};
FolderChange FolderChangeOf(PartSymbolManager* manager, tag_t folderTag) {
    auto* folders = Journalled<VQA::PartSymbolFolderCollection>("VQOpen.Annotations.PartSymbolFolderCollection");
    auto* setter = Journalled<VQA::PartSymbolFolderBuilderInterface>("VQOpen.Annotations.PartSymbolFolderBuilder");
    auto* builders = Journalled<VQ::Builder>("VQOpen.Builder");
    auto* update = Journalled<VQ::Update>("VQOpen.Update");
    if (!folders || !setter || !builders || !update) throw std::runtime_error("no part symbol folder builders");
    // Held by a unique_ptr so that a throw between here and the caller's Destroy still frees the
    // builder.
    std::unique_ptr<VQA::PartSymbolFolderBuilder> builder(
        folders->CreatePartSymbolFolderBuilder(manager->Part(), folderTag));
    if (!builder) throw std::runtime_error("no part symbol folder builder");
    return {setter, builders, update, std::move(builder)};
}

// Tries "New Folder" first and then counts up from 2 while the parent already has a subfolder of
// that name. With "New Folder" and "New Folder (2)" taken, the result is "New Folder (3)".
// KRUNAV_NEW_FOLDER_MAX_NUMBER bounds the search.
std::string FreeFolderName(PartSymbolFolder* parent) {
    std::string name = "New Folder";
    for (int n = 2; parent->GetSubFolder(name) && n <= KRUNAV_NEW_FOLDER_MAX_NUMBER; ++n)
        name = "New Folder (" + std::to_string(n) + ")";
    return name;
}

// The entry keeps the label pointer as it is given, so the text must live as long as the entry is
// read.
constexpr TL_menu_entry_s Row(int id, const char* label, const char* icon = nullptr) {
    return TL_menu_entry_s{TL_MENU_ITEM, 0, id, nullptr, label, icon, nullptr, nullptr};
}
constexpr TL_menu_entry_s kSeparator{TL_MENU_SEPARATOR, 0, KRUNAV_CMD_SEPARATOR, nullptr, nullptr, nullptr, nullptr,
                                     nullptr};
// A row array is handed over without its length, so this entry has to be the last one in it.
constexpr TL_menu_entry_s kEnd{TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr};

std::string Label(const char* key, const char* text, const char* context) {
    return ZEV::System::L10N::Localize("ToolingUI_KRUNAVPartSymbolNode", key, text, context).str();
}

}  // namespace

// ---- the node ------------------------------------------------------------------------------

TL_menu_entry_s* KRUNAVPartSymbolNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) {
    // Starts from the full list of rows and then hides those that the present state forbids. The
    // conditions add up: no later step shows a row again, so their order does not matter for the
    // rows built here. Null means that no menu is offered for this cell.
    MemberViewPartFolderItem* item = PartFolderOf(AskObject());
    if (!KRUNAV__symbol_menu_allowed(tree, cell, item, MemberViewPartFolderItem::ThisClassId)) return nullptr;
    const std::string define = Label("DefineCustomSymbolTitle", "Define Custom Symbol...",
                                     "Drafting:MB3 on folder->DefineCustomSymbol");
    const std::string catalog = Label("DefineSymbolFromCatalogTitle", "Define Symbol from Catalog...",
                                      "Drafting:MB3 on folder->DefineSymbolFromCatalog");
    const std::string block =
        Label("ImportAutoCADBlockTitle", "Import AutoCAD Block...", "Drafting:MB3 on folder->ImportAutoCADBlock");
    const std::string symbol =
        Label("ImportVelmiraSymbolTitle", "Import Velmira Symbol...", "Drafting:MB3 on folder->ImportVelmiraSymbol");
    // The rows point into the four local strings above, which therefore must not be turned into
    // temporaries inside Row().
    const TL_menu_entry_s rows[] = {Row(KRUNAV_CMD_REFRESH, "Refresh"),
                                    kSeparator,
                                    Row(KRUNAV_CMD_NEW_FOLDER, "New Folder"),
                                    Row(KRUNAV_CMD_RENAME, "Rename"),
                                    Row(KRUNAV_CMD_DELETE, "Delete"),
                                    Row(KRUNAV_SYMBOL_CMD_DEFINE, define.c_str()),
                                    Row(KRUNAV_SYMBOL_CMD_FROM_CATALOG, catalog.c_str()),
                                    kSeparator,
                                    Row(KRUNAV_SYMBOL_CMD_IMPORT_BLOCK, block.c_str()),
                                    Row(KRUNAV_SYMBOL_CMD_IMPORT_SYMBOL, symbol.c_str()),
                                    kEnd};
    TL_menu_entry_s* own = NAV_create_translated_menu(rows);
    if (!own) return nullptr;
    const bool noWork = CONTEXT_ask_work_part() == NULL_TAG;
    const bool state467 = smUIinState(MB_ask_main_menubar(), 467);
    // The same condition is applied again further down to the folder commands. Together the two
    // steps leave Refresh as the one command of this node's own rows.
    if (noWork || state467)
        KRUNAV__symbol_menu_hide(own, {KRUNAV_SYMBOL_CMD_DEFINE, KRUNAV_SYMBOL_CMD_FROM_CATALOG,
                                       KRUNAV_SYMBOL_CMD_IMPORT_BLOCK, KRUNAV_SYMBOL_CMD_IMPORT_SYMBOL});
    if (APP_ask_current_app_id() != 1) KRUNAV__symbol_menu_hide(own, {KRUNAV_SYMBOL_CMD_FROM_CATALOG});
    // The root folder is known by its tag: a name compare fails after a work-part switch.
    PartSymbolManager* manager = WorkManager();
    PartSymbolFolder* root = manager ? manager->GetRootFolder() : nullptr;
    // Rename and Delete are withheld from the root folder, from an item whose tag does not resolve
    // in the work part, and from an item whose path is just the root's name.
    // RenamePartSymbolFolder and DeletePartSymbolFolder test for the root again, as they can be
    // reached without this menu.
    if (!root || !HostFolder(item) || HostFolder(item) == root || item->GetPathId().str() == root->GetName())
        KRUNAV__symbol_menu_hide(own, {KRUNAV_CMD_RENAME, KRUNAV_CMD_DELETE});
    // An open editor removes the rows for defining a symbol, importing blocks and using the
    // catalog. Import Velmira Symbol is not affected by it.
    if (EditorInUse()) {
        KRUNAV__symbol_menu_hide(own, {KRUNAV_SYMBOL_CMD_DEFINE, KRUNAV_SYMBOL_CMD_IMPORT_BLOCK,
                                       KRUNAV_SYMBOL_CMD_FROM_CATALOG});
        ZEV::Annot::SymbolEditorData data;
        ZEV::Annot::BaseUISymbolEditor::GetOpenEditor()->GetEditorData(data);
        std::string path = data.path.str();
        const std::string mine = item->GetPathId().str();
        // Up the edited symbol's path until it is no longer greater; the top is a fixed point.
        for (int guard = 0; path > mine && guard < 4096; ++guard) {
            std::string parent, name;
            if (CFI_split_filespec(path.c_str(), &parent, &name) != 0 || parent == path) break;
            path = parent;
        }
        // Equality means that the symbol being edited lies in this folder or somewhere below it.
        // Renaming or deleting the folder now would take away the path that the editor still
        // holds.
        if (path == mine) KRUNAV__symbol_menu_hide(own, {KRUNAV_CMD_DELETE, KRUNAV_CMD_RENAME});
    }
    if (noWork || state467)
        KRUNAV__symbol_menu_hide(own, {KRUNAV_CMD_NEW_FOLDER, KRUNAV_CMD_RENAME, KRUNAV_CMD_DELETE,
                                       KRUNAV_SYMBOL_CMD_DEFINE, KRUNAV_SYMBOL_CMD_IMPORT_BLOCK,
                                       KRUNAV_SYMBOL_CMD_FROM_CATALOG});
    own = KRUNAV__symbol_add_base_rows(own, KRUNAVCustomSymbolNode::GetContextMenu(tree, cell, point),
                                       {KRUNAV_CMD_REFRESH, KRUNAV_CMD_NEW_FOLDER, KRUNAV_CMD_RENAME, KRUNAV_CMD_DELETE});
    // Has to run on the merged menu: this command is not among the rows built above and can come
    // only from the base class.
    KRUNAV__symbol_menu_hide(own, {KRUNAV_CMD_ADD_TO_SAVED_SEARCH});
    return own;
}

// The commands listed here go to this class's own ExecuteCommand. The others, New Folder, Rename
// and Refresh among them, go straight to the base class version, because the override below
// ignores ids it does not know.
void KRUNAVPartSymbolNode::OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    switch (id) {
    case KRUNAV_SYMBOL_CMD_DEFINE:
    case KRUNAV_CMD_DELETE:
    case KRUNAV_SYMBOL_CMD_IMPORT_SYMBOL:
    case KRUNAV_SYMBOL_CMD_IMPORT_BLOCK:
    case KRUNAV_SYMBOL_CMD_FROM_CATALOG: ExecuteCommand(tree, item, id, data); return;
    default: KRUNAVCustomSymbolNode::ExecuteCommand(tree, item, id, data); return;
    }
}

void KRUNAVPartSymbolNode::ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void*) {
    switch (id) {
    case KRUNAV_SYMBOL_CMD_DEFINE: CreateCustomSymbol(tree, item); return;
    case KRUNAV_CMD_DELETE: {
        MemberViewPartFolderItem* folder = PartFolderOf(AskObject());
        if (!folder) return;
        const std::string text = KRUNAV__fill_in(
            nat110("Are you sure you want to delete the folder '%s' and delete all its contents?"),
            {folder->GetDescriptiveName().GetLocaleText()});
        // Answer 0 stands for the first button, Yes. The dialog for deleting a symbol further down
        // is different: there 1 means Yes.
        if (UI_show_information_question("Confirm Folder Delete", text.c_str(), {"&Yes", "&No"}) != 0) return;
        KRUNAVNavBase* navigator = NavigatorOfTree(tree);
        auto* parent = dynamic_cast<KRUNAVNode*>(GetParentNode());
        // The parent is remembered by tag and not by pointer, as the delete may rebuild the tree.
        // Resolving the tag afterwards gives null if the parent node has gone, and the refresh is
        // then skipped.
        const tag_t parentTag = parent ? parent->Tag() : NULL_TAG;
        if (!DeletePartSymbolFolder(tree, item)) return;
        // The folder's item and node are stale now: the parent shows the tree as it is.
        if (auto* p = ZEV::OM::TagToTypedPointer<KRUNAVNode>(parentTag); p && p->GetTree() && p->GetItem()) {
            // The selection is cleared before the refresh so that the navigator does not go on
            // holding the node of the deleted folder.
            if (navigator) navigator->SetSelNode(nullptr);
            p->RefreshNode(p->GetTree(), p->GetItem());
        }
        return;
    }
    case KRUNAV_SYMBOL_CMD_IMPORT_SYMBOL: ImportSymbol(tree, item); return;
    case KRUNAV_SYMBOL_CMD_IMPORT_BLOCK: ImportBlocks(tree, item); return;
    case KRUNAV_SYMBOL_CMD_FROM_CATALOG: SymbolFromCatalog(tree, item); return;
    default: return;
    }
}

bool KRUNAVPartSymbolNode::OnNodeOperation(KRUNAVNavBase*, int operation, KRUNAVNode** newNode, char** message) {
    // Cleared first, so that the caller reads null unless a rename fails. Creating a folder
    // reports failure through the return value alone.
    if (message) *message = nullptr;
    if (operation == KRUNAV_CMD_RENAME) {
        char* text = RenamePartSymbolFolder();
        // RenamePartSymbolFolder returns null on success and otherwise an allocated text. That
        // text passes to the caller, who then has to free it, or is freed here when the caller
        // wants no message.
        if (message)
            *message = text;
        else
            SM_free(text);
        return text == nullptr;
    }
    // Any operation other than Rename ends up here, so a new operation needs its own branch above
    // or it will create a folder.
    return CreatePartSymbolFolder(newNode);
}

void KRUNAVPartSymbolNode::RefreshNode(TL_tree_list* tree, TL_item_s* item) {
    MemberViewPartFolderItem* folder = PartFolderOf(AskObject());
    // Only the top item is bound again, since its tag may still belong to the root folder of a
    // former work part. This must precede the base class refresh, so that the refresh meets the
    // present root's tag, name and path. Without a work part manager the item keeps its old
    // values.
    if (folder && !PartFolderOf(folder->GetParent())) {
        if (PartSymbolManager* manager = WorkManager(); manager && manager->GetRootFolder()) {
            folder->SetPartSymbolFolder(static_cast<int>(manager->GetRootFolder()->Tag()));
            folder->SetDescriptiveName(ZEV::UString(manager->GetRootFolder()->GetName()));
            folder->SetPathId(ZEV::UString(manager->GetRootFolder()->GetName()));
        }
    }
    if (KRUNAVNavBase* navigator = NavigatorOfTree(tree)) navigator->SetSelNode(this);
    KRUNAVNode::RefreshNode(tree, item);
}

// Makes the folder in the part first, then refreshes this row, looks up the new child item and
// opens its label for editing. Once the folder exists the result is true, even if the tree part
// cannot be finished.
bool KRUNAVPartSymbolNode::CreatePartSymbolFolder(KRUNAVNode**) {
    MemberViewPartFolderItem* item = PartFolderOf(AskObject());
    PartSymbolManager* manager = WorkManager();
    PartSymbolFolder* parent = HostFolder(item);
    if (!item || !manager || !parent) return false;
    const std::string name = FreeFolderName(parent);
    const std::string parentFull = parent->GetFullName();
    tag_t made = NULL_TAG;
    const bool done = UnderMark("Create Part Symbol Folder", __LINE__, [&](VQ::JournalledSession* session) {
        made = BuildFolder(manager, parent, name);
        auto* update = Journalled<VQ::Update>("VQOpen.Update");
        // AskNewestVisibleUndoMark is asked inside the steps, after UnderMark has set its own
        // mark, so the update is tied to the latest visible mark at that moment.
        if (update) update->DoUpdate(session->AskNewestVisibleUndoMark());
    });
    // A commit that was undone with its mark made nothing.
    if (!done || !made || !ZEV::OM::TagToTypedPointer<PartSymbolFolder>(made)) return false;
    const std::string full = ZEV::OM::TagToTypedPointer<PartSymbolFolder>(made)->GetFullName();
    TL_tree_list* tree = GetTree();
    TL_item_s* row = GetItem();
    // The refresh may replace this node. The tag is read beforehand, and afterwards it must still
    // lead to this same object before a member is touched; the item is tested for the same reason.
    const tag_t self = Tag();
    if (tree && row) RefreshNodeWithoutSelect(tree, row);
    if (ZEV::OM::TAG_ask_pointer_of_tag(self) != this || !ZEV::OM::OM_valid_pointer(item)) return true;
    int count = 0;
    ZEV::OM::Object** children = nullptr;
    item->AskChildren(&count, &children);
    MemberViewPartFolderItem* child = nullptr;
    // The full path is compared because the plain name is unique only among the subfolders of one
    // parent. The path was read from the folder after the commit, so it holds the name that the
    // part really stored.
    for (int i = 0; i < count && !child; ++i)
        if (auto* c = PartFolderOf(children[i]); c && c->GetPathId().str() == full) child = c;
    // Frees the array alone; the child items in it belong to the object model and are used below.
    SM_free(children);
    if (child) {
        child->SetPartSymbolFolder(static_cast<int>(made));
        KRUNAVNavBase* navigator = NavigatorOfTree(tree);
        KRUNAVNode* node = navigator ? navigator->ExpandTreeByRule(child, 3) : nullptr;
        if (node && node->GetTree() && node->GetItem()) {
            // The row is selected and made current before its label opens, so that the user can
            // type over the generated name at once.
            TL_select_item(node->GetTree(), node->GetItem(), true);
            TL_set_current_cell(node->GetTree(), TL_cell_t{node->GetItem(), 0}, 2);
            TL_edit_label(node->GetTree(), TL_cell_t{node->GetItem(), 0});
        }
    }
    return true;
}

// Takes the new name from the item's descriptive name, which must therefore be set before the
// call. Null means success; otherwise the result is an allocated message that the caller has to
// free.
char* KRUNAVPartSymbolNode::RenamePartSymbolFolder() {
    MemberViewPartFolderItem* item = PartFolderOf(AskObject());
    PartSymbolManager* manager = WorkManager();
    PartSymbolFolder* folder = HostFolder(item);
    if (!item || !manager || !folder) return SM_string_copy("Unable to rename Part Symbol folder");
    const ZEV::UString typed = item->GetDescriptiveName();
    // An unchanged name counts as success and leaves no undo mark behind. As this comes before the
    // root test, confirming the root's label without a change gives no error.
    if (typed.str() == folder->GetName()) return nullptr;
    if (folder == manager->GetRootFolder()) return SM_string_copy("Unable to rename Root Part Symbol folder");
    if (!ZEV::Annot::CustomSymbolUtil::ValidateUnSupportedCharacter(typed) || typed.empty())
        return SM_string_copy("Folder name contains Unsupported Character");
    if (auto* parent = ZEV::OM::TagToTypedPointer<PartSymbolFolder>(folder->parent)) {
        for (tag_t t : parent->folders) {
            auto* sibling = ZEV::OM::TagToTypedPointer<PartSymbolFolder>(t);
            // Both names go through STR_copy_uc, so "BOLTS" is refused beside a sibling "Bolts".
            // The folder itself is skipped, which allows a change of case alone, such as "bolts"
            // to "Bolts".
            if (sibling && sibling != folder && STR_copy_uc(sibling->GetName().c_str()) == STR_copy_uc(typed.c_str()))
                return SM_sprintf("Folder %s already exists", typed.GetLocaleText().c_str());
        }
    }
    // Kept as a tag because the commit or an undo may replace the folder object; the pointer is
    // fetched again from it below.
    const tag_t folderTag = folder->Tag();
    const bool done = UnderMark("Rename Part Symbol Folder", __LINE__, [&](VQ::JournalledSession* session) {
        auto [setter, builders, update, builder] = FolderChangeOf(manager, folderTag);
        const ZEV::UString name = typed;
        setter->SetFolderName(builder.get(), &name);
        builders->Commit(builder.get());
        builders->Destroy(builder.release());
        update->DoUpdate(session->AskNewestVisibleUndoMark());
    });
    // An undone failure leaves the folder as it was: the user is told, not shown success.
    if (!done) return SM_string_copy("Unable to rename Part Symbol folder");
    // The path ends in the folder's name, so it has to follow the rename. It is read back from the
    // folder, since other code finds items and folders by comparing this path.
    if (ZEV::OM::OM_valid_pointer(item))
        if (auto* renamed = ZEV::OM::TagToTypedPointer<PartSymbolFolder>(folderTag))
            item->SetPathId(ZEV::UString(renamed->GetFullName()));
    if (GetTree() && GetItem()) RefreshNodeWithoutSelect(GetTree(), GetItem());
    return nullptr;
}

bool KRUNAVPartSymbolNode::DeletePartSymbolFolder(TL_tree_list*, TL_item_s*) {
    MemberViewPartFolderItem* item = PartFolderOf(AskObject());
    PartSymbolManager* manager = WorkManager();
    PartSymbolFolder* folder = HostFolder(item);
    if (!item || !manager || !folder) return false;
    // The menu hides Delete on the root folder; the operation refuses it as well.
    if (folder == manager->GetRootFolder()) {
        ERROR_lprintf("Reuse Library: the root part symbol folder is not deleted\n");
        return false;
    }
    // The tag is taken while the folder still exists; afterwards the pointer must not be used.
    const tag_t folderTag = folder->Tag();
    return UnderMark("Delete Part Symbol Folder", __LINE__, [&](VQ::JournalledSession* session) {
        auto [setter, builders, update, builder] = FolderChangeOf(manager, folderTag);
        setter->SetFolderName(builder.get(), nullptr);
        update->AddObjectsToDeleteList(1, &folderTag);
        // DoUpdate reports failure by its return value. The throw turns that into the one signal
        // that UnderMark understands, so the part is undone and false is returned.
        if (update->DoUpdate(session->AskNewestVisibleUndoMark()) != 0)
            throw std::runtime_error("the part symbol folder was not deleted");
        builders->Commit(builder.get());
        builders->Destroy(builder.release());
    });
}

void KRUNAVPartSymbolNode::CreateCustomSymbol(TL_tree_list*, TL_item_s*) {
    if (MemberViewPartFolderItem* item = PartFolderOf(AskObject())) KRUNAVCustomSymbolUtils::KRUNAVCreateCustomSymbol(item);
}
void KRUNAVPartSymbolNode::ImportBlocks(TL_tree_list*, TL_item_s*) {
    MemberViewPartFolderItem* item = PartFolderOf(AskObject());
    if (!item) return;
    // The mark is deleted without an undo to it, so the imported blocks stay in the part and just
    // the invisible mark goes away. ImportSymbol does the same.
    const UNDO_mark_id_t mark = UNDO_KV_set_mark("Import AutoCAD Blocks", UNDO_invisible);
    KRUNAVCustomSymbolUtils::KRUNAVImportBlocks(item);
    if (mark) UNDO_KV_delete_mark(mark);
}
void KRUNAVPartSymbolNode::ImportSymbol(TL_tree_list*, TL_item_s*) {
    MemberViewPartFolderItem* item = PartFolderOf(AskObject());
    if (!item) return;
    const UNDO_mark_id_t mark = UNDO_KV_set_mark("Import Velmira Symbol", UNDO_invisible);
    KRUNAVCustomSymbolUtils::KRUNAVImportSymbol(item);
    if (mark) UNDO_KV_delete_mark(mark);
}
void KRUNAVPartSymbolNode::SymbolFromCatalog(TL_tree_list*, TL_item_s*) {
    if (MemberViewPartFolderItem* item = PartFolderOf(AskObject())) KRUNAVCustomSymbolUtils::KRUNAVSymbolFromCatalog(item);
}

// ---- member items ---------------------------------------------------------------------------

char* MemberViewPartFolderItem::AskItemText(ZEV::NAV_column* column) {
    // A missing column counts as type 0 and gives the name. The result is a fresh copy that passes
    // to the caller, or null for a column type other than 0 and 1.
    const int type = column ? column->ask_type() : 0;
    if (type == 0) return SM_string_copy(GetDescriptiveName().GetLocaleText().c_str());
    if (type == 1) return SM_string_copy(GetPaletteTitle());
    return nullptr;
}

// Without a work part there is nothing to show, so the folder is filtered out. The flag is stored
// in the item as well as returned.
bool MemberViewPartFolderItem::ApplyFilter() {
    const bool out = ZEV::Part::Context::GetCoreWorkPartTag() == 0;
    SetIsFilterOut(out);
    return out;
}

char* MemberViewPartSymbolItem::AskItemText(ZEV::NAV_column* column) {
    const int type = column ? column->ask_type() : 0;
    if (type == 0) return SM_string_copy(GetDescriptiveName().GetLocaleText().c_str());
    if (type == 1) return SM_string_copy(GetPaletteTitle());
    return nullptr;
}

ZEV::UString MemberViewPartSymbolItem::GetIconName() { return ZEV::UString("userdefined_sc"); }

// CFI_ask_file_exist gives 0 when the file is there. With no image recorded nothing is deleted and
// the field is just emptied, so repeated calls do no harm.
void MemberViewPartSymbolItem::DeleteImageFile() {
    const std::string file = GetImageFile() ? GetImageFile() : "";
    if (!file.empty() && CFI_ask_file_exist(file.c_str()) == 0) CFI_delete_file(file.c_str());
    SetImageFile("");
}

// Makes the icon image anew on each call, after deleting the one from the last call. If no image
// can be written, the path text is returned in its place; without a work part the result is null.
char* MemberViewPartSymbolItem::GetPaletteImage(int) {
    DeleteImageFile();
    if (CONTEXT_ask_work_part() == NULL_TAG) return nullptr;
    std::string name = GetImageName() ? GetImageName() : "";
    if (name.empty()) {
        // The unique name is made once and then kept in the item, so later images reuse it instead
        // of filling the temporary directory. If no name can be made it stays empty and the image
        // step is skipped.
        if (CFI_create_unique_filename(&name) != 0) name.clear();
        SetImageName(name.c_str());
    }
    PartSymbolManager* manager = WorkManager();
    // A symbol item's path is that of the folder holding it, as PopulatePartSymbolObjects sets it.
    // The symbol is then found by its name within that folder.
    PartSymbolFolder* folder = manager ? manager->GetFolderByFullName(GetPathId().str()) : nullptr;
    ZEV::Annot::PartSymbol* symbol = folder ? folder->GetSymbol(GetDescriptiveName().str()) : nullptr;
    const std::string directory = CFI_ask_temp_directory();
    if (symbol && !name.empty()) {
        // Works on a copy, so that completing the path below does not change the symbol itself.
        // For a part /parts/a.prt the icon bolt.png becomes /parts/bolt.png.
        std::string icon = symbol->icon;
        // An icon named relative to the part lies beside the part file.
        if (!icon.empty() && icon.front() != '/') {
            std::string dir, file;
            if (CFI_split_filespec(PART_ask_filename_of_part(manager->Part()).c_str(), &dir, &file) == 0)
                icon = dir + CFI_DIRECTORY_SEPARATOR + icon;
        }
        if (ZEV::Annot::IconImageManager::CreateImageOnDisk(icon, directory, name, 1)) {
            const std::string written = directory + CFI_DIRECTORY_SEPARATOR + name + ".png";
            SetImageFile(written.c_str());
            return SM_string_copy(written.c_str());
        }
    }
    return SM_string_copy(GetPathId().GetLocaleText().c_str());
}

TL_menu_entry_s* MemberViewPartSymbolItem::GetContextMenu(MemberViewApp* app, MemberView_cell_t cell,
                                                         MemberView_point_t point) {
    // These tests come before the base class is asked, so a refusal leaves no menu to free.
    if (UI_APP_ask_event_loop_context() != 1 || KRUNAV_is_dialog_active() || APP_ask_current_app_id() == 48)
        return nullptr;
    TL_menu_entry_s* menu = MemberViewCustomSymbolItem::GetContextMenu(app, cell, point);
    static const TL_menu_entry_s kRows[] = {Row(KRUNAV_SYMBOL_CMD_RENAME, "Rename", "rename"),
                                            Row(KRUNAV_SYMBOL_CMD_EDIT_ICON, "Edit Icon", "edit"),
                                            Row(KRUNAV_SYMBOL_CMD_DELETE, "Delete", "delete"),
                                            Row(KRUNAV_SYMBOL_CMD_EDIT, "Edit", "symbol_edit"), kEnd};
    TL_menu_entry_s* own = NAV_create_translated_menu(kRows);
    // The own rows are joined to the base menu first, because the steps below also hide Insert,
    // which is not among kRows.
    menu = KRUNAV_insert_menu_items(menu, own, -1);
    KRUNAV_free_menu_contents(own);
    // Edit goes for each symbol while an editor is open. The symbol that is being edited also
    // loses Insert, Rename, Edit Icon and Delete, which the other symbols keep.
    if (EditorInUse()) {
        if (KRUNAVCustomSymbolUtils::KRUNAVCustomSymbolIsInEdit(this))
            KRUNAV__symbol_menu_hide(menu, {KRUNAV_SYMBOL_CMD_INSERT, KRUNAV_SYMBOL_CMD_RENAME,
                                            KRUNAV_SYMBOL_CMD_EDIT_ICON, KRUNAV_SYMBOL_CMD_DELETE});
        KRUNAV__symbol_menu_hide(menu, {KRUNAV_SYMBOL_CMD_EDIT});
    }
    // Edit remains only in application 1 with neither menu state 31 nor 467 set; one failed
    // condition is enough to hide it.
    if (APP_ask_current_app_id() != 1 || smUIinState(MB_ask_main_menubar(), 31) ||
        smUIinState(MB_ask_main_menubar(), 467))
        KRUNAV__symbol_menu_hide(menu, {KRUNAV_SYMBOL_CMD_EDIT});
    return menu;
}

void MemberViewPartSymbolItem::OnMenuCommand(MemberViewApp* app, MemberView_cell_t, int id, void*) {
    // An item without a name or outside a part folder takes no command, since the symbol is looked
    // up by its name and its folder's path.
    if (!PartFolderOf(GetParent()) || GetDescriptiveName().GetLocaleText().empty()) return;
    switch (id) {
    case KRUNAV_SYMBOL_CMD_INSERT: {
        // The record is owned by this local, so it lives until the drop call has returned.
        const auto record = KRUNAV__symbol_insert_record(this, GetDescriptiveName().GetLocaleText());
        KRUNAVCustomSymbolUtils::KRUNAVCustomSymbolPartDrop(record.get(), this);
        return;
    }
    case KRUNAV_SYMBOL_CMD_EDIT_FOLDER:
        KRUNAVCustomSymbolUtils::KRUNAVCustomSymbolEditFolder(this);
        RefreshMemberView();
        return;
    case KRUNAV_SYMBOL_CMD_RENAME: KRUNAVCustomSymbolUtils::KRUNAVCustomSymbolRenameSymbol(this); return;
    case KRUNAV_SYMBOL_CMD_DELETE: {
        const int answer = UI_show_warning_dialog(
            "Delete Symbol", "DeleteCustomPartSymbolWarningMsg", "Are you sure you want to delete the symbol?",
            "Continue", "Drafting:MB3 on symbol->Delete", "&Yes", "&No");
        if (answer != 1) return;
        // Deleting the symbol may destroy this item. The tag is read first and has to lead back to
        // this same object before RefreshMemberView is called on it.
        const tag_t self = Tag();
        OnDeleteSymbol();
        if (ZEV::OM::TAG_ask_pointer_of_tag(self) == this) RefreshMemberView();
        (void)app;
        return;
    }
    case KRUNAV_SYMBOL_CMD_EDIT: KRUNAVCustomSymbolUtils::KRUNAVEditMasterSymbol(this); return;
    case KRUNAV_SYMBOL_CMD_EDIT_ICON: KRUNAVCustomSymbolUtils::KRUNAVCustomSymbolEditIcon(this); return;
    default: return;
    }
}

// Finds the symbol by folder path and name and returns quietly when either is gone. The result of
// UnderMark is not passed on, so the caller refreshes after a failure too.
void MemberViewPartSymbolItem::OnDeleteSymbol() {
    PartSymbolManager* manager = WorkManager();
    PartSymbolFolder* folder = manager ? manager->GetFolderByFullName(GetPathId().str()) : nullptr;
    ZEV::Annot::PartSymbol* symbol = folder ? folder->GetSymbol(GetDescriptiveName().str()) : nullptr;
    if (!symbol) return;
    const ZEV::UString parentPath =
        PartFolderOf(GetParent()) ? PartFolderOf(GetParent())->GetPathId() : ZEV::UString();
    // Tag and parent path are read before the steps run, because they are still needed when the
    // symbol is already being taken apart.
    const tag_t symbolTag = symbol->Tag();
    UnderMark("Delete Part Symbol", __LINE__, [&](VQ::JournalledSession* session) {
        auto* symbols = Journalled<VQA::CustomSymbolCollection>("VQOpen.Annotations.CustomSymbolCollection");
        auto* setter = Journalled<VQA::MasterSymbolBuilderInterface>("VQOpen.Annotations.MasterSymbolBuilder");
        auto* builders = Journalled<VQ::Builder>("VQOpen.Builder");
        auto* update = Journalled<VQ::Update>("VQOpen.Update");
        if (!symbols || !setter || !builders || !update) throw std::runtime_error("no master symbol builders");
        std::unique_ptr<VQA::MasterSymbolBuilder> builder(symbols->CreateMasterSymbolBuilder(manager->Part(), symbolTag));
        if (!builder) throw std::runtime_error("no master symbol builder");
        setter->SetFolderPath(builder.get(), parentPath);
        setter->SetOption(builder.get(), nullptr);
        builders->Commit(builder.get());
        builders->Destroy(builder.release());
        update->AddObjectsToDeleteList(1, &symbolTag);
        // Here too a nonzero result becomes a throw, so that UnderMark also undoes the builder's
        // commit above.
        if (update->DoUpdate(session->AskNewestVisibleUndoMark()) != 0)
            throw std::runtime_error("the part symbol was not deleted");
    });
}

// The image in the temporary directory belongs to this item and has to go with it. Emptying the
// name keeps a later call from reusing it.
void MemberViewPartSymbolItem::implement_destroy() {
    DeleteImageFile();
    SetImageName("");
}

// ---- rules: the members of a part folder ----------------------------------------------------

void KRUNAVCustomSymbolRules::PopulatePartSymbolObjects(ZEV::OM::Object* object, ZEV::OM::Set* memberSet,
                                                        ZEV::OM::Set* nodeSet) {
    // Makes new items on each call and does not look for existing ones, so children from an
    // earlier call have to be removed beforehand. Nothing is added without a work part or for an
    // object that is no part folder item.
    MemberViewPartFolderItem* item = PartFolderOf(object);
    PartSymbolManager* manager = WorkManager();
    if (!item || !manager) return;
    std::vector<unsigned> folders, symbols;
    GetPartSymbolFolderContents(static_cast<unsigned>(item->GetPartSymbolFolder()), folders, symbols);
    auto* own = ZEV::OM::TagToTypedPointer<PartSymbolFolder>(static_cast<tag_t>(item->GetPartSymbolFolder()));
    // Symbols get this path of their holding folder as their own, while a folder item carries its
    // full path with its own name. GetPaletteImage and OnDeleteSymbol depend on that difference.
    const std::string ownFull = own ? own->GetFullName() : std::string();
    for (unsigned t : folders) {
        auto* f = ZEV::OM::TagToTypedPointer<PartSymbolFolder>(t);
        if (!f) continue;
        MemberViewPartFolderItem* child = MemberViewPartFolderItemFactory::Create(NULL_TAG);
        child->SetDescriptiveName(ZEV::UString(f->GetName()));
        child->SetPathId(ZEV::UString(f->GetFullName()));
        child->SetRuleType(KRUNAV_ROOT_NODE_CUSTOM_SYMBOL);
        child->SetPartSymbolFolder(static_cast<int>(t));
        child->SetParent(item);
        // A folder goes into both sets, so it can appear in the tree and among the members.
        // Symbols go into the member set alone and get no tree node. Either set may be null.
        if (nodeSet) ZEV::OM::OM_insert_into_set(nodeSet, child);
        if (memberSet) ZEV::OM::OM_insert_into_set(memberSet, child);
    }
    for (unsigned t : symbols) {
        auto* s = ZEV::OM::TagToTypedPointer<ZEV::Annot::PartSymbol>(t);
        if (!s) continue;
        MemberViewPartSymbolItem* symbol = MemberViewPartSymbolItemFactory::Create(NULL_TAG);
        symbol->SetDescriptiveName(ZEV::UString(s->name));
        symbol->SetPathId(ZEV::UString(ownFull));
        symbol->SetRuleType(KRUNAV_ROOT_NODE_CUSTOM_SYMBOL);
        symbol->SetPartType(KRUNAV_FILE_TYPE_CUSTOM_SYMBOL);
        symbol->SetParent(item);
        if (memberSet) ZEV::OM::OM_insert_into_set(memberSet, symbol);
    }
}

}  // namespace ZEV::ToolingUI

// ---- host callbacks ----------------------------------------------------------------------------

namespace {

using namespace ZEV::ToolingUI;

// The host asks for a part symbol folder below the data's folder; the data's tag
// becomes the new folder's (0 stays when none was made).
int CreatePartSymbolsFolderCB(int, const void* callData, void*) {
    // The const is cast away because the host reads the answer from the same structure: the tag in
    // it is the parent on entry and the new folder on success.
    auto* data = static_cast<KRUNAV_symbol_folder_cb_data_s*>(const_cast<void*>(callData));
    if (!data || !data->folder || !data->folderName) return 0;
    try {
        PartSymbolManager* manager = WorkManager();
        auto* parent = manager ? ZEV::OM::TagToTypedPointer<PartSymbolFolder>(data->folder) : nullptr;
        // Only folders of the work part's own tree are asked for.
        if (!parent || parent->part != manager->Part()) {
            ERROR_lprintf("Reuse Library: part symbol folder \"%s\" not made: %u is no folder of the work part\n",
                          data->folderName, data->folder);
            data->folder = NULL_TAG;
            return 0;
        }
        if (parent->GetSubFolder(data->folderName)) return 0;
        const tag_t made = BuildFolder(manager, parent, data->folderName);
        auto* folder = ZEV::OM::TagToTypedPointer<PartSymbolFolder>(made);
        if (!folder) return 0;
        MemberViewPartFolderItem* item = MemberViewPartFolderItemFactory::Create(NULL_TAG);
        item->SetRuleType(KRUNAV_ROOT_NODE_CUSTOM_SYMBOL);
        // The item gets the same four values as a folder item made by PopulatePartSymbolObjects,
        // and the node is then bound to it. Neither is given a parent here.
        item->SetPartSymbolFolder(static_cast<int>(made));
        item->SetDescriptiveName(ZEV::UString::FromLocale(data->folderName));
        item->SetPathId(ZEV::UString(folder->GetFullName()));
        KRUNAVPartSymbolNode* node = KRUNAVPartSymbolNodeFactory::Object(NULL_TAG);
        node->SetObject(item);
        data->folder = made;
    } catch (const std::exception& e) {
        // Exceptions end here and do not pass into the host's callback code. The return value is 0
        // on each path, so the host can learn the outcome just from the tag.
        ZEV::Error::Severe(e, __FILE__, __LINE__).Report();
    }
    return 0;
}

// Guards the registration below; without it a second call would add both handlers again and one
// request would be handled twice.
bool s_symbolFolderCallbacksRegistered = false;

}  // namespace

void KRUNAV__register_symbol_folder_callbacks() {
    // The module root may be made again after an undo; the handlers stay registered once.
    if (s_symbolFolderCallbacksRegistered) return;
    s_symbolFolderCallbacksRegistered = true;
    CALLBACK_add_function(CALLBACK_ask_reason_number("Create Dorvex Symbols Folder"), KRUNAV__create_dorvex_symbols_folder_cb,
                          nullptr);
    CALLBACK_add_function(CALLBACK_ask_reason_number("Create Part Symbols Folder"), CreatePartSymbolsFolderCB, nullptr);
}

// Clears the flag alone. Handlers that were added before are not removed, so the next registration
// adds them again.
void KRUNAV__reset_symbol_folder_callbacks_for_tests() { s_symbolFolderCallbacksRegistered = false; }

// Binds the top item to the root folder of the present work part. True means that a visible row
// was refreshed. False is returned for a subfolder and while an editor is open, with the item
// untouched, but also when the item has been updated and merely has no row in a tree.
bool KRUNAV__refresh_part_symbol_node(MemberViewItem* item) {
    auto* folder = PartFolderOf(item);
    if (!folder || PartFolderOf(folder->GetParent())) return false;
    if (KRUNAVCustomSymbolUtils::CanAccessSymbolEditorFunctionality() && ZEV::Annot::BaseUISymbolEditor::GetOpenEditor())
        return false;
    PartSymbolManager* manager = WorkManager();
    PartSymbolFolder* root = manager ? manager->GetRootFolder() : nullptr;
    // Tag 0 marks an item without a folder, and HostFolder answers null for it. Such an item is
    // also filtered out below.
    folder->SetPartSymbolFolder(root ? static_cast<int>(root->Tag()) : 0);
    // The storage is named after the new part's root folder.
    const ZEV::UString name(root ? root->GetName() : std::string("Part Symbols"));
    folder->SetDescriptiveName(name);
    folder->SetPathId(name);
    folder->SetIsFilterOut(root == nullptr);
    // The old children carry tags and paths of the former part, so they are removed before the
    // node is refreshed. This happens even when no row is there to refresh.
    folder->DeleteAllChildrenItems();
    KRUNAVNode* node = KRUNAV__ask_navigator_node_of_item(folder);
    if (!node || !node->GetTree() || !node->GetItem()) return false;
    node->RefreshNode(node->GetTree(), node->GetItem());
    return true;
}
