/*
 * Builds the context menus of the 2D component library and carries out their commands on folders
 * and definitions. A menu starts with its rows unavailable; GetContextMenu collects the operations
 * the location's manager allows, adjusts them for the item's place and the session state, and
 * switches the matching rows on. The command methods check their preconditions and then start a
 * host command by class name or call the component operations the 2D layout UI publishes.
 * Inserting is the longest path: it sets an undo mark, loads the definition, validates it and
 * either drops the mark and places the component or rolls the part back.
 */
#include "libraries/drafting/Layout2dUI_KRUNAVDefinitionUtils.hxx"

#include "libraries/drafting/Layout2dUI_DefinitionFolderItem.hxx"
#include "libraries/drafting/Layout2dUI_DefinitionItem.hxx"
#include "libraries/drafting/Layout2dUI_DefinitionRules.hxx"
#include "libraries/drafting/Layout2dUI_Session.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_commands.hxx"

#include <kvhost/annot/annot.hxx>
#include <kvhost/core/callback.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/placement.hxx>
#include <kvhost/ui/working.hxx>

#include <memory>
#include <string>
#include <vector>

namespace {

using ZEV::Layout2dUI::DefinitionFolderItem;
using ZEV::Layout2dUI::DefinitionItem;
using ZEV::ToolingUI::MemberViewItem;

constexpr const char* kSource = "Layout2dUI_KRUNAVDefinitionUtils";
// CreateNewMenu sets this state bit on the rows and Offer clears it again.
constexpr int kNotOffered = TL_MENU_STATE_UNAVAILABLE;
// While the main menu bar is in this state, GetContextMenu withholds delete, publish and Edit in
// Isolation, and makes insert and edit rows of local items depend on the part's permission.
constexpr int kMenuBarState = 467;
// Returned when a command was not started. KRUNAVInsertDefinition also reads this value from the
// insert command as "not inserted".
constexpr int kNotCompleted = -3;
constexpr const char* kInsertContext = "Reuse Library -> 2D Component Library Insert 2D Component";
// Serves both as the default text for translation and as the fallback when a translation has the
// wrong placeholders. The instance name must come first and the part file second, because they are
// filled in by position.
constexpr const char* kAffectedFormat = "\n\nThe affected instances are named \"%s\" involving part file \"%s\".";

// Offer finds rows by these ids, so an id must be unique within one menu. kPublish stands in both
// the folder and the definition menu, which are never built together.
enum : int {
    kRefresh = 56327, kSeparator = 56321, kNewFolder = 56325, kRenameFolder = 56363, kDeleteFolder = 56364,
    kDefine = 56405, kPublish = 56406, kImportBlock = 56412, kOpenSource = 56328, kSearchBelow = 56329,
    kInsert = 56407, kEditInIsolation = 56411, kRenameDefinition = 56409, kEditPreview = 56408,
    kDeleteDefinition = 56410, kAddToSavedSearch = 56424, kRemoveFromSavedSearch = 56425,
};

ZEV::UString Text(const char* key, const char* text, const char* context) {
    return ZEV::System::L10N::Localize(kSource, key, text, context);
}

// Null for folder items as well, which is how the definition commands below turn them away.
DefinitionItem* DefinitionOf(MemberViewItem* item) {
    return ZEV::OM::IsSubClass<DefinitionItem>(item) ? static_cast<DefinitionItem*>(item) : nullptr;
}

// Edit in Isolation and Insert belong to the base application and to the 2D layout application.
bool InLayoutApplication() {
    const int base = APP_ask_base_application();
    return base == 1 || base == APP_get_id("KV_APP_VQ_LAYOUT");
}

// A location out of range is only reported, and only with a checking level above 0; the spec is
// filled with it either way.
ZEV::Layout2d::DefinitionSpec SpecOf(int location, const ZEV::UString& pathId) {
    if (!(JA_LAYOUT2D_DEFINITION_LOCATION_Unspecified <= location && location <= JA_LAYOUT2D_DEFINITION_LOCATION_DxEng) &&
        ERROR_ask_checking_level() > 0)
        ZEV::Layout2dUI::ReportCondition(
            "Always condition false: %s",
            "JA_LAYOUT2D_DEFINITION_LOCATION_Unspecified <= location && location <= JA_LAYOUT2D_DEFINITION_LOCATION_DxEng");
    ZEV::Layout2d::DefinitionSpec spec;
    spec.location = location;
    spec.pathId = pathId;
    return spec;
}

// A host command started by class name inside the UI exception bracket.
int RunCommand(const char* className, void* object, void* data) {
    // The destructor ends the bracket on every way out, also when starting the command throws.
    struct Bracket {
        Bracket() { kvUIbeginException(); }
        ~Bracket() { kvUIendException(); }
    } bracket;
    return UIFW_create_command(className, object, data);
}

// Looked up afresh on each call. Callers must expect null, which is what they get when no
// implementation is registered.
ZEV::Layout2dUI::IUIComponentOperations* GetUIComponentOperations() {
    auto* ops = static_cast<ZEV::Layout2dUI::IUIComponentOperations*>(
        ZEV::System::LibraryCallbackRegistrant::GetInterfaceInternal(ZEV::Layout2dUI::kUIComponentOperationsType));
    if (!ops) ERROR_lprintf("2D components: the 2D layout UI publishes no component operations\n");
    return ops;
}

// Walks until the TL_MENU_END row, so a menu must be closed by one. An id that is not in the menu
// changes nothing, and other state bits of the row are kept.
void Offer(TL_menu_entry_s* menu, int id) {
    for (TL_menu_entry_s* row = menu; row && row->kind != TL_MENU_END; ++row)
        if (row->kind != TL_MENU_SEPARATOR && row->id == id) row->state &= ~kNotOffered;
}

ZEV::Layout2d::IComponentAPI* Api() { return ZEV::Layout2d::IComponentAPI::GetComponentAPI(); }

// ---- checks before an insertion -----------------------------------------------------------------

bool CheckDefinitionForInsert(MemberViewItem* item, ZEV::UString& message) {
    const tag_t part = GetCoreRootPartTag();
    DefinitionItem* definition = DefinitionOf(item);
    // With nothing to check the answer is true and message stays untouched; callers that need a
    // definition must test for it themselves.
    if (part == NULL_TAG || !definition) return true;
    int code = 0;
    ZEV::UString extra;
    std::shared_ptr<ZEV::Layout2d::IDefinitions> definitions = Api()->GetDefinitions(definition->GetLocation(), part);
    // The loaded definition is owned here and released on return; it serves the check only.
    std::unique_ptr<ZEV::Layout2d::ComponentDefinition> loaded(definitions ? definitions->Load(definition->GetPathId())
                                                                           : nullptr);
    bool valid = true;
    if (!loaded) {
        code = kvhost::layout2d::kNotFound;
        valid = false;
    } else if (ZEV::Layout2d::IComponentValidator* validator = Api()->GetValidator()) {
        ZEV::UString instance, partFile;
        valid = validator->IsValid(loaded.get(), part, &code, &instance, &partFile);
        // Only this code comes with names to report, so only then is the extra sentence built and
        // appended to the decoded error below.
        if (!valid && code == kvhost::layout2d::kInstancesAffected) {
            const ZEV::UString format = Text("IsValidComponentMessage", kAffectedFormat, kInsertContext);
            extra = ZEV::Layout2dUI::KRUNAV__format_affected_instances(format, instance, partFile);
        }
    } else {
        // Without a validator the definition is refused. The code is still 0 here, so the user
        // gets the general "cannot be instanced" text.
        ERROR_lprintf("2D components: no component validator; %s is not inserted\n", definition->GetPathId().c_str());
        valid = false;
    }
    // Both must agree: a validator that answers true but leaves a code other than 0 is treated as
    // a refusal too.
    if (valid && code == 0) return true;
    // A refusal stays a refusal, whatever code came with it.
    message = code != 0 ? ZEV::UString(ERROR_decode_translated(code).str() + extra.str())
                        : Text("InvalidComponentMessage", "The selected 2D component cannot be instanced.", kInsertContext);
    return false;
}

// Fills an object the caller owns. False covers no part, an item that is no definition, no
// definitions for the location and an unknown path id alike.
bool FindDefinition(MemberViewItem* item, ZEV::Layout2d::ComponentDefinition* out) {
    const tag_t part = GetCoreRootPartTag();
    DefinitionItem* definition = DefinitionOf(item);
    if (part == NULL_TAG || !definition) return false;
    std::shared_ptr<ZEV::Layout2d::IDefinitions> definitions = Api()->GetDefinitions(definition->GetLocation(), part);
    return definitions && definitions->Find(definition->GetPathId(), out);
}

bool HasUnitMismatch(MemberViewItem* item) {
    const tag_t part = GetCoreRootPartTag();
    if (!item || part == NULL_TAG || !DefinitionOf(item)) return false;
    ZEV::Layout2d::ComponentDefinition found;
    // If the definition is not found or names no part, the root part stands in for it. It is then
    // compared with itself, so no mismatch is reported.
    const tag_t holder = FindDefinition(item, &found) && found.GetPart() != NULL_TAG ? found.GetPart() : part;
    return PART_ask_units(part) != PART_ask_units(holder);
}

// Empty means content that has a first object but no extent. Content without a first object, or a
// definition that is not found, answers false and takes the ordinary insert path.
bool IsEmptyComponent(MemberViewItem* item) {
    ZEV::Layout2d::ComponentDefinition found;
    if (!item || !FindDefinition(item, &found)) return false;
    const ZEV::Layout2d::DefinitionContent* content = found.GetContent();
    return content && content->First() && !content->HasExtent();
}

// Goes from the sheet to the view to the definition and stops at the first failure, so at most one
// box appears. The sheet tests and the test for an active view fail without telling the user; the
// later ones show why.
bool ValidateForInsert(MemberViewItem* item) {
    const ZEV::UString title = Text("ValidateForInsert2DComponentError", "Insert 2D Component", kInsertContext);
    const tag_t part = GetCoreRootPartTag();
    ZEV::Drafting::IDrawingInterface* drawings = ZEV::Drafting::IDrawingInterface::GetInterface();
    const tag_t drawing = drawings ? drawings->GetCurrentDrawing(part) : NULL_TAG;
    if (drawing == NULL_TAG || !drawings->IsDrawing(drawing) || drawings->HasStateFlag(drawing)) return false;
    const tag_t view = ZEV::Drawing::Sheet::GetCurrentSheetsActiveView(part);
    if (view == NULL_TAG) return false;
    if (!ZEV::Layout2d::IComponentAPI::IsValidViewForComponent(view)) {
        const ZEV::UString text = Text("ValidateViewFor2DComponentMessage",
                                       "2D components can be inserted only into Drawing views.", kInsertContext);
        ERROR_lprintf("%s\n", text.c_str());
        UI_error_box(title.c_str(), text.c_str());
        return false;
    }
    ZEV::UString message;
    if (!CheckDefinitionForInsert(item, message)) {
        UI_error_box(title.c_str(), message.c_str());
        return false;
    }
    // Comes last, after the definition has been accepted, as it compares the units of the part
    // that holds the definition.
    if (HasUnitMismatch(item)) {
        const ZEV::UString text =
            Text("PartUnitMismatch2DComponentMessage",
                 "The selected 2D components cannot be instanced due to mismatched units.", kInsertContext);
        UI_error_box(title.c_str(), text.c_str());
        return false;
    }
    return true;
}

}  // namespace

