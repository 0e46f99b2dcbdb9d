// Sort comparators of the table mode's columns and the preview conversion of the
// member view.
#pragma once
#include <kvhost/ui/treelist.hxx>

#include <string_view>

// A column's comparator: negative when the first row goes before the second.
using KRUNAV_sort_function_t = int (*)(TL_tree_list* tree, int column, TL_item_s* first, TL_item_s* second);

// The comparator of a column type: the cell values for -1 and 1000 to 1003, the
// object name for 0; null (not sortable) for the others.
KRUNAV_sort_function_t KRUNAV_AskColumnSortFunction(int columnType);

// The order of two cell texts of a value column: empty cells first, then numbers by
// value, then other texts ignoring letter case; ties by the texts themselves. It is
// a strict weak ordering, so a sort by it never misbehaves.
int KRUNAV__compare_cell_texts(std::string_view a, std::string_view b);

// A new SM_alloc path of the preview of a bitmap (host file type 147) converted to
// host file type 53 in the host's temporary directory; null for any other file. The
// converted file is kept and reused while it is newer than the bitmap. Its name is
// made from the bitmap's base name and its full path, so two bitmaps of one name in
// different folders never share a preview.
char* KRUNAV_convert_bmp_file(const char* path);
