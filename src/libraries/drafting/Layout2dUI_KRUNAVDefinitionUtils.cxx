#include "libraries/drafting/Layout2dUI_KRUNAVDefinitionUtils.hxx"

#include <kvhost/core/error.hxx>

namespace ZEV::Layout2dUI {

bool KRUNAVDefinitionUtils::KRUNAVInsertDefinition(ZEV::ToolingUI::MemberViewItem* /*item*/,
                                                   ZEV::Math::Point3 /*position*/) {
    ERROR_lprintf("Reuse Library: 2D component not inserted: no 2D component library\n");
    return false;
}

}  // namespace ZEV::Layout2dUI
