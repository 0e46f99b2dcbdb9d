// Sort comparators of the table mode's columns and the preview conversion of the
// member view.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/ui/nav.hxx>
#include <kvhost/ui/treelist.hxx>

#include <string_view>

// The tree option record of the member-view tables: mask 0x38, byte 9 set, byte 8
// set for the flag given.
TL_tree_options_s KRUNAV__table_tree_options(bool byte8);

// The column set of a table, kept in an array attribute of its application: a new
// SM_alloc array of the column objects and their count (no array for none).
int KRUNAV__ask_column_array(const ZEV::OM::PointerVla* columns, ZEV::NAV_column*** out);
// The array attribute (field: the owner's member holding it) becomes the columns,
// in order; a bad count gives none.
void KRUNAV__set_column_array(ZEV::OM::Object* owner, const ZEV::OM::AttributeId& att, ZEV::OM::PointerVla* const* field,
                              ZEV::NAV_column** columns, int count);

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
