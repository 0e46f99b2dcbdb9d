/*
 * Builds the context menus of a tooling library's tree rows and carries out the commands picked in
 * them. Handlers go from the node to its member item, and from the item's wizard type, data type,
 * name and path to the library in the shared collection. The root's path commands change three
 * holders of the path together, the item, the root entry and the library, and write the entries
 * back to their XML file. A unit switch, a refresh or a path change ends in RefreshRoot, which
 * rebuilds the rows and selects the root when the old selection would be lost.
 */
#include "libraries/tooling/ToolingUI_FormavexStandardNode.hxx"

#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardRootNode.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/reuse/tooling.hxx>
#include <kvhost/reuse/toolingparts.hxx>
#include <kvhost/ui/launch.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/treelist.hxx>

#include <cstring>

namespace {
using ZEV::ToolingUI::FormavexStandardMemberViewItem;

// The root's OnMenuCommand acts on these four ids; ExecuteCommand of a catalog node drops them.
constexpr int kSwitchUnit = 56387;
constexpr int kRefresh = 56388;
constexpr int kResetPath = 56389;
constexpr int kMakeDefault = 56390;
constexpr unsigned kStateImageMask = 61440;
constexpr unsigned kIndexStateImage = 1000;

// Null for a missing node and for a node whose object is of another class, so callers test the
// result before using it.
FormavexStandardMemberViewItem* ItemOfNode(ZEV::ToolingUI::KRUNAVNode* node) {
    ZEV::OM::Object* o = node ? node->AskObject() : nullptr;
    return ZEV::OM::IsSubClass<FormavexStandardMemberViewItem>(o) ? static_cast<FormavexStandardMemberViewItem*>(o)
                                                                 : nullptr;
}

// The lookup needs all four values to name one library. Name and path come from the topmost
// tooling ancestor, so a catalog item finds the same library as its root.
ZEV::Tooling::StandardPartClientData* LibraryOf(FormavexStandardMemberViewItem* item) {
    if (!item) return nullptr;
    return ZEV::Tooling::ToolingDataBaseCollection::Instance()->GetLibrary(
        item->GetWizardType(), item->GetLibraryDataType(), item->GetLibraryName(), item->GetLibraryPath());
}

// A right-click may land on a row that is not selected. Selecting it first makes the menu and the
// selection speak of the same row; a row already selected is left alone.
void SelectFirst(TL_tree_list* tree, TL_cell_t cell) {
    if (tree && cell.item && !TL_ask_item_state(tree, cell.item, TL_state_selected)) TL_select_item(tree, cell.item, true);
}

// A directory path without its trailing separators.
std::string WithoutDelimiter(std::string path) {
    while (path.size() > 1 && path.back() == CFI_DIRECTORY_SEPARATOR_CHAR) path.pop_back();
    // The loop stops at one character, so a path that is just a separator stays as it is instead
    // of becoming empty, while "lib" followed by two separators becomes "lib".
    return path;
}

// The size of the directory dialog's answer buffer.
constexpr int kDirectoryBufferSize = 3469;

// The cast gives null when the tree belongs to an application that is no navigator, so callers
// must be ready for a tree without one.
ZEV::ToolingUI::KRUNAVNavBase* NavigatorOfTree(TL_tree_list* tree) {
    auto* app = tree ? TL_ask_application(tree) : nullptr;
    return dynamic_cast<ZEV::ToolingUI::KRUNAVNavBase*>(app);
}

}  // namespace