namespace ZEV::Layout2dUI {

// The format may come from a translation, so it is checked and filled by hand instead of being
// passed to a printf-style call, where a stray conversion would read an argument that is not
// there.
ZEV::UString KRUNAV__format_affected_instances(const ZEV::UString& format, const ZEV::UString& instance,
                                               const ZEV::UString& partFile) {
    // Exactly two "%s" and no other conversion: anything else takes the built-in format.
    auto placeholders = [](const std::string& f) {
        // Counts "%s" and gives -1 at any other percent sign. "%s in %s" gives 2 and is used; "%s:
        // %d", "100%% %s %s" or a trailing "%" give -1.
        int strings = 0;
        for (std::size_t i = 0; i < f.size(); ++i) {
            if (f[i] != '%') continue;
            if (i + 1 < f.size() && f[i + 1] == 's') {
                ++strings;
                ++i;
            } else {
                return -1;
            }
        }
        return strings;
    };
    // One or three placeholders fall back as well, which keeps the index into values below 2 in
    // the loop that follows.
    const std::string f = placeholders(format.str()) == 2 ? format.str() : std::string(kAffectedFormat);
    std::string out;
    const std::string values[2] = {instance.str(), partFile.str()};
    int next = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        // Only the format is scanned, never the inserted names, so a "%s" inside a part file name
        // stays plain text.
        if (f[i] == '%' && i + 1 < f.size() && f[i + 1] == 's') {
            out += values[next++];
            ++i;
        } else {
            out += f[i];
        }
    }
    return ZEV::UString(out);
}

