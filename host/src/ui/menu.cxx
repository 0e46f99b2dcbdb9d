// The host's menu translation: labels through the localisation catalog.
#include <kvhost/ui/menu.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/ustring.hxx>

#include <cctype>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace {
struct State {
    std::mutex mu;
    std::string mark;
    std::unordered_set<std::string> interned;   // answers of nat110 live as long as the process
};
State& S() {
    static State* s = new State;  // never destroyed: menus may be freed from static destructors
    return *s;
}

bool HasRowPrefix(const char* text) {
    return text[0] == '#' && text[1] == '#' && std::isdigit(static_cast<unsigned char>(text[2])) &&
           std::isdigit(static_cast<unsigned char>(text[3]));
}

bool OwnsLabel(int kind) { return kind == TL_MENU_ITEM || kind == TL_MENU_CASCADE; }

// Rows before the end row; -1 when there is none within TL_MENU_MAX_ROWS.
int RowsBeforeEnd(const TL_menu_entry_s* rows) {
    for (int i = 0; i < TL_MENU_MAX_ROWS; ++i)
        if (rows[i].kind == TL_MENU_END) return i;
    return -1;
}

void FreeCopy(TL_menu_entry_s* table, int rows) {
    for (int i = 0; i < rows; ++i) {
        TL_menu_entry_s& r = table[i];
        if (OwnsLabel(r.kind)) SM_free(const_cast<char*>(r.label));
        SM_free(const_cast<char*>(r.icon));
        SM_free(const_cast<char*>(r.further_text));
        if (r.sub_menu) FreeCopy(r.sub_menu, RowsBeforeEnd(r.sub_menu));
    }
    SM_free(table);
}

// Null when the table or one of its sub-menus has no end row or nests too deep.
TL_menu_entry_s* Translate(const TL_menu_entry_s* rows, int depth) {
    int n = RowsBeforeEnd(rows);
    if (n < 0 || depth > TL_MENU_MAX_DEPTH) return nullptr;
    auto* copy = static_cast<TL_menu_entry_s*>(SM_alloc(sizeof(TL_menu_entry_s) * static_cast<std::size_t>(n + 1)));
    for (int i = 0; i < n; ++i) {
        const TL_menu_entry_s& r = rows[i];
        TL_menu_entry_s& c = copy[i];
        c = TL_menu_entry_s{r.kind, r.state, r.id, nullptr, r.label, nullptr, nullptr, nullptr};
        if (OwnsLabel(r.kind)) c.label = NAV_convert_string_to_utf8(nat110(r.label ? r.label : ""), 1);
        c.icon = SM_string_copy_persistent(r.icon);
        c.further_text = SM_string_copy_persistent(r.further_text);
        if (r.sub_menu) {
            c.sub_menu = Translate(r.sub_menu, depth + 1);
            if (!c.sub_menu) {
                FreeCopy(copy, i + 1);
                return nullptr;
            }
        }
    }
    const TL_menu_entry_s& end = rows[n];
    copy[n] = TL_menu_entry_s{TL_MENU_END, end.state, end.id, nullptr, end.label ? end.label : "", nullptr,
                              nullptr, nullptr};
    return copy;
}
}  // namespace

TL_menu_entry_s* NAV_create_translated_menu(const TL_menu_entry_s* rows) {
    if (!rows) return nullptr;
    TL_menu_entry_s* copy = Translate(rows, 0);
    if (!copy) ERROR_lprintf("NAV_create_translated_menu: menu table without end row refused\n");
    return copy;
}

char* NAV_convert_string_to_utf8(const char* text, int persistent) {
    if (!text) return nullptr;
    std::string utf8 = ZEV::UString::FromLocale(text).str();
    return persistent ? SM_string_copy_persistent(utf8.c_str()) : SM_string_copy(utf8.c_str());
}

const char* nat110(const char* text) {
    if (!text) return nullptr;
    if (HasRowPrefix(text)) return text;
    std::string translated = ZEV::System::L10N::LocalizeText(text, text);
    State& s = S();
    std::lock_guard lock(s.mu);
    if (s.mark.empty()) return s.interned.insert(translated).first->c_str();
    return s.interned.insert(s.mark + translated).first->c_str();
}

namespace kvhost::menu {
void SetTranslationMark(const std::string& mark) {
    std::lock_guard lock(S().mu);
    S().mark = mark;
}
void Reset() { SetTranslationMark(""); }
}  // namespace kvhost::menu
