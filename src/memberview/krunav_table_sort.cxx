#include "memberview/krunav_table_sort.hxx"

#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_TableViewNode.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/files/imageio.hxx>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdint>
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
    errno = 0;
    const double v = std::strtod(begin, &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (!end || *end || errno == ERANGE || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

int Sign(int v) { return (v > 0) - (v < 0); }

std::string CellText(TL_tree_list* tree, int column, TL_item_s* item) {
    return item ? TL_ask_cell_text(tree, TL_cell_t{item, column}) : std::string();
}

// The member item of a table row; null for an item without row (or row without member).
ZEV::ToolingUI::MemberViewItem* MemberOf(TL_tree_list* tree, TL_item_s* item, bool* hasRow) {
    ZEV::KVTL_node* node = item ? TL_ask_node_of_item(tree, item) : nullptr;
    *hasRow = ZEV::OM::IsSubClass<ZEV::ToolingUI::TableViewNode>(node);
    if (!*hasRow) return nullptr;
    // A two-way reference: a deleted member has left it.
    return static_cast<ZEV::ToolingUI::TableViewNode*>(node)->GetMemberViewItem();
}

// Rows of folders go before the others; 0 when both or neither are folders, and
// *decided false when either item has no row (such rows compare equal).
int FolderOrder(TL_tree_list* tree, TL_item_s* first, TL_item_s* second, bool* decided) {
    bool firstRow = false, secondRow = false;
    ZEV::ToolingUI::MemberViewItem* a = MemberOf(tree, first, &firstRow);
    ZEV::ToolingUI::MemberViewItem* b = MemberOf(tree, second, &secondRow);
    *decided = firstRow && secondRow;
    if (!*decided) return 0;
    const bool af = ZEV::OM::IsSubClass<ZEV::ToolingUI::MemberViewFolderItem>(a);
    const bool bf = ZEV::OM::IsSubClass<ZEV::ToolingUI::MemberViewFolderItem>(b);
    return af == bf ? 0 : (af ? -1 : 1);
}

int CompareTableCellValues(TL_tree_list* tree, int column, TL_item_s* first, TL_item_s* second) {
    bool rows = false;
    if (const int folder = FolderOrder(tree, first, second, &rows); !rows || folder != 0) return folder;
    return KRUNAV__compare_cell_texts(CellText(tree, column, first), CellText(tree, column, second));
}

int CompareTableObjectColumn(TL_tree_list* tree, int column, TL_item_s* first, TL_item_s* second) {
    bool rows = false;
    if (const int folder = FolderOrder(tree, first, second, &rows); !rows || folder != 0) return folder;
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
    if (xn && x != y) return x < y ? -1 : 1;
    const std::string sa(a), sb(b);
    if (const int c = STR_compare_i(sa.c_str(), sb.c_str()); c != 0) return Sign(c);
    return Sign(sa.compare(sb));
}

TL_tree_options_s KRUNAV__table_tree_options(bool byte8) {
    TL_tree_options_s options;
    const std::uint32_t mask = 0x38;
    std::memcpy(options.bytes, &mask, sizeof mask);
    options.bytes[8] = byte8 ? 1 : 0;
    options.bytes[9] = 1;
    return options;
}

int KRUNAV__ask_column_array(const ZEV::OM::PointerVla* columns, ZEV::NAV_column*** out) {
    const int count = columns ? columns->Count() : 0;
    if (out) *out = nullptr;
    if (count == 0 || !out) return count;
    *out = static_cast<ZEV::NAV_column**>(SM_alloc(sizeof(ZEV::NAV_column*) * static_cast<std::size_t>(count)));
    for (int i = 0; i < count; ++i) (*out)[i] = reinterpret_cast<ZEV::NAV_column*>(columns->At(i));
    return count;
}

void KRUNAV__set_column_array(ZEV::OM::Object* owner, const ZEV::OM::AttributeId& att, ZEV::OM::PointerVla* const* field,
                              ZEV::NAV_column** columns, int count) {
    if (count < 0 || (count > 0 && !columns)) count = 0;
    ZEV::OM::OM_set_array_length(owner, att, count);
    for (int i = 0; i < count; ++i) (*field)->SetOneWayPointerValue(att, i, columns[i]);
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
        IMAGE_IO_free(image);
        if (r != 0) {
            ERROR_lprintf("Reuse Library: preview %s cannot be written: %s\n", converted.c_str(),
                          CFI_ask_error_text(r).c_str());
            return nullptr;
        }
    }
    return SM_string_copy(converted.c_str());
}
