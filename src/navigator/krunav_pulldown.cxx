/*
 * Copies, edits and frees heap-built menu tables, and registers the Reuse Library buttons with the
 * callbacks behind them. A table is an array of rows closed by a TL_MENU_END row; copying decides
 * which texts a row owns and freeing relies on the same split, so the two must change together. A
 * pressed button runs the callback in its row, which either forwards to the navigator or the
 * design utilities, or enters a global dialog whose body creates a command inside a UI bracket.
 * The define buttons also build a DefineRecord that lives until the command call has returned.
 * State that outlasts a call is the cached replacement default and two registry values.
 */
#include "navigator/krunav_pulldown.hxx"

#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/krunav_types.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/ui/nav.hxx>

#include <cstring>
#include <optional>
#include <exception>

namespace {

constexpr std::size_t kRowSize = sizeof(TL_menu_entry_s);

// The one place that decides whether a label was copied to the heap. CopyRow and FreeRowContents
// both ask it; if they disagreed, a borrowed label would be freed or an owned one leaked.
bool OwnsLabel(int kind) { return kind == TL_MENU_ITEM || kind == TL_MENU_CASCADE; }

// Index of the end row; -1 when there is none within TL_MENU_MAX_ROWS rows.
int EndRowIndex(const TL_menu_entry_s* table) {
    // The limit counts the end row too: an end row at index TL_MENU_MAX_ROWS - 1 is still found,
    // one at TL_MENU_MAX_ROWS is not.
    for (int i = 0; i < TL_MENU_MAX_ROWS; ++i)
        if (table[i].kind == TL_MENU_END) return i;
    return -1;
}

void LogRefused(const char* operation) {
    ERROR_lprintf(" %s: menu table without end row (or nested too deep) left alone.\n", operation);
}

// Whether the table and all its sub-menus end within the limits.
bool IsWellFormed(const TL_menu_entry_s* table, int depth) {
    // The top table has depth 0, so TL_MENU_MAX_DEPTH levels of sub-menus below it are accepted.
    // The limit also ends the recursion when a sub-menu leads back to a table above it.
    if (depth > TL_MENU_MAX_DEPTH) return false;
    int end = EndRowIndex(table);
    if (end < 0) return false;
    for (int i = 0; i < end; ++i)
        if (table[i].sub_menu && !IsWellFormed(table[i].sub_menu, depth + 1)) return false;
    return true;
}

// Declared ahead because rows and tables free each other recursively: a row frees its sub-menu,
// which frees its own rows.
void FreeTable(TL_menu_entry_s* table);

// Frees what a built row owns and clears those fields.
void FreeRowContents(TL_menu_entry_s& row) {
    // Must be tested while row.kind still holds the kind the row was built with, since the kind
    // tells whether the label is a heap copy. Other kinds keep the label pointer they borrowed.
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
    // Stops before the end row, whose label is borrowed (see CopyEndRow) and must not reach
    // SM_free.
    for (int i = 0; i < end; ++i) FreeRowContents(table[i]);
    SM_free(table);
}

// Checks the whole tree before the first free, so a table is either freed completely or left
// untouched. A null table is ignored without a log line.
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
    // Starts with the source's label pointer and nothing else owned. For kinds that do not own
    // their label this pointer stays, so the source text must outlive the copy; for items and
    // cascades it is replaced by a heap copy, with a null label becoming an owned empty string.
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
    // The label is borrowed from the source row, or is a literal when that is null. This is sound
    // because FreeTable leaves the end row's fields alone.
    return TL_menu_entry_s{TL_MENU_END, row.state, row.id, nullptr, row.label ? row.label : "", nullptr, nullptr,
                           nullptr};
}

// Only called for tables checked with IsWellFormed.
TL_menu_entry_s* CopyTable(const TL_menu_entry_s* table) {
    int end = EndRowIndex(table);
    // One row more than the end index, to hold the terminator: three items give end = 3 and a
    // block of 4 rows.
    auto* copy = static_cast<TL_menu_entry_s*>(SM_alloc(kRowSize * static_cast<std::size_t>(end + 1)));
    for (int i = 0; i < end; ++i) copy[i] = CopyRow(table[i]);
    copy[end] = CopyEndRow(table[end]);
    return copy;
}