// Builds either the folder or the definition menu. With offerAll false every command row starts
// unavailable and has to be released through Offer.
TL_menu_entry_s* KRUNAVDefinitionUtils::CreateNewMenu(bool offerAll, bool forFolder) {
    std::vector<ZEV::UString> texts;   // the localised labels live until the menu is copied
    // The rows keep raw pointers into these strings, so the vector must not reallocate while they
    // are in use. The folder menu adds five labels and the definition menu four, well below 16;
    // raise the number if that changes.
    texts.reserve(16);
    auto label = [&](const char* key, const char* text, const char* context) {
        texts.push_back(Text(key, text, context));
        return texts.back().c_str();
    };
    std::vector<TL_menu_entry_s> rows;
    auto item = [&](int id, const char* text, const char* icon) {
        rows.push_back({TL_MENU_ITEM, 0, id, nullptr, text, icon, nullptr, nullptr});
    };
    auto separator = [&] { rows.push_back({TL_MENU_SEPARATOR, 0, kSeparator, nullptr, nullptr, nullptr, nullptr, nullptr}); };
    if (forFolder) {
        item(kRefresh, label("RefreshNode2DComponentTitle", "Refresh", "Reuse Library -> 2D Component Library -> Refresh"),
             nullptr);
        separator();
        item(kNewFolder,
             label("NewFolderNode2DComponentTitle", "New Folder", "Reuse Library -> 2D Component Library -> New Folder"),
             nullptr);
        item(kRenameFolder, "Rename", nullptr);
        item(kDeleteFolder, "Delete", nullptr);
        separator();
        item(kDefine,
             label("DefineNode2DComponentTitle", "Define 2D Component...",
                   "Reuse Library -> 2D Component Library -> Define 2D Component"),
             "comp_2d_define");
        item(kPublish,
             label("PublishNode2DComponentTitle", "Publish 2D Component...",
                   "Reuse Library -> 2D Component Library -> Publish 2D Component"),
             "comp_2d_publish");
        separator();
        item(kImportBlock,
             label("importBlockTitle", "Import AutoCAD Block",
                   "Reuse Library -> 2D Component Library->Import AutoCAD Block"),
             nullptr);
        separator();
        item(kOpenSource, "Open Source Folder", nullptr);
        separator();
        item(kSearchBelow, "Search Nodes Below Here...", nullptr);
    } else {
        item(kInsert, "Insert...", "comp_2d_insert");
        item(kEditInIsolation,
             label("EditUiTitle", "Edit in Isolation", "Reuse Library -> 2D Component Library -> Edit in Isolation "),
             "comp_2d_edit_in_isolation");
        item(kRenameDefinition, "Rename...", "rename");
        item(kEditPreview,
             label("EditPreviewNode2DComponentTitle", "Edit Preview...",
                   "Reuse Library -> 2D Component Library -> Edit Preview"),
             "edit");
        item(kPublish, label("PublishUiTitle", "Publish...", "Reuse Library -> 2D Component Library -> Publish"),
             "comp_2d_publish");
        item(kDeleteDefinition, "Delete", "delete");
        item(kAddToSavedSearch, "Add to Saved Search", "favorites");
        item(kRemoveFromSavedSearch,
             label("RemoveUiTitle", "Remove", "Reuse Library -> Favorites -> Saved Search -> Remove"), "delete");
    }
    // Separators are passed over, since Offer does not touch them and could not make them
    // available again.
    if (!offerAll)
        for (TL_menu_entry_s& row : rows)
            if (row.kind != TL_MENU_SEPARATOR) row.state |= kNotOffered;
    // Added after the marking loop, so it does not get the unavailable bit. It is the row at which
    // Offer stops.
    rows.push_back({TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr});
    return NAV_create_translated_menu(rows.data());
}

