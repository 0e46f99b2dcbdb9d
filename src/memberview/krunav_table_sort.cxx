/*
 * Supplies the table mode's column comparators and a cached PNG preview for bitmaps.
 * KRUNAV_AskColumnSortFunction maps a column type to a comparator that fetches both cell texts
 * from the tree; value columns then go through KRUNAV__compare_cell_texts, the object column
 * through a plain text comparison. The preview conversion is independent of the sorting and keeps
 * its state in the temporary directory only.
 */
#include "memberview/krunav_table_sort.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/files/imageio.hxx>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>

namespace {

// The text as a finite number, when all of it is one.
bool AsNumber(std::string_view text, double* value) {
    std::string s(text);
    const char* begin = s.c_str();
    while (*begin == ' ' || *begin == '\t') ++begin;
    if (!*begin) return false;
    char* end = nullptr;
    // strtod reports overflow through errno alone and never clears it, so a stale ERANGE would
    // turn a valid number into text.
    errno = 0;
    const double v = std::strtod(begin, &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // Trailing characters, overflow, infinity and NaN all make the cell a text: "12 " is a number,
    // "12a" and "1e999" are not. NaN must stay out because it compares unequal to itself and would
    // break the ordering.
    if (!end || *end || errno == ERANGE || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

int Sign(int v) { return (v > 0) - (v < 0); }

std::string CellText(TL_tree_list* tree, int column, TL_item_s* item) {
    return item ? TL_ask_cell_text(tree, TL_cell_t{item, column}) : std::string();
}

int CompareTableCellValues(TL_tree_list* tree, int column, TL_item_s* first, TL_item_s* second) {
    return KRUNAV__compare_cell_texts(CellText(tree, column, first), CellText(tree, column, second));
}

int CompareTableObjectColumn(TL_tree_list* tree, int column, TL_item_s* first, TL_item_s* second) {
    const std::string a = CellText(tree, column, first), b = CellText(tree, column, second);
    if (const int c = STR_compare_i(a.c_str(), b.c_str()); c != 0) return Sign(c);
    return Sign(a.compare(b));
}

}  // namespace

int KRUNAV__compare_cell_texts(std::string_view a, std::string_view b) {
    if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : (a.empty() ? -1 : 1);
    double x = 0, y = 0;
    const bool xn = AsNumber(a, &x), yn = AsNumber(b, &y);
    // Numbers before texts: a number and a text are never compared as texts, which
    // would make the order go round in a circle ("2" < "10" < "1a" < "2").
    if (xn != yn) return xn ? -1 : 1;
    // Equal values fall through to the text comparison, so "1" and "1.0" still get a fixed order,
    // while "9" goes before "10" by value.
    if (xn && x != y) return x < y ? -1 : 1;
    const std::string sa(a), sb(b);
    if (const int c = STR_compare_i(sa.c_str(), sb.c_str()); c != 0) return Sign(c);
    return Sign(sa.compare(sb));
}

KRUNAV_sort_function_t KRUNAV_AskColumnSortFunction(int columnType) {
    switch (columnType) {
    case -1: case 1000: case 1001: case 1002: case 1003: return CompareTableCellValues;
    case 0: return CompareTableObjectColumn;
    default: return nullptr;
    }
}

char* KRUNAV_convert_bmp_file(const char* path) {
    int type = CFI_TYPE_UNKNOWN;
    if (!path || !*path || CFI_get_file_type(path, &type) != 0 || type != CFI_TYPE_BITMAP) return nullptr;
    const std::string base = CFI_remove_extension(CFI_get_simple_name(path, -1).c_str());
    std::ostringstream unique;
    unique << base << '_' << std::hex << std::setw(16) << std::setfill('0')
           << std::hash<std::string>{}(std::filesystem::absolute(path).lexically_normal().string());
    std::string converted;
    if (CFI_merge_filespec(CFI_ask_temp_directory().c_str(), unique.str().c_str(), CFI_TYPE_PNG, &converted) != 0)
        return nullptr;
    std::error_code ec;
    // Equal time stamps count as fresh. A missing preview or a failing time query leads to a new
    // conversion.
    const bool fresh = CFI_ask_file_exist(converted.c_str()) == 0 &&
                       std::filesystem::last_write_time(converted, ec) >= std::filesystem::last_write_time(path, ec) &&
                       !ec;
    if (!fresh) {
        IMAGE_IO_image_s* image = nullptr;
        if (const int r = IMAGE_IO_read_file(path, 0, &image); r != 0) {
            ERROR_lprintf("Reuse Library: preview %s cannot be read: %s\n", path, CFI_ask_error_text(r).c_str());
            return nullptr;
        }
        const int r = IMAGE_IO_write_file(converted.c_str(), CFI_TYPE_PNG, image);
        // The image is freed before the write result is looked at, so the failure path does not
        // leak it.
        IMAGE_IO_free(image);
        if (r != 0) {
            ERROR_lprintf("Reuse Library: preview %s cannot be written: %s\n", converted.c_str(),
                          CFI_ask_error_text(r).c_str());
            return nullptr;
        }
    }
    return SM_string_copy(converted.c_str());
}
