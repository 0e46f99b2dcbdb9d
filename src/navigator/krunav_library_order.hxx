// The library order: how the libraries at the top level of the navigator are
// arranged, kept from one run to the next in the XML file of the library root
// entries (one section per mode) and read from the installed default order.
#pragma once
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include <kvhost/ui/treelist.hxx>
#include <kvhost/core/ustring.hxx>

// The saved order of the current mode ("LibraryRootNodeOrderDX" in managed mode,
// "LibraryRootNodeOrderNative" otherwise, or an older file's "LibraryRootNodeOrder")
// appended to order: 0 when a section was read, -1 otherwise (no file, not XML, no
// section; a missing, empty or unparsable file is logged). The mode's section is
// read wherever it stands; the older section only when the file has none.
int KURNAV_read_library_order(ZEV::UString file, ZEV::ToolingUI::KRUNAV_library_order_t& order);
// Writes the order into the current mode's section of the file, keeping everything
// else in it (comments too); a file that exists but is not XML, or whose document
// element is not the root-entry collection's, is left unchanged (logged).
void KURNAV_save_library_order(ZEV::UString file, ZEV::ToolingUI::KRUNAV_library_order_t order);

// "$KVII_BASE_DIR/vqparts/Reuse Library/Configure/ReuseLibraryConfiguration.krx".
ZEV::UString KRUNAV_ask_default_library_order_file();
// The installed default order; empty when the file is missing or unreadable.
void KRUNAV_read_default_library_order(ZEV::ToolingUI::KRUNAV_library_order_t& order);
// Adds the navigator's top-level libraries missing from the order; a name shared by
// two libraries gets their paths.
void KRUNAV__merge_tree_into_library_order(ZEV::ToolingUI::KRUNAV_library_order_t& order,
                                           ZEV::ToolingUI::KRUNAVNavBase* navigator);
// Appends what second holds beyond first to first; false (nothing changed) when either is empty.
bool KRUNAV__merge_library_orders(ZEV::ToolingUI::KRUNAV_library_order_t& first,
                                  ZEV::ToolingUI::KRUNAV_library_order_t second);
// The first top-level node whose library has the entry's name (and path, when given).
ZEV::ToolingUI::KRUNAVNode* KRUNAV__find_root_node_by_order_entry(
    const std::pair<ZEV::UString, ZEV::UString>& entry, TL_tree_list* tree);
