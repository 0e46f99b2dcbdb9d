// Handing a dropped (or inserted) standard part to the command of its tooling
// application: the state around the command is saved by the drop and restored by
// the command's end callback.
#pragma once
#include "navigator/krunav_types.hxx"
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

#include <string>
#include <vector>

class KruEasyTreeApp;
class KRUSpreadsheetData;

namespace ZEV::ToolingUI {
class MemberViewItem;
class MemberViewApp;
class KRUNAVNavBase;
class KRUNAVNode;
class FormavexStandardMemberViewItem;
}  // namespace ZEV::ToolingUI
namespace ZEV::Tooling {
class StandardPartClientData;
}
namespace ZEV::ToolingUI {

// The command a data type starts.
struct StandardPartCommand {
    std::string menubarName;
    std::string title;
    std::string dialogClass;
};

class KRUNAVStandardPartUtils {
public:
    // Starts the tooling application's command for the dropped standard part; true
    // only when a command started. A drop while one runs is refused.
    static bool KRUNAVStandardPartDrop(KRUNAV_drag_data_s* record, MemberViewItem* draggedItem, unsigned target,
                                       double* position);
    static bool KRUNAVStandardPartDrop(KRUNAV_drag_data_s* record, MemberViewItem* draggedItem);
    // The library data type of a component type (0 when the application has none).
    static int AnalyzeLibraryDataTypeByComponentType(int wizardType, int componentType);
    // Of a part's "FX_COMPONENT_TYPE" (2 when it has none); 0 for no part.
    static int AnalyzeStandardPartDataType(tag_t part, int wizardType);
    // 0 accepts the object for the command whose title `data` is, -1 rejects it.
    static int KRUNAVStandardPartPreFilterFun(tag_t object, void* data);
    static int KRUNAVStandardPartPostProcessFun(tag_t object, void* data);
    // The command of a data type (the die-casting ones take the "MX_" menubar names).
    static StandardPartCommand CommandOfDataType(int wizardType, int dataType, int componentType);

    // A chain of temporary items (catalog, classification, part) below the library's
    // real root item that locates the part for the navigator's expansion; the part
    // item (or the catalog item alone); null when there is nothing to expand to.
    static FormavexStandardMemberViewItem* CreateTemporaryItemForExpandingTree(
        ZEV::Tooling::StandardPartClientData* library, KRUNAVNavBase* navigator, int wizardType,
        const ZEV::UString& catalog, const ZEV::UString& classification, const ZEV::UString& title);
    // Deletes the item and its temporary parents; the real root item stays.
    static void DisposeTemporaryMemberViewItem(MemberViewItem* item);
    // Opens the library at the part and selects it (data type 53: from the component type).
    static void ExpandReuseLibraryWithGivenInfo(const ZEV::UString& library, const ZEV::UString& catalog,
                                                const ZEV::UString& classification, const ZEV::UString& title,
                                                int wizardType, int componentType, int dataType = 53);
    // The child of the node's item at the target's place, shown and selected; null when none.
    static MemberViewItem* KRUNAVStandardPartSelectedItemUnderNodes(KRUNAVNode* node, MemberViewApp* memberView,
                                                                    MemberViewItem* target);
    // The library's item a search-result item stands for; null when not found.
    static MemberViewItem* GetSourceItemForIndexItem(MemberViewItem* item);
    // Rebuilds the library's root after its unit was switched, through the rules of
    // the library's own application.
    static void RefreshReuseLibraryForUnitChange(ZEV::Tooling::StandardPartClientData* library);
    // Opens the library at a part of the assembly by the library values it carries
    // (part 0: the library's last used part).
    static void ExpandReuseLibraryWithSelectedStandardPart(tag_t part, int wizardType, int componentType,
                                                           int dataType = 53);
    // The library a part of the assembly comes from, switched to the part's unit; null when none.
    static ZEV::Tooling::StandardPartClientData* GetLibraryStandardPartBelongTo(tag_t part, int wizardType);
    // Whether the part's record is in its library, in either unit.
    static bool IsStandardPartInLibrary(tag_t part, int wizardType, int dataType);

    // The project's top part ("PQ_TOP") becomes the displayed and work part.
    static void SetFXTopPartAsWorkPart();
    // The product part of the project becomes the work part; answers 1.
    static int InitializeDesignEjectorPinCommand();
    // The first occurrence of the project's mold base ("PQ_MOLDBASE", its value into
    // `value`) below the displayed part; 0 when not loaded or not used.
    static tag_t GetExistingMoldBasePartOccurrence(ZEV::UString& value);
    // The names and values of the tree's editable, non-key spreadsheet parameters.
    static void GetSlideBarParametersFromTree(KruEasyTreeApp* tree, const KRUSpreadsheetData* data,
                                              std::vector<ZEV::UString>& names, std::vector<ZEV::UString>& values);
};
}  // namespace ZEV::ToolingUI

extern "C" {
// The shell's "tooling show": 0 when the library was opened at the part; *shown is
// the path of the expanded node (labels joined by "/"), *selected the selected
// member's name (SM_alloc texts the caller frees).
int KRUNAV_tooling_show_standard_part(int wizardType, const char* library, const char* catalog,
                                      const char* classification, const char* title, char** shown, char** selected);
}

// The end callback of the command a drop started: restores what the drop saved.
int KRUNAV__standard_part_command_end_cb(int);
// Whether a drop's command is running (its end callback has not run).
bool KRUNAV__is_standard_part_command_running();
// Forgets a drop's state and what the last expansion showed (tests).
void KRUNAV__reset_standard_part_drop_for_tests();
