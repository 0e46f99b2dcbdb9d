#include "navigator/krunav_pulldown.hxx"

#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/krunav_types.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/ui/nav.hxx>

#include <cstring>

namespace {

constexpr std::size_t kRowSize = sizeof(TL_menu_entry_s);

bool OwnsLabel(int kind) { return kind == TL_MENU_ITEM || kind == TL_MENU_CASCADE; }

// Index of the end row; -1 when there is none within TL_MENU_MAX_ROWS rows.
int EndRowIndex(const TL_menu_entry_s* table) {
    for (int i = 0; i < TL_MENU_MAX_ROWS; ++i)
        if (table[i].kind == TL_MENU_END) return i;
    return -1;
}

void LogRefused(const char* operation) {
    ERROR_lprintf(" %s: menu table without end row (or nested too deep) left alone.\n", operation);
}

// Whether the table and all its sub-menus end within the limits.
bool IsWellFormed(const TL_menu_entry_s* table, int depth) {
    if (depth > TL_MENU_MAX_DEPTH) return false;
    int end = EndRowIndex(table);
    if (end < 0) return false;
    for (int i = 0; i < end; ++i)
        if (table[i].sub_menu && !IsWellFormed(table[i].sub_menu, depth + 1)) return false;
    return true;
}

void FreeTable(TL_menu_entry_s* table);

// Frees what a built row owns and clears those fields.
void FreeRowContents(TL_menu_entry_s& row) {
    if (OwnsLabel(row.kind)) {
        SM_free(const_cast<char*>(row.label));
        row.label = nullptr;
    }
    SM_free(const_cast<char*>(row.icon));
    row.icon = nullptr;
    SM_free(const_cast<char*>(row.further_text));
    row.further_text = nullptr;
    if (row.sub_menu) {
        FreeTable(row.sub_menu);
        row.sub_menu = nullptr;
    }
}

// Only called for tables checked with IsWellFormed.
void FreeTable(TL_menu_entry_s* table) {
    int end = EndRowIndex(table);
    for (int i = 0; i < end; ++i) FreeRowContents(table[i]);
    SM_free(table);
}

void FreeBuiltTable(TL_menu_entry_s* table, const char* operation) {
    if (!table) return;
    if (!IsWellFormed(table, 0)) {
        // Freeing by guesswork could free what the table does not own: leave it.
        LogRefused(operation);
        return;
    }
    FreeTable(table);
}

TL_menu_entry_s* CopyTable(const TL_menu_entry_s* table);

// A row that owns copies of its texts and its sub-menu.
TL_menu_entry_s CopyRow(const TL_menu_entry_s& row) {
    TL_menu_entry_s copy{row.kind, row.state, row.id, nullptr, row.label, nullptr, nullptr, nullptr};
    // Labels are already translated UTF-8 here: copied as they are, never converted again.
    if (OwnsLabel(row.kind)) copy.label = SM_string_copy_persistent(row.label ? row.label : "");
    copy.icon = SM_string_copy_persistent(row.icon);
    copy.further_text = SM_string_copy_persistent(row.further_text);
    if (row.sub_menu) copy.sub_menu = CopyTable(row.sub_menu);
    return copy;
}

// The terminator of a built table owns nothing.
TL_menu_entry_s CopyEndRow(const TL_menu_entry_s& row) {
    return TL_menu_entry_s{TL_MENU_END, row.state, row.id, nullptr, row.label ? row.label : "", nullptr, nullptr,
                           nullptr};
}

// Only called for tables checked with IsWellFormed.
TL_menu_entry_s* CopyTable(const TL_menu_entry_s* table) {
    int end = EndRowIndex(table);
    auto* copy = static_cast<TL_menu_entry_s*>(SM_alloc(kRowSize * static_cast<std::size_t>(end + 1)));
    for (int i = 0; i < end; ++i) copy[i] = CopyRow(table[i]);
    copy[end] = CopyEndRow(table[end]);
    return copy;
}

void SetState(TL_menu_entry_s* table, int id, int bits, int depth) {
    int end = depth > TL_MENU_MAX_DEPTH ? -1 : EndRowIndex(table);
    if (end < 0) {
        LogRefused("KRUNAV__set_menu_item_state");
        return;
    }
    for (int i = 0; i < end; ++i) {
        if (table[i].id == id) table[i].state |= bits;
        if (table[i].sub_menu) SetState(table[i].sub_menu, id, bits, depth + 1);
    }
}

}  // namespace

int KRUNAV_count_menu_entries(const TL_menu_entry_s* table) {
    if (!table) return 0;
    int end = EndRowIndex(table);
    if (end < 0) {
        LogRefused("KRUNAV_count_menu_entries");
        return 0;
    }
    return end + 1;
}