TL_menu_entry_s* KRUNAVDefinitionUtils::GetContextMenu(JA_LAYOUT2D_DEFINITION_LOCATION location, bool forFolder,
                                                       MemberViewItem* item) {
    // No menu is built while a library dialog is active, so no second command can be started from
    // the tree meanwhile.
    if (!item || KRUNAV_is_dialog_active()) return nullptr;
    TL_menu_entry_s* menu = CreateNewMenu(false, forFolder);
    if (!menu) return nullptr;
    const tag_t part = GetCoreRootPartTag();
    std::shared_ptr<ZEV::Layout2d::IDefinitionLibraryManager> manager =
        ZEV::Layout2d::IComponentAPI::GetIDefinitionLibraryManager(location, part);
    // Stays empty without a manager; then only operations added by the folder rules below can be
    // offered.
    std::set<int> allowed;
    if (manager)
        allowed = forFolder ? manager->AllowedFolderOperations(item->GetPathId())
                            : manager->AllowedDefinitionOperations(item->GetPathId());
    if (forFolder) {
        ZEV::OM::Object* parent = item->GetParent();
        // Top level means that the parent is the library's root item itself, as it is for the
        // local folder and the library folders.
        const bool topLevel = ZEV::OM::IsSubClass<ZEV::ToolingUI::MemberViewFolderItem>(parent) &&
                              static_cast<MemberViewItem*>(parent)->IsRootItem();
        if (topLevel) {
            // Offered as the host offers them; the manager still refuses what it does not allow.
            allowed.insert(ZEV::Layout2d::OP_RENAME_FOLDER);
            allowed.insert(ZEV::Layout2d::OP_DELETE_FOLDER);
        } else {
            // Deeper folders can always be searched; a top-level folder gets the row only if its
            // manager lists the operation.
            allowed.insert(ZEV::Layout2d::OP_SEARCH_BELOW);
        }
        // Adds publishing for a folder of the part that the local folder tree knows and that is
        // not published yet. A path id that is not found adds nothing.
        if (ZEV::OM::IsSubClass<DefinitionFolderItem>(item) &&
            static_cast<DefinitionFolderItem*>(item)->GetLocation() == JA_LAYOUT2D_DEFINITION_LOCATION_Part) {
            ZEV::Layout2d::LocalDefinitionFolder* local = ZEV::Layout2d::IComponentAPI::GetLocalDefinitionRootFolder(part);
            ZEV::Layout2d::LocalDefinitionFolder* found = local ? local->FindFolder(item->GetPathId()) : nullptr;
            if (found && !found->IsPublished()) allowed.insert(ZEV::Layout2d::OP_PUBLISH_FOLDER);
        }
    }
    const bool menuBarState = smUIinState(MB_ask_main_menubar(), kMenuBarState);
    // Withdrawn only when the menu bar state is on, the item is local and the part allows no local
    // components. In all other cases it restricts nothing.
    bool localPermission = true;
    if (menuBarState && location == JA_LAYOUT2D_DEFINITION_LOCATION_Part)
        localPermission = ZEV::Layout2d::IComponentAPI::AreLocalComponentsAllowed(part);
    auto has = [&](int op) { return allowed.count(op) > 0; };
    if (!forFolder) {
        if (has(ZEV::Layout2d::OP_INSERT) && localPermission) Offer(menu, kInsert);
        // An entry that can be removed from a saved search offers Remove and possibly Insert, then
        // stops, so nothing that changes the definition itself becomes available from there.
        if (item->IsDeleteItemFromFavoriteAvailable()) {
            Offer(menu, kRemoveFromSavedSearch);
            return menu;
        }
        if (has(ZEV::Layout2d::OP_EDIT_PREVIEW) && localPermission) Offer(menu, kEditPreview);
        if (has(ZEV::Layout2d::OP_RENAME_DEFINITION) && localPermission) Offer(menu, kRenameDefinition);
        if (has(ZEV::Layout2d::OP_DELETE_DEFINITION) && !menuBarState) Offer(menu, kDeleteDefinition);
        if (has(ZEV::Layout2d::OP_PUBLISH_DEFINITION) && !menuBarState) Offer(menu, kPublish);
        if (has(ZEV::Layout2d::OP_EDIT_IN_ISOLATION) && !menuBarState) Offer(menu, kEditInIsolation);
        // Depends on the item and not on the manager's operations. Definitions held in the part
        // are left out.
        if (location != JA_LAYOUT2D_DEFINITION_LOCATION_Part && item->IsAddItemToFavoriteAvailable())
            Offer(menu, kAddToSavedSearch);
        return menu;
    }
    // The rows below need the operation in the set, and some also a session condition. Rename, for
    // instance, stays available in the menu bar state, while Delete does not.
    if (has(ZEV::Layout2d::OP_NEW_FOLDER) && localPermission) Offer(menu, kNewFolder);
    if (has(ZEV::Layout2d::OP_RENAME_FOLDER)) Offer(menu, kRenameFolder);
    if (has(ZEV::Layout2d::OP_DELETE_FOLDER) && !menuBarState) Offer(menu, kDeleteFolder);
    if (has(ZEV::Layout2d::OP_DEFINE) && localPermission) Offer(menu, kDefine);
    if (has(ZEV::Layout2d::OP_PUBLISH_FOLDER) && !menuBarState) Offer(menu, kPublish);
    if (has(ZEV::Layout2d::OP_REFRESH)) Offer(menu, kRefresh);
    if (has(ZEV::Layout2d::OP_OPEN_SOURCE_FOLDER)) Offer(menu, kOpenSource);
    if (has(ZEV::Layout2d::OP_SEARCH_BELOW)) Offer(menu, kSearchBelow);
    if (has(ZEV::Layout2d::OP_IMPORT_BLOCK)) Offer(menu, kImportBlock);
    return menu;
}