namespace ZEV::ToolingUI {

// ---- catalog and classification nodes -----------------------------------------------------

void FormavexStandardNode::InitObject(tag_t tag) { KRUNAVNode::InitObject(tag); }

// Node type 1 is a catalog, 2 a classification and 3 a part, as the rules assign them, so the test
// for a type above 1 turns the last two away. The row is selected before that test: a right-click
// on a classification still selects it, though no menu opens.
TL_menu_entry_s* FormavexStandardNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t) {
    SelectFirst(tree, cell);
    FormavexStandardMemberViewItem* item = ItemOfNode(this);
    if (KRUNAV_is_dialog_active() || !item || item->GetNodeType() > 1) return nullptr;
    static const TL_menu_entry_s kRows[] = {
        {TL_MENU_ITEM, 0, KRUNAV_CMD_OPEN_SOURCE_FOLDER, nullptr, "Open Source Folder", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, KRUNAV_CMD_SEARCH_NODES_BELOW, nullptr, "Search Nodes Below Here...", nullptr, nullptr, nullptr},
        {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr}};
    TL_menu_entry_s* menu = NAV_create_translated_menu(kRows);
    if (!menu) return nullptr;
    // The search covers what lies under the node, so it has nothing to work on when the node has
    // no children.
    if (!ItemHasChildren()) KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_SEARCH_NODES_BELOW);
    ZEV::Tooling::StandardPartClientData* library = LibraryOf(item);
    // For a library with colon ids the rules can build ids as "parent:name" rather than as file
    // paths, so the folder entry is not offered.
    if (library && library->IsColonId()) KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_OPEN_SOURCE_FOLDER);
    return menu;
}

// Expanded and collapsed rows differ in their icon, so this has to run again whenever the row's
// expansion changes. The same icon goes into both slots.
void FormavexStandardNode::UpdateIcon() {
    TL_item_s* row = GetItem();
    TL_tree_list* tree = GetTree();
    if (!tree || !row || !ItemOfNode(this)) return;
    const char* icon = TL_ask_item_state(tree, row, TL_state_expanded) ? "folder" : "folder_closed";
    TL_set_item_icons(tree, row, icon, icon);
}

// OnMenuCommand of this class forwards here too, so both ways in behave alike. The search goes on
// to the base class; ids other than the two handled here do nothing.
void FormavexStandardNode::ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) {
    if (id == KRUNAV_CMD_SEARCH_NODES_BELOW) {
        KRUNAVNode::ExecuteCommand(tree, item, id, data);
        return;
    }
    if (id != KRUNAV_CMD_OPEN_SOURCE_FOLDER) return;
    FormavexStandardMemberViewItem* object = ItemOfNode(this);
    if (!object) return;
    std::string folder;
    // A catalog has no folder of its own on record, so the folder is taken from its register file.
    // The file is named relative to the library and has to be merged with the library path before
    // it can be split.
    if (object->GetNodeType() != 0) {
        ZEV::Tooling::StandardPartClientData* library = LibraryOf(object);
        if (!library) return;
        const ZEV::UString reg = library->GetRegisterFileOfCatalog(object->GetCatalogName());
        if (reg.empty()) return;
        std::string merged = library->MergeFileSpecificationWithLibraryPath(reg).str();
        // The register entry may name something inside the file after "::". For example
        // "D:/lib/cat.xls::Plates" is cut at position 14 to "D:/lib/cat.xls", whose folder is then
        // opened. A single colon, as after a drive letter, does not match.
        if (const std::size_t cut = merged.find("::"); cut != std::string::npos) merged.resize(cut);
        std::string name;
        if (merged.empty() || CFI_split_filespec(merged.c_str(), &folder, &name) != 0) return;
    } else {
        folder = GetPathLabel().GetLocaleText();
    }
    // A folder that is empty or no longer there ends the command without a message.
    if (!folder.empty() && CFI_is_directory(folder.c_str())) SYSS_ShellExecute_explore(folder.c_str());
}

// ---- the root node ----------------------------------------------------------------------