TL_menu_entry_s* KRUNAV_insert_menu_items(TL_menu_entry_s* menu, const TL_menu_entry_s* rows, int /*position*/) {
    if (!rows) return menu;
    if (!IsWellFormed(rows, 0)) {
        LogRefused("KRUNAV_insert_menu_items");
        return menu;
    }
    const int m = EndRowIndex(rows) + 1;
    int start = 0;
    TL_menu_entry_s* table = nullptr;
    if (!menu) {
        table = static_cast<TL_menu_entry_s*>(SM_alloc(kRowSize * static_cast<std::size_t>(m)));
    } else {
        int end = EndRowIndex(menu);
        if (end < 0 || end + m > TL_MENU_MAX_ROWS) {
            LogRefused("KRUNAV_insert_menu_items");
            return menu;
        }
        // The new rows go over the old end row.
        table = static_cast<TL_menu_entry_s*>(SM_realloc(menu, kRowSize * static_cast<std::size_t>(end + m)));
        if (!table) {
            ERROR_lprintf(" KRUNAV_insert_menu_items: the menu is not a heap table; rows not added.\n");
            return menu;
        }
        start = end;
    }
    for (int i = 0; i < m - 1; ++i) table[start + i] = CopyRow(rows[i]);
    table[start + m - 1] = CopyEndRow(rows[m - 1]);
    return table;
}

void KRUNAV_delete_menu_item(TL_menu_entry_s* menu, int id, int occurrence) {
    if (!menu) return;
    if (!IsWellFormed(menu, 0)) {
        LogRefused("KRUNAV_delete_menu_item");
        return;
    }
    const int end = EndRowIndex(menu);
    int seen = 0;
    for (int i = 0; i <= end; ++i) {
        if (menu[i].id != id || ++seen != occurrence) continue;
        if (i == end) return;
        // The moved rows keep their own texts; only the removed row's go.
        FreeRowContents(menu[i]);
        std::memmove(&menu[i], &menu[i + 1], kRowSize * static_cast<std::size_t>(end - i));
        return;
    }
}

void KRUNAV_free_menu_entries(TL_menu_entry_s* table) { FreeBuiltTable(table, "KRUNAV_free_menu_entries"); }

void KRUNAV_free_menu(TL_menu_entry_s* table) { FreeBuiltTable(table, "KRUNAV_free_menu"); }

void KRUNAV_free_menu_contents(TL_menu_entry_s* table) { FreeBuiltTable(table, "KRUNAV_free_menu_contents"); }

void KRUNAV__set_menu_item_state(TL_menu_entry_s* menu, int id, int bits) {
    if (menu) SetState(menu, id, bits, 0);
}

void KRUNAV__mark_menu_item_unavailable(TL_menu_entry_s* menu, int id) {
    KRUNAV__set_menu_item_state(menu, id, TL_MENU_STATE_UNAVAILABLE);
}

// ---- menu-bar actions ------------------------------------------------------------

namespace {
ZEV::ToolingUI::KRUNAVNavBase* NavigatorOf(void* data) {
    auto* object = static_cast<ZEV::OM::Object*>(data);
    return object && ZEV::OM::OM_valid_pointer(object) && ZEV::OM::IsSubClass<ZEV::ToolingUI::KRUNAVNavBase>(object)
               ? static_cast<ZEV::ToolingUI::KRUNAVNavBase*>(object)
               : nullptr;
}
}  // namespace

void KRUNAV_collapse_all_action(int /*button*/, void* navigator, void* /*info*/) {
    MT_set_working_indicator(true);
    if (ZEV::ToolingUI::KRUNAVNavBase* nav = NavigatorOf(navigator)) nav->CollapseTreeAll();
}

void KRUNAV_expand_all_action(int /*button*/, void* navigator, void* /*info*/) {
    MT_set_working_indicator(true);
    UI_status_set(nat110("Expanding..."));
    try {
        if (ZEV::ToolingUI::KRUNAVNavBase* nav = NavigatorOf(navigator)) nav->ExpandTreeAll();
    } catch (const std::exception&) {
        UI_status_clear();
        throw;
    }
    UI_status_clear();
}

int KRUNAV_get_show_classification_status() {
    int show = 1;
    REG_ask_int(KRUNAV_REGISTRY_KEY, "SHOW_CLASSIFICATION", &show, 1);
    return show;
}

void KRUNAV_set_show_classification_status(int show) {
    REG_store_int(KRUNAV_REGISTRY_KEY, "SHOW_CLASSIFICATION", show);
}

int KRUNAV_get_show_fastener_assembly_filter_status() {
    int show = 1;
    REG_ask_int(KRUNAV_REGISTRY_KEY, "SHOW_FILTER", &show, 1);
    return show;
}

void KRUNAV_set_show_fastener_assembly_filter_status(int show) { REG_store_int(KRUNAV_REGISTRY_KEY, "SHOW_FILTER", show); }
