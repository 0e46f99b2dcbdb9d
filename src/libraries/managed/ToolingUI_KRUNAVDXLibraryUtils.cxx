/*
 * Refuses the drop of a design element: it logs one line and answers false, using no argument.
 */
#include "libraries/managed/ToolingUI_KRUNAVDXLibraryUtils.hxx"

#include <kvhost/core/error.hxx>

bool KRUNAV_design_element_item_drop(KRUNAV_drag_data_s* /*record*/, tag_t /*target*/, double* /*position*/,
                                     tag_t /*targetPart*/) {
    ERROR_lprintf("Reuse Library: design element not placed\n");
    return false;
}
