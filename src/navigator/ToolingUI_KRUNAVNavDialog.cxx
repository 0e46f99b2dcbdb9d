#include "navigator/ToolingUI_KRUNAVNavDialog.hxx"

namespace ZEV::ToolingUI {

void KRUNAVNavDialog::InitCreate(KRUNAVModuleRoot* moduleRoot, TL_tree_list* tree) { ConstructTree(moduleRoot, tree); }

const char* KRUNAVNavDialog::Identifier() { return "KRUNAVDIALOG"; }
const char* KRUNAVNavDialog::ShortName() { return "KRUNAVDIALOG"; }

// The dialog navigator holds nothing beyond its base's.
void KRUNAVNavDialog::implement_destroy() {}

void KRUNAVNavDialog::implement_unload() {}

}  // namespace ZEV::ToolingUI
