#include "memberview/ToolingUI_KRUNAVPalette.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"

namespace ZEV::ToolingUI {

void KRUNAVPalette::InitCreate(KRUNAVNav* navigator) { SetHierachyView(navigator); }

void KRUNAVPalette::implement_destroy() {}

// A palette has one teardown, whether deleted or unloaded.
void KRUNAVPalette::implement_unload() { implement_destroy(); }

}  // namespace ZEV::ToolingUI
