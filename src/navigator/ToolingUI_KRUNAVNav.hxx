// The navigator the host shows; also follows the event manager's events.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_ReuseLibrary_IListener.hxx"
#include <kvhost/hosttypes.hxx>
#include <kvhost/om.hxx>
#include <kvhost/treelist.hxx>

namespace ZEV::ToolingUI {

class KRUNAVNav : public KRUNAVNavBase, public ReuseLibrary::IListener {
#include "ToolingUI_KRUNAV/KRUNAVNav.om.inc"
public:
    void InitCreate(KRUNAVModuleRoot* moduleRoot, TL_tree_list* tree);
};
#include "ToolingUI_KRUNAV/KRUNAVNav.om.factory.inc"

}  // namespace ZEV::ToolingUI
