// Index hits as member items of their own kinds, and the path helpers they use:
// the parent directory and last component of a library path, the kind of library
// a path is, the path of a library root, and what a tree item stands for.
#pragma once
#include "search/ToolingUI_IndexSearchQuery.hxx"

#include <kvhost/core/ustring.hxx>

struct TL_tree_list;
struct TL_item_s;

// The parent directory of a library path: for a native path one trailing separator
// is dropped and the rest cut at the last "/" (else "\"); for another path at the
// last ":". A path without that separator comes back as it is; "" for "".
ZEV::UString KRUNAV_get_parent_dir_of_library_path(const ZEV::UString& path);

// The kind of the navigator library whose root or sub-library has the path: 2 a
// folder library root, 3 a library of the user-defined-feature root, 5 one of the
// custom-symbol root (whose children are made when they were never made); 0 for
// none and without a navigator. When several match, the last one wins.
int KRUNAV_ask_library_kind_of_path(const ZEV::UString& path);

// The path id of the navigator root whose translated descriptive name is the
// library; path is left as it is when none is.
void KRUNAV_ask_library_root_path(const ZEV::UString& library, ZEV::UString& path);

// The descriptive name and path id of the member item behind a tree item (of its
// refreshed item when it is unresolved and refreshes); "" for none.
ZEV::UString KRUNAV_ask_tree_item_name(TL_tree_list* tree, TL_item_s* item);
ZEV::UString KRUNAV_ask_tree_item_path_id(TL_tree_list* tree, TL_item_s* item);

// The last component of a path: outside managed mode after the last "/" (else "\")
// once one trailing separator is dropped; in managed mode after the first ":". The
// whole path when there is no separator.
ZEV::UString KRUNAV_ask_last_path_component(const ZEV::UString& path);

// 14 for the index type "Folder" (exactly), else -1.
int KRUNAV_file_type_from_index_type(const ZEV::UString& type);