// Null when there is no dialog, when its navigator is of another class, or when the navigator has
// no selected node to give.
ZEV::ToolingUI::KRUNAVNode* KRUNAVDefinitionUtils::GetSelectedNode(ReuseBrowseViewDialog* dialog) {
    auto* navigator = dialog ? dynamic_cast<ZEV::ToolingUI::KRUNAVNavBase*>(dialog->GetNavigator()) : nullptr;
    return navigator ? navigator->AskSelNode() : nullptr;
}

int KRUNAVDefinitionUtils::KRUNAVDefineComponent(MemberViewItem* folder) {
    if (!folder) return kNotCompleted;
    ZEV::Drafting::IDrawingInterface* drawings = ZEV::Drafting::IDrawingInterface::GetInterface();
    // Expand mode is refused with a message before the command starts. If there is no drawing
    // interface to ask, the command goes ahead.
    if (drawings && drawings->IsInExpandMode(GetCoreRootPartTag())) {
        const char* context = "Reuse Library -> 2D Component Library Define 2D Component";
        const ZEV::UString title = Text("Define2DComponentError", "Define 2D Component", context);
        const ZEV::UString text =
            Text("Define2DComponentMessage", "Defining 2D components is not supported in expand mode.", context);
        UCM_show_message("Define2DComponentMessage", 0, title.c_str(), text.c_str());
        return kNotCompleted;
    }
    // The folder travels as the command's data; KRUNAVRenameComponent passes its item as the
    // object instead.
    return RunCommand("ZEV::Layout2dUI::UICompDefineComponent", nullptr, folder);
}

