#include "libraries/drafting/Layout2dUI_DefinitionItem.hxx"

namespace ZEV::Layout2dUI {

void DefinitionItem::implement_destroy() {}

}  // namespace ZEV::Layout2dUI