// Sets the bits on the rows with this id at every level, not just the first match. Bits are only
// added, never cleared. Each table is checked as it is reached, so a malformed sub-menu is logged
// and skipped while the rows around it are still marked.
void SetState(TL_menu_entry_s* table, int id, int bits, int depth) {
    // The depth is tested first so that a table below the limit is not even scanned; both failures
    // end up as -1.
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

// The count includes the end row: three items and a terminator give 4. The answer is 0 for a null
// table and for one without an end row, so 0 does not mean an empty menu, which gives 1.
int KRUNAV_count_menu_entries(const TL_menu_entry_s* table) {
    if (!table) return 0;
    int end = EndRowIndex(table);
    if (end < 0) {
        LogRefused("KRUNAV_count_menu_entries");
        return 0;
    }
    return end + 1;
}

// Appends deep copies of the rows to the menu, or builds a new table when menu is null; the
// position is ignored. The table may move, so the caller must go on with the returned pointer.
// When the rows are refused, the menu comes back unchanged. The rows must not be part of the menu
// itself, because they are read after it has been reallocated.
TL_menu_entry_s* KRUNAV_insert_menu_items(TL_menu_entry_s* menu, const TL_menu_entry_s* rows, int /*position*/) {
    if (!rows) return menu;
    if (!IsWellFormed(rows, 0)) {
        LogRefused("KRUNAV_insert_menu_items");
        return menu;
    }
    // Counts the rows with their terminator, which becomes the terminator of the result.
    const int m = EndRowIndex(rows) + 1;
    int start = 0;
    TL_menu_entry_s* table = nullptr;
    if (!menu) {
        table = static_cast<TL_menu_entry_s*>(SM_alloc(kRowSize * static_cast<std::size_t>(m)));
    } else {
        int end = EndRowIndex(menu);
        // The result has end + m rows, terminator included, and must stay within what EndRowIndex
        // can scan; otherwise the later free would refuse it. A menu with 4 items (end = 4) and 2
        // new ones (m = 3) becomes 7 rows: new items at 4 and 5, end row at 6.
        if (end < 0 || end + m > TL_MENU_MAX_ROWS) {
            LogRefused("KRUNAV_insert_menu_items");
            return menu;
        }
        // The new rows go over the old end row.
        table = static_cast<TL_menu_entry_s*>(SM_realloc(menu, kRowSize * static_cast<std::size_t>(end + m)));
        // The old pointer is handed back here, so the caller keeps its menu as it was.
        if (!table) {
            ERROR_lprintf(" KRUNAV_insert_menu_items: the menu is not a heap table; rows not added.\n");
            return menu;
        }
        // The old end row sits at this index and is overwritten by the first new row. It owns
        // nothing, so nothing has to be freed first.
        start = end;
    }
    for (int i = 0; i < m - 1; ++i) table[start + i] = CopyRow(rows[i]);
    table[start + m - 1] = CopyEndRow(rows[m - 1]);
    return table;
}

// Removes the occurrence-th row with this id, counting from 1, at the top level only; sub-menus
// are not searched. An occurrence of 0 or less, or one beyond the number of matches, removes
// nothing. The block keeps its size and address.
void KRUNAV_delete_menu_item(TL_menu_entry_s* menu, int id, int occurrence) {
    if (!menu) return;
    if (!IsWellFormed(menu, 0)) {
        LogRefused("KRUNAV_delete_menu_item");
        return;
    }
    const int end = EndRowIndex(menu);
    int seen = 0;
    for (int i = 0; i <= end; ++i) {
        // The short circuit makes seen count matching rows only. With ids 7, 3, 7 and occurrence
        // 2, row 0 raises seen to 1, row 1 leaves it alone and row 2 is removed.
        if (menu[i].id != id || ++seen != occurrence) continue;
        // The end row takes part in the count but cannot be removed, as the table would lose its
        // terminator.
        if (i == end) return;
        // The moved rows keep their own texts; only the removed row's go.
        FreeRowContents(menu[i]);
        // Moves the rows after the removed one, end row included. With end = 5 and i = 2 these are
        // rows 3 to 5, that is end - i = 3 rows. The regions overlap, hence memmove and not
        // memcpy.
        std::memmove(&menu[i], &menu[i + 1], kRowSize * static_cast<std::size_t>(end - i));
        return;
    }
}

void KRUNAV_free_menu_entries(TL_menu_entry_s* table) { FreeBuiltTable(table, "KRUNAV_free_menu_entries"); }

void KRUNAV_free_menu(TL_menu_entry_s* table) { FreeBuiltTable(table, "KRUNAV_free_menu"); }

// Frees the table block along with the contents of its rows, just like the two functions above, so
// the pointer must not be used afterwards.
void KRUNAV_free_menu_contents(TL_menu_entry_s* table) { FreeBuiltTable(table, "KRUNAV_free_menu_contents"); }

void KRUNAV__set_menu_item_state(TL_menu_entry_s* menu, int id, int bits) {
    if (menu) SetState(menu, id, bits, 0);
}

void KRUNAV__mark_menu_item_unavailable(TL_menu_entry_s* menu, int id) {
    KRUNAV__set_menu_item_state(menu, id, TL_MENU_STATE_UNAVAILABLE);
}

// ---- menu-bar actions ------------------------------------------------------------

namespace {
// Turns the untyped client data of a button into a navigator, or null when it is not one. The
// pointer is validated before its class is asked, and both callers skip their work on null.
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
        // The caller reports it (the navigator menu does, once).
        UI_status_clear();
        // Raises the same exception again, after the status line has been cleared, so the
        // expanding message does not outlive the failed action.
        throw;
    }
    UI_status_clear();
}