// Outside the layout applications nothing happens and nothing is reported. The first argument of
// the operation tells whether the definition is held in the part.
void KRUNAVDefinitionUtils::KRUNAVEditComponent(MemberViewItem* item) {
    if (!InLayoutApplication()) return;
    DefinitionItem* definition = DefinitionOf(item);
    if (!definition) return;
    if (IUIComponentOperations* ops = GetUIComponentOperations())
        ops->EditInIsolation(definition->GetLocation() == JA_LAYOUT2D_DEFINITION_LOCATION_Part, definition->GetPathId());
}

int KRUNAVDefinitionUtils::KRUNAVEditDefinitionPreview(MemberViewItem* item) {
    DefinitionItem* definition = DefinitionOf(item);
    if (!definition) return kNotCompleted;
    // The spec lives on this stack frame, so the pointer given to the command is good only until
    // RunCommand returns.
    ZEV::Layout2d::DefinitionSpec spec = SpecOf(definition->GetLocation(), definition->GetPathId());
    return RunCommand("ZEV::Layout2dUI::UICompEditDefinitionPreview", nullptr, &spec);
}

int KRUNAVDefinitionUtils::KRUNAVImportBlocks(MemberViewItem* folder) {
    if (!folder || !ZEV::Annot::ImportSymbolUtils::CheckDxfDwgInitialization()) return kNotCompleted;
    // Opened here and not through RunCommand, so that setting the undo mark falls inside the same
    // bracket as the command.
    struct Bracket {
        Bracket() { kvUIbeginException(); }
        ~Bracket() { kvUIendException(); }
    } bracket;
    const ZEV::UString name =
        ZEV::System::L10N::Localize(kSource, "ImportBlockUndoMarkLabel2", "Import AutoCAD Block", "File->Import -> Autocad Block");
    // Nothing is imported without a mark, as the import could then not be undone as one step. Once
    // set, the mark is left in place.
    if (!Session::SetMark(0, name).ok) {
        ZEV::Error::Severe("Error setting undo mark", __FILE__, __LINE__).Report();
        return kNotCompleted;
    }
    return UIFW_create_command("ZEV::AnnotUI::UIImportAutocadBlock", folder, nullptr);
}

