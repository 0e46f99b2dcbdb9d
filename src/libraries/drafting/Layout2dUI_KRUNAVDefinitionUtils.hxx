// What the navigator core uses of the 2D component library: inserting a definition.
#pragma once
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {
class MemberViewItem;
}

namespace ZEV::Layout2dUI {
class KRUNAVDefinitionUtils {
public:
    // Inserts the 2D component definition at the position; false when it was not inserted.
    static bool KRUNAVInsertDefinition(ZEV::ToolingUI::MemberViewItem* item, ZEV::Math::Point3 position);
};
}  // namespace ZEV::Layout2dUI
