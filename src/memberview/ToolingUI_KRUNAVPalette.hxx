// The member area of the resource-bar palette with its table and thumbnail views.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include <kvhost/core/hosttypes.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/ui/treelist.hxx>

namespace ZEV::ToolingUI {

class KRUNAVPalette : public ZEV::OM::TaggedObject {
#include "ToolingUI_KRUNAV/KRUNAVPalette.om.inc"
public:
    void InitCreate(KRUNAVNav* navigator);
};
#include "ToolingUI_KRUNAV/KRUNAVPalette.om.factory.inc"

}  // namespace ZEV::ToolingUI