// Returns true only if the component was placed. On failure before validation has passed, the part
// goes back to the undo mark; after that the loaded definition stays.
bool KRUNAVDefinitionUtils::KRUNAVInsertDefinition(MemberViewItem* item, ZEV::Math::Point3 position) {
    if (!InLayoutApplication()) {
        ERROR_lprintf("Reuse Library: 2D component not inserted: the base application is no layout application\n");
        return false;
    }
    ZEV::Layout2d::IComponentPartManager* partManager = Api()->GetPartManager();
    DefinitionItem* definition = DefinitionOf(item);
    if (!partManager) {
        ReportCondition("Never condition true: %s", "partManager == nullptr");
        return false;
    }
    if (!definition) {
        ReportCondition("Never condition true: %s", "definitionItem == nullptr");
        return false;
    }
    const ZEV::UString title = Text("InsertEmpty2DComponentTitle", "Insert 2D Component", kInsertContext);
    const ZEV::UString pathId = definition->GetPathId();
    const JA_LAYOUT2D_DEFINITION_LOCATION location = definition->GetLocation();
    // Must precede the loading, because loading changes the part and a refusal afterwards has to
    // take that change back.
    const Session::Mark mark = Session::SetMark(1, title);
    if (!mark.ok) {
        ZEV::Error::Severe("Error setting undo mark", __FILE__, __LINE__).Report();
        return false;
    }
    bool inserted = false;
    // Says whether the work still has to be rolled back. It stays true after a load error, a
    // failed validation or an exception before the mark is deleted.
    bool markKept = true;
    try {
        const int code = Session::LoadComponentDefinition(GetCoreRootPartTag(), location, pathId);
        if (code != 0) {
            UI_error_box(title.c_str(), ERROR_decode(code).c_str());
        } else {
            // EndInsert runs when this scope is left, by an exception too, and so before the
            // rollback further down begins.
            struct Bracket {
                ZEV::Layout2d::IComponentPartManager* m;
                explicit Bracket(ZEV::Layout2d::IComponentPartManager* manager) : m(manager) { m->BeginInsert(); }
                ~Bracket() { m->EndInsert(); }
            };
            Bracket insertBracket(partManager);
            if (ValidateForInsert(definition)) {
                // The loaded definition stays in the part from here on, whatever the command does.
                Session::DeleteMark(mark);
                // Cleared only after the deletion has succeeded: if DeleteMark throws, the flag is
                // still true and the rollback runs.
                markKept = false;
                ZEV::Layout2d::DefinitionSpec spec = SpecOf(location, pathId);
                // A component without extent goes to the sheet origin, and the given position is
                // not used. If no component operations are published, it is not placed and the
                // result is false.
                if (IsEmptyComponent(definition)) {
                    const ZEV::UString text = Text(
                        "InsertEmpty2DComponentMessage",
                        "The selected 2D component has no geometry. It will be positioned at the origin of the active sheet.",
                        kInsertContext);
                    UCM_show_message("InsertEmpty2DComponentWarning", 0, title.c_str(), text.c_str());
                    if (IUIComponentOperations* ops = GetUIComponentOperations()) {
                        ops->InsertAtSheetOrigin(spec);
                        inserted = true;
                    }
                } else {
                    ZEV::Layout2d::DefinitionInsertSpec insert;
                    insert.spec = spec;
                    insert.point[0] = position.x;
                    insert.point[1] = position.y;
                    insert.point[2] = position.z;
                    // Only the value -3 counts as not inserted; any other result of the command
                    // counts as inserted.
                    inserted = RunCommand(kvhost::layout2d::kInsertCommand, nullptr, &insert) != kNotCompleted;
                }
            }
        }
    } catch (const std::exception& e) {
        ERROR_lprintf("2D components: %s not inserted: %s\n", pathId.c_str(), e.what());
        inserted = false;
    }
    // Past this point the mark was never given up, so the part is restored and the answer is false
    // whatever happened before.
    if (!markKept) return inserted;
    try {
        // The undo needs the mark, so it has to run before the mark is deleted.
        Session::UndoToMark(mark);
        Session::DeleteMark(mark);
    } catch (const std::exception& e) {
        // The part goes back to the mark all the same.
        ERROR_lprintf("2D components: %s\n", e.what());
        // Either of the two calls above may have thrown, so the mark may already be gone; it is
        // used only if it still exists.
        if (UNDO_KV_ask_mark_exist(mark.id)) {
            UNDO_KV_undo_to_mark(mark.id);
            UNDO_KV_delete_mark(mark.id);
        }
    }
    return false;
}

