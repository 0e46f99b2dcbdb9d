// What the navigator core uses of the custom symbol libraries: the host callbacks
// for symbol folders made elsewhere, and placing a dropped symbol.
#pragma once
#include "navigator/krunav_types.hxx"
#include <kvhost/core/om.hxx>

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
    // Places the dropped custom symbol; false when it was not placed.
    static bool KRUNAVCustomSymbolPartDrop(KRUNAV_drag_data_s* record, MemberViewItem* draggedItem);
};
}  // namespace ZEV::ToolingUI
