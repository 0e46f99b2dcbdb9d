// The member view: model behind the host's member-view widget.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVNavBase;
class KRUNAVNode;

// Filter of the calling application: true keeps the item in the view.
using MemberViewItemFilterCB = bool (*)(MemberViewItem* item);

class MemberViewApp : public ZEV::OM::MethodicObject {
#include "ToolingUI_MemberViewApp/MemberViewApp.om.inc"
public:
    void InitCreate(void* clientData);
};
#include "ToolingUI_MemberViewApp/MemberViewApp.om.factory.inc"

}  // namespace ZEV::ToolingUI