int KRUNAVDefinitionUtils::KRUNAVPublishComponent(MemberViewItem* item) {
    if (!item) return kNotCompleted;
    // Finds the item that CreateRootNode registered. Before the library's root has been built in a
    // navigator there is none, and publishing ends here.
    MemberViewItem* root = KRUNAV_RootNodeService_GetRootNodeItem(Component2dLibraryLabel(kSource));
    if (!root) {
        ERROR_lprintf("2D components: the \"2D Component Library\" root item is not there; nothing is published\n");
        return kNotCompleted;
    }
    int children = 0;
    ZEV::OM::Object** list = nullptr;
    root->AskChildren(&children, &list);
    // Only the count is needed, so the array is released at once.
    SM_free(list);
    // A single child is taken as the part's own folder with no library beside it to publish to.
    // With two, say the local folder and one library, the command starts; a root that holds no
    // children yet also passes.
    if (children == 1) {
        const char* context = "Reuse Library -> 2D Component Library->Publish 2D Component";
        const ZEV::UString title = Text("Publish2DComponentWarningTitle", "Publish 2D Component", context);
        const ZEV::UString text =
            Text("Publish2DComponentWarningMessage", "No Published 2D Component Libraries exist.", context);
        UCM_show_message("Publish2DComponentWarningMessage", 0, title.c_str(), text.c_str());
        return kNotCompleted;
    }
    // The source is always the part, whatever location the item carries, so the path id has to be
    // one of a local folder or definition.
    ZEV::Layout2d::DefinitionSpec spec = SpecOf(JA_LAYOUT2D_DEFINITION_LOCATION_Part, item->GetPathId());
    return RunCommand("ZEV::Layout2dUI::UICompPublishComponent", nullptr, &spec);
}

// Takes folders and definitions alike, as only null is turned away; the item goes to the command
// as its object.
int KRUNAVDefinitionUtils::KRUNAVRenameComponent(MemberViewItem* item) {
    if (!item) return kNotCompleted;
    return RunCommand("ZEV::Layout2dUI::UICompRenameDefinition", item, nullptr);
}

}  // namespace ZEV::Layout2dUI