TL_menu_entry_s* FormavexStandardRootNode::GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t) {
    SelectFirst(tree, cell);
    FormavexStandardMemberViewItem* item = ItemOfNode(this);
    ZEV::Tooling::StandardPartClientData* library = LibraryOf(item);
    if (!item || !library || KRUNAV_is_dialog_active()) return nullptr;
    const std::string reset = ZEV::System::L10N::Localize("ToolingUI_FormavexStandardRootNode", "ResetLibraryPathLabel",
                                                          "Reset Library Path", "Reuse Library -> Reset Library Path")
                                  .str();
    const std::string makeDefault =
        ZEV::System::L10N::Localize("ToolingUI_FormavexStandardRootNode", "MakeLibraryDefaultLabel", "Make Default",
                                    "Reuse Library -> Make Default")
            .str();
    int indexState = 0;
    // For an indexed library the toggle follows the item's flag, where 2 means on. The rules test
    // the same value when they decide whether children come from the index or from the library.
    const bool indexed = IndexSearchService::GetInstance()->IsLibraryIndexed(item->GetDescriptiveName());
    if (indexed)
        indexState = item->GetMemberViewItemFlag() == 2 ? TL_MENU_STATE_TOGGLE_ON : TL_MENU_STATE_TOGGLE_OFF;
    else
        indexState = tree && cell.item && TL_ask_item_state(tree, cell.item, kStateImageMask) == kIndexStateImage
                         ? TL_MENU_STATE_TOGGLE_ON
                         : TL_MENU_STATE_UNAVAILABLE;
    // Unlike the catalog menu this table cannot be static: the index state and the unit label
    // depend on the library, and two labels point into the strings above, which must live until
    // the menu has been made from the table.
    const TL_menu_entry_s rows[] = {
        {TL_MENU_ITEM, indexState, KRUNAV_CMD_BUILD_BY_INDEX_DATA, nullptr, "Build by Index Data", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, kSwitchUnit, nullptr, library->GetUnit() == 1 ? "Switch to metric library" : "Switch to inch library",
         nullptr, nullptr, nullptr},
        {TL_MENU_SEPARATOR, 0, KRUNAV_CMD_SEPARATOR, nullptr, nullptr, nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, kRefresh, nullptr, "Refresh", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, KRUNAV_CMD_OPEN_SOURCE_FOLDER, nullptr, "Open Source Folder", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, kResetPath, nullptr, reset.c_str(), nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, kMakeDefault, nullptr, makeDefault.c_str(), nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, KRUNAV_CMD_SEARCH_NODES_BELOW, nullptr, "Search Nodes Below Here...", nullptr, nullptr, nullptr},
        {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr}};
    TL_menu_entry_s* menu = NAV_create_translated_menu(rows);
    if (!menu) return nullptr;
    const int dataType = item->GetLibraryDataType();
    const int wizard = item->GetWizardType();
    // Data types 41 and 42 offer no unit switch; the separator below it is marked along with it.
    if (dataType == 41 || dataType == 42) {
        KRUNAV__mark_menu_item_unavailable(menu, kSwitchUnit);
        KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_SEPARATOR);
    }
    if (library->IsColonId()) KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_OPEN_SOURCE_FOLDER);
    // Wizard type 2 keeps the two path commands for data type 11 only, and wizard type 5 for 21
    // only. So wizard 2 with data type 12 loses both, while wizard 1 with 12 keeps them.
    if ((wizard == 2 && dataType != 11) || (wizard == 5 && dataType != 21)) {
        KRUNAV__mark_menu_item_unavailable(menu, kResetPath);
        KRUNAV__mark_menu_item_unavailable(menu, kMakeDefault);
    }
    KRUNAVNavBase* navigator = NavigatorOfTree(tree);
    ZEV::Tooling::ReuseLibraryRootNodeEntry* entry = navigator ? navigator->GetLibraryEntryObjectOfRootNode(this) : nullptr;
    // An empty default means that the library was not moved by Reset Library Path, or was moved
    // back since. OnMenuCommand tests for this again before it acts.
    if (entry && entry->GetDefaultLibraryPath().empty()) KRUNAV__set_menu_item_state(menu, kMakeDefault, TL_MENU_STATE_16);
    if (!ItemHasChildren()) KRUNAV__mark_menu_item_unavailable(menu, KRUNAV_CMD_SEARCH_NODES_BELOW);
    return menu;
}

