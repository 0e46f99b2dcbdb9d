// Handing a dropped (or inserted) standard part to the command of its tooling
// application: the state around the command is saved by the drop and restored by
// the command's end callback.
#pragma once
#include "navigator/krunav_types.hxx"
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

#include <string>

namespace ZEV::ToolingUI {
class MemberViewItem;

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
};
}  // namespace ZEV::ToolingUI

// The end callback of the command a drop started: restores what the drop saved.
int KRUNAV__standard_part_command_end_cb(int);
// Whether a drop's command is running (its end callback has not run).
bool KRUNAV__is_standard_part_command_running();
