// A navigator built on a dialog's tree list: no registration with the module root,
// no UI components and no callbacks. Other host libraries create it with
// KRUNAVNavDialogFactory::Create(module root, the dialog's tree list).
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include <kvhost/core/om.hxx>
#include <kvhost/ui/treelist.hxx>

namespace ZEV::ToolingUI {

class KRUNAVNavDialog : public KRUNAVNavBase {
#include "ToolingUI_KRUNAV/KRUNAVNavDialog.om.inc"
public:
    const char* Identifier() override;
    const char* ShortName() override;
    void InitCreate(KRUNAVModuleRoot* moduleRoot, TL_tree_list* tree);
};
#include "ToolingUI_KRUNAV/KRUNAVNavDialog.om.factory.inc"

}  // namespace ZEV::ToolingUI