// Item and library are resolved once for all commands, so without a library even the search and
// the folder command do nothing.
void FormavexStandardRootNode::OnMenuCommand(TL_tree_list* tree, TL_item_s* row, int id, void* data) {
    FormavexStandardMemberViewItem* item = ItemOfNode(this);
    ZEV::Tooling::StandardPartClientData* library = LibraryOf(item);
    if (!item || !library) return;
    switch (id) {
    case kSwitchUnit:
        // Child ids are built below the "english" or "metric" sub-folder where there is one, so a
        // new unit calls for new rows and not just a new label.
        ZEV::Tooling::StandardPartClientData::SwitchLibraryUnit(library);
        RefreshRoot(tree, row, data);
        return;
    case kRefresh:
        // The library is emptied and read again, and the cached spreadsheets are dropped, before
        // the tree is rebuilt, because the rebuild asks the library for its catalogs and parts.
        library->clear();
        library->Reload();
        SPREADSHEETCachedDataService::GetInstance()->ClearCachedData();
        RefreshRoot(tree, row, data);
        return;
    case kResetPath: {
        const char* context = "Reuse Library -> Reset Library Path";
        const ZEV::UString title =
            ZEV::System::L10N::Localize("ToolingUI_FormavexStandardRootNode", "browseTitle", "Choose Directory", context);
        const ZEV::UString cue =
            ZEV::System::L10N::Localize("ToolingUI_FormavexStandardRootNode", "BrowseCue", "Specify a directory", context);
        MT_directory_attributes_s* attributes =
            MT_init_directory_attributes(title.c_str(), cue.c_str(), kDirectoryBufferSize);
        std::string chosen(kDirectoryBufferSize, '\0');
        const int answer = MT_create_directory_dialog(attributes, chosen.data());
        MT_free_directory_attributes(attributes);
        // The string was created at full buffer size, filled with zeros. Cutting it at the first
        // zero leaves just the answer: "D:/lib" shrinks from 3469 characters to 6. Without this
        // the path comparisons below would fail on the trailing zeros.
        chosen.resize(std::strlen(chosen.c_str()));
        // Only -2 counts as a confirmed choice, and CFI_ask_directory_exist answers 0 for a
        // directory that exists.
        if (answer != -2 || chosen.empty() || CFI_ask_directory_exist(chosen.c_str()) != 0) return;
        if (WithoutDelimiter(chosen) == WithoutDelimiter(item->GetPathId().str())) return;
        KRUNAVNavBase* navigator = NavigatorOfTree(tree);
        ZEV::Tooling::ReuseLibraryRootNodeEntry* entry =
            navigator ? navigator->GetLibraryEntryObjectOfRootNode(this) : nullptr;
        // The entry is checked before the first change, so a missing entry leaves item, entry and
        // library agreeing on the old path.
        if (!entry) return;
        item->SetPathId(ZEV::UString(chosen));
        // Take a library at A: moving it to B stores A as the default, moving on to C keeps A, and
        // moving back to A clears it. The stored text is the entry's own spelling and may need
        // expanding, so it is expanded before it is compared with the chosen directory.
        const ZEV::UString stored = entry->GetDefaultLibraryPath();
        // The first reset remembers where the library was; going back there forgets it.
        if (stored.empty())
            entry->SetDefaultLibraryPath(entry->GetLibraryPath());
        else if (WithoutDelimiter(KRU_expand_library_path(stored).str()) == WithoutDelimiter(chosen))
            entry->SetDefaultLibraryPath(ZEV::UString());
        // This must follow the block above, which reads the entry's old path; set earlier, the
        // chosen directory would be remembered as its own default.
        entry->SetLibraryPath(ZEV::UString(chosen));
        if (ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* entries = navigator->GetLibraryEntrySet())
            entries->ExportXmlFile(entries->GetXmlFileName());
        // The library object was found under the old path and is now moved to the new one:
        // emptied, pointed at the directory, then read from there.
        library->clear();
        library->SetLibraryPath(ZEV::UString(chosen));
        library->Reload();
        RefreshRoot(tree, row, data);
        return;
    }
    case kMakeDefault: {
        KRUNAVNavBase* navigator = NavigatorOfTree(tree);
        ZEV::Tooling::ReuseLibraryRootNodeEntry* entry =
            navigator ? navigator->GetLibraryEntryObjectOfRootNode(this) : nullptr;
        // Without a remembered default there is nothing to go back to.
        if (!entry || entry->GetDefaultLibraryPath().empty()) return;
        const ZEV::UString stored = entry->GetDefaultLibraryPath();
        // The item gets the expanded directory, the entry the spelling as stored, so the XML file
        // keeps the unexpanded form.
        item->SetPathId(KRU_expand_library_path(stored));
        entry->SetLibraryPath(stored);
        entry->SetDefaultLibraryPath(ZEV::UString());
        if (ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* entries = navigator->GetLibraryEntrySet())
            entries->ExportXmlFile(entries->GetXmlFileName());
        library->clear();
        library->SetLibraryPath(ZEV::UString());
        library->Reload();
        library = LibraryOf(item);
        RefreshRoot(tree, row, data);
        return;
    }
    case KRUNAV_CMD_OPEN_SOURCE_FOLDER: {
        const std::string path = item->GetLibraryPath().GetLocaleText();
        if (!path.empty() && CFI_is_directory(path.c_str())) SYSS_ShellExecute_explore(path.c_str());
        return;
    }
    // Both commands belong to the base root node; this class only adds the menu rows for them.
    case KRUNAV_CMD_SEARCH_NODES_BELOW:
    case KRUNAV_CMD_BUILD_BY_INDEX_DATA: KRUNAVRootNode::ExecuteCommand(tree, row, id, data); return;
    default: return;
    }
}

