// What the navigator core uses of the custom symbol libraries: the host callbacks
// for symbol folders made elsewhere, and placing a dropped symbol.
#pragma once
#include "navigator/krunav_types.hxx"
#include <kvhost/core/om.hxx>

#include <string>

namespace ZEV::ToolingUI {
class MemberViewItem;
}

// Call data of "Create Part Symbols Folder" and "Create Dorvex Symbols Folder": the
// folder name (locale text) and a tag. For a part folder the tag is the parent folder
// on the way in and the new folder on the way out (0: none was made); for a Dorvex
// folder it is the new folder.
struct KRUNAV_symbol_folder_cb_data_s {
    const char* folderName;
    tag_t folder;
};

// Registers the handlers of "Create Dorvex Symbols Folder" and "Create Part Symbols
// Folder" with the host callback registry; only the first call of the process does.
void KRUNAV__register_symbol_folder_callbacks();
// Test seam: the next call registers again (after the test dropped every registration).
void KRUNAV__reset_symbol_folder_callbacks_for_tests();

namespace ZEV::ToolingUI {
class KRUNAVCustomSymbolUtils {
public:
    // A work part, UI state 39 and a live symbol editor.
    static bool CanAccessSymbolEditorFunctionality();
    // Whether the work part or another loaded part is an outside symbol part.
    static bool IsSymbolFileLoadedInSession();
    // Defines a new symbol in the folder; the command's result (-3: not completed).
    static int KRUNAVCreateCustomSymbol(MemberViewItem* folder);
    static void KRUNAVCustomSymbolEditFolder(MemberViewItem* item);
    static void KRUNAVCustomSymbolEditIcon(MemberViewItem* item);
    // Whether the item is the symbol open in the symbol editor.
    static bool KRUNAVCustomSymbolIsInEdit(MemberViewItem* item);
    // Places the dropped custom symbol; false when no placing command was started.
    static bool KRUNAVCustomSymbolPartDrop(KRUNAV_drag_data_s* record, MemberViewItem* draggedItem);
    static void KRUNAVCustomSymbolRenameSymbol(MemberViewItem* item);
    static bool KRUNAVEditMasterSymbol(MemberViewItem* item);
    static void KRUNAVImportBlocks(MemberViewItem* folder);
    static void KRUNAVImportSymbol(MemberViewItem* folder);
    static void KRUNAVSymbolFromCatalog(MemberViewItem* folder);
};
}  // namespace ZEV::ToolingUI

// The annotation library's interface of symbol-from-catalog, published by type name.
namespace ZEV::AnnotUI {
class IAnnintUtils {
public:
    virtual ~IAnnintUtils() = default;
    virtual void SymbolFromCatalog(ZEV::ToolingUI::MemberViewItem* folder) = 0;
};
inline constexpr const char* kAnnintLibrary = "libannint";
inline constexpr const char* kAnnintUtilsType = "ZEV::AnnotUI::IAnnintUtils";
}  // namespace ZEV::AnnotUI
// The ship-drafting library's placing commands, published by type name: whether it
// knows a name, with the command class and the folder name it then fills.
namespace ZEV::ShipDrafting {
class Interfaces {
public:
    virtual ~Interfaces() = default;
    virtual bool Query(const char* name, std::string* commandClass, std::string* folderName) = 0;
};
inline constexpr const char* kShipDraftingLibrary = "libshipdrafting";
inline constexpr const char* kInterfacesType = "ZEV::ShipDrafting::Interfaces";
}  // namespace ZEV::ShipDrafting
