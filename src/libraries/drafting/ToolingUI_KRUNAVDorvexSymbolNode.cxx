#include "libraries/drafting/ToolingUI_KRUNAVDorvexSymbolNode.hxx"

#include "libraries/drafting/ToolingUI_KRUNAVCustomSymbolRules.hxx"
#include "libraries/drafting/ToolingUI_MemberViewDorvexFolderItem.hxx"

#include <kvhost/core/error.hxx>

namespace ZEV::ToolingUI {

bool KRUNAV__dorvex_folder_has_child_folders(MemberViewDorvexFolderItem*) { return false; }

void KRUNAV__add_dorvex_symbol_libraries(MemberViewItem*, const std::vector<ZEV::Tooling::ReuseLibraryRootNodeEntry*>&,
                                         ZEV::OM::Set*, ZEV::OM::Set*) {}

void KRUNAVCustomSymbolRules::PopulateSymbolObjectsFromDorvex(ZEV::OM::Object*, ZEV::OM::Set*, ZEV::OM::Set*) {}

}  // namespace ZEV::ToolingUI

int KRUNAV__create_dorvex_symbols_folder_cb(int, const void*, void*) { return 0; }