int KRUNAV_get_show_classification_status() {
    // Preset to 1, so the classification counts as shown unless the registry call stores something
    // else.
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

void KRUNAV_set_show_fastener_assembly_filter_status(int show) {
    REG_store_int(KRUNAV_REGISTRY_KEY, "SHOW_FILTER", show);
}

namespace {
// Holds the cached answer in one place for both the question and the test reset. An empty optional
// means not read yet, which is different from a stored false.
std::optional<bool>& ReplaceWithReference() {
    static std::optional<bool> withReference;
    return withReference;
}
}  // namespace

bool KRU_ask_replace_component_with_reference_in_customer_defaults() {
    // Read once; the first option of the default (0) means "with reference".
    std::optional<bool>& withReference = ReplaceWithReference();
    if (!withReference) {
        int value = 0;
        // The value is put back to 0 when the option cannot be read, so a failed read also means
        // "with reference".
        if (!KRU_ask_int_default("KRU_QRV_REPLACEMENT_WITH_REFERENCE", false, &value)) value = 0;
        // Option 0 gives true, any other option false. The answer is then kept, so a later change
        // of the default goes unnoticed until the cache is reset.
        withReference = value == 0;
    }
    return *withReference;
}

void KRUNAV__reset_replace_component_default_for_tests() { ReplaceWithReference().reset(); }


// ---- the menu-bar buttons ------------------------------------------------------------

#include "libraries/folder/ToolingUI_CopyPaste.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_design_utils.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_utils.hxx"

#include <kvhost/core/l10n.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/modeling.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/menubar.hxx>
#include <kvhost/ui/working.hxx>

#include <memory>
#include <string>

using ZEV::Tooling::ReuseLibraryRootNodeEntryCollection;
using ZEV::ToolingUI::KRUNAVNav;

namespace {

constexpr const char* kButtonSource = "krunav_pulldown.cxx";
constexpr int kButtonType = 98;
constexpr int kSimulationApplication = 68;
constexpr int kEditWithRollbackState = 93;

// The UI states each button is sensitive in, each list ended by 0.
constexpr int kListA[] = {1, 7, 27, 14, 4, 46, 0};
constexpr int kListB[] = {7, 27, 14, 4, 46, 0};
constexpr int kListC[] = {1, 7, 27, 14, 4, 46, 226, 0};
constexpr int kListD[] = {7, 27, 14, 4, 46, -4, 0};
constexpr int kListE[] = {7, 27, 14, 4, 46, -4, 264, 265, 266, 267, 261, 262, 260, 3, 0};

// Closed by 0 like the lists above, but also passed with its size, so the count handed to the host
// (14) includes that 0.
constexpr int kVisibilityStates[] = {1, 14, 4, 7, 46, 201, 152, 27, 28, 110, 23, 33, -5, 0};
// Has no closing 0; its length comes from std::size alone. The numbers must match ids of rows in
// UI_KRU_register_buttons.
constexpr int kVisibleButtons[] = {56369, 56374, 56371, 56372, 56373, 56380, 56430, 56437, 56440};

// The UI brackets, closed however the body ends.
class SpecialBracket {
public:
    // With open = false the object does nothing at all, which lets a body run inside a special
    // bracket that somebody else has already opened.
    explicit SpecialBracket(bool open = true) : m_open(open) {
        if (m_open) kvUIbeginSpecial();
    }
    ~SpecialBracket() { Close(); }
    // May be called early and again by the destructor: m_open makes sure the host sees one end for
    // one begin.
    void Close() {
        if (m_open) kvUIendSpecial();
        m_open = false;
    }
    SpecialBracket(const SpecialBracket&) = delete;
    SpecialBracket& operator=(const SpecialBracket&) = delete;

private:
    bool m_open;
};

class ExceptionBracket {
public:
    ExceptionBracket() { kvUIbeginException(); }
    ~ExceptionBracket() { Close(); }
    void Close() {
        if (m_open) kvUIendException();
        m_open = false;
    }
    // Copying is ruled out because two objects would each end the same bracket.
    ExceptionBracket(const ExceptionBracket&) = delete;
    ExceptionBracket& operator=(const ExceptionBracket&) = delete;

private:
    bool m_open = true;
};

// Creates the command inside the bracket; a standard exception is reported as the
// host's severe error and raised again once the bracket is closed.
template <typename Bracket>
int CreateCommand(Bracket& bracket, const char* className, void* object, void* data) {
    try {
        const int answer = UIFW_create_command(className, object, data);
        // Closed as soon as the command returns, so whatever the caller does with the answer
        // happens outside the bracket.
        bracket.Close();
        return answer;
    } catch (const std::exception& e) {
        // Built from the exception before the bracket is closed but reported after it, so the
        // report is not shown inside the bracket.
        const ZEV::Error::Severe severe(e, __FILE__, __LINE__);
        bracket.Close();
        severe.Report();
        throw;
    }
}

// A global dialog whose body creates one command in the special bracket.
template <const char* ClassName, bool NeedsWorkPart>
void SimpleDialogBody(void*) {
    // Without a work part the dialog ends silently, before any bracket is opened.
    if (NeedsWorkPart && CONTEXT_ask_work_part() == NULL_TAG) return;
    SpecialBracket bracket;
    CreateCommand(bracket, ClassName, nullptr, nullptr);
}

void EnterGlobalDialog(const char* logLine, KVUI_da2_fn_t action, KVUI_da2_fn_t end = nullptr) {
    // The text goes through "%s" so that a percent sign in it would not be read as a format.
    ERROR_lprintf("%s", logLine);
    KVUI_enter_global_da2(UI_APP_event_loop, action, nullptr, end);
}

// May be null; the callers test it and then do nothing or answer 0 or false.
TESSALORDesignUtils* Design() { return KRUNAV__ask_design_utils(); }

// ---- callbacks of the rows --------------------------------------------------------------

int CollapseAll(int button, void* clientData, void* info) {
    KRUNAV_collapse_all_action(button, clientData, info);
    return 0;
}

int ExpandAll(int button, void* clientData, void* info) {
    KRUNAV_expand_all_action(button, clientData, info);
    return 0;
}

int EditComponent(int button, void* clientData, void* info) {
    TESSALORDesignUtils* design = Design();
    return design ? design->EditReusableComponent(button, clientData, info) : 0;
}

int Fastener(int button, void* clientData, void* info) {
    TESSALORDesignUtils* design = Design();
    return design ? design->FastenerAssembly(button, clientData, info) : 0;
}

int Configuration(int button, void* clientData, void* info) {
    TESSALORDesignUtils* design = Design();
    return design ? design->Configuration(button, clientData, info) : 0;
}

// These names are arrays, not pointers to literals, because a template argument such as that of
// SimpleDialogBody must be an object with static storage, and a string literal cannot be one.
constexpr char kCustomizationClass[] = "ZEV::ToolingUI::UICompFastenerAssyCustomization";
constexpr char kRemoveNodeClass[] = "ZEV::ToolingUI::UICompFastenerRemoveNode";
constexpr char kExportClass[] = "ZEV::ToolingUI::UICompTARVELExport";
constexpr char kImportClass[] = "ZEV::ToolingUI::UICompTARVELImport";
constexpr char kPocketClass[] = "ZEV::ToolingUI::UICompReusablePocket";
constexpr char kPositioningClass[] = "ZEV::ToolingUI::UICompReusePositioningObject";
constexpr char kFindClass[] = "ZEV::ToolingUI::UICompFindSelectedReuseItem";
constexpr char kLibraryEntryClass[] = "ZEV::ToolingUI::UICompReuseLibraryEntry";
constexpr char kBeamSectionClass[] = "ZEV::ToolingUI::UicompCaeExportBeamSection";
constexpr char kCopyPasteClass[] = "ZEV::ToolingUI::UicompCopyPaste";

int Customization(int, void*, void*) {
    EnterGlobalDialog("Fastener assembly customization\n", SimpleDialogBody<kCustomizationClass, true>);
    return 0;
}

void RemoveNodeBody(void*) {
    if (CONTEXT_ask_work_part() == NULL_TAG) return;
    // This call is what sets the body apart from SimpleDialogBody. It stands after the work part
    // check, so redo is not touched when no command follows.
    UNDO_KV_enable_redo_for_command(true);
    SpecialBracket bracket;
    CreateCommand(bracket, kRemoveNodeClass, nullptr, nullptr);
}

int RemoveNode(int, void*, void*) {
    EnterGlobalDialog("Fastener assembly customization\n", RemoveNodeBody);
    return 0;
}

int Pocket(int, void*, void*) {
    EnterGlobalDialog("Default configuration\n", SimpleDialogBody<kPocketClass, true>);
    return 0;
}

void PositioningBody(void*) {
    if (CONTEXT_ask_work_part() == NULL_TAG) return;
    // Opens a bracket only when none is open. If the special state is already on, its owner ends
    // it and this object leaves it alone.
    SpecialBracket bracket(!kvUIifSpecial());
    CreateCommand(bracket, kPositioningClass, nullptr, nullptr);
}

int Positioning(int, void*, void*) {
    EnterGlobalDialog("Default configuration\n", PositioningBody);
    return 0;
}

void FindBody(void*) {
    // Uses the exception bracket instead of the special one, and needs no work part.
    ExceptionBracket bracket;
    CreateCommand(bracket, kFindClass, nullptr, nullptr);
}

int FindItem(int, void*, void*) {
    EnterGlobalDialog("Find Item in Reuse Library\n", FindBody);
    return 0;
}

// ---- library management -------------------------------------------------------------------

void LibraryManagementBody(void*) {
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    ReuseLibraryRootNodeEntryCollection* collection = navigator ? navigator->GetLibraryEntrySet() : nullptr;
    // Without a navigator the dialog edits a collection of its own, gone however it ends.
    std::unique_ptr<ReuseLibraryRootNodeEntryCollection> temporary;
    if (!navigator) {
        temporary = std::make_unique<ReuseLibraryRootNodeEntryCollection>();
        temporary->SetApplicationName(KRUNAV_get_current_application_name(nullptr));
        ZEV::Tooling::ReadLibraryData(temporary.get(), true);
        collection = temporary.get();
    }
    SpecialBracket bracket;
    // The tag is taken before the command runs, because afterwards the navigator pointer may refer
    // to a deleted object.
    const tag_t self = navigator ? navigator->Tag() : NULL_TAG;
    const int answer = CreateCommand(bracket, kLibraryEntryClass, collection, nullptr);
    // Only the answer -2 leads to a refresh and to the undo marks being reset, and only if there
    // was a navigator at the start. The temporary collection is simply dropped.
    if (answer != -2 || !navigator) return;
    // The dialog may have closed the navigator.
    if (auto* still = ZEV::OM::TagToTypedPointer<KRUNAVNav>(self)) still->UpdateNavAfterManage();
    // Runs even when the navigator has gone in the meantime; only the refresh depends on it.
    UNDO_KV_reset_mark_list("Reuse Library Management");
}

int LibraryManagement(int, void*, void*) {
    EnterGlobalDialog("Reuse Library Management\n", LibraryManagementBody);
    return 0;
}

// ---- define reusable object and 2D section -------------------------------------------------

std::string WorkPartFileName(tag_t part) {
    // Empty while the manager is active, otherwise the file name of the part.
    return RTENV_ask_kvmanager_active() ? std::string() : PART_ask_filename_of_part(part).str();
}

ZEV::Tooling::ReusableObject CurrentApplicationObject() {
    ZEV::Tooling::ReusableObject object;
    object.SetApplicationName(APP_ask_current_app_name().str());
    object.SetApplicationId(APP_ask_current_app_id());
    return object;
}

// The define record with the libraries to define into; both go with it.
struct DefineRecord {
    // A raw pointer that the destructor releases. Its body runs before the members are destroyed,
    // so the record goes first while the object and the targets it was given still exist.
    _reusableObjectSetupData_s* record = nullptr;
    std::unique_ptr<ZEV::Tooling::ReusableObject> object;
    std::unique_ptr<ReuseLibraryRootNodeEntryCollection> targets;
    DefineRecord() = default;
    DefineRecord(const DefineRecord&) = delete;
    DefineRecord& operator=(const DefineRecord&) = delete;
    ~DefineRecord() { KRUNAV__free_reusable_object_setup_data(record); }
};

// Expects define.object to be set already, since the record is created around it. A null
// objectType leaves the record's type field as the creation made it.
void MakeDefineRecord(DefineRecord& define, tag_t part, const char* objectType, bool preselect) {
    const std::string file = WorkPartFileName(part);
    define.record = KRUNAV_create_reusable_object_setup_data(define.object.get(), part, nullptr, NULL_TAG,
                                                             file.c_str(), preselect);
    if (objectType)
        kvhost::utf8::CopyToField(define.record->objectType, sizeof define.record->objectType, objectType);
    // The new collection belongs to define.targets; the record's options merely point at it, so it
    // must not be deleted through the record.
    define.targets.reset(KRUNAV__ask_define_target_libraries());
    define.record->options = define.targets.get();
}

void DefineObjectBody(void*) {
    const tag_t part = CONTEXT_ask_work_part();
    if (part == NULL_TAG) return;
    const std::vector<ZEV::Tooling::ReusableObject> copied = ToolingUI_ask_copied_objects(part);
    std::vector<tag_t> objects;
    // Only the first copied object supplies geometry; further ones are not looked at.
    if (!copied.empty()) objects = copied.front().GetObjects();
    std::vector<tag_t> kept;
    for (tag_t object : objects) {
        int type = 0, subtype = 0;
        RM_ask_entity_type_and_subtype(object, &type, &subtype);
        // Drops type 70 with subtype 3 and type 72 with any subtype. Of (70,3), (72,0) and (70,1)
        // only the last one is kept.
        if ((type == 70 && subtype == 3) || type == 72) continue;
        kept.push_back(object);
    }
    // Refuses only when something was copied and all of it was dropped; the copied objects are
    // then removed as well. With nothing copied both lists are empty and the dialog opens without
    // objects.
    if (!objects.empty() && kept.empty()) {
        ToolingUI_remove_copied_objects(part, "");
        UIFW_show_message("Edge cannot be saved into Reuse Library.");
        return;
    }
    DefineRecord define;
    define.object = std::make_unique<ZEV::Tooling::ReusableObject>(copied.empty() ? CurrentApplicationObject()
                                                                                  : copied.front());
    // Set again because a copied object may carry the application it was copied in; the definition
    // belongs to the current one.
    define.object->SetApplicationName(APP_ask_current_app_name().str());
    define.object->SetApplicationId(APP_ask_current_app_id());
    // The dialog gets the objects that can be saved: edges never reach it.
    define.object->SetObjects(kept);
    // The beam section command needs at least one object to work on; without any, the simulation
    // application gets the ordinary dialog too.
    const bool beamSection = APP_is_current_application(kSimulationApplication) && !kept.empty();
    MakeDefineRecord(define, part, nullptr, !beamSection);
    SpecialBracket bracket;
    // The two commands take the record in different places: this one as its data argument, the
    // copy and paste one as its object argument.
    if (beamSection) CreateCommand(bracket, kBeamSectionClass, nullptr, define.record);
    else CreateCommand(bracket, kCopyPasteClass, define.record, nullptr);
}

bool EditingSketchWithRollback() {
    // A failed cast, or a null interface, gives null and therefore false, so defining is not
    // blocked without a session.
    auto* session = dynamic_cast<ZEV::VQOpen::Session*>(JA_ask_unjournalled_interface("VQOpen.Session"));
    return session && (session->AskStateFlag() || session->AskSketchActive()) &&
           smUIinState(MB_ask_main_menubar(), kEditWithRollbackState);
}

int DefineObject(int, void*, void*) {
    // Tested before the global dialog is entered, so the user gets the message and no dialog is
    // started.
    if (EditingSketchWithRollback()) {
        constexpr const char* context = "Tools->Reusable Library->Define Reusable Object";
        const ZEV::UString title = ZEV::System::L10N::Localize(__FILE__, "DefineReusableObjectInfoMsgTitle",
                                                               "Define Reusable Object", context);
        const ZEV::UString text = ZEV::System::L10N::Localize(
            __FILE__, "DefineReusableObjectInfoMessage",
            "You cannot define a reusable sketch object when you edit the sketch with rollback. \n"
            "Use edit sketch instead of edit with rollback.",
            context);
        // Points into text, which therefore has to stay alive until the dialog call returns.
        const char* lines[] = {text.c_str()};
        UI_information_dialog(title.c_str(), 1, lines);
        return 0;
    }
    EnterGlobalDialog("Default configuration\n", DefineObjectBody);
    return 0;
}

void Define2DSectionBody(void*) {
    const tag_t part = CONTEXT_ask_work_part();
    if (part == NULL_TAG) return;
    DefineRecord define;
    define.object = std::make_unique<ZEV::Tooling::ReusableObject>(CurrentApplicationObject());
    MakeDefineRecord(define, part, "2D Section", false);
    // The end callback of the global dialog closes the special bracket; a failed
    // command ends the dialog without it, so the body closes it then.
    kvUIbeginSpecial();
    int answer = 0;
    try {
        answer = UIFW_create_command(kCopyPasteClass, define.record, nullptr);
    } catch (const std::exception& e) {
        const ZEV::Error::Severe severe(e, __FILE__, __LINE__);
        // Ended before the report, in the same order as in CreateCommand. On success the bracket
        // stays open here and CloseSpecial ends it.
        kvUIendSpecial();
        severe.Report();
        throw;
    }
    if (answer == -2) UNDO_KV_reset_mark_list("Define Reusable Object");
}

void CloseSpecial(void*) {
    // Asks first, because the bracket may already have been ended by the time this callback runs.
    if (kvUIifSpecial()) kvUIendSpecial();
}

int Define2DSection(int, void*, void*) {
    EnterGlobalDialog("Default configuration\n", Define2DSectionBody, CloseSpecial);
    return 0;
}

// ---- export and import ---------------------------------------------------------------------

int TarvelButton(const char* title, const char* logLine, int code, bool allowed, KVUI_da2_fn_t body) {
    ERROR_lprintf("%s", logLine);
    // Tested before the application, so without a work part the button does nothing, even in a
    // wrong application, and shows no error.
    if (CONTEXT_ask_work_part() == NULL_TAG) return 0;
    if (!allowed) {
        UI_error_box(title, ERROR_decode(code).c_str());
        return 0;
    }
    KVUI_enter_global_da2(UI_APP_event_loop, body, nullptr, nullptr);
    return 0;
}

void ExportBody(void*) {
    SpecialBracket bracket;
    CreateCommand(bracket, kExportClass, nullptr, nullptr);
}

void ImportBody(void*) {
    SpecialBracket bracket;
    CreateCommand(bracket, kImportClass, nullptr, nullptr);
}

int Export(int, void*, void*) {
    const std::string application = APP_ask_current_app_name().str();
    return TarvelButton("Export to TARVEL", "Export to TARVEL\n", KRUNAV_TARVEL_EXPORT_WRONG_APPLICATION,
                        application.empty() || application == "KV_APP_MECHANISMS", ExportBody);
}

int Import(int, void*, void*) {
    const std::string application = APP_ask_current_app_name().str();
    return TarvelButton("Import from TARVEL", "Import from TARVEL\n", KRUNAV_TARVEL_IMPORT_WRONG_APPLICATION,
                        application.empty() || application == "KV_APP_MODELING" || application == "KV_APP_LOBRANE",
                        ImportBody);
}

MB_standard_buttons_t Row(int id, const char* name, const int* list, MB_callback_t callback) {
    // Fills the fields in the order of the host's structure, so the values that all rows share
    // stand here once and the table lists just what differs.
    return MB_standard_buttons_t{0, id, kButtonType, name, kButtonSource, list, nullptr, 3, 48, callback, nullptr,
                                 nullptr};
}

}  // namespace

extern "C" void UI_KRU_register_buttons() {
    // The order of the rows is the host's order of the buttons.
    const MB_standard_buttons_t table[] = {
        Row(56367, "UI_KRUNAV_COLLAPSE_ALL", kListA, CollapseAll),
        Row(56368, "UI_KRUNAV_EXPAND_ALL", kListA, ExpandAll),
        Row(56369, "UI_KRU_EDIT_COMP", kListD, EditComponent),
        Row(56374, "UI_KRU_FASTENER", kListD, Fastener),
        Row(56371, "UI_KRU_CONFIG", kListA, Configuration),
        Row(56372, "UI_KRU_CUSTOMIZATION", kListA, Customization),
        Row(56373, "UI_KRU_FASTENER_REMOVE_NODE", kListD, RemoveNode),
        Row(56376, "UI_KRU_DEFINE_REUSABLE_OBJECT", kListC, DefineObject),
        Row(56377, "UI_KRU_DEFINE_2D_SECTION", kListA, Define2DSection),
        Row(56378, "UI_KRU_TARVEL_EXPORT", kListD, Export),
        Row(56379, "UI_KRU_TARVEL_IMPORT", kListD, Import),
        Row(56380, "UI_KRU_POCKET", kListD, Pocket),
        Row(56381, "UI_KRU_LIBRARY_MANAGEMENT", kListB, LibraryManagement),
        Row(56430, "UI_KRU_DEFINE_POSITIONING_FEATURE", kListE, Positioning),
        Row(56437, "UI_KRU_EDIT_COMP_FOR_GW", kListD, EditComponent),
        Row(56440, "UI_KRU_LIBRARY_FIND_REUSE_ITEM", kListB, FindItem),
    };
    // Ties the table to the count passed below: adding or removing a row stops the build until
    // both numbers are changed.
    static_assert(sizeof table / sizeof table[0] == 16);
    MB_register_standard_buttons(table, 16);
    // Registers the function that creates the button named in row 56437; that row supplies its
    // states and its callback, which it shares with 56369.
    MB_register_post_load_callback(UI_KRU__create_edit_comp_for_gw_button, 0);
    MB_add_visibility_states(kVisibleButtons, static_cast<int>(std::size(kVisibleButtons)), kVisibilityStates,
                             static_cast<int>(std::size(kVisibilityStates)));
}

void UI_KRU__create_edit_comp_for_gw_button(int /*data*/) {
    constexpr const char* context = "ReusableComponent";
    const ZEV::UString label = ZEV::System::L10N::Localize(__FILE__, "EditComponentForGWLabel",
                                                           "Edit Reusable Component", context);
    const ZEV::UString message = ZEV::System::L10N::Localize(__FILE__, "EditComponentForGWMessage",
                                                             "Edits the selected reusable component.", context);
    // The name must be the one in the button table, as it is what links this button to its row.
    MB_create_invisible_button(MB_ask_main_menubar(), "UI_KRU_EDIT_COMP_FOR_GW", label.c_str(), "dimension_edit",
                               message.c_str());
}

void KRUNAV_edit_kru_comp(tag_t occurrence) {
    if (TESSALORDesignUtils* design = Design()) design->EditReusableComponentByTag(occurrence);
}

// Answers false when there are no design utilities, so a caller cannot tell that from the option
// being off.
bool KRUNAV_GetEditReusableComponentWithSpecial() {
    TESSALORDesignUtils* design = Design();
    return design && design->AskEditWithSpecial();
}

void KRUNAV_SetEditReusableComponentWithSpecial(bool on) {
    if (TESSALORDesignUtils* design = Design()) design->SetEditWithSpecial(on);
}

void KRUNAV_add_custom_action_callback_to_edit_reusable_component(TESSALOR_custom_action_fn_t fn) {
    if (TESSALORDesignUtils* design = Design()) design->AddCustomActionCallback(fn);
}

// Returns a new collection that the caller must delete; MakeDefineRecord puts it into a
// unique_ptr. It starts from the navigator's entries, or from the library data when there is no
// navigator or it has no entry set, and is then reduced to the libraries that can be defined into.
ReuseLibraryRootNodeEntryCollection* KRUNAV__ask_define_target_libraries() {
    auto* targets = new ReuseLibraryRootNodeEntryCollection;
    if (KRUNAVNav* navigator = KRUNAV__get_current_navigator(); navigator && navigator->GetLibraryEntrySet()) {
        *targets = *navigator->GetLibraryEntrySet();
    } else {
        targets->SetApplicationName(KRUNAV_get_current_application_name(nullptr));
        ZEV::Tooling::ReadLibraryData(targets, true);
    }
    // An entry stays when its run environment equals this number or is 3. With the manager active
    // (2), entries with 2 or 3 stay and those with 1 go.
    const int runEnvironment = RTENV_ask_kvmanager_active() ? 2 : 1;
    // Runs from the last entry down, because a removal shifts the entries behind it: after
    // removing index 2, indexes 1 and 0 still name the entries not yet checked.
    for (int i = targets->GetRootNodeEntryCount() - 1; i >= 0; --i) {
        const ZEV::Tooling::ReuseLibraryRootNodeEntry* entry = targets->GetRootNodeEntry(i);
        // A null entry fails the first test and is removed; the later tests rely on that order.
        const bool keep = entry && entry->GetCategoryType() == 2 &&
                          (entry->GetRunEnvironment() == runEnvironment || entry->GetRunEnvironment() == 3) &&
                          entry->GetLibraryName() != ZEV::UString("Stamping Die Reusable Feature") &&
                          entry->GetLibraryName() != ZEV::UString("Fastener Assembly Configuration Library");
        if (!keep) targets->RemoveRootNodeEntry(i);
    }
    return targets;
}
