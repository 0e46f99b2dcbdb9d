// Rules of the user-defined-feature libraries.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVUdfRules : public KRUNAVFolderRules {
#include "ToolingUI_KRUNAV/KRUNAVUdfRules.om.inc"
};
#include "ToolingUI_KRUNAV/KRUNAVUdfRules.om.factory.inc"

}  // namespace ZEV::ToolingUI

struct KRUNAV_drag_data_s;
// Inserts the dropped user-defined feature; false when nothing was inserted.
// Not built yet: the user is told and nothing is inserted.
bool KRUNAV_udf_part_drop(KRUNAV_drag_data_s* record, tag_t target, double* position, tag_t targetPart);