// The name is returned as a block from SM_alloc rather than as a literal. The size of the literal
// counts its terminator, so 11 bytes are copied.
char* FormavexStandardRootNode::GetStateIconName(int state) {
    if (state != static_cast<int>(kIndexStateImage)) {
        ERROR_lprintf("GetStateIconName given unrecognised state %d\n", state);
        return nullptr;
    }
    char* name = static_cast<char*>(SM_alloc(sizeof "index_tree"));
    std::memcpy(name, "index_tree", sizeof "index_tree");
    return name;
}

void FormavexStandardRootNode::UpdateIcon() {
    TL_item_s* row = GetItem();
    TL_tree_list* tree = GetTree();
    FormavexStandardMemberViewItem* item = ItemOfNode(this);
    if (!tree || !row || !item) return;
    // A root entry may come without an icon, and its empty text is then set on the node; "library"
    // stands in for it from the first update on.
    if (std::strlen(GetRootNodeIcon()) == 0) SetRootNodeIcon("library");
    TL_set_item_icons(tree, row, GetRootNodeIcon(), GetRootNodeIcon());
    TL_set_item_state(tree, row, kStateImageMask, item->GetMemberViewItemFlag() == 2 ? kIndexStateImage : 0);
}

// Whether to select again is settled before the rebuild, since it walks the parent links of rows
// that the rebuild may remove. No selection, or the root itself, also leads to the root being
// selected; a selection elsewhere in the tree is kept.
void FormavexStandardRootNode::RefreshRoot(TL_tree_list* tree, TL_item_s* row, void*) {
    if (!tree || !row) return;
    KRUNAVNavBase* navigator = NavigatorOfTree(tree);
    // A selection at or below the root goes with the rows being rebuilt.
    bool reselect = true;
    if (navigator) {
        KRUNAVNode* selected = navigator->AskSelNode();
        if (selected && selected != this) {
            reselect = false;
            for (TL_item_s* up = selected->GetItem(); up && !reselect; up = TL_ask_parent_item(tree, up))
                reselect = up == row;
        }
    }
    RefreshNodeWithoutSelect(tree, row);
    KRU_initialize_translation_map();
    if (!navigator || !reselect) return;
    // The navigator's node and the row's selected state are both cleared first, so that the root
    // is selected afresh even when it was the selection before.
    navigator->SetSelNode(nullptr);
    if (TL_ask_item_state(tree, row, TL_state_selected)) TL_set_item_state(tree, row, TL_state_selected, 0);
    auto* nav = dynamic_cast<KRUNAVNav*>(navigator);
    // The force flag is raised just for this one selection and then put back to its former value,
    // since other code may have set it already.
    const bool forced = nav && nav->IsForcedToSelectNode();
    if (nav) nav->SetForceToSelectNode(true);
    TL_select_item(tree, row, true);
    if (nav) nav->SetForceToSelectNode(forced);
}

}  // namespace ZEV::ToolingUI
